/*
 * Describes the fixed editable lists and loads, checks and saves their grids. Each view's `select`
 * answers the key columns first and then one column per DataListColumn. LoadDataList relies on
 * that order to split each result row into `key` and the `loaded` texts, which are copied into
 * `values` for editing. SaveDataList runs CheckDataList and puts changed codes into their stored
 * form. It then writes only the edited editable cells of changed rows through
 * RecordWriter::UpdateByKey inside RunSave. A unique-index failure on the code field comes back as
 * a problem that DuplicateRow pins to one row.
 */
#include "DataList.h"

#include "RecordWriter.h"

#include <QSqlRecord>

namespace zemlo {

namespace {

// Builds a column from literal names and a width in twips; the defaults make a free text column
// that allows blanks.
DataListColumn Column(const char* field, const char* header, int width, bool editable,
                      DataListKind kind = DataListKind::Text, bool digitsOnly = false,
                      const QString& required = QString())
{
    return {
        QLatin1String(field), QLatin1String(header), width, editable, kind, digitsOnly, required};
}

QString CellText(const QVariant& value)
{
    // Null reads as empty text, so a Null cell that is left blank compares equal in Changed() and
    // is not written.
    return value.isNull() ? QString() : value.toString();
}

QString CodeOf(const QString& text)
{
    // Codes compare and are stored trimmed and in capitals, so " r1 " and "R1" are the same code.
    return text.trimmed().toUpper();
}

QVariant StoredValue(const DataListView& view, int column, const QString& text)
{
    const DataListColumn& c = view.columns[column];
    if (column == view.codeColumn)
        return text; // put into its stored form before the save
    const QString trimmed = text.trimmed();
    switch (c.kind) {
    case DataListKind::Integer:
        // A blank numeric cell is stored as a typed Null (LongLong or Double) rather than as empty
        // text. CheckDataList has already refused non-numeric text, so the conversion here does
        // not meet it.
        return trimmed.isEmpty() ? QVariant(QMetaType(QMetaType::LongLong))
                                 : QVariant(trimmed.toLongLong());
    case DataListKind::Number:
        return trimmed.isEmpty() ? QVariant(QMetaType(QMetaType::Double))
                                 : QVariant(trimmed.toDouble());
    case DataListKind::Text:
        break;
    }
    return text;
}

std::optional<QString> CellProblem(const DataListColumn& c, const QString& text, int line)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return c.requiredMessage.isEmpty() ? std::nullopt : std::optional(c.requiredMessage);
    bool ok = true;
    if (c.kind == DataListKind::Integer)
        trimmed.toLongLong(&ok);
    else if (c.kind == DataListKind::Number)
        trimmed.toDouble(&ok);
    if (ok)
        return std::nullopt;
    return QStringLiteral("%1 on line %2 is not a %3: %4")
        .arg(c.header)
        .arg(line)
        .arg(c.kind == DataListKind::Integer ? QStringLiteral("whole number")
                                             : QStringLiteral("number"),
             trimmed);
}

// The row whose code broke the unique index: a row whose changed code
// another row of the list also holds, else the first row whose code
// changed, else the first changed row.
int DuplicateRow(const DataListView& view, const std::vector<DataListRow>& rows)
{
    const int code = view.codeColumn;
    int fallback = -1;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        // Rows compare as texts: a row whose code is unchanged can still become the fallback when
        // another of its cells changed.
        const bool codeChanged = rows[r].values.value(code) != rows[r].loaded.value(code);
        if (!codeChanged) {
            if (fallback < 0 && rows[r].Changed())
                fallback = r;
            continue;
        }
        // Every other row's code is compared, changed or not, so a new code equal to an untouched
        // row's code is found as well.
        for (int other = 0; other < static_cast<int>(rows.size()); ++other)
            if (other != r &&
                CodeOf(rows[other].values.value(code)) == CodeOf(rows[r].values.value(code)))
                return r;
        fallback = r;
    }
    // With no changed row at all, fallback stays -1 and row 0 is answered.
    return std::max(fallback, 0);
}

} // namespace

