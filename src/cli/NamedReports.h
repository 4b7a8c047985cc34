#pragma once
// `zemlo report --name CAPTION` and `--list`: the management reports of
// the menus from the command line (NamedReports.cpp).

#include "Options.h"

#include <QTextStream>

namespace zemlo::cli {

void ListNamedReports(QTextStream& out);
// Answers the exit status: 0 written, 1 no report or a failure, 2 bad options.
int RunNamedReport(const Options& opts, QTextStream& out, QTextStream& err);

} // namespace zemlo::cli
