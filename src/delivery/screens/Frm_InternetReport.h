#pragma once
// "Internet Reporting": one day's visits with a complete test, of one
// centre or of all, to view, print, delete or mail (InternetReport.h holds
// the rules). A click or the space key on a row chooses it: with "Multiple
// Selection" ticked it toggles the row's "YES", unticked it marks only that
// row and shows its patient and doctor. A sending button stays disabled
// until its run has finished.

#include "Database.h"
#include "InternetReport.h"
#include "Paths.h"
#include "ScreenBase.h"

#include <QDate>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zemlo {
struct Session;
}

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::delivery {

class Frm_InternetReport final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_InternetReport(Database& db, const Session& session, const PathValues& paths,
                       QWidget* parent = nullptr);

    InternetReport& Rules() { return m_rules; }
    // The screens' day; the workstation's clock unless a test sets one.
    void SetClock(std::function<QDate()> today);

    void Refresh();
    void FillList();
    void ChooseRow(int gridRow);
    void SelectAll();
    void SendReport();
    void MultiReport();
    // A send is running: the screen takes no other command and stays open.
    bool Sending() const;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::vector<MailVisit> chosen() const;
    QList<qint64> chosenIds() const;
    bool validTemplate();
    void fillTemplates();

    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
    InternetReport m_rules;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
    std::vector<MailVisit> m_rows;
    QStringList m_templateFiles;
    bool m_sending = false;

    ui::DateBox* m_dated = nullptr;
    QComboBox* m_centre = nullptr;
    QCheckBox* m_multiple = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    QLineEdit* m_patient = nullptr;
    QLineEdit* m_doctor = nullptr;
    QComboBox* m_template = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_multi = nullptr;
};

} // namespace zemlo::delivery
