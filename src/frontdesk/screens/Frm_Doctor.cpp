/*
 * Edits a doctor's profile. m_entry is the working copy of the record: showEntry puts it into the
 * widgets, readEntry copies the widgets back into it, and load replaces it and sets edit mode.
 * RefreshScreen starts a new entry from Doctors::NewEntry; Enter in the code box, F1 and F3 open
 * stored doctors. SaveRecord validates and saves a copy of the entry, DeleteRecord and Print act
 * on its loadedId, and session settings decide which extra buttons and whether the patient type
 * are shown.
 */
#include "Frm_Doctor.h"

#include "Controls.h"
#include "DateBox.h"
#include "FieldLookups.h"
#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "LookupSelection.h"
#include "PrintService.h"
#include "SqlText.h"
#include "TextReports.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zemlo::frontdesk {

Frm_Doctor::Frm_Doctor(Database& db, const Session& session, const PathValues& paths,
                       QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_Doctor"), QStringLiteral("Doctor Profile"), parent),
      m_db(db), m_session(session), m_paths(paths)
{
    auto* layout = new QGridLayout(this);
    int row = 0;
    // Places a caption at the given column and its control in the next column, spanning span
    // columns, on the current row. The caller advances row. The label is returned so that it can
    // be hidden with its control, as is done for the patient type.
    auto add = [&](const QString& caption, QWidget* control, int column, int span = 1) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        layout->addWidget(label, row, column);
        layout->addWidget(control, row, column + 1, 1, span);
        return label;
    };

    m_code = ui::NamedLineEdit(this, QStringLiteral("DoctorCode"), 20);
    m_id = new QLabel(this);
    m_id->setObjectName(QStringLiteral("DoctorID"));
    m_initial = ui::NamedLineEdit(this, QStringLiteral("Initial"), 10);
    // Initial cannot be typed into or focused: it is filled only from the entry, and readEntry
    // copies it back unchanged.
    m_initial->setReadOnly(true);
    m_initial->setFocusPolicy(Qt::NoFocus);
    m_initial->setMaximumWidth(60);
    m_name = ui::NamedLineEdit(this, QStringLiteral("Doctor"), 60);
    m_desgn = ui::NamedLineEdit(this, QStringLiteral("Desgn"), 60);
    m_add1 = ui::NamedLineEdit(this, QStringLiteral("Add1"), 60);
    m_add2 = ui::NamedLineEdit(this, QStringLiteral("Add2"), 60);
    m_location = ui::NamedLineEdit(this, QStringLiteral("Location"), 40);
    m_phone1 = ui::NamedLineEdit(this, QStringLiteral("Phone1"), 20);
    m_phone2 = ui::NamedLineEdit(this, QStringLiteral("Phone2"), 20);
    m_mobile = ui::NamedLineEdit(this, QStringLiteral("Mobile"), 20);
    m_birthDay = new ui::DateBox(this);
    m_birthDay->setObjectName(QStringLiteral("BirthDay"));
    m_anniversary = new ui::DateBox(this);
    m_anniversary->setObjectName(QStringLiteral("Anniversary"));
    m_compliment = ui::NamedLineEdit(this, QStringLiteral("Compliment"), 30);
    // Notes is hidden but still carries the stored value through showEntry and readEntry, so a
    // save keeps it.
    m_notes = ui::NamedLineEdit(this, QStringLiteral("Notes"), 32767);
    m_notes->hide();
    m_patientType = new QComboBox(this);
    m_patientType->setObjectName(QStringLiteral("PatientType"));
    m_patientType->addItems(Doctors::PatientTypes());

    add(QStringLiteral("Doctor code"), m_code, 0);
    layout->addWidget(m_id, row, 2);
    ++row;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_initial);
    nameRow->addWidget(m_name, 1);
    auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
    nameLabel->setBuddy(m_name);
    layout->addWidget(nameLabel, row, 0);
    layout->addLayout(nameRow, row, 1, 1, 3);
    ++row;
    add(QStringLiteral("Desgn"), m_desgn, 0, 3);
    ++row;
    add(QStringLiteral("Address 1"), m_add1, 0, 3);
    ++row;
    add(QStringLiteral("Address 2"), m_add2, 0, 3);
    ++row;
    add(QStringLiteral("Location"), m_location, 0);
    add(QStringLiteral("Mobile"), m_mobile, 2);
    ++row;
    add(QStringLiteral("Phone "), m_phone1, 0);
    add(QStringLiteral("Phone "), m_phone2, 2);
    ++row;
    add(QStringLiteral("B'day"), m_birthDay, 0);
    add(QStringLiteral("Anniversary"), m_anniversary, 2);
    ++row;
    add(QStringLiteral("Compliment"), m_compliment, 0);
    m_patientTypeLabel = add(QStringLiteral("PatientType"), m_patientType, 2);
    ++row;
    layout->addWidget(m_notes, row, 0);
    ++row;

    auto* search = ui::NamedButton(this, QStringLiteral("Searc&h"), QStringLiteral("Cmd_Search"));
    auto* print = ui::NamedButton(this, QStringLiteral("&Print"), QStringLiteral("Cmd_Print"));
    m_applyRateList = ui::NamedButton(this, QStringLiteral("&Apply Rate List (F10)"),
                                      QStringLiteral("Cmd_ApplyRateList"));
    m_complimentButton =
        ui::NamedButton(this, QStringLiteral("&Compliment"), QStringLiteral("Cmd_Compliment"));
    m_assign = ui::NamedButton(this, QStringLiteral("Assign &To Doctors"),
                               QStringLiteral("Cmd_AssignComp"));
    auto* commands = new QHBoxLayout;
    commands->addWidget(MakeCommandButton(Command::Save));
    commands->addWidget(MakeCommandButton(Command::Delete));
    commands->addWidget(MakeCommandButton(Command::Refresh));
    commands->addWidget(search);
    commands->addWidget(print);
    commands->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(commands, row, 0, 1, 4);
    ++row;
    auto* others = new QHBoxLayout;
    others->addWidget(m_applyRateList);
    others->addWidget(m_complimentButton);
    others->addWidget(m_assign);
    others->addStretch(1);
    layout->addLayout(others, row, 0, 1, 4);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);

    const SettingsValues& settings = m_session.Settings;
    // APPLY DOCTOR RATE LIST shows the rate-list button, MULTI CUT SYSTEM shows the compliment and
    // assign buttons, and DOCTOR REVERSE BILLING shows the patient type with its caption.
    m_applyRateList->setVisible(settings.On(QStringLiteral("APPLY DOCTOR RATE LIST")));
    const bool multiCut = settings.On(QStringLiteral("MULTI CUT SYSTEM"));
    m_complimentButton->setVisible(multiCut);
    m_assign->setVisible(multiCut);
    const bool reverseBilling = settings.On(QStringLiteral("DOCTOR REVERSE BILLING"));
    m_patientType->setVisible(reverseBilling);
    m_patientTypeLabel->setVisible(reverseBilling);

    ConnectGuarded(search, &QPushButton::clicked, this, &Frm_Doctor::Search);
    ConnectGuarded(print, &QPushButton::clicked, this, &Frm_Doctor::Print);
    // The rate list gets the doctor's code only for a stored doctor and an empty string for a new
    // one. Each of these three buttons does nothing when its callback is unset.
    ConnectGuarded(m_applyRateList, &QPushButton::clicked, this, [this] {
        if (openRateList)
            openRateList(m_entry.editing() ? m_entry.code : QString());
    });
    ConnectGuarded(m_complimentButton, &QPushButton::clicked, this, [this] {
        if (openCompliment)
            openCompliment();
    });
    ConnectGuarded(m_assign, &QPushButton::clicked, this, [this] {
        if (openAssign)
            openAssign();
    });
    // The code is uppercased as it is typed, with the cursor kept in place; textEdited does not
    // fire for the setText call.
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = m_code->cursorPosition();
        m_code->setText(text.toUpper());
        m_code->setCursorPosition(at);
    });
    // Only these line edits are watched; the date boxes and the patient type combo get no Enter,
    // F1 or F3 handling here.
    for (QLineEdit* box : {m_code, m_name, m_desgn, m_add1, m_add2, m_location, m_phone1, m_phone2,
                           m_mobile, m_compliment})
        box->installEventFilter(this);
    // The phone and mobile boxes get the NUMWITHOUTDOT key filter from InstallKeyFilters.
    ui::InstallKeyFilters(
        this, QStringLiteral("Phone1/NUMWITHOUTDOT,Phone2/NUMWITHOUTDOT,Mobile/NUMWITHOUTDOT"));
    ui::InstallApostropheBlock({m_code, m_name, m_desgn, m_add1, m_add2, m_location, m_compliment});
    ui::InstallAutoCapitalize({m_name, m_desgn, m_add1, m_add2, m_location});
    ui::AttachLookups(m_db, this);
    Refresh();
}

