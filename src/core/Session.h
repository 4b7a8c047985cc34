#pragma once
// The process-wide session: who logged in, the laboratory's firm name, the
// program settings loaded from the database and the active financial year.
// Filled by start-up and the login, read by every screen.

#include "Constants.h"
#include "FinancialSession.h"

#include <QHash>
#include <QString>

namespace zemlo {

// One small integer per settings key; a key never loaded reads 0.
class SettingsValues
{
public:
    int Value(const QString& key) const { return m_values.value(key.toUpper(), 0); }
    // "On" is the value 1; a few keys count any non-zero value, and ask Value().
    bool On(const QString& key) const { return Value(key) == 1; }
    void Set(const QString& key, int value) { m_values.insert(key.toUpper(), value); }
    void Clear() { m_values.clear(); }

private:
    QHash<QString, int> m_values;
};

struct Session
{
    // The user code as stored in `UserInfo`, whatever case was typed at
    // login. No password is kept: the screens that ask for it again check
    // the stored hash (ConfirmPassword).
    QString UserCode;
    QString CompanyCode = kCompanyCode;
    QString FirmName;
    QString MailAccount;
    QString MailPassword;
    SettingsValues Settings;
    FinancialSession financialSession;
    // Extension of the text report engine's page files: ".LSR" for laser
    // printing, ".TXT" for the dot-matrix printer.
    QString ReportExtension = QStringLiteral(".TXT");

    bool IsAdmin() const { return UserCode == kAdminUser; }
};

// The one session of the running program.
Session& CurrentSession();

} // namespace zemlo
