#pragma once
// The period dialog ("Enter Period"): a starting and an ending date. "OK"
// sets DateRangeFrom, DateRangeTo and DateRangeChosen (Period.h); "Cancel"
// empties them. Enter moves from the starting date to the ending date and
// on to "OK"; Esc moves back.

#include "ScreenBase.h"
#include <QDate>
#include <QDialog>

class QPushButton;

namespace zemlo::ui {

class DateBox;

class Frm_Date final : public ScreenDialog
{
    Q_OBJECT
public:
    explicit Frm_Date(QWidget* parent = nullptr);

    // Both boxes show today until the caller sets them.
    void setDates(const QDate& from, const QDate& to);
    DateBox* fromBox() const { return m_from; }
    DateBox* toBox() const { return m_to; }

    void ok();
    void cancel();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DateBox* m_from = nullptr;
    DateBox* m_to = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Shows the dialog modally with the given dates; answers DateRangeChosen.
bool AskPeriod(QWidget* parent, const QDate& from = QDate::currentDate(),
               const QDate& to = QDate::currentDate());

} // namespace zemlo::ui
