/*
 * Builds the panel billing dialog: period boxes with OK and Cancel, an editable centre combo
 * filled from Centre codes, a compliment box, and Screen, Print and Exit buttons. FixPeriod
 * validates the boxes and puts the result into the shared range (SetDateRange, DateRangeChosen).
 * Statement reads that range and builds the "PanelBilling" request. The request goes to
 * m_hooks.ShowReport when that hook is set, otherwise to PrintService. A double click on the
 * dialog background runs RecomputeCuts, which asks for an access word and passes it to
 * RecomputeDoctorCuts.
 */
#include "Frm_PanelBill.h"

#include "CentreBilling.h"
#include "DateBox.h"
#include "GuardedSlot.h"
#include "ListFilling.h"
#include "Period.h"
#include "PrintService.h"
#include "Prompter.h"
#include "TextReports.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::frontdesk {

namespace {

QPushButton* Button(QWidget* parent, const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Not auto-default, so Enter in a field does not press a button; eventFilter handles Enter
    // instead.
    b->setAutoDefault(false);
    return b;
}

} // namespace

Frm_PanelBill::Frm_PanelBill(Database& db, Session& session, const PathValues& paths,
                             QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_session(session), m_paths(paths)
{
    setObjectName(QStringLiteral("Frm_PanelBill"));
    setWindowTitle(QStringLiteral("Panel Blling"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    outer->addLayout(form);

    m_from = new ui::DateBox(this);
    m_from->setObjectName(QStringLiteral("Msk_FromDate"));
    m_to = new ui::DateBox(this);
    m_to->setObjectName(QStringLiteral("Msk_ToDate"));
    auto* ok = Button(this, QStringLiteral("OK"), QStringLiteral("Cmd_OK"));
    auto* cancel = Button(this, QStringLiteral("Cancel"), QStringLiteral("Cmd_Cancel"));
    m_centre = new QComboBox(this);
    m_centre->setObjectName(QStringLiteral("Cmb_CenterCode"));
    m_centre->setEditable(true);
    // Typed text is not added as an item; Statement reads currentText, so a typed code is used as
    // it is.
    m_centre->setInsertPolicy(QComboBox::NoInsert);
    m_centre->setMinimumWidth(180);
    m_compliment = new QLineEdit(this);
    m_compliment->setObjectName(QStringLiteral("Discount"));
    m_compliment->setAlignment(Qt::AlignRight);
    m_compliment->setFixedWidth(120);
    const auto label = [&](const char* caption, QWidget* buddy, int row) {
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        l->setBuddy(buddy);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(l, row, 0);
    };
    label("Starting  Date", m_from, 0);
    form->addWidget(m_from, 0, 1);
    label("Ending Date", m_to, 1);
    form->addWidget(m_to, 1, 1);
    auto* period = new QVBoxLayout;
    period->addWidget(ok);
    period->addWidget(cancel);
    form->addLayout(period, 0, 2, 2, 1);
    label("Panel", m_centre, 2);
    form->addWidget(m_centre, 2, 1, 1, 2);
    label("Compliment", m_compliment, 3);
    form->addWidget(m_compliment, 3, 1);
    form->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    auto* screen = Button(this, QStringLiteral("&Screen"), QStringLiteral("Cmd_Preview"));
    auto* print = Button(this, QStringLiteral("&Print"), QStringLiteral("Cmd_Print"));
    auto* exit = Button(this, QStringLiteral("E&xit"), QStringLiteral("Cmd_Exit"));
    buttons->addStretch(1);
    buttons->addWidget(screen);
    buttons->addWidget(print);
    buttons->addWidget(exit);
    outer->addStretch(1);
    outer->addLayout(buttons);

    // FixPeriod's result is ignored here; on failure it has already shown its message.
    ConnectGuarded(ok, &QPushButton::clicked, this, [this] { FixPeriod(); });
    // Cancel clears the shared range before closing, whereas Exit leaves it as it is.
    ConnectGuarded(cancel, &QPushButton::clicked, this, [this] {
        ClearDateRange();
        reject();
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    // Screen and Print both run Statement, whose request carries no output setting of its own.
    ConnectGuarded(screen, &QPushButton::clicked, this, &Frm_PanelBill::Statement);
    ConnectGuarded(print, &QPushButton::clicked, this, &Frm_PanelBill::Statement);
    // Picking a centre fixes the period again from the boxes.
    ConnectGuarded(m_centre, &QComboBox::activated, this, [this] { FixPeriod(); });

    m_fields = {m_from, m_to, ok, m_centre, m_compliment, screen};
    // Tab order follows m_fields, from the starting date to Screen.
    for (qsizetype i = 1; i < m_fields.size(); ++i)
        setTabOrder(m_fields[i - 1], m_fields[i]);
    // Only these four fields get the Enter/Escape handling in eventFilter.
    for (QWidget* f : {static_cast<QWidget*>(m_from), static_cast<QWidget*>(m_to),
                       static_cast<QWidget*>(m_centre), static_cast<QWidget*>(m_compliment)})
        f->installEventFilter(this);

    const QDate today = QDate::currentDate();
    m_from->setDate(today);
    m_to->setDate(today);
    // If filling fails, the error is shown and the dialog opens with an empty list, where a code
    // can still be typed.
    try {
        ui::FillComboFromQuery(m_db, m_centre, QStringLiteral("SELECT CentreCode FROM Centre"));
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    // The centre starts blank, and Statement does nothing until a centre is typed or chosen.
    m_centre->setCurrentText(QString());
    setMinimumSize(460, 240);
}

bool Frm_PanelBill::FixPeriod()
{
    // A blank box is passed as a null QVariant, leaving ChoosePeriod to decide what an open end
    // means.
    const PeriodChoice choice =
        ChoosePeriod(m_from->isBlank() ? QVariant() : QVariant(m_from->date()),
                     m_to->isBlank() ? QVariant() : QVariant(m_to->date()));
    // A starting box holding text that is not a date is refused even when ChoosePeriod accepts the
    // pair. Both refusals quote the starting box's text.
    if (!m_from->isBlank() && !m_from->date().isValid()) {
        ShowMessage(QStringLiteral("Check your date !!  Your input is  ") + m_from->text(),
                    MessageIcon::Information);
        m_from->setFocus();
        return false;
    }
    if (!choice.ok) {
        ShowMessage(QStringLiteral("Check your date !!  Your input is  ") + m_from->text(),
                    MessageIcon::Information);
        m_from->setFocus();
        return false;
    }
    // When ChoosePeriod says so, the ending box is made to show the starting date.
    if (choice.endTakesStart)
        m_to->setDate(choice.from);
    SetDateRange(choice.from, choice.to);
    // From here Statement uses the stored range and does not reread the boxes; later edits count
    // only after OK, Enter in the centre, or a new centre choice.
    DateRangeChosen = true;
    m_centre->setFocus();
    return true;
}

void Frm_PanelBill::Statement()
{
    const QString centre = m_centre->currentText().trimmed();
    // Without a centre nothing happens and no message is shown.
    if (centre.isEmpty())
        return;
    if (!DateRangeChosen && !FixPeriod())
        return;
    // Yes asks for the detailed report and No for the compressed one; Cancel stops. The detail
    // flag passed to PanelBillingQuery is true only for Yes.
    const Answer a = CurrentPrompter().show({kPanelQuestion, QString(), MessageIcon::Question,
                                             MessageButtons::YesNoCancel, Answer::Yes});
    if (a == Answer::Cancel)
        return;
    reporting::ReportRequest request;
    request.name = QStringLiteral("PanelBilling");
    request.query = PanelBillingQuery(centre, DateRangeFrom, DateRangeTo, a == Answer::Yes);
    const QString day = QStringLiteral("dd/MMM/yyyy");
    // The compliment formula text is followed by a <Period> section giving both ends of the range
    // in dd/MMM/yyyy.
    request.formulaValues = ComplimentFormula(m_compliment->text()) + QStringLiteral("<Period>") +
                            DateRangeFrom.toString(day) + QStringLiteral(" to ") +
                            DateRangeTo.toString(day) + QStringLiteral("<\\Period>");
    // The hook's return value is ignored.
    if (m_hooks.ShowReport) {
        m_hooks.ShowReport(request);
        return;
    }
    reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
    service.Run(request);
}

void Frm_PanelBill::RecomputeCuts()
{
    std::optional<QString> word;
    if (m_hooks.AskAccessWord) {
        // Without a hook, a masked input dialog asks; a cancelled dialog leaves word empty and
        // nothing is recomputed.
        word = m_hooks.AskAccessWord();
    } else {
        bool ok = false;
        const QString typed = QInputDialog::getText(this, QStringLiteral("Password"),
                                                    QStringLiteral("Enter Password"),
                                                    QLineEdit::Password, QString(), &ok);
        if (ok)
            word = typed;
    }
    if (!word)
        return;
    // A count is reported only when RecomputeDoctorCuts returns one; an empty result shows nothing
    // here.
    if (const std::optional<int> changed = RecomputeDoctorCuts(m_db, m_session, *word))
        ShowMessage(QStringLiteral("Doctors' cut recomputed: %1 visit(s) changed.").arg(*changed),
                    MessageIcon::Information);
}

void Frm_PanelBill::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only double clicks that reach the dialog itself get here, not those a child widget consumes.
    QDialog::mouseDoubleClickEvent(event);
    RecomputeCuts();
}

bool Frm_PanelBill::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter || key->key() == Qt::Key_Escape) {
            // Enter in the centre field fixes the period before focus moves.
            if (enter && watched == m_centre)
                FixPeriod();
            // Leaving the ending box fills a starting box that holds no valid date with the ending
            // date.
            if (watched == m_to && !m_from->date().isValid() && m_to->date().isValid())
                m_from->setDate(m_to->date());
            // Enter moves focus forward and Escape moves it back. The event is consumed, so Escape
            // never closes the dialog from these fields.
            focusNextPrevChild(enter);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
