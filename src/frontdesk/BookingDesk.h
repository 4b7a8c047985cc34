#pragma once
// The small rules the booking screen needs beside Booking: the three
// switches its check boxes store at once, a stored visit's address, the
// doctor and prefix a typed code names, the lists of the "Record No" and
// "Pre Diagnose" fields, and the booking slip's rows.
//
//   StoreSwitch(db, session, "MAINTAINRECEIPT", true);   // one bound UPDATE
//   UpdateVisitAddress(db, id, {"12 Park Road", "", "9800000000", ""});
//   const QString slip = BookingSlipQuery(id);           // ":id<Prm>id=12"

#include "Booking.h"
#include "Database.h"
#include "Session.h"

#include <optional>

namespace zemlo::frontdesk {

// The check boxes "Booking +Re&ceipt", "&Booking +Result" and
// "Sho&w Report Partly" store their switch (MAINTAINRECEIPT,
// BOOKING+TESTRESULT, SHOW REPORT PARTLY) as '1' or '0' and set it in the
// session. One transaction; throws DbError and leaves the session as it
// was.
void StoreSwitch(Database& db, Session& session, const QString& key, bool on);

// The address dialog's four fields.
struct VisitAddress
{
    QString add1;
    QString add2;
    QString mob;
    QString email;
};

// The stored visit's address; nothing when the visit is gone. Throws DbError.
std::optional<VisitAddress> ReadVisitAddress(const Database& db, qint64 bookingId);

// Writes the address of the stored visit `bookingId` in one statement.
// Answers whether a visit was changed; throws DbError.
bool UpdateVisitAddress(Database& db, qint64 bookingId, const VisitAddress& address);

// The doctor a typed code names (without case).
struct DoctorPick
{
    qint64 doctorId = 0;
    QString doctorCode;
    QString doctor;
    QString patientType; // "Referred" when the doctor has none
};
// Throws DbError.
std::optional<DoctorPick> FindDoctor(const Database& db, const QString& code);
std::optional<DoctorPick> DoctorById(const Database& db, qint64 doctorId);

// The sex a prefix stands for; "" for an unknown prefix. Throws DbError.
QString SexOfPrefix(const Database& db, const QString& prefix);

// "+" beside "Sample Taken From": adds a name to the "SampleBy" list
// (apostrophes turned into grave accents). Throws DbError.
void AddSampleByName(Database& db, const QString& name);

// F1 in "Record No": the record numbers of the day's visits ("Identity List").
BrowseQuery RecordNoList(const Database& db, const QDate& day);
// "Find &CR": the visits of a returning patient, latest first ("Patient
// History ").
BrowseQuery PatientHistoryList(qint64 crNo);
// F1 in "Pre Diagnose": the diagnoses written on visits ("Attended By").
BrowseQuery DiagnoseList();

// The booking slip's rows for the renderer (the visit's id bound as
// ":id"); one row per booked test.
QString BookingSlipQuery(qint64 bookingId);
// Whether the slip of the visit has any row. Throws DbError.
bool SlipHasRows(const Database& db, qint64 bookingId);

} // namespace zemlo::frontdesk
