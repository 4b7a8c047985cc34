// Filling pages: page headers and footers, group headers kept with their
// first detail and repeated on the pages a group runs onto, groups kept
// whole on one page when asked and when they fit, new pages
// asked for by bands and groups, bands cut where a page ends (between
// text lines, never through one), and "page n of m" once the pages are
// counted.
#include "ReportRun.h"

#include "ReportError.h"

#include <QFontMetricsF>
#include <algorithm>

namespace zemlo::report {

namespace {

constexpr double kEps = 0.5; // dots

bool CanCutAt(const DrawItem& item, double y)
{
    const double top = item.rect.top();
    const double bottom = item.rect.bottom();
    if (y <= top + kEps || y >= bottom - kEps)
        return true;
    switch (item.kind) {
    case DrawItem::Kind::Rect:
        return true;
    case DrawItem::Kind::Line:
        return qFuzzyCompare(item.line.x1(), item.line.x2());
    case DrawItem::Kind::Text:
    case DrawItem::Kind::Document:
        return std::any_of(item.breaks.begin(), item.breaks.end(),
                           [&](double b) { return std::abs(top + b - y) <= kEps; });
    case DrawItem::Kind::Image:
        return false;
    }
    return false;
}

std::vector<double> CutCandidates(const LaidBand& band, double limit)
{
    std::vector<double> c;
    for (const DrawItem& item : band.items) {
        c.push_back(item.rect.top());
        c.push_back(item.rect.bottom());
        for (double b : item.breaks)
            c.push_back(item.rect.top() + b);
    }
    c.push_back(limit);
    c.erase(
        std::remove_if(c.begin(), c.end(), [&](double y) { return y <= kEps || y > limit + kEps; }),
        c.end());
    std::sort(c.begin(), c.end());
    return c;
}

bool CutIsClean(const LaidBand& band, double y)
{
    return std::all_of(band.items.begin(), band.items.end(),
                       [&](const DrawItem& item) { return CanCutAt(item, y); });
}

// The lowest place at or above `limit` where the band can be cut; 0 when
// there is none.
double FindCut(const LaidBand& band, double limit)
{
    std::vector<double> c = CutCandidates(band, limit);
    for (auto it = c.rbegin(); it != c.rend(); ++it)
        if (CutIsClean(band, *it))
            return std::min(*it, limit);
    return 0;
}

// The height of the band's first piece when it must be cut.
double FirstPiece(const LaidBand& band)
{
    if (band.keepTogether)
        return band.height;
    for (double y : CutCandidates(band, band.height))
        if (CutIsClean(band, y))
            return y;
    return band.height;
}

std::pair<LaidBand, LaidBand> Split(LaidBand band, double cut)
{
    LaidBand head;
    LaidBand tail;
    head.kind = tail.kind = band.kind;
    head.keepTogether = tail.keepTogether = false;
    head.height = cut;
    tail.height = band.height - cut;
    for (DrawItem& item : band.items) {
        const double top = item.rect.top();
        const double bottom = item.rect.bottom();
        if (bottom <= cut + kEps || item.kind == DrawItem::Kind::Image ||
            (item.kind == DrawItem::Kind::Line && !CanCutAt(item, cut) && top < cut)) {
            head.items.push_back(std::move(item));
            continue;
        }
        if (top >= cut - kEps) {
            item.rect.translate(0, -cut);
            item.line.translate(0, -cut);
            tail.items.push_back(std::move(item));
            continue;
        }
        // The item straddles the cut.
        const double at = cut - top; // offset inside the item
        DrawItem upper = item;
        DrawItem lower = std::move(item);
        upper.rect.setHeight(at);
        lower.rect = QRectF(lower.rect.left(), 0, lower.rect.width(), bottom - cut);
        if (upper.kind == DrawItem::Kind::Line) {
            upper.line = QLineF(upper.line.x1(), top, upper.line.x2(), cut);
            lower.line = QLineF(lower.line.x1(), 0, lower.line.x2(), bottom - cut);
        } else if (upper.kind == DrawItem::Kind::Text) {
            // Lines that end above the cut stay; the rest move down.
            upper.lines.clear();
            upper.breaks.clear();
            std::vector<TextLine> lowerLines;
            std::vector<double> lowerBreaks;
            for (size_t i = 0; i < lower.lines.size(); ++i) {
                const double b = i < lower.breaks.size() ? lower.breaks[i] : 0;
                if (b <= at + kEps) {
                    upper.lines.push_back(lower.lines[i]);
                    upper.breaks.push_back(b);
                } else {
                    TextLine l = lower.lines[i];
                    l.origin.ry() -= at;
                    lowerLines.push_back(l);
                    lowerBreaks.push_back(b - at);
                }
            }
            lower.lines = std::move(lowerLines);
            lower.breaks = std::move(lowerBreaks);
        } else if (upper.kind == DrawItem::Kind::Document) {
            lower.docTop = upper.docTop + at;
            upper.breaks.erase(std::remove_if(upper.breaks.begin(), upper.breaks.end(),
                                              [&](double b) { return b > at + kEps; }),
                               upper.breaks.end());
            for (double& b : lower.breaks)
                b -= at;
            lower.breaks.erase(std::remove_if(lower.breaks.begin(), lower.breaks.end(),
                                              [&](double b) { return b <= kEps; }),
                               lower.breaks.end());
        }
        head.items.push_back(std::move(upper));
        tail.items.push_back(std::move(lower));
    }
    return {std::move(head), std::move(tail)};
}

} // namespace

void ReportRun::Put(LaidBand band)
{
    for (DrawItem& item : band.items) {
        item.rect.translate(0, m_y);
        item.line.translate(0, m_y);
    }
    auto& target = m_paged ? m_page->items : m_flowItems;
    target.insert(target.end(), std::make_move_iterator(band.items.begin()),
                  std::make_move_iterator(band.items.end()));
    m_y += band.height;
}

void ReportRun::Place(LaidBand band)
{
    if (!m_paged) {
        Put(std::move(band));
        return;
    }
    if (m_newPagePending) {
        m_newPagePending = false;
        if (m_pageHasBody)
            NewPage();
    }
    if (band.kind == BandKind::GroupHeader && band.level >= 0 && !m_continued) {
        m_held.push_back(std::move(band));
        return;
    }
    if (!m_held.empty()) {
        double need = FirstPiece(band);
        for (const LaidBand& h : m_held)
            need += h.height;
        if (need > Remaining() + kEps && m_pageHasBody)
            NewPage();
        std::vector<LaidBand> held = std::move(m_held);
        m_held.clear();
        for (LaidBand& h : held)
            PlaceOne(std::move(h));
    }
    PlaceOne(std::move(band));
}

void ReportRun::PlaceOne(LaidBand band)
{
    if (band.height > Remaining() + kEps && band.keepTogether && m_pageHasBody &&
        band.height <= m_bodyBottom - m_bodyTop + kEps)
        NewPage();
    while (band.height > Remaining() + kEps) {
        double cut = FindCut(band, Remaining());
        if (cut <= kEps) {
            if (m_pageHasBody) {
                NewPage();
                continue;
            }
            cut = Remaining(); // nothing can be cut cleanly: cut through
        }
        auto [head, tail] = Split(std::move(band), cut);
        Put(std::move(head));
        m_pageHasBody = true;
        NewPage();
        band = std::move(tail);
    }
    Put(std::move(band));
    m_pageHasBody = true;
}

void ReportRun::NewPage(bool newSegment)
{
    const bool first = m_page == nullptr;
    if (!first)
        ClosePage();
    if (newSegment) {
        ++m_segment;
        m_pageNumber = 1;
    } else if (!first) {
        ++m_pageNumber;
    }
    RenderedPage page;
    page.number = m_pageNumber;
    page.segment = m_segment;
    m_out->pages.push_back(std::move(page));
    m_page = &m_out->pages.back();
    m_y = MmToDots(m_t.page.top);
    // A page footer band suppressed for the page's first record keeps no
    // room (the designed report switches its signature and footer off so).
    double footer = 0;
    for (const Band& b : m_t.pageFooters)
        if (b.suppress.isEmpty() || !b.suppress.IsTrue(*this))
            footer += MmToDots(b.height);
    m_bodyBottom = MmToDots(m_t.page.Height() - m_t.page.bottom) - footer;
    m_pageHasBody = false;
    m_newPagePending = false;
    m_pageFirstRow = -1;
    m_lastPlacedRow = -1;
    for (const Band& b : m_t.pageHeaders) {
        LaidBand laid = LayoutBand(b, m_originX);
        if (!laid.suppressed)
            Put(std::move(laid));
    }
    if (!first)
        RepeatGroupHeaders();
    m_bodyTop = m_y;
    if (Remaining() < MmToDots(5))
        throw ReportError(
            TemplatePlace(m_t.file, 0) +
            QStringLiteral(": the page header and footer leave no room for the report"));
}

void ReportRun::RepeatGroupHeaders()
{
    int open = m_openGroups;
    if (!m_held.empty())
        open = std::min(open, m_held.front().level);
    for (int l = 0; l < open && l < static_cast<int>(m_t.groups.size()); ++l) {
        const Group& g = m_t.groups[static_cast<size_t>(l)];
        if (!g.repeatHeader)
            continue;
        m_continued = true;
        for (const Band& b : g.headers) {
            LaidBand laid = LayoutBand(b, m_originX);
            if (!laid.suppressed)
                Put(std::move(laid));
        }
        m_continued = false;
    }
}

// A group kept together starts on the next page when its whole run (with
// the outer headers waiting for it) does not fit in what is left of this
// page but fits in a page's body. A run taller than that is cut as any
// other, and a run at the top of a page stays where it is.
void ReportRun::KeepGroupTogether(int level)
{
    if (m_newPagePending || !m_pageHasBody)
        return;
    double need = GroupRunHeight(level, m_row);
    for (const LaidBand& h : m_held)
        need += h.height;
    if (need > Remaining() + kEps && need <= m_bodyBottom - m_bodyTop + kEps)
        NewPage();
}

void ReportRun::ClosePage()
{
    if (!m_page)
        return;
    // The footer speaks of the last record on the page.
    const int saved = m_row;
    if (m_lastPlacedRow >= 0)
        m_row = m_lastPlacedRow;
    // The footers end at the bottom margin, never above the body's end.
    std::vector<LaidBand> footers;
    double height = 0;
    for (const Band& b : m_t.pageFooters) {
        LaidBand laid = LayoutBand(b, m_originX);
        if (laid.suppressed)
            continue;
        height += laid.height;
        footers.push_back(std::move(laid));
    }
    m_y = std::max(m_bodyBottom, MmToDots(m_t.page.Height() - m_t.page.bottom) - height);
    for (LaidBand& laid : footers)
        Put(std::move(laid));
    m_row = saved;
}

void ReportRun::ResolvePageCounts()
{
    std::map<int, int> perSegment;
    for (const RenderedPage& p : m_out->pages)
        ++perSegment[p.segment];
    for (RenderedPage& p : m_out->pages) {
        const QString count = QString::number(perSegment[p.segment]);
        for (DrawItem& item : p.items) {
            if (!item.HasPageCount())
                continue;
            const QFontMetricsF fm(item.font);
            for (TextLine& l : item.lines) {
                if (!l.text.contains(PageCountMarker()))
                    continue;
                l.text.replace(PageCountMarker(), count);
                const double width = fm.horizontalAdvance(l.text);
                if (item.align & Qt::AlignRight)
                    l.origin.setX(item.rect.width() - item.textInset - width);
                else if (item.align & Qt::AlignHCenter)
                    l.origin.setX((item.rect.width() - width) / 2);
            }
            item.fullText.replace(PageCountMarker(), count);
        }
    }
}

void ReportRun::RunPaged(RenderedReport* out)
{
    m_paged = true;
    m_out = out;
    const PageSetup& page = m_t.page;
    out->title = m_t.title.isEmpty() ? m_t.name : m_t.title;
    out->pageSize = page.size;
    out->landscape = page.landscape;
    out->paperDots = QSizeF(MmToDots(page.Width()), MmToDots(page.Height()));
    m_originX = MmToDots(page.left);
    m_width = MmToDots(page.Width() - page.left - page.right);
    m_row = m_data.size() > 0 ? 0 : -1;
    NewPage();
    RunRecords();
    if (!m_held.empty()) {
        std::vector<LaidBand> held = std::move(m_held);
        m_held.clear();
        for (LaidBand& h : held)
            PlaceOne(std::move(h));
    }
    ClosePage();
    m_page = nullptr;
    ResolvePageCounts();
}

RenderedReport RenderReport(const std::shared_ptr<const ReportTemplate>& report,
                            const ReportData& data, const ReportInputs& inputs)
{
    RunEnvironment env;
    env.inputs = &inputs;
    RenderedReport out;
    ReportRun run(*report, data, inputs.formulas, env, 0);
    run.RunPaged(&out);
    return out;
}

} // namespace zemlo::report
