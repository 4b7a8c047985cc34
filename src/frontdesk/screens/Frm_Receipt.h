#pragma once
// "Cash Receipt": money received for a visit (a payment, a discount or
// both) under a receipt number of its own. The rules live in
// frontdesk::Receipts; this screen moves values between its controls and
// the rules.
//
// A visit is picked with F1 (the receipt date's visits), F4 or "&Balance
// Patient" (the visits of a period that still owe money), or Enter on a
// registration number. "Show Detail", "Selec&t Receipt" and "&Print" open
// a stored receipt, which can be printed or cancelled ("Receipt &Cancel"
// with a remark); a live receipt is never saved again.
//
// From the booking screen, for a visit it has just saved:
//
//   Frm_Receipt::MakeReceipt(db, session, paths, {v.bookingId, v.dated, v.bookingCode,
//                                                 v.regNo, v.amount.toDouble(), v.patient});

#include "MaintenanceScreen.h"
#include "Paths.h"
#include "Receipts.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zemlo::ui {
class DateBox;
}

namespace zemlo::frontdesk {

// The visit the booking screen hands over.
struct ReceiptVisit
{
    qint64 bookingId = 0;
    QDate bookingDate;
    qint64 bookingCode = 0;
    qint64 regNo = 0;
    double total = 0; // the visit's total; its balance is used once it has receipts
    QString patient;
};

class Frm_Receipt final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_Receipt(Database& db, Session& session, const PathValues& paths, QWidget* parent = nullptr);

    // The entry from booking: the visit on screen with "Total Amount" its
    // balance, FillPaid when it had no receipt, the cursor on the discount
    // in the booking's field order; then shown modally. Never removes a
    // receipt. Answers the dialog's result.
    static int MakeReceipt(Database& db, Session& session, const PathValues& paths,
                           const ReceiptVisit& visit, QWidget* parent = nullptr);
    // The same without showing the screen.
    void ShowVisit(const ReceiptVisit& visit);

    // With FILL AUTO PAID: Paid := "Total Amount".
    void FillPaid();

    // Picking a visit and opening receipts, as their keys and buttons do.
    void TodayVisits();    // F1
    void BalancePatient(); // F4, "&Balance Patient"
    void LookupRegNo();    // Enter in RegNo
    void OpenReceipt(const QString& code);
    void ShowDetail();
    void SelectReceipt();
    void UpdateReceiptNo();
    void CancelReceipt();
    void Print();

    // Runs after a save when MAINTAINRECEIPT closes the screen (the
    // booking screen is refreshed through it).
    std::function<void()> afterMaintainedSave;

    // The figures on screen.
    double TotalAmount() const { return m_total; }
    QSize sizeHint() const override;

protected:
    bool SaveRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showVisit(qint64 bookingId, double total, bool drawNumber);
    void proposeNumber();
    void percentLeft();
    void discountLeft();
    void paidLeft();
    void showFigures();
    ReceiptEntry entry() const;
    void printReceipt(const QString& code, bool print);
    void focusField(const QString& field);
    void fillAutoToggled(bool on);
    void datedLeft();

    Database& m_db;
    Session& m_session;
    PathValues m_paths;
    double m_total = 0;
    double m_net = 0;
    qint64 m_bookingId = 0;
    qint64 m_receiptNo = 0;
    bool m_cancelled = false;
    bool m_checkingDate = false;

    ui::DateBox* m_dated = nullptr;
    QLineEdit* m_code = nullptr;
    ui::DateBox* m_bookingDate = nullptr;
    QLineEdit* m_regNo = nullptr;
    QLabel* m_patient = nullptr;
    QLabel* m_balanceLabel = nullptr;
    QLineEdit* m_percent = nullptr;
    QLineEdit* m_discount = nullptr;
    QComboBox* m_discountBy = nullptr;
    QLabel* m_topay = nullptr;
    QLineEdit* m_paid = nullptr;
    QLabel* m_afterPaidCaption = nullptr;
    QLabel* m_afterPaid = nullptr;
    QLabel* m_extraCaption = nullptr;
    QLineEdit* m_extra = nullptr;
    QLineEdit* m_remark = nullptr;
    QCheckBox* m_fillAuto = nullptr;
    QCheckBox* m_dmp = nullptr;
    QPushButton* m_print = nullptr;
};

} // namespace zemlo::frontdesk
