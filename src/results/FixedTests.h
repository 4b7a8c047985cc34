#pragma once
// Tests whose result rules are tied to their TestID. Catalogues copied
// from other laboratories carry these numbers, so they stay as they are;
// this table is the one place that knows them.

#include <QtGlobal>

namespace zemlo::results {

enum class FixedTestRule {
    None,
    // Calculated lines written at once: no confirmation box, no formatting.
    DirectCalculation,
    // Antibiotic sensitivity by zone size: no formula, the unit's
    // breakpoints give the interpretation word.
    ZoneSensitivity,
    // A calculated zone size: the formula as usual, then the interpretation.
    CalculatedSensitivity,
};

struct FixedTest
{
    qint64 testId;
    FixedTestRule rule;
    const char* what;
};

// clang-format off
inline constexpr FixedTest kFixedTests[] = {
    {5813, FixedTestRule::DirectCalculation, "direct calculation"},
    {5815, FixedTestRule::DirectCalculation, "direct calculation"},
    {5816, FixedTestRule::DirectCalculation, "direct calculation"},
    {5881, FixedTestRule::DirectCalculation, "profile of direct calculations"},
    {63, FixedTestRule::ZoneSensitivity, "antibiotic sensitivity"},
    {163, FixedTestRule::ZoneSensitivity, "antibiotic sensitivity"},
    {263, FixedTestRule::CalculatedSensitivity, "calculated sensitivity"},
};
// clang-format on

// The rule of a line of `testId`, or of the profile `profileId` it came
// from (0 for none).
inline FixedTestRule FixedRuleFor(qint64 testId, qint64 profileId = 0)
{
    for (const FixedTest& f : kFixedTests)
        if (f.testId == testId)
            return f.rule;
    if (profileId != 0)
        for (const FixedTest& f : kFixedTests)
            if (f.testId == profileId)
                return f.rule;
    return FixedTestRule::None;
}

} // namespace zemlo::results
