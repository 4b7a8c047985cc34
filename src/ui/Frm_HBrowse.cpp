/*
 * Shows a query's rows under caller-given headings and answers the first column's text of the
 * chosen row. open parses the headings, fills the list and renames the columns. ok and enterRow
 * set m_result and accept; Cancel and Exit reject, leaving m_result empty. ShowRecordList runs the
 * window modally and returns that result.
 */
#include "Frm_HBrowse.h"

#include "DataAccess.h"
#include "GuardedSlot.h"
#include "LookupListModel.h"
#include "LookupSelection.h"
#include "LookupTable.h"

#include <QApplication>
#include <QPushButton>

namespace zemlo::ui {

Frm_HBrowse::Frm_HBrowse(QWidget* parent) : BrowseWindow(QStringLiteral("Frm_HBrowse"), parent)
{
    ConnectGuarded(addButton(QStringLiteral("Cmd_OK"), QStringLiteral("OK")), &QPushButton::clicked,
                   this, &Frm_HBrowse::ok);
    connect(addButton(QStringLiteral("Cmd_Cancel"), QStringLiteral("Cancel")),
            &QPushButton::clicked, this, &QDialog::reject);
    connect(addButton(QStringLiteral("Cmd_Exit"), QStringLiteral("E&xit")), &QPushButton::clicked,
            this, &QDialog::reject);
    ConnectGuarded(table(), &LookupTable::rowChosen, this, &Frm_HBrowse::enterRow);
    ConnectGuarded(table(), &LookupTable::rowDoubleClicked, this, &Frm_HBrowse::enterRow);
}

bool Frm_HBrowse::open(const Database& db, const QString& sql, const QVariantList& params,
                       const QString& headings, const QString& caption)
{
    // Reset first, so a failed open, or a window left by Cancel or Exit, answers no text.
    m_result.reset();
    const std::optional<RecordSet> rows = OpenQuery(db, sql, params);
    if (!HasRows(rows))
        return false;
    QStringList titles;
    QList<int> widths;
    for (const QString& entry : headings.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // For example, "Name|2000,Code" gives the titles Name and Code with widths 2000 and 1200:
        // no bar, or a width that is not a number, means 1200. The last bar counts, so a title may
        // itself contain "|".
        const qsizetype bar = entry.lastIndexOf(QLatin1Char('|'));
        titles << (bar < 0 ? entry : entry.left(bar)).trimmed();
        bool ok = false;
        const int w = bar < 0 ? 0 : entry.mid(bar + 1).trimmed().toInt(&ok);
        widths << (ok ? w : 1200);
    }
    setCaption(caption.isEmpty() ? QStringLiteral("SEARCH ENGINE") : caption);
    showRows(*rows, sql, {}, {}, 0, widths);
    QStringList all = model()->headings();
    // Only the first columns are renamed. Titles beyond the query's columns are dropped, and
    // columns beyond the titles keep their query headings.
    for (int c = 0; c < titles.size() && c < all.size(); ++c)
        all[c] = titles.at(c);
    model()->setHeadings(all);
    table()->goTo(0, 0);
    table()->setFocus();
    updateStatus();
    return true;
}

void Frm_HBrowse::ok()
{
    const int row = table()->currentRowIndex();
    if (row < 0)
        return;
    // Unlike enterRow, the OK button sets only the result and does not fill LookupSelection.
    m_result = model()->text(row, 0);
    accept();
}

void Frm_HBrowse::enterRow(int row)
{
    if (row < 0)
        return;
    LookupSelection.SetRow(model()->rowTexts(row), model()->rowValues(row));
    m_result = model()->text(row, 0);
    accept();
}

std::optional<QString> ShowRecordList(const Database& db, const QString& sql,
                                      const QVariantList& params, const QString& headings,
                                      const QString& caption, QWidget* parent)
{
    // Without a parent, the active window becomes the owner.
    Frm_HBrowse window(parent ? parent : QApplication::activeWindow());
    if (!window.open(db, sql, params, headings, caption))
        return std::nullopt;
    window.exec();
    return window.result();
}

} // namespace zemlo::ui
