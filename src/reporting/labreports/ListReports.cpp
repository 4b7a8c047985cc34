// The "&List" menu: doctors, rate lists and diagnosis codes.
#include "ReportContext.h"

namespace zemlo::reporting {

using report::ReportData;

namespace {

// The location choice is optional. Without one, every doctor is listed and the heading says so.
std::optional<ManagementReport> DoctorList(ReportContext& c)
{
    ReportChoice location;
    location.kind = ChoiceKind::Location;
    location.list.caption = QStringLiteral("Select Docter Location");
    location.list.sql = QStringLiteral("SELECT DISTINCT Location FROM Doctor "
                                       "WHERE Location <> '' ORDER BY Location");
    // The location list has a single column, so the name must come from column 0; the default
    // column 1 does not exist in it.
    location.nameColumn = 0;
    const ChosenRows chosen = c.Choose(QStringLiteral("Location"), location);
    QVariantList params;
    QString sql = QStringLiteral(
        "SELECT DoctorCode, Initial, Doctor, Desgn, Add1, Add2, Location, Phone1, Phone2, Mobile, "
        "BirthDay, Anniversary FROM Doctor");
    if (!chosen.isEmpty()) {
        sql += QStringLiteral(" WHERE Location = ?");
        // Only the first chosen location is bound, since the choice is not marked several.
        params << chosen.values.value(0);
    } else {
        c.AddFilter(QStringLiteral("All locations"));
    }
    return c.Report(QStringLiteral("DoctorList"),
                    c.Query(sql + QStringLiteral(" ORDER BY Doctor, DoctorCode"), params));
}

// No, the default, lists the laboratory's own rates. Yes asks for centres and lists their rates.
// Any other answer ends with no report.
std::optional<ManagementReport> TestList(ReportContext& c)
{
    Message m;
    m.text = QStringLiteral(" Click Yes  :- Center Wise Rate List\n Click No   :- Main LAB Rate "
                            "List   ");
    m.buttons = MessageButtons::YesNoCancel;
    m.icon = MessageIcon::Question;
    m.defaultAnswer = Answer::No;
    // Asked as CentreRateList, so AnsweredReportAsker answers Yes exactly when centre picks are
    // given.
    const Answer a = c.Ask(ReportQuestion::CentreRateList, m);
    if (a == Answer::No) {
        c.AddFilter(QStringLiteral("Laboratory's own rates"));
        // A test's group name comes from TestGroup when its GroupID is found there, else from the
        // test itself; a missing rate shows as 0.
        return c.Report(
            QStringLiteral("LabRateList"),
            c.Query(QStringLiteral("SELECT COALESCE(g.GroupName, t.GroupName) AS GroupName, "
                                   "t.TestCode, t.TestInitial, t.TestName, COALESCE(t.Rate, 0) AS "
                                   "Rate, t.ReportDays, t.TestType "
                                   "FROM Test t LEFT JOIN TestGroup g ON g.GroupID = t.GroupID "
                                   "ORDER BY COALESCE(g.GroupName, t.GroupName), t.TestName"),
                    {}));
    }
    if (a != Answer::Yes)
        return std::nullopt;
    ReportChoice centres = CentreChoice(QStringLiteral("Select Centre"), true);
    // Replaces CentreChoice's list so that only centres with rate rows are offered, with codes
    // matched ignoring case.
    centres.list.sql = QStringLiteral(
        "SELECT DISTINCT c.CentreCode, c.CentreName FROM Centre c WHERE EXISTS (SELECT 1 FROM "
        "CentreRate r WHERE UPPER(r.CentreCode) = UPPER(c.CentreCode)) ORDER BY c.CentreCode");
    // Choosing no centre lists the rates of every centre.
    const ChosenRows chosen = c.Choose(QStringLiteral("Centre"), centres);
    QVariantList params;
    // Codes are uppercased so that rows differing only in case group together. MAX picks one name
    // per code, and the laboratory's rate stands beside the centre's. A rate row whose test is not
    // found keeps its own code and name.
    QString sql = QStringLiteral(
        "SELECT UPPER(r.CentreCode) AS CentreCode, (SELECT MAX(cn.CentreName) FROM Centre cn "
        "WHERE UPPER(cn.CentreCode) = UPPER(r.CentreCode)) AS CentreName, "
        "COALESCE(t.TestCode, r.TestCode) AS TestCode, COALESCE(t.TestName, r.TestName) AS "
        "TestName, COALESCE(r.Rate, 0) AS Rate, COALESCE(t.Rate, 0) AS LabRate "
        "FROM CentreRate r LEFT JOIN Test t ON t.TestID = r.TestID");
    if (!chosen.isEmpty())
        sql += QStringLiteral(" WHERE ") +
               ReportContext::InUpper(QStringLiteral("r.CentreCode"), chosen.values, &params);
    return c.Report(QStringLiteral("CentreWiseRateList"),
                    c.Query(sql + QStringLiteral(" ORDER BY UPPER(r.CentreCode), "
                                                 "COALESCE(t.TestName, r.TestName)"),
                            params));
}

std::optional<ManagementReport> DiagnoseCodes(ReportContext& c)
{
    c.AddFilter(QStringLiteral("All codes"));
    return c.Report(QStringLiteral("DiagnoseCode"),
                    c.Query(QStringLiteral("SELECT DiagnoseCode, DiagnoseName, GroupName "
                                           "FROM Diagnose ORDER BY DiagnoseCode"),
                            {}));
}

} // namespace

void AddListReports(std::vector<ReportEntry>* e)
{
    // The lambda converts the Latin-1 literals and stores each build function in the entry's
    // std::function.
    auto add = [e](const char* caption, const char* templates, const char* inputs, auto build) {
        ReportEntry entry;
        entry.caption = QString::fromLatin1(caption);
        entry.templates = QString::fromLatin1(templates);
        entry.inputs = QString::fromLatin1(inputs);
        entry.build = build;
        e->push_back(std::move(entry));
    };
    // The caption is what FindManagementReport matches, with "&", case and surrounding blanks
    // ignored, so renaming an entry changes the name callers must pass.
    add("Doctor List", "DoctorList", "location (optional)", DoctorList);
    add("Test List", "CentreWiseRateList / LabRateList",
        "question: centre rate lists (centres) or the laboratory's", TestList);
    add("Dignose Code", "DiagnoseCode", "none", DiagnoseCodes);
}

} // namespace zemlo::reporting
