/*
 * Builds the period dialog, moves focus with Enter and Esc through an event filter on its four
 * controls, and on OK writes the checked period into the shared range of Period.h. ok() lets
 * ChoosePeriod judge the two typed texts; cancel() and closing the window clear that range.
 * AskPeriod reads DateRangeChosen after the modal run, so its answer is whatever ok() or cancel()
 * last left there.
 */
#include "Frm_Date.h"

#include "ColourScheme.h"
#include "DateBox.h"
#include "GuardedSlot.h"
#include "Period.h"
#include "Prompter.h"
#include "ScreenRoutines.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::ui {

Frm_Date::Frm_Date(QWidget* parent) : ScreenDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Date"));
    setWindowTitle(QStringLiteral("Enter Period"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_from = new DateBox(this);
    m_from->setObjectName(QStringLiteral("Msk_FromDate"));
    m_to = new DateBox(this);
    m_to->setObjectName(QStringLiteral("Msk_ToDate"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Cmd_OK"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    // OK is not the default button; Enter is handled by the event filter installed below.
    m_ok->setDefault(false);
    m_ok->setAutoDefault(true);
    m_cancel->setAutoDefault(true);

    auto* fromLabel = new QLabel(QStringLiteral("Starting  Date"), this);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(QStringLiteral("Ending Date"), this);
    toLabel->setBuddy(m_to);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(8);
    fields->addWidget(fromLabel, 0, 0);
    fields->addWidget(m_from, 0, 1);
    fields->addWidget(toLabel, 1, 0);
    fields->addWidget(m_to, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(14, 12, 14, 12);
    inner->setSpacing(12);
    inner->addLayout(fields);
    inner->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(inner);

    QWidget::setTabOrder(m_from, m_to);
    QWidget::setTabOrder(m_to, m_ok);
    QWidget::setTabOrder(m_ok, m_cancel);
    // The filter sees each key press on these four widgets before they do, and that is what drives
    // the Enter and Esc moves.
    for (QWidget* w : {static_cast<QWidget*>(m_from), static_cast<QWidget*>(m_to),
                       static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_cancel)})
        w->installEventFilter(this);
    ConnectGuarded(m_ok, &QPushButton::clicked, this, &Frm_Date::ok);
    ConnectGuarded(m_cancel, &QPushButton::clicked, this, &Frm_Date::cancel);

    PaintForm(this, windowTitle());
    setDates(QDate::currentDate(), QDate::currentDate());
    adjustSize();
    // The size is fixed from the layout's hint, but never narrower than 300 pixels.
    setFixedSize(std::max(sizeHint().width(), 300), sizeHint().height());
    m_from->setFocus();
}

void Frm_Date::setDates(const QDate& from, const QDate& to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

void Frm_Date::ok()
{
    // ChoosePeriod gets the texts as typed rather than the boxes' dates. On failure, focus returns
    // to the starting date.
    const PeriodChoice choice = ChoosePeriod(m_from->text(), m_to->text());
    if (!choice.ok) {
        ShowMessage(QStringLiteral("Check your date !!  Your input is  "),
                    MessageIcon::Information);
        m_from->setFocus();
        return;
    }
    // When ChoosePeriod calls for it, the ending box is set to the starting date, so the dialog
    // shows the period that is stored.
    if (choice.endTakesStart)
        m_to->setDate(choice.from);
    SetDateRange(choice.from, choice.to);
    DateRangeChosen = true;
    accept();
}

void Frm_Date::cancel()
{
    // The shared range is cleared before closing, so AskPeriod answers false after Cancel.
    ClearDateRange();
    QDialog::reject();
}

// cancel() ends by calling QDialog::reject, not this override, so the call does not loop back
// here.
void Frm_Date::reject()
{
    // Closing the window counts as "Cancel".
    cancel();
}

bool Frm_Date::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter walks from the starting date to the ending date and on to OK; on a button it clicks
    // that button, so Enter on Cancel runs cancel(). The key is always consumed.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (watched == m_from)
            m_to->setFocus();
        else if (watched == m_to)
            m_ok->setFocus();
        else if (auto* button = qobject_cast<QPushButton*>(watched))
            button->click();
        return true;
    }
    // Esc walks back one step and is consumed here, so it never reaches QDialog's own Esc
    // handling, which would close the window.
    if (key == Qt::Key_Escape) {
        if (watched == m_to)
            m_from->setFocus();
        else if (watched == m_ok)
            m_to->setFocus();
        else if (watched == m_cancel)
            m_ok->setFocus();
        else
            focusPreviousChild();
        return true;
    }
    // Any other key first calls Ask with an empty text and "Ready", then goes on to the normal
    // handling.
    Ask(QString(), QStringLiteral("Ready"));
    return QDialog::eventFilter(watched, event);
}

bool AskPeriod(QWidget* parent, const QDate& from, const QDate& to)
{
    // The dialog lives on the stack. The answer comes from the shared flag, not from exec(), so it
    // reflects whatever ok() or cancel() left.
    Frm_Date dialog(parent);
    dialog.setDates(from, to);
    CentreInMainWindow(&dialog);
    dialog.exec();
    return DateRangeChosen;
}

} // namespace zemlo::ui
