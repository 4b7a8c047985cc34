/*
 * Checks whether a database can take demo data, then writes the demo masters in one transaction
 * and hands the visits to a VisitGenerator that commits its own batches. The returned summary
 * combines the generator's counts with the sizes of the model's tests, doctors and centres and of
 * the profile list. The starter catalogue path writes only the catalogue, inside a Transaction it
 * commits.
 */
#include "DemoData.h"

#include "DataAccess.h"
#include "DemoVisits.h"
#include "SqlText.h"

namespace zemlo::db {

QString DemoRefusal(const Database& db)
{
    // Stops at the first table that is missing or already holds a row, so the message names just
    // that table; an empty string means all four exist and are empty.
    for (const char* table : {"Test", "Booking", "Receipt", "Doctor"}) {
        const QString name = QString::fromLatin1(table);
        if (!db.TableExists(name))
            return QStringLiteral("the database has no table %1; is it a lab database?").arg(name);
        if (RecordExists(db, QStringLiteral("SELECT 1 FROM %1").arg(name)))
            return QStringLiteral("the laboratory already holds rows in %1; demo data goes only "
                                  "into a new laboratory made without the starter catalogue")
                .arg(name);
    }
    return QString();
}

DemoSummary FillDemoData(Database& db, const DemoOptions& options)
{
    // The refusal is checked before the options, so a populated database is reported even when the
    // options are also bad.
    const QString refusal = DemoRefusal(db);
    if (!refusal.isEmpty())
        throw DbError(refusal);
    if (options.visits < 0 || !options.until.isValid())
        throw DbError(QStringLiteral("Demo data needs a visit count and a last day"));

    demo::Random rng(options.seed);
    demo::DemoModel model;
    {
        // The masters commit as one unit before any visit is written, so a later failing visit
        // batch leaves them in place.
        Transaction tx(db);
        model = demo::WriteMasters(db, rng);
        tx.Commit();
    }
    demo::VisitGenerator generator(db, model, rng, options);
    DemoSummary summary = generator.Run();
    summary.tests = static_cast<int>(model.tests.size());
    summary.profiles = static_cast<int>(demo::Profiles().size());
    summary.doctors = static_cast<int>(model.doctors.size());
    summary.centres = static_cast<int>(model.centres.size());
    return summary;
}

CatalogueSummary WriteStarterCatalogue(Database& db)
{
    Transaction tx(db);
    demo::DemoModel model;
    demo::WriteCatalogue(db, model);
    tx.Commit();
    return {static_cast<int>(model.tests.size()), static_cast<int>(demo::Profiles().size())};
}

} // namespace zemlo::db
