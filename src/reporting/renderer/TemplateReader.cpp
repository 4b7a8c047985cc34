/*
 * Turns the XML text of a report template into a ReportTemplate, and stops at the first mistake
 * with a ReportError that names the file and line. ReadTemplateFile loads the bytes and
 * ReadTemplateText hands them to a Reader, which walks the XML stream once, depth first.
 * ReadReport sends each child to ReadPage, ReadStyle, ReadFormula, ReadGroup or ReadBand, and each
 * band's children go to ReadElement; an inline sub-report recurses into ReadReport. Every
 * element's attributes are checked against a list of allowed names. Named styles are collected in
 * document order, so an element can only start from a style defined above it. References to
 * formulas and total scopes are checked only after a whole report has been read.
 */
#include "TemplateReader.h"

#include "ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSizeF>
#include <QXmlStreamReader>

namespace zemlo::report {

// Builds the "file, line N" prefix of messages; a line of zero or below gives the file name alone.
QString TemplatePlace(const QString& file, qint64 line)
{
    if (line <= 0)
        return file;
    return QStringLiteral("%1, line %2").arg(file).arg(line);
}

// Landscape swaps the paper's sides, so A4 landscape gives 297 mm here and 210 mm from Height.
double PageSetup::Width() const
{
    const QSizeF s = size.size(QPageSize::Millimeter);
    return landscape ? s.height() : s.width();
}

double PageSetup::Height() const
{
    const QSizeF s = size.size(QPageSize::Millimeter);
    return landscape ? s.width() : s.height();
}

// Names are compared without regard to case, so "Total" finds a formula declared as "total"; the
// first match wins, and ReadFormula refuses to add a second one.
const FormulaDef* ReportTemplate::FindFormula(const QString& name) const
{
    for (const FormulaDef& f : formulas)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Compares names without case, like FindFormula; the index follows the order of the groups in the
// file.
int ReportTemplate::GroupIndex(const QString& name) const
{
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// Accepts one path component only: it refuses an empty name, "." and "..", any forward or back
// slash, and NUL, so a name that passes has no folder part.
bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

// Tries the exact name first. It then lists the folder's readable files and takes the first one in
// the listing whose name matches without case, so "Invoice" with ".rpt" can find "INVOICE.RPT". It
// returns an empty string when the name is not plain or nothing matches.
QString FindFileIgnoringCase(const QString& folder, const QString& name, const QString& extension)
{
    if (!IsPlainFileName(name + extension))
        return QString();
    const QDir dir(folder);
    const QString wanted = name + extension;
    if (QFileInfo::exists(dir.filePath(wanted)))
        return dir.filePath(wanted);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Readable);
    for (const QString& e : entries)
        if (e.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return QString();
}

namespace {

using Attrs = QXmlStreamAttributes;
using StyleMap = QHash<QString, TextStyle>;

// Style attributes. They are accepted on any element whose CheckAttributes call sets styleAttrs,
// and ApplyStyle reads them.
const QStringList kStyleAttrs = {
    QStringLiteral("font"),       QStringLiteral("size"),      QStringLiteral("bold"),
    QStringLiteral("italic"),     QStringLiteral("underline"), QStringLiteral("color"),
    QStringLiteral("background"), QStringLiteral("align"),     QStringLiteral("valign"),
    QStringLiteral("wrap"),       QStringLiteral("border"),    QStringLiteral("borderColor"),
    QStringLiteral("padding"),    QStringLiteral("minSize")};

// Holds one QXmlStreamReader over the whole text, and every method reads from its current
// position. Methods must therefore be called in document order, and each one leaves the stream at
// the end tag of the element it read.
class Reader
{
public:
    Reader(const QByteArray& xml, const QString& file) : m_xml(xml), m_file(file) {}

    // Skips whatever comes before the first element. That element must be <report>; a second
    // top-level element fails here, and malformed trailing text comes out through CheckXml.
    std::shared_ptr<ReportTemplate> Read()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                if (m_xml.name() != QLatin1String("report"))
                    Fail(QStringLiteral("the template must start with <report>, not <%1>")
                             .arg(m_xml.name()));
                // The top level starts with no named styles; an inline sub-report instead starts
                // with its parent's.
                auto t = ReadReport(StyleMap());
                // Anything after </report> other than comments is a mistake.
                while (!m_xml.atEnd()) {
                    m_xml.readNext();
                    if (m_xml.isStartElement())
                        Fail(QStringLiteral("<%1> after the end of </report>").arg(m_xml.name()));
                }
                CheckXml();
                return t;
            }
        }
        // Reached when the text holds no element at all; a malformed text reports its XML error
        // first.
        CheckXml();
        Fail(QStringLiteral("no <report> element"));
    }

private:
    // Uses the reader's current line unless the caller passes one. Text templates pass the
    // element's own line, because by then the stream has moved on to the end tag.
    [[noreturn]] void Fail(const QString& what, qint64 line = -1) const
    {
        const qint64 l = line >= 0 ? line : m_xml.lineNumber();
        throw ReportError(TemplatePlace(m_file, l) + QStringLiteral(": ") + what);
    }

    // QXmlStreamReader stops at the first malformed point; this turns that error into a
    // ReportError with its line and column.
    void CheckXml() const
    {
        if (m_xml.hasError())
            throw ReportError(QStringLiteral("%1, line %2, column %3: %4")
                                  .arg(m_file)
                                  .arg(m_xml.lineNumber())
                                  .arg(m_xml.columnNumber())
                                  .arg(m_xml.errorString()));
    }

    // Moves to the next child element; false at the end of the current one.
    bool NextChild()
    {
        // readNext gives Invalid on malformed XML, or when the data runs out before the current
        // element closes. Comments are passed over, and non-blank text between elements is
        // refused. A caller that gets true must read that child through its end tag before calling
        // again; otherwise the child's end tag would be taken for the parent's.
        while (m_xml.readNext() != QXmlStreamReader::Invalid) {
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
            if (m_xml.isCharacters() && !m_xml.isWhitespace())
                Fail(QStringLiteral("text \"%1\" is not allowed here").arg(m_xml.text().trimmed()));
        }
        CheckXml();
        Fail(QStringLiteral("unexpected end of the file"));
    }

    void CheckAttributes(const QStringList& allowed, bool styleAttrs = false)
    {
        // Each attribute must be in `allowed`, or among kStyleAttrs when styleAttrs is set; any
        // other name fails, which catches misspelt attributes.
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            const QString n = a.name().toString();
            if (allowed.contains(n) || (styleAttrs && kStyleAttrs.contains(n)))
                continue;
            Fail(QStringLiteral("<%1> has no attribute \"%2\"").arg(m_xml.name(), n));
        }
    }

