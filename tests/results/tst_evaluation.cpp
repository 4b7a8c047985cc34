// The evaluation rules of result entry, as tables of cases: the range field
// for an age and sex, abnormal marks against every form of range text,
// calculated and checked parameters, and the sensitivity words.
#include "EnterResult.h"
#include "FixedTests.h"
#include "Prompter.h"
#include "ReferenceRange.h"
#include "Sensitivity.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::results;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

TEST(GetNormalCol, AgeAndSexBandsAtTheirEdges)
{
    const struct
    {
        int day, month, year;
        const char* sex;
        const char* column;
    } cases[] = {
        {10, 0, 0, "M", "NormalQuater"}, // 1 to 29 days count as a month
        {29, 0, 0, "", "NormalQuater"},
        {15, 3, 0, "F", "Normal1"},      // 3 months and 15 days: the days become 30
        {75, 0, 0, "M", "NormalQuater"}, // 2.5 months round to 2
        {45, 12, 0, "M", "Normal6"},     // 13.5 months round to 14
        {0, 3, 0, "M", "NormalQuater"},
        {0, 4, 0, "M", "Normal1"},
        {0, 0, 1, "M", "Normal1"},     // 12 months
        {0, 1, 1, "M", "Normal6"},     // 13 months
        {0, 0, 6, "M", "Normal6"},     // 72 months
        {0, 1, 6, "M", "Normal12"},    // 73 months
        {0, 0, 12, "M", "Normal12"},   // 144 months
        {0, 1, 12, "m", "NormalMale"}, // 12 years 1 month
        {0, 1, 12, "Female", "NormalFemale"},
        {0, 1, 12, "", "NormalDefault"}, // an adult of no sex
        {0, 1, 12, "Other", "NormalDefault"},
        {0, 0, 0, "Male", "NormalMale"},  // no age at all: the sex decides
        {0, 0, 0, "", "NormalDefault"},   // no age, no sex
        {0, 0, -1, "M", "NormalDefault"}, // a negative age
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetNormalCol(c.day, c.month, c.year, QString::fromLatin1(c.sex)),
                  QString::fromLatin1(c.column))
            << c.day << " days " << c.month << " months " << c.year << " years, sex " << c.sex;
}

