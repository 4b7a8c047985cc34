// Laying out one band for the current record: each element is measured
// (texts wrap, can-grow elements take the height their content needs,
// sub-reports run), then elements below a grown element move down by its
// growth, and the band grows to hold them.
#include "ReportRun.h"

#include "ReportError.h"
#include "RtfCodec.h"
#include "TemplateReader.h"
#include "ValueFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace zemlo::report {

namespace {
// Half a dot of slack in every fit and adjacency test, so rounding in the millimetre-to-dot
// conversion does not make an element that just touches the one above count as overlapping, or a
// text that exactly fills its box count as overflowing.
constexpr double kEps = 0.5; // dots
}

// One element laid out for the current record. It holds the draw items, the measured height and
// whether the element showed any content. Blank starts true and only the kinds that set it false
// count as content, so lines and boxes never keep a band from being suppressed as blank.
struct ReportRun::ElementOut
{
    std::vector<DrawItem> items; // relative to the element's top left
    double height = 0;
    bool blank = true;
};

// Starts from the element's static style and replaces only the attributes whose dynamic expression
// is non-empty. These expressions are evaluated against the current record, so bold, colour or
// size can change from row to row.
TextStyle ReportRun::ResolveStyle(const Element& e) const
{
    TextStyle s = e.style;
    // No dynamic attributes: the static style is used as it is, with no evaluation.
    if (e.dynamic.isEmpty())
        return s;
    if (!e.dynamic.bold.isEmpty())
        s.bold = e.dynamic.bold.IsTrue(*this);
    if (!e.dynamic.italic.isEmpty())
        s.italic = e.dynamic.italic.IsTrue(*this);
    if (!e.dynamic.underline.isEmpty())
        s.underline = e.dynamic.underline.IsTrue(*this);
    // The value's text is given to QColor, for example "red" or "#ff0000". Text QColor cannot
    // parse leaves the static colour in place.
    auto colour = [&](const Expression& x, QColor* target) {
        if (x.isEmpty())
            return;
        const QColor c(ToText(x.Evaluate(*this)).trimmed());
        if (c.isValid())
            *target = c;
    };
    colour(e.dynamic.color, &s.color);
    colour(e.dynamic.background, &s.background);
    if (!e.dynamic.font.isEmpty()) {
        const QString font = ToText(e.dynamic.font.Evaluate(*this)).trimmed();
        if (!font.isEmpty())
            s.font = font;
    }
    if (!e.dynamic.size.isEmpty()) {
        bool ok = false;
        const double size = ToText(e.dynamic.size.Evaluate(*this)).trimmed().toDouble(&ok);
        // Only a number above 0 and at most 200 is taken. "12" sets 12, while "0", "abc" or "250"
        // keep the static size.
        if (ok && size > 0 && size <= 200)
            s.size = size;
    }
    return s;
}

