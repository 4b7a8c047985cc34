/*
 * Runs one report template over its rows. It checks every field the template names, sorts the rows
 * by the template's sort keys, and works out each row's group boundaries at every group level. The
 * record loop then walks the rows and places report headers, group headers and footers, details
 * and report footers through PlaceBands, which lays each band out and hands it to Place.
 * Expressions read the current row through m_row, which many methods move and then restore, so any
 * evaluation against another row must save and restore it. Totals, group row counts and page
 * totals rely on the precomputed group ranges and on the first and last rows placed on the page.
 */
#include "ReportRun.h"

#include "ReportError.h"
#include "ValueFormat.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <numeric>

namespace zemlo::report {

QPaintDevice* LayoutDevice()
{
    // A single 1x1 image, created on first use and kept for the program's life, gives text
    // measurement a fixed resolution of kDotsPerInch, whatever the screen. Dots per metre is that
    // DPI divided by 0.0254 metres per inch.
    static QImage* device = [] {
        auto* image = new QImage(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(kDotsPerInch / 0.0254);
        image->setDotsPerMeterX(dotsPerMeter);
        image->setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

ReportRun::ReportRun(const ReportTemplate& report, const ReportData& data,
                     const QHash<QString, QString>& formulas, RunEnvironment& env, int depth)
    : m_t(report), m_data(data), m_formulas(formulas), m_env(env), m_depth(depth)
{
    // Each nested sub-report run gets a greater depth; past 5 levels the run stops with an error
    // instead of nesting further.
    if (depth > 5)
        throw ReportError(
            TemplatePlace(report.file, 0) +
            QStringLiteral(
                ": sub-reports are nested too deeply (a sub-report that holds itself?)"));
    // Order matters here. Fields are checked before any sort key is evaluated, and group ranges
    // are computed only after sorting, because they compare each row's keys with the row before.
    CheckFields(m_data);
    SortRows();
    ComputeGroupRanges();
}

// Every field a template names must be in its rows: a misspelt field is a
// mistake to report, not a blank to print.
void ReportRun::CheckFields(const ReportData& data) const
{
    auto check = [&](const QStringList& names, qint64 line) {
        for (const QString& n : names)
            if (data.FieldIndex(n) < 0)
                throw ReportError(
                    TemplatePlace(m_t.file, line) +
                    QStringLiteral(": field \"%1\" is not in the report's data").arg(n));
    };
    auto checkBand = [&](const Band& b) {
        check(b.suppress.Fields(), b.line);
        check(b.newPageBefore.Fields(), b.line);
        check(b.newPageAfter.Fields(), b.line);
        for (const Element& e : b.elements) {
            check(e.suppress.Fields(), e.line);
            check(e.value.Fields(), e.line);
            check(e.text.Fields(), e.line);
            check(e.dynamic.bold.Fields(), e.line);
            check(e.dynamic.italic.Fields(), e.line);
            check(e.dynamic.underline.Fields(), e.line);
            check(e.dynamic.color.Fields(), e.line);
            check(e.dynamic.background.Fields(), e.line);
            check(e.dynamic.font.Fields(), e.line);
            check(e.dynamic.size.Fields(), e.line);
            QStringList parents;
            // The second member of each link is checked as a field name of these rows, like any
            // other field.
            for (const auto& link : e.links)
                parents << link.second;
            check(parents, e.line);
        }
    };
    for (const FormulaDef& f : m_t.formulas)
        check(f.expr.Fields(), f.line);
    for (const SortKey& k : m_t.sort)
        check(k.key.Fields(), 0);
    for (const auto* list :
         {&m_t.reportHeaders, &m_t.pageHeaders, &m_t.details, &m_t.pageFooters, &m_t.reportFooters})
        for (const Band& b : *list)
            checkBand(b);
    for (const Group& g : m_t.groups) {
        check(g.key.Fields(), g.line);
        check(g.newPageBefore.Fields(), g.line);
        for (const Band& b : g.headers)
            checkBand(b);
        for (const Band& b : g.footers)
            checkBand(b);
    }
}

void ReportRun::SortRows()
{
    // Nothing needs sorting without sort keys or with fewer than two rows.
    if (m_t.sort.empty() || m_data.size() < 2)
        return;
    const int n = m_data.size();
    // Every key is evaluated once per row up front, with m_row pointing at that row, rather than
    // inside the comparator.
    std::vector<std::vector<QVariant>> keys(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        m_row = r;
        for (const SortKey& k : m_t.sort)
            keys[static_cast<size_t>(r)].push_back(k.key.Evaluate(*this));
    }
    m_row = -1;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps rows with equal keys in query order. Keys compare in template order,
    // and a descending key flips only its own comparison. For example, keys (city ascending,
    // amount descending) put (A,5) before (A,3) before (B,9).
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t i = 0; i < m_t.sort.size(); ++i) {
            const int c =
                CompareValues(keys[static_cast<size_t>(a)][i], keys[static_cast<size_t>(b)][i]);
            if (c != 0)
                return m_t.sort[i].descending ? c > 0 : c < 0;
        }
        return false;
    });
    // The rows are replaced by the sorted subset, so every later row index refers to sorted order.
    m_data = m_data.Subset(order);
}

void ReportRun::ComputeGroupRanges()
{
    const int n = m_data.size();
    const size_t levels = m_t.groups.size();
    // For each level, m_groupStart[level][r] holds the first row of row r's group and
    // m_groupEnd[level][r] holds one past its last row. For example, level-0 keys A,A,B give
    // starts 0,0,2 and ends 2,2,3.
    m_groupStart.assign(levels, std::vector<int>(static_cast<size_t>(n), 0));
    m_groupEnd.assign(levels, std::vector<int>(static_cast<size_t>(n), n));
    for (size_t level = 0; level < levels; ++level) {
        int start = 0;
        for (int r = 0; r <= n; ++r) {
            // r == n closes the last run. Row 0 never counts as a break here; it only begins the
            // first run.
            if (r == n || (r > 0 && GroupBreaks(static_cast<int>(level), r))) {
                for (int k = start; k < r; ++k) {
                    m_groupStart[level][static_cast<size_t>(k)] = start;
                    m_groupEnd[level][static_cast<size_t>(k)] = r;
                }
                start = r;
            }
        }
    }
    m_row = -1;
}

// A group breaks at `row` when its key or any outer group's key differs
// from the row before.
bool ReportRun::GroupBreaks(int level, int row) const
{
    // Row 0 always starts a group.
    if (row <= 0)
        return true;
    // m_row is moved so the key reads rows row-1 and row in turn, and it is restored on each way
    // out.
    auto* self = const_cast<ReportRun*>(this);
    const int saved = m_row;
    // Checking every outer level as well makes an inner group break whenever an outer one does,
    // even if the inner key repeats.
    for (int l = 0; l <= level; ++l) {
        self->m_row = row - 1;
        const QVariant before = m_t.groups[static_cast<size_t>(l)].key.Evaluate(*this);
        self->m_row = row;
        const QVariant now = m_t.groups[static_cast<size_t>(l)].key.Evaluate(*this);
        // A change between null and non-null counts as a break even when CompareValues finds the
        // two values equal.
        if (IsNull(before) != IsNull(now) || CompareValues(before, now) != 0) {
            self->m_row = saved;
            return true;
        }
    }
    self->m_row = saved;
    return false;
}

QVariant ReportRun::Field(const QString& name) const
{
    // Outside the record loop (m_row is -1), every field reads as null.
    if (m_row < 0)
        return QVariant();
    return m_data.Value(m_row, m_data.FieldIndex(name));
}

QVariant ReportRun::Formula(const QString& name) const
{
    // Values passed in for this run override the template's formulas and are matched without
    // regard to letter case.
    for (auto it = m_formulas.constBegin(); it != m_formulas.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    const FormulaDef* f = m_t.FindFormula(name);
    if (!f)
        return QVariant();
    // A formula without an expression yields its default text.
    if (f->expr.isEmpty())
        return f->defaultText;
    // More than 20 nested formula evaluations are taken to mean that a formula reaches itself.
    if (m_formulaDepth > 20)
        throw ReportError(TemplatePlace(m_t.file, f->line) +
                          QStringLiteral(": formula @%1 refers to itself").arg(name));
    ++m_formulaDepth;
    QVariant v;
    try {
        v = f->expr.Evaluate(*this);
    } catch (...) {
        // The depth counter is lowered before rethrowing, so a caught error leaves it balanced.
        --m_formulaDepth;
        throw;
    }
    --m_formulaDepth;
    return v;
}

QVariant ReportRun::Special(const QString& name) const
{
    if (name == QLatin1String("PageNumber"))
        return m_pageNumber;
    // PageCount yields PageCountMarker(), not a number.
    if (name == QLatin1String("PageCount"))
        return PageCountMarker();
    // RecordNumber counts from 1; outside the loop it is 0.
    if (name == QLatin1String("RecordNumber"))
        return m_row + 1;
    if (name == QLatin1String("Continued"))
        return m_continued;
    return QVariant();
}

QVariant ReportRun::GroupRows(const QString& group) const
{
    // Counts the rows in the current row's group at the named level. The result is null for an
    // unknown group or outside the loop.
    const int level = m_t.GroupIndex(group);
    if (level < 0 || m_row < 0)
        return QVariant();
    return m_groupEnd[static_cast<size_t>(level)][static_cast<size_t>(m_row)] -
           m_groupStart[static_cast<size_t>(level)][static_cast<size_t>(m_row)];
}

QVariant ReportRun::Total(const Element& e)
{
    int start = 0;
    int end = m_data.size(); // exclusive
    // Page scope covers the rows placed on the current page so far. Before any row is placed, Sum
    // and Count give 0 and the other aggregates give null.
    if (e.scope.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0) {
        if (m_pageFirstRow < 0)
            return e.aggregate == Aggregate::Count || e.aggregate == Aggregate::Sum ? QVariant(0)
                                                                                    : QVariant();
        start = m_pageFirstRow;
        end = m_lastPlacedRow + 1;
    } else if (!e.scope.isEmpty()) {
        const int level = m_t.GroupIndex(e.scope);
        if (m_row >= 0 && level >= 0) {
            start = m_groupStart[static_cast<size_t>(level)][static_cast<size_t>(m_row)];
            end = m_groupEnd[static_cast<size_t>(level)][static_cast<size_t>(m_row)];
        }
    }
    // A running total stops at the current row.
    if (e.running && m_row >= 0)
        end = qMin(end, m_row + 1);
    const int saved = m_row;
    auto valueAt = [&](int r) {
        m_row = r;
        // An element without a value expression counts each row as 1, so its Sum then equals its
        // Count.
        return e.value.isEmpty() ? QVariant(1) : e.value.Evaluate(*this);
    };

    // Running sums and counts over the detail rows grow by one row at a
    // time; keep them instead of adding the whole range again.
    if (e.running && (e.aggregate == Aggregate::Sum || e.aggregate == Aggregate::Count)) {
        // Cached running totals are keyed by the element's address, one entry per element for the
        // life of the run.
        RunningTotal& rt = m_running[&e];
        // The cache restarts when the range start has moved (a new group or page) or when it has
        // already summed past the current end. For example, in a group starting at row 4 and asked
        // at row 6, rows 4 to 6 are added; asked next at row 7, only row 7 is added.
        if (rt.start != start || rt.row >= end || rt.row < start - 1) {
            rt = RunningTotal();
            rt.start = start;
            rt.row = start - 1;
        }
        while (rt.row + 1 < end) {
            const QVariant v = valueAt(++rt.row);
            // Null values are skipped by both the sum and the count.
            if (!IsNull(v)) {
                rt.sum += ToNumber(v);
                ++rt.count;
            }
        }
        m_row = saved;
        return e.aggregate == Aggregate::Sum ? QVariant(rt.sum) : QVariant(rt.count);
    }

    double sum = 0;
    int count = 0;
    QVariant best;
    QList<QVariant> seen;
    for (int r = start; r < end; ++r) {
        const QVariant v = valueAt(r);
        if (IsNull(v))
            continue;
        ++count;
        sum += ToNumber(v);
        // Min and Max compare with CompareValues, so they are not limited to numbers. Distinct
        // keeps each value that equals none seen so far.
        if (e.aggregate == Aggregate::Min && (IsNull(best) || CompareValues(v, best) < 0))
            best = v;
        if (e.aggregate == Aggregate::Max && (IsNull(best) || CompareValues(v, best) > 0))
            best = v;
        if (e.aggregate == Aggregate::Distinct &&
            std::none_of(seen.begin(), seen.end(),
                         [&](const QVariant& s) { return CompareValues(s, v) == 0; }))
            seen << v;
    }
    m_row = saved;
    switch (e.aggregate) {
    case Aggregate::Sum:
        return sum;
    case Aggregate::Count:
        return count;
    case Aggregate::Avg:
        // The average of the non-null values, or null when there were none.
        return count ? QVariant(sum / count) : QVariant();
    case Aggregate::Min:
    case Aggregate::Max:
        return best;
    case Aggregate::Distinct:
        return static_cast<int>(seen.size());
    }
    return QVariant();
}

// ---------------------------------------------------------------------------
// The record loop

void ReportRun::PlaceBands(const std::vector<Band>& bands, int level)
{
    for (const Band& b : bands) {
        // A break before a band only marks a new page as pending, and only when the page already
        // holds body content, so a band already at the top of a page does not ask for another.
        if (m_paged && !b.newPageBefore.isEmpty() && m_pageHasBody && b.newPageBefore.IsTrue(*this))
            m_newPagePending = true;
        // Each band is laid out for the current row before Place decides where it goes. A
        // suppressed band is dropped whole, including its new-page-after rule.
        LaidBand laid = LayoutBand(b, m_originX);
        if (laid.suppressed)
            continue;
        laid.level = level;
        Place(std::move(laid));
        if (m_paged && !b.newPageAfter.isEmpty() && b.newPageAfter.IsTrue(*this))
            m_newPagePending = true;
    }
}

// The height of the group run at `level` that starts at row `first`: its
// header, the inner groups' headers and footers, the details and its
// footer, each band as tall as it grows for its row.
double ReportRun::GroupRunHeight(int level, int first)
{
    // Only measures: bands are laid out for each row but never placed. For each row it adds the
    // headers of this level and inner levels that begin there, then the details, then the footers
    // of groups ending there, innermost first. This is the same order RunRecords places them in.
    const int groups = static_cast<int>(m_t.groups.size());
    const int end = m_groupEnd[static_cast<size_t>(level)][static_cast<size_t>(first)];
    const int saved = m_row;
    double height = 0;
    auto add = [&](const std::vector<Band>& bands) {
        for (const Band& b : bands) {
            const LaidBand laid = LayoutBand(b, m_originX);
            if (!laid.suppressed)
                height += laid.height;
        }
    };
    for (int r = first; r < end; ++r) {
        m_row = r;
        for (int l = level; l < groups; ++l)
            if (m_groupStart[static_cast<size_t>(l)][static_cast<size_t>(r)] == r)
                add(m_t.groups[static_cast<size_t>(l)].headers);
        add(m_t.details);
        for (int l = groups - 1; l >= level; --l)
            if (m_groupEnd[static_cast<size_t>(l)][static_cast<size_t>(r)] == r + 1)
                add(m_t.groups[static_cast<size_t>(l)].footers);
    }
    m_row = saved;
    return height;
}

void ReportRun::RunRecords()
{
    const int groups = static_cast<int>(m_t.groups.size());
    const int n = m_data.size();
    // Report headers see the first row when there is one; with no rows m_row stays -1 and every
    // field reads null.
    m_row = n > 0 ? 0 : -1;
    PlaceBands(m_t.reportHeaders);
    for (int i = 0; i < n; ++i) {
        // level becomes the outermost group that starts at row i. Row 0 opens every group, and
        // level == groups means only details follow.
        int level = groups;
        for (int l = 0; l < groups; ++l) {
            if (i == 0 || m_groupStart[static_cast<size_t>(l)][static_cast<size_t>(i)] == i) {
                level = l;
                break;
            }
        }
        if (i > 0) {
            m_row = i - 1;
            // Before the new groups open, footers of the groups closing at row i are placed from
            // the innermost outward, evaluated against the last row of those groups.
            for (int l = groups - 1; l >= level; --l) {
                // m_openGroups counts the levels that are still open while each footer is placed.
                m_openGroups = l + 1;
                PlaceBands(m_t.groups[static_cast<size_t>(l)].footers);
            }
        }
        m_openGroups = level;
        m_row = i;
        for (int l = level; l < groups; ++l) {
            const Group& g = m_t.groups[static_cast<size_t>(l)];
            // A group that resets page numbers forces a fresh page at each new instance after the
            // first row; otherwise a true new-page-before rule only marks a new page as pending.
            if (m_paged && g.resetPageNumber && i > 0) {
                NewPage(true);
            } else if (m_paged && !g.newPageBefore.isEmpty() && m_pageHasBody &&
                       g.newPageBefore.IsTrue(*this)) {
                m_newPagePending = true;
            }
            if (m_paged && g.keepTogether)
                KeepGroupTogether(l);
            // A group's header goes with the group's first detail: Place
            // holds it until the detail comes (see Place).
            PlaceBands(g.headers, l);
            m_openGroups = l + 1;
        }
        PlaceBands(m_t.details);
        if (m_paged) {
            // Page totals read the first and last detail rows placed on the current page.
            if (m_pageFirstRow < 0)
                m_pageFirstRow = i;
            m_lastPlacedRow = i;
        }
    }
    // After the last row, every group closes, innermost first, evaluated against the last row.
    if (n > 0) {
        m_row = n - 1;
        for (int l = groups - 1; l >= 0; --l) {
            m_openGroups = l + 1;
            PlaceBands(m_t.groups[static_cast<size_t>(l)].footers);
        }
    }
    m_openGroups = 0;
    PlaceBands(m_t.reportFooters);
}

LaidBand ReportRun::RunFlow(double widthDots, int pageNumber)
{
    // Flow mode lays all records into one band of the given width with no page breaks, and the
    // band's height is the final y.
    m_paged = false;
    m_originX = 0;
    m_width = widthDots;
    m_pageNumber = pageNumber;
    m_y = 0;
    RunRecords();
    LaidBand out;
    out.height = m_y;
    out.items = std::move(m_flowItems);
    return out;
}

} // namespace zemlo::report
