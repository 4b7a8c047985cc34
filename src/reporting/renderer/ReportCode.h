#pragma once
// The signed code on a laboratory report: a readable text (the laboratory,
// the visit, the patient, each printed value with its unit, as printed)
// and an Ed25519 signature over exactly that text, printed as a QR code by
// the report templates (field "ReportCode"). Anyone with the laboratory's
// public key can check a report; `zemlo verify` does, and names the field
// that differs from the laboratory's record.
//
//   Lab: CITYLAB
//   Visit: 17 13/Dec/2026
//   Patient: Mrs. ASHA DEVI
//   Haemoglobin: 13.5 g/dL
//   Sig: <the signature in base64 over every line above, each ending in \n>
//
// The report's rows get the column when they are a laboratory report's
// (they carry BookingID, RegNo, Dated, Patient, Item, TestValue and Unit).

#include "Database.h"
#include "ReportData.h"

#include <QByteArray>
#include <QString>

namespace zemlo::report {

inline const QString kSignatureLabel = QStringLiteral("Sig: ");

bool HasReportCodeFields(const ReportData& rows);

// The laboratory's code: WebReportingDetails.LabCode, else Owner.CCode,
// else the firm's name. Throws DbError.
QString LaboratoryCode(const Database& db);

// The readable text of visit `bookingId` in `rows` (every line ending in
// "\n"), without its signature.
QString ReportCodeBody(const ReportData& rows, qint64 bookingId, const QString& labCode);

// `rows` with a "ReportCode" column: each visit's text and its signature
// by the key in `home` (made when missing). Throws ReportError when the
// key cannot be made or used, DbError.
ReportData WithReportCodes(const ReportData& rows, const Database& db, const QString& home);

struct ReportCodeCheck
{
    bool genuine = false;
    QString problem; // what does not match, for the operator
    QString body;    // the signed text, when the code had one
    qint64 regNo = 0;
    QDate dated;
};

// Checks a scanned code's signature under `publicPem`, and reads the visit
// it names.
ReportCodeCheck CheckReportCode(const QString& code, const QByteArray& publicPem);

// The first line of `claimed` whose field differs from `record` (both
// report code bodies), named: "Haemoglobin: the code says 15.5 g/dL, the
// laboratory's record 13.5 g/dL"; empty when every field agrees.
QString FieldDifference(const QString& claimed, const QString& record);

} // namespace zemlo::report
