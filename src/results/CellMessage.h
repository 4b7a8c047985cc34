#pragma once
// The messages of the haematology analysers (cell counters), decoded into
// named values and the three size-distribution curves (WBC, RBC, PLT).
//
// Each analyser model has its own message layout, read from the data file
// CellLayouts.json built into the program: fixed character positions,
// fields separated by ";", or values after tags. A layout also says how a
// message must look before anything is read from it (its least length, the
// texts it must hold) and where its curves and threshold marks lie.
//
// The messages come from outside the program: every slice is bounds-checked.
// A message too short or malformed for its model gives empty values and no
// curves, never a value read from the wrong characters.
//
//   const CellModel* model = CellLayouts::Shipped().Model("C19");
//   DecodedMessage m = DecodeMessage(*model, message);
//   m.Value("WBC"); // "6500"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace zemlo::results {

// Records: the analyser sends its results as records under its own codes
// (the serial and HL7 links); the laboratory's code map decodes them
// (AnalyserCodes.h), the layout itself places no values.
enum class CellLayoutKind { Fixed, Fields, Tags, Records };
enum class CellValueKind { Text, Number, Date, Time };
enum class CurveSource { Digits3, Fields, Tags };

struct CellValueDef
{
    int serial = 0;
    QString code;
    int start = 0;  // fixed: 1-based first character
    int length = 0; // fixed: characters; tags: characters read after the tag
    int field = 0;  // fields: 1-based field number
    QString tag;    // tags: the text before the value
    bool listed = false;
    CellValueKind kind = CellValueKind::Text;
    QChar oper; // '+', '-', '*', '/' or null for none
    std::optional<double> operand;
};

// Where one kind's curve and marks lie in a message, and how it is drawn.
struct CurveDef
{
    int start = 0;          // Digits3: a start character, or minus a count from the end
    std::vector<int> marks; // Digits3: start characters of the three-digit marks
    int fieldFrom = 0;      // Fields: the fields after `after`, counted from 0
    int fieldTo = 0;
    QString curveTag, endTag; // Tags: the curve lies between these
    QString markTag, markEnd; // Tags: the marks lie between these
    int markCount = 0;
    double factor = 1;
    QColor fill;
};

struct HistogramDef
{
    int frameX = 0, frameWidth = 0, frameTop = 0, frameHeight = 0;
    CurveSource source = CurveSource::Digits3;
    QString after;         // Fields: the curves follow the first of these
    int step = 1;          // x distance between points
    bool close = false;    // a line down to the base line after the last point
    double markFactor = 1; // Tags: marks are value x this, rounded
    std::array<CurveDef, 3> curves;
};

struct CellModel
{
    QString code;
    CellLayoutKind layout = CellLayoutKind::Fixed;
    int minLength = 0;
    int length = 0; // the exact length curves counted from the end need; 0: any
    QStringList holds;
    std::vector<CellValueDef> values;
    std::optional<HistogramDef> histogram;
};

class CellLayouts final
{
public:
    // The layouts shipped with the program (CellLayouts.json).
    static const CellLayouts& Shipped();
    // Layouts from a data file's text; nothing, with `error` saying why,
    // for a file that is not one.
    static std::optional<CellLayouts> FromJson(const QByteArray& json, QString* error = nullptr);

    // Nothing for an unknown model, the empty code included.
    const CellModel* Model(const QString& code) const;
    QStringList Codes() const;

private:
    std::map<QString, CellModel> m_models;
};

// "Numeric": an optional sign, digits and at most one point, blanks around
// allowed; at least one digit.
bool IsCellNumber(const QString& text);

// A sample number as the analyser's rows are told apart by it: its digits
// (blanks around allowed) as a whole number; nothing for any other text.
std::optional<qint64> SampleNumber(const QString& text);

struct CellValue
{
    QString code;
    bool listed = false;
    QString value;
};

// One kind's curve: points (x, height) in the frame's units, heights the
// value times the model's factor, rounded halves to even; marks are x.
struct Curve
{
    std::vector<std::pair<int, int>> points;
    std::vector<int> marks;
};

struct DecodedMessage
{
    std::vector<CellValue> values;              // every definition, in layout order
    std::array<std::optional<Curve>, 3> curves; // WBC, RBC, PLT; none when absent
    // The message fitted its model and gave at least one listed value.
    bool decoded = false;

    QString Value(const QString& code) const;
};

DecodedMessage DecodeMessage(const CellModel& model, const QString& message);

} // namespace zemlo::results
