/*
 * Shows a dialog with four line edits for a patient's address, phone and email. Used on its own,
 * callers fill it with setAddress and read it back with address(); Ok then only accepts, putting
 * "N/A" into an empty phone. After UpdateVisit, Ok instead writes the address to the stored visit
 * through UpdateVisitAddress, keeping the visit's id in a hidden label. On a database error in
 * that case the dialog stays open.
 */
#include "Frm_Address.h"

#include "GuardedSlot.h"
#include "KeyFilters.h"
#include "Prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zemlo::frontdesk {

Frm_Address::Frm_Address(QWidget* parent) : ui::ScreenDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Address"));
    setWindowTitle(QStringLiteral("Patient address"));
    auto* layout = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("Patient Address Detail"), this);
    title->setObjectName(QStringLiteral("Lbl_Title"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, 0, 0, 1, 2);

    // Makes each edit named, with the given maximum length and a common minimum width.
    const auto box = [this](const QString& name, int length) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        b->setMaxLength(length);
        b->setMinimumWidth(320);
        return b;
    };
    m_add1 = box(QStringLiteral("Add1"), 100);
    m_add2 = box(QStringLiteral("Add2"), 100);
    m_mob = box(QStringLiteral("Mob"), 30);
    m_email = box(QStringLiteral("Email"), 100);
    int row = 1;
    // Rows start at 1, under the title. The empty caption puts the second address line beneath the
    // first with no text, and `row` ends one past the last field, where the buttons go.
    for (auto [caption, field] : {std::pair{"Address", m_add1}, std::pair{"", m_add2},
                                  std::pair{"Phone", m_mob}, std::pair{"Email", m_email}}) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(field);
        layout->addWidget(label, row, 0);
        layout->addWidget(field, row, 1);
        ++row;
    }
    m_bkid = new QLabel(this);
    m_bkid->setObjectName(QStringLiteral("BKID"));
    m_bkid->hide();
    ui::InstallApostropheBlock({m_add1, m_add2, m_mob, m_email});

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("Cmd_Ok"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, row, 0, 1, 2);
    ConnectGuarded(m_ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Frm_Address::setAddress(const VisitAddress& address)
{
    m_add1->setText(address.add1);
    m_add2->setText(address.add2);
    m_mob->setText(address.mob);
    m_email->setText(address.email);
}

VisitAddress Frm_Address::address() const
{
    // Every value comes back trimmed.
    return {m_add1->text().trimmed(), m_add2->text().trimmed(), m_mob->text().trimmed(),
            m_email->text().trimmed()};
}

void Frm_Address::UpdateVisit(Database& db, qint64 bookingId)
{
    // The database is only referenced, so it must outlive any later Ok.
    m_db = &db;
    // The id is kept as the label's text and read back with toLongLong in Ok.
    m_bkid->setText(QString::number(bookingId));
    m_ok->setText(QStringLiteral("&Update"));
}

bool Frm_Address::Ok()
{
    // Only after UpdateVisit does Ok write to the database.
    if (m_db) {
        try {
            UpdateVisitAddress(*m_db, m_bkid->text().toLongLong(), address());
        } catch (const DbError& e) {
            ShowError(e.description());
            return false; // stays open with what was typed
        }
    } else if (m_mob->text().trimmed().isEmpty()) {
        m_mob->setText(QStringLiteral("N/A"));
    }
    accept();
    return true;
}

} // namespace zemlo::frontdesk
