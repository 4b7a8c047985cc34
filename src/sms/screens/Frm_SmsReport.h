#pragma once
// "SMS Reporting..........": the result messages of one day's visits, the
// rows the operator marks ("IsOK" YES), and sending them. The rules are
// SmsReport's and SmsSender's; the screen shows their rows.
//
// A click on a row marks it (only it, or with "Bulk SMS" toggles it); a
// double click on a number or the text edits it for this sending. With
// "Bulk SMS" every unsent row is marked and F1 in `Message` offers the
// standard messages, put after each marked row's text.

#include "Database.h"
#include "Paths.h"
#include "ScreenBase.h"
#include "Session.h"
#include "SmsReport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zemlo::ui {
class DateBox;
class EditableGrid;
} // namespace zemlo::ui

namespace zemlo::sms {

class ModemFrame;

class Frm_SmsReport final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_SmsReport(Database& db, const Session& session, const PathValues& paths,
                  QWidget* parent = nullptr);

    SmsSender& Sender() { return m_sender; }
    std::vector<SmsRow>& Rows() { return m_rows; }

    void LoadRows();
    void SetDate(const QDate& date);
    void ChooseDoctor(const QString& doctor);
    void ClickRow(int row);
    void EditCell(int row, int col);
    void SetBulk(bool on);
    void StandardMessage();
    void Send();
    void Clear();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();
    void fillDoctors();
    void patientColumns();
    void setBusy(bool busy);

    Database& m_db;
    const Session& m_session;
    SmsSender m_sender;
    std::vector<SmsRow> m_rows;
    QString m_chosenDoctor;
    QDate m_loadedDate;
    bool m_busy = false;

    ui::DateBox* m_dated = nullptr;
    QComboBox* m_doctor = nullptr;
    QCheckBox* m_patientNo = nullptr;
    QWidget* m_bulkBar = nullptr;
    QCheckBox* m_bulk = nullptr;
    QLineEdit* m_message = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    QLabel* m_status = nullptr;
    ModemFrame* m_modem = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_clear = nullptr;
};

} // namespace zemlo::sms
