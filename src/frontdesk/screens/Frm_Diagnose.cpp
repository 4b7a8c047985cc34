/*
 * Edits one Diagnose record: its code, name, group and detail. showEntry copies a DiagnoseEntry
 * into the fields and records its DiagnoseID through SetEditMode, and SaveRecord builds a new
 * entry from the fields, taking that id back from LoadedKey when editing. Validation, saving and
 * deleting all go through Diagnoses. Enter in the code box, F1 and F3 open stored diagnoses, and
 * OpenDiagnose asks before it replaces what is on screen.
 */
#include "Frm_Diagnose.h"

#include "Controls.h"
#include "FieldLookups.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "LookupSelection.h"
#include "SqlText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zemlo::frontdesk {

Frm_Diagnose::Frm_Diagnose(Database& db, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_Diagnose"), QStringLiteral("Diagnose Code"), parent),
      m_db(db)
{
    auto* layout = new QGridLayout(this);
    m_code = ui::NamedLineEdit(this, QStringLiteral("DiagnoseCode"), 20);
    m_name = ui::NamedLineEdit(this, QStringLiteral("DiagnoseName"), 100);
    m_group = ui::NamedLineEdit(this, QStringLiteral("GroupName"), 60);
    m_detail = new QPlainTextEdit(this);
    m_detail->setObjectName(QStringLiteral("DiagnoseDetail"));
    m_detail->setTabChangesFocus(true);
    m_detail->setMinimumHeight(110);
    // This caption table drives the layout. The code box spans one grid column and the rest span
    // two, so the stretching column 2 widens them.
    const struct
    {
        const char* caption;
        QWidget* control;
    } rows[] = {{"Code", m_code}, {"Name", m_name}, {"Group Name", m_group}, {"Detail", m_detail}};
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(QLatin1String(r.caption), this);
        label->setBuddy(r.control);
        layout->addWidget(label, row, 0, Qt::AlignTop);
        layout->addWidget(r.control, row++, 1, 1, r.control == m_code ? 1 : 2);
        // Each field is watched so that eventFilter can handle Enter, F1 and F3 in it.
        r.control->installEventFilter(this);
    }
    m_code->setMaximumWidth(160);
    layout->setColumnStretch(2, 1);
    layout->setColumnMinimumWidth(2, 240);
    ui::InstallApostropheBlock({m_code, m_name, m_group, m_detail});
    ui::InstallAutoCapitalize({m_name, m_group});
    // The code is uppercased as it is typed, and the cursor is kept where it was. textEdited fires
    // only on user edits, so the setText call does not trigger it again.
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = m_code->cursorPosition();
        m_code->setText(text.toUpper());
        m_code->setCursorPosition(at);
    });

    auto* buttons = new QHBoxLayout;
    auto* search = new QPushButton(QStringLiteral("Searc&h"), this);
    search->setObjectName(QStringLiteral("Cmd_Search"));
    ConnectGuarded(search, &QPushButton::clicked, this, &Frm_Diagnose::Search);
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(MakeCommandButton(Command::Delete));
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(search);
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons, row, 0, 1, 3);
    // A failed lookup setup is ignored, and the screen works without look-ups.
    try {
        ui::AttachLookups(m_db, this);
    } catch (const DbError&) {
        // Without the help table every field simply has no look-up.
    }
    Refresh();
}

void Frm_Diagnose::RefreshScreen()
{
    m_code->clear();
    m_name->clear();
    m_group->clear();
    m_detail->clear();
    m_code->setFocus();
}

void Frm_Diagnose::showEntry(const DiagnoseEntry& entry)
{
    m_code->setText(entry.code);
    m_name->setText(entry.name);
    m_group->setText(entry.groupName);
    m_detail->setPlainText(entry.detail);
    // Recording loadedId here is what later makes SaveRecord and DeleteRecord act on this stored
    // diagnosis.
    SetEditMode(entry.loadedId);
}

bool Frm_Diagnose::OpenDiagnose(const QString& code)
{
    std::optional<DiagnoseEntry> stored;
    try {
        stored = Diagnoses::Load(m_db, code);
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
        return false;
    }
    // Returns false without asking when no diagnosis has this code, or when that same DiagnoseID
    // is already open for editing.
    if (!stored || (Mode() == ui::ScreenMode::Edit && LoadedKey().toLongLong() == stored->loadedId))
        return false;
    // If the user declines, the screen is left unchanged and false is returned.
    if (!AskModifyEntry())
        return false;
    showEntry(*stored);
    m_name->setFocus();
    return true;
}

