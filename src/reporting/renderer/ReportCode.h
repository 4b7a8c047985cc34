#pragma once
// The signed code on a laboratory report: a readable text (the laboratory,
// the visit, the patient, each printed value with its unit, as printed)
// and an Ed25519 signature over exactly that text, printed as a QR code by
// the report templates (field "ReportCode", its caption "ReportCodeCaption"). Anyone with the
// laboratory's public key can check a report; `zemlo verify` does, and names the field that differs
// from the laboratory's record.
//
//   Lab: CITYLAB
//   Visit: 17 13/Dec/2026
//   Patient: Mrs. ASHA DEVI, 32 Yrs / Female
//   Test: Complete Blood Count
//   Haemoglobin: 10.5 L g/dL (12.0-15.5)
//   Sig: <the signature in base64 over every line above, each ending in \n>
//
// Each value line is what the report prints on its line: the value, the
// flag, the unit and the patient's reference range, under the test it
// belongs to. A report whose text would make the code too dense to scan
// signs a digest of it instead (SignedReportText).
//
// The report's rows get the column when they are a laboratory report's
// (they carry BookingID, RegNo, Dated, Patient, Item, TestValue and Unit;
// age, sex, test and range are signed where the rows carry them).

#include "Database.h"
#include "ReportData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zemlo::report {

inline const QString kSignatureLabel = QStringLiteral("Sig: ");
inline const QString kDigestLabel = QStringLiteral("Results: ");
// The signature line: the label, 88 base64 characters and its line break.
inline constexpr int kSignatureLineBytes = 94;
// The most a code may carry and still scan from the report's 36 mm square
// rendered at 150 dpi (error correction M): a longer text is signed in its
// digest form (SignedReportText).
inline constexpr int kMaxReportCodeBytes = 400;
// What the caption beside the code says of it (field "ReportCodeCaption").
inline const QString kFullCodeCaption = QStringLiteral(
    "Scan the code to check this report: it carries the results above, signed by the laboratory.");
inline const QString kDigestCodeCaption =
    QStringLiteral("Scan the code to check this report: it carries the visit and a digest of the "
                   "results above, signed by the laboratory.");

bool HasReportCodeFields(const ReportData& rows);

// The laboratory's code: Owner.LabCode (`zemlo init` makes one of the
// laboratory's name and its key's fingerprint), else
// WebReportingDetails.LabCode, else the firm's name. Throws DbError.
QString LaboratoryCode(const Database& db);

// The readable text of visit `bookingId` in `rows` (every line ending in
// "\n"), without its signature.
QString ReportCodeBody(const ReportData& rows, qint64 bookingId, const QString& labCode);

// The text a code carries for `body`: the body itself when it fits
// kMaxReportCodeBytes with its signature, else its "Lab", "Visit" and
// "Patient" lines and a "Results: 77 results, SHA-256 <base64>" line with
// the digest of the whole body, which `zemlo verify` recomputes from the
// laboratory's record.
QString SignedReportText(const QString& body);

// `rows` with a "ReportCode" column: each visit's text and its signature
// by the key in `home`. When the home has no usable key (SigningKeyProblem)
// the column is empty and `warnings` says why. Throws ReportError when the
// key cannot be read, DbError.
ReportData WithReportCodes(const ReportData& rows, const Database& db, const QString& home,
                           QStringList* warnings);

struct ReportCodeCheck
{
    bool genuine = false;
    QString problem; // what does not match, for the operator
    QString body;    // the signed text, when the code had one
    QString lab;     // the laboratory code the text begins with
    qint64 regNo = 0;
    QDate dated;
};

// Checks a scanned code's signature under `publicPem`, and reads the visit
// it names.
ReportCodeCheck CheckReportCode(const QString& code, const QByteArray& publicPem);

// The first line of `claimed` whose field differs from `record` (both
// report code bodies), named: "Complete Blood Count / Haemoglobin: the code
// says 15.5 g/dL, the laboratory's record 13.5 g/dL"; empty when every field
// agrees. Items are matched by test, name and place among their namesakes.
QString FieldDifference(const QString& claimed, const QString& record);

} // namespace zemlo::report
