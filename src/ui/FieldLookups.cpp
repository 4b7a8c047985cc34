/*
 * Keeps each screen's look-up queries, read from its Help rows, as a dynamic property on the
 * controls they name, and runs the query of the active control. Before it runs, its &Name&
 * placeholders are bound by BindLookupPlaceholders to the current texts of the controls they name,
 * together with the session's company code. The results open in a modal Frm_Browse. FieldSearch
 * and OpenLookupList build and open lists that do not come from Help.
 */
#include "FieldLookups.h"

#include "Controls.h"
#include "DataAccess.h"
#include "HelpLookupQuery.h"
#include "LookupSelection.h"
#include "Prompter.h"
#include "Session.h"
#include "SqlText.h"

#include <QApplication>
#include <QWidget>

namespace zemlo::ui {

namespace {

const char* const kLookupProperty = "zemloLookupSql";

// Uses the application's focus widget when it lies inside the screen, else the screen's own focus
// child, then walks up to the nearest ancestor that carries a query.
QWidget* ActiveControl(QWidget* screen)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !screen->isAncestorOf(focus))
        focus = screen->focusWidget();
    // The edit line of a combo box stands for the combo.
    for (QWidget* w = focus; w && w != screen; w = w->parentWidget())
        if (!AttachedLookup(w).isEmpty())
            return w;
    return focus;
}

} // namespace

int AttachLookups(const Database& db, QWidget* screen)
{
    const BoundSql query = HelpRowsQuery(screen->objectName());
    const std::optional<RecordSet> rows = OpenQuery(db, query.sql, query.params);
    // A failed query attaches nothing and answers 0.
    if (!rows)
        return 0;
    int attached = 0;
    for (int r = 0; r < rows->size(); ++r) {
        QWidget* control =
            FindControl(screen, rows->value(r, QStringLiteral("Ctlname")).toString());
        // A row whose control is not on the screen is skipped and not counted.
        if (!control)
            continue;
        control->setProperty(kLookupProperty, rows->value(r, QStringLiteral("sql")).toString());
        ++attached;
    }
    return attached;
}

QString AttachedLookup(const QWidget* control)
{
    return control ? control->property(kLookupProperty).toString() : QString();
}

bool RunLookup(const Database& db, QWidget* screen, const QString& controlName)
{
    QString sql = AttachedLookup(ActiveControl(screen));
    // The named control is tried only when the active control has no query.
    if (sql.isEmpty() && !controlName.isEmpty())
        sql = AttachedLookup(FindControl(screen, controlName));
    // A query made only of blanks counts as none.
    if (sql.trimmed().isEmpty()) {
        Ask(QStringLiteral("No help provide  !!  "));
        LookupSelection.Clear();
        return false;
    }
    const BoundSql bound = BindLookupPlaceholders(
        sql,
        [screen](const QString& name) -> std::optional<QString> {
            // A placeholder that names no control on the screen is answered with nullopt, and
            // BindLookupPlaceholders decides what to do with it.
            if (const QWidget* control = FindControl(screen, name))
                return ControlText(control);
            return std::nullopt;
        },
        CurrentSession().CompanyCode);

    LookupRequest request;
    request.sql = bound.sql;
    request.params = bound.params;
    request.defaultColumn = 2;
    // The dialog is parented to the screen's top-level window.
    Frm_Browse window(screen->window());
    if (!window.open(db, request)) {
        Ask(QStringLiteral("No Record Found/Selected  !!  "));
        return false;
    }
    // Answers true once the list has opened, whether or not the operator picked a row.
    window.exec();
    return true;
}

LookupRequest FieldSearch(const QString& columns, const QString& from, const QString& column,
                          const QString& typed, const QString& orderBy, const QString& caption)
{
    LookupRequest r;
    // Column, table and order names are spliced into the text; only the typed text is bound,
    // upper-cased like the column, so the match ignores case.
    r.sql = QStringLiteral("SELECT %1 FROM %2 WHERE UPPER(CAST(%3 AS VARCHAR)) LIKE ? ORDER BY %4")
                .arg(columns, from, column, orderBy);
    r.params = {LikePattern(typed).toUpper()};
    r.caption = caption;
    return r;
}

bool OpenLookupList(const Database& db, const LookupRequest& request, QWidget* parent)
{
    Frm_Browse window(parent ? parent : QApplication::activeWindow());
    if (!window.open(db, request))
        return false;
    window.exec();
    // The answer is read from LookupSelection after the modal loop has ended.
    return !LookupSelection.IsEmpty();
}

bool OpenLookupList(const Database& db, const QString& sql, const QVariantList& params,
                    const QString& caption, int defaultColumn, bool multiSelect)
{
    LookupRequest request;
    request.sql = sql;
    request.params = params;
    request.caption = caption;
    request.defaultColumn = defaultColumn;
    request.multiSelect = multiSelect;
    return OpenLookupList(db, request);
}

} // namespace zemlo::ui
