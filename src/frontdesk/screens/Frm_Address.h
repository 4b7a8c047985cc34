#pragma once
// "Patient address": the address, phone and e-mail of a visit. On the
// booking screen "&Ok" hands the four values back (an empty phone as
// "N/A"); opened by another screen on a stored visit with UpdateVisit, the
// button reads "&Update" and writes the address of that visit itself.
//
//   Frm_Address dialog(this);
//   dialog.setAddress({entry.add1, entry.add2, entry.mob, entry.email});
//   if (dialog.exec() == QDialog::Accepted) take(dialog.address());

#include "BookingDesk.h"
#include "ScreenBase.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zemlo::frontdesk {

class Frm_Address final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    explicit Frm_Address(QWidget* parent = nullptr);

    void setAddress(const VisitAddress& address);
    // What "&Ok" handed back (as typed until then).
    VisitAddress address() const;

    // "&Update" mode: OK writes the fields into the stored visit `bookingId`.
    void UpdateVisit(Database& db, qint64 bookingId);

    // "&Ok" / "&Update"; answers whether the dialog closed.
    bool Ok();

private:
    QLineEdit* m_add1 = nullptr;
    QLineEdit* m_add2 = nullptr;
    QLineEdit* m_mob = nullptr;
    QLineEdit* m_email = nullptr;
    QLabel* m_bkid = nullptr;
    QPushButton* m_ok = nullptr;
    Database* m_db = nullptr;
};

} // namespace zemlo::frontdesk
