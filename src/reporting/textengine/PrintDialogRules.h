#pragma once
// The rules of the print dialog: the page-range checks with their messages
// and what each choice prints, in how many copies.
//
// "All" and "Pages" gather the pages they name into the combined print file
// and print it: every OK decides its pages afresh, so a range printed after
// "All" (or "All" after a range) prints what was chosen this time.
// "Current" prints the text page shown in the preview. With laser printing
// on, every choice prints all rich-text pages.

#include <QString>

namespace zemlo::reporting {

class PreviewPages;
class PrintOutput;

enum class PageChoice { All, Current, Pages };
enum class DialogBox { From, To, Copies, Ok };

struct DialogStep
{
    bool ok = false;
    // After a message: the box whose text is selected. Otherwise: where the
    // focus goes next.
    DialogBox box = DialogBox::Ok;
};

class PrintDialogRules
{
public:
    PrintDialogRules(PrintOutput& output, PreviewPages& preview)
        : m_output(output), m_preview(preview)
    {
    }

    int PageCount() const;
    // Enter in "From Page" and in "To Page".
    DialogStep FromEntered(const QString& from, const QString& to) const;
    DialogStep ToEntered(const QString& from, const QString& to) const;
    // "&OK". `copies` is set to "1" when empty. `previewPage` is the text of
    // the preview's page box.
    DialogStep Ok(PageChoice choice, const QString& from, const QString& to, QString* copies,
                  const QString& previewPage);

private:
    DialogStep Fail(const QString& text, DialogBox box, const QString& title = QString()) const;
    bool PrintCombined(int copies, int from, int to);

    PrintOutput& m_output;
    PreviewPages& m_preview;
};

} // namespace zemlo::reporting
