/*
 * Implements the masked date box. The input mask takes a two-digit day, a two-digit month and a
 * four-digit year, with '_' as the blank. A calendar pop-up opens from the trailing button, from
 * F4 or from Alt+Down, and the whole text is selected whenever the box gets focus. The calendar is
 * created on first use and then kept; picking a day writes it through setDate and emits
 * datePicked. Reading goes through ToDate on the text, so a half-typed box reads as an invalid
 * date.
 */
#include "DateBox.h"

#include "SqlText.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace zemlo::ui {

namespace {

// A small calendar sheet for the button in the box.
QIcon CalendarIcon(const QPalette& palette)
{
    // Draws a 16×16 sheet in the palette's colours: a framed page, a highlighted band across its
    // top, and a grid of dots 4 across (x 3, 6, 9, 12) by 3 down (y 8, 10, 12).
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(palette.color(QPalette::Text));
    p.setBrush(palette.color(QPalette::Base));
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, palette.color(QPalette::Highlight));
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            p.drawPoint(x, y);
    return QIcon(pm);
}

} // namespace

DateBox::DateBox(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    QAction* pick = addAction(CalendarIcon(palette()), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Calendar (F4)"));
    connect(pick, &QAction::triggered, this, &DateBox::showCalendar);
    // The width of eleven digit-wide characters plus 40 pixels leaves room for the mask text and
    // the trailing calendar action.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40;
    setMinimumWidth(width);
}

QDate DateBox::date() const
{
    return ToDate(text());
}

void DateBox::setDate(const QDate& date)
{
    if (!date.isValid()) {
        clear();
        return;
    }
    // The C locale fixes the dd/MM/yyyy order and ASCII digits whatever the system language, so
    // the text always fits the mask.
    setText(QLocale::c().toString(date, QStringLiteral("dd/MM/yyyy")));
}

bool DateBox::isBlank() const
{
    // With an input mask, displayText keeps the '_' blanks while text() drops them, so comparing
    // with EmptyMask catches a box in which no digit was typed.
    return displayText() == EmptyMask();
}

void DateBox::showCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        // As a Qt::Popup the calendar is a top-level window that closes on a click outside it.
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) {
            setDate(d);
            m_calendar->hide();
            setFocus();
            emit datePicked(d);
        });
        // A single click is forwarded into activated, so a click and a double-click or Enter all
        // commit through the one handler above.
        connect(m_calendar, &QCalendarWidget::clicked, m_calendar, &QCalendarWidget::activated);
    }
    const QDate current = date();
    // An empty or invalid box opens the calendar at today's date.
    m_calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    m_calendar->adjustSize();
    // The pop-up is top-level, so the point just below the box is mapped to global coordinates.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Typing starts at the day, whatever was there before.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

} // namespace zemlo::ui
