/*
 * Parses a template text into sections, lines and items. ReportTemplate::Parse turns CR LF into
 * LF, cuts each named section out with SectionContent and hands its content to
 * TemplateSection::FromContent. That splits the content into lines at LF and each line into items
 * at "/", and TemplateItem::Parse then splits each item at ";". Group headers are gathered by a
 * separate scan for "[GH", and GrandFields reads the footers' "Grand(" names from the parsed
 * content.
 */
#include "TextTemplate.h"

namespace zemlo::reporting {

namespace {

// An integer text is taken as written; otherwise a decimal is rounded, so "12.6" gives 13. When
// neither parses, false is returned.
bool ParseNumber(const QString& text, int* value)
{
    const QString t = text.trimmed();
    bool ok = false;
    *value = t.toInt(&ok);
    if (ok)
        return true;
    const double d = t.toDouble(&ok);
    if (ok)
        *value = qRound(d);
    return ok;
}

ItemKind KindOf(const QString& text)
{
    // Kinds are matched trimmed and in capitals, so " fld " is a Field; any other word is Other.
    const QString k = text.trimmed().toUpper();
    if (k == QLatin1String("LBL"))
        return ItemKind::Label;
    if (k == QLatin1String("FLD"))
        return ItemKind::Field;
    if (k == QLatin1String("GT"))
        return ItemKind::GrandTotal;
    if (k == QLatin1String("FM"))
        return ItemKind::Formula;
    if (k == QLatin1String("SUP"))
        return ItemKind::Suppressed;
    return ItemKind::Other;
}

} // namespace

TemplateItem TemplateItem::Parse(const QString& text)
{
    TemplateItem item;
    const QStringList fields = text.split(QLatin1Char(';'));
    // With fewer than five fields the item keeps its defaults and is marked malformed; fields
    // after the fifth are ignored.
    if (fields.size() < 5) {
        item.malformed = true;
        return item;
    }
    item.kind = KindOf(fields.at(0));
    item.argument = fields.at(1);
    // A negative width, or any number that does not parse, marks the item malformed, but its kind
    // and argument are kept.
    if (!ParseNumber(fields.at(2), &item.width) || item.width < 0 ||
        !ParseNumber(fields.at(3), &item.alignment) || !ParseNumber(fields.at(4), &item.style))
        item.malformed = true;
    return item;
}

TemplateSection TemplateSection::FromContent(const QString& content)
{
    TemplateSection section;
    section.content = content;
    // Empty content gives no lines, so IsEmpty is true. Otherwise each LF-separated line gives one
    // TemplateLine, even a line with no items, so line counts follow the content.
    if (content.isEmpty())
        return section;
    for (const QString& line : content.split(QLatin1Char('\n'))) {
        TemplateLine parsed;
        const int slash = line.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            // Text before the first "/" is skipped: "x/LBL;A;5;0;0/FLD;B;3;1;0" gives two items.
            for (const QString& item : line.mid(slash + 1).split(QLatin1Char('/')))
                parsed.items.push_back(TemplateItem::Parse(item));
        }
        section.lines.push_back(std::move(parsed));
    }
    return section;
}

QString SectionContent(const QString& text, const QString& tag, Qt::CaseSensitivity cs)
{
    const int open = text.indexOf(tag, 0, cs);
    if (open < 0)
        return QString();
    // The closing tag drops the "[" and adds "]", so "[PH" closes with "PH]"; it is searched
    // ignoring case, after the opening tag.
    const QString closing = tag.mid(1) + QLatin1Char(']');
    const int close = text.indexOf(closing, open + tag.size(), Qt::CaseInsensitive);
    if (close < 0)
        return QString();
    // The rest of the tag's line is ignored: content starts on the next line
    // and ends before the line end that precedes the closing tag.
    const int tagLineEnd = text.indexOf(QLatin1Char('\n'), open);
    // A tag with no line end before its closing tag has no content.
    if (tagLineEnd < 0 || tagLineEnd >= close)
        return QString();
    const int start = tagLineEnd + 1;
    // Content ends at the last LF before the closing tag, so text on the closing tag's own line is
    // left out.
    const int end = text.lastIndexOf(QLatin1Char('\n'), close - 1);
    if (end < start)
        return QString();
    return text.mid(start, end - start);
}

ReportTemplate ReportTemplate::Parse(const QString& rawText)
{
    QString text = rawText;
    // CR LF becomes LF, so lines split at LF carry no trailing CR.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));

    ReportTemplate t;
    auto section = [&text](const char* tag) {
        return TemplateSection::FromContent(
            SectionContent(text, QLatin1String(tag), Qt::CaseInsensitive));
    };
    t.ReportHeader = section("[RH");
    t.PageHeader = section("[PH");
    t.Detail = section("[DETAIL");
    t.PageFooter = section("[PF");
    t.ReportFooter = section("[RF");
    t.Setting = SectionContent(text, QStringLiteral("[Setting"), Qt::CaseInsensitive);

    // Group headers: every "[GH" in capitals, in template order; the field
    // name is the rest of the tag's line.
    int from = 0;
    while (true) {
        // Capitals only here, while the other section tags are found ignoring case.
        const int at = text.indexOf(QLatin1String("[GH"), from, Qt::CaseSensitive);
        if (at < 0)
            break;
        int lineEnd = text.indexOf(QLatin1Char('\n'), at);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QString field = text.mid(at + 3, lineEnd - at - 3).trimmed();
        // The search starts at this "[GH", so this occurrence is the one found, and it closes with
        // "GH" + field + "]".
        const QString tag = QStringLiteral("[GH") + field;
        // A repeated field, compared ignoring case, keeps only its first section, so GroupFields
        // and GroupHeaders stay the same length.
        if (!field.isEmpty() && !t.GroupFields.contains(field, Qt::CaseInsensitive)) {
            t.GroupFields << field;
            t.GroupHeaders.push_back(
                TemplateSection::FromContent(SectionContent(text.mid(at), tag, Qt::CaseSensitive)));
        }
        // Moving past "[GH" only, so a further tag on the same line is still found.
        from = at + 3;
    }
    return t;
}

QStringList ReportTemplate::GrandFields() const
{
    // A report footer that mentions "Grand" anywhere is used; otherwise the page footer is
    // scanned, even when it holds no "Grand(".
    const QString& source =
        ReportFooter.content.contains(QLatin1String("Grand"), Qt::CaseInsensitive)
            ? ReportFooter.content
            : PageFooter.content;
    QStringList fields;
    int from = 0;
    while (true) {
        const int at = source.indexOf(QLatin1String("Grand("), from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        const int start = at + 6;
        // A "Grand(" with no later ")" ends the scan. The names are kept untrimmed, as written
        // between the parentheses.
        const int close = source.indexOf(QLatin1Char(')'), start);
        if (close < 0)
            break;
        fields << source.mid(start, close - start);
        from = close + 1;
    }
    return fields;
}

} // namespace zemlo::reporting
