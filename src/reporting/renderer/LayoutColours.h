#pragma once
// The colour names of the laboratory's report layout (the "Cr Settings"
// screen stores them, the designed report prints with them). One table
// serves both: the screen's preview asks LayoutColour() and templates ask
// the expression function LayoutColour(), so what the operator sees is what
// the page prints. The values are the laboratory's own (its "Green" is pure
// green, its "Olive" dark), not the usual web colours.

#include <QColor>
#include <QString>
#include <QStringList>

namespace zemlo::report {

// The names in the order the layout screen offers them.
QStringList LayoutColourNames();

// The colour of a stored name, with or without the "cr" prefix the
// settings keep ("crMaroon", "Maroon"); letter case ignored. Any other text
// is black.
QColor LayoutColour(const QString& stored);

} // namespace zemlo::report
