#include "ResultValue.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace zemlo {

namespace {

const QChar kAtMost(0x2264);  // ≤
const QChar kAtLeast(0x2265); // ≥

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsRunChar(QChar c)
{
    return IsAsciiDigit(c) || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// A number as written: [start, end) of the text, its digits without
// grouping, whether it reads at all and whether a comma spoilt it.
struct NumberRun
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool valid = false;
    bool strayComma = false;
    QString digits;
    double value = 0;
};

// The integer part of a number: plain digits, or grouped the Western way
// (1-3 digits, then groups of 3) or the Indian way (1-2 digits, groups of
// 2, a last group of 3).
bool GroupedInteger(const QString& part)
{
    static const QRegularExpression western(QStringLiteral(R"(^\d{1,3}(?:,\d{3})+$)"));
    static const QRegularExpression indian(QStringLiteral(R"(^\d{1,2}(?:,\d{2})*,\d{3}$)"));
    return western.match(part).hasMatch() || indian.match(part).hasMatch();
}

// Reads the run of digits, commas and points that starts at `at` (a digit,
// or a point before a digit), with `negative` telling whether a minus sign
// stood before it. Commas and points at the end of the run are
// punctuation, not part of the number.
NumberRun ReadRun(const QString& text, qsizetype at, bool negative)
{
    NumberRun run;
    run.start = at;
    qsizetype end = at;
    while (end < text.size() && IsRunChar(text.at(end)))
        ++end;
    while (end > at &&
           (text.at(end - 1) == QLatin1Char(',') || text.at(end - 1) == QLatin1Char('.')))
        --end;
    run.end = end;
    const QString written = text.mid(at, end - at);
    const QStringList parts = written.split(QLatin1Char('.'));
    if (written.isEmpty() || parts.size() > 2)
        return run;
    QString integer = parts.at(0);
    const QString fraction = parts.size() == 2 ? parts.at(1) : QString();
    if (fraction.contains(QLatin1Char(','))) {
        run.strayComma = true;
        return run;
    }
    if (integer.contains(QLatin1Char(','))) {
        if (!GroupedInteger(integer)) {
            run.strayComma = true;
            return run;
        }
        integer.remove(QLatin1Char(','));
    }
    if (integer.isEmpty() && fraction.isEmpty())
        return run;
    run.digits = (negative ? QStringLiteral("-") : QString()) +
                 (integer.isEmpty() ? QStringLiteral("0") : integer) +
                 (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    bool ok = false;
    run.value = run.digits.toDouble(&ok);
    run.valid = ok;
    return run;
}

// Whether a number run starts at `at`: a digit, or a point followed by one.
bool StartsNumber(const QString& text, qsizetype at)
{
    if (at >= text.size())
        return false;
    if (IsAsciiDigit(text.at(at)))
        return true;
    return text.at(at) == QLatin1Char('.') && at + 1 < text.size() && IsAsciiDigit(text.at(at + 1));
}

// Whether the minus sign at `minus` belongs to the number after it: it
// opens the text or follows a blank or a punctuation mark, not a digit or
// a letter ("13-17" is a hyphen, "-2 - 2" and "Adult: -2" are signs).
bool IsSign(const QString& text, qsizetype minus, qsizetype floor)
{
    if (minus < floor || text.at(minus) != QLatin1Char('-'))
        return false;
    if (minus == floor)
        return true;
    const QChar before = text.at(minus - 1);
    return !before.isLetterOrNumber() && before != QLatin1Char('.');
}

// A signed number starting exactly at `at` (a "+" or "-" allowed); an
// invalid run when none starts there.
NumberRun SignedNumberAt(const QString& text, qsizetype at)
{
    bool negative = false;
    if (at < text.size() && (text.at(at) == QLatin1Char('-') || text.at(at) == QLatin1Char('+'))) {
        negative = text.at(at) == QLatin1Char('-');
        ++at;
    }
    if (!StartsNumber(text, at))
        return {};
    return ReadRun(text, at, negative);
}

bool UnitStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('%') || c == QLatin1Char('/') || c == QChar(0x00B5) ||
           c == QChar(0x03BC);
}

bool HasDigit(const QString& text)
{
    for (const QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

// The last number run of text[floor, end): its start, or -1.
qsizetype LastRunStart(const QString& text, qsizetype floor, qsizetype end)
{
    qsizetype i = end;
    while (i > floor && !IsAsciiDigit(text.at(i - 1)))
        --i;
    if (i == floor)
        return -1;
    while (i > floor && IsRunChar(text.at(i - 1)))
        --i;
    while (i < end && !StartsNumber(text, i))
        ++i;
    return i < end ? i : -1;
}

// The first number run of text[from, end): its start, or -1.
qsizetype FirstRunStart(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (StartsNumber(text, i))
            return i;
    return -1;
}

// Whether the text holds a "<", ">", "≤" or "≥" limit as well.
bool HoldsLimit(const QString& text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == kAtMost || c == kAtLeast)
            return true;
    return false;
}

std::optional<ReferenceRange> Between(const QString& text)
{
    for (qsizetype h = text.indexOf(QLatin1Char('-')); h >= 0;
         h = text.indexOf(QLatin1Char('-'), h + 1)) {
        // A hyphen inside a word ("Non-Reactive", "Borderline-High") joins
        // no bounds.
        if (h > 0 && h + 1 < text.size() && text.at(h - 1).isLetter() && text.at(h + 1).isLetter())
            continue;
        const qsizetype leftStart = LastRunStart(text, 0, h);
        const qsizetype rightStart = FirstRunStart(text, h + 1);
        if (leftStart < 0 || rightStart < 0)
            continue;
        const NumberRun low = ReadRun(text, leftStart, IsSign(text, leftStart - 1, 0));
        // The first number after the hyphen; a minus sign of its own
        // stands after the hyphen ("-5 - -1").
        const NumberRun high = ReadRun(text, rightStart, IsSign(text, rightStart - 1, h + 1));
        if (!low.valid || !high.valid)
            return ReferenceRange{}; // a bound that is not a number: no range at all
        // Only a unit may stand between the low bound and the hyphen
        // ("3.5 g/dl - 5.5"), and only blanks and a sign after it: a number
        // further away belongs to another clause of the text.
        const QString before = text.mid(low.end, h - low.end).trimmed();
        const QString after = text.mid(h + 1, rightStart - h - 1).trimmed();
        if ((!before.isEmpty() && (!UnitStart(before.front()) || HasDigit(before) ||
                                   before.contains(QRegularExpression(QStringLiteral("[,;:]"))))) ||
            !(after.isEmpty() || after == QLatin1String("-") || after == QLatin1String("+")))
            continue;
        // Bands of an interpretation ("Desirable < 200, Borderline 200-239,
        // High >= 240"): no one range tells normal from abnormal, so none
        // is taken rather than a wrong one.
        if (HoldsLimit(text))
            return ReferenceRange{};
        ReferenceRange r;
        r.form = ReferenceRange::Form::Between;
        r.low = low.value;
        r.high = high.value;
        return r;
    }
    return std::nullopt;
}

// The limit after the sign at `at`: blanks and "=" may stand between.
std::optional<double> LimitAfter(const QString& text, qsizetype at)
{
    while (at < text.size() && (text.at(at).isSpace() || text.at(at) == QLatin1Char('=')))
        ++at;
    const NumberRun run = SignedNumberAt(text, at);
    if (!run.valid)
        return std::nullopt;
    return run.value;
}

qsizetype IndexOfAny(const QString& text, QChar a, QChar b)
{
    const qsizetype i = text.indexOf(a);
    const qsizetype j = text.indexOf(b);
    if (i < 0)
        return j;
    return j < 0 ? i : std::min(i, j);
}

} // namespace

ResultValue ReadResultValue(const QString& text)
{
    ResultValue v;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i).isSpace() || text.at(i) == QLatin1Char('*')))
        ++i;
    if (i == n)
        return v;
    v.kind = ResultValue::Kind::Text;
    const QChar c = text.at(i);
    const bool equals = i + 1 < n && text.at(i + 1) == QLatin1Char('=');
    if (c == QLatin1Char('<')) {
        v.qualifier = equals ? ValueQualifier::AtMost : ValueQualifier::Below;
        i += equals ? 2 : 1;
    } else if (c == QLatin1Char('>')) {
        v.qualifier = equals ? ValueQualifier::AtLeast : ValueQualifier::Above;
        i += equals ? 2 : 1;
    } else if (c == kAtMost) {
        v.qualifier = ValueQualifier::AtMost;
        ++i;
    } else if (c == kAtLeast) {
        v.qualifier = ValueQualifier::AtLeast;
        ++i;
    }
    while (i < n && text.at(i).isSpace())
        ++i;
    const NumberRun run = SignedNumberAt(text, i);
    if (!run.valid) {
        v.strayComma = run.strayComma;
        v.qualifier = ValueQualifier::None;
        return v;
    }
    QString rest = text.mid(run.end).trimmed();
    if (rest == QLatin1String("."))
        rest.clear(); // "7." is 7
    if (!rest.isEmpty() && (HasDigit(rest) || !UnitStart(rest.front()))) {
        v.qualifier = ValueQualifier::None;
        return v;
    }
    v.kind = ResultValue::Kind::Number;
    v.number = run.value;
    v.digits = run.digits;
    v.unit = rest;
    return v;
}

