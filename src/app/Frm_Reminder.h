#pragma once
// "Reminder": a note for another operator, with the date and hour it is
// for. F1 on the subject lists earlier subjects; F1 elsewhere lists today's
// reminders and loads the chosen one.

#include "ScreenBase.h"
#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace zemlo {
class Database;
struct Session;
} // namespace zemlo

namespace zemlo::app {

class Frm_Reminder final : public ui::ScreenWidget
{
    Q_OBJECT
public:
    Frm_Reminder(Database& db, Session& session, QWidget* parent = nullptr);

    QLineEdit* toBox() const { return m_to; }
    QLineEdit* subjectBox() const { return m_subject; }
    QPlainTextEdit* textBox() const { return m_text; }
    bool Save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clear();
    void listSubjects();
    void listToday();

    Database& m_db;
    Session& m_session;
    QDateEdit* m_date = nullptr;
    QSpinBox* m_hour = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

} // namespace zemlo::app
