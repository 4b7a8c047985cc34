/*
 * Evaluates the formulas of result lines, reading each strictly from left to right. ReadFormula
 * scans a formula once, resolves every operand through a lookup the caller supplies, and folds it
 * into a running Decimal with Applyopration. It then reports how the scan ended. CalcFormulaValue
 * uses GetColvalue as that lookup, so an unknown code warns, and turns the reading into an
 * outcome: a refusal for a failed comparison, or a value offered or written. FormulaValue and
 * CheckStands repeat the reading silently with FindOperand, without asking or warning.
 */
#include "ResultFormula.h"

#include "FixedTests.h"
#include "Prompter.h"
#include "ResultValue.h"
#include "Session.h"

namespace zemlo::results {

namespace {

const QString kCalculatedValue = QStringLiteral("Calculated Value ");

void Inform(Prompter& prompter, const QString& text)
{
    Message m;
    m.text = text;
    m.icon = MessageIcon::Information;
    prompter.show(m);
}

// The text offered in "Calculated Value " for a finished calculation.
QString OfferedText(const QString& resultText, const Decimal& value)
{
    // Texts shorter than four characters are offered unchanged: "2.5" stays "2.5".
    if (resultText.size() < 4)
        return resultText;
    const qsizetype dot = resultText.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return value.ToFixed(2);
    // The count includes the dot itself. For "12.5" it is 2, so the value is offered with one
    // decimal. For "12.345" it is 4, and the text holds no ".00", so the value is offered with two
    // decimals.
    const qsizetype fromRight = resultText.size() - dot;
    if (fromRight == 1)
        return resultText;
    if (fromRight == 2)
        return value.ToFixed(1);
    return resultText.contains(QLatin1String(".00")) ? resultText : value.ToFixed(2);
}

int DecimalsOf(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    // For "0.25" the dot sits at 1 in four characters, giving 2. A text without a dot, such as
    // "12", gives 0.
    return dot < 0 ? 0 : static_cast<int>(t.size() - dot - 1);
}

} // namespace

EvaluationSettings EvaluationSettings::From(const SettingsValues& settings)
{
    EvaluationSettings s;
    s.highlightAbnormal = settings.On(QStringLiteral("HIGHLIGHT ABNORMAL VALUES"));
    s.resultCalculation = settings.On(QStringLiteral("RESULT CALCULATION"));
    // A yes/no switch: its true value may be stored as 1 or as -1.
    s.applyRatio = settings.Value(QStringLiteral("APPLY RATIO FORMULA")) != 0;
    return s;
}

namespace {

// The result (without a leading "*") of the nearest line at or above
// `row`, in the same visit, whose formula cell is `code`; a number stands
// for itself.
std::optional<QString> FindOperand(const ResultLines& lines, size_t row, const QString& code)
{
    // Only the unbroken run of lines sharing this booking is searched: the loop stops at the first
    // line of another visit.
    const qint64 visit = lines.at(row).bookingId;
    // This counts j down from row to 0 inclusive without the unsigned index wrapping below zero.
    for (size_t j = row + 1; j-- > 0;) {
        const ResultLine& line = lines[j];
        if (line.bookingId != visit)
            break;
        if (line.formula.trimmed().compare(code, Qt::CaseInsensitive) == 0) {
            QString value = line.value.trimmed();
            if (value.startsWith(QLatin1Char('*')))
                value = value.mid(1);
            return value;
        }
    }
    // A line coded with the same text takes precedence. A literal such as the 5 in "TC-HDL-TG/5"
    // stands for itself only when no line in the visit is coded "5".
    if (ReadResultValue(code).IsPlainNumber())
        return code;
    return std::nullopt;
}

// The number a comparison is made against; zero when its text is none.
Decimal ComparisonLimit(const FormulaReading& r)
{
    const ResultValue target = ReadResultValue(r.target);
    // A target that is no number, or whose digits fail to convert, compares as zero.
    return target.IsNumber() ? Decimal::FromDigits(target.digits).value_or(Decimal()) : Decimal();
}

} // namespace

std::optional<QString> GetColvalue(const ResultLines& lines, size_t row, const QString& colString,
                                   Prompter& prompter)
{
    const QString code = colString.trimmed();
    if (std::optional<QString> value = FindOperand(lines, row, code))
        return value;
    // This warns once for each operand that is neither a code in the visit nor a plain number.
    Inform(prompter, QStringLiteral("Check formula for  ") + code);
    return std::nullopt;
}

std::optional<Decimal> Applyopration(const Decimal& running, const QString& strcolvalue,
                                     QChar opration, EntryKind kind, QString* failure)
{
    const ResultValue read = ReadResultValue(strcolvalue);
    // A qualified value (">600") or text fails here without setting failure. Only the Decimal
    // arithmetic reports one.
    if (!read.IsPlainNumber())
        return std::nullopt;
    const std::optional<Decimal> b = Decimal::FromDigits(read.digits);
    if (!b)
        return std::nullopt;
    switch (opration.toLatin1()) {
    case '+':
        return running.Plus(*b, failure);
    case '-':
        return running.Minus(*b, failure);
    case '*':
        return running.Times(*b, failure);
    case '/':
        return running.Divide(*b, failure);
    case '^':
        if (kind == EntryKind::TestWise)
            return Decimal();
        return running.Power(*b, failure);
    default:
        // Any other character in the operator position yields zero.
        return Decimal();
    }
}

FormulaReading ReadFormula(const QString& formula, const OperandValue& operand, EntryKind kind)
{
    static const QString operators = QStringLiteral("+-*/^");
    FormulaReading reading;
    bool plain = true;
    for (const QChar c : formula)
        if (operators.contains(c) || QStringLiteral("()=<>").contains(c))
            plain = false;
    if (plain) {
        reading.end = FormulaReading::PlainCode;
        return reading;
    }

    Decimal running;
    // The reading starts from zero with a pending "+", so the first operand is added to zero.
    // "A*B" becomes (0+A)*B, and "-A" becomes 0-A, since the empty text before the sign combines
    // as nothing.
    QChar pending = QLatin1Char('+');
    QString current;
    // Combines one operand; false when the reading must give up.
    auto combine = [&](const QString& text) -> bool {
        const QString name = text.trimmed();
        if (name.isEmpty())
            return true; // a leading sign: nothing to combine yet
        const std::optional<QString> value = operand(name);
        if (!value)
            return false;
        // This is recorded before the arithmetic, so CalcFormulaValue can take its decimals from
        // the last operand.
        reading.lastValue = *value;
        const std::optional<Decimal> r =
            Applyopration(running, *value, pending, kind, &reading.failure);
        if (!r)
            return false;
        running = *r;
        return true;
    };
    auto finish = [&](FormulaReading::End end) {
        reading.end = end;
        // Nine decimals are more than any result shows, and few enough to
        // drop what a chain of quotients leaves behind (1/3*3 is 1).
        reading.value = running.Rounded(9);
        // The value is rounded even when the reading failed, which leaves the partial result.
        return reading;
    };

    const int n = static_cast<int>(formula.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = formula.at(i);
        if (operators.contains(c)) {
            if (!combine(current))
                return finish(FormulaReading::Failed);
            pending = c;
            current.clear();
        } else if (c == QLatin1Char('(')) {
            // Everything up to the first ")" is looked up as one operand name, not read as an
            // expression. A missing ")" takes the rest of the formula.
            qsizetype close = formula.indexOf(QLatin1Char(')'), i + 1);
            if (close < 0)
                close = n;
            if (!combine(formula.mid(i + 1, close - i - 1)))
                return finish(FormulaReading::Failed);
            current.clear();
            // A bracket that closes the formula, or never closes, ends the reading as Bracket.
            if (close >= n - 1)
                return finish(FormulaReading::Bracket);
            // The character after ")" becomes the next operator, and i jumps onto it. In "(A)+B",
            // close is 2, pending becomes "+", and the loop resumes at B.
            pending = formula.at(close + 1);
            i = static_cast<int>(close + 1);
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            if (!combine(current))
                return finish(FormulaReading::Failed);
            reading.comparison = c;
            // The text after the sign is kept as written and not evaluated. For "N+L+M+E+B=100"
            // the target is "100".
            reading.target = formula.mid(i + 1).trimmed();
            return finish(FormulaReading::Comparison);
        } else {
            current += c;
        }
    }
    // "A+B+" ends with an empty operand. Combining it changes nothing, so the reading is Computed
    // with A+B and this flag set.
    reading.endsInOperator = current.trimmed().isEmpty();
    if (!combine(current))
        return finish(FormulaReading::Failed);
    return finish(FormulaReading::Computed);
}

FormulaOutcome CalcFormulaValue(const ResultLines& lines, size_t row,
                                const EvaluationSettings& settings, EntryKind kind,
                                Prompter& prompter)
{
    const ResultLine& line = lines.at(row);
    const QString formula = line.formula.trimmed();
    // One-character formulas are ignored.
    if (formula.size() < 2)
        return {};
    const bool patientWise = kind == EntryKind::PatientWise;
    // A test or profile with the direct-calculation rule gets its value written without a
    // question.
    const bool direct = patientWise && FixedRuleFor(line.testId, line.profileId) ==
                                           FixedTestRule::DirectCalculation;

    FormulaReading r = ReadFormula(
        formula, [&](const QString& code) { return GetColvalue(lines, row, code, prompter); },
        kind);

    auto offer = [&](const QString& offered) -> std::optional<QString> {
        return prompter.askText({kCalculatedValue, QString(), offered});
    };
    auto answered = [](const std::optional<QString>& answer, bool ratio) -> FormulaOutcome {
        if (!answer)
            return {}; // cancelled: the typed text stands
        return {FormulaOutcome::NewText, *answer, {}, ratio};
    };
    auto stop = [&](const QString& message) -> FormulaOutcome {
        Inform(prompter, message);
        return {FormulaOutcome::Stop, {}, message, false};
    };

    // A code names this line for others: the typed value stands.
    if (r.end == FormulaReading::PlainCode)
        return {};
    if (r.end == FormulaReading::Failed) {
        // An unknown operand has already warned in GetColvalue. An operand that is no number fails
        // silently.
        if (!r.failure.isEmpty())
            Inform(prompter, r.failure);
        return {};
    }
    const QString value = r.value.ToText();
    if (r.end == FormulaReading::Comparison) {
        const Decimal limit = ComparisonLimit(r);
        // If N+L+M+E+B=100 sums to 99, the entry stops with "Your input 99  < 100".
        if (r.comparison == QLatin1Char('=')) {
            if (r.value < limit)
                return stop(QStringLiteral("Your input ") + value + QStringLiteral("  < ") +
                            r.target);
            if (r.value > limit)
                return stop(QStringLiteral("your input ") + value + QStringLiteral(" > ") +
                            r.target);
        } else if (r.comparison == QLatin1Char('<') && !(r.value < limit)) {
            return stop(QStringLiteral("your input ") + value + QStringLiteral(" Not less then ") +
                        r.target);
        } else if (r.comparison == QLatin1Char('>') && !(r.value > limit)) {
            return stop(QStringLiteral("your input ") + value + QStringLiteral(" Not more then ") +
                        r.target);
        }
        // A satisfied comparison writes nothing but marks the line as a ratio.
        return {FormulaOutcome::Nothing, {}, {}, true};
    }
    if (!patientWise)
        return answered(offer(value.size() < 4 ? value : r.value.ToFixed(2)), false);
    const bool bracket = r.end == FormulaReading::Bracket;
    if (direct) {
        if (value.size() < 2)
            return {};
        return {FormulaOutcome::NewText, value, {}, bracket};
    }
    if (bracket) {
        const std::optional<QString> answer = offer(value.size() >= 4 ? r.value.ToFixed(2) : value);
        // An answer holding ".#INF" leaves the typed text. Otherwise the answer is a ratio.
        if (answer && answer->contains(QLatin1String(".#INF")))
            return {};
        return answered(answer, true);
    }
    if (r.endsInOperator)
        return {}; // nothing after the last operator: nothing to compute
    const int d = DecimalsOf(r.lastValue);
    const QString resultText =
        settings.resultCalculation && d >= 1 && d <= 3 ? r.value.ToFixed(d) : value;
    std::optional<QString> answer = offer(OfferedText(resultText, r.value));
    if (answer && resultText.size() < 4 && answer->trimmed() == QLatin1String("0"))
        answer = QString();
    if (answer && answer->contains(QLatin1String(".#INF")))
        answer = QStringLiteral("0");
    return answered(answer, false);
}

std::optional<Decimal> FormulaValue(const ResultLines& lines, size_t row, EntryKind kind)
{
    const QString formula = lines.at(row).formula.trimmed();
    if (formula.size() < 2)
        return std::nullopt;
    // FindOperand is used directly, so unknown codes fail without a warning.
    const FormulaReading r = ReadFormula(
        formula, [&](const QString& code) { return FindOperand(lines, row, code.trimmed()); },
        kind);
    if (r.end != FormulaReading::Computed && r.end != FormulaReading::Bracket)
        return std::nullopt;
    // A formula with nothing after its last operator shows no value.
    if (r.end == FormulaReading::Computed && r.endsInOperator)
        return std::nullopt;
    return r.value;
}

bool CheckStands(const ResultLines& lines, size_t row, EntryKind kind)
{
    const QString formula = lines.at(row).formula.trimmed();
    if (formula.size() < 2)
        return true;
    // This first reading, with every operand answered as "1", only decides whether the formula is
    // a comparison. No line is consulted.
    const auto any = [](const QString&) { return QStringLiteral("1"); };
    if (ReadFormula(formula, any, kind).end != FormulaReading::Comparison)
        return true; // no check: a code or a calculation
    const FormulaReading r = ReadFormula(
        formula,
        [&](const QString& code) -> std::optional<QString> {
            std::optional<QString> value = FindOperand(lines, row, code.trimmed());
            // An empty operand makes the second reading fail, so the check does not stand.
            if (value && value->isEmpty())
                return std::nullopt; // an empty part: the check cannot stand
            return value;
        },
        kind);
    // Any operand that is missing or not a number leaves the reading short of its comparison.
    if (r.end != FormulaReading::Comparison)
        return false;
    const Decimal limit = ComparisonLimit(r);
    switch (r.comparison.toLatin1()) {
    case '=':
        return !(r.value < limit) && !(r.value > limit);
    case '<':
        return r.value < limit;
    case '>':
        return r.value > limit;
    default:
        return true;
    }
}

} // namespace zemlo::results