// Checks band suppression before measuring anything, then measures each element at its designed
// place. Elements are then sorted top-down, each is pushed below the grown elements above it, and
// the band is sized to hold the result. Items come out in band coordinates.
LaidBand ReportRun::LayoutBand(const Band& band, double originX)
{
    LaidBand out;
    out.kind = band.kind;
    out.keepTogether = band.keepTogether;
    // A suppressed band comes back with no items and height 0.
    if (!band.suppress.isEmpty() && band.suppress.IsTrue(*this)) {
        out.suppressed = true;
        return out;
    }
    // Left, top and bottom are the designed box in dots. Growth is how much taller the laid-out
    // element is than designed, and shift is how far it is pushed down.
    struct Slot
    {
        const Element* e;
        double left, top, bottom;
        double shift = 0;
        double growth = 0;
        ElementOut o;
    };
    std::vector<Slot> placed;
    placed.reserve(band.elements.size());
    bool blank = true;
    for (const Element& e : band.elements) {
        if (!e.suppress.isEmpty() && e.suppress.IsTrue(*this))
            continue;
        Slot s{&e, 0, 0, 0, 0, 0, {}};
        // A line may be drawn from either end, so its box spans the smaller and larger of its two
        // ends.
        if (e.kind == ElementKind::Line) {
            s.left = MmToDots(std::min(e.x, e.x2));
            s.top = MmToDots(std::min(e.y, e.y2));
            s.bottom = MmToDots(std::max(e.y, e.y2));
        } else {
            s.left = MmToDots(e.x);
            s.top = MmToDots(e.y);
            s.bottom = MmToDots(e.y + e.h);
        }
        s.o = LayoutElement(e, 0);
        // Growth never goes negative: a box designed 40 dots tall that lays out at 65 grows by 25,
        // and one that needs only 20 grows by 0.
        s.growth = std::max(0.0, s.o.height - (s.bottom - s.top));
        blank = blank && s.o.blank;
        placed.push_back(std::move(s));
    }
    // This test comes after measuring because blankness depends on the evaluated content.
    // Sub-reports in a band that turns out blank have therefore already run.
    if (band.suppressIfBlank && blank) {
        out.suppressed = true;
        return out;
    }
    // Sorting by top, then bottom, puts every element that could push another before it. The
    // stable sort keeps the design order among equal boxes.
    std::stable_sort(placed.begin(), placed.end(), [](const Slot& a, const Slot& b) {
        return a.top != b.top ? a.top < b.top : a.bottom < b.bottom;
    });
    const double designed = MmToDots(band.height);
    double designedBottom = 0;
    double finalBottom = 0;
    // An element is pushed by each earlier grown element whose designed bottom is at or above its
    // top, taking the largest of their shift plus growth, so pushes cascade. Example: A (0–40)
    // grows 25, so B (40–60) shifts 25. If B also grows 10, C at 60 shifts max(25, 35) = 35.
    // Elements beside a grown one are not moved.
    for (size_t i = 0; i < placed.size(); ++i) {
        Slot& s = placed[i];
        for (size_t j = 0; j < i; ++j)
            if (placed[j].growth > 0 && placed[j].bottom <= s.top + kEps)
                s.shift = std::max(s.shift, placed[j].shift + placed[j].growth);
        designedBottom = std::max(designedBottom, s.bottom);
        // The designed height counts even when the content is shorter, so an element never lifts
        // the band's bottom by shrinking.
        finalBottom =
            std::max(finalBottom, s.top + s.shift + std::max(s.o.height, s.bottom - s.top));
    }
    // The band keeps its designed blank space below its lowest element. Example: designed 100,
    // lowest designed bottom 80 (gap 20), laid-out bottom 105 gives a height of 125. It never
    // comes out shorter than designed.
    out.height = std::max(designed, finalBottom + std::max(0.0, designed - designedBottom));
    // Items move from element coordinates to band coordinates. Both rect and line are translated
    // because line items are drawn from their line.
    for (Slot& s : placed) {
        const QPointF offset(originX + s.left, s.top + s.shift);
        for (DrawItem& item : s.o.items) {
            item.rect.translate(offset);
            item.line.translate(offset);
            out.items.push_back(std::move(item));
        }
    }
    return out;
}

