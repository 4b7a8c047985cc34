/*
 * Reads and writes the single CrSettings row with key 1: the page margins and three print
 * switches, six layout columns for each listed item, and three stored RTF texts. Column names are
 * built from each CrItem's stem and labelColumn, so CrItems supplies every name an item read or
 * save uses. ReadCrPage and ReadCrItem fill the screen structs, and PreviewOf turns an item's
 * layout into drawing values. The save functions create row 1 inside their own transaction when it
 * is missing, then update it with bound values; SaveCrSettings runs its checks before opening that
 * transaction.
 */
#include "CrSettings.h"

#include "DataAccess.h"
#include "FieldKinds.h"
#include "LayoutColours.h"
#include "Prompter.h"
#include "RtfCodec.h"

namespace zemlo::reporting {

namespace {

// Title for the validation messages below; the two label-length messages carry their own title.
const QString kSettingsTitle = QStringLiteral("Cristal Report Setting");

QString SwitchText(bool on)
{
    // Switches are stored as the words "True" or "False", which IsTrue reads back.
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

bool IsTrue(const QVariant& v)
{
    // Exact, case-sensitive match after trimming: "True" and " True " give true; "true", "1", Null
    // or empty give false.
    return v.toString().trimmed() == QLatin1String("True");
}

// A margin or size as a number: the value of its text, 0 when empty.
double NumberOf(const QString& text)
{
    // Non-numeric text also converts to 0, e.g. "abc" gives 0, so PreviewOf treats it like an
    // unchosen size.
    return text.trimmed().toDouble();
}

// Maps each rich text to its column. Footer breaks out of the switch, so it and any value outside
// the three enumerators give "crFooter".
QString TextColumn(CrText text)
{
    switch (text) {
    case CrText::Header:
        return QStringLiteral("RptHeader");
    case CrText::Signature:
        return QStringLiteral("crSig");
    case CrText::Footer:
        break;
    }
    return QStringLiteral("crFooter");
}

bool RowExists(const Database& db)
{
    // Looks only for key 1; true when any row comes back.
    return db.Exec(QStringLiteral("SELECT CRsettingID FROM CrSettings WHERE CRsettingID = ?"), {1})
        .next();
}

// The checks of "Save", in the written order; the first that fails shows
// its message.
bool ValidCrSave(const CrItem* item, const CrItemLayout& layout)
{
    // With no item chosen only the page values are saved, so there is nothing to check.
    if (!item)
        return true;
    if (layout.label.isEmpty()) {
        ShowMessage(QStringLiteral("Label Cannot Be Blank. Please Fill atleast 1 Blank Space."),
                    MessageIcon::Critical, kSettingsTitle);
        return false;
    }
    // A label of exactly 15 characters passes; 16 fails.
    if (layout.label.size() > kCrLabelLength) {
        ShowMessage(QStringLiteral("Only 15 Characters Allowed."), MessageIcon::Critical,
                    QStringLiteral("Test Reuslt Report Settings."));
        return false;
    }
    // A shown item without a size would print at no size at all.
    if (layout.show && layout.fontSize.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Please Choose the Font Size of ") + item->name +
                        QStringLiteral("."),
                    MessageIcon::Critical, kSettingsTitle);
        return false;
    }
    return true;
}

} // namespace

const std::vector<CrItem>& CrItems()
{
    // Built once, on the first call; the vector lives until exit, so pointers returned by
    // FindCrItem stay valid.
    static const std::vector<CrItem> items = [] {
        const char* const list[][2] = {
            {"Date", "crDtd"},
            {"Patient Name", "crPatientN"},
            {"Refered By", "crRefferdby"},
            {"Sample", "crSamples"},
            {"Booking Code", "crBkgCode"},
            {"Age", "crAge"},
            {"Gender", "crSex"},
            {"LabCode", "crLabCode"},
            {"Test Name", "crTestName"},
            {"Test Value", "crTestValue"},
            {"Units", "crUnits"},
            {"Normal", "crNormal"},
            {"Test Value Desc", "crTstValDec"},
            {"Group Name", "crGroupName"},
            {"Refrence Value", "crRefVal"},
        };
        std::vector<CrItem> out;
        for (const auto& row : list) {
            // The label column is the stem plus "Lb", e.g. "crAge" gives "crAgeLb".
            CrItem item{QLatin1String(row[0]), QLatin1String(row[1]),
                        QLatin1String(row[1]) + QLatin1String("Lb")};
            // The patient name item is the one exception: its label column does not follow the
            // stem.
            if (item.stem == QLatin1String("crPatientN"))
                item.labelColumn = QStringLiteral("crPatientLb");
            out.push_back(item);
        }
        return out;
    }();
    return items;
}

const CrItem* FindCrItem(const QString& name)
{
    // Linear search by exact, case-sensitive name; the first match wins.
    for (const CrItem& item : CrItems())
        if (item.name == name)
            return &item;
    return nullptr;
}

QStringList CrFontChoices()
{
    return {QStringLiteral("Arial"),  QStringLiteral("Arial Black"),
            QStringLiteral("Forte"),  QStringLiteral("Times New Roman"),
            QStringLiteral("Tahoma"), QStringLiteral("Webdings Symbol")};
}

QStringList CrSizeChoices()
{
    QStringList sizes;
    for (int i = 1; i <= 12; ++i)
        sizes << QString::number(i);
    return sizes;
}

QStringList CrStyleChoices()
{
    return {QStringLiteral("Regular"), QStringLiteral("Bold"), QStringLiteral("Italic"),
            QStringLiteral("BoldItalic")};
}

QStringList CrColourChoices()
{
    return report::LayoutColourNames();
}

QStringList CrMarginChoices()
{
    // An empty first entry lets a margin stay unchosen; it saves as 0 through NumberOf. The list
    // has 12 entries.
    QStringList margins{QString()};
    for (int i = 0; i <= 10; ++i)
        margins << QString::number(i);
    return margins;
}

QString WithoutCr(const QString& stored)
{
    // Only a lowercase prefix is removed: "crBold" gives "Bold", and "Bold" stays as it is.
    return stored.startsWith(QLatin1String("cr")) ? stored.mid(2) : stored;
}

void EnsureCrSettingsRow(Database& db)
{
    // The existence check and the insert commit together in one transaction.
    Transaction tx(db);
    if (!RowExists(db))
        db.Execute(QStringLiteral("INSERT INTO CrSettings (CRsettingID) VALUES (?)"), {1});
    tx.Commit();
}

CrPage ReadCrPage(Database& db)
{
    // Creating the row first means the select below normally finds it; if it still returns
    // nothing, the default page (empty margins, all switches off) is returned.
    EnsureCrSettingsRow(db);
    QSqlQuery q = db.Exec(QStringLiteral("SELECT TopMargin, BottomMargin, ShRptHeader, crSHSign, "
                                         "crSHFooter FROM CrSettings WHERE CRsettingID = ?"),
                          {1});
    CrPage page;
    if (!q.next())
        return page;
    page.topMargin = ValueText(q.value(0));
    page.bottomMargin = ValueText(q.value(1));
    page.header = IsTrue(q.value(2));
    page.signature = IsTrue(q.value(3));
    page.footer = IsTrue(q.value(4));
    return page;
}

std::optional<CrItemLayout> ReadCrItem(const Database& db, const CrItem& item)
{
    const QString& s = item.stem;
    // Column names come from the stem, e.g. stem "crAge" reads crAge, crAgeLb, crAgeFN, crAgeFS,
    // crAgeFSt and crAgeFC, in the order of the value indexes below.
    QSqlQuery q = db.Exec(QStringLiteral("SELECT %1, %2, %1FN, %1FS, %1FSt, %1FC FROM CrSettings "
                                         "WHERE CRsettingID = ?")
                              .arg(s, item.labelColumn),
                          {1});
    // Unlike ReadCrPage, this does not create the row.
    if (!q.next())
        return std::nullopt;
    CrItemLayout layout;
    layout.show = IsTrue(q.value(0));
    layout.label = ValueText(q.value(1));
    layout.fontName = ValueText(q.value(2));
    layout.fontSize = ValueText(q.value(3));
    // Stored style and colour carry the "cr" prefix added on save; it is stripped for the screen.
    layout.style = WithoutCr(ValueText(q.value(4)));
    layout.colour = WithoutCr(ValueText(q.value(5)));
    return layout;
}

CrPreview PreviewOf(const CrItemLayout& layout)
{
    CrPreview p;
    // An empty or non-numeric size becomes 0 and, like a blank font name, leaves drawn false with
    // every other field at its default.
    const double size = NumberOf(layout.fontSize);
    if (layout.fontName.trimmed().isEmpty() || size <= 0)
        return p;
    p.drawn = true;
    p.text = layout.label;
    p.fontName = layout.fontName;
    p.size = size;
    // Style words are matched exactly: "BoldItalic" sets both flags, while "Regular" or any other
    // text sets neither.
    p.bold = layout.style == QLatin1String("Bold") || layout.style == QLatin1String("BoldItalic");
    p.italic =
        layout.style == QLatin1String("Italic") || layout.style == QLatin1String("BoldItalic");
    p.colour = report::LayoutColour(layout.colour);
    return p;
}

bool AcceptLabelKey(const QString& current, bool backspace)
{
    // The check runs before the key is applied: at 14 characters one more is accepted, at 15 it is
    // refused.
    if (backspace || current.size() < kCrLabelLength)
        return true;
    ShowMessage(QStringLiteral("Only 15 Characters Allowed."), MessageIcon::None,
                QStringLiteral("Test Reuslt Report Settings."));
    return false;
}

bool SaveCrSettings(Database& db, const CrPage& page, const CrItem* item,
                    const CrItemLayout& layout)
{
    // The checks run before the transaction, so a failed check writes nothing.
    if (!ValidCrSave(item, layout))
        return false;
    try {
        Transaction tx(db);
        // Creating row 1 here as well lets the update below find it even when no earlier read
        // created it.
        if (!RowExists(db))
            db.Execute(QStringLiteral("INSERT INTO CrSettings (CRsettingID) VALUES (?)"), {1});
        // Margins are bound as numbers, so an empty margin choice is stored as 0.
        db.Execute(QStringLiteral("UPDATE CrSettings SET TopMargin = ?, BottomMargin = ?, "
                                  "ShRptHeader = ?, crSHSign = ?, crSHFooter = ? "
                                  "WHERE CRsettingID = ?"),
                   {NumberOf(page.topMargin), NumberOf(page.bottomMargin), SwitchText(page.header),
                    SwitchText(page.signature), SwitchText(page.footer), 1});
        // Without a chosen item only the page part is written.
        if (item) {
            const QString& s = item->stem;
            // Font size is bound as a number, and style and colour regain the "cr" prefix, e.g.
            // style "Bold" is stored as "crBold".
            db.Execute(QStringLiteral("UPDATE CrSettings SET %1 = ?, %2 = ?, %1FN = ?, %1FS = ?, "
                                      "%1FSt = ?, %1FC = ? WHERE CRsettingID = ?")
                           .arg(s, item->labelColumn),
                       {SwitchText(layout.show), layout.label, layout.fontName,
                        NumberOf(layout.fontSize), QStringLiteral("cr") + layout.style,
                        QStringLiteral("cr") + layout.colour, 1});
        }
        tx.Commit();
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    ShowMessage(QStringLiteral("Record Saved Successfuly."), MessageIcon::None,
                QStringLiteral("Test Reult Report Settings"));
    return true;
}

std::optional<CrText> CrTextFromName(const QString& name)
{
    // Names are matched exactly and case-sensitively, including the lowercase "s" of
    // "Rptsignature".
    if (name == QLatin1String("RptHeader"))
        return CrText::Header;
    if (name == QLatin1String("Rptsignature"))
        return CrText::Signature;
    if (name == QLatin1String("RptFooter"))
        return CrText::Footer;
    return std::nullopt;
}

QString CrTextCaption(CrText text)
{
    // As in TextColumn, Footer and any unlisted value give the footer caption.
    switch (text) {
    case CrText::Header:
        return QStringLiteral("Create Report Header");
    case CrText::Signature:
        return QStringLiteral("Create Signature");
    case CrText::Footer:
        break;
    }
    return QStringLiteral("Create Report Footer");
}

QString ReadCrText(const Database& db, CrText text)
{
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT %1 FROM CrSettings WHERE CRsettingID = ?").arg(TextColumn(text)),
        {1});
    // A missing row and a Null value both give an empty string.
    return q.next() ? q.value(0).toString() : QString();
}

QString OpeningCrText(const Database& db, CrText text)
{
    const QString stored = ReadCrText(db, text);
    // Only the header falls back, and only when its text with the RTF stripped is blank; a stored
    // signature or footer is returned even when empty.
    if (text != CrText::Header || !RtfToPlainText(stored).trimmed().isEmpty())
        return stored;
    // The firm name comes back as plain text, not RTF.
    return LookupText(db, QStringLiteral("SELECT FirmName FROM Owner"));
}

bool SaveCrText(Database& db, CrText text, const QString& rtf)
{
    try {
        Transaction tx(db);
        if (!RowExists(db))
            db.Execute(QStringLiteral("INSERT INTO CrSettings (CRsettingID) VALUES (?)"), {1});
        // The text is bound unchanged; no length or format check is made.
        db.Execute(QStringLiteral("UPDATE CrSettings SET %1 = ? WHERE CRsettingID = ?")
                       .arg(TextColumn(text)),
                   {rtf, 1});
        tx.Commit();
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    return true;
}

} // namespace zemlo::reporting
