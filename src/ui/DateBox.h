#pragma once
// The masked date box: the operator types day, month and year into
// "__/__/____" and may pick the date from a calendar (the button in the box,
// F4 or Alt+Down). It may hold something that is not a date; screens check
// it with `date().isValid()` or `CheckDate`.

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace zemlo::ui {

class DateBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // The empty box as the operator sees it.
    static QString EmptyMask() { return QStringLiteral("__/__/____"); }

    // Invalid when the box does not hold a date.
    QDate date() const;
    // An invalid date empties the box.
    void setDate(const QDate& date);
    bool isBlank() const;

    void showCalendar();

signals:
    void datePicked(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace zemlo::ui
