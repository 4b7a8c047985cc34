// The demo laboratory's starter catalogue. Ranges are the usual adult and
// paediatric reference intervals in conventional units; a laboratory
// replaces them with its own. Formulas follow result entry's rules: read
// strictly left to right, operands are codes of lines above.
#include "DemoCatalogue.h"

namespace zemlo::db::demo {

// Data laid out as tables, by hand.
// clang-format off

namespace {

// Reference ranges, "default|quater|1|6|12|male|female".
constexpr const char* kHb = "12.0-16.0|13.5-19.5|9.5-13.5|11.0-14.0|11.5-15.5|13.0-17.0|12.0-15.5";
// Shared by the Total Leucocyte Count line of CBC and by the standalone TLC test, so one edit
// changes both reports. Only five of the seven fields are written. The male and female fields are
// missing and fall back to the default, so both sexes get 4000-11000 wherever those fields would
// apply.
constexpr const char* kTlc = "4000-11000|6000-17500|6000-17500|5000-15500|4500-13500";
// Printed normal for the NS1, MP, UPT and OBT lines. The text equals the first choice of each of
// those lines, and the first choice is the usual one, so the commonest drawn result reads the same
// as the normal. Rewording this alone would make the two differ.
constexpr const char* kDeny = "Negative";
// Printed normal for the VDRL, HBsAg, HIV and HCV card lines. It matches the first "Non Reactive"
// choice of each in the same way kDeny matches its lines.
constexpr const char* kNonReactive = "Non Reactive";

// Neutrophils are not drawn from a range but made the remainder of the other four differential
// lines, so the five meet the sum of 100 that kDlcTotal demands. There are only subtractions, so
// left-to-right reading gives the plain difference: with L 30, E 3, M 6, B 1 it runs 100-30=70,
// 70-3=67, 67-6=61, 61-1=60. Its operands are lines listed after it, in both CBC and DLC. With the
// four draw ranges below, the result lies between 100-58=42 and 100-21=79.
const Param kNeutro{.item = "Neutrophils", .isn = "N", .unit = "%", .normals = "40-75",
                    .formula = "N", .derive = "100-L-E-M-B"};
// Its derive draws between 18 and 42, which starts below the printed 20-45 and stops short of its
// top. This constant and the three after it are copied into both CBC and DLC, so editing one
// changes both tests. Their single-letter codes are the operands of kNeutro's derive and
// kDlcTotal's formula, so renaming a code means renaming it there too.
const Param kLympho{.item = "Lymphocytes", .isn = "L", .unit = "%", .normals = "20-45",
                    .formula = "L", .derive = "~18:42"};
// Eosinophils are drawn between 1 and 7, one above the printed top of 6; the code E is an operand
// of both kNeutro's derive and kDlcTotal's formula.
const Param kEosino{.item = "Eosinophils", .isn = "E", .unit = "%", .normals = "1-6",
                    .formula = "E", .derive = "~1:7"};
// Monocytes are drawn between 2 and 8, inside the printed 2-10.
const Param kMono{.item = "Monocytes", .isn = "M", .unit = "%", .normals = "2-10",
                  .formula = "M", .derive = "~2:8"};
// Basophils are drawn between 0 and 1, the same as the printed range, so at most 1 of the 100
// points goes here.
const Param kBaso{.item = "Basophils", .isn = "B", .unit = "%", .normals = "0-1",
                  .formula = "B", .derive = "~0:1"};
// The differential must come to 100: result entry refuses any other sum.
const Param kDlcTotal{.item = "Total (Differential Count)", .unit = "%",
                      .formula = "N+L+E+M+B=100", .derive = "100", .testValue = "100"};

// Its four choice weights add to 70+20+8+2=100, and its first choice equals the normal. It has no
// unit, decimals or formula, the same shape Descriptive builds, and it also sets the short code
// COL.
const Param kUrineColour{.item = "Colour", .isn = "COL", .normals = "Pale Yellow",
                         .choices = "Pale Yellow:70|Yellow:20|Dark Yellow:8|Reddish:2"};

// Builds a descriptive line, whose result is picked from choices rather than being a number, so
// unit, decimals, formula, derive, testValue and helpCode keep their defaults. isn defaults to
// empty, and only the BG, RH, NS1, MP and UPT lines pass one. An empty normal, as for the blood
// group lines and the culture's organism and colony lines, leaves normals blank.
Param Descriptive(const char* item, const char* normal, const char* choices, const char* isn = "")
{
    // Designated initializers must follow the declaration order of Param's members (item, isn,
    // then later normals, then later choices). Writing them out of order here or in the tables, or
    // reordering Param's fields, stops the code compiling.
    return Param{.item = item, .isn = isn, .normals = normal, .choices = choices};
}

// Builds one antibiotic line of a sensitivity test. The breakpoints go into unit, which for such
// tests holds "low - high" rather than a unit. Every caller writes them with spaces around the
// dash, as in "15 - 21". No normals, choices or formula are set.
Param Antibiotic(const char* name, const char* breakpoints)
{
    // The derive "~6:30" draws each zone size between 6 and 30, so a value can fall below, inside
    // or above any breakpoint pair passed in. For Ciprofloxacin "15 - 21", a draw of 12 lies
    // below, 18 between and 25 above. decimals stays 0.
    return Param{.item = name, .unit = breakpoints, .derive = "~6:30"};
}

} // namespace

// Tests and profiles name their group by this exact text, not by number, so a renamed group must
// be renamed in every Test.group and Profile.group. Each of the eight names is used by at least
// one test. sno runs 1 to 8 in the listed order.
const std::vector<Group>& Groups()
{
    // A function-local static is built on the first call only, and since C++11 that build happens
    // once even when several threads make the first call together. Later calls return the same
    // vector.
    static const std::vector<Group> groups = {
        {"HAEMOGRAM", 1},        {"COAGULATION", 2}, {"BLOOD BANK", 3},
        {"BIOCHEMISTRY", 4},     {"HORMONES", 5},    {"SEROLOGY", 6},
        {"CLINICAL PATHOLOGY", 7}, {"MICROBIOLOGY", 8},
    };
    // The reference stays valid until the program ends, so callers may keep it instead of copying
    // the list.
    return groups;
}

// Each Test.compId and Profile.compId is the id of one of these entries: tests use 1, 2 and 3,
// profiles use 1 and 2, and nothing in this catalogue uses 4. VITD, B12 and FERR have compId 3,
// which gives them the "OUTSOURCE" entry with percent 10; those three are also the only tests with
// outsourceLab set.
const std::vector<Category>& Categories()
{
    // Positional initialisation in Category's order: each brace is id, name, percent.
    static const std::vector<Category> categories = {
        {1, "ROUTINE", 30}, {2, "SPECIAL", 20}, {3, "OUTSOURCE", 10}, {4, "NO CUT", 0}};
    // The same lifetime holds as for Groups: one vector, built on first call, valid to the end of
    // the program.
    return categories;
}

// Within a test, a line that computes from others must come after the lines whose codes it uses,
// because formulas read codes of lines above; PT's INR "PTP/PTC" sits below both of its operands.
// Reading left to right with no precedence, CBC's chain works like this: HGB 14.0 with draws of
// 3.0 gives RBC 14.0/3.0=4.67 and HCT 14.0*3.0=42.0, then MCV 42.0/4.67*10=89.9 and MCHC
// 14.0/42.0*100=33.3. Ranges fall back field by field: UREA's "15-40||5-20|10-38|10-38" uses 15-40
// for the empty second field and for the missing male and female fields.
const std::vector<Test>& Tests()
{
    // Shared constants such as kNeutro are copied by value into each test, so every test holds its
    // own Params whose string pointers lead to the same literals. Every test but UCS has id 0 and
    // is numbered by the writer from kFirstTestId, 1001 upward, which keeps those numbers clear of
    // UCS's fixed 63. Profiles() members and CannedTexts() testCode refer to tests by code, so a
    // changed code must be changed there as well. HbA1c's "A1C*28.7-46.7" with A1C 6.0 gives
    // 172.2, then 125.5, shown with 0 decimals.
    static const std::vector<Test> tests = {
        // Haemogram. Codes of the analyser lines match the cell counter's codes.
        {.code = "CBC", .name = "Complete Blood Count", .initial = "CBC", .group = "HAEMOGRAM",
         .rate = 300, .reportDays = 0, .compId = 1, .sample = "EDTA Whole Blood", .weight = 20,
         .params = {{.item = "Haemoglobin", .isn = "HB", .unit = "g/dL", .normals = kHb,
                     .decimals = 1, .formula = "HGB"},
                    {.item = "Total Leucocyte Count", .isn = "TLC", .unit = "/cumm",
                     .normals = kTlc, .formula = "WBC"},
                    kNeutro, kLympho, kEosino, kMono, kBaso, kDlcTotal,
                    {.item = "Total RBC Count", .isn = "RBC", .unit = "million/cumm",
                     .normals = "4.0-5.5|||||4.5-5.5|3.8-4.8", .decimals = 2, .formula = "RBC",
                     .derive = "HGB/~2.8:3.2"},
                    {.item = "Haematocrit (PCV)", .isn = "PCV", .unit = "%",
                     .normals = "36-46|||||40-50|36-46", .decimals = 1, .formula = "HCT",
                     .derive = "HGB*~2.85:3.15"},
                    {.item = "MCV", .unit = "fL", .normals = "83-101", .decimals = 1,
                     .formula = "MCV", .derive = "HCT/RBC*10"},
                    {.item = "MCH", .unit = "pg", .normals = "27-32", .decimals = 1,
                     .formula = "MCH", .derive = "HGB/RBC*10"},
                    {.item = "MCHC", .unit = "g/dL", .normals = "31.5-34.5", .decimals = 1,
                     .formula = "MCHC", .derive = "HGB/HCT*100"},
                    {.item = "RDW-CV", .unit = "%", .normals = "11.6-14.0", .decimals = 1,
                     .formula = "RDWCV"},
                    {.item = "Platelet Count", .isn = "PLT", .unit = "/cumm",
                     .normals = "150000-450000", .formula = "PLT"}}},
        {.code = "HB", .name = "Haemoglobin", .initial = "Hb", .group = "HAEMOGRAM", .rate = 100,
         .reportDays = 0, .compId = 1, .sample = "EDTA Whole Blood", .weight = 5,
         .params = {{.item = "Haemoglobin", .isn = "HB", .unit = "g/dL", .normals = kHb,
                     .decimals = 1, .formula = "HGB"}}},
        {.code = "TLC", .name = "Total Leucocyte Count", .initial = "TLC", .group = "HAEMOGRAM",
         .rate = 100, .reportDays = 0, .compId = 1, .sample = "EDTA Whole Blood", .weight = 1,
         .params = {{.item = "Total Leucocyte Count", .isn = "TLC", .unit = "/cumm",
                     .normals = kTlc, .formula = "WBC"}}},
        {.code = "DLC", .name = "Differential Leucocyte Count", .initial = "DLC",
         .group = "HAEMOGRAM", .rate = 100, .reportDays = 0, .compId = 1,
         .sample = "EDTA Whole Blood", .weight = 1,
         .params = {kNeutro, kLympho, kEosino, kMono, kBaso, kDlcTotal}},
        {.code = "PLT", .name = "Platelet Count", .initial = "Plt", .group = "HAEMOGRAM",
         .rate = 150, .reportDays = 0, .compId = 1, .sample = "EDTA Whole Blood", .weight = 2,
         .params = {{.item = "Platelet Count", .isn = "PLT", .unit = "/cumm",
                     .normals = "150000-450000", .formula = "PLT"}}},
        {.code = "ESR", .name = "Erythrocyte Sedimentation Rate", .initial = "ESR",
         .group = "HAEMOGRAM", .rate = 80, .reportDays = 0, .compId = 1,
         .sample = "EDTA Whole Blood", .weight = 6,
         .params = {{.item = "ESR (Westergren)", .isn = "ESR", .unit = "mm/1st hr",
                     .normals = "0-20|||||0-15|0-20", .formula = "ESR"}}},
        {.code = "PBF", .name = "Peripheral Blood Smear", .initial = "PS", .group = "HAEMOGRAM",
         .rate = 200, .reportDays = 1, .compId = 1, .sample = "EDTA Whole Blood", .weight = 1,
         .params = {{.item = "RBC Morphology", .normals = "Normocytic Normochromic",
                     .choices = "Normocytic Normochromic:70|Microcytic Hypochromic:22|"
                                "Macrocytic:5|Dimorphic picture:3",
                     .helpCode = "Per1"},
                    Descriptive("WBC Morphology", "Within normal limits",
                                "Within normal limits:85|Neutrophilia:9|Lymphocytosis:6"),
                    Descriptive("Platelets", "Adequate", "Adequate:88|Reduced:9|Increased:3"),
                    Descriptive("Haemoparasites", "Not seen", "Not seen:97|Malaria parasite seen:3")},
         .footnote = "Smear examined by the pathologist."},
        {.code = "RETIC", .name = "Reticulocyte Count", .initial = "Retic", .group = "HAEMOGRAM",
         .rate = 150, .reportDays = 1, .compId = 1, .sample = "EDTA Whole Blood", .weight = 0.5,
         .params = {{.item = "Reticulocyte Count", .unit = "%", .normals = "0.5-2.5",
                     .decimals = 1}}},
        {.code = "AEC", .name = "Absolute Eosinophil Count", .initial = "AEC",
         .group = "HAEMOGRAM", .rate = 150, .reportDays = 0, .compId = 1,
         .sample = "EDTA Whole Blood", .weight = 0.5,
         .params = {{.item = "Absolute Eosinophil Count", .isn = "AEC", .unit = "/cumm",
                     .normals = "40-440"}}},

        // Coagulation.
        {.code = "BTCT", .name = "Bleeding Time & Clotting Time", .initial = "BT CT",
         .group = "COAGULATION", .rate = 100, .reportDays = 0, .compId = 1, .sample = "Blood",
         .weight = 1,
         .params = {{.item = "Bleeding Time", .unit = "min", .normals = "1-5", .decimals = 1},
                    {.item = "Clotting Time", .unit = "min", .normals = "4-9", .decimals = 1}}},
        {.code = "PT", .name = "Prothrombin Time", .initial = "PT INR", .group = "COAGULATION",
         .rate = 350, .reportDays = 0, .compId = 1, .sample = "Citrated Plasma", .weight = 2,
         .params = {{.item = "Control", .unit = "sec", .normals = "11.0-13.5", .decimals = 1,
                     .formula = "PTC", .derive = "~11.5:13"},
                    {.item = "Prothrombin Time (Patient)", .isn = "PT", .unit = "sec",
                     .normals = "11.0-13.5", .decimals = 1, .formula = "PTP"},
                    {.item = "INR", .isn = "INR", .normals = "0.8-1.2", .decimals = 2,
                     .formula = "PTP/PTC"}}},
        {.code = "APTT", .name = "Activated Partial Thromboplastin Time", .initial = "APTT",
         .group = "COAGULATION", .rate = 450, .reportDays = 0, .compId = 1,
         .sample = "Citrated Plasma", .weight = 0.5,
         .params = {{.item = "APTT (Patient)", .unit = "sec", .normals = "25-35",
                     .decimals = 1}}},

        {.code = "BG", .name = "Blood Group & Rh Factor", .initial = "BG", .group = "BLOOD BANK",
         .rate = 100, .reportDays = 0, .compId = 1, .sample = "EDTA Whole Blood", .weight = 3,
         .params = {Descriptive("ABO Group", "", "B:33|O:37|A:22|AB:8", "BG"),
                    Descriptive("Rh Factor", "", "Positive:94|Negative:6", "RH")}},

        // Biochemistry.
        {.code = "FBS", .name = "Blood Sugar Fasting", .initial = "FBS", .group = "BIOCHEMISTRY",
         .rate = 60, .reportDays = 0, .compId = 1, .sample = "Fluoride Plasma", .weight = 10,
         .params = {{.item = "Glucose Fasting", .isn = "FBS", .unit = "mg/dL", .normals = "70-100",
                     .formula = "FBS"}}},
        {.code = "PPBS", .name = "Blood Sugar Post Prandial", .initial = "PPBS",
         .group = "BIOCHEMISTRY", .rate = 60, .reportDays = 0, .compId = 1,
         .sample = "Fluoride Plasma", .weight = 6,
         .params = {{.item = "Glucose Post Prandial (2 hrs)", .isn = "PPBS", .unit = "mg/dL",
                     .normals = "< 140"}}},
        {.code = "RBS", .name = "Blood Sugar Random", .initial = "RBS", .group = "BIOCHEMISTRY",
         .rate = 60, .reportDays = 0, .compId = 1, .sample = "Fluoride Plasma", .weight = 4,
         .params = {{.item = "Glucose Random", .isn = "RBS", .unit = "mg/dL",
                     .normals = "70-140"}}},
        {.code = "HBA1C", .name = "Glycated Haemoglobin (HbA1c)", .initial = "HbA1c",
         .group = "BIOCHEMISTRY", .rate = 450, .reportDays = 1, .compId = 2,
         .sample = "EDTA Whole Blood", .weight = 6,
         .params = {{.item = "HbA1c", .isn = "A1C", .unit = "%", .normals = "4.0-5.6",
                     .decimals = 1, .formula = "A1C"},
                    {.item = "Estimated Average Glucose", .unit = "mg/dL", .normals = "68-126",
                     .decimals = 0, .formula = "A1C*28.7-46.7"}},
         .footnote = "HbA1c 5.7 - 6.4 % : increased risk of diabetes; 6.5 % and above : diabetes."},
        {.code = "UREA", .name = "Blood Urea", .initial = "Urea", .group = "BIOCHEMISTRY",
         .rate = 120, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 2,
         .params = {{.item = "Blood Urea", .isn = "UREA", .unit = "mg/dL",
                     .normals = "15-40||5-20|10-38|10-38", .formula = "UREA"},
                    {.item = "Blood Urea Nitrogen", .unit = "mg/dL", .normals = "7-20",
                     .decimals = 1, .formula = "UREA/2.14"}}},
        {.code = "CREAT", .name = "Serum Creatinine", .initial = "Creat", .group = "BIOCHEMISTRY",
         .rate = 120, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 4,
         .params = {{.item = "Creatinine", .isn = "CREAT", .unit = "mg/dL",
                     .normals = "0.6-1.3|0.2-0.4|0.2-0.4|0.3-0.7|0.5-1.0|0.7-1.3|0.6-1.1",
                     .decimals = 2, .formula = "CREAT"}}},
        {.code = "URIC", .name = "Serum Uric Acid", .initial = "Uric", .group = "BIOCHEMISTRY",
         .rate = 150, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 3,
         .params = {{.item = "Uric Acid", .isn = "UA", .unit = "mg/dL",
                     .normals = "2.6-7.2|||2.0-5.5|2.0-5.5|3.5-7.2|2.6-6.0", .decimals = 1,
                     .formula = "UA"}}},
        {.code = "ELEC", .name = "Serum Electrolytes", .initial = "Na K Cl",
         .group = "BIOCHEMISTRY", .rate = 400, .reportDays = 0, .compId = 1, .sample = "Serum",
         .weight = 2,
         .params = {{.item = "Sodium", .isn = "NA", .unit = "mmol/L", .normals = "136-145",
                     .formula = "NA"},
                    {.item = "Potassium", .isn = "K", .unit = "mmol/L", .normals = "3.5-5.1",
                     .decimals = 1, .formula = "K"},
                    {.item = "Chloride", .isn = "CL", .unit = "mmol/L", .normals = "98-107",
                     .formula = "CL"}}},
        {.code = "CA", .name = "Serum Calcium", .initial = "Ca", .group = "BIOCHEMISTRY",
         .rate = 150, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 2,
         .params = {{.item = "Calcium", .isn = "CA", .unit = "mg/dL", .normals = "8.6-10.3",
                     .decimals = 1}}},
        {.code = "PHOS", .name = "Serum Phosphorus", .initial = "Phos", .group = "BIOCHEMISTRY",
         .rate = 150, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 0.5,
         .params = {{.item = "Inorganic Phosphorus", .unit = "mg/dL",
                     .normals = "2.5-4.5|4.8-8.2|4.0-7.0|4.0-7.0|4.0-5.6", .decimals = 1}}},
        {.code = "BILI", .name = "Serum Bilirubin", .initial = "Bili", .group = "BIOCHEMISTRY",
         .rate = 150, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 2,
         .params = {{.item = "Bilirubin Total", .isn = "TBIL", .unit = "mg/dL",
                     .normals = "0.2-1.2", .decimals = 2, .formula = "TBIL",
                     .derive = "DBIL+IBIL"},
                    {.item = "Bilirubin Direct", .isn = "DBIL", .unit = "mg/dL",
                     .normals = "0.0-0.3", .decimals = 2, .formula = "DBIL",
                     .derive = "~0.05:0.3"},
                    {.item = "Bilirubin Indirect", .unit = "mg/dL", .normals = "0.2-0.9",
                     .decimals = 2, .formula = "TBIL-DBIL", .derive = "="}}},
        {.code = "SGOT", .name = "SGOT (AST)", .initial = "SGOT", .group = "BIOCHEMISTRY",
         .rate = 120, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 2,
         .params = {{.item = "SGOT (AST)", .isn = "SGOT", .unit = "U/L", .normals = "Upto 40"}}},
        {.code = "SGPT", .name = "SGPT (ALT)", .initial = "SGPT", .group = "BIOCHEMISTRY",
         .rate = 120, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 3,
         .params = {{.item = "SGPT (ALT)", .isn = "SGPT", .unit = "U/L",
                     .normals = "Upto 41|||||Upto 41|Upto 33"}}},
        {.code = "ALP", .name = "Alkaline Phosphatase", .initial = "ALP", .group = "BIOCHEMISTRY",
         .rate = 150, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 1,
         .params = {{.item = "Alkaline Phosphatase", .isn = "ALP", .unit = "U/L",
                     .normals = "40-130|80-380|120-420|100-320|100-390"}}},
        {.code = "GGT", .name = "Gamma GT", .initial = "GGT", .group = "BIOCHEMISTRY",
         .rate = 250, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 0.5,
         .params = {{.item = "Gamma Glutamyl Transferase", .unit = "U/L",
                     .normals = "6-71|||||10-71|6-42"}}},
        {.code = "PROT", .name = "Serum Proteins", .initial = "Prot", .group = "BIOCHEMISTRY",
         .rate = 200, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 1,
         .params = {{.item = "Total Protein", .isn = "TP", .unit = "g/dL", .normals = "6.4-8.3",
                     .decimals = 1, .formula = "TP", .derive = "ALB+GLOB"},
                    {.item = "Albumin", .isn = "ALB", .unit = "g/dL", .normals = "3.5-5.2",
                     .decimals = 1, .formula = "ALB"},
                    {.item = "Globulin", .unit = "g/dL", .normals = "2.0-3.5", .decimals = 1,
                     .formula = "GLOB"},
                    {.item = "A:G Ratio", .normals = "1.0-2.1", .decimals = 2,
                     .formula = "(ALB)/(GLOB)"}}},
        {.code = "CHOL", .name = "Serum Cholesterol", .initial = "Chol", .group = "BIOCHEMISTRY",
         .rate = 120, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 1,
         .params = {{.item = "Total Cholesterol", .isn = "TC", .unit = "mg/dL",
                     .normals = "< 200", .formula = "TC"}}},
        {.code = "TG", .name = "Serum Triglycerides", .initial = "TG", .group = "BIOCHEMISTRY",
         .rate = 150, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 0.5,
         .params = {{.item = "Triglycerides", .isn = "TG", .unit = "mg/dL", .normals = "< 150",
                     .formula = "TG"}}},
        {.code = "HDL", .name = "HDL Cholesterol", .initial = "HDL", .group = "BIOCHEMISTRY",
         .rate = 200, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 0.3,
         .params = {{.item = "HDL Cholesterol", .isn = "HDL", .unit = "mg/dL",
                     .normals = "> 40|||||> 40|> 50", .formula = "HDL"}}},
        // Calculated from the lines above it; booked through the lipid profile.
        // LDL = TC - HDL - TG/5, written so that left-to-right reading gives it.
        {.code = "LDL", .name = "LDL Cholesterol (Calculated)", .initial = "LDL",
         .group = "BIOCHEMISTRY", .rate = 200, .reportDays = 0, .compId = 1, .sample = "Serum",
         .weight = 0,
         .params = {{.item = "VLDL Cholesterol", .unit = "mg/dL", .normals = "< 30",
                     .decimals = 1, .formula = "TG/5"},
                    {.item = "LDL Cholesterol", .isn = "LDL", .unit = "mg/dL",
                     .normals = "< 100", .decimals = 1, .formula = "0-TG/5+TC-HDL"},
                    {.item = "TC/HDL Ratio", .normals = "< 5.0", .decimals = 2,
                     .formula = "(TC)/(HDL)"}}},
        {.code = "AMY", .name = "Serum Amylase", .initial = "Amylase", .group = "BIOCHEMISTRY",
         .rate = 400, .reportDays = 0, .compId = 2, .sample = "Serum", .weight = 0.5,
         .params = {{.item = "Amylase", .unit = "U/L", .normals = "28-100"}}},
        {.code = "IRON", .name = "Serum Iron", .initial = "Iron", .group = "BIOCHEMISTRY",
         .rate = 350, .reportDays = 1, .compId = 2, .sample = "Serum", .weight = 0.5,
         .params = {{.item = "Iron", .unit = "ug/dL", .normals = "60-170|||||65-175|50-170"}}},

        // Hormones and vitamins.
        {.code = "T3", .name = "Triiodothyronine (T3)", .initial = "T3", .group = "HORMONES",
         .rate = 200, .reportDays = 1, .compId = 2, .sample = "Serum", .weight = 0.5,
         .params = {{.item = "T3 Total", .isn = "T3", .unit = "ng/mL", .normals = "0.8-2.0",
                     .decimals = 2}}},
        {.code = "T4", .name = "Thyroxine (T4)", .initial = "T4", .group = "HORMONES",
         .rate = 200, .reportDays = 1, .compId = 2, .sample = "Serum", .weight = 0.5,
         .params = {{.item = "T4 Total", .isn = "T4", .unit = "ug/dL", .normals = "5.1-14.1",
                     .decimals = 1}}},
        {.code = "TSH", .name = "Thyroid Stimulating Hormone", .initial = "TSH",
         .group = "HORMONES", .rate = 300, .reportDays = 1, .compId = 2, .sample = "Serum",
         .weight = 6,
         .params = {{.item = "TSH (Ultrasensitive)", .isn = "TSH", .unit = "uIU/mL",
                     .normals = "0.27-4.20|0.7-15.2|0.7-8.4|0.7-6.0|0.6-4.8", .decimals = 2}}},
        {.code = "FT4", .name = "Free Thyroxine (FT4)", .initial = "FT4", .group = "HORMONES",
         .rate = 350, .reportDays = 1, .compId = 2, .sample = "Serum", .weight = 1,
         .params = {{.item = "Free T4", .unit = "ng/dL", .normals = "0.93-1.70",
                     .decimals = 2}}},
        {.code = "VITD", .name = "Vitamin D (25-OH)", .initial = "Vit D", .group = "HORMONES",
         .rate = 1500, .reportDays = 3, .compId = 3, .sample = "Serum", .weight = 3,
         .params = {{.item = "25-Hydroxy Vitamin D", .isn = "VITD", .unit = "ng/mL",
                     .normals = "30-100", .decimals = 1}},
         .outsourceLab = 1,
         .footnote = "Deficiency < 20 ng/mL; insufficiency 20 - 29 ng/mL."},
        {.code = "B12", .name = "Vitamin B12", .initial = "B12", .group = "HORMONES",
         .rate = 1000, .reportDays = 3, .compId = 3, .sample = "Serum", .weight = 2,
         .params = {{.item = "Vitamin B12", .isn = "B12", .unit = "pg/mL",
                     .normals = "211-911"}},
         .outsourceLab = 1},
        {.code = "FERR", .name = "Serum Ferritin", .initial = "Ferritin", .group = "HORMONES",
         .rate = 700, .reportDays = 2, .compId = 3, .sample = "Serum", .weight = 1,
         .params = {{.item = "Ferritin", .unit = "ng/mL", .normals = "13-400|||||30-400|13-150"}},
         .outsourceLab = 2},
        {.code = "PSA", .name = "Prostate Specific Antigen", .initial = "PSA",
         .group = "HORMONES", .rate = 700, .reportDays = 1, .compId = 2, .sample = "Serum",
         .weight = 1,
         .params = {{.item = "PSA Total", .isn = "PSA", .unit = "ng/mL", .normals = "< 4.0",
                     .decimals = 2}},
         .onlySex = 'M'},
        {.code = "BHCG", .name = "Beta HCG", .initial = "bHCG", .group = "HORMONES", .rate = 800,
         .reportDays = 1, .compId = 2, .sample = "Serum", .weight = 1,
         .params = {{.item = "Beta HCG", .unit = "mIU/mL", .normals = "< 5.0", .decimals = 1}},
         .onlySex = 'F'},

        // Serology.
        {.code = "WIDAL", .name = "Widal Test", .initial = "Widal", .group = "SEROLOGY",
         .rate = 150, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 4,
         .params = {Descriptive("S. Typhi O", "Less than 1:80", "1:20:40|1:40:30|1:80:15|1:160:15"),
                    Descriptive("S. Typhi H", "Less than 1:80", "1:20:40|1:40:30|1:80:15|1:160:15"),
                    Descriptive("S. Paratyphi AH", "Less than 1:80", "1:20:80|1:40:15|1:80:5"),
                    Descriptive("S. Paratyphi BH", "Less than 1:80", "1:20:80|1:40:15|1:80:5")}},
        {.code = "CRP", .name = "C-Reactive Protein", .initial = "CRP", .group = "SEROLOGY",
         .rate = 300, .reportDays = 0, .compId = 2, .sample = "Serum", .weight = 3,
         .params = {{.item = "CRP (Quantitative)", .isn = "CRP", .unit = "mg/L",
                     .normals = "< 6", .decimals = 1}}},
        {.code = "RA", .name = "Rheumatoid Factor", .initial = "RA", .group = "SEROLOGY",
         .rate = 300, .reportDays = 0, .compId = 2, .sample = "Serum", .weight = 1,
         .params = {{.item = "RA Factor", .unit = "IU/mL", .normals = "< 14", .decimals = 1}}},
        {.code = "ASO", .name = "Anti Streptolysin O", .initial = "ASO", .group = "SEROLOGY",
         .rate = 350, .reportDays = 0, .compId = 2, .sample = "Serum", .weight = 0.5,
         .params = {{.item = "ASO Titre", .unit = "IU/mL", .normals = "< 200"}}},
        {.code = "VDRL", .name = "VDRL", .initial = "VDRL", .group = "SEROLOGY", .rate = 100,
         .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 1,
         .params = {Descriptive("VDRL", kNonReactive, "Non Reactive:98|Reactive:2")}},
        {.code = "HBSAG", .name = "Hepatitis B Surface Antigen", .initial = "HBsAg",
         .group = "SEROLOGY", .rate = 250, .reportDays = 0, .compId = 1, .sample = "Serum",
         .weight = 2,
         .params = {Descriptive("HBsAg (Card)", kNonReactive, "Non Reactive:97|Reactive:3")}},
        {.code = "HIV", .name = "HIV I & II Antibodies", .initial = "HIV", .group = "SEROLOGY",
         .rate = 300, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 2,
         .params = {Descriptive("HIV I & II (Card)", kNonReactive, "Non Reactive:99|Reactive:1")}},
        {.code = "HCV", .name = "Anti HCV Antibodies", .initial = "HCV", .group = "SEROLOGY",
         .rate = 400, .reportDays = 0, .compId = 1, .sample = "Serum", .weight = 1,
         .params = {Descriptive("Anti HCV (Card)", kNonReactive, "Non Reactive:99|Reactive:1")}},
        {.code = "NS1", .name = "Dengue NS1 Antigen", .initial = "NS1", .group = "SEROLOGY",
         .rate = 600, .reportDays = 0, .compId = 2, .sample = "Serum", .weight = 2,
         .params = {Descriptive("Dengue NS1 Antigen", kDeny, "Negative:85|Positive:15", "NS1")}},
        {.code = "MP", .name = "Malaria Antigen", .initial = "MP", .group = "SEROLOGY",
         .rate = 250, .reportDays = 0, .compId = 1, .sample = "EDTA Whole Blood", .weight = 3,
         .params = {Descriptive("Malaria Antigen (P.v / P.f)", kDeny,
                                "Negative:92|P. vivax Positive:6|P. falciparum Positive:2",
                                "MP")}},

        // Clinical pathology.
        {.code = "URM", .name = "Urine Routine & Microscopy", .initial = "Urine R/M",
         .group = "CLINICAL PATHOLOGY", .rate = 150, .reportDays = 0, .compId = 1,
         .sample = "Urine", .weight = 10,
         .params = {kUrineColour,
                    Descriptive("Appearance", "Clear", "Clear:80|Slightly Turbid:15|Turbid:5"),
                    {.item = "Reaction (pH)", .normals = "4.6-8.0", .decimals = 1},
                    {.item = "Specific Gravity", .normals = "1.005-1.030", .decimals = 3},
                    Descriptive("Protein", "Nil", "Nil:85|Trace:10|+:4|++:1"),
                    Descriptive("Sugar", "Nil", "Nil:88|+:6|++:4|+++:2"),
                    Descriptive("Ketone Bodies", "Absent", "Absent:97|Present:3"),
                    Descriptive("Bile Salts", "Absent", "Absent:98|Present:2"),
                    Descriptive("Bile Pigments", "Absent", "Absent:98|Present:2"),
                    {.item = "Pus Cells", .unit = "/hpf", .normals = "0-5",
                     .choices = "1-2:40|2-4:30|4-6:12|8-10:10|Plenty:8"},
                    {.item = "Red Blood Cells", .unit = "/hpf", .normals = "0-2",
                     .choices = "Nil:85|1-2:10|4-6:5"},
                    {.item = "Epithelial Cells", .unit = "/hpf", .normals = "0-5",
                     .choices = "1-2:60|2-4:30|Plenty:10"},
                    Descriptive("Casts", "Nil", "Nil:96|Granular casts seen:4"),
                    Descriptive("Crystals", "Nil", "Nil:90|Calcium oxalate:8|Uric acid:2")}},
        {.code = "UPT", .name = "Urine Pregnancy Test", .initial = "UPT",
         .group = "CLINICAL PATHOLOGY", .rate = 100, .reportDays = 0, .compId = 1,
         .sample = "Urine", .weight = 2,
         .params = {Descriptive("Pregnancy Test (Card)", kDeny, "Negative:70|Positive:30", "UPT")},
         .onlySex = 'F'},
        {.code = "MALB", .name = "Urine Microalbumin", .initial = "Micro Alb",
         .group = "CLINICAL PATHOLOGY", .rate = 500, .reportDays = 1, .compId = 2,
         .sample = "Urine", .weight = 1,
         .params = {{.item = "Microalbumin", .unit = "mg/L", .normals = "< 30", .decimals = 1}}},
        {.code = "SRM", .name = "Stool Routine & Microscopy", .initial = "Stool R/M",
         .group = "CLINICAL PATHOLOGY", .rate = 150, .reportDays = 0, .compId = 1,
         .sample = "Stool", .weight = 2,
         .params = {Descriptive("Colour", "Brown", "Brown:85|Yellowish:10|Greenish:5"),
                    Descriptive("Consistency", "Semi Solid", "Semi Solid:60|Formed:25|Loose:15"),
                    Descriptive("Mucus", "Absent", "Absent:90|Present:10"),
                    Descriptive("Ova", "Not Seen", "Not Seen:93|Ova of Ascaris seen:7"),
                    Descriptive("Cysts", "Not Seen", "Not Seen:92|Cysts of E. histolytica seen:8"),
                    {.item = "Pus Cells", .unit = "/hpf", .normals = "0-2",
                     .choices = "Nil:60|1-2:25|4-6:15"}}},
        {.code = "OBT", .name = "Stool Occult Blood", .initial = "OBT",
         .group = "CLINICAL PATHOLOGY", .rate = 150, .reportDays = 0, .compId = 1,
         .sample = "Stool", .weight = 0.5,
         .params = {Descriptive("Occult Blood", kDeny, "Negative:90|Positive:10")}},

        // Microbiology. Test 63 keeps its id: result entry interprets the
        // zone sizes of this test against the breakpoints in the unit.
        {.id = 63, .code = "UCS", .name = "Urine Culture & Sensitivity", .initial = "Urine C/S",
         .group = "MICROBIOLOGY", .rate = 600, .reportDays = 3, .compId = 2, .sample = "Urine",
         .weight = 2,
         .params = {Descriptive("Organism Isolated", "",
                                "No growth after 48 hours of aerobic incubation:65|"
                                "Escherichia coli:20|Klebsiella pneumoniae:8|"
                                "Enterococcus faecalis:4|Proteus mirabilis:3"),
                    Descriptive("Colony Count", "", "More than 10^5 CFU/mL:70|10^4 CFU/mL:30"),
                    Antibiotic("Amikacin", "14 - 17"), Antibiotic("Ciprofloxacin", "15 - 21"),
                    Antibiotic("Nitrofurantoin", "14 - 17"), Antibiotic("Ceftriaxone", "19 - 23"),
                    Antibiotic("Cotrimoxazole", "10 - 16"), Antibiotic("Gentamicin", "12 - 15"),
                    Antibiotic("Imipenem", "19 - 23"), Antibiotic("Norfloxacin", "12 - 17")},
         .printSeprate = "Yes"},
        {.code = "AFB", .name = "Sputum for AFB", .initial = "AFB", .group = "MICROBIOLOGY",
         .rate = 150, .reportDays = 1, .compId = 1, .sample = "Sputum", .weight = 0.5,
         .params = {Descriptive("ZN Stain for AFB", "No acid fast bacilli seen",
                                "No acid fast bacilli seen:92|Acid fast bacilli seen (1+):6|"
                                "Acid fast bacilli seen (2+):2")}},
    };
    // Returns the single shared table. Its Params hold only pointers to string literals, which
    // live as long as the program.
    return tests;
}

// Each member is a Test.code, and every member listed here names a test in Tests(). A profile's
// rate is its own figure, not a sum: LIPID's members cost 120+150+200+200=670 when booked one by
// one, while the profile costs 600.
const std::vector<Profile>& Profiles()
{
    // Positional initialisation in Profile's order: code, name, initial, group, rate, reportDays,
    // compId, weight, members. Profile has no defaults, so every entry gives all nine. In LIPID
    // and HEALTH, LDL comes after CHOL, TG and HDL, whose codes its formulas read, so keep it
    // after them. Read left to right, "0-TG/5+TC-HDL" with TC 200, TG 150 and HDL 45 runs
    // 0-150=-150, -150/5=-30, -30+200=170, 170-45=125.
    static const std::vector<Profile> profiles = {
        {"LIPID", "Lipid Profile", "Lipid", "BIOCHEMISTRY", 600, 0, 1, 8,
         {"CHOL", "TG", "HDL", "LDL"}},
        {"LFT", "Liver Function Test", "LFT", "BIOCHEMISTRY", 650, 0, 1, 6,
         {"BILI", "SGOT", "SGPT", "ALP", "GGT", "PROT"}},
        {"KFT", "Kidney Function Test", "KFT", "BIOCHEMISTRY", 600, 0, 1, 6,
         {"UREA", "CREAT", "URIC", "ELEC"}},
        {"TFT", "Thyroid Profile (T3 T4 TSH)", "TFT", "HORMONES", 500, 1, 2, 6,
         {"T3", "T4", "TSH"}},
        {"DIAB", "Diabetic Profile", "Diabetic", "BIOCHEMISTRY", 500, 1, 1, 3,
         {"FBS", "PPBS", "HBA1C"}},
        {"FEVER", "Fever Profile", "Fever", "HAEMOGRAM", 1100, 0, 1, 3,
         {"CBC", "ESR", "WIDAL", "MP", "NS1"}},
        {"HEALTH", "Health Check-up", "Health", "BIOCHEMISTRY", 1500, 1, 1, 2,
         {"CBC", "FBS", "CHOL", "TG", "HDL", "LDL", "UREA", "CREAT", "SGPT", "TSH", "URM"}},
    };
    // Returns the shared list, built once and valid to the end of the program.
    return profiles;
}

// helpCode "Per1" is the helpCode on PBF's RBC Morphology line, and testCode "PBF" is that test's
// code, so both strings must change together with that line. The four texts follow the order of
// that line's four choices, normocytic first.
const std::vector<CannedText>& CannedTexts()
{
    // Positional initialisation: helpCode, testCode, then the list of texts.
    static const std::vector<CannedText> texts = {
        {"Per1", "PBF",
         {"Normocytic normochromic red cells. No abnormal cells seen.",
          "Microcytic hypochromic red cells with anisocytosis. Suggestive of iron deficiency.",
          "Macrocytic red cells with hypersegmented neutrophils.",
          "Dimorphic blood picture."}},
    };
    // Returns the shared list, built once on first call.
    return texts;
}

// clang-format on

} // namespace zemlo::db::demo
