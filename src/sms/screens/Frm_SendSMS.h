#pragma once
// "Send SMS": one message, typed or built from result lines, to the
// patient's and the doctor's numbers. Result entry and report printing
// open it filled (Fill). The rules are SmsSender's; the screen moves its
// controls' texts to them.
//
// Keys: the mobile boxes take digits and "." only; in the grid the cell
// editor works on ISN and TestValue, Insert opens the input box, and every
// move of the current cell builds the body anew from the lines.

#include "Database.h"
#include "Paths.h"
#include "ScreenBase.h"
#include "Session.h"
#include "SmsSender.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::sms {

class ModemFrame;

class Frm_SendSMS final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_SendSMS(Database& db, const Session& session, const PathValues& paths,
                QWidget* parent = nullptr);

    SmsSender& Sender() { return m_sender; }
    void Fill(const SendSmsInput& input);
    SendSmsInput Input() const;

    // "&Send SMS".
    void SendSMS();
    // The body from the grid's lines (unchanged when no line counts).
    void RebuildBody();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCounters();
    void insertBox();

    const Session& m_session;
    SmsSender m_sender;
    qint64 m_bookingId = 0;
    bool m_busy = false;

    QLabel* m_patientName = nullptr;
    QLabel* m_doctor = nullptr;
    QLineEdit* m_patientMob = nullptr;
    QLineEdit* m_drMobile = nullptr;
    ui::EditableGrid* m_grid = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QLabel* m_length = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_status = nullptr;
    ModemFrame* m_modem = nullptr;
    QPushButton* m_send = nullptr;
};

} // namespace zemlo::sms
