/*
 * Checks the print dialog's page-range boxes and carries out OK. FromEntered and ToEntered are the
 * per-box checks run on Enter. Each shows at most one message through Fail and names the box to
 * select or to focus next. Ok repeats the full range check for "Pages" and then hands page numbers
 * to PrintOutput. The preview is used only for its page count and its current page.
 */
#include "PrintDialogRules.h"

#include "PreviewPages.h"
#include "PrintOutput.h"
#include "Prompter.h"
#include "SqlText.h"

namespace zemlo::reporting {

namespace {

const QString EnterFrom = QStringLiteral("Please Enter From Page");
const QString EnterTo = QStringLiteral("Please Enter To Page");
const QString FromAboveTo = QStringLiteral("From Page Must Be Smaller Than or Equal to To Page");
const QString Invalid = QStringLiteral("Invalid Page Number");
const QString NotExist = QStringLiteral("Page Number Does Not Exist");
const QString FromTitle = QStringLiteral("From Page Number Validation");
const QString ToTitle = QStringLiteral("To Page Number Validation");

// Whitespace-only text counts as empty, so "  " gets the "enter" message instead of the number
// checks.
bool Empty(const QString& s)
{
    return s.trimmed().isEmpty();
}

int Number(const QString& s)
{
    return static_cast<int>(LeadingNumber(s));
}

} // namespace

int PrintDialogRules::PageCount() const
{
    return m_preview.PageCount();
}

// Shows the message, then returns a failed step naming the box whose text is to be selected; the
// title stays blank unless one is given.
DialogStep PrintDialogRules::Fail(const QString& text, DialogBox box, const QString& title) const
{
    ShowMessage(text, MessageIcon::None, title);
    return {false, box};
}

DialogStep PrintDialogRules::FromEntered(const QString& from, const QString& to) const
{
    if (Empty(from))
        return Fail(EnterFrom, DialogBox::From, FromTitle);
    // A To that is already typed is compared first, so From "9" with To "4" reports the ordering
    // even when page 9 does not exist.
    if (!Empty(to) && Number(to) < Number(from))
        return Fail(FromAboveTo, DialogBox::From);
    if (Number(from) == 0)
        return Fail(Invalid, DialogBox::From);
    if (Number(from) > PageCount())
        return Fail(NotExist, DialogBox::From);
    // A valid From only moves the focus to To; To's own range is left to ToEntered.
    return {true, DialogBox::To};
}

DialogStep PrintDialogRules::ToEntered(const QString& from, const QString& to) const
{
    // From is checked again here, since To can be entered without From ever passing its own Enter
    // check.
    if (Empty(to))
        return Fail(EnterTo, DialogBox::To, ToTitle);
    if (Empty(from))
        return Fail(EnterFrom, DialogBox::From);
    if (Number(from) == 0)
        return Fail(Invalid, DialogBox::From);
    if (Number(to) == 0)
        return Fail(Invalid, DialogBox::To);
    if (Number(to) < Number(from))
        return Fail(FromAboveTo, DialogBox::To);
    if (Number(from) > PageCount())
        return Fail(NotExist, DialogBox::From);
    if (Number(to) > PageCount())
        return Fail(NotExist, DialogBox::To);
    return {true, DialogBox::Ok};
}

bool PrintDialogRules::PrintCombined(int copies, int from, int to)
{
    // The combined file is rewritten for this range before any copy prints, so a failed combine
    // prints nothing.
    if (!m_output.CombinePageRange(from, to))
        return false;
    // Each copy prints the same combined file again, and the first failing copy stops the rest.
    for (int c = 0; c < copies; ++c) {
        if (!m_output.PrintPages(m_output.CombinedPath()))
            return false;
    }
    return true;
}

DialogStep PrintDialogRules::Ok(PageChoice choice, const QString& from, const QString& to,
                                QString* copies, const QString& previewPage)
{
    if (choice == PageChoice::Pages) {
        if (Empty(to))
            return Fail(EnterTo, DialogBox::To);
        if (Empty(from))
            return Fail(EnterFrom, DialogBox::From);
        if (Number(from) == 0)
            return Fail(Invalid, DialogBox::From);
        if (Number(to) == 0)
            return Fail(Invalid, DialogBox::To);
        if (Number(to) < Number(from))
            return Fail(FromAboveTo, DialogBox::From);
        if (Number(from) > PageCount())
            return Fail(NotExist, DialogBox::From);
        if (Number(to) > PageCount())
            return Fail(NotExist, DialogBox::To);
    }
    // The default is written back into the caller's string, so the dialog shows the count that was
    // used.
    if (Empty(*copies))
        *copies = QStringLiteral("1");
    // A count of 0 or less runs no copy loop, and the step still reports success.
    const int count = Number(*copies);

    bool printed = true;
    switch (choice) {
    case PageChoice::All:
        printed = PrintCombined(count, 1, PageCount());
        break;
    case PageChoice::Pages:
        printed = PrintCombined(count, Number(from), Number(to));
        break;
    case PageChoice::Current: {
        const int typed = Number(previewPage);
        // The preview's box is used only when it names an existing page. With 5 pages, "7" or ""
        // falls back to the preview's current page.
        const int page = typed >= 1 && typed <= PageCount() ? typed : m_preview.CurrentPage();
        for (int c = 0; c < count && printed; ++c)
            printed = m_output.PrintPages(m_output.TextPagePath(page));
        break;
    }
    }
    return {printed, DialogBox::Ok};
}

} // namespace zemlo::reporting
