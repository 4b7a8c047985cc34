/*
 * Keeps one process-wide colour scheme, chosen by name, and paints it onto screens.
 * `SetCurrentColourScheme` stores the scheme, or clears it when the name is unknown. `PaintForm`
 * then colours the screen's background, text and grid headers from that scheme, and adds or reuses
 * a title bar at the top.
 */
#include "ColourScheme.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace zemlo::ui {

namespace {

std::optional<ColourScheme>& Current()
{
    // Empty until `SetCurrentColourScheme` is first called, so screens painted before then keep
    // their own colours.
    static std::optional<ColourScheme> scheme;
    return scheme;
}

QLabel* TitleBar(QWidget* screen)
{
    // An existing title bar is reused, so painting the same screen twice does not stack a second
    // bar.
    if (auto* existing =
            screen->findChild<QLabel*>(QStringLiteral("Lbl_Title"), Qt::FindDirectChildrenOnly))
        return existing;
    auto* label = new QLabel(screen);
    label->setObjectName(QStringLiteral("Lbl_Title"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(11);
    f.setBold(true);
    label->setFont(f);
    label->setAutoFillBackground(true);
    label->setContentsMargins(6, 3, 6, 3);
    QPalette p = label->palette();
    // The bar takes the screen's highlight colours, not the scheme's.
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    label->setPalette(p);
    if (auto* box = qobject_cast<QBoxLayout*>(screen->layout());
        box && box->direction() == QBoxLayout::TopToBottom) {
        // In a top-to-bottom box layout, the bar becomes the first item and pushes the rest down;
        // otherwise it is laid over the top of the screen at the screen's present width.
        box->insertWidget(0, label);
    } else {
        label->setGeometry(0, 0, screen->width(), label->sizeHint().height());
        label->raise();
    }
    return label;
}

} // namespace

std::optional<ColourScheme> ColourSchemeByName(const QString& name)
{
    // Case and surrounding blanks are ignored, so " green " gives "Green"; any other name gives
    // nothing.
    const QString n = name.trimmed();
    auto is = [&](const char* s) { return n.compare(QLatin1String(s), Qt::CaseInsensitive) == 0; };
    if (is("Yellow"))
        return ColourScheme{QStringLiteral("Yellow"), QColor(252, 235, 201), QColor(Qt::blue)};
    if (is("Normal"))
        return ColourScheme{QStringLiteral("Normal"), QColor(224, 224, 224), QColor()};
    if (is("Green"))
        return ColourScheme{QStringLiteral("Green"), QColor(213, 227, 230), QColor()};
    if (is("DarkGreen"))
        return ColourScheme{QStringLiteral("DarkGreen"), QColor(180, 205, 209), QColor()};
    if (is("Rose"))
        return ColourScheme{QStringLiteral("Rose"), QColor(Qt::magenta), QColor()};
    return std::nullopt;
}

void SetCurrentColourScheme(const QString& name)
{
    // An unknown name clears the current scheme rather than keeping the old one.
    Current() = ColourSchemeByName(name);
}

std::optional<ColourScheme> CurrentColourScheme()
{
    return Current();
}

void PaintForm(QWidget* screen, const QString& title)
{
    if (!screen)
        return;
    if (const std::optional<ColourScheme> scheme = Current()) {
        QPalette p = screen->palette();
        p.setColor(QPalette::Window, scheme->background);
        // Only schemes with a valid text colour (here just "Yellow") change the screen's text
        // colour.
        if (scheme->text.isValid()) {
            p.setColor(QPalette::WindowText, scheme->text);
        }
        screen->setPalette(p);
        screen->setAutoFillBackground(true);
        // Every table view inside the screen gets the scheme's header colour, including views
        // nested in child widgets.
        for (QTableView* grid : screen->findChildren<QTableView*>()) {
            QPalette gp = grid->horizontalHeader()->palette();
            gp.setColor(QPalette::Button, scheme->gridFixed);
            gp.setColor(QPalette::Window, scheme->gridFixed);
            grid->horizontalHeader()->setPalette(gp);
        }
    }
    // The title is drawn even when no scheme is set.
    if (!title.isEmpty())
        TitleBar(screen)->setText(QStringLiteral(" ...") + title);
}

} // namespace zemlo::ui