const DataListView& ReviseDoctorList()
{
    // Built once on the first call; a function-local static is initialised once even across
    // threads, and the reference stays valid for the rest of the run.
    static const DataListView view = [] {
        DataListView v;
        v.caption = QStringLiteral("Revise Doctor List");
        v.table = QStringLiteral("Doctor");
        v.keyColumns = {QStringLiteral("DoctorID")};
        // DoctorID is the one key column, and the seven columns after it map in order to the seven
        // DataListColumns below.
        v.select = QStringLiteral("SELECT DoctorID, DoctorCode, Doctor, PatientType, Desgn, "
                                  "Location, Phone1, Mobile FROM Doctor ORDER BY Doctor, DoctorID");
        // The patient type has its own list on the doctor screen: shown only.
        v.columns = {Column("DoctorCode", "Code", 900, true),
                     Column("Doctor", "Doctor", 2400, true, DataListKind::Text, false,
                            QStringLiteral("fill Doctor Name. ")),
                     Column("PatientType", "Patient Type", 1100, false),
                     Column("Desgn", "Designation", 1500, true),
                     Column("Location", "Location", 1500, true),
                     Column("Phone1", "Phone", 1200, true, DataListKind::Text, true),
                     Column("Mobile", "Mobile", 1200, true, DataListKind::Text, true)};
        v.codeColumn = 0;
        v.uniqueIndex = QStringLiteral("ux_Doctor_DoctorCode");
        return v;
    }();
    return view;
}

const DataListView& ReviseTestList()
{
    static const DataListView view = [] {
        DataListView v;
        v.caption = QStringLiteral("Revise TestList");
        v.table = QStringLiteral("Test");
        v.keyColumns = {QStringLiteral("TestID")};
        // TestType is the lowest CompCategory of the test's CompID, read through a subquery, so it
        // cannot be written back and its column is shown only.
        v.select = QStringLiteral(
            "SELECT TestID, TestCode, TestName, Rate, TestInitial, GroupName, ReportDays, "
            "(SELECT MIN(CompCategory) FROM Compliment WHERE Compliment.CompID = Test.CompID) "
            "AS TestType FROM Test ORDER BY TestCode, TestID");
        // The group and the commission category are chosen from their lists
        // on the test screen: shown only.
        v.columns = {Column("TestCode", "Code", 900, true),
                     Column("TestName", "Test Name", 2800, true, DataListKind::Text, false,
                            QStringLiteral("Please fill Test Name ")),
                     Column("Rate", "Rate", 900, true, DataListKind::Number, true),
                     Column("TestInitial", "Initial", 1200, true),
                     Column("GroupName", "Group", 1500, false),
                     Column("ReportDays", "Report Days", 1100, true, DataListKind::Integer, true),
                     Column("TestType", "TestType", 1200, false)};
        v.codeColumn = 0;
        v.uniqueIndex = QStringLiteral("ux_Test_TestCode");
        return v;
    }();
    return view;
}

const DataListView& TabOrderList()
{
    static const DataListView view = [] {
        DataListView v;
        v.caption = QStringLiteral("Revise Tab Order by FrmName,TabOrder ");
        v.table = QStringLiteral("Tabsetting");
        v.keyColumns = {QStringLiteral("FrmName"), QStringLiteral("ControlCaption")};
        // FrmName and ControlCaption appear twice: first as the row key, then as the two shown,
        // non-editable columns. With codeColumn left at -1 and no uniqueIndex, this list has no
        // code check and no duplicate message.
        v.select = QStringLiteral("SELECT FrmName, ControlCaption, FrmName, ControlCaption, "
                                  "TabOrder FROM Tabsetting ORDER BY FrmName, TabOrder");
        v.columns = {Column("FrmName", "FrmName", 1800, false),
                     Column("ControlCaption", "ControlCaption", 2000, false),
                     Column("TabOrder", "TabOrder", 900, true, DataListKind::Integer, true)};
        return v;
    }();
    return view;
}

