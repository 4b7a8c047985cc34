#pragma once
// Calculated and checked parameters. A line's formula names the lines it
// uses by their codes (the formula cell of another line) and is read
// strictly from left to right, without operator precedence:
// "TC-HDL-TG/5" is ((TC - HDL) - TG) / 5. Operands are looked up from the
// line itself upwards, within the same visit; a line below is never used.
// A comparison ("N+L+M+E+B=100", "<", ">") checks the typed values instead
// of computing one. Arithmetic is single precision throughout.
//
// An operand that names no line warns and computes nothing; one whose line
// holds no number computes nothing. Results are written with fixed
// decimals and no digit grouping ("10500.00"). The questions go through the
// prompter: "Calculated Value " offers the value, and Cancel keeps the
// typed text.

#include "ResultLine.h"

#include <QChar>
#include <functional>
#include <optional>

namespace zemlo {
class Prompter;
class SettingsValues;
} // namespace zemlo

namespace zemlo::results {

// Patient-wise entry holds one visit; test-wise (the bench) holds one test
// of many visits and has simpler rules: "+", "-", "*", "/" only, a code
// alone offers its value, no "RESULT CALCULATION" formatting, no ratio.
enum class EntryKind { PatientWise, TestWise };

struct EvaluationSettings
{
    bool highlightAbnormal = false; // "HIGHLIGHT ABNORMAL VALUES"
    bool resultCalculation = false; // "RESULT CALCULATION"
    bool applyRatio = false;        // "APPLY RATIO FORMULA"

    static EvaluationSettings From(const SettingsValues& settings);
};

struct FormulaOutcome
{
    enum Kind { Nothing, NewText, Stop } kind = Nothing;
    QString text;    // NewText: the line's new result
    QString message; // Stop: why the entry is refused (already shown)
    // Completed by a final bracketed operand or satisfied by a comparison:
    // a ratio line then reads "value:1".
    bool ratio = false;
};

// The value text of the operand `colString` as seen from `lines[row]`: the
// result (without a leading "*") of the nearest line at or above it, in
// the same visit, whose formula cell is the code; a number stands for
// itself. Nothing, after the warning "Check formula for  " + code, when
// neither.
std::optional<QString> GetColvalue(const ResultLines& lines, size_t row, const QString& colString,
                                   Prompter& prompter);

// `running` combined with the number `strcolvalue` by `opration`. Nothing
// when the value is not a number, and, with `failure` set, for a division
// by zero or a result that is no finite number.
std::optional<float> Applyopration(float running, const QString& strcolvalue, QChar opration,
                                   EntryKind kind = EntryKind::PatientWise,
                                   QString* failure = nullptr);

// The plain reading of a formula, left to right, for any source of
// operand values: `operand` answers the value text of a code (nothing when
// it is unknown; the reading then fails).
struct FormulaReading
{
    enum End {
        Failed,     // an operand unknown, empty or no number, or the arithmetic failed
        PlainCode,  // no operator, bracket or comparison: a code naming a line
        Computed,   // read to the end
        Bracket,    // completed by a final bracketed operand
        Comparison, // stopped at "=", "<" or ">"
    } end = Failed;
    float value = 0;
    QChar comparison;            // Comparison: '=', '<' or '>'
    QString target;              // Comparison: the text after it
    QString lastValue;           // the value text of the last operand combined
    bool endsInOperator = false; // Computed: no operand after the last operator
    QString failure;             // Failed by the arithmetic: its description
};
using OperandValue = std::function<std::optional<QString>(const QString& code)>;
FormulaReading ReadFormula(const QString& formula, const OperandValue& operand,
                           EntryKind kind = EntryKind::PatientWise);

// Evaluates the formula of `lines[row]` (two characters or more).
FormulaOutcome CalcFormulaValue(const ResultLines& lines, size_t row,
                                const EvaluationSettings& settings, EntryKind kind,
                                Prompter& prompter);

// A single-precision value as text: up to seven significant digits, no
// exponent, no trailing zeros ("14", "1.5", "0.3333333").
QString SingleText(float value);
// Fixed decimals, a point, no digit grouping ("10500.00").
QString FixedDecimals(double value, int decimals);

} // namespace zemlo::results
