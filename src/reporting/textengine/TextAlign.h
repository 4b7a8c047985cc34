#pragma once
// Fixed-width columns of the text pages. A text longer than its width is
// cut to its first width-2 characters followed by "..", so a cut is visible
// on the page.

#include <QString>
#include <optional>

namespace zemlo::reporting {

// The text then blanks to the width.
QString AlignLeft(const QString& text, int width);
// Blanks then the text.
QString AlignRight(const QString& text, int width);
// Blanks on both sides, the odd blank on the right. A text one character
// longer than the width comes back unchanged; two or more longer cannot be
// centred: nothing.
std::optional<QString> AlignCentre(int width, const QString& text);

} // namespace zemlo::reporting
