/*
 * Holds one process-wide set of printer control strings and wraps text in them by style number.
 * SetPrinterCodes fills the shared storage and marks it filled. Codes fills it first if that has
 * not happened yet. ApplyTextStyle reads it to bracket text between on and off codes.
 */
#include "PrinterCodes.h"

namespace zemlo::reporting {

namespace {

PrinterCodes& Storage()
{
    // The function-local static gives a single instance, created on the first call.
    static PrinterCodes codes;
    return codes;
}

bool& Filled()
{
    static bool filled = false;
    return filled;
}

QString Bytes(std::initializer_list<int> bytes)
{
    // Each int becomes one QChar of that value, so the string holds exactly the code points the
    // page bytes later carry.
    QString s;
    for (int b : bytes)
        s.append(QChar(b));
    return s;
}

constexpr int Esc = 27;

} // namespace

void SetPrinterCodes()
{
    PrinterCodes& c = Storage();
    c.FormFeed = Bytes({12});
    c.CourierFont = Bytes({Esc, 'k', '2'});
    c.CondensedOff = Bytes({18});
    c.CondensedOn = Bytes({15});
    c.BoldOn = Bytes({Esc, 'E'});
    c.BoldOff = Bytes({Esc, 'F'});
    c.ItalicOn = Bytes({Esc, '4'});
    c.ItalicOff = Bytes({Esc, '5'});
    c.WideOn = Bytes({Esc, 14});
    c.WideOff = Bytes({20});
    c.UnderlineOn = Bytes({Esc, '-', '1'});
    c.UnderlineOff = Bytes({Esc, '-', '0'});
    c.BoldItalicOn = Bytes({Esc, '4', Esc, 'E'});
    c.BoldItalicOff = Bytes({Esc, 'F', Esc, '5'});
    c.HeadingOn = Bytes({Esc, 'G', Esc, 'E', Esc, 14, Esc, 'w', '1'});
    c.HeadingOff = Bytes({Esc, 'w', '0', 20, Esc, 'F', Esc, 'H'});
    // The flag is set only after every field has been assigned.
    Filled() = true;
}

const PrinterCodes& Codes()
{
    if (!Filled())
        SetPrinterCodes();
    return Storage();
}

QString ApplyTextStyle(const QString& text, int style)
{
    const PrinterCodes& c = Codes();
    switch (style) {
    case 0:
        return text;
    case 1:
        return c.BoldOn + text + c.BoldOff;
    case 2:
        return c.ItalicOn + text + c.ItalicOff;
    case 3:
        return c.WideOn + text + c.WideOff;
    case 4:
        return c.UnderlineOn + text + c.UnderlineOff;
    case 5:
        return c.CondensedOn + text + c.CondensedOff;
    case 6:
        // Combined styles close their codes in the reverse order of opening: style 6 is condensed
        // on, bold on, text, bold off, condensed off.
        return c.CondensedOn + c.BoldOn + text + c.BoldOff + c.CondensedOff;
    case 7:
        return c.HeadingOn + text + c.HeadingOff;
    case 8:
        return c.BoldItalicOn + text + c.BoldItalicOff;
    case 9:
        return c.BoldItalicOn + c.UnderlineOn + text + c.UnderlineOff + c.BoldItalicOff;
    case 10:
        return c.BoldOn + c.UnderlineOn + text + c.UnderlineOff + c.BoldOff;
    case 11:
        return c.HeadingOn + c.UnderlineOn + text + c.UnderlineOff + c.HeadingOff;
    default:
        return text;
    }
}

} // namespace zemlo::reporting