// Starts the height at the designed height. Kinds that do not measure themselves (box, picture,
// barcode) keep it, and the second argument is not used.
ReportRun::ElementOut ReportRun::LayoutElement(const Element& e, double)
{
    ElementOut out;
    const double w = MmToDots(e.w);
    const double h = MmToDots(e.h);
    out.height = h;
    switch (e.kind) {
    case ElementKind::Text: {
        const QString text = e.text.Evaluate(*this);
        LayoutText(e, ResolveStyle(e), text, &out);
        // A constant text counts as blank, so a band whose fields are all empty is suppressed even
        // though its labels have text.
        out.blank = e.text.IsConstant() || text.trimmed().isEmpty();
        break;
    }
    case ElementKind::Field: {
        const QString text = FormatValue(e.value.Evaluate(*this), e.format);
        LayoutText(e, ResolveStyle(e), text, &out);
        out.blank = text.trimmed().isEmpty();
        break;
    }
    case ElementKind::Total: {
        const QString text = FormatValue(Total(e), e.format);
        LayoutText(e, ResolveStyle(e), text, &out);
        out.blank = text.trimmed().isEmpty();
        break;
    }
    case ElementKind::RichText: {
        const QString text = ToText(e.value.Evaluate(*this));
        LayoutRichText(e, ResolveStyle(e), text, &out);
        out.blank = text.trimmed().isEmpty();
        break;
    }
    case ElementKind::Line: {
        DrawItem item;
        item.kind = DrawItem::Kind::Line;
        const double x0 = MmToDots(std::min(e.x, e.x2));
        const double y0 = MmToDots(std::min(e.y, e.y2));
        // The ends are measured from the top left of the line's box, keeping its direction, so a
        // rising diagonal still rises. A horizontal line has height 0.
        item.line = QLineF(MmToDots(e.x) - x0, MmToDots(e.y) - y0, MmToDots(e.x2) - x0,
                           MmToDots(e.y2) - y0);
        item.rect = QRectF(item.line.p1(), item.line.p2()).normalized();
        // A flat cap ends the stroke at its endpoints instead of extending it by half the pen
        // width.
        item.pen = QPen(e.penColor, MmToDots(e.penWidth), e.penStyle, Qt::FlatCap);
        out.height = item.rect.height();
        out.items.push_back(item);
        break;
    }
    case ElementKind::Box: {
        DrawItem item;
        item.kind = DrawItem::Kind::Rect;
        item.rect = QRectF(0, 0, w, h);
        // A pen width of 0 or less draws the box with no outline, only its fill.
        item.pen =
            e.penWidth > 0 ? QPen(e.penColor, MmToDots(e.penWidth), e.penStyle) : QPen(Qt::NoPen);
        item.fill = e.fill;
        item.radius = MmToDots(e.radius);
        out.items.push_back(item);
        break;
    }
    case ElementKind::Picture:
        LayoutPicture(e, &out);
        break;
    case ElementKind::Subreport:
        LayoutSubreport(e, &out);
        break;
    case ElementKind::Barcode:
        LayoutBarcode(e, &out);
        break;
    }
    return out;
}

namespace {

// One laid-out line. Top and ascent place its baseline, and paragraph and start record where it
// begins in the text, so From can rebuild everything after it.
struct BrokenLine
{
    QString text;
    double width;
    double top;
    double ascent;
    double height;
    qsizetype paragraph; // where the line starts in the text
    qsizetype start;
};

struct BrokenText
{
    QStringList paragraphs;
    std::vector<BrokenLine> lines;
    double height = 0;
    bool tooWide = false; // a line that may not wrap is wider than the box

    // The text from the start of `line` on, as one line.
    QString From(const BrokenLine& line) const
    {
        QStringList rest{paragraphs[line.paragraph].mid(line.start)};
        rest << paragraphs.mid(line.paragraph + 1);
        // Joins the rest of this paragraph and all later paragraphs with blanks, and simplified
        // collapses runs of whitespace. It serves as the source of the last "…" line.
        return rest.join(QLatin1Char(' ')).simplified();
    }
};

// Breaks a text into the lines it takes in `avail` dots. A line that may
// not wrap and is too wide is cut with "…" to the box: it never runs into
// its neighbour.
BrokenText BreakText(const QString& text, const QFont& font, double avail, bool wrap)
{
    BrokenText out;
    // An empty text gives no lines and height 0. An empty paragraph inside a non-empty text still
    // takes one line.
    if (text.isEmpty())
        return out;
    const QFontMetricsF fm(font);
    QString t = text;
    // CR LF and lone CR become LF before the split, so "a\r\nb" is two paragraphs, not three.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.paragraphs = t.split(QLatin1Char('\n'));
    double y = 0;
    for (qsizetype p = 0; p < out.paragraphs.size(); ++p) {
        const QString& para = out.paragraphs[p];
        // A paragraph that may not wrap, or an empty one, takes exactly one line of the font's
        // line spacing.
        if (!wrap || para.isEmpty()) {
            QString shown = para;
            double width = fm.horizontalAdvance(para);
            // An over-wide line is cut and tooWide is set, which lets LayoutText retry at a
            // smaller size.
            if (width > avail + kEps) {
                out.tooWide = true;
                shown = fm.elidedText(para, Qt::ElideRight, avail);
                width = fm.horizontalAdvance(shown);
            }
            out.lines.push_back({shown, width, y, fm.ascent(), fm.lineSpacing(), p, 0});
            y += fm.lineSpacing();
            continue;
        }
        QTextLayout layout(para, font);
        QTextOption option;
        // Breaks at word boundaries, and inside a word only when that word alone is wider than the
        // box.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(avail);
            QString piece = para.mid(line.textStart(), line.textLength());
            // Trailing blanks are dropped so right and centre alignment place the visible text;
            // the width comes from naturalTextWidth.
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            // A line is never shorter than the font's line spacing.
            const double lh = std::max(line.height(), fm.lineSpacing());
            out.lines.push_back(
                {piece, line.naturalTextWidth(), y, line.ascent(), lh, p, line.textStart()});
            y += lh;
        }
        layout.endLayout();
    }
    out.height = y;
    return out;
}

} // namespace

