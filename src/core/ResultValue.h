#pragma once
// Result values and reference ranges as laboratories type them: the one
// reader behind the abnormal mark of result entry, formulas, the delta
// check, the import and the report's H/L column. Whatever reads a result
// or a range as a number goes through here, so that a value is a number
// (or not) in the same way everywhere.
//
// A result value, after blanks and any abnormal marks "*" in front:
//   - an optional qualifier "<", "<=", ">", ">=", "≤" or "≥";
//   - a number: an optional sign, digits with or without grouping, an
//     optional decimal point ("." only). Grouping is Western ("8,000",
//     "1,000,000") or Indian ("2,50,000", "1,00,00,000"); any other comma
//     inside the digits makes the whole value text ("1,2", "2,5000");
//   - an optional unit after it that holds no digit and starts with a
//     letter, "%", "/" or "µ" ("17 mg", "8,000/cumm").
// Anything else ("NIL", "2-3 /hpf", "1:80", "(Insert)") is text: it is
// never weighed against a range and never used in arithmetic.
//
// A reference range, tried in this order:
//   "low - high"  the first hyphen with a number on each side, whatever
//                 label or unit stands around them: "4.5-11.0", "12 - 16",
//                 "-2 - 2", "3.5 g/dl - 5.5 g/dl", "Adult: 0.5-1.5",
//                 "1,50,000-4,50,000". A hyphen inside a word
//                 ("Non-Reactive") is no range, nor is a hyphen whose
//                 low number stands in another clause ("2 weeks; trace - 3").
//                 Bands of an interpretation that also hold a limit
//                 ("Desirable < 200, Borderline 200-239, High >= 240")
//                 give no range: no flag rather than a wrong one.
//   "< limit"     also "<=", "≤": values above the limit are high
//   "> limit"     also ">=", "≥": values below the limit are low
//   "UPTO limit"  (any case) as "<"
// A value on a bound is inside. A bound written with a stray comma makes
// no range.

#include <QString>

namespace zemlo {

// What a qualifier says about the true value: below, at most, above or
// at least the number written.
enum class ValueQualifier { None, Below, AtMost, Above, AtLeast };

struct ResultValue
{
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    ValueQualifier qualifier = ValueQualifier::None;
    double number = 0; // Number: the value, or the bound of a qualified value
    QString digits;    // Number: the number without grouping or "+": "250000", "-0.5"
    QString unit;      // Number: the unit written after it, trimmed
    // Text only because a comma inside the leading digits is not digit
    // grouping ("1,2"): what the operator meant as a number, so the
    // entry warns that it is not one.
    bool strayComma = false;

    bool IsNumber() const { return kind == Kind::Number; }
    // A number with neither qualifier nor unit: what arithmetic takes.
    bool IsPlainNumber() const
    {
        return kind == Kind::Number && qualifier == ValueQualifier::None && unit.isEmpty();
    }
};

ResultValue ReadResultValue(const QString& text);

struct ReferenceRange
{
    enum class Form { None, Between, Below, Above, Upto };
    Form form = Form::None;
    double low = 0;  // Between, Above
    double high = 0; // Between, Below, Upto
};

ReferenceRange ReadReferenceRange(const QString& text);

// Where a value lies against a range. A qualified value is outside only
// when every value it allows is: ">600" against 70-140 is high, "<0.005"
// against 0.27-4.20 is low, "<0.5" against "< 6" inside, "<100" against
// 70-140 cannot be told (Unknown). Text, an empty value or no range:
// Unknown.
enum class RangeSide { Unknown, Inside, Low, High };
RangeSide CompareToRange(const ResultValue& value, const ReferenceRange& range);
RangeSide CompareToRange(const QString& value, const QString& range);

} // namespace zemlo
