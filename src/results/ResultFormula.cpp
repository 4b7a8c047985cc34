#include "ResultFormula.h"

#include "FixedTests.h"
#include "Prompter.h"
#include "ReferenceRange.h"
#include "Session.h"

#include <cmath>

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
QString OfferedText(const QString& resultText, float value)
{
    if (resultText.size() < 4)
        return resultText;
    const qsizetype dot = resultText.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return FixedDecimals(value, 2);
    const qsizetype fromRight = resultText.size() - dot;
    if (fromRight == 1)
        return resultText;
    if (fromRight == 2)
        return FixedDecimals(value, 1);
    return resultText.contains(QLatin1String(".00")) ? resultText : FixedDecimals(value, 2);
}

int DecimalsOf(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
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

QString SingleText(float value)
{
    const double v = value;
    if (v == 0)
        return QStringLiteral("0");
    if (!std::isfinite(v))
        return QString::number(v);
    const int before =
        std::fabs(v) < 1 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
    QString text = QString::number(v, 'f', std::max(0, 7 - before));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString FixedDecimals(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

std::optional<QString> GetColvalue(const ResultLines& lines, size_t row, const QString& colString,
                                   Prompter& prompter)
{
    const QString code = colString.trimmed();
    const qint64 visit = lines.at(row).bookingId;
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
    if (WholeNumber(code))
        return code;
    Inform(prompter, QStringLiteral("Check formula for  ") + code);
    return std::nullopt;
}

std::optional<float> Applyopration(float running, const QString& strcolvalue, QChar opration,
                                   EntryKind kind, QString* failure)
{
    const std::optional<double> operand = WholeNumber(strcolvalue);
    if (!operand)
        return std::nullopt;
    const float b = static_cast<float>(*operand);
    float r = 0;
    switch (opration.toLatin1()) {
    case '+':
        r = running + b;
        break;
    case '-':
        r = running - b;
        break;
    case '*':
        r = running * b;
        break;
    case '/':
        if (b == 0) {
            if (failure)
                *failure = QStringLiteral("Division by zero");
            return std::nullopt;
        }
        r = running / b;
        break;
    case '^':
        r = kind == EntryKind::TestWise ? 0.0f : std::pow(running, b);
        break;
    default:
        r = 0;
        break;
    }
    if (std::isnan(r)) {
        if (failure)
            *failure = QStringLiteral("Invalid procedure call or argument");
        return std::nullopt;
    }
    if (std::isinf(r)) {
        if (failure)
            *failure = QStringLiteral("Overflow");
        return std::nullopt;
    }
    return r;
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

    float running = 0;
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
        reading.lastValue = *value;
        const std::optional<float> r =
            Applyopration(running, *value, pending, kind, &reading.failure);
        if (!r)
            return false;
        running = *r;
        return true;
    };
    auto finish = [&](FormulaReading::End end) {
        reading.end = end;
        reading.value = running;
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
            qsizetype close = formula.indexOf(QLatin1Char(')'), i + 1);
            if (close < 0)
                close = n;
            if (!combine(formula.mid(i + 1, close - i - 1)))
                return finish(FormulaReading::Failed);
            current.clear();
            if (close >= n - 1)
                return finish(FormulaReading::Bracket);
            pending = formula.at(close + 1);
            i = static_cast<int>(close + 1);
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            if (!combine(current))
                return finish(FormulaReading::Failed);
            reading.comparison = c;
            reading.target = formula.mid(i + 1).trimmed();
            return finish(FormulaReading::Comparison);
        } else {
            current += c;
        }
    }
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
    if (formula.size() < 2)
        return {};
    const bool patientWise = kind == EntryKind::PatientWise;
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

    if (r.end == FormulaReading::PlainCode) {
        // A code names this line for others; the bench offers its value.
        if (patientWise)
            return {};
        const std::optional<QString> value = GetColvalue(lines, row, formula, prompter);
        const std::optional<float> v =
            value ? Applyopration(0, *value, QLatin1Char('+'), kind) : std::nullopt;
        if (!v)
            return {};
        r.value = *v;
        r.end = FormulaReading::Computed;
    }
    if (r.end == FormulaReading::Failed) {
        if (!r.failure.isEmpty())
            Inform(prompter, r.failure);
        return {};
    }
    const QString value = SingleText(r.value);
    if (r.end == FormulaReading::Comparison) {
        const float limit = static_cast<float>(LeadingNumber(r.target));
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
        return {FormulaOutcome::Nothing, {}, {}, true};
    }
    if (!patientWise)
        return answered(offer(value.size() < 4 ? value : FixedDecimals(r.value, 2)), false);
    const bool bracket = r.end == FormulaReading::Bracket;
    if (direct) {
        if (value.size() < 2)
            return {};
        return {FormulaOutcome::NewText, value, {}, bracket};
    }
    if (bracket) {
        const std::optional<QString> answer =
            offer(value.size() >= 4 ? FixedDecimals(r.value, 2) : value);
        if (answer && answer->contains(QLatin1String(".#INF")))
            return {};
        return answered(answer, true);
    }
    if (r.endsInOperator)
        return {}; // nothing after the last operator: nothing to compute
    const int d = DecimalsOf(r.lastValue);
    const QString resultText =
        settings.resultCalculation && d >= 1 && d <= 3 ? FixedDecimals(r.value, d) : value;
    std::optional<QString> answer = offer(OfferedText(resultText, r.value));
    if (answer && resultText.size() < 4 && answer->trimmed() == QLatin1String("0"))
        answer = QString();
    if (answer && answer->contains(QLatin1String(".#INF")))
        answer = QStringLiteral("0");
    return answered(answer, false);
}

} // namespace zemlo::results