void ReportRun::LayoutText(const Element& e, const TextStyle& style, const QString& text,
                           ElementOut* out)
{
    const double w = MmToDots(e.w);
    const double h = MmToDots(e.h);
    const double pad = MmToDots(style.padding);
    const double avail = std::max(1.0, w - 2 * pad);
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.color = style.color;
    item.align = style.align;
    item.textInset = pad;
    item.fullText = text;

    // A long name in a fixed box is set smaller, step by step down to the
    // style's smallest size, before it is cut.
    double size = style.size;
    BrokenText broken;
    // Shrinks in half-point steps until the text fits, shrinking is off (minSize ≤ 0), or the
    // smallest size is reached. Example: size 10, smallest 8 tries 10, 9.5, 9, 8.5, 8. A can-grow
    // element shrinks only for a line that may not wrap and is too wide.
    for (;;) {
        item.font = DotsFont(style.font, size, style.bold, style.italic, style.underline);
        broken = BreakText(text, item.font, avail, style.wrap);
        const bool fits = !broken.tooWide && (e.canGrow || broken.height + 2 * pad <= h + kEps);
        if (fits || style.minSize <= 0 || size <= style.minSize)
            break;
        size = std::max(style.minSize, size - 0.5);
    }
    std::vector<BrokenLine>& lines = broken.lines;
    double y = broken.height;
    const double contentH = y + 2 * pad;
    double finalH = e.canGrow ? std::max(h, contentH) : h;
    if (!e.canGrow && contentH > h + kEps) {
        // A fixed-height element shows the lines that fit (at least one);
        // the last of them ends in "…" when text is left out.
        size_t keep = 0;
        // Counts the leading lines whose bottom, plus padding, fits the box, and keeps at least
        // one whenever there are any.
        while (keep < lines.size() && lines[keep].top + lines[keep].height + 2 * pad <= h + kEps)
            ++keep;
        keep = std::max<size_t>(keep, std::min<size_t>(1, lines.size()));
        if (keep < lines.size()) {
            const QFontMetricsF fm(item.font);
            BrokenLine& last = lines[keep - 1];
            QString cut = broken.From(last);
            // The ellipsis is appended only when the rest fits the width, because elidedText adds
            // its own when it cuts. The kept last line therefore always ends in exactly one "…".
            if (fm.horizontalAdvance(cut) <= avail + kEps)
                cut += QChar(0x2026);
            last.text = fm.elidedText(cut, Qt::ElideRight, avail);
            last.width = fm.horizontalAdvance(last.text);
        }
        lines.resize(keep);
        item.clip = true;
        // The text height becomes that of the kept lines, so vertical alignment centres what is
        // shown.
        y = lines.empty() ? 0 : lines.back().top + lines.back().height;
    }
    double offsetY = pad;
    // The offset never falls below the padding. Example: box 100, text 30, pad 4 puts centred text
    // at 35 and bottom-aligned text at 66.
    if (style.valign == Qt::AlignVCenter)
        offsetY = std::max(pad, (finalH - y) / 2);
    else if (style.valign == Qt::AlignBottom)
        offsetY = std::max(pad, finalH - pad - y);

    // The frame is pushed before the text so the text draws over its fill, and it spans the final
    // height.
    if (style.background.isValid() || style.border > 0) {
        DrawItem frame;
        frame.kind = DrawItem::Kind::Rect;
        frame.rect = QRectF(0, 0, w, finalH);
        frame.fill = style.background;
        frame.pen =
            style.border > 0 ? QPen(style.borderColor, MmToDots(style.border)) : QPen(Qt::NoPen);
        out->items.push_back(frame);
    }
    for (const BrokenLine& l : lines) {
        double x = pad;
        if (style.align & Qt::AlignRight)
            x = w - pad - l.width;
        else if (style.align & Qt::AlignHCenter)
            x = (w - l.width) / 2;
        // The baseline sits at the line's top plus its ascent, below the vertical offset.
        item.lines.push_back({QPointF(x, offsetY + l.top + l.ascent), l.text});
        // The bottom of each line, in element coordinates, goes into breaks, as the rich-text path
        // also records.
        item.breaks.push_back(offsetY + l.top + l.height);
    }
    item.rect = QRectF(0, 0, w, finalH);
    out->height = finalH;
    // An empty text adds no text item, only the frame when there is one.
    if (!item.lines.empty())
        out->items.push_back(std::move(item));
}

