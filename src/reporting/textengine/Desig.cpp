/*
 * Runs a report from a SQL query and a text template, and writes its pages as files. MakeReport
 * opens the rows, parses the template and resolves columns once, then makes two passes over the
 * same rows: the first writes text pages, the second writes rich-text pages. Within a pass, the
 * render methods share the current row, line count, page number, continuation flag and sink, and
 * page breaks are decided from the line count against the page length. A page that cannot be saved
 * raises PageNotWritten; this unwinds to MakeReport, which clears the output folder and fails the
 * run. Attach must come first, because without a database no rows are found.
 */
#include "Desig.h"

#include "DataAccess.h"
#include "Paths.h"
#include "PrinterCodes.h"
#include "Prompter.h"
#include "ReportFiles.h"
#include "SqlText.h"
#include "TemplateFormulas.h"
#include "TextAlign.h"

#include <QDir>
#include <charconv>

namespace zemlo::reporting {

namespace {

// Totals carry single precision (about seven significant digits) and print
// as the shortest text that reads back as the same single value.
QString SingleText(float value)
{
    char buffer[64];
    // Fixed format with no precision gives the shortest digits that read back as the same float.
    // For example, 0.1f prints as "0.1", not as its double expansion.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(static_cast<double>(value));
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

// Values written on Linux end their lines with LF alone; the page files
// expect CR LF, so a lone LF is read as one.
QString WithCrLf(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // Example: "A\nB" becomes "A\r\nB", while "A\r\nB" is left as it is.
        if (c == QLatin1Char('\n') && (i == 0 || value.at(i - 1) != QLatin1Char('\r')))
            out += QLatin1Char('\r');
        out += c;
    }
    return out;
}

// A page file that could not be written: the run ends there.
struct PageNotWritten
{
    QString error;
};

} // namespace

Desig::Desig()
{
    SetPrinterCodes();
}

void Desig::Attach(const Database* db, const PathValues& paths)
{
    m_db = db;
    m_templateFolder = paths.TemplateFolder;
    m_tempFolder = paths.TempFolder;
    m_job.OutputFolder = paths.TempFolder;
}

void Desig::setTempFolder(const QString& folder)
{
    m_tempFolder = folder;
    // An output folder that is already set is kept; only an empty one takes the new temp folder.
    if (m_job.OutputFolder.isEmpty())
        m_job.OutputFolder = folder;
}

bool Desig::ClearFolder(const QString& folder)
{
    return reporting::ClearFolder(folder, m_tempFolder);
}

void Desig::ResetPage()
{
    m_lineCount = 0;
    m_textPage.Clear();
    m_pageNo = 1;
}

void Desig::StartPage(int pageNo)
{
    m_lineCount = 0;
    m_textPage.Clear();
    m_pageNo = pageNo;
}

void Desig::NewLines(int n)
{
    for (int i = 0; i < n; ++i)
        m_textPage.LineEnd();
    // Only the count changes here; nothing is saved, so the caller decides when the page is
    // written.
    m_lineCount += n;
}

bool Desig::WritePage()
{
    QString error;
    // Unlike SavePage, a failure here is reported and returned as false rather than thrown.
    if (!m_textPage.Save(m_job.TextPagePath(m_pageNo), &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

QString Desig::GrandTotalText(const QString& field) const
{
    for (int i = 0; i < m_grandFields.size(); ++i) {
        // The name is matched case-insensitively and the first match wins. The total is narrowed
        // to float before printing. An unknown name gives an empty string.
        if (m_grandFields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return SingleText(static_cast<float>(m_grandTotals[static_cast<size_t>(i)]));
    }
    return QString();
}

bool Desig::MakeReport(const QString& sql, const QString& name, const QVariantList& params)
{
    ResetPage();
    m_continueFlag = false;
    m_job.ReportName = name;
    if (m_job.OutputFolder.isEmpty())
        m_job.OutputFolder = m_tempFolder;
    // An empty query fails before the output folder is cleared, so files from an earlier run stay.
    if (sql.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Report sql not Found"));
        m_pageNo = 0;
        return false;
    }

    const BoundSql bound = ReplaceSqlParameters(sql, m_screenFields, params);
    if (m_db)
        m_records = OpenQuery(*m_db, bound.sql, bound.params);
    else
        m_records.reset();
    if (!HasRows(m_records)) {
        ShowMessage(QStringLiteral("No Record Found/Selected  !!  "));
        ClearFolder(m_job.OutputFolder);
        m_records.reset();
        m_pageNo = 0;
        return false;
    }

    const auto text = ReadTextFile(QDir(m_templateFolder).filePath(name + QStringLiteral(".txt")));
    if (!text) {
        // Old pages must not pass for this report's.
        ClearFolder(m_job.OutputFolder);
        m_records.reset();
        m_pageNo = 0;
        return false;
    }
    m_template = ReportTemplate::Parse(*text);
    m_pageSetting.Read(m_template.Setting);
    ClearFolder(m_job.OutputFolder);

    m_firstGroupValue.clear();
    m_lastGroupValue.clear();
    m_grandFields = m_template.GrandFields();
    // Totals are zeroed once per run, not per pass, and only the text pass adds to them. The text
    // pass therefore prints running totals, while the rich pass prints the final totals
    // everywhere.
    m_grandTotals.assign(static_cast<size_t>(m_grandFields.size()), 0.0);
    // Columns found once a run, not once a record.
    m_grandColumns.clear();
    for (const QString& field : std::as_const(m_grandFields))
        m_grandColumns.push_back(m_records->fieldIndex(field.trimmed()));
    m_firstGroupColumn = m_lastGroupColumn = -1;
    if (!m_template.GroupFields.isEmpty()) {
        m_firstGroupColumn = m_records->fieldIndex(m_template.GroupFields.first().trimmed());
        m_lastGroupColumn = m_records->fieldIndex(m_template.GroupFields.last().trimmed());
    }
    // The formula context is reset once and shared by both passes.
    m_formulas = FormulaContext();

    try {
        RunPass(m_textPage);
        RunPass(m_richPage);
    } catch (const PageNotWritten& failure) {
        // A report with a page missing is no report: one message, and the
        // pages written so far go too.
        ShowError(failure.error);
        m_sink = nullptr;
        m_records.reset();
        ClearFolder(m_job.OutputFolder);
        m_pageNo = 0;
        return false;
    }
    // On success, m_pageNo keeps the last page number of the rich pass.
    m_records.reset();
    m_sink = nullptr;
    return true;
}

void Desig::RunPass(PageSink& sink)
{
    m_sink = &sink;
    // Every pass resets the page number, flag and group values, so both passes break and print
    // headers in the same places.
    m_pageNo = 1;
    m_continueFlag = false;
    m_firstGroupValue.clear();
    m_lastGroupValue.clear();
    sink.Clear();
    m_row = 0;
    StartFirstPage();

    // Example: a page length of 66 and a three-line footer give 63, so a page closes before a
    // record once 64 lines are used.
    const int pageLimitForFooter = m_pageSetting.PageLength - m_template.PageFooter.LineCount();
    for (m_row = 0; m_row < m_records->size(); ++m_row) {
        // The check runs before each record: a page with room left for no
        // more than the footer takes one more record all the same.
        if (m_lineCount > pageLimitForFooter) {
            m_continueFlag = true;
            ClosePage();
        }
        PrintGroupsAndDetail();
        if (!sink.IsRichText())
            AddTotals();
    }
    // The footers after the last record read its values.
    m_row = m_records->size() - 1;
    EndOfRecords();
}

void Desig::StartFirstPage()
{
    m_lineCount = 0;
    // Only the text pass starts with printer codes.
    if (!m_sink->IsRichText())
        m_sink->Plain(Codes().CourierFont + Codes().CondensedOff);
    // A report header takes the first page header's place. It is rendered outside a frame, so a
    // multi-line field in it can break the page.
    if (!m_template.ReportHeader.IsEmpty())
        RenderSection(m_template.ReportHeader);
    else
        RenderFrame(m_template.PageHeader);
}

void Desig::ClosePage()
{
    RenderFrame(m_template.PageFooter);
    m_sink->FormFeed();
    // The page is saved before the number is raised, so each file carries its own page number.
    SavePage();
    m_sink->Clear();
    m_lineCount = 0;
    ++m_pageNo;
    RenderFrame(m_template.PageHeader);
}

void Desig::EndOfRecords()
{
    const int limit = m_pageSetting.PageLength - m_template.ReportFooter.LineCount();
    // The flag is raised when the report footer will not fit, so the page footer printed next can
    // show that the report continues.
    m_continueFlag = m_lineCount > limit;
    RenderFrame(m_template.PageFooter);
    if (m_lineCount > limit) {
        m_sink->FormFeed();
        SavePage();
        m_sink->Clear();
        m_lineCount = 0;
        ++m_pageNo;
        RenderFrame(m_template.PageHeader);
    }
    RenderSection(m_template.ReportFooter);
    // The final eject applies to text pages only.
    if (m_pageSetting.EjectAtEnd && !m_sink->IsRichText())
        m_sink->FormFeed();
    SavePage();
}

void Desig::PrintGroupsAndDetail()
{
    const QStringList& fields = m_template.GroupFields;
    if (fields.isEmpty()) {
        RenderSection(m_template.Detail);
        return;
    }
    // Only the first and the last group header ever print; headers between
    // them are kept but never compared.
    const QString first = ColumnText(m_firstGroupColumn);
    const QString last = ColumnText(m_lastGroupColumn);
    // Example: rows (A,x), (A,x), (A,y), (B,y). Row 1 prints both headers, row 2 prints detail
    // only, row 3 prints the last header, and row 4 prints both again. A first record whose group
    // values are empty matches the cleared values and gets no header.
    if (first != m_firstGroupValue) {
        RenderSection(m_template.GroupHeaders.front());
        if (fields.size() > 1)
            RenderSection(m_template.GroupHeaders.back());
        RenderSection(m_template.Detail);
        m_firstGroupValue = first;
        m_lastGroupValue = last;
    } else if (last == m_lastGroupValue) {
        RenderSection(m_template.Detail);
    } else {
        RenderSection(m_template.GroupHeaders.back());
        RenderSection(m_template.Detail);
        m_lastGroupValue = last;
    }
}

void Desig::AddTotals()
{
    for (size_t i = 0; i < m_grandColumns.size(); ++i) {
        const int column = m_grandColumns[i];
        if (column < 0)
            continue;
        double& total = m_grandTotals[i];
        // The running total is narrowed to float before each addition. For example, at 16777216,
        // adding 1 gives 16777217, but the next narrowing returns 16777216, so ones added beyond
        // 2^24 are lost.
        total = static_cast<double>(static_cast<float>(total)) +
                NzNumber(m_records->value(m_row, column));
    }
}

QString Desig::ColumnText(int column) const
{
    // A column that is not found reads as empty text, so its group never changes.
    return column < 0 ? QString() : FieldText(m_records->value(m_row, column));
}

void Desig::RenderFrame(const TemplateSection& section)
{
    const bool wasInFrame = m_inFrame;
    // Headers and footers are rendered as frames, so a multi-line field inside them never starts a
    // page break that would render them again. The earlier value is restored because frames can be
    // nested inside BreakInsideSection.
    m_inFrame = true;
    RenderSection(section);
    m_inFrame = wasInFrame;
}

void Desig::RenderSection(const TemplateSection& section)
{
    try {
        for (const TemplateLine& line : section.lines) {
            for (const TemplateItem& item : line.items)
                RenderItem(item);
            NewLine();
        }
    } catch (const TemplateError&) {
        // The section keeps what rendered before the failing item.
        ShowMessage(m_sink->IsRichText() ? QStringLiteral("Err. createtxtlaser")
                                         : QStringLiteral("Err create text"));
    }
}

void Desig::NewLine()
{
    m_sink->LineEnd();
    ++m_lineCount;
}

QString Desig::Aligned(const QString& text, const TemplateItem& item) const
{
    switch (item.alignment) {
    case 1:
        return AlignRight(text, item.width);
    case 2: {
        const auto centred = AlignCentre(item.width, text);
        // AlignCentre returns nothing when the text cannot be centred in the width. That failure
        // is turned into a template error, which ends the section.
        if (!centred)
            throw TemplateError(QStringLiteral("Text too long to centre"));
        return *centred;
    }
    default:
        return AlignLeft(text, item.width);
    }
}

void Desig::RenderItem(const TemplateItem& item)
{
    if (item.malformed)
        throw TemplateError(QStringLiteral("Malformed template item"));
    switch (item.kind) {
    case ItemKind::Label:
        m_sink->Item(Aligned(item.argument, item), item.style);
        break;
    case ItemKind::Field:
        RenderField(item);
        break;
    case ItemKind::GrandTotal: {
        QString field = item.argument.trimmed();
        // Example: "Grand(Amount)" and a bare "Amount" both look up Amount.
        if (field.startsWith(QLatin1String("Grand("), Qt::CaseInsensitive))
            field = field.mid(6);
        if (field.endsWith(QLatin1Char(')')))
            field.chop(1);
        m_sink->Item(Aligned(GrandTotalText(field), item), item.style);
        break;
    }
    case ItemKind::Formula: {
        // One context for the run keeps the time of printing the same on
        // every page.
        m_formulas.record = TemplateRecord(&*m_records, m_row);
        m_formulas.pageNo = m_pageNo;
        m_formulas.continueFlag = m_continueFlag;
        m_formulas.richPass = m_sink->IsRichText();
        m_sink->Item(Aligned(EvaluateFormula(item.argument, item.width, m_formulas), item),
                     item.style);
        break;
    }
    case ItemKind::Suppressed:
    case ItemKind::Other:
        break;
    }
}

void Desig::RenderField(const TemplateItem& item)
{
    // -2 marks a column not yet looked up. The result is cached on the item for the rest of the
    // run, since the template is parsed again each run.
    if (item.fieldColumn == -2)
        item.fieldColumn = m_records->fieldIndex(item.argument.trimmed());
    if (item.fieldColumn < 0)
        throw TemplateError(QStringLiteral("No field %1 in the report's query").arg(item.argument));
    QString value = FieldText(m_records->value(m_row, item.fieldColumn));

    // A value with line breaks ignores the item's width and alignment.
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
        RenderMultiLine(value);
        return;
    }
    // A value of "*" alone prints as a starred blank the width of the item.
    if (value == QLatin1String("*")) {
        m_sink->StarredItem(QString(item.width, QLatin1Char(' ')), item.style);
        return;
    }
    const bool starred = value.startsWith(QLatin1Char('*'));
    if (starred)
        value.remove(0, 1);
    // The text is cut before it is aligned. For example, width 5 and "*12345678" print "12345"
    // starred.
    const QString text = Aligned(value.left(item.width), item);
    if (starred)
        m_sink->StarredItem(text, item.style);
    else
        m_sink->Item(text, item.style);
}

void Desig::RenderMultiLine(const QString& value)
{
    // Multi-line text starts on a fresh line, and each piece counts as one line.
    NewLine();
    const int limit = m_pageSetting.PageLength - m_template.PageFooter.LineCount();
    // Example: "A\nB" splits into "A" and "\nB", so every piece after the first starts with its
    // LF.
    for (const QString& piece : WithCrLf(value).split(QLatin1Char('\r'))) {
        m_sink->MultiLinePiece(piece);
        ++m_lineCount;
        if (!m_inFrame && m_lineCount > limit)
            BreakInsideSection();
    }
}

void Desig::BreakInsideSection()
{
    // The flag is set only while ClosePage renders the footer and header, so their formulas see a
    // page that continues.
    m_continueFlag = true;
    // The text pass ends the current line before its footer.
    if (!m_sink->IsRichText())
        NewLine();
    ClosePage();
    m_continueFlag = false;
}

void Desig::SavePage()
{
    const QString path =
        m_sink->IsRichText() ? m_job.RichPagePath(m_pageNo) : m_job.TextPagePath(m_pageNo);
    QString error;
    if (!m_sink->Save(path, &error))
        throw PageNotWritten{error};
}

} // namespace zemlo::reporting
