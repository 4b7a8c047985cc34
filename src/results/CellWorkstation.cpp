/*
 * Keeps the workstation's analyser model in a per-user QSettings store, with blanks trimmed on
 * write and read, and the histogram fill flag in a file-level variable. SetHistogramFill changes
 * the flag only after its database update returns, so a throwing update leaves the flag as it was.
 */
#include "CellWorkstation.h"

#include "Database.h"

#include <QCoreApplication>
#include <QSettings>

namespace zemlo::results {

namespace {

bool g_fill = false;

QSettings& Store(QSettings& s)
{
    s.beginGroup(QStringLiteral("Dezar"));
    return s;
}

} // namespace

QString WorkstationCellModel()
{
    QSettings s(QStringLiteral("ROre"), QCoreApplication::applicationName());
    // Each call opens its own QSettings, so the group that Store enters ends with that object.
    return Store(s).value(QStringLiteral("CellModel")).toString().trimmed();
}

void SetWorkstationCellModel(const QString& model)
{
    QSettings s(QStringLiteral("ROre"), QCoreApplication::applicationName());
    Store(s).setValue(QStringLiteral("CellModel"), model.trimmed());
}

bool HistogramFill()
{
    return g_fill;
}

void SetHistogramFill(Database& db, bool fill)
{
    db.Execute(
        QStringLiteral("UPDATE MasterList SET fldvalue = ? WHERE FldName = ?"),
        {fill ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("FILL HISTO GRAPH")});
    g_fill = fill;
}

} // namespace zemlo::results
