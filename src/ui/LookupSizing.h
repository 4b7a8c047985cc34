#pragma once
// Sizing the look-up windows from their rows: column widths by field size,
// row heights by the longest text, and the window's width and place over
// the main window.

#include "LookupColumns.h"

#include <QHash>
#include <QList>
#include <vector>

class QWidget;

namespace zemlo::ui {

class LookupListModel;

// Widths (twips) of the model's columns: a column the caller narrowed to at
// most 100 twips keeps that width, the others follow the field sizes. With
// `singleColumnWidth` set, a list of one column gets that width.
QList<int> LookupColumnWidths(const LookupListModel& model, const QString& sql,
                              const QHash<int, int>& presetWidths, const FieldSizeResolver& sizes,
                              int singleColumnWidth = 0);

// The height (twips) of each record for those widths.
std::vector<int> LookupRowHeights(const LookupListModel& model, const QList<int>& widths);

// Gives the window the width (twips) and height (pixels): centred over the
// main window, or, when wider than the main window, as wide as it at its
// left edge and 600 twips below its top.
void PlaceLookupWindow(QWidget* window, int widthTwips, int heightPx);

} // namespace zemlo::ui
