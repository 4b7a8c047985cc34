#pragma once
// The steps the management reports are built from: ask for a period, a
// choice or an answer, remember what was chosen for the heading, run a
// read-only query with bound values, and sum rows in memory. Internal to
// the report registry.

#include "ManagementReports.h"
#include "Money.h"

namespace zemlo::reporting {

// The centre-wise question's answer.
enum class CentreWise { Yes, No, Cancel };

class ReportContext
{
public:
    ReportContext(const Database& db, ReportAsker& asker) : m_db(db), m_asker(asker) {}

    const Database& db() const { return m_db; }
    QDate Today() const { return m_asker.Today(); }

    // The period, written into the heading; nothing ends the entry.
    std::optional<DatePeriod> Period();
    // Today as the period.
    DatePeriod TodayOnly();
    // A look-up; its names go into the heading under `label`.
    ChosenRows Choose(const QString& label, const ReportChoice& choice);
    // " Click Yes  :- Center Wise " / " Click No   :- All   ".
    CentreWise AskCentreWise();
    Answer Ask(ReportQuestion question, const Message& message)
    {
        return m_asker.Ask(question, message);
    }
    std::optional<QString> AskText(const QString& prompt) { return m_asker.AskText(prompt); }
    void AddFilter(const QString& text) { m_filters << text; }

    // The two bound values of "<column> >= ? AND <column> < ?" for a period.
    QVariantList Between(const DatePeriod& p) const;
    // "UPPER(column) IN (UPPER(?), ...)" with the chosen values appended
    // to `params`: codes compare without case, as the screens compare them.
    static QString InUpper(const QString& column, const QVariantList& values, QVariantList* params);
    static QString In(const QString& column, const QVariantList& values, QVariantList* params);

    report::ReportData Query(const QString& sql, const QVariantList& params) const;
    ManagementReport Report(const QString& templateName, report::ReportData rows,
                            bool print = false) const;

private:
    const Database& m_db;
    ReportAsker& m_asker;
    QString m_period;
    QStringList m_filters;
};

// The look-up lists the reports share.
ReportChoice CentreChoice(const QString& caption, bool several);
ReportChoice DoctorChoice(const QString& caption, bool several);
ReportChoice LaboratoryChoice();

// Rows summed in memory: one output row per run of equal `keys` (the rows
// arrive ordered by them), the key columns first, then each of `money`
// summed exactly to the paisa, then the row count as `countName` (none
// when empty). `distinct` counts distinct values of that column instead.
struct RowSums
{
    QStringList keys;
    QStringList money;
    QString countName;
    QString distinctColumn;
};
report::ReportData SumRows(const report::ReportData& in, const RowSums& how);

// The rows with the money columns named rounded to the paisa: sums the
// database worked out in floating point come out exact.
report::ReportData ExactMoney(const report::ReportData& in, const QStringList& columns);

// The several report families, each in its own file.
void AddBookingReports(std::vector<ReportEntry>* entries);
void AddOutsourceReports(std::vector<ReportEntry>* entries);
void AddAccountReports(std::vector<ReportEntry>* entries);
void AddCollectionReports(std::vector<ReportEntry>* entries);
void AddListReports(std::vector<ReportEntry>* entries);

} // namespace zemlo::reporting