void ReportRun::LayoutRichText(const Element& e, const TextStyle& style, const QString& text,
                               ElementOut* out)
{
    const double w = MmToDots(e.w);
    const double h = MmToDots(e.h);
    const double pad = MmToDots(style.padding);
    // The height starts at the designed height, so an empty rich text still holds its place and
    // its frame.
    out->height = h;
    if (style.background.isValid() || style.border > 0) {
        DrawItem frame;
        frame.kind = DrawItem::Kind::Rect;
        frame.rect = QRectF(0, 0, w, h);
        frame.fill = style.background;
        frame.pen =
            style.border > 0 ? QPen(style.borderColor, MmToDots(style.border)) : QPen(Qt::NoPen);
        out->items.push_back(frame);
    }
    if (text.trimmed().isEmpty())
        return;
    // The document is shared because the draw item keeps it for drawing after layout.
    auto doc = std::make_shared<QTextDocument>();
    // Laying out on the report's layout device measures in the same units the drawing uses.
    doc->documentLayout()->setPaintDevice(LayoutDevice());
    QFont font(style.font);
    font.setFamilies(FamiliesWithFallbacks(style.font));
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    doc->setDefaultFont(font);
    // With no document margin, the padding is the only inset.
    doc->setDocumentMargin(0);
    QTextOption option = doc->defaultTextOption();
    option.setAlignment(style.align);
    doc->setDefaultTextOption(option);
    // The default font and alignment are set before the RTF is read, so they apply wherever the
    // RTF itself sets none.
    RtfToDocument(text, doc.get());
    // Wrapping at the padded width is what gives the document height measured next.
    doc->setTextWidth(std::max(1.0, w - 2 * pad));
    const double docH = doc->size().height();
    const double finalH = e.canGrow ? std::max(h, docH + 2 * pad) : h;

    DrawItem item;
    item.kind = DrawItem::Kind::Document;
    // Inset by the padding and no taller than the final height allows, so a fixed box shows only
    // the part of the document that fits.
    item.rect = QRectF(pad, pad, std::max(1.0, w - 2 * pad), std::min(docH, finalH - 2 * pad));
    item.document = doc;
    item.color = style.color;
    item.fullText = doc->toPlainText();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // Records the bottom of every laid-out line that ends within the item's height, in ascending
    // order.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* tl = b.layout();
        const QRectF br = layout->blockBoundingRect(b);
        for (int i = 0; tl && i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const double bottom = br.top() + line.y() + line.height();
            if (bottom <= item.rect.height() + kEps)
                item.breaks.push_back(bottom);
        }
    }
    std::sort(item.breaks.begin(), item.breaks.end());
    // The frame was pushed before the final height was known and is the only earlier item, so it
    // is stretched to that height here.
    if (!out->items.empty())
        out->items.front().rect.setHeight(finalH);
    out->items.push_back(std::move(item));
    out->height = finalH;
}

