#pragma once
// Copying another test's result parameters into the one being edited.

#include "TestRecord.h"

namespace zemlo::catalogue {

// The parameters of the test whose code is `code` (compared without
// case), in their order and without their short names (ISN): what is
// copied into another test. Empty when no test has that code. Throws
// DbError.
std::vector<TestParameter> ParametersToCopy(const Database& db, const QString& code);

// Puts `copied` into `parameters` at `row`, shifting the rows below it
// down. `row` is the row the other test's code was typed into: that row
// held only the code and is replaced by the copied parameters; `row` at
// the end of the list (the blank entry row) appends them. Answers the row
// after the last one inserted.
int InsertCopiedParameters(std::vector<TestParameter>& parameters, int row,
                           const std::vector<TestParameter>& copied);

} // namespace zemlo::catalogue
