#pragma once
// Sample ids: the number on a tube's label that scanners at the bench and
// the analysers read back. A visit gets one per sample container its tests
// need (Test.Container; a test without one goes into the visit's sample),
// containers in the order of the first test that needs each.
//
// One scheme for the laboratory: the visit's date as yyMMdd, its RegNo at
// least four digits wide, and the tube's number in two digits:
// visit RegNo 17 of 14/12/2026, second tube -> "261214001702". Digits
// only, so Code 128 packs two of them a character and the label stays
// short. RegNo is unique per day (across centres), so the ids of a day
// never meet; where a back-dated visit with monthly or yearly numbering
// would meet an older one, the tube takes the next free number. The ids
// are drawn in the visit's save, while the numbering lock the save took
// for its RegNo is held, and a unique index (VisitSample.SampleNo) stops
// whatever the lock does not.
//
// A saved visit keeps its ids: an Edit save keeps the id of every
// container still needed (its label is on a tube already), draws ids for
// new containers and releases those of containers no longer needed.
//
// An id is given once, for ever: a released id (a container dropped, a
// visit deleted) keeps its row with no visit (BookingID NULL), so the old
// tube's label opens nothing and no later visit of the same RegNo draws it
// again.
//
//   const QStringList tubes = ContainersOf({"EDTA", "", "Plain", "EDTA"}, "Serum");
//   // {"EDTA", "Serum", "Plain"}
//   WriteVisitSamples(tx, db, id, dated, regNo, tubes);      // inside the save
//   std::optional<qint64> visit = VisitOfSampleNo(db, scanned);

#include "Database.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

namespace zemlo {

struct VisitSampleId
{
    QString sampleNo;
    int tubeNo = 0;
    QString container;
};

// The containers of a visit's tests (in booking order): each test's own,
// or `visitSample` for a test without one ("Sample" when that is blank
// too); each once, compared without case, in order of first need.
QStringList ContainersOf(const QStringList& testContainers, const QString& visitSample);

// The id of tube `tubeNo` of the visit of `dated` numbered `regNo`.
QString SampleNoOf(const QDate& dated, qint64 regNo, int tubeNo);

// Stores the visit's ids for `containers` (see above) and answers them in
// the containers' order. Inside the save's transaction, after the save drew
// or checked its RegNo (which holds the numbering lock). Throws DbError.
std::vector<VisitSampleId> WriteVisitSamples(Transaction& tx, Database& db, qint64 bookingId,
                                             const QDate& dated, qint64 regNo,
                                             const QStringList& containers);

// The visit's stored ids by tube number.
// Releases all ids of a visit that is being deleted (inside its deletion).
void ReleaseVisitSamples(Database& db, qint64 bookingId);

std::vector<VisitSampleId> LoadVisitSamples(const Database& db, qint64 bookingId);

// The visit a sample id belongs to (blanks around it ignored); nothing for
// an id no visit has. This is how a scanned tube or an analyser's sample
// number finds its visit. Throws DbError.
std::optional<qint64> VisitOfSampleNo(const Database& db, const QString& sampleNo);

// The visit of a sample id with its RegNo and day, for the screens that
// open a visit by those. Throws DbError.
struct VisitKey
{
    qint64 bookingId = 0;
    qint64 regNo = 0;
    QDate dated;
};
std::optional<VisitKey> VisitKeyOfSampleNo(const Database& db, const QString& sampleNo);

// Said when a scanned sample id names no visit; %1 is the id.
inline const QString kSampleNoNotFound = QStringLiteral("No visit has the sample id %1.");

// What a scanned or typed sample id looks like: digits only, at least
// eleven of them (a RegNo is never that long), so a visit box can tell it
// from a RegNo before asking the database.
bool LooksLikeSampleNo(const QString& text);

} // namespace zemlo
