#pragma once
// The starter catalogue of the demo laboratory: test groups, commission
// categories, tests with their parameters, reference ranges and formulas,
// and profiles. Data only; DemoMasters writes it and DemoVisits books it.

#include <vector>

namespace zemlo::db::demo {

// One result line of a test.
struct Param
{
    const char* item;      // name as printed
    const char* isn = "";  // short name in SMS texts
    const char* unit = ""; // unit; for sensitivity tests the breakpoints "low - high"
    // Reference ranges "default|quater|1|6|12|male|female"; missing or empty
    // fields fall back to the default, as result entry does.
    const char* normals = "";
    int decimals = 0;
    const char* formula = ""; // TestItem.Formula: a code naming the line, or a calculation
    // Descriptive results "text:weight|text:weight"; the first is the usual one.
    const char* choices = "";
    // How the generator works the value out when it is not drawn from the
    // range: a calculation in the left-to-right formula language over other
    // lines' codes, where "~a:b" stands for a random number between a and b.
    // "=" draws from the range even when the line's formula is a calculation.
    const char* derive = "";
    const char* testValue = ""; // result proposed at entry
    const char* helpCode = "";  // canned texts offered for the line
};

struct Test
{
    int id = 0; // 0: numbered by the catalogue writer
    const char* code = "";
    const char* name = "";
    const char* initial = "";
    const char* group = "";
    double rate = 0;
    int reportDays = 0;
    int compId = 0; // commission category
    const char* sample = "";
    double weight = 0; // how often it is booked on its own
    std::vector<Param> params;
    char onlySex = 0;     // 'M' or 'F' for tests of one sex
    int outsourceLab = 0; // 1-based outside laboratory that does it
    const char* printSeprate = "No";
    const char* footnote = "";
};

struct Profile
{
    const char* code;
    const char* name;
    const char* initial;
    const char* group;
    double rate;
    int reportDays;
    int compId;
    double weight;
    std::vector<const char*> members; // test codes, in report order
};

struct Group
{
    const char* name;
    int sno;
};

struct Category
{
    int id;
    const char* name;
    double percent;
};

struct CannedText
{
    const char* helpCode;
    const char* testCode;
    std::vector<const char*> texts;
};

const std::vector<Group>& Groups();
const std::vector<Category>& Categories();
const std::vector<Test>& Tests();
const std::vector<Profile>& Profiles();
const std::vector<CannedText>& CannedTexts();

// The first TestID the writer gives tests without a fixed id.
inline constexpr int kFirstTestId = 1001;

} // namespace zemlo::db::demo
