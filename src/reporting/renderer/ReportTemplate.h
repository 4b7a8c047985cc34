#pragma once
// A report template as read from its .rpt file: page, styles, formula
// values, sort order, groups and bands with their elements. Sizes and
// positions are in millimetres, font sizes in points. The file format is
// described in docs/report-format.md; TemplateReader reads it.

#include "Barcode.h"
#include "Expression.h"

#include <QColor>
#include <QPageSize>
#include <QString>
#include <memory>
#include <vector>

namespace zemlo::report {

struct TextStyle
{
    QString font = QStringLiteral("DejaVu Sans");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    QColor background;                   // invalid: none
    Qt::Alignment align = Qt::AlignLeft; // left, center, right
    Qt::Alignment valign = Qt::AlignTop; // top, middle, bottom
    bool wrap = true;
    // Points; above 0 a fixed-height text that does not fit its box is set
    // smaller, down to this size, before it is cut.
    double minSize = 0;
    double border = 0; // mm; 0: no frame
    QColor borderColor = Qt::black;
    double padding = 0; // mm inside the frame
};

// Style attributes given as "=expression": worked out for every record.
struct DynamicStyle
{
    Expression bold;
    Expression italic;
    Expression underline;
    Expression color;
    Expression background;
    Expression font; // a family name; blank keeps the element's font
    Expression size; // points; blank, zero or out of range keeps the element's size
    bool isEmpty() const
    {
        return bold.isEmpty() && italic.isEmpty() && underline.isEmpty() && color.isEmpty() &&
               background.isEmpty() && font.isEmpty() && size.isEmpty();
    }
};

enum class ElementKind { Text, Field, Total, Line, Box, Picture, RichText, Subreport, Barcode };
enum class Aggregate { Sum, Count, Avg, Min, Max, Distinct };
enum class PictureFit { Contain, Stretch, Actual };

struct ReportTemplate;

struct Element
{
    ElementKind kind = ElementKind::Text;
    qint64 line = 0; // where it stands in the file, for messages
    double x = 0, y = 0, w = 0, h = 0;
    double x2 = 0, y2 = 0; // lines end here
    TextStyle style;
    DynamicStyle dynamic;
    Expression suppress;
    bool canGrow = false;

    TextTemplate text;        // Text
    Expression value;         // Field, RichText, Total (what is summed), Picture (blob or path),
                              // Barcode (what it encodes)
    QString format;           // Field, Total
    bool valueIsPath = false; // Picture: `value` gives a file path rather than the picture

    // Total
    Aggregate aggregate = Aggregate::Sum;
    QString scope; // "" report, "page", or a group's name
    bool running = false;

    // Line and Box
    double penWidth = 0.2; // mm
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor penColor = Qt::black;
    QColor fill;
    double radius = 0;

    // Picture from a file named in the template (relative to the template)
    QString file;
    PictureFit fit = PictureFit::Contain;

    // Barcode
    BarcodeType barcodeType = BarcodeType::Code128;

    // Subreport
    QString subreportName;     // the name callers give data for
    QString subreportTemplate; // file of its own, when not inline
    std::shared_ptr<ReportTemplate> inlineTemplate;
    QString subreportQuery;                         // overrides the sub-template's <query>
    std::vector<std::pair<QString, QString>> links; // child field, parent field
};

enum class BandKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};

struct Band
{
    BandKind kind = BandKind::Detail;
    qint64 line = 0;
    double height = 0;
    Expression suppress;
    bool suppressIfBlank = false;
    bool keepTogether = true;
    Expression newPageBefore;
    Expression newPageAfter;
    std::vector<Element> elements;
};

struct Group
{
    QString name;
    qint64 line = 0;
    Expression key;
    bool repeatHeader = false;
    Expression newPageBefore;
    bool resetPageNumber = false;
    bool keepTogether = false; // the whole run moves to the next page rather than be cut
    std::vector<Band> headers;
    std::vector<Band> footers;
};

struct SortKey
{
    Expression key;
    bool descending = false;
};

struct FormulaDef
{
    QString name;
    qint64 line = 0;
    QString defaultText;
    Expression expr; // used when the caller gives no value, when set
};

struct PageSetup
{
    QPageSize size = QPageSize(QPageSize::A4);
    bool landscape = false;
    double top = 10, right = 10, bottom = 10, left = 10; // mm
    // The paper as laid out (landscape swaps width and height), in mm.
    double Width() const;
    double Height() const;
};

struct ReportTemplate
{
    QString name;
    QString title;
    QString file; // where it was read from (for messages and relative files)
    PageSetup page;
    QString query;
    std::vector<FormulaDef> formulas;
    std::vector<SortKey> sort;
    std::vector<Band> reportHeaders, pageHeaders, details, pageFooters, reportFooters;
    std::vector<Group> groups; // outermost first

    const FormulaDef* FindFormula(const QString& name) const;
    int GroupIndex(const QString& name) const; // -1 when none
};

} // namespace zemlo::report
