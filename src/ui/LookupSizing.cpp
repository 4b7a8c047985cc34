/*
 * Sizes a look-up window in three steps. LookupColumnWidths gives the column widths,
 * LookupRowHeights uses those widths to give the heights of the visible rows, and
 * PlaceLookupWindow sets the window's size and position. All sizes are in twips, except the window
 * height, which is in pixels.
 */
#include "LookupSizing.h"

#include "LookupListModel.h"
#include "ScreenRoutines.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zemlo::ui {

QList<int> LookupColumnWidths(const LookupListModel& model, const QString& sql,
                              const QHash<int, int>& presetWidths, const FieldSizeResolver& sizes,
                              int singleColumnWidth)
{
    QList<int> widths;
    const int columns = model.dataColumns();
    for (int c = 0; c < columns; ++c) {
        // A column with no preset starts at 1200 twips. That is what LookupColumnWidth keeps for
        // 51 to 255 characters when the first value is short.
        const int current = presetWidths.value(c, kDefaultColumnTwips);
        if (presetWidths.contains(c) && current <= kHiddenColumnTwips) {
            widths << current;
            continue;
        }
        // The width for a single column takes precedence over the field size, but not over a
        // hidden preset.
        if (columns == 1 && singleColumnWidth > 0) {
            widths << singleColumnWidth;
            continue;
        }
        const FieldKind kind = model.columnKind(c);
        const FieldSize size = sizes ? sizes(sql, model.fieldName(c), kind)
                                     : SchemaFieldSize(sql, model.fieldName(c), kind);
        // Read from the first visible row. An empty list gives an empty text, so the length is 0.
        const int firstLength = static_cast<int>(model.text(0, c).size());
        widths << LookupColumnWidth(size, firstLength, current);
    }
    return widths;
}

std::vector<int> LookupRowHeights(const LookupListModel& model, const QList<int>& widths)
{
    std::vector<int> heights;
    // One height per visible row, in the order shown.
    for (const QStringList& row : model.visibleTexts()) {
        QList<int> lengths;
        for (const QString& t : row)
            lengths << static_cast<int>(t.size());
        heights.push_back(LookupRowHeight(lengths, widths));
    }
    return heights;
}

void PlaceLookupWindow(QWidget* window, int widthTwips, int heightPx)
{
    QRect main;
    // The main window is the reference unless it is the window being placed. The primary screen's
    // free area is the reference otherwise. When neither is found, the window is only resized.
    if (QWidget* m = MainWindowWidget(); m && m != window)
        main = m->geometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        main = s->availableGeometry();
    const int width = Px(widthTwips);
    if (!main.isNull() && width > main.width()) {
        window->resize(main.width(), heightPx);
        // A window too wide for the reference takes the reference's width and is not centred.
        window->move(main.left(), main.top() + Px(600));
        return;
    }
    window->resize(width, heightPx);
    if (!main.isNull())
        window->move(main.left() + (main.width() - width) / 2,
                     main.top() + std::max(0, (main.height() - heightPx) / 2));
}

} // namespace zemlo::ui
