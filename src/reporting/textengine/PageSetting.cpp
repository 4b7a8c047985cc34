/*
 * Applies a template's settings text to a PageSetting by splitting it on commas and reading each
 * entry by its position. A field changes only when its entry has a usable value.
 */
#include "PageSetting.h"

#include <QStringList>

namespace zemlo::reporting {

namespace {

// The value of an entry: the text after its first "/".
bool EntryValue(const QStringList& entries, int position, QString* value)
{
    // Missing entries, entries without "/", and blank values leave the target untouched.
    if (position >= entries.size())
        return false;
    const QString& entry = entries.at(position);
    const int slash = entry.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    *value = entry.mid(slash + 1).trimmed();
    return !value->isEmpty();
}

void ReadInt(const QStringList& entries, int position, int* target)
{
    QString value;
    if (!EntryValue(entries, position, &value))
        return;
    bool ok = false;
    // The value is parsed as a number and rounded, so "Lines/60.6" gives 61.
    const double number = value.toDouble(&ok);
    if (ok)
        *target = qRound(number);
}

void ReadBool(const QStringList& entries, int position, bool* target)
{
    QString value;
    if (!EntryValue(entries, position, &value))
        return;
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        *target = true;
        return;
    }
    if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        *target = false;
        return;
    }
    // Apart from True and False in any case, a number also works: any non-zero value is true, so
    // "Eject/0" gives false.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
        *target = number != 0;
}

} // namespace

void PageSetting::Read(const QString& settingText)
{
    // Empty settings text splits into one entry with no "/", so nothing changes.
    const QStringList entries = settingText.split(QLatin1Char(','));
    ReadInt(entries, 0, &PageWidth);
    ReadInt(entries, 1, &PageLength);
    ReadBool(entries, 2, &EjectAtEnd);
    ReadBool(entries, 3, &Setting4);
    ReadInt(entries, 4, &Setting5);
    ReadInt(entries, 5, &Setting6);
}

} // namespace zemlo::reporting