std::vector<DataListRow> LoadDataList(const Database& db, const DataListView& view)
{
    std::vector<DataListRow> rows;
    const int keys = static_cast<int>(view.keyColumns.size());
    const int columns = static_cast<int>(view.columns.size());
    // The fixed select runs without parameters; a failure throws DbError out of the load.
    QSqlQuery q = db.Exec(view.select);
    while (q.next()) {
        DataListRow row;
        for (int k = 0; k < keys; ++k)
            row.key << q.value(k);
        for (int c = 0; c < columns; ++c)
            row.loaded << CellText(q.value(keys + c));
        row.values = row.loaded;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<DataListProblem> CheckDataList(const DataListView& view,
                                             const std::vector<DataListRow>& rows)
{
    const QString title = QStringLiteral("Change Data List");
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const DataListRow& row = rows[r];
        // The code is checked on every row, edited or not, so a code already blank in the table
        // also blocks the save.
        if (view.codeColumn >= 0 && CodeOf(row.values.value(view.codeColumn)).isEmpty())
            return DataListProblem{r, view.codeColumn,
                                   QStringLiteral("Code Can't be left as Blank ") +
                                       QLatin1Char('\n') + QStringLiteral(" Please Give any code"),
                                   QStringLiteral("Blank Test Code")};
        for (int c = 0; c < static_cast<int>(view.columns.size()); ++c) {
            // Shown-only columns are skipped, and so is the code column, which was checked above.
            if (!view.columns[c].editable || c == view.codeColumn)
                continue;
            if (const auto message = CellProblem(view.columns[c], row.values.value(c), r + 1))
                return DataListProblem{r, c, *message, title};
        }
    }
    return std::nullopt;
}

DataListSave SaveDataList(Database& db, Prompter& prompter, const DataListView& view,
                          std::vector<DataListRow>& rows, const DataListFollowUp& followUp)
{
    DataListSave result;
    if (std::optional<DataListProblem> problem = CheckDataList(view, rows)) {
        prompter.show({problem->message, problem->title, MessageIcon::Information});
        result.problem = problem;
        return result;
    }
    // A changed code is written, and shown, the way it is stored.
    std::vector<const DataListRow*> changed;
    // The pointers kept in `changed` point into `rows`, which is not resized while the save runs,
    // so they stay valid.
    for (DataListRow& row : rows)
        if (row.Changed()) {
            const int code = view.codeColumn;
            if (code >= 0 && row.values.value(code) != row.loaded.value(code))
                row.values[code] = CodeOf(row.values.value(code));
            if (row.Changed()) // "r1 " typed over R1 is no change
                changed.push_back(&row);
        }
    // With nothing to write, the answer is a successful save and no transaction is opened.
    if (changed.empty()) {
        result.saved = true;
        return result;
    }
    const QString codeField =
        view.codeColumn >= 0 ? view.columns[view.codeColumn].field : QString();
    UniqueMessages unique;
    // Pairs the view's unique index with the code field and the list's message; after the save, a
    // problem naming that field is read as a duplicate code.
    if (!view.uniqueIndex.isEmpty())
        unique.push_back(
            {view.uniqueIndex,
             {codeField,
              QStringLiteral("This code is already held by another record; give each row "
                             "a code of its own.\nNothing was saved."),
              MessageIcon::Information}});
    // All changed rows and the follow-up run in the one unit of work RunSave opens, so one failing
    // update leaves none of the rows written.
    const SaveResult r = RunSave(
        db, prompter,
        [&](Transaction& tx) -> std::optional<FieldProblem> {
            for (const DataListRow* row : changed) {
                ColumnValues key;
                // The key is the one the row was loaded with, so the row is still found after its
                // shown code was edited.
                for (int k = 0; k < static_cast<int>(view.keyColumns.size()); ++k)
                    key.push_back({view.keyColumns[k], row->key.value(k)});
                ColumnValues values;
                // Only the cells edited: a column another workstation
                // changed meanwhile in the same row keeps its value.
                for (int c = 0; c < static_cast<int>(view.columns.size()); ++c)
                    if (view.columns[c].editable && row->values.value(c) != row->loaded.value(c))
                        values.push_back(
                            {view.columns[c].field, StoredValue(view, c, row->values.value(c))});
                RecordWriter::UpdateByKey(tx, view.table, key, values);
            }
            if (followUp)
                followUp(tx, changed);
            return std::nullopt;
        },
        {}, unique);
    // On a duplicate code, the problem points at the row DuplicateRow picks and at the code
    // column. The title stays empty because the message was already shown.
    if (!r.saved) {
        if (r.problem && !codeField.isEmpty() && r.problem->field == codeField)
            result.problem = DataListProblem{DuplicateRow(view, rows), view.codeColumn,
                                             r.problem->message, QString()};
        return result;
    }
    // Loaded texts take the saved values only after success; on failure Changed() still reports
    // the edits, so a second save writes them again.
    for (DataListRow& row : rows)
        row.loaded = row.values;
    result.saved = true;
    return result;
}

} // namespace zemlo
