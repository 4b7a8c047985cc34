// Writes the demo laboratory's masters: the starter catalogue (which a new
// laboratory may also take alone), doctors with their commission rates and rate lists, centres
// with theirs, outside laboratories, samples, diagnoses and the small
// lists; and sets the counters past what it used.
#include "DataAccess.h"
#include "DemoModel.h"
#include "DemoPeople.h"
#include "DemoValues.h"
#include "RtfCodec.h"
#include "SqlText.h"

#include <cmath>

namespace zemlo::db::demo {

namespace {

// Doctors get IDs 1 to kDoctors, and the DoctorID and DoctorCode counters are set to kDoctors + 1
// once they are written.
constexpr int kDoctors = 60;
// Only doctors whose loop index is at most this value get a personal rate list and ApplyDrRate =
// 1.
constexpr int kDoctorsWithRateList = 3;

// Rounds a price to the nearest ten, with 10 as the floor: 437 gives 440, 445 gives 450
// (std::round sends halves away from zero), and 3.4 rounds to 0 and is raised to 10.
double RoundTen(double rate)
{
    return std::max(10.0, std::round(rate / 10.0) * 10.0);
}

// A null pointer or an empty text becomes a null QVariant, so the column receives NULL rather than
// an empty string.
QVariant TextOrNull(const char* text)
{
    return text && *text ? QVariant(QString::fromUtf8(text)) : QVariant();
}

// Splits the '|'-separated range text into exactly seven fields, padding with empty strings and
// dropping any beyond the seventh: "a|b" gives a, b and five empties. The seven fill NormalDefault
// through NormalFemale in that order.
QStringList RangeFields(const char* normals)
{
    QStringList fields = QString::fromUtf8(normals).split(QLatin1Char('|'));
    while (fields.size() < 7)
        fields << QString();
    return fields.mid(0, 7);
}

// Matches the counter name case-insensitively by upper-casing both sides; a name with no row
// updates nothing. Prefix and format default to null QVariants, which write NULL into those
// columns.
void SetCounter(Database& db, const char* name, qint64 value, const QVariant& prefix = {},
                const QVariant& format = {})
{
    db.Execute(QStringLiteral("UPDATE CounterProfile SET CounterValue = ?, Prefix = ?, "
                              "formatStr = ? WHERE UPPER(CounterName) = ?"),
               {value, prefix, format, QString::fromLatin1(name).toUpper()});
}

// Inserts each group, then reads back the whole TestGroup table to learn the generated GroupIDs by
// name. Rows that were already in the table are read too, and a repeated name keeps whichever row
// the query returns last.
std::map<QString, std::pair<int, int>> WriteGroups(Database& db)
{
    for (const Group& g : Groups())
        db.Execute(QStringLiteral("INSERT INTO TestGroup (GroupName, GroupSNo) VALUES (?, ?)"),
                   {QString::fromUtf8(g.name), g.sno});
    std::map<QString, std::pair<int, int>> ids; // name -> (GroupID, GroupSNo)
    QSqlQuery q = db.Exec(QStringLiteral("SELECT GroupID, GroupName, GroupSNo FROM TestGroup"));
    while (q.next())
        ids[q.value(1).toString()] = {q.value(0).toInt(), q.value(2).toInt()};
    return ids;
}

} // namespace

void WriteCatalogue(Database& db, DemoModel& model)
{
    const auto groups = WriteGroups(db);
    for (const Category& c : Categories())
        db.Execute(QStringLiteral("INSERT INTO Compliment (CompID, CompCategory, CompValue) "
                                  "VALUES (?, ?, ?)"),
                   {c.id, QString::fromUtf8(c.name), c.percent});

    // Tests without a fixed id take consecutive ids from kFirstTestId; profiles continue the same
    // sequence, and its final value becomes the TestID counter.
    int nextId = kFirstTestId;
    // Numbers tests and then profiles within each group from 1, so a group's profiles take TestSno
    // values after its tests.
    std::map<QString, int> snoInGroup;
    std::map<QString, int> testIndex;
    for (const Test& t : Tests()) {
        TestModel tm;
        tm.def = &t;
        tm.id = t.id != 0 ? t.id : nextId++;
        const QString group = QString::fromUtf8(t.group);
        // std::map::at throws std::out_of_range when a test names a group that Groups() does not
        // list.
        tm.groupId = groups.at(group).first;
        tm.groupSno = groups.at(group).second;
        tm.sno = ++snoInGroup[group];
        // A non-empty footnote is stored as RTF in ResultPass and sets PrintRefValue to Yes;
        // without one both stay off.
        const bool footnote = *t.footnote != '\0';
        db.Execute(
            QStringLiteral(
                "INSERT INTO Test (DeptID, TestID, TestCode, TestName, TestInitial, TestSno, "
                "CompID, Rate, ResultPass, ReportDays, TestType, GroupID, PrintRefValue, "
                "PrintSeprate, PCode, GroupName, Container) "
                "VALUES ('D001', ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)"),
            {tm.id, QString::fromUtf8(t.code), QString::fromUtf8(t.name),
             QString::fromUtf8(t.initial), tm.sno, t.compId, t.rate,
             footnote ? QVariant(PlainTextToRtf(QString::fromUtf8(t.footnote))) : QVariant(),
             t.reportDays, tm.groupId, footnote ? QStringLiteral("Yes") : QStringLiteral("No"),
             QString::fromUtf8(t.printSeprate),
             QStringLiteral("Sample: %1").arg(QString::fromUtf8(t.sample)), group,
             // The sample is the container too: blood, urine and stool each
             // get a tube (and a label) of their own at booking.
             TextOrNull(t.sample)});
        // ItemOrder restarts at 1 for each test.
        int order = 0;
        for (const Param& p : t.params) {
            ParamModel pm;
            pm.def = &p;
            pm.ranges = RangeFields(p.normals);
            const QString formula = QString::fromUtf8(p.formula);
            // A Formula that IsCalculation rejects is kept as the line's code; a calculation or an
            // empty Formula leaves code empty.
            if (!formula.isEmpty() && !IsCalculation(formula))
                pm.code = formula;
            QVariantList row{tm.id,
                             QString::fromUtf8(t.code),
                             ++order,
                             TextOrNull(p.isn),
                             QString::fromUtf8(p.item),
                             TextOrNull(p.testValue),
                             TextOrNull(p.unit)};
            // Appends the seven range fields in order, empty ones as NULL, after the seven leading
            // values.
            for (const QString& r : pm.ranges)
                row << (r.isEmpty() ? QVariant() : QVariant(r));
            // Formula, a NULL Comment and HelpCode close the seventeen values the INSERT names.
            row << TextOrNull(p.formula) << QVariant() << TextOrNull(p.helpCode);
            db.Execute(
                QStringLiteral(
                    "INSERT INTO TestItem (TestID, TestCode, ItemOrder, ISN, Item, TestValue, "
                    "Unit, NormalDefault, NormalQuater, Normal1, Normal6, Normal12, "
                    "NormalMale, NormalFemale, Formula, Comment, HelpCode) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                row);
            tm.params.push_back(pm);
        }
        // Maps a test code to its position in model.tests for orderables, profiles and canned
        // texts; a repeated code keeps the later position.
        testIndex[QString::fromUtf8(t.code)] = static_cast<int>(model.tests.size());
        model.tests.push_back(std::move(tm));
    }

    for (const TestModel& tm : model.tests) {
        const Test& t = *tm.def;
        // Tests with zero or negative weight stay in the catalogue but are never booked on their
        // own; profiles can still include them.
        if (t.weight <= 0)
            continue;
        // The tests vector holds just this test's own index, and profile is false.
        Orderable o{tm.id,
                    QString::fromUtf8(t.code),
                    QString::fromUtf8(t.initial),
                    QString::fromUtf8(t.name),
                    t.rate,
                    t.reportDays,
                    t.compId,
                    t.onlySex,
                    t.outsourceLab,
                    {testIndex[QString::fromUtf8(t.code)]},
                    false};
        model.orderables.push_back(o);
        model.orderableWeights.push_back(t.weight);
    }

    for (const Profile& p : Profiles()) {
        // Profile ids continue after the last test id drawn from nextId.
        const int id = nextId++;
        const QString group = QString::fromUtf8(p.group);
        const int groupId = groups.at(group).first;
        // TestType 0 and PrintProfileName Yes distinguish a profile row from a test row, which is
        // inserted with TestType 1.
        db.Execute(
            QStringLiteral("INSERT INTO Test (TestID, TestCode, TestInitial, TestName, Rate, "
                           "ReportDays, GroupID, PrintSeprate, PrintProfileName, TestType, "
                           "CompID, GroupName, TestSno) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 'No', 'Yes', 0, ?, ?, ?)"),
            {id, QString::fromUtf8(p.code), QString::fromUtf8(p.initial), QString::fromUtf8(p.name),
             p.rate, p.reportDays, groupId, p.compId, group, ++snoInGroup[group]});
        // Profiles carry 0 for the sex restriction and the outside lab, so WriteOutsideLabs never
        // prices them.
        Orderable o{id,
                    QString::fromUtf8(p.code),
                    QString::fromUtf8(p.initial),
                    QString::fromUtf8(p.name),
                    p.rate,
                    p.reportDays,
                    p.compId,
                    0,
                    0,
                    {},
                    true};
        int order = 0;
        for (const char* member : p.members) {
            // testIndex.at throws when a profile lists a member code that Tests() does not define;
            // ItemOrder follows the member list.
            const int index = testIndex.at(QString::fromUtf8(member));
            o.tests.push_back(index);
            db.Execute(QStringLiteral("INSERT INTO TestProfile (TestID, GroupID, ItemOrder, "
                                      "TestProfileItemID) VALUES (?, ?, ?, ?)"),
                       {id, groupId, ++order, model.tests[index].id});
        }
        model.orderables.push_back(o);
        model.orderableWeights.push_back(p.weight);
    }

    // Counts canned-text sets, not rows, and the HelpCode counter is set one past that count.
    int helpCounter = 0;
    for (const CannedText& c : CannedTexts()) {
        // Each set attaches to its test by code; SNo restarts at 1 per set, and each text is
        // stored both plain and as RTF.
        const int testId = model.tests[testIndex.at(QString::fromUtf8(c.testCode))].id;
        int sno = 0;
        for (const char* text : c.texts)
            db.Execute(QStringLiteral("INSERT INTO TestHelp (TestID, HelpCode, SNo, HelpDesc, "
                                      "HelpDescRtf) VALUES (?, ?, ?, ?, ?)"),
                       {testId, QString::fromUtf8(c.helpCode), ++sno, QString::fromUtf8(text),
                        PlainTextToRtf(QString::fromUtf8(text))});
        ++helpCounter;
    }
    // Each note is a code, a heading and a detail text, in that order; the detail is stored as RTF
    // with ShortNote 0.
    const char* notes[][3] = {
        {"FAST", "Fasting Sample",
         "Fasting samples are collected after 10 to 12 hours of fasting."},
        {"REPEAT", "Repeat Test Advised",
         "Kindly repeat the test after two weeks for correlation."},
        {"CORR", "Clinical Correlation", "Results to be correlated clinically."},
    };
    for (const auto& n : notes)
        db.Execute(QStringLiteral("INSERT INTO SpNote (Code, Heading, Detail, ShortNote) "
                                  "VALUES (?, ?, ?, ?)"),
                   {QString::fromUtf8(n[0]), QString::fromUtf8(n[1]),
                    PlainTextToRtf(QString::fromUtf8(n[2])), 0});

    for (const char* sample : SampleNames())
        db.Execute(QStringLiteral("INSERT INTO Sample (SampleName) VALUES (?)"),
                   {QString::fromUtf8(sample)});

    // Both counters are set after all inserts, so they point past the ids used: a start of
    // kFirstTestId, five tests without fixed ids and two profiles leave TestID at kFirstTestId +
    // 7.
    SetCounter(db, "TestID", nextId);
    SetCounter(db, "HelpCode", helpCounter + 1);
}

namespace {

// Builds a mobile number from '9', a digit drawn from 4 to 9 and an eight-digit number.
QString PhoneNumber(Random& rng)
{
    return QStringLiteral("9%1%2").arg(rng.Int(4, 9)).arg(rng.Int(10000000, 99999999));
}

void WriteDoctors(Database& db, DemoModel& model, Random& rng)
{
    const NameLists& names = Names();
    for (int i = 1; i <= kDoctors; ++i) {
        DoctorModel d;
        d.id = i;
        // Codes are zero-padded to three digits, so doctor 7 becomes D007, matching the 'D' prefix
        // and '000' format set on the DoctorCode counter.
        d.code = QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0'));
        d.initial = QStringLiteral("Dr.");
        // Every value here comes from rng in a fixed order of calls; adding, removing or
        // reordering a draw changes every later doctor, and the visits, for the same seed.
        const bool female = rng.Chance(0.35);
        const auto& first = female ? names.femaleFirst : names.maleFirst;
        d.name = QStringLiteral("%1 %2").arg(
            QString::fromUtf8(first[rng.Int(0, static_cast<int>(first.size()) - 1)]),
            QString::fromUtf8(names.last[rng.Int(0, static_cast<int>(names.last.size()) - 1)]));
        // About 5% of doctors are Bill doctors, whose visits PlanReceipts bills instead of taking
        // receipts at the counter.
        d.patientType = rng.Chance(0.05) ? QStringLiteral("Bill") : QStringLiteral("Referred");
        d.ownRates = i <= kDoctorsWithRateList;
        const QString area =
            QString::fromUtf8(names.areas[rng.Int(0, static_cast<int>(names.areas.size()) - 1)]);
        // The day stops at 28 so that every month gives a valid date; the anniversary falls 24 to
        // 32 years later plus up to 300 days.
        const QDate birthday(rng.Int(1950, 1990), rng.Int(1, 12), rng.Int(1, 28));
        db.Execute(QStringLiteral(
                       "INSERT INTO Doctor (DoctorID, Initial, DoctorCode, Doctor, Desgn, Add1, "
                       "Add2, Location, Phone1, Phone2, Mobile, BirthDay, Anniversary, Compliment, "
                       "Notes, PatientType, ApplyDrRate) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?, 'ROUTINE', NULL, ?, ?)"),
                   {d.id, d.initial, d.code, d.name,
                    QString::fromUtf8(
                        names.degrees[rng.Int(0, static_cast<int>(names.degrees.size()) - 1)]),
                    QStringLiteral("%1 Clinic").arg(d.name.section(QLatin1Char(' '), 1)), area,
                    area, QStringLiteral("0712-%1").arg(rng.Int(2200000, 2799999)),
                    PhoneNumber(rng), birthday,
                    birthday.addYears(rng.Int(24, 32)).addDays(rng.Int(0, 300)), d.patientType,
                    d.ownRates ? 1 : 0});
        // About 30% of doctors get personal commissions: each non-zero category percent moves by
        // -10, -5, 0, 5 or 10, while zero categories stay zero.
        const bool personal = rng.Chance(0.3);
        for (const Category& c : Categories()) {
            double pct = c.percent;
            if (personal && pct > 0)
                pct += rng.Int(-2, 2) * 5;
            d.percentByCategory[c.id] = pct;
            db.Execute(QStringLiteral("INSERT INTO DoctorCategory (DoctorID, CompID, CompValue) "
                                      "VALUES (?, ?, ?)"),
                       {d.id, c.id, pct});
        }
        // Rate lists cover every orderable, tests and profiles alike, at 85% of list price through
        // RoundTen: 250 gives 212.5, then 210.
        if (d.ownRates) {
            for (const Orderable& o : model.orderables) {
                d.rates[o.testId] = RoundTen(o.rate * 0.85);
                db.Execute(QStringLiteral("INSERT INTO DoctorRate (DoctorID, CentreCode, TestID, "
                                          "Rate) VALUES (?, 'LAB', ?, ?)"),
                           {d.id, o.testId, d.rates[o.testId]});
            }
        }
        // Weights fall as 1/i^0.8: doctor 1 weighs 1, doctor 2 about 0.57 and doctor 60 about
        // 0.038.
        model.doctors.push_back(d);
        // A few doctors send most of the work.
        model.doctorWeights.push_back(1.0 / std::pow(static_cast<double>(i), 0.8));
    }
    // DoctorCode gets the 'D' prefix and '000' format, so the next code made from the counter
    // continues after D060.
    SetCounter(db, "DoctorID", kDoctors + 1);
    SetCounter(db, "DoctorCode", kDoctors + 1, QStringLiteral("D"), QStringLiteral("000"));
}

// The LAB centre already exists, so it is updated with the demo address and named after the firm;
// each other centre is inserted. Either kind gets CentreRate rows when ownRates is set.
void WriteCentres(Database& db, DemoModel& model)
{
    for (const CentreDef& c : Centres()) {
        CentreModel cm;
        cm.code = QString::fromUtf8(c.code);
        cm.ownRates = c.ownRates;
        cm.counterType = QLatin1Char(c.counterType);
        if (cm.code == QLatin1String("LAB")) {
            cm.name = model.firmName;
            db.Execute(QStringLiteral(
                "UPDATE Centre SET Add1 = '12, Central Avenue', Add2 = 'Near Railway Station', "
                "Add3 = 'Nagpur 440018', Phone1 = '0712-2541000', Email = 'reports@example.org', "
                "Timings = '7.30 am to 9.00 pm', Signature1 = 'Dr. Meera Kulkarni', "
                "Signature1Desc = 'MD (Pathology)', Signature2 = 'Technologist', "
                "Signature2Desc = 'DMLT' WHERE UPPER(CentreCode) = 'LAB'"));
        } else {
            cm.name = QString::fromUtf8(c.name);
            db.Execute(
                QStringLiteral(
                    "INSERT INTO Centre (CentreCode, CentreName, Centretype, CounterType, Add1, "
                    "Add2, Phone1, ReportFileName, Signature1, Signature1Desc, CounterStart) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, 'TestResult', 'Dr. Meera Kulkarni', "
                    "'MD (Pathology)', 1)"),
                {cm.code, cm.name, c.ownRates ? 1 : 0, QString(cm.counterType),
                 QString::fromUtf8(c.address), QStringLiteral("Nagpur"),
                 QString::fromUtf8(c.phone)});
        }
        if (c.ownRates) {
            for (const Orderable& o : model.orderables) {
                // Centre prices scale the list rate by the centre's rateFactor and round with
                // RoundTen.
                cm.rates[o.testId] = RoundTen(o.rate * c.rateFactor);
                db.Execute(QStringLiteral("INSERT INTO CentreRate (CentreCode, TestID, TestCode, "
                                          "TestName, Rate) VALUES (?, ?, ?, ?, ?)"),
                           {cm.code, o.testId, o.code, o.name, cm.rates[o.testId]});
            }
        }
        // centres and centreWeights grow together in Centres() order, so an index into one matches
        // the other.
        model.centres.push_back(cm);
        model.centreWeights.push_back(c.weight);
    }
}

void WriteOutsideLabs(Database& db, DemoModel& model)
{
    int id = 0;
    // Outside labs get ids from 1 in list order, and the OutsourceLabID counter is set one past
    // the last.
    for (const OutLabDef& l : OutsideLabs()) {
        OutLabModel lm;
        lm.id = ++id;
        lm.code = QString::fromUtf8(l.code);
        lm.name = QString::fromUtf8(l.name);
        db.Execute(
            QStringLiteral("INSERT INTO OutsourceLab (OutsourceLabID, OutLabCode, OutLabName, "
                           "RateType, Percentage, Add1, Add2, Phone1, Phone2) "
                           "VALUES (?, ?, ?, ?, ?, ?, NULL, ?, NULL)"),
            {lm.id, lm.code, lm.name, QString::fromUtf8(l.rateType), l.percentage,
             QString::fromUtf8(l.address), QString::fromUtf8(l.phone)});
        for (const Orderable& o : model.orderables) {
            // Only tests that name an outside lab get rates here, and each outside lab prices all
            // of them, whichever lab the test names.
            if (o.profile || o.outsourceLab == 0)
                continue;
            // A positive percentage prices the test at that share of list rate, otherwise at 55%:
            // at 60 a 400 test costs 240, at 0 it costs 220.
            const double rate = RoundTen(o.rate * (l.percentage > 0 ? l.percentage / 100 : 0.55));
            lm.rates[o.testId] = rate;
            db.Execute(QStringLiteral("INSERT INTO OutsourceLabRate (OutsourceLabID, TestID, "
                                      "TestCode, TestName, Rate, ReportDays) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {lm.id, o.testId, o.code, o.name, rate, o.reportDays});
        }
        model.outLabs.push_back(lm);
    }
    SetCounter(db, "OutsourceLabID", id + 1);
}

void WriteLists(Database& db, DemoModel& model)
{
    for (const auto& [code, name] : DiagnosisList()) {
        db.Execute(QStringLiteral("INSERT INTO Diagnose (DiagnoseCode, DiagnoseName, GroupName) "
                                  "VALUES (?, ?, 'GENERAL')"),
                   {QString::fromUtf8(code), QString::fromUtf8(name)});
        // model.diagnoses keeps the same code and name pairs in insert order, for the visits to
        // draw from.
        model.diagnoses.emplace_back(QString::fromUtf8(code), QString::fromUtf8(name));
    }
    for (const char* s : SampleTakers()) {
        model.sampleTakers << QString::fromUtf8(s);
        db.Execute(
            QStringLiteral("INSERT INTO ComboList (ComboItem, ComboGp) VALUES (?, 'SampleBy')"),
            {QString::fromUtf8(s)});
    }
    for (const char* m : SmsMessages())
        db.Execute(
            QStringLiteral("INSERT INTO ComboList (ComboItem, ComboGp) VALUES (?, 'Message')"),
            {QString::fromUtf8(m)});
}

void WriteProfileAndSettings(Database& db)
{
    // A letterhead for the demo laboratory, unless the laboratory wrote its own.
    db.Execute(QStringLiteral(
        "UPDATE Owner SET Owner = 'Dr. Meera Kulkarni', OwnDegree = 'MBBS, MD (Pathology)', "
        "OwnAdd1 = '12, Central Avenue', OwnAdd2 = 'Near Railway Station', OwnAdd3 = 'Nagpur "
        "440018', "
        "OwnPhone1 = '0712-2541000', OwnMobile = '9822000000', "
        "OwnTimings = '7.30 am to 9.00 pm (Sunday 8 am to 1 pm)' "
        "WHERE OwnAdd1 IS NULL OR OwnAdd1 = ''"));
    // The demo's results carry abnormal marks, as result entry saves them
    // with this setting on.
    if (db.Execute(QStringLiteral("UPDATE MasterList SET FldValue = '1' "
                                  "WHERE FldName = 'HIGHLIGHT ABNORMAL VALUES'")) == 0)
        db.Execute(QStringLiteral("INSERT INTO MasterList (FldName, FldValue, Authority) "
                                  "VALUES ('HIGHLIGHT ABNORMAL VALUES', '1', 1)"));
}

} // namespace

// WriteCatalogue must run first, because doctors, centres and outside labs price model.orderables;
// WriteDoctors is the only step here that draws from rng.
DemoModel WriteMasters(Database& db, Random& rng)
{
    DemoModel model;
    // MAX reduces any number of Owner rows to one name; an empty result falls back to ZEMLO.
    model.firmName = LookupText(db, QStringLiteral("SELECT MAX(FirmName) FROM Owner"));
    if (model.firmName.isEmpty())
        model.firmName = QStringLiteral("ZEMLO");
    // The flag is on only when the setting's value reads as the number 1.
    model.applyDoctorRateList =
        NzNumber(
            LookupText(db, QStringLiteral("SELECT MAX(FldValue) FROM MasterList "
                                          "WHERE UPPER(FldName) = 'APPLY DOCTOR RATE LIST'"))) == 1;
    WriteCatalogue(db, model);
    WriteDoctors(db, model, rng);
    WriteCentres(db, model);
    WriteOutsideLabs(db, model);
    WriteLists(db, model);
    WriteProfileAndSettings(db);
    return model;
}

} // namespace zemlo::db::demo
