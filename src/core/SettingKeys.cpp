/*
 * Holds the fixed table of known setting keys with their default text and answers lookups against
 * it. IsSettingKey and SettingDefault both scan the table linearly and compare names exactly, so
 * callers pass names already upper-cased and spaced as the table writes them.
 * RefreshedWithoutDefault lists a few keys separately from the table.
 */
#include "SettingKeys.h"

namespace zemlo {

const QList<SettingKey>& SettingKeys()
{
    // The table is built once, on first call. A nullptr default marks a key that is known but has
    // no default text.
    static const QList<SettingKey> keys = {
        {"LASERPRINTING", "0"},
        {"PRINT REPORT HEADER", "1"},
        {"TEST HELP SEQUENCE ORDER", "1"},
        {"DOCTOR CODE ESSENTIAL", "0"},
        {"MAINTAINRECEIPT", "0"},
        {"PRINTREFVALUES", "0"},
        {"HIGHLIGHT ABNORMAL VALUES", "0"},
        {"BOOKING+TESTRESULT", "0"},
        {"SHOW REPORT PARTLY", "0"},
        {"USE AUTO CR NO", "0"},
        {"RECEIPT CONTROLLING", "0"},
        {"GROUP WISE RESULT ENTRY", "0"},
        {"PRINT+EXPORT WORD", "0"},
        {"SHOW AUTO HELP LIST", "0"},
        {"FILL AUTO PAID", "0"},
        {"SHOW TOOLBAR", nullptr},
        {"CENTRE LINKED SAMPLEBY", "0"},
        {"APPLY DOCTOR RATE LIST", "0"},
        {"CELL INTERFACING", "0"},
        {"USER CONTROLLING", "0"},
        {"ACTIVE ISN", "0"},
        {"SEND MAIL SMTP", "0"},
        {"SEND MAIL TO CENTRE", nullptr},
        {"ISN BY NET", "0"},
        {"DOCTOR REVERSE BILLING", "1"},
        {"MULTI CUT SYSTEM", "1"},
        {"SMS TO DOCTOR", "1"},
        {"SMS TO PATIENT", "1"},
        {"APPLY DR DIS ON BILL", nullptr},
        {"HIDE MENU", nullptr},
        {"USE ON NETWORK", "1"},
        {"SET CENTRE COUNTER", nullptr},
        {"USER TRACKING", nullptr},
        {"KORVEL SETTING", nullptr},
        {"CAREOF ACTIVE", nullptr},
        {"SMSBYACTIVEX", nullptr},
        {"JOINT INTERFACE REPORT", nullptr},
        {"TEST RESULT SEQUENCE", nullptr},
        {"MULTI SELECTION BROWSE", nullptr},
        {"PROFILE LIST ON PARTLY", nullptr},
        {"BULK SMS", nullptr},
        {"SHOW OUT SOURCE TEST", nullptr},
        {"WEB REPORTING", nullptr},
        {"CUSTOMIZE TEST RESULT", nullptr},
        {"CHANGE DATE ON BACKDATE ENTRY", nullptr},
        {"W R ON SELF SERVER", nullptr},
        {"RECEIPT ON ZERO PAID", nullptr},
        {"SAMPLEBY REQUIRED", nullptr},
        {"BOOKING SLIP PRINT", nullptr},
        {"RESULT CALCULATION", nullptr},
        {"PATIENT NAME UCASE", nullptr},
        {"DATE CALANDER ON WORKLOAD", nullptr},
        {"SHOW TOTAL WORKLOAD", nullptr},
        {"APPLY RATIO FORMULA", nullptr},
        {"BOOKING ALERT", nullptr},
        {"TIME ON BOOKING", nullptr},
    };
    return keys;
}

bool IsSettingKey(const QString& upperName)
{
    // The comparison is case-sensitive: "laserprinting" is not found, while "LASERPRINTING" is.
    for (const SettingKey& key : SettingKeys())
        if (upperName == QLatin1String(key.name))
            return true;
    return false;
}

std::optional<QString> SettingDefault(const QString& upperName)
{
    for (const SettingKey& key : SettingKeys())
        if (upperName == QLatin1String(key.name) && key.defaultValue)
            return QString::fromLatin1(key.defaultValue);
    return std::nullopt;
}

const QStringList& RefreshedWithoutDefault()
{
    // All four of these have a nullptr default in the table above.
    static const QStringList keys = {
        QStringLiteral("SHOW TOOLBAR"), QStringLiteral("SET CENTRE COUNTER"),
        QStringLiteral("USER TRACKING"), QStringLiteral("SMSBYACTIVEX")};
    return keys;
}

} // namespace zemlo
