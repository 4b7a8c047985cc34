#pragma once
// The demo laboratory as the visit generator sees it: the masters written
// by DemoMasters, with their keys, prices and commission rates, held in
// memory so that a million visits never read them back from the database.

#include "Database.h"
#include "DemoCatalogue.h"
#include "DemoRandom.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace zemlo::db::demo {

struct ParamModel
{
    const Param* def = nullptr;
    QStringList ranges; // the seven range fields
    QString code;       // Formula when it names the line, else empty
};

struct TestModel
{
    const Test* def = nullptr;
    int id = 0;
    int groupId = 0;
    int groupSno = 0;
    int sno = 0; // print order within the group
    std::vector<ParamModel> params;
};

// Anything a visit can book: a test or a profile.
struct Orderable
{
    int testId = 0;
    QString code;
    QString initial;
    QString name;
    double rate = 0;
    int reportDays = 0;
    int compId = 0;
    char onlySex = 0;
    int outsourceLab = 0;   // 1-based, 0 for in-house
    std::vector<int> tests; // indexes into DemoModel::tests (one for a test)
    bool profile = false;
};

struct DoctorModel
{
    int id = 0;
    QString code;
    QString initial;
    QString name;
    QString patientType;
    bool ownRates = false;
    std::map<int, double> percentByCategory;
    std::map<int, double> rates; // TestID -> price, when ownRates
};

struct CentreModel
{
    QString code;
    QString name;
    bool ownRates = false;
    QChar counterType;
    std::map<int, double> rates; // TestID -> price
};

struct OutLabModel
{
    int id = 0;
    QString code;
    QString name;
    std::map<int, double> rates;
};

struct DemoModel
{
    std::vector<TestModel> tests;
    std::vector<Orderable> orderables;
    std::vector<double> orderableWeights;
    std::vector<DoctorModel> doctors;
    std::vector<double> doctorWeights;
    std::vector<CentreModel> centres; // the laboratory itself first
    std::vector<double> centreWeights;
    std::vector<OutLabModel> outLabs;
    QStringList sampleTakers;
    std::vector<std::pair<QString, QString>> diagnoses; // code, name
    bool applyDoctorRateList = false;
    QString firmName;
};

// Writes the starter catalogue: test groups, commission categories, tests
// with their parameters, reference ranges and canned texts, profiles, notes
// and samples; sets the TestID and HelpCode counters past what it used and
// fills the catalogue part of `model`. Throws DbError.
void WriteCatalogue(Database& db, DemoModel& model);

// Writes the starter catalogue and the other masters; answers the model.
// Throws DbError.
DemoModel WriteMasters(Database& db, Random& rng);

} // namespace zemlo::db::demo
