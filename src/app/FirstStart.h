#pragma once
// The start of an installed program. A user who names no laboratory works
// in his own, $XDG_DATA_HOME/ZemloPath/lab (UserLabHome), which the first
// start makes: the starter catalogue of tests, as `zemlo init
// --starter-catalogue` makes it, and a random first password for Admin that
// the program shows once, in a window, and that must be changed at the
// first login (RequirePasswordChange). Nothing is printed: an installed
// program has no terminal to print to.
//
// A laboratory remembers the version of the program that last started on
// it (the file `.version` of its home). The first start of a newer version
// brings the shipped templates up to date there, as `zemlo upgrade` does;
// the schema is brought up to date at every start.

#include "Paths.h"

#include <QString>

namespace zemlo::app {

// A random password of 12 letters and digits, without the look-alikes
// (0/O, 1/l/I), for the operator to type from the screen.
QString RandomFirstPassword();

// Makes the laboratory in `home` with the starter catalogue and Admin's
// password `adminPassword`, marked to be changed. Answers false with the
// reason; a failed run leaves no half-made laboratory (InitInstallation).
bool MakeFirstLaboratory(const QString& home, const QString& adminPassword, QString* error);

// The text of the window that shows the first password.
QString FirstPasswordMessage(const QString& home, const QString& password);

// After a start by a version other than the one recorded in the home,
// installs the shipped templates and records this version. Answers false
// with the reason when a template or the record cannot be written.
bool UpgradeTemplatesForThisVersion(const PathValues& paths, QString* error);

} // namespace zemlo::app