void Frm_Doctor::RefreshScreen()
{
    // If a new entry cannot be prepared, a blank DoctorEntry is shown along with the error.
    try {
        m_entry = Doctors::NewEntry(m_db);
    } catch (const DbError& e) {
        m_entry = DoctorEntry();
        ShowError(e.description());
    }
    showEntry();
    m_code->setFocus();
    m_code->selectAll();
}

void Frm_Doctor::showEntry()
{
    const DoctorEntry& d = m_entry;
    m_code->setText(d.code);
    // A stored doctor shows its real id, and a new one shows the id proposed by NewEntry.
    m_id->setText(d.editing() ? QString::number(d.loadedId) : d.proposedId);
    m_initial->setText(d.initial);
    m_name->setText(d.name);
    m_desgn->setText(d.desgn);
    m_add1->setText(d.add1);
    m_add2->setText(d.add2);
    m_location->setText(d.location);
    m_phone1->setText(d.phone1);
    m_phone2->setText(d.phone2);
    m_mobile->setText(d.mobile);
    m_birthDay->setDate(d.birthDay);
    m_anniversary->setDate(d.anniversary);
    m_compliment->setText(d.compliment);
    m_notes->setText(d.notes);
    // A stored type outside the list is shown as it is, so the check names it.
    if (m_patientType->findText(d.patientType) < 0 && !d.patientType.isEmpty())
        m_patientType->addItem(d.patientType);
    // An empty type is shown as "Referred", and readEntry then saves that value. For example, a
    // stored doctor with no type, once saved, gets "Referred".
    m_patientType->setCurrentText(d.patientType.isEmpty() ? QStringLiteral("Referred")
                                                          : d.patientType);
}