TEST(FlagAbnormal, EveryFormOfRangeOnInsideAndOutsideItsBounds)
{
    const struct
    {
        const char* normal;
        const char* result;
        const char* flagged;
    } cases[] = {
        {"4.0-11.0", "4.0", "4.0"}, // on a bound is normal
        {"4.0-11.0", "11.0", "11.0"},
        {"4.0-11.0", "7.5", "7.5"},
        {"4.0-11.0", "11.1", "*11.1"},
        {"4.0-11.0", "3.9", "*3.9"},
        {"4.0-11.0", "NIL", "NIL"}, // a text without a number is not weighed
        {"4.0-11.0", "0", "*0"},    // 0 is a value like any other
        {"1-6", "0", "*0"},
        {"1-6", "-1", "*-1"},
        {"4.1-11.0", "4.1", "4.1"}, // value and bound at the same precision
        {"4.1-11.0", "4.09", "*4.09"},
        {"12 - 16", "16", "16"},
        {"12 - 16", "17 mg", "*17 mg"},
        {"12 - 16", "14 mg", "14 mg"},
        {"-2 - 2", "-2", "-2"},
        {"-2 - 2", "-3", "*-3"},
        {"-2 - 2", "0", "0"},
        {"-2 - 2", "2", "2"},
        {"-2 - 2", "2.1", "*2.1"},
        {"Non-Reactive", "Reactive", "Reactive"}, // a word with a hyphen is no range
        {"Non-Reactive", "5", "5"},
        // The bounds around a label or unit are the range's.
        {"Adult: 0.5-1.5", "3", "*3"},
        {"Adult: 0.5-1.5", "0.1", "*0.1"},
        {"Adult: 0.5-1.5", "1.0", "1.0"},
        {"M: 13-17", "12", "*12"},
        {"3.5 g/dl - 5.5 g/dl", "5.6", "*5.6"},
        {"3.5 g/dl - 5.5 g/dl", "4.1", "4.1"},
        // Digit grouping, Western and Indian, in values and bounds.
        {"150000-450000", "2,50,000", "2,50,000"},
        {"1,50,000-4,50,000", "2,50,000", "2,50,000"},
        {"1,50,000-4,50,000", "1,00,000", "*1,00,000"},
        {"4000-11000", "8,000", "8,000"},
        {"4000-11000", "1,000,000", "*1,000,000"},
        {"4000-11000", "1,2", "1,2"}, // a stray comma makes text
        // Qualified values by their bound.
        {"70-140", ">600", "*>600"},
        {"0.27-4.20", "<0.005", "*<0.005"},
        {"< 6", "<0.5", "<0.5"},
        {"70-140", "<100", "<100"}, // may lie either side
        {"< 200", "200", "200"},
        {"< 200", "201", "*201"},
        {"< 200", "-5", "-5"},
        {"< 200", "NIL", "NIL"}, // text is never weighed
        {"< 200", "150 mg", "150 mg"},
        {"<= 5", "5", "5"}, // a limit, not 0
        {"<= 5", "6", "*6"},
        {">= 5", "4", "*4"},
        {">= 5", "5", "5"},
        {"> 40", "40", "40"},
        {"> 40", "41", "41"},
        {"> 40", "39", "*39"},
        {"> 40", "NIL", "NIL"},
        {"> 40", "-1", "*-1"},
        {"Upto 5", "5", "5"},
        {"UPTO 5", "5.1", "*5.1"},
        {"upto 5", "nil", "nil"},
        {"4.0-11.0", "*15", "*15"}, // marked once
        {"4.0-11.0", "*8", "*8"},   // an operator's mark stays
        {"4.0-11.0", "", ""},
        {"4.0-11.0", "(Insert)", "(Insert)"},
        {"", "5", "5"},
        {"Negative", "Positive", "Positive"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlagAbnormal(QString::fromLatin1(c.result), QString::fromLatin1(c.normal)),
                  QString::fromLatin1(c.flagged))
            << c.result << " against " << c.normal;
}

TEST(InterpretSensitivity, WordsLettersAndOneBreakpoint)
{
    const struct
    {
        const char* unit;
        const char* result;
        const char* word;
    } cases[] = {
        {"14 - 19", "14", "Resistant"},
        {"14 - 19", "17", "Intermediate"},
        {"14 - 19", "19", "*Sensitive"},
        {"14 - 19", "*25", "*Sensitive"},
        {"14-19", "13", "R"},
        {"14-19", "15", "I"},
        {"14-19", "20", "*S"},
        {"16", "16", "RESISTANT"},
        {"16", "17", "*SENSITIVE"},
        {"mm", "17", ""},
        {"14 - 19", "", ""},
        // A typed word is taken as written, in the unit's style.
        {"14 - 19", "S", "*Sensitive"},
        {"14 - 19", "resistant", "Resistant"},
        {"14-19", "i", "I"},
        {"16", "Sensitive", "*SENSITIVE"},
        {"16", "I", "INTERMEDIATE"},
        {"mm", "r", "RESISTANT"},
        // A zone beyond the plate's reading, at its bound.
        {"14 - 19", ">25", "*Sensitive"},
        {"14 - 19", "<6", "Resistant"},
        {"16", ">30", "*SENSITIVE"},
        {"14 - 19", "<=14", "Resistant"},
        // A qualified zone that may read two ways gets no word, never
        // one its bound contradicts.
        {"14 - 17", ">14", ""},
        {"15 - 21", "<21", ""},
        {"19 - 23", ">=19", ""},
        {"16", ">15", ""},
        {"14-19", "<19", ""},
        // Other text gives no word (it never read as a zone of 0).
        {"14 - 19", "No zone", ""},
        {"16", "Not done", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InterpretSensitivity(QString::fromLatin1(c.unit), QString::fromLatin1(c.result)),
                  QString::fromLatin1(c.word))
            << c.result << " against " << c.unit;
}

// A grid of lines "code=value" (or "code=value@formula" for a line whose
// formula is not its code) of one visit.
struct L
{
    const char* formula;
    const char* value;
    const char* item = "";
    qint64 testId = 1;
    qint64 bookingId = 7;
    const char* unit = "";
};

ResultLines Grid(std::initializer_list<L> lines)
{
    ResultLines out;
    for (const L& l : lines) {
        ResultLine r;
        r.formula = QString::fromLatin1(l.formula);
        r.value = QString::fromLatin1(l.value);
        r.item = QString::fromLatin1(l.item);
        r.testId = l.testId;
        r.bookingId = l.bookingId;
        r.unit = QString::fromLatin1(l.unit);
        out.push_back(r);
    }
    return out;
}

struct FormulaCase
{
    const char* name;
    ResultLines lines;
    EvaluationSettings settings;
    std::optional<QString> answer; // the operator's answer to "Calculated Value "
    const char* offered;           // "" when no box may open
    const char* value;             // the line's result afterwards
    const char* message;           // "" when none may be shown
    bool stopped = false;
    EntryKind kind = EntryKind::PatientWise;
    int row = -1; // the line confirmed; the last when -1
};

TEST(CalcFormulaValue, CalculatesChecksAndWarnsAsEachCaseSays)
{
    EvaluationSettings plain;
    EvaluationSettings calc;
    calc.resultCalculation = true;
    EvaluationSettings ratio;
    ratio.applyRatio = true;
    const auto keep = std::nullopt; // take the proposal
    const FormulaCase cases[] = {
        {"strictly left to right", Grid({{"A", "10"}, {"B", "3"}, {"A-B*2", ""}}), plain, keep,
         "14", "14", ""},
        {"lipid profile", Grid({{"TC", "200"}, {"HDL", "*50"}, {"TG", "100"}, {"TC-HDL-TG/5", ""}}),
         plain, keep, "10", "10", ""},
        {"differential of 100",
         Grid({{"N", "60"},
               {"L", "30"},
               {"M", "5"},
               {"E", "4"},
               {"B", "1"},
               {"N+L+M+E+B=100", "ok"}}),
         plain, keep, "", "ok", ""},
        {"differential of 99",
         Grid({{"N", "60"},
               {"L", "30"},
               {"M", "5"},
               {"E", "3"},
               {"B", "1"},
               {"N+L+M+E+B=100", "ok"}}),
         plain, keep, "", "ok", "Your input 99  < 100", true},
        {"differential of 101",
         Grid({{"N", "61"},
               {"L", "30"},
               {"M", "5"},
               {"E", "4"},
               {"B", "1"},
               {"N+L+M+E+B=100", "ok"}}),
         plain, keep, "", "ok", "your input 101 > 100", true},
        {"not less than", Grid({{"A", "12"}, {"A<10", "x"}}), plain, keep, "", "x",
         "your input 12 Not less then 10", true},
        {"not more than", Grid({{"A", "5"}, {"A>10", "x"}}), plain, keep, "", "x",
         "your input 5 Not more then 10", true},
        {"an operand below the line", Grid({{"A", "10"}, {"A+B", "typed"}, {"B", "3"}}), plain,
         keep, "", "typed", "Check formula for  B", false, EntryKind::PatientWise, 1},
        {"an operand of another visit",
         Grid({{"HDL", "50", "", 1, 6}, {"TC", "200"}, {"TC-HDL", "typed"}}), plain, keep, "",
         "typed", "Check formula for  HDL"},
        {"an empty operand", Grid({{"A", ""}, {"B", "3"}, {"A+B", "typed"}}), plain, keep, "",
         "typed", ""},
        {"division by zero", Grid({{"A", "4"}, {"B", "0"}, {"(A)/(B)", "typed"}}), plain, keep, "",
         "typed", "Division by zero"},
        {"overflow", Grid({{"A", "1000"}, {"A^20", "typed"}}), plain, keep, "", "typed",
         "Overflow"},
        {"ratio", Grid({{"ALB", "4.5"}, {"GLOB", "3"}, {"(ALB)/(GLOB)", "", "A:G Ratio"}}), ratio,
         keep, "1.5", "1.5:1", ""},
        {"ratio switched off",
         Grid({{"ALB", "4.5"}, {"GLOB", "3"}, {"(ALB)/(GLOB)", "", "A:G Ratio"}}), plain, keep,
         "1.5", "1.5", ""},
        {"no digit grouping", Grid({{"A", "105"}, {"B", "100"}, {"A*B", ""}}), plain, keep,
         "10500.00", "10500.00", ""},
        {"a third", Grid({{"A", "1"}, {"B", "3"}, {"A/B", ""}}), plain, keep, "0.33", "0.33", ""},
        {"decimals of the last operand", Grid({{"A", "2"}, {"A*1.25", ""}}), calc, keep, "2.50",
         "2.50", ""},
        {"without result calculation", Grid({{"A", "2"}, {"A*1.25", ""}}), plain, keep, "2.5",
         "2.5", ""},
        {"the operator's answer", Grid({{"A", "2"}, {"A*3", ""}}), plain, QString("6.5"), "6",
         "6.5", ""},
        {"cancel keeps the typed text", Grid({{"A", "2"}, {"A*3", "typed"}}), plain,
         std::optional<QString>(), "6", "typed", ""},
        {"a plain code", Grid({{"HB", "12"}}), plain, keep, "", "12", ""},
        {"the bench keeps a code's value as typed", Grid({{"WBC", "8000"}}), plain, keep, "",
         "8000", "", false, EntryKind::TestWise},
        {"a differential with decimals",
         Grid({{"N", "60.5"},
               {"L", "30.2"},
               {"M", "5.1"},
               {"E", "3.1"},
               {"B", "1.1"},
               {"N+L+M+E+B=100", "ok"}}),
         plain, keep, "", "ok", ""},
        {"a differential with decimals of 99.9",
         Grid({{"N", "60.5"},
               {"L", "30.2"},
               {"M", "5.1"},
               {"E", "3.0"},
               {"B", "1.1"},
               {"N+L+M+E+B=100", "ok"}}),
         plain, keep, "", "ok", "Your input 99.9  < 100", true},
        {"grouped operands", Grid({{"TLC", "8,000"}, {"N", "60"}, {"TLC*N/100", ""}}), plain, keep,
         "4800.00", "4800.00", ""},
        {"a stray comma warns", Grid({{"", "1,2"}}), plain, keep, "", "1,2",
         "\"1,2\" is not a number"},
        {"a qualified operand computes nothing", Grid({{"A", ">600"}, {"B", "2"}, {"A/B", "x"}}),
         plain, keep, "", "x", ""},
        {"a third of three", Grid({{"A", "1"}, {"B", "3"}, {"A/B*B", ""}}), plain, keep, "1", "1",
         ""},
        {"the bench stays in the visit",
         Grid({{"HDL", "50", "", 1, 6}, {"TC", "200"}, {"TC-HDL", "typed"}}), plain, keep, "",
         "typed", "Check formula for  HDL", false, EntryKind::TestWise},
        {"the bench offers two decimals", Grid({{"A", "105"}, {"B", "100"}, {"A*B", ""}}), plain,
         keep, "10500.00", "10500.00", "", false, EntryKind::TestWise},
        {"a direct calculation", Grid({{"A", "10"}, {"A*2", "", "", 5813}}), plain, keep, "", "20",
         ""},
    };
    for (const FormulaCase& c : cases) {
        ScriptedPrompter prompter;
        if (c.answer)
            prompter.answerTextNext(*c.answer);
        else if (QString::fromLatin1(c.name).startsWith(QLatin1String("cancel")))
            prompter.answerTextNext(std::nullopt);
        ResultLines lines = c.lines;
        const size_t row = c.row < 0 ? lines.size() - 1 : static_cast<size_t>(c.row);
        const EnterOutcome outcome = EnterResult(lines, row, c.settings, c.kind, prompter);
        EXPECT_EQ(outcome.stopped, c.stopped) << c.name;
        EXPECT_EQ(lines[row].value, QString::fromLatin1(c.value)) << c.name;
        const QStringList messages = prompter.texts();
        if (*c.message)
            EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)}) << c.name;
        else
            EXPECT_TRUE(messages.isEmpty()) << c.name << ": " << messages.join('|').toStdString();
        if (*c.offered) {
            ASSERT_EQ(prompter.textRequests().size(), 1u) << c.name;
            EXPECT_EQ(prompter.textRequests()[0].prompt, QStringLiteral("Calculated Value "));
            EXPECT_EQ(prompter.textRequests()[0].proposed, QString::fromLatin1(c.offered))
                << c.name;
        } else {
            EXPECT_TRUE(prompter.textRequests().empty()) << c.name;
        }
    }
}

