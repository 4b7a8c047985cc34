#pragma once
// The main window's menus and entries as rights: every caption a user can
// be granted, in menu order. A new database keeps this list in `Authority`
// under the firm name of the shipped data, from where the rights screen
// builds its complete tree.

#include <vector>

namespace zemlo::db {

struct ModuleEntry
{
    const char* caption; // as the menu shows it, "&" marks included
    bool menu;           // a top-level menu (MnuType 1) rather than an entry (0)
};

// The firm name the module list is kept under.
inline constexpr const char* kShippedFirmName = "ZEMLO";

const std::vector<ModuleEntry>& MenuModules();

} // namespace zemlo::db
