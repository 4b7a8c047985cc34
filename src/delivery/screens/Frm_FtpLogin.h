#pragma once
// "FTP Login Details": the laboratory's own FTP account for web reports
// ("W R ON SELF SERVER" 1). The stored password is never shown back: the
// box stays blank, and a blank box keeps it.

#include "Database.h"
#include "ScreenBase.h"

class QLineEdit;

namespace zemlo::delivery {

class Frm_FtpLogin final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    // `passwordFile`: where the account's password is kept.
    Frm_FtpLogin(Database& db, const QString& passwordFile, QWidget* parent = nullptr);

    void Load();
    // "Submit": false when the row could not be saved (the entry stays).
    bool Submit();

private:
    Database& m_db;
    QString m_passwordFile;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_folder = nullptr;
};

} // namespace zemlo::delivery