TEST(EnterResult, SensitivityTestsAndTheAbnormalMark)
{
    EvaluationSettings flag;
    flag.highlightAbnormal = true;
    ScriptedPrompter prompter;

    // Zone-size tests take no formula; their word goes to the range cell.
    ResultLines zone = Grid({{"A+B", "17", "Ampicillin", 63, 7, "14 - 19"}});
    EXPECT_FALSE(EnterResult(zone, 0, flag, EntryKind::PatientWise, prompter).stopped);
    EXPECT_EQ(zone[0].normal, QStringLiteral("Intermediate"));
    EXPECT_EQ(zone[0].value, QStringLiteral("17"));
    // A value that no longer reads as a zone takes its word away.
    zone[0].value = QStringLiteral("Not done");
    EnterResult(zone, 0, flag, EntryKind::PatientWise, prompter);
    EXPECT_EQ(zone[0].normal, QString());

    // A calculated zone size: the formula first, then the word.
    ResultLines calculated = Grid({{"Z", "10"}, {"Z*2", "", "Zone", 263, 7, "14 - 19"}});
    calculated[0].testId = 263;
    EnterResult(calculated, 1, flag, EntryKind::PatientWise, prompter);
    EXPECT_EQ(calculated[1].value, QStringLiteral("20"));
    EXPECT_EQ(calculated[1].normal, QStringLiteral("*Sensitive"));

    // The mark only with the setting on; a member of a fixed profile
    // follows the profile's rule.
    ResultLines line = Grid({{"HB", "18"}});
    line[0].normal = QStringLiteral("12-16");
    EnterResult(line, 0, EvaluationSettings{}, EntryKind::PatientWise, prompter);
    EXPECT_EQ(line[0].value, QStringLiteral("18"));
    EnterResult(line, 0, flag, EntryKind::TestWise, prompter);
    EXPECT_EQ(line[0].value, QStringLiteral("*18"));
    EXPECT_EQ(FixedRuleFor(9999, 5881), FixedTestRule::DirectCalculation);
    EXPECT_EQ(FixedRuleFor(9999, 0), FixedTestRule::None);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// The cell counter's values: each goes to the first line its code names
// (case counting), formatted by code and flagged outside a "low-high"
// range even when highlighting is off; an empty value or an unknown code
// changes nothing.
TEST(AnalyserValues, FormattedFlaggedAndPlacedByCode)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto line = [](const char* formula, const char* normal) {
        ResultLine l;
        l.formula = QString::fromLatin1(formula);
        l.normal = QString::fromLatin1(normal);
        l.value = QStringLiteral("old");
        return l;
    };
    ResultLines lines{line("LYMPH%", "20-40"), line("GRAN%", "40-70"), line("HGB", "13-17"),
                      line("PLTL", ""),        line("WBC", "4-11"),    line("WBC", "4-11"),
                      line("RBC", "4.5-5.5"),  line("MCV", "< 100"),   line("hct", "")};
    const std::vector<AnalyserValue> values{{"LYMPH%", "41.4"}, {"GRAN%", "70.6"}, {"HGB", "12.96"},
                                            {"PLTL", "2.5"},    {"WBC", "12"},     {"RBC", ""},
                                            {"MCV", "120"},     {"HCT", "40"},     {"XYZ", "1"}};
    const QList<size_t> filled = ApplyAnalyserValues(lines, values);
    const QStringList expected{"*41", "*71", "13.0", "2.50", "*12", "old", "old", "120", "old"};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].value, expected[static_cast<qsizetype>(i)]) << i;
    EXPECT_EQ(filled, (QList<size_t>{0, 1, 2, 3, 4, 7}));
    // The second WBC line is not reached: the first one takes every WBC value.
    ApplyAnalyserValues(lines, {{"WBC", "5"}});
    EXPECT_EQ(lines[4].value, "5");
    EXPECT_EQ(lines[5].value, "old");
    QLocale::setDefault(before);
}

} // namespace
