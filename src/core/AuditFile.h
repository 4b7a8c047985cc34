#pragma once
// The workstation's audit file of visit changes: one plain text file per
// calendar month, kept outside the laboratory's data folder where the
// program's operators do not look:
//
//   <root>/<"MMM-yyyy" of the day>/LogSys.dat
//
// The root is DefaultAuditRoot() on a workstation ("LogSys-Ledger" in the
// desktop's per-user data folder); tests and tools hand in a root of their
// own. Every line has eleven fields joined by "-" and ends with CR LF:
//
//   RegNo-dd/MMM/yyyy-hh:mm:ss:AM-User-Mode-Patient-Age-Sex-Doctor-Codes-Total
//
// Mode is "O" (the stored state of a printed visit), "M" (modified) or "D"
// (deleted). A "-" inside a field becomes "~", and a line break a blank, so
// a line always splits back into exactly eleven fields.
//
// Beside the month folders, "ChainHead-<audit key id>" keeps the LogID and
// hash of the last Log row this workstation wrote (AuditChain.h), so rows
// removed from the end of the chain show.
//
// The viewer's rules live here too: the month folders, a month's rows as
// the grid shows them, and which rows its filters leave shown.

#include "AuditChain.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zemlo {

// The fixed word that ends the root folder's name, the same for the
// recorder and the viewer.
inline const QString kAuditEditionWord = QStringLiteral("Ledger");
inline const QString kAuditFileName = QStringLiteral("LogSys.dat");

// <generic data folder>/ZemloPath/LogSys-<edition word>.
QString DefaultAuditRoot();
// "Dec-2026": the month folder's name for a day.
QString AuditMonthName(const QDate& day);
// <root>/<month of day>/LogSys.dat.
QString AuditFilePath(const QString& root, const QDate& day);

// What one line records.
struct AuditLine
{
    QString regNo;
    QString user;
    QChar mode; // 'O', 'M' or 'D'
    QString patient;
    QString age;
    QString sex;
    QString doctor;
    QStringList testCodes;
    QString total;
};
// The line as written, without the line end; `at` gives the date and time.
QString ComposeAuditLine(const AuditLine& line, const QDateTime& at);
// A field as it goes into a line: "-" becomes "~", line breaks blanks.
QString AuditField(const QString& text);

// The lines to append, in order: `original` then `modified` when both are
// given; `modified` alone when only it is given; without `modified`,
// `original` (if given) followed by `deleted`, or nothing when `deleted` is
// empty as well.
QStringList WriteLog(const QString& original, const QString& modified, const QString& deleted);

// Appends `lines` (each ended with CR LF) to the month file of `day` under
// `root`, making the folders and the file when missing. Answers "" or why
// the file could not be written, for the caller to show.
QString AppendAuditLines(const QString& root, const QStringList& lines,
                         const QDate& day = QDate::currentDate());

// <root>/ChainHead-<keyId>: one line "LogID hash".
QString AuditHeadPath(const QString& root, const QString& keyId);
// The head kept for the key, or nothing when this workstation has none.
std::optional<AuditChainHead> ReadAuditHead(const QString& root, const QString& keyId);
// Keeps `head` unless the file already names a later row (another program
// on this workstation may have written after it). Answers "" or why the
// file could not be written.
QString WriteAuditHead(const QString& root, const QString& keyId, const AuditChainHead& head);

// The viewer: month folders under the root (oldest first), and a month's
// lines split into the eleven columns, ".00" taken off the amounts, sorted
// by registration number. A missing or empty file gives no rows.
QStringList AuditMonths(const QString& root);
std::vector<QStringList> ReadAuditMonth(const QString& root, const QString& month);

inline constexpr int kAuditColumns = 11;
enum AuditColumn {
    AuditRegNo,
    AuditDate,
    AuditTime,
    AuditUser,
    AuditMode,
    AuditPatient,
    AuditAge,
    AuditSex,
    AuditDoctor,
    AuditTests,
    AuditAmount
};

// The viewer's filters over loaded rows; answers per row whether it shows.
// With both dates valid a row shows when its date lies between them; a row
// whose date does not begin with a digit ends the filtering there (the rows
// after it and the user and mode filters are left as they are). A user or
// a mode, when given, hides the rows of others.
struct AuditFilter
{
    QDate from;
    QDate to;
    QString user;
    QString mode;
};
std::vector<bool> AuditRowsShown(const std::vector<QStringList>& rows, const AuditFilter& filter);

} // namespace zemlo
