#include "ColourScheme.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace zemlo::ui {

QColor GridFixedColour()
{
    return QColor(192, 192, 255);
}

QString ApplyColourScheme(QWidget* window, const QString& name)
{
    QColor background;
    QColor text;
    if (name == QLatin1String("Yellow")) {
        background = QColor(252, 235, 201);
        text = Qt::blue;
    } else if (name == QLatin1String("Normal")) {
        background = QColor(224, 224, 224);
    } else if (name == QLatin1String("Green")) {
        background = QColor(213, 227, 230);
    } else if (name == QLatin1String("DarkGreen")) {
        background = QColor(180, 205, 209);
    } else if (name == QLatin1String("Rose")) {
        background = Qt::magenta;
    } else {
        return QStringLiteral("Yellow");
    }

    auto paint = [&](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, background);
        if (text.isValid())
            p.setColor(QPalette::WindowText, text);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    };
    paint(window);
    for (QLabel* label : window->findChildren<QLabel*>(QStringLiteral("LBLSHADE")))
        paint(label);
    for (QAbstractItemView* grid : window->findChildren<QAbstractItemView*>()) {
        QPalette p = grid->palette();
        p.setColor(QPalette::Button, GridFixedColour());
        grid->setPalette(p);
    }
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!text.isValid())
            continue;
        QPalette p = box->palette();
        p.setColor(QPalette::Text, text);
        box->setPalette(p);
    }
    return name;
}

} // namespace zemlo::ui
