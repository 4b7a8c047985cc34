#pragma once
// The program's named switches kept in `MasterList`, with the value of the
// default row the settings screen writes back when a stored value is neither
// "1" nor "0". Keys without a default have no row until someone sets them.

#include <QString>
#include <QStringList>
#include <optional>

namespace zemlo {

struct SettingKey
{
    const char* name;
    const char* defaultValue; // nullptr: no default row
};

const QList<SettingKey>& SettingKeys();
bool IsSettingKey(const QString& upperName);
std::optional<QString> SettingDefault(const QString& upperName);

// Keys the settings screen refreshes from their stored text although they
// have no default row.
const QStringList& RefreshedWithoutDefault();

} // namespace zemlo
