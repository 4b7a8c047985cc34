#pragma once
// Calculated and checked parameters. A line's formula names the lines it
// uses by their codes (the formula cell of another line) and is read
// strictly from left to right, without operator precedence:
// "TC-HDL-TG/5" is ((TC - HDL) - TG) / 5. Operands are looked up from the
// line itself upwards, within the same visit; a line below is never used.
// A comparison ("N+L+M+E+B=100", "<", ">") checks the typed values instead
// of computing one. Arithmetic is exact decimal (Decimal.h): a
// differential of 60.5 + 30.2 + 5.1 + 3.1 + 1.1 comes to 100 exactly.
// Operand values are read by the one value reader (ResultValue.h): digit
// grouping counts ("8,000"), a qualified value (">600"), a unit or text
// is no operand.
//
// An operand that names no line warns and computes nothing; one whose line
// holds no number computes nothing. Results are written with fixed
// decimals and no digit grouping ("10500.00"). The questions go through the
// prompter: "Calculated Value " offers the value, and Cancel keeps the
// typed text.

#include "Decimal.h"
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
// of many visits and has simpler rules: "+", "-", "*", "/" only, no
// "RESULT CALCULATION" formatting, no ratio. In both a formula that is only
// a code names its line for others and leaves the typed value as it is.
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
// when the value is not a plain number, and, with `failure` set, for a
// division by zero or a result out of range.
std::optional<Decimal> Applyopration(const Decimal& running, const QString& strcolvalue,
                                     QChar opration, EntryKind kind = EntryKind::PatientWise,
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
    Decimal value;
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

// The value a formula's line would show, without asking or warning: the
// reading of `lines[row]`'s formula with operands from the lines above.
// Nothing for a plain code, a comparison or a reading that fails.
std::optional<Decimal> FormulaValue(const ResultLines& lines, size_t row,
                                    EntryKind kind = EntryKind::PatientWise);

// Whether a checking line (its formula a comparison, as "N+L+E+M+B=100")
// stands: every line it names holds a number and the comparison is true.
// A line whose formula is no comparison always stands. A differential
// filled in part leaves its total unprinted, whatever value it shows.
bool CheckStands(const ResultLines& lines, size_t row, EntryKind kind = EntryKind::PatientWise);

} // namespace zemlo::results
