#pragma once
// The page settings of a text template, the part between "[Setting" and
// "Setting]": a comma-separated list of "label/value" entries taken by
// position. An entry a template leaves out keeps the value of the previous
// run, so the settings live as long as the engine.

#include <QString>

namespace zemlo::reporting {

struct PageSetting
{
    int PageWidth = 80;      // read, not used in output
    int PageLength = 60;     // lines per page: drives paging
    bool EjectAtEnd = false; // form feed after the report footer of the last text page
    bool Setting4 = false;   // read, not used
    int Setting5 = 0;        // read, not used
    int Setting6 = 0;        // read, not used

    // Applies the entries of a settings section. Entries that are missing,
    // or whose value is empty or not a number, leave the value as it was.
    void Read(const QString& settingText);
};

} // namespace zemlo::reporting
