#pragma once
// Names, places and the small lists the demo laboratory is made of.

#include <vector>

namespace zemlo::db::demo {

struct CentreDef
{
    const char* code;
    const char* name;
    bool ownRates;
    char counterType;
    double rateFactor; // own rate list relative to the laboratory's prices
    double weight;     // share of the visits
    const char* address;
    const char* phone;
};

struct OutLabDef
{
    const char* code;
    const char* name;
    const char* rateType; // "Yes": a percentage of our rate; "No": its own prices
    double percentage;
    const char* address;
    const char* phone;
};

struct NameLists
{
    std::vector<const char*> maleFirst;
    std::vector<const char*> femaleFirst;
    std::vector<const char*> last;
    std::vector<const char*> areas;
    std::vector<const char*> degrees;
};

const NameLists& Names();
const std::vector<CentreDef>& Centres();
const std::vector<OutLabDef>& OutsideLabs();
const std::vector<std::pair<const char*, const char*>>& DiagnosisList(); // code, name
const std::vector<const char*>& SampleNames();
const std::vector<const char*>& SampleTakers();
const std::vector<const char*>& SmsMessages();
const std::vector<const char*>& ExpenseParticulars();
const std::vector<const char*>& CancelReasons();

inline constexpr const char* kCity = "Nagpur";

} // namespace zemlo::db::demo
