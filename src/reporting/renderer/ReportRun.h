#pragma once
// One run of a template over its rows: the engine behind RenderReport. A
// paged run fills pages; a flow run (a sub-report) lays everything out in
// one tall strip that its parent band places. Internal to the renderer.

#include "Expression.h"
#include "LayoutEngine.h"

#include <QHash>
#include <map>
#include <vector>

class QPaintDevice;

namespace zemlo::report {

struct LaidBand
{
    double height = 0;           // dots
    std::vector<DrawItem> items; // y from the band's top, x from the paper's left
    bool keepTogether = true;
    bool suppressed = false;
    BandKind kind = BandKind::Detail;
    int level = -1; // the group of a group header
};

// Caches shared by a report and its sub-reports.
struct RunEnvironment
{
    const ReportInputs* inputs = nullptr;
    QHash<QString, std::shared_ptr<const ReportTemplate>> templates;
    std::map<QString, ReportData> queries; // key: SQL and values
    QHash<QString, std::shared_ptr<const QImage>> pictures;
};

// A paint device of 1200 dots per inch for laying out rich text.
QPaintDevice* LayoutDevice();

class ReportRun final : public EvalContext
{
public:
    ReportRun(const ReportTemplate& report, const ReportData& data,
              const QHash<QString, QString>& formulas, RunEnvironment& env, int depth);

    void RunPaged(RenderedReport* out);
    LaidBand RunFlow(double widthDots, int pageNumber);

    QVariant Field(const QString& name) const override;
    QVariant Formula(const QString& name) const override;
    QVariant Special(const QString& name) const override;
    QVariant GroupRows(const QString& group) const override;

private:
    // Set up
    void CheckFields(const ReportData& data) const;
    void SortRows();
    void ComputeGroupRanges();

    // The record loop, shared by both kinds of run
    void RunRecords();
    void PlaceBands(const std::vector<Band>& bands, int level = -1);
    bool GroupBreaks(int level, int row) const;
    double GroupRunHeight(int level, int first);

    // Band layout (BandLayout.cpp)
    LaidBand LayoutBand(const Band& band, double originX);
    struct ElementOut;
    ElementOut LayoutElement(const Element& e, double widthDots);
    void LayoutText(const Element& e, const TextStyle& style, const QString& text, ElementOut* out);
    void LayoutRichText(const Element& e, const TextStyle& style, const QString& text,
                        ElementOut* out);
    void LayoutPicture(const Element& e, ElementOut* out);
    void LayoutBarcode(const Element& e, ElementOut* out);
    void LayoutSubreport(const Element& e, ElementOut* out);
    TextStyle ResolveStyle(const Element& e) const;
    QVariant Total(const Element& e);
    std::shared_ptr<const QImage> LoadPicture(const QString& path);

    // Pages (paged runs only)
    void Place(LaidBand band);
    void PlaceOne(LaidBand band);
    void Put(LaidBand band);
    void NewPage(bool newSegment = false);
    void ClosePage();
    void RepeatGroupHeaders();
    void KeepGroupTogether(int level);
    double Remaining() const { return m_bodyBottom - m_y; }
    void ResolvePageCounts();

    const ReportTemplate& m_t;
    ReportData m_data;
    const QHash<QString, QString>& m_formulas;
    RunEnvironment& m_env;
    int m_depth;
    bool m_paged = false;

    int m_row = -1;
    bool m_continued = false;
    mutable int m_formulaDepth = 0;
    std::vector<std::vector<int>> m_groupStart; // per level, per row
    std::vector<std::vector<int>> m_groupEnd;   // exclusive
    int m_openGroups = 0;

    // Layout geometry, dots
    double m_originX = 0;
    double m_width = 0;

    // Flow output
    std::vector<DrawItem> m_flowItems;
    double m_y = 0;

    // Paged output
    RenderedReport* m_out = nullptr;
    RenderedPage* m_page = nullptr;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    bool m_pageHasBody = false;
    bool m_newPagePending = false;
    int m_segment = 0;
    int m_pageNumber = 1;
    int m_pageFirstRow = -1;
    int m_lastPlacedRow = -1;
    std::vector<LaidBand> m_held; // group headers waiting for their first detail

    struct RunningTotal
    {
        int start = -1;
        int row = -1;
        double sum = 0;
        int count = 0;
    };
    std::map<const Element*, RunningTotal> m_running;
};

} // namespace zemlo::report
