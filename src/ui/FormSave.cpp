/*
 * Builds bound-parameter values from a screen's controls or a grid's cells, checks them against
 * the kinds of the table's fields, and hands them to WriteRecord or WriteRows. Names or mapping
 * entries are first resolved to fields, and an unknown name throws DbError. ControlValue and
 * TypedValue then give one value per field, or show their message and return none, which stops the
 * save. SaveValues() is shared: the caller places values there, the form save adds the control
 * values, and EmptyValuesAtEnd empties it at the end.
 */
#include "FormSave.h"

#include "Controls.h"
#include "EditableGrid.h"
#include "FieldKinds.h"
#include "Prompter.h"

#include <QDateTimeEdit>

namespace zemlo::ui {

namespace {

// Empties the value collection however the save ends.
struct EmptyValuesAtEnd
{
    // Runs on a return and on a thrown DbError alike, so values placed for one save never reach
    // the next save.
    ~EmptyValuesAtEnd() { SaveValues().Clear(); }
};

const TableField* FindField(const std::vector<TableField>& fields, const QString& name)
{
    for (const TableField& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Where a name must be a field, a miss is a DbError naming the field and the table, not a message.
const TableField& RequireField(const std::vector<TableField>& fields, const QString& name,
                               const QString& table)
{
    if (const TableField* f = FindField(fields, name))
        return *f;
    throw DbError(QStringLiteral("Field %1 not found in table %2").arg(name, table));
}

// A value for a text typed into a box or cell; nothing after the message
// that stops the save.
std::optional<QVariant> TypedValue(const QString& text, FieldKind kind, bool dateControl)
{
    // Only three pairings give a value: a text or number field from a plain box, and a date field
    // from a date control. Every other pairing leaves the switch for the message below.
    switch (kind) {
    case FieldKind::Text:
        if (!dateControl)
            return BackQuoted(text);
        break;
    case FieldKind::Number:
        if (!dateControl) {
            if (std::optional<QVariant> n = NumberValue(text))
                return n;
            // Unlike the other failures, this one also empties SaveValues() at once.
            Ask(QStringLiteral("Fill number only !!   Your input is  ") + text);
            SaveValues().Clear();
            return std::nullopt;
        }
        break;
    case FieldKind::Date:
        if (dateControl)
            return DateValue(text);
        break;
    case FieldKind::Other:
        break;
    }
    ShowMessage(dateControl ? QStringLiteral("field type not exist   Add fieldtype in procedure ")
                            : QStringLiteral("field type not exist"));
    return std::nullopt;
}

std::optional<QVariant> ControlValue(const QWidget* control, FieldKind kind)
{
    switch (ControlTypeOf(control)) {
    case ControlType::TextBox:
    case ControlType::ComboBox:
        return TypedValue(ControlText(control), kind, false);
    case ControlType::MaskedDate:
        return TypedValue(ControlText(control), kind, true);
    case ControlType::DatePicker: {
        // A picker on a field that is not a date goes through TypedValue only to reach its "field
        // type not exist" message.
        if (kind != FieldKind::Date)
            return TypedValue(QString(), kind, true);
        const auto* picker = static_cast<const QDateTimeEdit*>(control);
        if (ShowsTime(picker))
            return TimeValue(picker->time());
        return QVariant(picker->date());
    }
    default:
        ShowMessage(QStringLiteral("field type not exist"));
        return std::nullopt;
    }
}

QVariant PlacedValue(const QString& field, FieldKind kind)
{
    QVariant v = SaveValues().Value(field);
    // A placed string for a text field goes through BackQuoted; any other value is written as
    // placed.
    if (kind == FieldKind::Text && v.typeId() == QMetaType::QString)
        v = BackQuoted(v.toString());
    return v;
}

} // namespace

bool SaveFormToTable(Database& db, QWidget* screen, const QString& mode, const QString& table,
                     const QString& fieldList, const ColumnValues& loadedKey)
{
    EmptyValuesAtEnd emptyValues;
    const std::vector<TableField> fields = TableFields(db, table);
    // A list of whitespace only counts as no list, which means every field in table order. A given
    // list keeps its own order, with each name trimmed.
    const bool listed = !fieldList.trimmed().isEmpty();
    QStringList names;
    if (!listed) {
        for (const TableField& f : fields)
            names << f.name;
    } else {
        for (const QString& n : fieldList.split(QLatin1Char(','), Qt::SkipEmptyParts))
            names << n.trimmed();
    }

    for (const QString& name : names) {
        const TableField& field = RequireField(fields, name, table);
        // Only fields that have a control are read here; the others need a value the caller placed
        // before the save.
        if (const QWidget* control = FindControl(screen, name)) {
            const std::optional<QVariant> value = ControlValue(control, field.kind);
            if (!value)
                return false;
            SaveValues().Place(name, *value);
        }
    }

    // A new record needs every field; an Edit writes only what the screen
    // owns (the listed fields, or those with a control or a placed value)
    // and keeps every other stored column.
    const SaveMode saveMode = SaveModeOf(mode);
    ColumnValues values;
    for (const QString& name : names) {
        const TableField& field = RequireField(fields, name, table);
        // For example, an Edit with no list skips a field that has neither a control nor a placed
        // value, so its column stays as stored. In Add, or with a list, the same gap throws
        // DbError.
        if (!SaveValues().Contains(name)) {
            if (saveMode == SaveMode::Edit && !listed)
                continue;
            throw DbError(QStringLiteral("No value for the field %1 of %2").arg(name, table));
        }
        values.push_back({field.name, PlacedValue(name, field.kind)});
    }
    return WriteRecord(db, saveMode, table, loadedKey, values);
}

bool SaveGridToTable(Database& db, QWidget* screen, const QString& mode, const QString& table,
                     const QString& mapping, const EditableGrid* grid,
                     const ColumnValues& parentKey)
{
    EmptyValuesAtEnd emptyValues;
    if (grid->rows() < 3) {
        ShowMessage(QStringLiteral("Number of rows must be more then two rows "));
        return false;
    }
    const std::vector<TableField> fields = TableFields(db, table);

    struct Source
    {
        const TableField* field = nullptr;
        int column = -1;
        const QWidget* control = nullptr;
    };
    QList<Source> sources;
    for (const QString& entry : mapping.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // For example, "Amount/3" reads grid column 3 and "BookingID/Txt_Booking" reads a screen
        // control. Without a "/", the source is empty, is not a number, and so goes to the control
        // lookup.
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        const QString name = entry.left(slash).trimmed();
        const QString from = slash < 0 ? QString() : entry.mid(slash + 1).trimmed();
        Source s;
        s.field = &RequireField(fields, name, table);
        bool isColumn = false;
        // A column outside 0 to cols() - 1 throws before any row is read.
        s.column = from.toInt(&isColumn);
        if (isColumn) {
            if (s.column < 0 || s.column >= grid->cols())
                throw DbError(QStringLiteral("The grid has no column %1").arg(s.column));
        } else {
            s.column = -1;
            s.control = FindControl(screen, from);
            if (!s.control) {
                ShowMessage(QStringLiteral("Please Check your ControlName "));
                return false;
            }
        }
        sources.append(s);
    }

    std::vector<ColumnValues> rows;
    // For example, rows() of 5 saves rows 1, 2 and 3: row 0 is the header and row 4 is the empty
    // entry row.
    for (int row = 1; row <= grid->rows() - 2; ++row) {
        ColumnValues values;
        for (const Source& s : sources) {
            // A cell is read as date input only for a date field. A control source is read again
            // for each row and gives every row the same value.
            const std::optional<QVariant> value =
                s.control ? ControlValue(s.control, s.field->kind)
                          : TypedValue(grid->cellText(row, s.column), s.field->kind,
                                       s.field->kind == FieldKind::Date);
            if (!value)
                return false;
            values.push_back({s.field->name, *value});
        }
        rows.push_back(values);
    }
    return WriteRows(db, SaveModeOf(mode), table, parentKey, rows);
}

} // namespace zemlo::ui
