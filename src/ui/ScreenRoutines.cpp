/*
 * Screen helpers for the date check, placing a screen, tab order and emptying a form. TabControls
 * walks the focus chain and is the base that SetButtonTabOrder and SetTabOrder reorder.
 * IsPartOfAnother keeps the insides of combos, spin boxes and item views out of both TabControls
 * and ClearForm, so only whole controls are counted or cleared.
 */
#include "ScreenRoutines.h"

#include "Controls.h"
#include "Prompter.h"
#include "SqlText.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>

namespace zemlo::ui {

bool CheckDate(const QVariant& value)
{
    if (IsDate(value))
        return true;
    // The rejected value is appended to the text as QVariant::toString gives it.
    Ask(QStringLiteral("Check your date !!  Your input is  ") + value.toString());
    return false;
}

QWidget* MainWindowWidget()
{
    // The first visible QMainWindow among the top-level widgets; a hidden one is skipped.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

void CentreInMainWindow(QWidget* screen)
{
    if (!screen)
        return;
    // In a child window the frame is centred in the working area's viewport and clamped at 0: an
    // 800x600 viewport and a 300x200 frame give (250, 200), and a frame wider than the viewport
    // goes to the left edge.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) {
        if (QMdiArea* area = sub->mdiArea()) {
            const QSize inner = area->viewport()->size();
            sub->move(std::max(0, inner.width() / 2 - sub->width() / 2),
                      std::max(0, inner.height() / 2 - sub->height() / 2));
            return;
        }
    }
    QWidget* window = screen->window();
    QRect around;
    // A main window that is the screen's own window does not count, so the screen then centres on
    // its display's available area.
    if (QWidget* main = MainWindowWidget(); main && main != window)
        around = main->geometry();
    else if (QScreen* s = window->screen())
        around = s->availableGeometry();
    // With neither a main window nor a display the window stays where it is.
    if (around.isNull())
        return;
    window->move(around.left() + around.width() / 2 - window->width() / 2,
                 around.top() + around.height() / 2 - window->height() / 2);
}

namespace {

// Parts of compound controls and the insides of grids are not controls.
bool IsPartOfAnother(const QWidget* w, const QWidget* screen)
{
    // Each ancestor is checked up to the screen, e.g. a combo box's own line edit is skipped
    // because its parent is the combo.
    for (const QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

void ApplyTabOrder(const QList<QWidget*>& order)
{
    // Links each neighbouring pair: for a, b, c this sets a→b, then b→c; fewer than two widgets
    // sets nothing.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

} // namespace

QList<QWidget*> TabControls(QWidget* screen)
{
    QList<QWidget*> controls;
    if (!screen)
        return controls;
    // One pass around the focus chain from the screen back to it; a null link also ends the walk,
    // and the contains check keeps a widget from being listed twice.
    QWidget* w = screen->nextInFocusChain();
    while (w && w != screen) {
        // The policy test accepts TabFocus, StrongFocus and WheelFocus, since each includes the
        // TabFocus bit.
        if (screen->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
            !IsPartOfAnother(w, screen) && !controls.contains(w))
            controls << w;
        w = w->nextInFocusChain();
    }
    return controls;
}

void SetButtonTabOrder(QWidget* screen)
{
    static const char* const buttons[] = {"Cmd_Save",   "Cmd_delete", "Cmd_Print",
                                          "Cmd_Search", "Cmd_Cancel", "Cmd_Exit"};
    QList<QWidget*> order = TabControls(screen);
    // Each button found is moved to the end in list order, so the last ones run Cmd_Save …
    // Cmd_Exit as listed; a name the screen lacks is skipped.
    for (const char* name : buttons) {
        QWidget* b = FindControl(screen, QLatin1String(name));
        if (!b)
            continue;
        order.removeAll(b);
        order << b;
    }
    ApplyTabOrder(order);
}

void SetTabOrder(QWidget* screen, const QString& list)
{
    QString compact = list;
    // Spaces are removed, so "Txt_Name, Cbo_Sex" works; empty items are skipped and a repeated
    // name takes only its first place.
    compact.remove(QLatin1Char(' '));
    QList<QWidget*> first;
    for (const QString& name : compact.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QWidget* w = FindControl(screen, name);
        if (!w) {
            // The name and "Not found" are joined with no space between them.
            ShowMessage(name + QStringLiteral("Not found"), MessageIcon::Information);
            continue;
        }
        if (!first.contains(w))
            first << w;
    }
    QList<QWidget*> order = first;
    // The remaining controls keep their relative order from TabControls.
    for (QWidget* w : TabControls(screen))
        if (!order.contains(w))
            order << w;
    ApplyTabOrder(order);
}

void ClearForm(QWidget* screen)
{
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (IsPartOfAnother(w, screen))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->clear();
            e->setReadOnly(false);
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            p->clear();
            p->setReadOnly(false);
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            t->clear();
            t->setReadOnly(false);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // Index -1 leaves no item selected; an editable combo also loses its typed text.
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->clearEditText();
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            check->setChecked(false);
        } else if (auto* option = qobject_cast<QRadioButton*>(w)) {
            // Exclusive groups never let the last button go; all go off here.
            QButtonGroup* group = option->group();
            // Both exclusivity settings are saved and restored afterwards, so the group works as
            // before once the button is off.
            const bool groupExclusive = group && group->exclusive();
            const bool exclusive = option->autoExclusive();
            if (group)
                group->setExclusive(false);
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(exclusive);
            if (group)
                group->setExclusive(groupExclusive);
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            // Push buttons are only re-enabled; their text and other state are left alone.
            button->setEnabled(true);
        }
    }
}

} // namespace zemlo::ui