    // An absent attribute gives an empty string; Has tells an absent attribute from an empty one.
    QString Attr(const char* name) const
    {
        return m_xml.attributes().value(QLatin1String(name)).toString();
    }
    bool Has(const char* name) const
    {
        return m_xml.attributes().hasAttribute(QLatin1String(name));
    }

    // Fails when the attribute is absent; an attribute that is present but empty passes and
    // returns an empty string.
    QString Required(const char* name)
    {
        if (!Has(name))
            Fail(QStringLiteral("<%1> needs the attribute \"%2\"")
                     .arg(m_xml.name(), QLatin1String(name)));
        return Attr(name);
    }

    double Number(const QString& text, const char* name)
    {
        QString t = text.trimmed();
        if (t.endsWith(QLatin1String("mm")))
            t.chop(2);
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok);
        if (!ok || v < -10000 || v > 10000)
            Fail(
                QStringLiteral("\"%1\" is not a number for \"%2\"").arg(text, QLatin1String(name)));
        return v;
    }

    // Returns the fallback when the attribute is absent; a present attribute must be a valid
    // Number.
    double Mm(const char* name, double fallback)
    {
        return Has(name) ? Number(Attr(name), name) : fallback;
    }

    // Ignores case and surrounding spaces. The only words accepted are true/yes/1 and false/no/0,
    // so "on" fails rather than falling back.
    bool Bool(const char* name, bool fallback)
    {
        if (!Has(name))
            return fallback;
        const QString v = Attr(name).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("0"))
            return false;
        Fail(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(name)));
    }

    // Turns an expression syntax error into a ReportError that quotes the attribute and its text;
    // the column counts within the attribute's value, not within the file line.
    Expression Expr(const QString& text, const char* name)
    {
        try {
            return Expression::Parse(text);
        } catch (const ExpressionError& e) {
            Fail(QStringLiteral("%1 in %2=\"%3\" at column %4")
                     .arg(e.message(), QLatin1String(name), text)
                     .arg(e.column()));
        }
    }

    // Returns a default-constructed Expression when the attribute is absent.
    Expression OptionalExpr(const char* name)
    {
        return Has(name) ? Expr(Attr(name), name) : Expression();
    }

    // Takes anything QColor accepts, such as a colour name or "#rrggbb"; anything else fails.
    QColor Color(const QString& text, const char* name)
    {
        QColor c(text.trimmed());
        if (!c.isValid())
            Fail(
                QStringLiteral("\"%1\" is not a colour for \"%2\"").arg(text, QLatin1String(name)));
        return c;
    }

    // Style attributes of the current element onto `style`; "=..." values of
    // bold, italic, underline, color, background, font and size go to
    // `dynamic`.
    void ApplyStyle(TextStyle* style, DynamicStyle* dynamic)
    {
        // font and size may be worked out per record ("=crDtdFN"), as the
        // designed report takes them from the layout settings.
        auto computed = [&](const char* name, Expression* dyn) {
            // A value starting with "=" is an expression stored in `dyn`. Only element styles can
            // hold one, because a named style passes no DynamicStyle. A false return means a plain
            // value, which the caller then stores.
            const QString v = Attr(name).trimmed();
            if (!v.startsWith(QLatin1Char('=')))
                return false;
            if (!dynamic)
                Fail(QStringLiteral("a style cannot compute \"%1\"").arg(QLatin1String(name)));
            *dyn = Expr(v.mid(1), name);
            return true;
        };
        // A computed font or size leaves the inherited static value in place.
        if (Has("font") && !computed("font", dynamic ? &dynamic->font : nullptr))
            style->font = Attr("font");
        // A plain size must be above 0 and at most 200 points; a computed size is not
        // range-checked here.
        if (Has("size") && !computed("size", dynamic ? &dynamic->size : nullptr)) {
            style->size = Number(Attr("size"), "size");
            if (style->size <= 0 || style->size > 200)
                Fail(QStringLiteral("font size %1 is out of range").arg(Attr("size")));
        }
        // flag and colour work like `computed`: "=" gives an expression, and otherwise the plain
        // value replaces the inherited one. A plain value that Bool or Color rejects fails the
        // read.
        auto flag = [&](const char* name, bool* target, Expression* dyn) {
            if (!Has(name))
                return;
            const QString v = Attr(name).trimmed();
            if (v.startsWith(QLatin1Char('='))) {
                if (!dynamic)
                    Fail(QStringLiteral("a style cannot compute \"%1\"").arg(QLatin1String(name)));
                *dyn = Expr(v.mid(1), name);
            } else {
                *target = Bool(name, false);
            }
        };
        flag("bold", &style->bold, dynamic ? &dynamic->bold : nullptr);
        flag("italic", &style->italic, dynamic ? &dynamic->italic : nullptr);
        flag("underline", &style->underline, dynamic ? &dynamic->underline : nullptr);
        auto colour = [&](const char* name, QColor* target, Expression* dyn) {
            if (!Has(name))
                return;
            const QString v = Attr(name).trimmed();
            if (v.startsWith(QLatin1Char('='))) {
                if (!dynamic)
                    Fail(QStringLiteral("a style cannot compute \"%1\"").arg(QLatin1String(name)));
                *dyn = Expr(v.mid(1), name);
            } else {
                *target = Color(v, name);
            }
        };
        colour("color", &style->color, dynamic ? &dynamic->color : nullptr);
        colour("background", &style->background, dynamic ? &dynamic->background : nullptr);
        // align and valign take only fixed words and no "=" expressions. align accepts "centre" as
        // well as "center", and valign takes "center" as a synonym for middle.
        if (Has("align")) {
            const QString a = Attr("align").trimmed().toLower();
            if (a == QLatin1String("left"))
                style->align = Qt::AlignLeft;
            else if (a == QLatin1String("center") || a == QLatin1String("centre"))
                style->align = Qt::AlignHCenter;
            else if (a == QLatin1String("right"))
                style->align = Qt::AlignRight;
            else if (a == QLatin1String("justify"))
                style->align = Qt::AlignJustify;
            else
                Fail(QStringLiteral("align must be left, center, right or justify"));
        }
        if (Has("valign")) {
            const QString a = Attr("valign").trimmed().toLower();
            if (a == QLatin1String("top"))
                style->valign = Qt::AlignTop;
            else if (a == QLatin1String("middle") || a == QLatin1String("center"))
                style->valign = Qt::AlignVCenter;
            else if (a == QLatin1String("bottom"))
                style->valign = Qt::AlignBottom;
            else
                Fail(QStringLiteral("valign must be top, middle or bottom"));
        }
        // Each of these falls back to the current value, so an attribute absent here keeps what
        // the base style set.
        style->wrap = Bool("wrap", style->wrap);
        style->border = Mm("border", style->border);
        if (Has("borderColor"))
            style->borderColor = Color(Attr("borderColor"), "borderColor");
        style->padding = Mm("padding", style->padding);
        // Uses the same range as size: above 0 and at most 200 points.
        if (Has("minSize")) {
            style->minSize = Number(Attr("minSize"), "minSize");
            if (style->minSize <= 0 || style->minSize > 200)
                Fail(QStringLiteral("font size %1 is out of range").arg(Attr("minSize")));
        }
    }

    // An element with no style attribute starts from the "default" style when one has been
    // defined, and otherwise from TextStyle's own defaults. A named style must already be in the
    // map; since styles are added as the file is read, naming one defined further down fails.
    TextStyle BaseStyle(const StyleMap& styles, const QString& name)
    {
        if (name.isEmpty())
            return styles.value(QStringLiteral("default"), TextStyle());
        if (!styles.contains(name))
            Fail(QStringLiteral("unknown style \"%1\" (styles must be defined before use)")
                     .arg(name));
        return styles.value(name);
    }

    // `styles` is taken by value. Styles defined inside an inline sub-report are seen by its own
    // bands but vanish when it ends, while the sub-report starts with every style its parent had
    // defined so far. Children may come in any order and may repeat; bands of each kind, formulas,
    // sort keys and groups are kept in file order.
    std::shared_ptr<ReportTemplate> ReadReport(StyleMap styles)
    {
        auto t = std::make_shared<ReportTemplate>();
        t->file = m_file;
        CheckAttributes(
            {QStringLiteral("name"), QStringLiteral("title"), QStringLiteral("version")});
        t->name = Attr("name");
        t->title = Attr("title");
        // Only version 1 is known; a missing version is accepted.
        if (Has("version") && Attr("version") != QLatin1String("1"))
            Fail(QStringLiteral("template version %1 is not known to this program")
                     .arg(Attr("version")));
        while (NextChild()) {
            const QString n = m_xml.name().toString();
            if (n == QLatin1String("page")) {
                ReadPage(&t->page);
            } else if (n == QLatin1String("query")) {
                CheckAttributes({});
                // The query is the element's text, trimmed. readElementText leaves the stream at
                // </query>, so no SkipToEnd is needed.
                t->query = m_xml.readElementText().trimmed();
            } else if (n == QLatin1String("style")) {
                ReadStyle(&styles);
            } else if (n == QLatin1String("formula")) {
                t->formulas.push_back(ReadFormula(*t));
            } else if (n == QLatin1String("sort")) {
                CheckAttributes({QStringLiteral("by"), QStringLiteral("order")});
                SortKey k;
                k.key = Expr(Required("by"), "by");
                // A missing order means ascending. Case is ignored, and any word other than
                // ascending or descending fails.
                const QString order = Attr("order").toLower();
                if (!order.isEmpty() && order != QLatin1String("ascending") &&
                    order != QLatin1String("descending"))
                    Fail(QStringLiteral("order must be ascending or descending"));
                k.descending = order == QLatin1String("descending");
                t->sort.push_back(k);
                SkipToEnd();
            } else if (n == QLatin1String("group")) {
                t->groups.push_back(ReadGroup(*t, styles));
            } else if (n == QLatin1String("reportHeader")) {
                t->reportHeaders.push_back(ReadBand(BandKind::ReportHeader, styles));
            } else if (n == QLatin1String("pageHeader")) {
                t->pageHeaders.push_back(ReadBand(BandKind::PageHeader, styles));
            } else if (n == QLatin1String("detail")) {
                t->details.push_back(ReadBand(BandKind::Detail, styles));
            } else if (n == QLatin1String("pageFooter")) {
                t->pageFooters.push_back(ReadBand(BandKind::PageFooter, styles));
            } else if (n == QLatin1String("reportFooter")) {
                t->reportFooters.push_back(ReadBand(BandKind::ReportFooter, styles));
            } else {
                Fail(QStringLiteral("unknown element <%1> in <report>").arg(n));
            }
        }
        // Runs after the whole report has been read, so formulas and groups declared after the
        // bands that use them still count.
        CheckElementsAgainstTemplate(*t);
        return t;
    }

    // Consumes the current element through its end tag, and fails if it holds any child element.
    void SkipToEnd()
    {
        if (NextChild())
            Fail(QStringLiteral("<%1> is not allowed here").arg(m_xml.name()));
    }

    void ReadPage(PageSetup* page)
    {
        CheckAttributes({QStringLiteral("size"), QStringLiteral("width"), QStringLiteral("height"),
                         QStringLiteral("orientation"), QStringLiteral("margins")});
        // Explicit width and height win over size, and both must then be given, each at least 20
        // mm. With none of the three, the page keeps its current size, A4 by default.
        if (Has("width") || Has("height")) {
            const double w = Number(Required("width"), "width");
            const double h = Number(Required("height"), "height");
            if (w < 20 || h < 20)
                Fail(QStringLiteral("the page must be at least 20 mm each way"));
            page->size = QPageSize(QSizeF(w, h), QPageSize::Millimeter);
        } else if (Has("size")) {
            const QString s = Attr("size").trimmed().toLower();
            if (s == QLatin1String("a4"))
                page->size = QPageSize(QPageSize::A4);
            else if (s == QLatin1String("a5"))
                page->size = QPageSize(QPageSize::A5);
            else if (s == QLatin1String("letter"))
                page->size = QPageSize(QPageSize::Letter);
            else if (s == QLatin1String("legal"))
                page->size = QPageSize(QPageSize::Legal);
            else
                Fail(QStringLiteral(
                    "page size must be A4, A5, Letter or Legal (or width and height)"));
        }
        if (Has("orientation")) {
            const QString o = Attr("orientation").trimmed().toLower();
            if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
                Fail(QStringLiteral("orientation must be portrait or landscape"));
            page->landscape = o == QLatin1String("landscape");
        }
        if (Has("margins")) {
            // Split on spaces. One number sets all four sides; two set top and bottom, then right
            // and left ("5 10" gives 5, 10, 5, 10); four go top, right, bottom, left. Three
            // numbers, or more than four, fail.
            const QStringList parts = Attr("margins").split(QLatin1Char(' '), Qt::SkipEmptyParts);
            std::vector<double> v;
            for (const QString& p : parts)
                v.push_back(Number(p, "margins"));
            if (v.size() == 1)
                v = {v[0], v[0], v[0], v[0]};
            else if (v.size() == 2)
                v = {v[0], v[1], v[0], v[1]};
            if (v.size() != 4)
                Fail(QStringLiteral("margins takes 1, 2 or 4 numbers (top right bottom left)"));
            page->top = v[0];
            page->right = v[1];
            page->bottom = v[2];
            page->left = v[3];
        }
        // Checked after size and orientation, so landscape's swapped sides count. On A4 portrait,
        // 210 mm wide, left plus right must stay below 200 mm, which leaves more than 10 mm of
        // body.
        if (page->left + page->right >= page->Width() - 10 ||
            page->top + page->bottom >= page->Height() - 10)
            Fail(QStringLiteral("the margins leave no room on the page"));
        SkipToEnd();
    }

    void ReadStyle(StyleMap* styles)
    {
        // A named style takes style attributes but no "=" expressions, because ApplyStyle gets no
        // DynamicStyle. It starts from its base, or from "default" when no base is given. A
        // "default" style with no base starts from TextStyle's defaults rather than from an
        // earlier "default". A later style with the same name replaces the earlier one for the
        // elements read after it.
        CheckAttributes({QStringLiteral("name"), QStringLiteral("base")}, true);
        const QString name = Required("name");
        TextStyle s = BaseStyle(*styles, Attr("base"));
        if (!Has("base") && name == QLatin1String("default"))
            s = TextStyle();
        ApplyStyle(&s, nullptr);
        styles->insert(name, s);
        SkipToEnd();
    }

    FormulaDef ReadFormula(const ReportTemplate& t)
    {
        CheckAttributes(
            {QStringLiteral("name"), QStringLiteral("default"), QStringLiteral("expr")});
        FormulaDef f;
        // The line is kept for messages about this formula's expression. Names clash regardless of
        // case, so "Rate" after "rate" fails.
        f.line = m_xml.lineNumber();
        f.name = Required("name");
        if (t.FindFormula(f.name))
            Fail(QStringLiteral("formula \"%1\" is defined twice").arg(f.name));
        f.defaultText = Attr("default");
        f.expr = OptionalExpr("expr");
        SkipToEnd();
        return f;
    }

    Group ReadGroup(const ReportTemplate& t, const StyleMap& styles)
    {
        CheckAttributes({QStringLiteral("name"), QStringLiteral("by"),
                         QStringLiteral("repeatHeader"), QStringLiteral("newPageBefore"),
                         QStringLiteral("resetPageNumber"), QStringLiteral("keepTogether")});
        Group g;
        g.line = m_xml.lineNumber();
        g.key = Expr(Required("by"), "by");
        // Without a name attribute, the group is named by the trimmed text of its key expression.
        // The duplicate check ignores case and only looks at groups read so far.
        g.name = Has("name") ? Attr("name") : g.key.text().trimmed();
        if (t.GroupIndex(g.name) >= 0)
            Fail(QStringLiteral("group \"%1\" is defined twice").arg(g.name));
        g.repeatHeader = Bool("repeatHeader", false);
        g.newPageBefore = OptionalExpr("newPageBefore");
        g.resetPageNumber = Bool("resetPageNumber", false);
        g.keepTogether = Bool("keepTogether", false);
        // A group holds only header and footer bands, each kept in file order; a group with
        // neither is accepted.
        while (NextChild()) {
            const QString n = m_xml.name().toString();
            if (n == QLatin1String("header"))
                g.headers.push_back(ReadBand(BandKind::GroupHeader, styles));
            else if (n == QLatin1String("footer"))
                g.footers.push_back(ReadBand(BandKind::GroupFooter, styles));
            else
                Fail(QStringLiteral("unknown element <%1> in <group> (header or footer expected)")
                         .arg(n));
        }
        return g;
    }

    Band ReadBand(BandKind kind, const StyleMap& styles)
    {
        CheckAttributes({QStringLiteral("height"), QStringLiteral("suppress"),
                         QStringLiteral("suppressIfBlank"), QStringLiteral("keepTogether"),
                         QStringLiteral("newPageBefore"), QStringLiteral("newPageAfter")});
        Band b;
        b.kind = kind;
        b.line = m_xml.lineNumber();
        // Height defaults to 0 and keepTogether to true; a negative height fails.
        b.height = Mm("height", 0);
        if (b.height < 0)
            Fail(QStringLiteral("a band cannot have a negative height"));
        b.suppress = OptionalExpr("suppress");
        b.suppressIfBlank = Bool("suppressIfBlank", false);
        b.keepTogether = Bool("keepTogether", true);
        b.newPageBefore = OptionalExpr("newPageBefore");
        b.newPageAfter = OptionalExpr("newPageAfter");
        // Every child of a band is an element; ReadElement leaves the stream at each one's end
        // tag.
        while (NextChild())
            b.elements.push_back(ReadElement(styles));
        return b;
    }

    // Positions may be negative but sizes may not. A sub-report passes sizeRequired as false, so
    // its w and h default to 0.
    void ReadBox(Element* e, bool sizeRequired = true)
    {
        e->x = Number(Required("x"), "x");
        e->y = Number(Required("y"), "y");
        e->w = sizeRequired ? Number(Required("w"), "w") : Mm("w", 0);
        e->h = sizeRequired ? Number(Required("h"), "h") : Mm("h", 0);
        if (e->w < 0 || e->h < 0)
            Fail(QStringLiteral("an element cannot have a negative size"));
    }

    Element ReadElement(const StyleMap& styles)
    {
        const QString n = m_xml.name().toString();
        // Attributes shared by boxed elements. Text-like elements also allow style, canGrow and
        // every kStyleAttrs name.
        const QStringList box = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w"),
                                 QStringLiteral("h"), QStringLiteral("suppress")};
        Element e;
        e.line = m_xml.lineNumber();
        // Reads what text, field, total and rich-text elements share: checked attributes, the box,
        // the base style with its overrides, and canGrow. Style values starting with "=" go to
        // e.dynamic.
        auto textLike = [&](const QStringList& more) {
            CheckAttributes(
                box + more + QStringList{QStringLiteral("style"), QStringLiteral("canGrow")}, true);
            ReadBox(&e);
            e.style = BaseStyle(styles, Attr("style"));
            ApplyStyle(&e.style, &e.dynamic);
            e.canGrow = Bool("canGrow", false);
        };
        if (n == QLatin1String("text")) {
            e.kind = ElementKind::Text;
            textLike({});
            e.suppress = OptionalExpr("suppress");
            // The text may not contain child elements (ErrorOnUnexpectedElement), and CheckXml
            // reports one if present. The stream ends at </text>, so this branch returns without
            // SkipToEnd.
            const QString content =
                m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            CheckXml();
            // Parse errors are reported at e.line, because the stream's line is now the end tag's.
            try {
                e.text = TextTemplate::Parse(content);
            } catch (const ExpressionError& x) {
                Fail(QStringLiteral("%1 in the text \"%2\" at column %3")
                         .arg(x.message(), content)
                         .arg(x.column()),
                     e.line);
            }
            return e;
        }
        if (n == QLatin1String("field")) {
            e.kind = ElementKind::Field;
            textLike({QStringLiteral("name"), QStringLiteral("expr"), QStringLiteral("formula"),
                      QStringLiteral("format")});
            e.value = ValueSource();
            e.format = Attr("format");
        } else if (n == QLatin1String("total")) {
            e.kind = ElementKind::Total;
            textLike({QStringLiteral("function"), QStringLiteral("name"), QStringLiteral("expr"),
                      QStringLiteral("scope"), QStringLiteral("running"),
                      QStringLiteral("format")});
            // A count needs no value and keeps an empty Expression. Every other function needs
            // name or expr; formula is not an allowed attribute here.
            e.aggregate = ReadAggregate();
            if (Has("name") || Has("expr"))
                e.value = ValueSource();
            else if (e.aggregate != Aggregate::Count)
                Fail(QStringLiteral("<total> needs \"name\" or \"expr\" for what it adds up"));
            // Scope "report" in any case becomes "", the same as no scope. "page" and group names
            // are kept and checked once the whole report has been read.
            e.scope = Attr("scope").trimmed();
            if (e.scope.compare(QLatin1String("report"), Qt::CaseInsensitive) == 0)
                e.scope.clear();
            e.running = Bool("running", false);
            e.format = Attr("format");
        } else if (n == QLatin1String("line")) {
            e.kind = ElementKind::Line;
            CheckAttributes({QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"),
                             QStringLiteral("y2"), QStringLiteral("width"), QStringLiteral("color"),
                             QStringLiteral("style"), QStringLiteral("suppress")});
            // A line has two end points, x1/y1 and x2/y2, instead of a box, and takes no style
            // attributes; its "style" is the pen style.
            e.x = Number(Required("x1"), "x1");
            e.y = Number(Required("y1"), "y1");
            e.x2 = Number(Required("x2"), "x2");
            e.y2 = Number(Required("y2"), "y2");
            ReadPen(&e);
        } else if (n == QLatin1String("box")) {
            e.kind = ElementKind::Box;
            CheckAttributes(box + QStringList{QStringLiteral("width"), QStringLiteral("color"),
                                              QStringLiteral("style"), QStringLiteral("fill"),
                                              QStringLiteral("radius")});
            ReadBox(&e);
            ReadPen(&e);
            if (Has("fill"))
                e.fill = Color(Attr("fill"), "fill");
            e.radius = Mm("radius", 0);
        } else if (n == QLatin1String("picture")) {
            e.kind = ElementKind::Picture;
            CheckAttributes(box + QStringList{QStringLiteral("file"), QStringLiteral("path"),
                                              QStringLiteral("name"), QStringLiteral("fit")});
            ReadBox(&e);
            // Exactly one source is allowed. file is kept as written, path is an expression giving
            // a file path, and name is a field holding the picture.
            const int sources = int(Has("file")) + int(Has("path")) + int(Has("name"));
            if (sources != 1)
                Fail(QStringLiteral(
                    "<picture> takes exactly one of \"file\", \"path\" or \"name\""));
            if (Has("file"))
                e.file = Attr("file");
            else if (Has("path")) {
                e.value = Expr(Attr("path"), "path");
                e.valueIsPath = true;
            } else {
                e.value = FieldExpr(Attr("name"));
            }
            // Fit ignores case and defaults to contain.
            const QString fit = Attr("fit").toLower();
            if (fit.isEmpty() || fit == QLatin1String("contain"))
                e.fit = PictureFit::Contain;
            else if (fit == QLatin1String("stretch"))
                e.fit = PictureFit::Stretch;
            else if (fit == QLatin1String("actual"))
                e.fit = PictureFit::Actual;
            else
                Fail(QStringLiteral("fit must be contain, stretch or actual"));
        } else if (n == QLatin1String("barcode")) {
            e.kind = ElementKind::Barcode;
            CheckAttributes(box + QStringList{QStringLiteral("type"), QStringLiteral("name"),
                                              QStringLiteral("expr"), QStringLiteral("formula"),
                                              QStringLiteral("color")});
            ReadBox(&e);
            // BarcodeTypeNamed gives no value for an unknown type; the barcode's colour is stored
            // in penColor.
            const std::optional<BarcodeType> type = BarcodeTypeNamed(Required("type"));
            if (!type)
                Fail(QStringLiteral("type must be code128, qr or datamatrix"));
            e.barcodeType = *type;
            e.value = ValueSource();
            if (Has("color"))
                e.penColor = Color(Attr("color"), "color");
        } else if (n == QLatin1String("richtext")) {
            e.kind = ElementKind::RichText;
            textLike({QStringLiteral("name"), QStringLiteral("expr")});
            e.value = ValueSource();
        } else if (n == QLatin1String("subreport")) {
            e.kind = ElementKind::Subreport;
            CheckAttributes(box + QStringList{QStringLiteral("name"), QStringLiteral("template"),
                                              QStringLiteral("query"), QStringLiteral("link")});
            // A sub-report takes no style attributes, may leave out w and h, and always has
            // canGrow set.
            ReadBox(&e, false);
            e.canGrow = true;
            e.subreportName = Required("name");
            e.subreportTemplate = Attr("template");
            e.subreportQuery = Attr("query").trimmed();
            e.suppress = OptionalExpr("suppress");
            ReadLinks(&e);
            // Its only allowed child is a single <report>, read by a recursive ReadReport with the
            // styles defined so far; it cannot be combined with the template attribute.
            while (NextChild()) {
                if (m_xml.name() != QLatin1String("report") || e.inlineTemplate)
                    Fail(QStringLiteral("<subreport> may hold one <report>, not <%1>")
                             .arg(m_xml.name()));
                if (!e.subreportTemplate.isEmpty())
                    Fail(QStringLiteral(
                        "<subreport> has both a template file and a <report> of its own"));
                e.inlineTemplate = ReadReport(styles);
            }
            // With neither an inline report nor a template attribute, the template file takes the
            // sub-report's name, so name="Lines" sets subreportTemplate to "Lines". A file name
            // must be plain.
            if (!e.inlineTemplate && e.subreportTemplate.isEmpty())
                e.subreportTemplate = e.subreportName;
            if (!e.inlineTemplate && !IsPlainFileName(e.subreportTemplate))
                Fail(QStringLiteral("subreport template \"%1\" must be a plain file name")
                         .arg(e.subreportTemplate));
            // The NextChild loop above already consumed </subreport>, so SkipToEnd must not run.
            return e;
        } else {
            Fail(QStringLiteral("unknown element <%1> in a band").arg(n));
        }
        // Reached by field, total, line, box, picture, barcode and rich text. Each of these must
        // be empty, which SkipToEnd checks.
        e.suppress = OptionalExpr("suppress");
        SkipToEnd();
        return e;
    }

    void ReadPen(Element* e)
    {
        // Pen width defaults to 0.2 mm. The style ignores case, and an empty style means solid.
        e->penWidth = Mm("width", 0.2);
        if (Has("color"))
            e->penColor = Color(Attr("color"), "color");
        const QString s = Attr("style").toLower();
        if (s.isEmpty() || s == QLatin1String("solid"))
            e->penStyle = Qt::SolidLine;
        else if (s == QLatin1String("dash"))
            e->penStyle = Qt::DashLine;
        else if (s == QLatin1String("dot"))
            e->penStyle = Qt::DotLine;
        else
            Fail(QStringLiteral("line style must be solid, dash or dot"));
    }

    void ReadLinks(Element* e)
    {
        // Pairs are separated by commas; each is "child=parent", or a single name used for both
        // sides. "OrderId, Cust=CustomerId" gives (OrderId, OrderId) and (Cust, CustomerId). Empty
        // items between commas are skipped; a second '=' or a blank side fails.
        const QStringList pairs = Attr("link").split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& p : pairs) {
            const QStringList sides = p.split(QLatin1Char('='));
            const QString child = sides.value(0).trimmed();
            const QString parent = sides.size() > 1 ? sides.value(1).trimmed() : child;
            if (sides.size() > 2 || child.isEmpty() || parent.isEmpty())
                Fail(QStringLiteral("link must read \"ChildField=ParentField, ...\""));
            e->links.emplace_back(child, parent);
        }
    }

    Aggregate ReadAggregate()
    {
        // Empty means sum, and "average" is taken as avg; matching ignores case and surrounding
        // spaces.
        const QString f = Attr("function").trimmed().toLower();
        if (f.isEmpty() || f == QLatin1String("sum"))
            return Aggregate::Sum;
        if (f == QLatin1String("count"))
            return Aggregate::Count;
        if (f == QLatin1String("avg") || f == QLatin1String("average"))
            return Aggregate::Avg;
        if (f == QLatin1String("min"))
            return Aggregate::Min;
        if (f == QLatin1String("max"))
            return Aggregate::Max;
        if (f == QLatin1String("distinct"))
            return Aggregate::Distinct;
        Fail(QStringLiteral("function must be sum, count, avg, min, max or distinct"));
    }

    // Wraps a bare field name in brackets, so "Amount" becomes the expression "[Amount]". A ']' in
    // the name would close the bracket early, so it is refused.
    Expression FieldExpr(const QString& name)
    {
        const QString n = name.trimmed();
        if (n.isEmpty() || n.contains(QLatin1Char(']')))
            Fail(QStringLiteral("\"%1\" is not a field name").arg(name));
        return Expr(QLatin1Char('[') + n + QLatin1Char(']'), "name");
    }

    // name="Field", expr="..." or formula="Name": exactly one.
    Expression ValueSource()
    {
        // A formula source becomes "@Name", so formula="Rate" parses as "@Rate". Giving none of
        // the three, or more than one, fails.
        const int sources = int(Has("name")) + int(Has("expr")) + int(Has("formula"));
        if (sources != 1)
            Fail(QStringLiteral("<%1> takes exactly one of \"name\", \"expr\" or \"formula\"")
                     .arg(m_xml.name()));
        if (Has("name"))
            return FieldExpr(Attr("name"));
        if (Has("formula"))
            return Expr(QLatin1Char('@') + Attr("formula").trimmed(), "formula");
        return Expr(Attr("expr"), "expr");
    }

    // Formula values must be declared, so a misspelt name is caught when
    // the template is read rather than printing as nothing.
    void CheckElementsAgainstTemplate(const ReportTemplate& t)
    {
        // Every formula name an expression refers to must be declared in this template's own
        // formulas, without regard to case. An inline sub-report is checked against its own list
        // when its ReadReport ends.
        auto check = [&](const QStringList& names, qint64 line) {
            for (const QString& f : names)
                if (!t.FindFormula(f))
                    Fail(QStringLiteral("formula @%1 is not defined (add <formula name=\"%1\"/>)")
                             .arg(f),
                         line);
        };
        auto checkExpr = [&](const Expression& e, qint64 line) { check(e.Formulas(), line); };
        auto checkBand = [&](const Band& b) {
            checkExpr(b.suppress, b.line);
            checkExpr(b.newPageBefore, b.line);
            checkExpr(b.newPageAfter, b.line);
            for (const Element& e : b.elements) {
                // A total's scope must be empty (report), "page" in any case, or the name of a
                // group, also in any case.
                if (e.kind == ElementKind::Total && !e.scope.isEmpty() &&
                    e.scope.compare(QLatin1String("page"), Qt::CaseInsensitive) != 0 &&
                    t.GroupIndex(e.scope) < 0)
                    Fail(QStringLiteral("total scope \"%1\" is not report, page or a group's name")
                             .arg(e.scope),
                         e.line);
                checkExpr(e.suppress, e.line);
                checkExpr(e.value, e.line);
                check(e.text.Formulas(), e.line);
                checkExpr(e.dynamic.bold, e.line);
                checkExpr(e.dynamic.italic, e.line);
                checkExpr(e.dynamic.underline, e.line);
                checkExpr(e.dynamic.color, e.line);
                checkExpr(e.dynamic.background, e.line);
                checkExpr(e.dynamic.font, e.line);
                checkExpr(e.dynamic.size, e.line);
            }
        };
        // Covers formula expressions, every band list, and group keys and page-break conditions;
        // each error carries the line of the element or declaration that holds the reference.
        for (const FormulaDef& f : t.formulas)
            checkExpr(f.expr, f.line);
        for (const auto* list :
             {&t.reportHeaders, &t.pageHeaders, &t.details, &t.pageFooters, &t.reportFooters})
            for (const Band& b : *list)
                checkBand(b);
        for (const Group& g : t.groups) {
            checkExpr(g.key, g.line);
            checkExpr(g.newPageBefore, g.line);
            for (const Band& b : g.headers)
                checkBand(b);
            for (const Band& b : g.footers)
                checkBand(b);
        }
    }

    QXmlStreamReader m_xml;
    // Labels messages here; ReadReport also stores it as the file of every template it reads,
    // inline sub-reports included.
    QString m_file;
};

} // namespace

// `file` only labels messages and is stored in the template; the XML comes from `xml`, so a
// template can be read from memory.
std::shared_ptr<ReportTemplate> ReadTemplateText(const QByteArray& xml, const QString& file)
{
    Reader reader(xml, file);
    return reader.Read();
}

// Reads the whole file at once. A file that cannot be opened throws ReportError with the system's
// reason, and errors in its content throw from ReadTemplateText.
std::shared_ptr<ReportTemplate> ReadTemplateFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Cannot open the report template %1: %2").arg(path, f.errorString()));
    return ReadTemplateText(f.readAll(), path);
}

} // namespace zemlo::report
