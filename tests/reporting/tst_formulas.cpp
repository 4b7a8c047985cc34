// Formulas of template items, amounts in words, column alignment, the page
// settings and how a template splits into sections.
#include "AmountInWords.h"
#include "PageSetting.h"
#include "Prompter.h"
#include "TemplateFormulas.h"
#include "TemplateRecord.h"
#include "TextAlign.h"
#include "TextTemplate.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::reporting;

namespace {

// A one-row record set built in memory.
RecordSet OneRow(const QStringList& fields, const QVariantList& values)
{
    // Reuses the "formulas" connection when an earlier call already added it, so repeated calls
    // never register the same connection name twice. The record set is then read from an in-memory
    // SQLite database, so no file is written.
    QSqlDatabase db =
        QSqlDatabase::contains(QStringLiteral("formulas"))
            ? QSqlDatabase::database(QStringLiteral("formulas"))
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("formulas"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    QStringList columns;
    // Each field becomes a bound column with its own name, and the SELECT needs no table, so the
    // query yields exactly one row. For example, fields {"X"} and values {1} give "SELECT ? AS X"
    // with 1 bound. Values bind by position, so the values list must follow the fields list in
    // order and count.
    for (int i = 0; i < fields.size(); ++i)
        columns << QStringLiteral("? AS %1").arg(fields.at(i));
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")));
    for (const QVariant& v : values)
        query.addBindValue(v);
    query.exec();
    return RecordSet::FromQuery(query);
}

} // namespace

// Amounts use Indian grouping: lac for hundreds of thousands and crore for tens of millions, so
// 2100000 reads "TWENTY ONE LAC". Paise follow " AND  PAISE ", with two blanks on each side. Every
// result begins with a blank and ends with " ONLY", so zero leaves just " ONLY". Above ninety-nine
// crore the crore count is itself spelled in lac, so 20000000000000 gives "TWENTY LAC CRORE".
TEST(AmountInWords, IndianWordsAsPrinted)
{
    // Rounding to whole paise decides the last words. 0.125 becomes twelve paise, and 0.999
    // becomes one hundred paise, which carries into one rupee with no paise part.
    struct Case
    {
        double amount;
        const char* words;
    } cases[] = {
        {1250.50, " ONE THOUSAND TWO HUNDRED FIFTY AND  PAISE  FIFTY ONLY"},
        {100, " ONE HUNDRED ONLY"},
        {0, " ONLY"},
        {2100000, " TWENTY ONE LAC ONLY"},
        {0.05, " AND  PAISE  FIVE ONLY"},
        {100005, " ONE LAC FIVE ONLY"},
        {1000000, " TEN LAC ONLY"},
        {9999999, " NINETY NINE LAC NINETY NINE THOUSAND NINE HUNDRED NINETY NINE ONLY"},
        {20, " TWENTY ONLY"},
        {21, " TWENTY ONE ONLY"},
        {110, " ONE HUNDRED TEN ONLY"},
        {10010, " TEN THOUSAND TEN ONLY"},
        {15, " FIFTEEN ONLY"},
        {0.125, " AND  PAISE  TWELVE ONLY"}, // a half goes to the even neighbour
        {0.999, " ONE ONLY"},                // rounds up into a whole rupee
        {10000000, " ONE CRORE ONLY"},
        {12345678, " ONE CRORE TWENTY THREE LAC FORTY FIVE THOUSAND SIX HUNDRED SEVENTY EIGHT "
                   "ONLY"},
        {123456789.25, " TWELVE CRORE THIRTY FOUR LAC FIFTY SIX THOUSAND SEVEN HUNDRED EIGHTY "
                       "NINE AND  PAISE  TWENTY FIVE ONLY"},
        {1000000005, " ONE HUNDRED CRORE FIVE ONLY"},
        {20000000000000.0, " TWENTY LAC CRORE ONLY"},
        {-5, " MINUS FIVE ONLY"},
    };
    // Streaming the amount into the failure message names the case that failed.
    for (const Case& c : cases)
        EXPECT_EQ(AmountInWords(c.amount), QString::fromLatin1(c.words)) << c.amount;
}

// Amounts print in plain decimals, never with an exponent.
TEST(FieldText, NumbersInPlainDecimals)
{
    // float, double and long long values all print with no exponent and no trailing zeros. 0.1 +
    // 0.2 printing as "0.3" shows the digits are rounded, not printed exactly. Text passes through
    // untouched even when it looks like a number, and a null value gives empty text.
    struct Case
    {
        QVariant value;
        const char* text;
    } cases[] = {
        {100000.0, "100000"},
        {1000000.0, "1000000"},
        {12345678.0, "12345678"},
        {1250.5, "1250.5"},
        {0.05, "0.05"},
        {0.1 + 0.2, "0.3"},
        {-250000.0, "-250000"},
        {0.00001, "0.00001"},
        {QVariant(100000.0f), "100000"},
        {QVariant(qlonglong(10000000000)), "10000000000"},
        {QStringLiteral("1e+05"), "1e+05"}, // text stays as written
        {QVariant(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldText(c.value), QString::fromLatin1(c.text)) << c.text;
}

// Words too long for one line go on at a blank, never inside a word.
TEST(AmountInWords, LinesBreakBetweenWords)
{
    // ASSERT stops the test here, because every line case below slices this exact text.
    const QString words = AmountInWords(17777.77);
    ASSERT_EQ(words, " SEVENTEEN THOUSAND SEVEN HUNDRED SEVENTY SEVEN AND  PAISE  SEVENTY SEVEN "
                     "ONLY");
    // Lines are numbered from 1. A line past the end of the words comes back blank.
    struct Case
    {
        int width;
        int line;
        const char* text;
    } cases[] = {
        {74, 1, " SEVENTEEN THOUSAND SEVEN HUNDRED SEVENTY SEVEN AND  PAISE  SEVENTY SEVEN"},
        {74, 2, " ONLY"},
        {74, 3, ""},
        {80, 1, " SEVENTEEN THOUSAND SEVEN HUNDRED SEVENTY SEVEN AND  PAISE  SEVENTY SEVEN ONLY"},
        {80, 2, ""},
        {40, 1, " SEVENTEEN THOUSAND SEVEN HUNDRED"},
        {40, 2, " SEVENTY SEVEN AND  PAISE  SEVENTY SEVEN"},
        {40, 3, " ONLY"},
        {30, 2, " HUNDRED SEVENTY SEVEN AND"},
        {30, 3, " PAISE  SEVENTY SEVEN ONLY"}, // the blanks before PAISE become one
        {5, 1, " SEVE"},                       // a word longer than the line is cut
    };
    for (const Case& c : cases) {
        const QString line = WordsLine(words, c.width, c.line);
        // leftJustified with truncation makes each expected line exactly width characters. So a
        // blank line compares equal to width blanks, and " ONLY" at width 74 is " ONLY" followed
        // by 69 blanks.
        EXPECT_EQ(line, QString::fromLatin1(c.text).leftJustified(c.width, ' ', true))
            << c.width << " line " << c.line;
    }
}

// AlignLeft and AlignRight both keep width minus two characters and add "..". So twelve letters in
// 10 give "ABCDEFGH..", and at width 1 only "." is left. AlignCentre takes the width first and
// gives the odd blank to the right: "AB" in 7 leaves 5 blanks, 2 on the left and 3 on the right.
// Text one character wider than the width comes back unchanged, while text two wider gives no
// value at all.
TEST(TextAlign, CutsWithDotsAndCentresWithTheOddBlankRight)
{
    EXPECT_EQ(AlignLeft(QStringLiteral("ABCDEFGHIJKL"), 10), "ABCDEFGH..");
    EXPECT_EQ(AlignRight(QStringLiteral("ABCDEFGHIJKL"), 10), "ABCDEFGH..");
    EXPECT_EQ(AlignLeft(QStringLiteral("AB"), 5), "AB   ");
    EXPECT_EQ(AlignRight(QStringLiteral("AB"), 5), "   AB");
    EXPECT_EQ(AlignLeft(QStringLiteral("ABC"), 1), ".");
    EXPECT_EQ(AlignCentre(6, QStringLiteral("AB")), "  AB  ");
    EXPECT_EQ(AlignCentre(7, QStringLiteral("AB")), "  AB   ");
    EXPECT_EQ(AlignCentre(2, QStringLiteral("ABC")), "ABC");
    EXPECT_FALSE(AlignCentre(2, QStringLiteral("ABCD")).has_value());
}

// The scripted prompter is installed for each test's lifetime, so any message a formula raises is
// recorded and can be checked afterwards.
class Formulas : public testing::Test
{
protected:
    // The row is stored in m_records because TemplateRecord is given its address. Each call
    // replaces that record set in place, so a context made earlier now reads the newest row.
    FormulaContext Context(const QStringList& fields, const QVariantList& values)
    {
        m_records = OneRow(fields, values);
        FormulaContext c;
        c.record = TemplateRecord(&m_records, 0);
        // A fixed clock lets DATE(), TIME() and DATEMMM() be compared with literal text; the day
        // is printed before the month.
        c.now = QDateTime(QDate(2013, 1, 5), QTime(14, 7));
        return c;
    }
    // m_prompter is declared before m_installed, so it is built first and destroyed last, and it
    // outlives the installer that refers to it.
    ScriptedPrompter m_prompter;
    ScopedPrompter m_installed{m_prompter};
    RecordSet m_records;
};

// Formula names match in any letter case ("date()"), but a leading blank makes the text no formula
// at all. AGE() leaves out parts that are zero, yet a null year still prints " Yrs.". CONCATSINGLE
// gives empty text when its field is "0" or empty. NUMTOTXT pads or cuts the words to the width,
// and with a second argument it gives only that line of the words at that width. A missing ")" or
// an unknown name such as LEFT gives empty text.
TEST_F(Formulas, TableOfFormulas)
{
    // The fields are listed in the same order in which values are assembled below: name, sex, the
    // three age parts, phone, the text "0", the amount 100.0 and an empty text.
    const QStringList fields = {"Patient", "Sex",  "AgeYear", "AgeMonth", "AgeDay",
                                "Phone",   "Zero", "Amount",  "Empty"};
    // In the CONCAT case with quotes, the six blanks between the two values are more than the two
    // inside the quotes. This shows that the blanks around the & signs are kept too.
    struct Case
    {
        const char* formula;
        int width;
        QVariantList values; // AgeYear, AgeMonth, AgeDay
        const char* text;
    } cases[] = {
        {"DATE()", 10, {32, 0, 0}, "05/01/2013"},
        {"TIME()", 5, {32, 0, 0}, "14:07"},
        {"DATEMMM()", 11, {32, 0, 0}, "05/Jan/2013"},
        {"date()", 10, {32, 0, 0}, "05/01/2013"},
        {" DATE()", 10, {32, 0, 0}, ""},
        {"PAGENUMBER()", 20, {32, 0, 0}, "Page No. 1"},
        {"AGE()", 20, {32, 0, 0}, "32 Yrs. "},
        {"AGE()", 20, {0, 5, 12}, "5 Months 12 Days "},
        {"AGE()", 20, {QVariant(), 0, 3}, " Yrs. 3 Days "},
        {"CONCAT(Patient & \"  \" & Sex)", 30, {0, 0, 0}, "Asha      F"},
        {"CONCAT(Patient&-&Sex)", 30, {0, 0, 0}, "Asha-F"},
        {"CONCATSINGLE(Ph: &Phone)", 30, {0, 0, 0}, "Ph: 98100"},
        {"CONCATSINGLE(Ph: &Zero)", 30, {0, 0, 0}, ""},
        {"CONCATSINGLE(Ph: &Empty)", 30, {0, 0, 0}, ""},
        {"NUMTOTXT(Amount)", 30, {0, 0, 0}, " ONE HUNDRED ONLY             "},
        {"NUMTOTXT(Amount)", 8, {0, 0, 0}, " ONE HUN"},
        {"NUMTOTXT(Amount", 8, {0, 0, 0}, ""},
        {"NUMTOTXT(Amount,1)", 12, {0, 0, 0}, " ONE HUNDRED"},
        {"NUMTOTXT(Amount, 2)", 12, {0, 0, 0}, " ONLY       "},
        {"LEFT(Patient,2)", 8, {0, 0, 0}, ""},
        {"WHATEVER()", 8, {0, 0, 0}, ""},
    };
    // The row is rebuilt for each case because the three age values change from case to case.
    for (const Case& c : cases) {
        QVariantList values = {"Asha", "F"};
        values += c.values;
        values += QVariantList{"98100", "0", 100.0, ""};
        const FormulaContext context = Context(fields, values);
        EXPECT_EQ(EvaluateFormula(QString::fromLatin1(c.formula), c.width, context),
                  QString::fromLatin1(c.text))
            << c.formula;
    }
    // Even the malformed and unknown formulas in the table return empty text without raising a
    // message.
    EXPECT_TRUE(m_prompter.messages().empty());
}

// PAGENUMBERCONTINUE names the next page whenever the continue flag is set, whatever the pass.
// PAGENUMBERFROM is empty on page 1 unless the flag is set and this is not the rich pass. In that
// case it repeats page 1 ("Continued from page No. 1"). On page 3 it names page 2 whatever the
// flag or pass.
TEST_F(Formulas, PageNumbersFollowTheContinueFlagAndThePass)
{
    // One context is reused, and only the page, the flag and the pass change between cases.
    FormulaContext c = Context({"X"}, {1});
    struct Case
    {
        int page;
        bool continued;
        bool rich;
        const char* from;
        const char* to;
    } cases[] = {
        {1, false, false, "", ""},
        {1, true, false, "Continued from page No. 1", "Continue to page No. 2"},
        {1, true, true, "", "Continue to page No. 2"},
        {3, false, false, "Continued from page No. 2", ""},
        {3, false, true, "Continued from page No. 2", ""},
    };
    for (const Case& k : cases) {
        c.pageNo = k.page;
        c.continueFlag = k.continued;
        c.richPass = k.rich;
        EXPECT_EQ(EvaluateFormula(QStringLiteral("PAGENUMBERFROM()"), 30, c), k.from);
        EXPECT_EQ(EvaluateFormula(QStringLiteral("PAGENUMBERCONTINUE()"), 30, c), k.to);
    }
}

// A NUMTOTXT whose field is null, non-numeric text or missing throws TemplateError. So does a
// CONCATSINGLE with no "&", and an AGE() when the row has no age fields. None of these raise a
// message; the section stops on the throw.
TEST_F(Formulas, FailuresStopTheSectionOrShowTheirMessage)
{
    const FormulaContext c = Context({"Amount", "Name"}, {QVariant(), "abc"});
    EXPECT_THROW(EvaluateFormula(QStringLiteral("NUMTOTXT(Amount)"), 10, c), TemplateError);
    EXPECT_THROW(EvaluateFormula(QStringLiteral("NUMTOTXT(Name)"), 10, c), TemplateError);
    EXPECT_THROW(EvaluateFormula(QStringLiteral("NUMTOTXT(Missing)"), 10, c), TemplateError);
    EXPECT_THROW(EvaluateFormula(QStringLiteral("CONCATSINGLE(Name)"), 10, c), TemplateError);
    EXPECT_THROW(EvaluateFormula(QStringLiteral("AGE()"), 10, c), TemplateError);
    EXPECT_TRUE(m_prompter.messages().empty());

    // Without parentheses "PAGENUMBER" is no known formula. It gives empty text and a "Fm not
    // found" message, which names the text on the normal pass but not on the rich pass.
    EXPECT_EQ(EvaluateFormula(QStringLiteral("PAGENUMBER"), 10, c), "");
    // The copy differs from c only in richPass, so the two messages can be told apart.
    FormulaContext rich = c;
    rich.richPass = true;
    EXPECT_EQ(EvaluateFormula(QStringLiteral("PAGENUMBER"), 10, rich), "");
    EXPECT_EQ(m_prompter.texts(), (QStringList{"Fm not found PAGENUMBER", "Fm not found"}));
}

// Entries are taken by position, not by name. The first is the width, the second the length, the
// third the eject flag and the sixth Setting6. So "W/80" works like "Width/132". The value follows
// the first "/" and may start with a blank (" 40"). Entries that are missing or empty keep what an
// earlier Read set, and both "True" and "2" count as true.
TEST(PageSetting, EntriesByPositionAndMissingOnesInherited)
{
    PageSetting s;
    s.Read(QStringLiteral("Width/132,Length/ 40,Eject/True,Flag/0,A/3,B/4"));
    EXPECT_EQ(s.PageWidth, 132);
    EXPECT_EQ(s.PageLength, 40);
    EXPECT_TRUE(s.EjectAtEnd);
    EXPECT_EQ(s.Setting6, 4);
    s.Read(QStringLiteral("W/80,L/66"));
    EXPECT_EQ(s.PageLength, 66);
    EXPECT_TRUE(s.EjectAtEnd); // kept from before
    // "L/x/30" leaves the length at 66, so a value that does not read as a number keeps the
    // earlier one.
    s.Read(QStringLiteral("W/80,L/x/30,E/0"));
    EXPECT_EQ(s.PageLength, 66) << "only the text after the first / counts";
    EXPECT_FALSE(s.EjectAtEnd);
    s.Read(QStringLiteral(",,E/2"));
    EXPECT_TRUE(s.EjectAtEnd);
}

// Sections open with "[TAG" and close with "TAG]", and the rest of the opening line is ignored.
// Text outside a section is dropped. "[GH" followed by a name opens a group on that field, but
// "[gh" does not, although "[rh" still opens the report header. Only the first report header
// counts. A line item is split at "/" into entries of the form "kind;text;width;…;style", and an
// entry that does not fit this form is kept but marked malformed.
TEST(ReportTemplate, SectionsTagsAndItems)
{
    const QString text = QStringLiteral("Free text before\r\n"
                                        "[rh ignored rest of line\r\n"
                                        "x/LBL;Head;4;0;0\r\n"
                                        "\r\n"
                                        "rh]\r\n"
                                        "[PH\r\n"
                                        "PH]\r\n"
                                        "[gh lower case is no group\r\n"
                                        "[GHDept\r\n"
                                        "a/FLD;Dept;5;0;1\r\n"
                                        "GHDept]\r\n"
                                        "[GHWard\r\n"
                                        "a/FLD;Ward;5;0;1\r\n"
                                        "GHWard]\r\n"
                                        "[DETAIL\r\n"
                                        "no slash here\r\n"
                                        "x/LBL;A;1;0;0/FLD;B;2;1;3/bad;item\r\n"
                                        "DETAIL]\r\n"
                                        "[PF\r\n"
                                        "p/GT;Grand(Amount);10;1;0\r\n"
                                        "PF]\r\n"
                                        "[RF\r\n"
                                        "r/LBL;x;1;0;0\r\n"
                                        "RF]\r\n"
                                        "[RH second report header does not count\r\n"
                                        "x/LBL;Other;4;0;0\r\n"
                                        "RH]\r\n");
    const ReportTemplate t = ReportTemplate::Parse(text);
    // The blank line counts as a line, although the content shows only the item line and its
    // newline.
    EXPECT_EQ(t.ReportHeader.LineCount(), 2);
    EXPECT_EQ(t.ReportHeader.content, "x/LBL;Head;4;0;0\n");
    EXPECT_TRUE(t.PageHeader.IsEmpty());
    // Group fields come from the names after "[GH", in the order the groups appear.
    EXPECT_EQ(t.GroupFields, (QStringList{"Dept", "Ward"}));
    ASSERT_EQ(t.Detail.LineCount(), 2);
    // A line with no "/" has no items, but it still counts as a line.
    EXPECT_TRUE(t.Detail.lines[0].items.empty());
    ASSERT_EQ(t.Detail.lines[1].items.size(), 3u);
    EXPECT_EQ(t.Detail.lines[1].items[1].kind, ItemKind::Field);
    // The fifth number of an item becomes its style.
    EXPECT_EQ(t.Detail.lines[1].items[1].style, 3);
    EXPECT_TRUE(t.Detail.lines[1].items[2].malformed);
    // The report footer does not mention "Grand": the page footer's totals count.
    EXPECT_EQ(t.GrandFields(), (QStringList{"Amount"}));
    // The template has no setting section, so Setting stays empty.
    EXPECT_TRUE(t.Setting.isEmpty());
}