void Frm_Doctor::readEntry()
{
    DoctorEntry& d = m_entry;
    // The code is trimmed and uppercased and most text fields are trimmed; Initial and Notes are
    // copied exactly as shown.
    d.code = m_code->text().trimmed().toUpper();
    d.initial = m_initial->text();
    d.name = m_name->text().trimmed();
    d.desgn = m_desgn->text().trimmed();
    d.add1 = m_add1->text().trimmed();
    d.add2 = m_add2->text().trimmed();
    d.location = m_location->text().trimmed();
    d.phone1 = m_phone1->text().trimmed();
    d.phone2 = m_phone2->text().trimmed();
    d.mobile = m_mobile->text().trimmed();
    d.birthDay = m_birthDay->date();
    d.anniversary = m_anniversary->date();
    d.compliment = m_compliment->text().trimmed();
    d.notes = m_notes->text();
    d.patientType = m_patientType->currentText();
}

void Frm_Doctor::load(const DoctorEntry& doctor)
{
    m_entry = doctor;
    // Edit mode is set before the fields are filled, so the screen is already in edit mode when
    // the new entry appears.
    SetEditMode(doctor.loadedId);
    showEntry();
}

void Frm_Doctor::OpenDoctor(const QString& code)
{
    // A blank code is ignored. So is an unknown code, or the doctor already open, which returns
    // with no prompt.
    if (code.trimmed().isEmpty())
        return;
    try {
        const std::optional<DoctorEntry> stored = Doctors::FindByCode(m_db, code);
        if (!stored || (m_entry.editing() && stored->loadedId == m_entry.loadedId))
            return;
        // Yes is the default answer. Choosing No clears the typed code, so it is not left pointing
        // at the stored doctor.
        if (CurrentPrompter().show({QStringLiteral("Doctor Already Exist ?Are You Sure To Modify"),
                                    QStringLiteral("Doctor"), MessageIcon::Question,
                                    MessageButtons::YesNo, Answer::Yes}) == Answer::Yes)
            load(*stored);
        else
            m_code->clear();
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
    }
}

void Frm_Doctor::Search()
{
    if (!ui::OpenLookupList(m_db,
                            QStringLiteral("SELECT DoctorCode, Doctor, Location, DoctorID FROM "
                                           "Doctor ORDER BY DoctorCode"),
                            {}, QStringLiteral("Doctor List")))
        return;
    try {
        // Column 3 of the lookup query is DoctorID, the key that Doctors::Load uses.
        if (const std::optional<DoctorEntry> d =
                Doctors::Load(m_db, LookupSelection(3).toLongLong()))
            load(*d);
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
    }
}