ReferenceRange ReadReferenceRange(const QString& text)
{
    if (const std::optional<ReferenceRange> between = Between(text))
        return *between;
    ReferenceRange r;
    auto limit = [&](qsizetype at, ReferenceRange::Form form) {
        const std::optional<double> value = LimitAfter(text, at);
        if (!value)
            return r;
        r.form = form;
        if (form == ReferenceRange::Form::Above)
            r.low = *value;
        else
            r.high = *value;
        return r;
    };
    if (const qsizetype at = IndexOfAny(text, QLatin1Char('<'), kAtMost); at >= 0)
        return limit(at + 1, ReferenceRange::Form::Below);
    if (const qsizetype at = IndexOfAny(text, QLatin1Char('>'), kAtLeast); at >= 0)
        return limit(at + 1, ReferenceRange::Form::Above);
    if (const qsizetype at = text.indexOf(QLatin1String("UPTO"), 0, Qt::CaseInsensitive); at >= 0)
        return limit(at + 4, ReferenceRange::Form::Upto);
    return r;
}

RangeSide CompareToRange(const ResultValue& value, const ReferenceRange& range)
{
    if (!value.IsNumber() || range.form == ReferenceRange::Form::None)
        return RangeSide::Unknown;
    const bool hasLow =
        range.form == ReferenceRange::Form::Between || range.form == ReferenceRange::Form::Above;
    const bool hasHigh = range.form != ReferenceRange::Form::Above;
    const double x = value.number;
    // Every value the qualifier allows lies below the low bound, or above
    // the high one; a plain number is the one value it allows.
    bool low = false, high = false;
    switch (value.qualifier) {
    case ValueQualifier::None:
        low = hasLow && x < range.low;
        high = hasHigh && x > range.high;
        break;
    case ValueQualifier::Below:
        low = hasLow && x <= range.low;
        break;
    case ValueQualifier::AtMost:
        low = hasLow && x < range.low;
        break;
    case ValueQualifier::Above:
        high = hasHigh && x >= range.high;
        break;
    case ValueQualifier::AtLeast:
        high = hasHigh && x > range.high;
        break;
    }
    if (low)
        return RangeSide::Low;
    if (high)
        return RangeSide::High;
    // A qualified value that reaches over a bound cannot be placed.
    switch (value.qualifier) {
    case ValueQualifier::None:
        return RangeSide::Inside;
    case ValueQualifier::Below:
    case ValueQualifier::AtMost:
        return hasLow ? RangeSide::Unknown : RangeSide::Inside;
    case ValueQualifier::Above:
    case ValueQualifier::AtLeast:
        return hasHigh ? RangeSide::Unknown : RangeSide::Inside;
    }
    return RangeSide::Unknown;
}

RangeSide CompareToRange(const QString& value, const QString& range)
{
    return CompareToRange(ReadResultValue(value), ReadReferenceRange(range));
}

} // namespace zemlo
