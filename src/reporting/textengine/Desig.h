#pragma once
// The text report engine. It turns a plain-text template (Report/<name>.txt)
// and the rows of a query into numbered page files in the output folder,
// rendering the template twice:
//  - the text pass writes 001.TXT, 002.TXT, ... with dot-matrix control
//    codes, for raw printing;
//  - the rich-text pass writes 001.LSR, 002.LSR, ... as RTF in a
//    fixed-pitch font, for the preview and page printers.
// With laser printing on, the text pages are named .LSR too and the
// rich-text pages replace them.
//
// A run: clear the output folder; page 1 opens with the report header (or
// the page header when there is none); before each record, a page that has
// no room left for the page footer is closed with it and a form feed and
// the next opens with the page header; group headers print when their
// field changes; running totals are kept for the fields the footers total
// ("Grand(Field)"); after the last record come the page footer and, on a
// new page when it no longer fits, the report footer.
//
// One run at a time: the state (page, line count, totals) lives from one
// MakeReport to the next, and the preview and print dialog read PageNo of
// the last run. The page settings persist between runs too.

#include "PageSetting.h"
#include "RecordSet.h"
#include "ReportJob.h"
#include "RichPage.h"
#include "SqlParameters.h"
#include "TemplateFormulas.h"
#include "TextPage.h"
#include "TextTemplate.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace zemlo {
class Database;
struct PathValues;
} // namespace zemlo

namespace zemlo::reporting {

class Desig
{
public:
    Desig();

    // The database the report queries run on and the folders: templates
    // from `TemplateFolder`, pages into `TempFolder` unless the caller sets
    // another output folder.
    void Attach(const Database* db, const PathValues& paths);
    void setDatabase(const Database* db) { m_db = db; }
    void setTemplateFolder(const QString& folder) { m_templateFolder = folder; }
    void setTempFolder(const QString& folder);
    const QString& templateFolder() const { return m_templateFolder; }
    const QString& tempFolder() const { return m_tempFolder; }

    ReportJob& job() { return m_job; }
    const ReportJob& job() const { return m_job; }
    PageSetting& pageSetting() { return m_pageSetting; }
    const PageSetting& pageSetting() const { return m_pageSetting; }

    // Where "&Name&" placeholders of report queries find their values.
    void setScreenFields(ScreenFieldLookup fields) { m_screenFields = std::move(fields); }

    // Runs template `name` over `sql` (with `params` for its own "?"). True
    // when pages were written; PageNo then holds their number (0 otherwise).
    // A page that cannot be written ends the run: its reason is shown, the
    // pages written before it are removed and the answer is false.
    bool MakeReport(const QString& sql, const QString& name, const QVariantList& params = {});

    int PageNo() const { return m_pageNo; }
    int LineCount() const { return m_lineCount; }
    bool ContinueFlag() const { return m_continueFlag; }
    const QStringList& GrandFields() const { return m_grandFields; }
    // The total of a footer field as the pages print it ("" when not totalled).
    QString GrandTotalText(const QString& field) const;

    // For screens that compose listings by hand (60-line pages of their own).
    void ResetPage();
    // Starts page `pageNo` of a hand-composed listing with an empty buffer.
    void StartPage(int pageNo);
    void NewLines(int n);
    QString& PageBuffer() { return m_textPage.buffer(); }
    // Writes the page buffer as the text page PageNo; false after showing
    // the reason.
    bool WritePage();
    bool ClearFolder(const QString& folder);

    // Sees every rich-text page before it is written.
    void setRichPageObserver(std::function<void(const QString&, const QTextDocument&)> observer)
    {
        m_richPage.setObserver(std::move(observer));
    }

private:
    void RunPass(PageSink& sink);
    void StartFirstPage();
    void ClosePage(); // page footer, form feed, save; then the next page's header
    void EndOfRecords();
    void PrintGroupsAndDetail();
    void AddTotals();

    void RenderSection(const TemplateSection& section);
    void RenderFrame(const TemplateSection& section); // page header/footer: never breaks
    void RenderItem(const TemplateItem& item);
    void RenderField(const TemplateItem& item);
    void RenderMultiLine(const QString& value);
    void BreakInsideSection();
    void NewLine();
    void SavePage(); // a page that cannot be written ends the run (MakeReport)
    QString Aligned(const QString& text, const TemplateItem& item) const;
    QString ColumnText(int column) const; // "" for -1

    const Database* m_db = nullptr;
    QString m_templateFolder;
    QString m_tempFolder;
    ReportJob m_job;
    PageSetting m_pageSetting;
    ScreenFieldLookup m_screenFields;

    // The run.
    ReportTemplate m_template;
    std::optional<RecordSet> m_records;
    int m_row = 0;
    PageSink* m_sink = nullptr;
    TextPage m_textPage;
    RichPage m_richPage;
    int m_pageNo = 0;
    int m_lineCount = 0;
    bool m_continueFlag = false;
    bool m_inFrame = false;
    QStringList m_grandFields;
    std::vector<double> m_grandTotals;
    std::vector<int> m_grandColumns; // -1 for a field the query lacks
    int m_firstGroupColumn = -1;
    int m_lastGroupColumn = -1;
    QString m_firstGroupValue;
    QString m_lastGroupValue;
    FormulaContext m_formulas; // the time of printing is taken once a run
};

} // namespace zemlo::reporting
