#pragma once
// Referring doctors (`Doctor`), without widgets: a new doctor's proposed
// numbers, opening a doctor by code, checking, saving and deleting one.
//
//   DoctorEntry d = Doctors::NewEntry(db);         // code and id proposed
//   d.name = "Anil Kumar";
//   if (Doctors::Save(db, prompter, d).saved) ... // d.code is the code saved
//
// DoctorID and DoctorCode come from the counters of the same names. The
// screen shows the next values as proposals; the save draws both inside
// its transaction, so the code shown may move on when another workstation
// took it meanwhile (the entry then carries the code actually saved). A
// code the operator typed over the proposal is kept and only checked.
//
// The save owns the columns of the doctor profile; ApplyDrRate belongs to
// the rate list (DoctorRateLists) and is never written here. A doctor is
// updated and deleted by the DoctorID it was loaded with; codes compare
// trimmed and without case.

#include "Database.h"
#include "SaveRun.h"

#include <QDate>
#include <optional>

namespace zemlo::frontdesk {

struct DoctorEntry
{
    qint64 loadedId = 0; // the DoctorID the doctor was loaded with; 0 for a new one
    QString proposedId;  // shown for a new doctor: the counter's next value
    QString proposedCode;
    QString code; // stored in capitals
    QString initial = QStringLiteral("Dr.");
    QString name;
    QString desgn;
    QString add1;
    QString add2;
    QString location;
    QString phone1;
    QString phone2;
    QString mobile;
    QDate birthDay; // invalid: none
    QDate anniversary;
    QString compliment;
    QString notes;
    QString patientType = QStringLiteral("Referred");

    bool editing() const { return loadedId != 0; }
};

class Doctors final
{
public:
    Doctors() = delete;

    static QStringList PatientTypes(); // "Referred", "Bill"

    // A new doctor with the counters' next values proposed.
    static DoctorEntry NewEntry(const Database& db);
    static std::optional<DoctorEntry> Load(const Database& db, qint64 doctorId);
    // The doctor whose code is `code`, trimmed and without case.
    static std::optional<DoctorEntry> FindByCode(const Database& db, const QString& code);

    // The entry's own checks, in order: code, name, patient type.
    static std::optional<FieldProblem> ValidSave(const DoctorEntry& entry);

    // Checks the entry (showing the problem), settles a new doctor whose
    // code is stored already ("Entry Found !! ": Cancel stops, OK opens the
    // stored doctor and saves it as stored), then writes in one
    // transaction. On success `entry` is the doctor as saved.
    static SaveResult Save(Database& db, Prompter& prompter, DoctorEntry& entry);
    // Inside the caller's transaction: numbers drawn, the code checked
    // against the other doctors, the row inserted or updated.
    static std::optional<FieldProblem> Write(Transaction& tx, DoctorEntry& entry);

    // Visits (Booking rows) that name the doctor.
    static qint64 VisitCount(const Database& db, qint64 doctorId);
    // Asks first (naming the visits that name the doctor, which stay),
    // then removes the doctor and its rate list in one transaction; its
    // commission classes stay.
    static SaveResult Delete(Database& db, Prompter& prompter, qint64 doctorId);

    // The renderer query of the "Doctor" template for one doctor.
    static QString PrintQuery(qint64 doctorId);
};

} // namespace zemlo::frontdesk
