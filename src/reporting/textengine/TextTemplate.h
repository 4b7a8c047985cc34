#pragma once
// A text report template read into its sections, each section into lines
// of items.
//
// Sections open with a tag ("[RH", "[PH", "[GH" + field name, "[DETAIL",
// "[PF", "[RF", "[Setting") and close with the same tag without the "["
// and with "]" after it ("RH]", "GHName]"). Tags are found ignoring case,
// except that group headers are recognised only by "[GH" in capitals; the
// first occurrence of each tag counts and a missing section is empty. A
// section's content is the lines after its tag line up to the line before
// its closing tag.
//
// A content line holds items after its first "/", separated by "/"; an item
// is "kind;argument;width;alignment;style". Lines are parsed once per run;
// an item that does not parse keeps its place and fails when it renders,
// so the section keeps what rendered before it.

#include <QString>
#include <QStringList>
#include <vector>

namespace zemlo::reporting {

enum class ItemKind { Label, Field, GrandTotal, Formula, Suppressed, Other };

struct TemplateItem
{
    ItemKind kind = ItemKind::Other;
    QString argument;
    int width = 0;
    int alignment = 0;            // 0 left, 1 right, 2 centred
    int style = 0;                // 0 to 11
    bool malformed = false;       // a missing field, or a width/alignment/style that is no number
    mutable int fieldColumn = -2; // FLD: column in the current query, resolved on first use

    static TemplateItem Parse(const QString& text);
};

struct TemplateLine
{
    std::vector<TemplateItem> items; // empty for a line without "/"
};

struct TemplateSection
{
    QString content;
    std::vector<TemplateLine> lines;

    static TemplateSection FromContent(const QString& content);
    int LineCount() const { return static_cast<int>(lines.size()); }
    bool IsEmpty() const { return lines.empty(); }
};

struct ReportTemplate
{
    TemplateSection ReportHeader;
    TemplateSection PageHeader;
    TemplateSection Detail;
    TemplateSection PageFooter;
    TemplateSection ReportFooter;
    QString Setting;
    QStringList GroupFields;                   // in template order
    std::vector<TemplateSection> GroupHeaders; // one per group field

    // The template text, lines ending in CR LF (a lone LF is accepted too).
    static ReportTemplate Parse(const QString& text);
    // The fields whose totals the footers print: the names between every
    // "Grand(" and ")" of the report footer when it mentions "Grand",
    // otherwise of the page footer.
    QStringList GrandFields() const;
};

// The content of the section opened by `tag` in `text` (lines separated by
// "\n"); empty when the tag or its closing tag is missing.
QString SectionContent(const QString& text, const QString& tag, Qt::CaseSensitivity cs);

} // namespace zemlo::reporting
