/*
 * Edits one Compliment record: a category, a value and a hidden id. m_entry holds the record.
 * showEntry puts it into the controls, and SaveRecord reads the controls back into it before
 * Compliments validates and stores it. RefreshScreen starts a new entry with a proposed id. load
 * switches to an existing one in Edit mode. Search (button or F1), the F3 partial search, and
 * Enter on a category that is already stored all end in load.
 */
#include "frm_Compliment.h"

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
#include <QPushButton>

namespace zemlo::frontdesk {

frm_Compliment::frm_Compliment(Database& db, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("frm_Compliment"), QStringLiteral("Compliment"), parent),
      m_db(db)
{
    auto* layout = new QGridLayout(this);
    m_category = new QLineEdit(this);
    m_category->setObjectName(QStringLiteral("CompCategory"));
    m_category->setMaxLength(30);
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("CompValue"));
    m_value->setMaximumWidth(90);
    // Hidden, but it still shows m_entry.compId once showEntry has run.
    m_id = new QLabel(this);
    m_id->setObjectName(QStringLiteral("CompID"));
    m_id->hide();

    auto* categoryLabel = new QLabel(QStringLiteral("Compliment Category"), this);
    categoryLabel->setBuddy(m_category);
    auto* valueLabel = new QLabel(QStringLiteral("Value  %"), this);
    valueLabel->setBuddy(m_value);
    layout->addWidget(categoryLabel, 0, 0);
    layout->addWidget(m_category, 0, 1, 1, 2);
    layout->addWidget(valueLabel, 1, 0);
    layout->addWidget(m_value, 1, 1);
    layout->addWidget(m_id, 1, 2);

    auto* search = new QPushButton(QStringLiteral("Searc&h"), this);
    search->setObjectName(QStringLiteral("Cmd_Search"));
    auto* assign = new QPushButton(QStringLiteral("Assign to Dr."), this);
    assign->setObjectName(QStringLiteral("Cmd_AssignToDr"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(MakeCommandButton(Command::Delete));
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(search);
    buttons->addWidget(assign);
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons, 2, 0, 1, 3);
    layout->setColumnStretch(2, 1);

    ConnectGuarded(search, &QPushButton::clicked, this, &frm_Compliment::Search);
    // The screen closes before openAssign runs; when openAssign is not set, the button only closes
    // the screen.
    ConnectGuarded(assign, &QPushButton::clicked, this, [this] {
        close();
        if (openAssign)
            openAssign();
    });
    m_category->installEventFilter(this);
    // The spec names CompValue, the object name given to m_value above.
    ui::InstallKeyFilters(this, QStringLiteral("CompValue/VALIDNUM"));
    ui::InstallApostropheBlock({m_category});
    ui::InstallAutoCapitalize({m_category});
    Refresh();
}

void frm_Compliment::RefreshScreen()
{
    m_entry = ComplimentEntry();
    // A failed id proposal is shown as an error, but the screen is still cleared and focused.
    try {
        m_entry.compId = Compliments::ProposedId(m_db);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    showEntry();
    m_category->setFocus();
}

void frm_Compliment::showEntry()
{
    m_category->setText(m_entry.category);
    m_value->setText(m_entry.value);
    m_id->setText(QString::number(m_entry.compId));
}

void frm_Compliment::load(const ComplimentEntry& entry)
{
    m_entry = entry;
    SetEditMode(entry.loadedId);
    showEntry();
}

void frm_Compliment::OpenCategory(const QString& category)
{
    try {
        const std::optional<ComplimentEntry> stored = Compliments::FindByCategory(m_db, category);
        // Nothing happens when no record has this category, or when the record found is the one
        // already loaded.
        if (!stored || stored->loadedId == m_entry.loadedId)
            return;
        // Yes (the default) loads the stored record; No clears the typed category so it cannot be
        // saved again.
        if (CurrentPrompter().show({QStringLiteral("Record Exist Are You Sure to Modify"),
                                    QStringLiteral("Modify"), MessageIcon::Question,
                                    MessageButtons::YesNo, Answer::Yes}) == Answer::Yes)
            load(*stored);
        else
            m_category->clear();
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
    }
}

void frm_Compliment::Search()
{
    // CompID is the first column, so LookupSelection(0) below is the record id.
    if (!ui::OpenLookupList(m_db,
                            QStringLiteral("SELECT CompID, CompCategory, CompValue FROM Compliment "
                                           "ORDER BY CompCategory"),
                            {}, QStringLiteral("Compliment List")))
        return;
    try {
        // An id that no longer loads leaves the screen unchanged.
        if (const std::optional<ComplimentEntry> c =
                Compliments::Load(m_db, LookupSelection(0).toLongLong()))
            load(*c);
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
    }
}

bool frm_Compliment::SaveRecord()
{
    m_entry.category = m_category->text().trimmed();
    m_entry.value = m_value->text().trimmed();
    // A refusal from ValidSave stops the save before the database is touched.
    if (const std::optional<FieldProblem> problem = Compliments::ValidSave(m_entry))
        return RefuseSave(*problem);
    // Save works on a copy, so nothing Save changes in it reaches m_entry.
    ComplimentEntry entry = m_entry;
    const SaveResult r = Compliments::Save(m_db, CurrentPrompter(), entry);
    if (!r.saved) {
        if (r.problem && r.problem->field == QLatin1String("CompCategory"))
            m_category->setFocus();
        return false;
    }
    // After a save, the screen starts a new entry.
    Refresh();
    return true;
}

bool frm_Compliment::DeleteRecord()
{
    // Only a loaded record can be deleted.
    if (!m_entry.editing())
        return false;
    const SaveResult r = Compliments::Delete(m_db, CurrentPrompter(), m_entry.loadedId);
    if (r.saved)
        Refresh();
    return r.saved;
}

bool frm_Compliment::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_category && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is not consumed: after OpenCategory it still goes on to MaintenanceScreen.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            OpenCategory(m_category->text());
        if (key == Qt::Key_F1) {
            Search();
            return true;
        }
        // F3: the classes whose category holds the typed text.
        if (key == Qt::Key_F3 && !m_category->text().trimmed().isEmpty()) {
            if (ui::OpenLookupList(
                    m_db,
                    ui::FieldSearch(QStringLiteral("CompID, CompCategory, CompValue"),
                                    QStringLiteral("Compliment"), QStringLiteral("CompCategory"),
                                    m_category->text(), QStringLiteral("CompCategory"),
                                    QStringLiteral("Search List.....")))) {
                try {
                    if (const std::optional<ComplimentEntry> c =
                            Compliments::Load(m_db, LookupSelection(0).toLongLong()))
                        load(*c);
                } catch (const DbError& e) {
                    LoadFailedWith(e.description());
                }
            }
            // The key is taken whether or not a row was chosen; F3 with an empty category goes on
            // to the base class.
            return true;
        }
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::frontdesk