// F3: the doctors whose field holds the typed text.
void Frm_Doctor::findByField(QLineEdit* box)
{
    const QString field = box->objectName();
    // The field name is put into the query's column list, so only identifier-shaped object names
    // go on to the search.
    if (box->text().trimmed().isEmpty() || !IsIdentifier(field))
        return;
    if (!ui::OpenLookupList(
            m_db,
            ui::FieldSearch(QStringLiteral("DoctorCode, Doctor, %1, DoctorID").arg(field),
                            QStringLiteral("Doctor"), field, box->text(),
                            QStringLiteral("DoctorCode"), QStringLiteral("Search List....."))))
        return;
    try {
        if (const std::optional<DoctorEntry> d =
                Doctors::Load(m_db, LookupSelection(3).toLongLong()))
            load(*d);
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
    }
}

bool Frm_Doctor::SaveRecord()
{
    readEntry();
    if (const std::optional<FieldProblem> problem = Doctors::ValidSave(m_entry))
        return RefuseSave(*problem);
    // The save works on a copy because Doctors::Save may change its code. m_entry and shownCode
    // keep what the user saw so the two can be compared.
    const QString shownCode = m_entry.code;
    DoctorEntry entry = m_entry;
    const SaveResult r = Doctors::Save(m_db, CurrentPrompter(), entry);
    if (!r.saved) {
        // Focus goes to the child widget whose objectName matches the problem's field, when there
        // is one.
        if (r.problem && !r.problem->field.isEmpty())
            if (QWidget* control = findChild<QWidget*>(r.problem->field))
                control->setFocus();
        return false;
    }
    // Shown only for a new doctor whose proposed code was replaced by the save. For example, if
    // the shown and proposed code was "D12" and the entry was saved as "D13", the message names
    // both codes.
    if (entry.code != shownCode && !m_entry.editing() && !entry.proposedCode.isEmpty() &&
        shownCode == entry.proposedCode)
        ShowMessage(QStringLiteral("Doctor Code %1 was taken meanwhile: this doctor is saved as "
                                   "Doctor Code %2.")
                        .arg(shownCode, entry.code),
                    MessageIcon::Information);
    Refresh();
    return true;
}

bool Frm_Doctor::DeleteRecord()
{
    // Only a stored doctor opened in edit mode can be deleted; Doctors::Delete handles any
    // question itself through the prompter.
    if (Mode() != ui::ScreenMode::Edit || !m_entry.editing())
        return false;
    const SaveResult r = Doctors::Delete(m_db, CurrentPrompter(), m_entry.loadedId);
    if (r.saved)
        Refresh();
    return r.saved;
}

void Frm_Doctor::Print()
{
    // Only a stored doctor can be printed; the report is shown rather than sent to a printer.
    if (!m_entry.editing())
        return;
    reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
    reporting::ReportRequest request;
    request.name = QStringLiteral("Doctor");
    request.query = Doctors::PrintQuery(m_entry.loadedId);
    request.output = reporting::ReportOutput::Show;
    service.Run(request);
}

bool Frm_Doctor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* box = qobject_cast<QLineEdit*>(watched);
        // Enter in the code box opens a matching doctor but is not consumed, so the base filter
        // still handles the key afterwards.
        if (watched == m_code && (key == Qt::Key_Return || key == Qt::Key_Enter))
            OpenDoctor(m_code->text());
        // F1 is consumed in every watched field. The code box opens the doctor search, Location
        // lists the distinct stored locations, and the other fields use the generic lookup.
        if (key == Qt::Key_F1) {
            if (watched == m_code) {
                Search();
            } else if (watched == m_location) {
                if (ui::OpenLookupList(
                        m_db,
                        QStringLiteral("SELECT DISTINCT Location FROM Doctor ORDER BY "
                                       "Location"),
                        {}, QStringLiteral("Location")))
                    m_location->setText(LookupSelection(0));
            } else {
                ui::RunLookup(m_db, this);
            }
            return true;
        }
        // F3 runs the field search only for line edits; findByField ignores boxes that hold no
        // text.
        if (key == Qt::Key_F3 && box) {
            findByField(box);
            return true;
        }
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

void Frm_Doctor::keyPressEvent(QKeyEvent* event)
{
    // F10 clicks the rate-list button only while it is visible, which depends on the APPLY DOCTOR
    // RATE LIST setting; otherwise the base class handles the key.
    if (event->key() == Qt::Key_F10 && m_applyRateList->isVisible()) {
        m_applyRateList->click();
        return;
    }
    MaintenanceScreen::keyPressEvent(event);
}

} // namespace zemlo::frontdesk
