/*
 * Gives the doctor account screens their shared behaviour: command buttons whose clicks run
 * through ConnectGuarded, and an event filter that turns Enter and Esc in listed fields into moves
 * along a field order. Reports go to runReport when it is set, otherwise to a PrintService built
 * on the screen's database and paths. Keys are handled only for widgets given to SetFieldOrder.
 * The two static helpers fit an EditableGrid's editor: one limits what it accepts, the other makes
 * it read-only outside chosen columns.
 */
#include "DoctorScreen.h"

#include "EditableGrid.h"
#include "GuardedSlot.h"
#include "PrintService.h"
#include "Prompter.h"
#include "TextReports.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace zemlo::doctoraccounts {

DoctorScreen::DoctorScreen(Database& db, const PathValues& paths, const QString& name,
                           const QString& caption, QWidget* parent)
    : ui::ScreenDialog(parent), m_db(db), m_paths(paths)
{
    setObjectName(name);
    setWindowTitle(caption);
}

QPushButton* DoctorScreen::Button(const QString& name, const QString& caption,
                                  const std::function<void()>& run)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Not auto-default: a button that has focus does not become the dialog's default.
    b->setAutoDefault(false);
    ConnectGuarded(b, &QPushButton::clicked, this, [run] { run(); });
    return b;
}

void DoctorScreen::SetFieldOrder(const QList<QWidget*>& order, const std::function<void()>& onLast)
{
    m_order = order;
    m_onLast = onLast;
    // A widget left out of the order gets no Enter or Esc handling.
    for (QWidget* w : order)
        w->installEventFilter(this);
}

bool DoctorScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const qsizetype at = m_order.indexOf(static_cast<QWidget*>(watched));
        // Only plain keys count; Shift+Enter or Ctrl+Esc fall through to the widget.
        if (at >= 0 && key->modifiers() == Qt::NoModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (at + 1 < m_order.size()) {
                    QWidget* next = m_order[at + 1];
                    // A field that is switched off is passed over.
                    qsizetype n = at + 1;
                    // With order {A, B, C} and B disabled, Enter in A moves to C; with B and C
                    // both disabled, it runs onLast as if A were last.
                    while (n < m_order.size() && !m_order[n]->isEnabled())
                        ++n;
                    next = n < m_order.size() ? m_order[n] : nullptr;
                    if (next)
                        next->setFocus();
                    else if (m_onLast)
                        m_onLast();
                } else if (m_onLast) {
                    m_onLast();
                }
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                // Esc in the first field, or with every earlier field disabled, leaves focus where
                // it is but is still consumed.
                qsizetype p = at - 1;
                while (p >= 0 && !m_order[p]->isEnabled())
                    --p;
                if (p >= 0)
                    m_order[p]->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool DoctorScreen::Report(const reporting::ReportRequest& request)
{
    // A set runReport takes every request, and no PrintService is built.
    if (runReport)
        return runReport(request);
    reporting::PrintService service(m_db, m_paths, reporting::ReportEngine());
    return service.Run(request);
}

void DoctorScreen::Inform(const QString& text)
{
    ShowMessage(text, MessageIcon::Information);
}

void DoctorScreen::Focus(const QString& controlName)
{
    if (controlName.isEmpty())
        return;
    // A name that matches no child is passed over without a message.
    if (auto* w = findChild<QWidget*>(controlName)) {
        w->setFocus();
        // The text is selected, so typing replaces it.
        if (auto* box = qobject_cast<QLineEdit*>(w))
            box->selectAll();
    }
}

void DoctorScreen::NumbersOnly(ui::EditableGrid* grid)
{
    // The validator is parented to the editor, which owns it; the pattern also lets an empty entry
    // through.
    grid->editor()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]*")), grid->editor()));
}

void DoctorScreen::EditorColumns(ui::EditableGrid* grid, const QList<int>& moves,
                                 const QList<int>& figures)
{
    grid->setEditableColumns(moves);
    // Runs each time the grid places its editor. With moves {1,2,3} and figures {3}, the editor
    // shows columns 1 and 2 read-only and takes input only in 3.
    QObject::connect(grid, &ui::EditableGrid::editorPlaced, grid, [grid, figures](int, int col) {
        grid->editor()->setReadOnly(!figures.contains(col));
    });
}

} // namespace zemlo::doctoraccounts