// Pictures are cached by path for the whole run. A missing or unreadable file is cached as null,
// so it is not retried for every record.
std::shared_ptr<const QImage> ReportRun::LoadPicture(const QString& path)
{
    const auto it = m_env.pictures.constFind(path);
    if (it != m_env.pictures.constEnd())
        return it.value();
    auto image = std::make_shared<QImage>();
    // A missing or unreadable picture leaves its place empty.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        image->load(path);
    std::shared_ptr<const QImage> result = image->isNull() ? nullptr : image;
    m_env.pictures.insert(path, result);
    return result;
}

void ReportRun::LayoutPicture(const Element& e, ElementOut* out)
{
    const double w = MmToDots(e.w);
    const double h = MmToDots(e.h);
    // Relative paths resolve against the template file's folder; an absolute path is used as
    // given.
    const QDir templateDir = QFileInfo(m_t.file).absoluteDir();
    std::shared_ptr<const QImage> image;
    if (!e.file.isEmpty()) {
        image = LoadPicture(templateDir.absoluteFilePath(e.file));
    } else if (e.valueIsPath) {
        const QString path = ToText(e.value.Evaluate(*this)).trimmed();
        if (!path.isEmpty())
            image = LoadPicture(templateDir.absoluteFilePath(path));
    } else {
        const QVariant v = e.value.Evaluate(*this);
        if (!IsNull(v)) {
            // Picture bytes from the value are decoded for each record and are not cached.
            auto img = std::make_shared<QImage>(QImage::fromData(v.toByteArray()));
            if (!img->isNull())
                image = img;
        }
    }
    if (!image)
        return;
    QRectF target(0, 0, w, h);
    const double iw = image->width();
    const double ih = image->height();
    // Contain scales to fit both sides and centres the picture. Example: a 400×100 image in a
    // 200×100 box scales by 0.5 to 200×50 at (0, 25).
    if (e.fit == PictureFit::Contain && iw > 0 && ih > 0) {
        const double scale = std::min(w / iw, h / ih);
        target = QRectF((w - iw * scale) / 2, (h - ih * scale) / 2, iw * scale, ih * scale);
    } else if (e.fit == PictureFit::Actual) {
        const double dpmx = image->dotsPerMeterX() > 0 ? image->dotsPerMeterX() : 96 / 0.0254;
        const double dpmy = image->dotsPerMeterY() > 0 ? image->dotsPerMeterY() : 96 / 0.0254;
        target = QRectF(0, 0, std::min(w, iw / dpmx * 1000 * MmToDots(1)),
                        std::min(h, ih / dpmy * 1000 * MmToDots(1)));
    }
    DrawItem item;
    item.kind = DrawItem::Kind::Image;
    item.rect = target;
    item.image = image;
    out->items.push_back(item);
    // A shown picture counts as content for blank-band suppression.
    out->blank = false;
}

// A value that cannot be encoded (too long, a character Code 128 has not
// got) leaves the place empty, as a missing picture does: the rest of the
// report still prints.
void ReportRun::LayoutBarcode(const Element& e, ElementOut* out)
{
    // A null value shows nothing; other values are encoded from their text as UTF-8.
    const QVariant v = e.value.Evaluate(*this);
    if (IsNull(v))
        return;
    const QByteArray data = ToText(v).toUtf8();
    const std::optional<BarcodeSymbol> symbol = EncodeBarcode(e.barcodeType, data);
    if (!symbol)
        return;
    // Each bar rectangle placed in the element's box is filled with the pen colour.
    for (const QRectF& r : PlaceBarcode(*symbol, QRectF(0, 0, MmToDots(e.w), MmToDots(e.h)))) {
        DrawItem item;
        item.kind = DrawItem::Kind::Rect;
        item.rect = r;
        item.fill = e.penColor;
        out->items.push_back(std::move(item));
    }
    out->blank = false;
}

