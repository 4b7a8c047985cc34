#pragma once
// Result entry's print buttons over the printing rules: the program and
// the screen tests fill the screen's hooks the same way. The hooks share
// the printing object, which lives as long as the last of them.

#include "Frm_TestResult.h"
#include "ResultPrinting.h"

#include <memory>

namespace zemlo::results {

void ConnectPrinting(ResultScreenHooks& hooks, const std::shared_ptr<ResultPrinting>& printing);

} // namespace zemlo::results
