#pragma once
// The rows a report is laid out from, with what kind of value each field
// holds (the .ttx field files and date handling need it), and the query
// forms callers hand to the renderer:
//
//   plain SQL                    "SELECT * FROM rpttestresult WHERE BookingID = 12"
//   command <Prm> name=value,... "SELECT ... WHERE BookingID = :BookingID<Prm>BookingID=12"
//                                or a view name: "rpttestresult<Prm>BookingID=12"
//
// Named values are always bound, never pasted into the SQL text.

#include "Database.h"
#include "RecordSet.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace zemlo::report {

enum class FieldKind { String, Memo, Number, Currency, Date, Binary };

// The word a .ttx file uses for a kind ("String", "Memo", "Number",
// "Currency", "Date"; pictures count as "Memo").
QString FieldKindName(FieldKind kind);

class ReportData
{
public:
    ReportData() = default;
    // Fields of `kinds` Date that hold date texts become dates.
    ReportData(const RecordSet& rows, std::vector<FieldKind> kinds);
    ReportData(QStringList fields, std::vector<FieldKind> kinds,
               std::vector<std::vector<QVariant>> rows);

    int size() const { return static_cast<int>(m_rows.size()); }
    int columnCount() const { return static_cast<int>(m_fields.size()); }
    const QStringList& fieldNames() const { return m_fields; }
    FieldKind kind(int column) const;
    // Case ignored; "testresult.BookingID" also finds "BookingID". -1 when none.
    int FieldIndex(const QString& name) const;
    QVariant Value(int row, int column) const;

    // New spellings of the field names, in order.
    void RenameFields(const QStringList& names);

    // The rows whose indexes are given, in that order (sorting, links).
    ReportData Subset(const std::vector<int>& rows) const;

private:
    QStringList m_fields;
    std::vector<FieldKind> m_kinds;
    std::vector<std::vector<QVariant>> m_rows;
    mutable QHash<QString, int> m_index;
};

// SQL with "?" placeholders and the values to bind, in order.
struct BoundQuery
{
    QString sql;
    QVariantList params;
};

// Replaces :Name placeholders (outside quoted texts) by "?" and binds the
// values `lookup` gives; a name without a value is a ReportError.
BoundQuery BindNamedParameters(const QString& sql,
                               const std::function<bool(const QString&, QVariant*)>& lookup);

// A caller's query text in either form above, ready to run.
BoundQuery ParseReportQuery(const Database& db, const QString& text);

// Runs a bound query and reads its rows and field kinds. Dates stored as
// text (SQLite) come back as dates. Throws ReportError with the database's
// description.
ReportData RunReportQuery(const Database& db, const BoundQuery& query);

} // namespace zemlo::report
