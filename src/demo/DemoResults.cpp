// The result lines of a visit's finished tests, as result entry saves them:
// one row per parameter, the range chosen for the patient, abnormal values
// marked, calculated lines worked out from the lines they name, zone sizes
// interpreted, and the lines left empty where there was nothing to report.
#include "DemoValues.h"
#include "DemoVisits.h"
#include "RtfCodec.h"
#include "Sensitivity.h"

#include <cmath>

namespace zemlo::db::demo {

namespace {

constexpr double kInsideRange = 0.82;

struct Line
{
    const TestModel* test = nullptr;
    const ParamModel* param = nullptr;
    int profileId = 0;
    QString normal;
    size_t testBegin = 0, testEnd = 0; // the lines of the same booked test
    QString code;                      // upper case
    QString value;
    std::optional<double> number;
    bool filled = false;
    bool pending = false; // worked out from other lines
};

QString Text(const char* s)
{
    return QString::fromUtf8(s);
}

// A descriptive result drawn from "text:weight|text:weight".
QString DrawChoice(const char* choices, Random& rng)
{
    const QStringList options = Text(choices).split(QLatin1Char('|'));
    std::vector<double> weights;
    QStringList texts;
    for (const QString& o : options) {
        const int colon = static_cast<int>(o.lastIndexOf(QLatin1Char(':')));
        texts << (colon > 0 ? o.left(colon) : o);
        weights.push_back(colon > 0 ? o.mid(colon + 1).toDouble() : 1.0);
    }
    return texts.at(rng.Weighted(weights));
}

bool IsSensitivityLine(const Param& p)
{
    return QString::fromUtf8(p.unit).contains(QLatin1String(" - "));
}

} // namespace

void VisitGenerator::WriteResults(const Visit& v, const std::vector<bool>& done)
{
    const RangeColumn column = NormalColumn(v.ageDay, v.ageMonth, v.ageYear, v.patient->sex);
    std::vector<Line> lines;
    for (size_t i = 0; i < v.orderables.size(); ++i) {
        if (!done[i])
            continue;
        const Orderable& o = m_model.orderables[static_cast<size_t>(v.orderables[i])];
        for (int t : o.tests) {
            const TestModel& test = m_model.tests[static_cast<size_t>(t)];
            const size_t begin = lines.size();
            for (const ParamModel& p : test.params) {
                Line line;
                line.test = &test;
                line.param = &p;
                line.profileId = o.profile ? o.testId : 0;
                line.normal = NormalText(p.ranges, column);
                line.testBegin = begin;
                line.testEnd = begin + test.params.size();
                line.code = p.code.toUpper();
                lines.push_back(line);
            }
        }
    }
    if (lines.empty())
        return;

    auto keep = [&](Line& line, double value) {
        const int decimals = line.param->def->decimals;
        const double scale = std::pow(10.0, decimals);
        value = std::round(value * scale) / scale;
        line.value = FormatValue(value, decimals);
        line.number = value;
        line.filled = true;
    };

    // Drawn values first: descriptive results, and numbers around the range.
    const TestModel* noGrowth = nullptr;
    for (Line& line : lines) {
        const Param& def = *line.param->def;
        if (line.test == noGrowth)
            continue; // nothing grew: the sensitivity lines stay empty
        const QString derive = Text(def.derive);
        const QString formula = Text(def.formula);
        if ((!derive.isEmpty() && derive != QLatin1String("=")) ||
            (derive.isEmpty() && IsCalculation(formula))) {
            line.pending = true;
            continue;
        }
        if (*def.choices) {
            line.value = DrawChoice(def.choices, m_rng);
            line.filled = true;
            if (line.value.startsWith(QLatin1String("No growth")))
                noGrowth = line.test;
            continue;
        }
        if (const auto drawn =
                DrawValue(ReadReferenceRange(line.normal), m_rng.Chance(kInsideRange), m_rng))
            keep(line, std::max(0.0, *drawn));
    }

    // Then the lines worked out from others, until nothing more resolves.
    // An operand is a line of the same test, else the nearest line above
    // with that code, as result entry looks for it.
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            Line& line = lines[i];
            if (!line.pending || line.filled || line.test == noGrowth)
                continue;
            const auto operand = [&](const QString& code) -> std::optional<double> {
                const QString key = code.toUpper();
                for (size_t j = line.testBegin; j < line.testEnd; ++j)
                    if (lines[j].code == key && lines[j].number)
                        return lines[j].number;
                for (size_t j = line.testBegin; j-- > 0;)
                    if (lines[j].code == key && lines[j].number)
                        return lines[j].number;
                return std::nullopt;
            };
            const Param& def = *line.param->def;
            const QString expression = *def.derive ? Text(def.derive) : Text(def.formula);
            const auto result = Evaluate(expression, operand, m_rng);
            if (!result || !std::isfinite(*result) || *result < 0)
                continue;
            keep(line, *result);
            progress = true;
        }
    }

    int order = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        const Param& def = *line.param->def;
        const Test& test = *line.test->def;
        if (line.filled) {
            if (IsSensitivityLine(def))
                line.normal = results::InterpretSensitivity(Text(def.unit), line.value);
            else
                line.value = results::FlagAbnormal(line.value, line.normal);
        }
        // The test's footnote rides on its last line.
        const bool lastOfTest = i + 1 == lines.size() || lines[i + 1].test != line.test;
        const bool hasFootnote = *test.footnote != '\0';
        QVariant refValue;
        if (lastOfTest && hasFootnote)
            refValue = PlainTextToRtf(Text(test.footnote));
        m_results->Row(v.bookingId, v.bookingCode, v.regNo, v.dated, ++order, line.test->id,
                       *def.isn ? QVariant(Text(def.isn)) : QVariant(), Text(def.item),
                       line.filled ? QVariant(line.value) : QVariant(),
                       *def.unit ? QVariant(Text(def.unit)) : QVariant(),
                       line.normal.isEmpty() ? QVariant() : QVariant(line.normal),
                       line.filled ? 1 : 0, *def.formula ? QVariant(Text(def.formula)) : QVariant(),
                       *def.testValue ? QVariant(Text(def.testValue)) : QVariant(), refValue,
                       line.profileId > 0 ? QVariant(line.profileId) : QVariant(),
                       Text(test.printSeprate),
                       hasFootnote ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
}

} // namespace zemlo::db::demo
