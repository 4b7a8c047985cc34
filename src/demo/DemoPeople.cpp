/*
 * Holds the fixed tables the demo data is drawn from: people's names, city areas, doctors'
 * degrees, collection centres, outside laboratories, diagnoses, sample kinds and takers, and short
 * texts for SMS, expenses and cancelled receipts. Each table is a function-local static. It is
 * built on the first call and returned by const reference, so every caller shares one copy that
 * lives until the program ends. The entries are string literals, so their const char* pointers
 * stay valid for as long as the tables do.
 */
#include "DemoPeople.h"

namespace zemlo::db::demo {

// Data laid out as tables, by hand.
// clang-format off

const NameLists& Names()
{
    // The five brace lists fill NameLists in member order: male first names, female first names,
    // surnames, areas, then degrees. Moving a list moves it into another member. "D`Souza" keeps
    // its backtick here; the e-mail address built in VisitGenerator::ChoosePatient removes it.
    static const NameLists names = {
        {"Rahul",  "Amit",   "Sanjay",  "Vijay",   "Rajesh", "Suresh",  "Anil",    "Sunil",
         "Prakash", "Ramesh", "Manoj",  "Deepak",  "Ajay",   "Ashok",   "Vinod",   "Santosh",
         "Nitin",  "Sachin", "Pankaj",  "Mahesh",  "Ravi",   "Arun",    "Kiran",   "Mohan",
         "Gopal",  "Harish", "Rohit",   "Vikas",   "Yogesh", "Abdul",   "Imran",   "Salim",
         "Joseph", "Thomas", "Gurpreet", "Harjeet", "Aarav", "Vivaan",  "Arjun",   "Ishaan"},
        {"Sunita", "Anita",  "Kavita",  "Savita",  "Rekha",  "Meena",   "Asha",    "Usha",
         "Pooja",  "Neha",   "Priya",   "Swati",   "Shweta", "Jyoti",   "Manisha", "Sangeeta",
         "Rashmi", "Lata",   "Geeta",   "Seema",   "Nisha",  "Anjali",  "Deepa",   "Kalpana",
         "Shabana", "Farida", "Mary",   "Grace",   "Simran", "Harpreet", "Ananya", "Diya",
         "Saanvi", "Aditi",  "Pallavi", "Vaishali", "Madhuri", "Archana", "Smita", "Varsha"},
        {"Sharma", "Verma",   "Gupta",    "Agrawal",  "Jain",     "Patil",  "Deshmukh", "Kulkarni",
         "Joshi",  "Pande",   "Tiwari",   "Mishra",   "Yadav",    "Singh",  "Chauhan",  "Thakur",
         "Khan",   "Shaikh",  "Qureshi",  "Fernandes", "D`Souza", "Nair",   "Menon",    "Iyer",
         "Reddy",  "Rao",     "Naidu",    "Bhosale",  "Pawar",    "Wankhede", "Meshram", "Gaikwad",
         "Bansal", "Mehta",   "Shah",     "Kapoor",   "Malhotra", "Saxena", "Srivastava", "Dubey"},
        {"Dharampeth", "Sitabuldi", "Sadar",     "Civil Lines", "Ramdaspeth", "Manish Nagar",
         "Pratap Nagar", "Trimurti Nagar", "Hingna Road", "Wardhaman Nagar", "Gandhibagh",
         "Itwari",     "Mahal",     "Nandanvan", "Koradi Road", "Kamptee Road", "Besa",
         "Manewada",   "Ajni",      "Khamla"},
        {"MBBS", "MBBS, MD (Medicine)", "MBBS, MS (Surgery)", "MBBS, DGO", "MBBS, DCH",
         "MBBS, MD (Paediatrics)", "MBBS, DNB (Medicine)", "BAMS", "BHMS", "MBBS, MD (Chest)",
         "MBBS, DM (Cardiology)", "MBBS, MS (Ortho)"},
    };
    return names;
}

const std::vector<CentreDef>& Centres()
{
    // Each row follows CentreDef's field order: code, name, own rates, counter type, rate factor,
    // weight, address, phone. The weights add to 100 (62+12+10+8+5+3), so each reads as a
    // percentage. PeriodStart turns the counter type into when booking codes restart: 'M' each
    // month, 'Y' each year, and any other letter, 'D' here, each day. A centre coded "HC" gets the
    // sampler "Home Collection" in NewVisit, and Price never uses centre rates for "LAB".
    static const std::vector<CentreDef> centres = {
        // The laboratory itself ("LAB") exists in every new database.
        {"LAB", "", false, 'D', 1.0, 62, "", ""},
        {"CC1", "City Care Collection Centre", true, 'M', 0.9, 12,
         "Shop 4, Ganesh Complex, Sitabuldi", "0712-2541001"},
        {"NH", "Nova Hospital", true, 'Y', 1.15, 10, "Wardha Road", "0712-2287700"},
        {"OPD", "Out Patient Department", false, 'D', 1.0, 8, "Ground Floor", ""},
        {"IPD", "Wards (In Patients)", false, 'Y', 1.0, 5, "First Floor", ""},
        {"HC", "Home Collection", false, 'M', 1.0, 3, "", "0712-2541000"},
    };
    return centres;
}

const std::vector<OutLabDef>& OutsideLabs()
{
    // MRL's percentage of 0 goes with its rate type "No", under which the percentage is not used.
    static const std::vector<OutLabDef> labs = {
        {"MRL", "Metro Reference Laboratory", "No", 0, "Andheri East, Mumbai", "022-28301234"},
        {"APX", "Apex Diagnostics", "Yes", 60, "Civil Lines, Nagpur", "0712-2563456"},
    };
    return labs;
}

const std::vector<std::pair<const char*, const char*>>& DiagnosisList()
{
    // All codes here are distinct, so a code finds a single name.
    static const std::vector<std::pair<const char*, const char*>> list = {
        {"DM", "Diabetes Mellitus"},       {"HTN", "Hypertension"},
        {"PUO", "Pyrexia of Unknown Origin"}, {"ANM", "Anaemia"},
        {"UTI", "Urinary Tract Infection"}, {"TYP", "Enteric Fever"},
        {"DEN", "Dengue Fever"},           {"MAL", "Malaria"},
        {"HYPO", "Hypothyroidism"},        {"CKD", "Chronic Kidney Disease"},
        {"LIV", "Liver Disease"},          {"ANC", "Antenatal Check-up"},
        {"CHK", "Routine Check-up"},       {"PRE", "Pre-operative Evaluation"},
        {"RA", "Rheumatoid Arthritis"},
    };
    return list;
}

const std::vector<const char*>& SampleNames()
{
    static const std::vector<const char*> samples = {
        "Blood", "Serum", "EDTA Whole Blood", "Fluoride Plasma", "Citrated Plasma",
        "Urine", "Stool", "Sputum", "Swab", "CSF"};
    return samples;
}

const std::vector<const char*>& SampleTakers()
{
    // "LAB" and "Home Collection" are the same texts NewVisit compares against: a visit whose
    // sampler reads "Home Collection" carries collection charges of 100.
    static const std::vector<const char*> takers = {"LAB", "Home Collection", "Nova Hospital",
                                                    "City Nursing Home", "Self"};
    return takers;
}

const std::vector<const char*>& SmsMessages()
{
    // Plain texts with no placeholders, unlike the report-ready SMS that WriteItems formats with
    // the patient's name.
    static const std::vector<const char*> messages = {
        "Your report is ready. Please collect it from the laboratory.",
        "Your sample has been received. The report will be ready by evening.",
        "Kindly come fasting tomorrow morning for your blood sugar test."};
    return messages;
}

const std::vector<const char*>& ExpenseParticulars()
{
    static const std::vector<const char*> particulars = {
        "Tea and refreshments", "Courier charges", "Stationery", "Electricity bill",
        "Reagent transport",    "Cleaning",        "Petrol for home collection",
        "Printer cartridge",    "Telephone bill",  "Waste disposal"};
    return particulars;
}

const std::vector<const char*>& CancelReasons()
{
    static const std::vector<const char*> reasons = {
        "Wrong amount entered", "Receipt made on wrong visit", "Payment returned to patient",
        "Duplicate receipt"};
    return reasons;
}

// clang-format on

} // namespace zemlo::db::demo
