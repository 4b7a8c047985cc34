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
    const int before = std::fabs(v) < 1 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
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

FormulaOutcome CalcFormulaValue(const ResultLines& lines, size_t row,
                                const EvaluationSettings& settings, EntryKind kind,
                                Prompter& prompter)
{
    const ResultLine& line = lines.at(row);
    const QString formula = line.formula.trimmed();
    if (formula.size() < 2)
        return {};
    const bool patientWise = kind == EntryKind::PatientWise;
    const bool direct =
        patientWise && FixedRuleFor(line.testId, line.profileId) == FixedTestRule::DirectCalculation;

    float running = 0;
    QChar pending = QLatin1Char('+');
    QString operand;
    QString lastValue;
    bool anyOperator = false;

    // Combines one operand; false when the calculation must give up.
    auto combine = [&](const QString& text) -> bool {
        const QString name = text.trimmed();
        if (name.isEmpty())
            return true; // a leading sign: nothing to combine yet
        const std::optional<QString> value = GetColvalue(lines, row, name, prompter);
        if (!value)
            return false;
        lastValue = *value;
        QString failure;
        const std::optional<float> r = Applyopration(running, *value, pending, kind, &failure);
        if (!r) {
            if (!failure.isEmpty())
                Inform(prompter, failure);
            return false;
        }
        running = *r;
        return true;
    };

    // The value offered for a finished calculation, and the answer.
    auto offer = [&](const QString& offered) -> std::optional<QString> {
        return prompter.askText({kCalculatedValue, QString(), offered});
    };
    auto testWiseOffer = [&]() -> FormulaOutcome {
        const QString text = SingleText(running);
        const std::optional<QString> answer =
            offer(text.size() < 4 ? text : FixedDecimals(running, 2));
        if (!answer)
            return {};
        return {FormulaOutcome::NewText, *answer, {}, false};
    };
    auto stop = [&](const QString& message) -> FormulaOutcome {
        Inform(prompter, message);
        return {FormulaOutcome::Stop, {}, message, false};
    };

    const int n = static_cast<int>(formula.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = formula.at(i);
        if (QStringLiteral("+-*/^").contains(c)) {
            anyOperator = true;
            if (!combine(operand))
                return {};
            pending = c;
            operand.clear();
        } else if (c == QLatin1Char('(')) {
            anyOperator = true;
            qsizetype close = formula.indexOf(QLatin1Char(')'), i + 1);
            if (close < 0)
                close = n;
            if (!combine(formula.mid(i + 1, close - i - 1)))
                return {};
            operand.clear();
            if (close >= n - 1) {
                if (!patientWise)
                    return testWiseOffer();
                const QString text = SingleText(running);
                if (direct)
                    return text.size() >= 2 ? FormulaOutcome{FormulaOutcome::NewText, text, {}, true}
                                            : FormulaOutcome{};
                const std::optional<QString> answer =
                    offer(text.size() >= 4 ? FixedDecimals(running, 2) : text);
                if (!answer || answer->contains(QLatin1String(".#INF")))
                    return {};
                return {FormulaOutcome::NewText, *answer, {}, true};
            }
            pending = formula.at(close + 1);
            i = static_cast<int>(close + 1);
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            if (!combine(operand))
                return {};
            const QString target = formula.mid(i + 1).trimmed();
            const float limit = static_cast<float>(LeadingNumber(target));
            const QString value = SingleText(running);
            if (c == QLatin1Char('=')) {
                if (running < limit)
                    return stop(QStringLiteral("Your input ") + value + QStringLiteral("  < ") +
                                target);
                if (running > limit)
                    return stop(QStringLiteral("your input ") + value + QStringLiteral(" > ") +
                                target);
            } else if (c == QLatin1Char('<') && !(running < limit)) {
                return stop(QStringLiteral("your input ") + value +
                            QStringLiteral(" Not less then ") + target);
            } else if (c == QLatin1Char('>') && !(running > limit)) {
                return stop(QStringLiteral("your input ") + value +
                            QStringLiteral(" Not more then ") + target);
            }
            return {FormulaOutcome::Nothing, {}, {}, true};
        } else {
            operand += c;
        }
    }

    if (!anyOperator) {
        // A plain code names this line for others; the bench offers its value.
        if (patientWise)
            return {};
        const std::optional<QString> value = GetColvalue(lines, row, formula, prompter);
        if (!value)
            return {};
        const std::optional<float> v = Applyopration(0, *value, QLatin1Char('+'), kind);
        if (!v)
            return {};
        running = *v;
        return testWiseOffer();
    }
    if (operand.trimmed().isEmpty() && !direct)
        return {}; // the formula ends in an operator: nothing to compute
    if (!combine(operand))
        return {};
    if (!patientWise)
        return testWiseOffer();
    if (direct) {
        const QString text = SingleText(running);
        return text.size() >= 2 ? FormulaOutcome{FormulaOutcome::NewText, text, {}, false}
                                : FormulaOutcome{};
    }
    const int d = DecimalsOf(lastValue);
    const QString resultText = settings.resultCalculation && d >= 1 && d <= 3
                                   ? FixedDecimals(running, d)
                                   : SingleText(running);
    std::optional<QString> answer = offer(OfferedText(resultText, running));
    if (!answer)
        return {}; // cancelled: the typed text stands
    if (resultText.size() < 4 && answer->trimmed() == QLatin1String("0"))
        answer = QString();
    if (answer->contains(QLatin1String(".#INF")))
        answer = QStringLiteral("0");
    return {FormulaOutcome::NewText, *answer, {}, false};
}

} // namespace zemlo::results
