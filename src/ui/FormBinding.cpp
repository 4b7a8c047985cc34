/*
 * Copies query results onto a screen through comma-separated "left/right" mappings.
 * LoadFormFromQuery puts the first row into controls, matched either by column name or by
 * control/field pairs. FillGridFromQuery first resolves each pair to a control or to a grid
 * column, reporting any pair it cannot resolve, and then writes every row through those targets.
 */
#include "FormBinding.h"

#include "Controls.h"
#include "DataAccess.h"
#include "EditableGrid.h"
#include "FieldKinds.h"
#include "Prompter.h"

namespace zemlo::ui {

namespace {

struct Pair
{
    QString left;
    QString right;
};

// "Txt_A/Code, Rate" gives {Txt_A, Code} and {Rate, ""}; empty entries are dropped and each part
// is trimmed.
QList<Pair> ParseMapping(const QString& mapping)
{
    QList<Pair> pairs;
    for (const QString& entry : mapping.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        if (slash < 0)
            pairs.append({entry.trimmed(), QString()});
        else
            pairs.append({entry.left(slash).trimmed(), entry.mid(slash + 1).trimmed()});
    }
    return pairs;
}

void PutValue(QWidget* control, const QVariant& value)
{
    // Any value whose kind is not Text shows a 0 as an empty box; text values show it as it is.
    SetControlValue(control, value, FieldKindOfValue(value) != FieldKind::Text);
}

} // namespace

bool LoadFormFromQuery(const Database& db, QWidget* screen, const QString& sql,
                       const QVariantList& params, const QString& mapping)
{
    const std::optional<RecordSet> rs = OpenQuery(db, sql, params);
    // A failed query or an empty result shows a message and loads nothing.
    if (!HasRows(rs)) {
        ShowMessage(QStringLiteral("No entry found"), MessageIcon::Information);
        return false;
    }
    if (mapping.trimmed().isEmpty()) {
        // Without a mapping, each result column fills the control of the same name, from row 0
        // only.
        for (int c = 0; c < rs->columnCount(); ++c)
            if (QWidget* control = FindControl(screen, rs->fieldName(c)))
                PutValue(control, rs->value(0, c));
        return true;
    }
    for (const Pair& p : ParseMapping(mapping)) {
        QWidget* control = FindControl(screen, p.left);
        const int field = rs->fieldIndex(p.right);
        // A missing control or field is skipped silently here, unlike in FillGridFromQuery.
        if (control && field >= 0)
            PutValue(control, rs->value(0, field));
    }
    return true;
}

bool FillGridFromQuery(const Database& db, QWidget* screen, EditableGrid* grid,
                       const QString& mapping, const QString& sql, const QVariantList& params)
{
    const std::optional<RecordSet> rs = OpenQuery(db, sql, params);
    if (!HasRows(rs))
        return false;
    // The header plus n data rows plus the empty entry row: 3 result rows give rows() = 5, with
    // data in grid rows 1 to 3 and row 4 left blank.
    grid->clearRows(true);
    grid->setRows(rs->size() + 2);

    struct Target
    {
        int field = -1;
        QWidget* control = nullptr;
        int column = -1;
    };
    QList<Target> targets;
    // The mapping is upper-cased before parsing, so both sides of each pair are looked up in upper
    // case.
    for (const Pair& p : ParseMapping(mapping.toUpper())) {
        const QString notFound =
            QStringLiteral("Check field =  ") + p.left + QStringLiteral("   Not found in table");
        // A left side that names a control means control/field. Otherwise the left side is a field
        // and the right side a column number, so "SNO/0" fills column 0 from field SNO.
        if (QWidget* control = FindControl(screen, p.left)) {
            const int field = rs->fieldIndex(p.right);
            if (field < 0) {
                ShowMessage(notFound);
                continue;
            }
            targets.append({field, control, -1});
            continue;
        }
        bool isColumn = false;
        const int column = p.right.toInt(&isColumn);
        const int field = rs->fieldIndex(p.left);
        if (!isColumn || field < 0) {
            ShowMessage(notFound);
            continue;
        }
        if (column < 0 || column >= grid->cols()) {
            ShowMessage(QStringLiteral("Check Grd Cols"));
            continue;
        }
        targets.append({field, nullptr, column});
    }

    // Each control is set once per row, so it ends up showing the value from the last row.
    for (int r = 0; r < rs->size(); ++r) {
        for (const Target& t : targets) {
            const QVariant v = rs->value(r, t.field);
            if (t.control)
                SetControlValue(t.control, v, false);
            else
                grid->setCellText(r + 1, t.column, ValueText(v));
        }
    }
    return true;
}

} // namespace zemlo::ui
