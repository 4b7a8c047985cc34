#pragma once
// The colour scheme the operator chose for the program ("Yellow", "Normal",
// "Green", "DarkGreen", "Rose"), painted onto every screen by `PaintForm`,
// with the screen's title in the bar at its top.

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace zemlo::ui {

struct ColourScheme
{
    QString name;
    QColor background;
    QColor text;                              // invalid: the screen's own
    QColor gridFixed = QColor(192, 192, 255); // header cells of grids
};

// The scheme of a name (ignoring case); nothing for any other name.
std::optional<ColourScheme> ColourSchemeByName(const QString& name);

// The scheme screens are painted with; empty (the screens keep their own
// colours) until the main window installs the operator's choice.
void SetCurrentColourScheme(const QString& name);
std::optional<ColourScheme> CurrentColourScheme();

// The current scheme applied to the screen, its labels, boxes and grids;
// with a title, " ..." + title in bold 11-point Tahoma in a bar at the top
// of the screen (the label "Lbl_Title").
void PaintForm(QWidget* screen, const QString& title = QString());

} // namespace zemlo::ui