void Frm_Diagnose::Search()
{
    if (!ui::OpenLookupList(
            m_db,
            QStringLiteral("SELECT DiagnoseID, DiagnoseCode, DiagnoseName, GroupName "
                           "FROM Diagnose ORDER BY DiagnoseCode"),
            {}, QStringLiteral(" Diagnose Code")))
        return;
    // Column 0 of the lookup query is DiagnoseID. If nothing is found under it, the screen stays
    // as it was.
    if (std::optional<DiagnoseEntry> d = Diagnoses::LoadById(m_db, LookupSelection(0).toLongLong()))
        showEntry(*d);
}

bool Frm_Diagnose::SaveRecord()
{
    DiagnoseEntry entry;
    if (Mode() == ui::ScreenMode::Edit)
        entry.loadedId = LoadedKey().toLongLong();
    entry.code = m_code->text();
    entry.name = m_name->text();
    entry.groupName = m_group->text();
    entry.detail = m_detail->toPlainText();
    // Validation runs on the entry before any database lookup or prompt.
    if (const std::optional<FieldProblem> problem = Diagnoses::ValidSave(entry))
        return RefuseSave(*problem);
    // A new diagnosis under a stored code opens the stored one instead.
    if (!entry.editing() && OpenDiagnose(entry.code))
        return false;
    const SaveResult r = Diagnoses::Save(m_db, CurrentPrompter(), entry);
    if (!r.saved) {
        // A reported problem puts focus back in the code box.
        if (r.problem)
            m_code->setFocus();
        return false;
    }
    Refresh();
    return true;
}

bool Frm_Diagnose::DeleteRecord()
{
    // Deleting needs a stored diagnosis open in edit mode and a confirmed "Delete" question.
    if (Mode() != ui::ScreenMode::Edit || !Ask(QString(), QStringLiteral("Delete")))
        return false;
    const SaveResult r = Diagnoses::Delete(m_db, CurrentPrompter(), LoadedKey().toLongLong());
    if (r.saved)
        Refresh();
    return r.saved;
}

bool Frm_Diagnose::eventFilter(QObject* watched, QEvent* event)
{
    // Events other than key presses go straight to the base filter.
    if (event->type() != QEvent::KeyPress)
        return MaintenanceScreen::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // An empty code is refused with a message. Whether or not a diagnosis opens, focus ends up in
    // the name box, because OpenDiagnose also moves it there on success. The key is always
    // consumed.
    if (watched == m_code && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        if (m_code->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("fill Diagnose Code/SNo. "), MessageIcon::Information);
            return true;
        }
        if (!OpenDiagnose(m_code->text()))
            m_name->setFocus();
        return true;
    }
    // F1 is consumed in every field. The code box opens the full search, the group box lists the
    // distinct stored groups and copies the chosen one in, and the other fields use the generic
    // lookup named by the field's objectName.
    if (key->key() == Qt::Key_F1) {
        if (watched == m_code) {
            Search();
        } else if (watched == m_group) {
            if (ui::OpenLookupList(m_db,
                                   QStringLiteral("SELECT DISTINCT GroupName AS Diagnose FROM "
                                                  "Diagnose WHERE GroupName IS NOT NULL"),
                                   {}, QString()))
                m_group->setText(LookupSelection(0));
        } else {
            ui::RunLookup(m_db, this, watched->objectName());
        }
        return true;
    }
    // F3 is always consumed but acts only in a line edit that holds text, so it never acts in the
    // detail box. The search column is the box's objectName, which is set in the constructor to a
    // Diagnose column name.
    if (key->key() == Qt::Key_F3) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && !box->text().trimmed().isEmpty()) {
            // The column is one of this screen's own, never typed text.
            if (ui::OpenLookupList(
                    m_db, ui::FieldSearch(
                              QStringLiteral("DiagnoseID, DiagnoseCode, DiagnoseName, GroupName"),
                              QStringLiteral("Diagnose"), box->objectName(), box->text(),
                              QStringLiteral("DiagnoseCode"), QStringLiteral(" Diagnose Code"))))
                if (std::optional<DiagnoseEntry> d =
                        Diagnoses::LoadById(m_db, LookupSelection(0).toLongLong()))
                    showEntry(*d);
        }
        return true;
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
