#pragma once
// Writing records inside the caller's unit of work. Every save of the
// program writes through these four calls, so that:
//  - an Edit save changes only the columns its screen owns, in the one row
//    the record was loaded with (never delete-and-insert of a whole row,
//    which drops what another screen stored);
//  - a record that another workstation changed or removed since it was
//    loaded is refused, not re-created;
//  - child rows (the tests of a visit, the items of a bill) are replaced
//    as a set, by their parent's key.
//
//   Transaction tx(db);
//   RecordWriter::UpdateByKey(tx, "Doctor", {{"DoctorID", loadedId}},
//                             {{"Doctor", name}, {"Cut", cut}});
//   RecordWriter::ReplaceChildren(tx, "DoctorRate", {{"DoctorID", loadedId}}, rates);
//   tx.Commit();
//
// Values are bound parameters; table and column names must be identifiers
// (reserved words are quoted as the schema made them). Every call throws
// DbError and leaves the undoing to the caller's transaction.

#include "Database.h"

#include <vector>

namespace zemlo {

struct ColumnValue
{
    QString column;
    QVariant value;
};
using ColumnValues = std::vector<ColumnValue>;

// The record a save meant to change is no longer there as it was loaded.
class RecordChanged : public DbError
{
public:
    RecordChanged();
};

class RecordWriter final
{
public:
    RecordWriter() = delete;

    // One new row.
    static void Insert(Transaction& tx, const QString& table, const ColumnValues& values);

    // Sets `values` in the one row `key` names (the key the record was
    // loaded with; the values may change key columns too). Throws
    // RecordChanged when no row has that key any more, DbError when the
    // key names more than one row or has a Null value.
    static void UpdateByKey(Transaction& tx, const QString& table, const ColumnValues& key,
                            const ColumnValues& values);

    // Replaces the child rows of one parent: deletes every row of `table`
    // with the parent's key and inserts `rows`. A row gets the parent's key
    // columns it does not carry; a row that carries another parent's key is
    // refused. Answers the rows inserted.
    static int ReplaceChildren(Transaction& tx, const QString& table, const ColumnValues& parentKey,
                               const std::vector<ColumnValues>& rows);

    // Deletes the one row `key` names. Throws RecordChanged when there is
    // none, DbError when the key names more than one.
    static void DeleteByKey(Transaction& tx, const QString& table, const ColumnValues& key);
};

} // namespace zemlo
