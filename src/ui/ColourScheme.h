#pragma once
// The colour schemes operators choose for the main window and the login
// window ("Yellow", "Normal", "Green", "DarkGreen", "Rose").

#include <QColor>
#include <QString>

class QWidget;

namespace zemlo::ui {

// Applies the scheme to the window, its `LBLSHADE` labels, grids and boxes.
// Answers the scheme applied; an unknown name changes nothing and answers
// "Yellow", the name it is recorded under.
QString ApplyColourScheme(QWidget* window, const QString& name);

// The fixed-cell colour of grids under every scheme.
QColor GridFixedColour();

} // namespace zemlo::ui
