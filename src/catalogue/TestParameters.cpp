/*
 * Finds another test's parameters by its code and blanks their short names. It then splices them
 * into the list being edited, in place of the row the code was typed into.
 */
#include "TestParameters.h"

#include <algorithm>

namespace zemlo::catalogue {

std::vector<TestParameter> ParametersToCopy(const Database& db, const QString& code)
{
    const std::optional<qint64> id = TestIdOfCode(db, code);
    if (!id)
        return {};
    std::vector<TestParameter> parameters = LoadParameters(db, *id);
    for (TestParameter& p : parameters)
        p.isn.clear();
    return parameters;
}

int InsertCopiedParameters(std::vector<TestParameter>& parameters, int row,
                           const std::vector<TestParameter>& copied)
{
    const int size = static_cast<int>(parameters.size());
    // An out-of-range row is clamped into 0..size. With three rows, row 1 and two copied, row 1 is
    // replaced by them and the answer is 3; row 3 appends them and answers 5.
    row = std::clamp(row, 0, size);
    if (copied.empty())
        return row;
    if (row < size)
        parameters.erase(parameters.begin() + row);
    parameters.insert(parameters.begin() + row, copied.begin(), copied.end());
    return row + static_cast<int>(copied.size());
}

} // namespace zemlo::catalogue
