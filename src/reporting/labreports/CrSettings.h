#pragma once
// The laboratory's own layout of its report: the one row of CrSettings
// (CRsettingID 1) that the designed report "TR" reads through
// RptTestResultWithCrDesign, and the rules of the "Cr Settings" screen and
// of the letterhead, signature and footer editors over it.
//
// The row: margins (0 to 10, an empty choice stored as 0), three switches
// ("True"/"False": print the header, the owner's signature, the footer),
// three rich texts (RptHeader, crSig, crFooter, kept as RTF exactly as
// written), and for each of the fifteen items six columns named from its
// stem: shown ("True"/"False"), label (1 to 15 characters), font name,
// font size, "cr" + style and "cr" + colour.
//
// Every save is one transaction with bound values; a failure leaves the row
// as it was and is reported through the prompter.

#include "Database.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zemlo::reporting {

// One item of the layout, as the screen lists it.
struct CrItem
{
    QString name;        // "Patient Name"
    QString stem;        // "crPatientN"
    QString labelColumn; // "crPatientLb"
};

// The fifteen items in the screen's order.
const std::vector<CrItem>& CrItems();
// The item of that name on the screen; nullptr for any other text
// ("Feild Name").
const CrItem* FindCrItem(const QString& name);

// Choices offered for an item.
QStringList CrFontChoices();
QStringList CrSizeChoices();   // "1" to "12"
QStringList CrStyleChoices();  // Regular, Bold, Italic, BoldItalic
QStringList CrColourChoices(); // the layout colour table's names
QStringList CrMarginChoices(); // "", "0" to "10"

// A stored style or colour as the screen shows it: the leading "cr"
// removed; a value without the prefix as stored.
QString WithoutCr(const QString& stored);

// Margins and switches of the page.
struct CrPage
{
    QString topMargin;    // as stored; "" when empty
    QString bottomMargin; // as stored; "" when empty
    bool header = false;
    bool signature = false;
    bool footer = false;
    bool operator==(const CrPage&) const = default;
};

// One item's columns as the screen shows them.
struct CrItemLayout
{
    bool show = false;
    QString label;
    QString fontName;
    QString fontSize; // "" when empty
    QString style;    // without "cr"
    QString colour;   // without "cr"
    bool operator==(const CrItemLayout&) const = default;
};

// Creates row 1 when it is missing (all its columns empty). Throws DbError.
void EnsureCrSettingsRow(Database& db);
// Reads the margins and switches of row 1 (row 1 created when missing).
// Throws DbError.
CrPage ReadCrPage(Database& db);
// Reads an item's columns; nothing when row 1 is missing. Throws DbError.
std::optional<CrItemLayout> ReadCrItem(const Database& db, const CrItem& item);

// What the preview label shows: nothing is drawn until both a font name and
// a size are chosen; the style is exactly the chosen one.
struct CrPreview
{
    bool drawn = false;
    QString text;
    QString fontName;
    double size = 0;
    bool bold = false;
    bool italic = false;
    QColor colour;
};
CrPreview PreviewOf(const CrItemLayout& layout);

// The label box takes at most 15 characters. Answers whether a key that
// would make the label `current` + one character is accepted; refuses it
// with "Only 15 Characters Allowed.". Backspace is always accepted.
inline constexpr int kCrLabelLength = 15;
bool AcceptLabelKey(const QString& current, bool backspace);

// "Save": checks the chosen item's entry (nullptr: no item chosen), then
// writes the margins and switches and the item's columns in one
// transaction, and reports "Record Saved Successfuly.". Answers false, with
// the message shown and nothing written, when a check or the database
// refuses.
bool SaveCrSettings(Database& db, const CrPage& page, const CrItem* item,
                    const CrItemLayout& layout);

// The three rich texts of the row and their editor.
enum class CrText { Header, Signature, Footer };
// "RptHeader", "Rptsignature", "RptFooter" (what the screen hands the
// editor); nothing for any other name.
std::optional<CrText> CrTextFromName(const QString& name);
// "Create Report Header", "Create Signature", "Create Report Footer".
QString CrTextCaption(CrText text);
// The stored rich text ("" for Null or a missing row). Throws DbError.
QString ReadCrText(const Database& db, CrText text);
// What the editor opens with: the stored text; only when nothing is stored
// yet, the header starts from the laboratory's firm name as plain text (a
// designed letterhead is never replaced by it). Throws DbError.
QString OpeningCrText(const Database& db, CrText text);
// Writes the rich text as it is, in one transaction (row 1 created when
// missing). No message on success; a failure is shown and answers false.
bool SaveCrText(Database& db, CrText text, const QString& rtf);

} // namespace zemlo::reporting
