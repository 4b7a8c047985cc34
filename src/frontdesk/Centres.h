#pragma once
// Collection centres and departments (`Centre`) with their own rate lists
// (`CentreRate`). "LAB", the laboratory itself, always exists and is never
// deleted.
//
//   CentreEntry c = Centres::Load(db, "ncc").value_or(Centres::NewEntry());
//   c.fields["CentreName"] = "North Collection Centre";
//   c.ownList = true;
//   c.rates = Centres::TestRates(db);
//   Centres::Save(db, prompter, c);
//
// A centre is saved with its rate list in one transaction, and replaced or
// deleted by the code it was loaded with. A centre on the main list keeps
// whatever CentreRate rows it had (visits may still be priced from them
// while the doctor's list setting is off, see TestPrice.h); a centre on its
// own list has its rows rewritten whole.

#include "Database.h"
#include "SaveRun.h"

#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace zemlo::frontdesk {

struct CentreRateRow
{
    qint64 testId = 0;
    QString testCode;
    QString testName;
    QString rate; // as the grid shows it: "95", "1250.50"

    bool operator==(const CentreRateRow&) const = default;
};

struct CentreEntry
{
    QString loadedCode; // the stored code the centre was opened with; empty for a new one
    // The text fields by their Centre column: CentreCode, CentreName,
    // CounterType ("Daily", "Monthly", "Yearly"), Add1..Add3, Phone1..Phone3,
    // ReportFileName, Signature1..3, Signature1Desc..3Desc, Email, Timings,
    // Fax, CounterStart.
    QVariantMap fields;
    bool ownList = false; // "Select from Other Rate  List"
    QString copyFrom;     // the copy list's choice, a centre name or ""
    std::vector<CentreRateRow> rates;

    bool editing() const { return !loadedCode.isEmpty(); }
    QString text(const QString& field) const { return fields.value(field).toString(); }
};

class Centres final
{
public:
    Centres() = delete;

    // The text fields of the screen, in the order Centre stores them.
    static const QStringList& FieldNames();
    static const QStringList& CounterTypes(); // "Daily", "Monthly", "Yearly"

    // A new centre as the screen starts it: counter from 1, the first
    // counter type, the report file "TestResult", the main list.
    static CentreEntry NewEntry();
    // The centre whose code is `code` (trimmed, without case), with its rate
    // list when it keeps one.
    static std::optional<CentreEntry> Load(const Database& db, const QString& code);
    // Every centre name, for the copy list.
    static QStringList CentreNames(const Database& db);

    // A rate as the grid shows it: whole rates without decimals, others
    // with two.
    static QString RateText(double rate);
    // Every test at its own rate, by name.
    static std::vector<CentreRateRow> TestRates(const Database& db);
    // One test at its own rate by its code (without case); nothing for an
    // unknown code.
    static std::optional<CentreRateRow> TestByCode(const Database& db, const QString& code);
    // The stored CentreRate rows of a centre, by test name.
    static std::vector<CentreRateRow> StoredRates(const Database& db, const QString& centreCode);
    // The list the copy list copies from the centre named `centreName`: the
    // test rates for LAB, else its CentreRate rows.
    static std::vector<CentreRateRow> CopyListOf(const Database& db, const QString& centreName);
    // The code and own-list flag of the centre named `centreName`.
    static std::optional<std::pair<QString, bool>> CentreByName(const Database& db,
                                                                const QString& centreName);

    // The e-mail check: one "@", something before it, a domain with a dot
    // inside (not at either end), no blanks.
    static bool ValidEmail(const QString& email);

    // The checks of the save, in order; the field at fault is named by its
    // control (CentreCode, CentreName, CounterType, CounterStart,
    // Cmb_Ratelist, Email, Grd_Rate).
    static std::optional<FieldProblem> ValidSave(const Database& db, const CentreEntry& entry);
    // Inside the caller's transaction: the code checked against the other
    // centres, the centre inserted or updated by its loaded code, its rate
    // list rewritten when it keeps one.
    static std::optional<FieldProblem> Write(Transaction& tx, CentreEntry& entry);
    // ValidSave, then Write in a transaction of its own.
    static SaveResult Save(Database& db, Prompter& prompter, CentreEntry& entry);

    // How many visits name the centre.
    static int VisitCount(const Database& db, const QString& centreCode);
    // Deletes the centre stored under `loadedCode` and its rate list, in one
    // transaction, after asking (saying how many visits name it; they stay).
    // LAB is refused with "You Can't Delete Lab ".
    static SaveResult Delete(Database& db, Prompter& prompter, const QString& loadedCode);
};

} // namespace zemlo::frontdesk