void ReportRun::LayoutSubreport(const Element& e, ElementOut* out)
{
    const ReportInputs& inputs = *m_env.inputs;
    std::shared_ptr<const ReportTemplate> sub = e.inlineTemplate;
    // A named template is looked up in the template folder by name, ignoring case, with ".rpt". If
    // it is not found, the error gives the element's place in the template.
    if (!sub) {
        const QString path = FindFileIgnoringCase(inputs.templateFolder, e.subreportTemplate,
                                                  QStringLiteral(".rpt"));
        if (path.isEmpty())
            throw ReportError(TemplatePlace(m_t.file, e.line) +
                              QStringLiteral(": the sub-report template %1.rpt is not in %2")
                                  .arg(e.subreportTemplate, inputs.templateFolder));
        // Templates are read once per path and cached for the whole run, through the caller's
        // reader when one is given.
        auto it = m_env.templates.constFind(path);
        if (it == m_env.templates.constEnd())
            it = m_env.templates.insert(path, inputs.templates ? inputs.templates->Read(path)
                                                               : ReadTemplateFile(path));
        sub = it.value();
    }

    ReportData data;
    QHash<QString, QString> formulas;
    // Rows the caller supplied under the lower-cased sub-report name take precedence, together
    // with their formulas, over any query.
    const auto given = inputs.subreports.constFind(e.subreportName.toLower());
    if (given != inputs.subreports.constEnd()) {
        data = given->data;
        formulas = given->formulas;
    } else {
        // The element's own query replaces the template's.
        const QString sql = e.subreportQuery.isEmpty() ? sub->query : e.subreportQuery;
        // A sub-report that waits for rows from its caller prints nothing
        // when the caller has none for it.
        if (sql.isEmpty())
            return;
        if (!inputs.db)
            throw ReportError(
                TemplatePlace(m_t.file, e.line) +
                QStringLiteral(": sub-report %1 needs a database").arg(e.subreportName));
        BoundQuery bound;
        try {
            // :Name takes the parent row's field, else the parent's formula value.
            bound = BindNamedParameters(sql, [&](const QString& name, QVariant* value) {
                if (m_data.FieldIndex(name) >= 0) {
                    *value = Field(name);
                    return true;
                }
                if (m_t.FindFormula(name)) {
                    *value = Formula(name);
                    return true;
                }
                return false;
            });
        } catch (const ReportError& x) {
            throw ReportError(TemplatePlace(m_t.file, e.line) + QStringLiteral(": ") +
                              x.description());
        }
        // The key is the bound SQL plus each parameter's text after a control-character separator.
        // Parent rows with the same parameters therefore share one query result for the whole run.
        QString key = bound.sql;
        for (const QVariant& p : bound.params)
            key += QChar(0x1F) + p.toString();
        auto it = m_env.queries.find(key);
        if (it == m_env.queries.end()) {
            try {
                it = m_env.queries.emplace(key, RunReportQuery(*inputs.db, bound)).first;
            } catch (const ReportError& x) {
                throw ReportError(TemplatePlace(m_t.file, e.line) +
                                  QStringLiteral(": sub-report %1: ").arg(e.subreportName) +
                                  x.description());
            }
        }
        data = it->second;
    }

    // Every linked child field must exist. A child row is kept only when each child value equals
    // its parent field; a null on either side never matches.
    if (!e.links.empty()) {
        std::vector<int> keep;
        for (const auto& link : e.links)
            if (data.FieldIndex(link.first) < 0)
                throw ReportError(TemplatePlace(m_t.file, e.line) +
                                  QStringLiteral(": sub-report %1 has no field \"%2\" to link")
                                      .arg(e.subreportName, link.first));
        for (int r = 0; r < data.size(); ++r) {
            bool match = true;
            for (const auto& link : e.links) {
                const QVariant child = data.Value(r, data.FieldIndex(link.first));
                const QVariant parent = Field(link.second);
                if (IsNull(child) || IsNull(parent) || CompareValues(child, parent) != 0) {
                    match = false;
                    break;
                }
            }
            if (match)
                keep.push_back(r);
        }
        data = data.Subset(keep);
    }

    // The sub-report runs one level deeper with the shared caches, at the element's width and on
    // the current page. It is never shorter than designed, and it counts as blank when it has no
    // rows.
    ReportRun run(*sub, data, formulas, m_env, m_depth + 1);
    LaidBand laid = run.RunFlow(MmToDots(e.w), m_pageNumber);
    out->items = std::move(laid.items);
    out->height = std::max(MmToDots(e.h), laid.height);
    out->blank = data.size() == 0;
}

} // namespace zemlo::report
