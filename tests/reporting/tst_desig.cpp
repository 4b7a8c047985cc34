// Template runs end to end on every engine: page files, paging, group
// headers, totals, values that span lines, styles and the messages.
#include "TemplateFixture.h"

#include "RtfCodec.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTextBlock>
#include <QTextCursor>

using namespace zemlo;
using namespace zemlo::reporting;
using namespace zemlo::reporting::test;

namespace {

class TemplateRun : public TemplateFixture
{
protected:
    void SetUp() override
    {
        TemplateFixture::SetUp();
        db().ExecScript({QStringLiteral(
            "CREATE TABLE Visit (Id INTEGER, Patient TEXT, Dept TEXT, Ward TEXT, Bed TEXT, "
            "Amount DOUBLE PRECISION, Result TEXT, Notes TEXT, Dated DATE)")});
    }
    void AddVisit(int id, const QVariant& patient, const QVariant& amount = 0,
                  const QVariant& result = QVariant(), const QVariant& notes = QVariant())
    {
        db().Execute(QStringLiteral("INSERT INTO Visit (Id, Patient, Amount, Result, Notes) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {id, patient, amount, result, notes});
    }
    void AddGrouped(int id, const QString& dept, const QString& ward, const QString& bed,
                    const QString& patient)
    {
        db().Execute(QStringLiteral("INSERT INTO Visit (Id, Dept, Ward, Bed, Patient) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {id, dept, ward, bed, patient});
    }
    bool Run(const QString& name)
    {
        return m_engine.MakeReport(QStringLiteral("SELECT * FROM Visit ORDER BY Id"), name);
    }
    // Whether the text of the rich page's `block` holding `text` is bold.
    bool BoldInRichPage(int pageNo, const QString& text)
    {
        const QTextDocument* doc = RichPage(pageNo);
        if (!doc)
            return false;
        const QTextCursor found = doc->find(text);
        if (found.isNull())
            return false;
        QTextCursor at(const_cast<QTextDocument*>(doc));
        at.setPosition(found.selectionStart() + 1);
        return at.charFormat().fontWeight() == QFont::Bold;
    }
};

const QString Start = QStringLiteral("{ESC}k2{DC2}");

} // namespace

TEST_P(TemplateRun, WithoutReportHeaderPageOneOpensWithThePageHeader)
{
    WriteTemplate(QStringLiteral("List"),
                  {"[Setting", "Width/80,Length/60,Eject/True", "Setting]", "[PH",
                   "x/LBL;Patient List;16;2;1", "PH]", "[DETAIL",
                   "x/LBL;Name:;6;0;0/FLD;Patient;6;0;0/FLD;Amount;8;1;0/FLD;Result;6;1;0",
                   "DETAIL]", "[PF", "x/LBL;--;2;0;0", "PF]", "[RF", "x/LBL;ABCDEFGHIJKL;10;0;4",
                   "RF]"});
    AddVisit(1, QStringLiteral("Asha"), 100.5, QStringLiteral("*12.5"));
    AddVisit(2, QStringLiteral("Ravindranath"), 20, QStringLiteral("*"));
    AddVisit(3, QVariant(), 3, QStringLiteral("7"));

    ASSERT_TRUE(Run(QStringLiteral("List")));
    EXPECT_EQ(m_engine.PageNo(), 1);
    EXPECT_TRUE(m_prompter.messages().empty()) << m_prompter.texts().join("|").toStdString();
    // Field values are cut to the width without dots; labels get the dots. A
    // starred value loses its star and prints bold; a lone star is blanks.
    EXPECT_EQ(Page(1), Start + "{ESC}E  Patient List  {ESC}F\n"
                               "Name: Asha     100.5{ESC}E  12.5{ESC}F\n"
                               "Name: Ravind      20{ESC}E      {ESC}F\n"
                               "Name:              3     7\n"
                               "--\n"
                               "{ESC}-1ABCDEFGH..{ESC}-0\n"
                               "{FF}");
    EXPECT_EQ(TempFiles(), (QStringList{"001.LSR", "001.TXT"}));

    // The rich-text page: same text, the star bold, no form feed at the end.
    EXPECT_EQ(RichText(1), "  Patient List  \n"
                           "Name: Asha     100.5  12.5\n"
                           "Name: Ravind      20      \n"
                           "Name:              3     7\n"
                           "--\n"
                           "ABCDEFGH..\n");
    EXPECT_TRUE(BoldInRichPage(1, QStringLiteral("12.5")));
    EXPECT_FALSE(BoldInRichPage(1, QStringLiteral("100.5")));
    EXPECT_TRUE(BoldInRichPage(1, QStringLiteral("Patient List")));
    // The page file is an RTF document holding the page's text.
    QFile lsr(m_engine.job().RichPagePath(1));
    ASSERT_TRUE(lsr.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromUtf8(lsr.readAll());
    EXPECT_TRUE(LooksLikeRtf(rtf));
    EXPECT_TRUE(RtfToPlainText(rtf).contains(QStringLiteral("Name: Asha     100.5")));
}

TEST_P(TemplateRun, OnlyTheFirstAndLastGroupHeadersPrint)
{
    WriteTemplate(QStringLiteral("Groups"), {"[GHDept", "g/LBL;D:;2;0;0/FLD;Dept;4;0;0", "GHDept]",
                                             "[GHWard", "g/LBL;W:;2;0;0/FLD;Ward;4;0;0", "GHWard]",
                                             "[GHBed", "g/LBL;B:;2;0;0/FLD;Bed;4;0;0", "GHBed]",
                                             "[DETAIL", "d/FLD;Patient;3;0;0", "DETAIL]"});
    AddGrouped(1, "", "W1", "B1", "P1");
    AddGrouped(2, "Path", "W1", "B1", "P2");
    AddGrouped(3, "Path", "W2", "B1", "P3");
    AddGrouped(4, "Path", "W2", "B2", "P4");
    AddGrouped(5, "Bio", "W2", "B2", "P5");
    ASSERT_TRUE(Run(QStringLiteral("Groups")));
    // Row 1: its empty department equals the remembered (empty) value, so
    // only the bed changed. The ward never prints.
    EXPECT_EQ(Page(1), Start + "B:B1  \nP1 \n"
                               "D:Path\nB:B1  \nP2 \n"
                               "P3 \n"
                               "B:B2  \nP4 \n"
                               "D:Bio \nB:B2  \nP5 \n");
    EXPECT_EQ(RichText(1),
              "B:B1  \nP1 \nD:Path\nB:B1  \nP2 \nP3 \nB:B2  \nP4 \nD:Bio \nB:B2  \nP5 \n");

    // One group: an empty first value prints no header for its record.
    WriteTemplate(QStringLiteral("OneGroup"), {"[GHDept", "g/FLD;Dept;4;0;0", "GHDept]", "[DETAIL",
                                               "d/FLD;Patient;3;0;0", "DETAIL]"});
    ASSERT_TRUE(Run(QStringLiteral("OneGroup")));
    EXPECT_EQ(Page(1), Start + "P1 \nPath\nP2 \nP3 \nP4 \nBio \nP5 \n");
}

TEST_P(TemplateRun, PageCheckRunsBeforeEachRecord)
{
    // 60 lines a page, a three-line detail and footer: a page holding 57
    // lines takes one more record, and its footer ends on line 63.
    WriteTemplate(QStringLiteral("Paging"),
                  {"[Setting", "W/80,L/60", "Setting]", "[DETAIL", "d/FLD;Id;3;1;0",
                   "d/LBL;a;1;0;0", "d/LBL;b;1;0;0", "DETAIL]", "[PF", "f/LBL;-;1;0;0",
                   "f/FM;PAGENUMBERCONTINUE();25;0;0", "f/FM;PAGENUMBER();12;0;0", "PF]", "[RF",
                   "r/LBL;END;3;0;0", "RF]"});
    for (int id = 1; id <= 25; ++id)
        AddVisit(id, QStringLiteral("P"));
    ASSERT_TRUE(Run(QStringLiteral("Paging")));
    EXPECT_EQ(m_engine.PageNo(), 2);
    EXPECT_EQ(TempFiles(), (QStringList{"001.LSR", "001.TXT", "002.LSR", "002.TXT"}));

    const QStringList one = PageLines(1);
    ASSERT_EQ(one.size(), 64); // 63 lines and the form feed after the last line end
    EXPECT_EQ(one.at(57), " 20");
    EXPECT_EQ(one.at(60), "-");
    EXPECT_EQ(one.at(61), "Continue to page No. 2   ");
    EXPECT_EQ(one.at(62), "Page No. 1  ");
    EXPECT_EQ(one.at(63), "{FF}");

    // The last page: the report footer fits, so nothing continues.
    EXPECT_EQ(PageLines(2), (QStringList{" 21",
                                         "a",
                                         "b",
                                         " 22",
                                         "a",
                                         "b",
                                         " 23",
                                         "a",
                                         "b",
                                         " 24",
                                         "a",
                                         "b",
                                         " 25",
                                         "a",
                                         "b",
                                         "-",
                                         QString(25, ' '),
                                         "Page No. 2  ",
                                         "END",
                                         ""}));
    EXPECT_TRUE(RichText(1).contains(QStringLiteral("Continue to page No. 2")));
    EXPECT_TRUE(RichText(2).contains(QStringLiteral("Page No. 2")));
}

TEST_P(TemplateRun, ReportFooterThatNoLongerFitsGoesToANewPage)
{
    WriteTemplate(QStringLiteral("Tail"),
                  {"[Setting", "W/80,L/5", "Setting]", "[PH", "h/FM;PAGENUMBERFROM();26;0;0", "PH]",
                   "[DETAIL", "d/FLD;Id;2;1;0", "DETAIL]", "[PF",
                   "f/FM;PAGENUMBERCONTINUE();22;0;0/FM;PAGENUMBERFROM();26;0;0", "PF]", "[RF",
                   "r/LBL;R1;2;0;0", "r/LBL;R2;2;0;0", "RF]"});
    for (int id = 1; id <= 4; ++id)
        AddVisit(id, QStringLiteral("P"));
    ASSERT_TRUE(Run(QStringLiteral("Tail")));
    // Page 1 holds the header and four records (5 lines); the report footer
    // needs two lines, so the footer says the report goes on.
    EXPECT_EQ(m_engine.PageNo(), 2);
    EXPECT_EQ(Page(1), Start + QString(26, ' ') +
                           "\n 1\n 2\n 3\n 4\n"
                           "Continue to page No. 2Continued from page No. 1 \n{FF}");
    EXPECT_EQ(Page(2), "Continued from page No. 1 \nR1\nR2\n");
    // On its page 1 the rich-text pass writes no "Continued from".
    EXPECT_EQ(RichText(1), QString(26, ' ') +
                               "\n 1\n 2\n 3\n 4\n"
                               "Continue to page No. 2" +
                               QString(26, ' ') + "\n");
    EXPECT_EQ(RichText(2), "Continued from page No. 1 \nR1\nR2\n");
}

TEST_P(TemplateRun, TextFootersShowRunningTotalsRichFootersTheReportTotal)
{
    WriteTemplate(QStringLiteral("Totals"),
                  {"[Setting", "W/80,L/4", "Setting]", "[DETAIL", "d/FLD;Amount;6;1;0", "DETAIL]",
                   "[PF", "f/GT;Grand(Amount);10;1;0", "PF]", "[RF",
                   "r/LBL;Total;5;0;0/GT;Grand(Amount);10;1;0", "RF]"});
    const double amounts[] = {10, 20.5, 30, 40, 50};
    for (int i = 0; i < 5; ++i)
        AddVisit(i + 1, QStringLiteral("P"), amounts[i]);
    ASSERT_TRUE(Run(QStringLiteral("Totals")));
    EXPECT_EQ(m_engine.PageNo(), 2);
    EXPECT_EQ(Page(1), Start + "    10\n  20.5\n    30\n    40\n     100.5\n{FF}");
    EXPECT_EQ(Page(2), "    50\n     150.5\nTotal     150.5\n");
    EXPECT_EQ(RichText(1), "    10\n  20.5\n    30\n    40\n     150.5\n");
    EXPECT_EQ(RichText(2), "    50\n     150.5\nTotal     150.5\n");

    // Totals carry single precision and print its shortest text.
    db().Execute(QStringLiteral("DELETE FROM Visit"));
    AddVisit(1, QStringLiteral("P"), 0.1);
    AddVisit(2, QStringLiteral("P"), 0.2);
    AddVisit(3, QStringLiteral("P"), 1234567.89);
    AddVisit(4, QStringLiteral("P"), QVariant());
    ASSERT_TRUE(Run(QStringLiteral("Totals")));
    EXPECT_EQ(m_engine.GrandTotalText(QStringLiteral("amount")), "1234568.2");
}

TEST_P(TemplateRun, ValueSpanningLinesBreaksThePageInsideTheSection)
{
    WriteTemplate(QStringLiteral("Notes"),
                  {"[Setting", "W/80,L/6", "Setting]", "[PH", "h/LBL;HEAD;4;0;0", "PH]", "[DETAIL",
                   "d/LBL;N:;2;0;0/FLD;Notes;10;0;0", "DETAIL]", "[PF", "f/FM;PAGENUMBER();10;0;0",
                   "PF]"});
    AddVisit(1, QStringLiteral("P"), 0, QVariant(), QStringLiteral("one line"));
    // Stored with CR LF, as the memo boxes write them; LF alone counts the same.
    AddVisit(2, QStringLiteral("P"), 0, QVariant(), QStringLiteral("l1\r\nl2\r\nl3\nl4\r\nl5"));
    ASSERT_TRUE(Run(QStringLiteral("Notes")));
    EXPECT_EQ(m_engine.PageNo(), 2);
    // Each piece is written once, uncut; the third piece fills the page, so
    // it closes with a line end, the footer and a form feed.
    EXPECT_EQ(Page(1), Start + "HEAD\nN:one line  \nN:\nl1\nl2\nl3{CR}\nPage No. 1\n{FF}");
    EXPECT_EQ(Page(2), "HEAD\n{LF}l4\nl5{CR}\nPage No. 2\n");
    EXPECT_EQ(RichText(1), "HEAD\nN:one line  \nN:\nl1\nl2\nl3\nPage No. 1\n");
    EXPECT_EQ(RichText(2), "HEAD\nl4\nl5\n\nPage No. 2\n");
}

TEST_P(TemplateRun, StylesWrapItemsInPrinterCodes)
{
    QStringList detail;
    for (int style = 0; style <= 12; ++style)
        detail << QStringLiteral("/LBL;%1;2;1;%1").arg(style);
    WriteTemplate(QStringLiteral("Styles"),
                  {"[DETAIL", "d" + detail.join(QString()), "d/FLD;Result;4;0;6", "DETAIL]"});
    AddVisit(1, QStringLiteral("P"), 0, QStringLiteral("*AB"));
    ASSERT_TRUE(Run(QStringLiteral("Styles")));
    EXPECT_EQ(Page(1), Start +
                           " 0{ESC}E 1{ESC}F{ESC}4 2{ESC}5{ESC}{SO} 3{DC4}{ESC}-1 4{ESC}-0"
                           "{SI} 5{DC2}{SI}{ESC}E 6{ESC}F{DC2}"
                           "{ESC}G{ESC}E{ESC}{SO}{ESC}w1 7{ESC}w0{DC4}{ESC}F{ESC}H"
                           "{ESC}4{ESC}E 8{ESC}F{ESC}5{ESC}4{ESC}E{ESC}-1 9{ESC}-0{ESC}F{ESC}5"
                           "{ESC}E{ESC}-110{ESC}-0{ESC}F"
                           "{ESC}G{ESC}E{ESC}{SO}{ESC}w1{ESC}-111{ESC}-0{ESC}w0{DC4}{ESC}F{ESC}H"
                           "12\n"
                           // A starred value: bold inside the item's own style.
                           "{SI}{ESC}E{ESC}EAB  {ESC}F{ESC}F{DC2}\n");
    // The rich-text pass writes nothing for a style above 11.
    EXPECT_EQ(RichText(1), " 0 1 2 3 4 5 6 7 8 91011\nAB  \n");
    const QTextDocument* doc = RichPage(1);
    ASSERT_NE(doc, nullptr);
    QTextCursor at(const_cast<QTextDocument*>(doc));
    at.setPosition(doc->find(QStringLiteral(" 7")).selectionEnd());
    EXPECT_EQ(at.charFormat().fontPointSize(), 20);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(doc->find(QStringLiteral(" 5")).selectionEnd());
    EXPECT_EQ(at.charFormat().fontPointSize(), 8);
    EXPECT_TRUE(at.charFormat().fontFamilies().toStringList().contains("Courier New"));
}

TEST_P(TemplateRun, MessagesWhenThereIsNothingToPrint)
{
    QFile stale(QDir(HomePath(QStringLiteral("temp"))).filePath(QStringLiteral("001.TXT")));
    auto makeStale = [&stale] {
        stale.open(QIODevice::WriteOnly);
        stale.write("old");
        stale.close();
    };

    EXPECT_FALSE(m_engine.MakeReport(QStringLiteral("  "), QStringLiteral("List")));
    EXPECT_EQ(m_prompter.texts(), QStringList{"Report sql not Found"});
    EXPECT_EQ(m_engine.PageNo(), 0);

    makeStale();
    m_prompter.clear();
    EXPECT_FALSE(Run(QStringLiteral("List")));
    EXPECT_EQ(m_prompter.texts(), QStringList{"No Record Found/Selected  !!  "});
    EXPECT_TRUE(TempFiles().isEmpty());

    m_prompter.clear();
    EXPECT_FALSE(
        m_engine.MakeReport(QStringLiteral("SELECT * FROM NoSuchTable"), QStringLiteral("List")));
    ASSERT_EQ(m_prompter.texts().size(), 2);
    EXPECT_EQ(m_prompter.texts().at(1), "No Record Found/Selected  !!  ");

    // A missing template: its path and "Check File  ", then the attempt to
    // take the file with the capital extension, which is missing as well.
    AddVisit(1, QStringLiteral("P"));
    makeStale();
    m_prompter.clear();
    EXPECT_FALSE(Run(QStringLiteral("Missing")));
    const QString path = QDir(HomePath(QStringLiteral("Report"))).filePath("Missing.txt");
    ASSERT_EQ(m_prompter.texts().size(), 2);
    EXPECT_EQ(m_prompter.texts().at(0), path + "\nCheck File  ");
    EXPECT_TRUE(m_prompter.texts().at(1).startsWith(
        QDir(HomePath(QStringLiteral("Report"))).filePath("Missing.TXT") + "\n"));
    EXPECT_EQ(m_engine.PageNo(), 0);
    EXPECT_TRUE(TempFiles().isEmpty());

    // ...which is read when it exists.
    m_prompter.clear();
    WriteTemplate(QStringLiteral("Upper"), {"[DETAIL", "d/FLD;Patient;1;0;0", "DETAIL]"});
    QFile::rename(QDir(HomePath("Report")).filePath("Upper.txt"),
                  QDir(HomePath("Report")).filePath("Upper.TXT"));
    EXPECT_TRUE(Run(QStringLiteral("Upper")));
    EXPECT_EQ(m_prompter.texts().size(), 1);
    EXPECT_EQ(Page(1), Start + "P\n");

    m_prompter.clear();
    m_engine.setTemplateFolder(HomePath(QStringLiteral("NoFolder")));
    EXPECT_FALSE(Run(QStringLiteral("List")));
    EXPECT_EQ(m_prompter.texts(), QStringList{QDir(HomePath("NoFolder")).filePath("List.txt") +
                                              "\nCheck location of  File  "});
}

// A page that cannot be written (a full disk, a folder in its place) ends
// the run as a failure with one message, leaving no partial report.
TEST_P(TemplateRun, PageThatCannotBeWrittenFailsTheRun)
{
    WriteTemplate(QStringLiteral("Lines"),
                  {"[Setting", "W/80,L/2", "Setting]", "[DETAIL", "d/FLD;Id;3;1;0", "DETAIL]"});
    for (int id = 1; id <= 6; ++id)
        AddVisit(id, QStringLiteral("P"));
    // Clearing the output folder leaves sub-folders, so this one stands
    // where page 2 of the text pass must go.
    ASSERT_TRUE(QDir(HomePath(QStringLiteral("temp"))).mkdir(QStringLiteral("002.TXT")));
    EXPECT_FALSE(Run(QStringLiteral("Lines")));
    EXPECT_EQ(m_engine.PageNo(), 0);
    ASSERT_EQ(m_prompter.texts().size(), 1) << m_prompter.texts().join('|').toStdString();
    EXPECT_TRUE(m_prompter.texts().at(0).contains(QStringLiteral("002.TXT")));
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join('|').toStdString();

    // The rich-text pass fails the same way.
    m_prompter.clear();
    ASSERT_TRUE(QDir(HomePath(QStringLiteral("temp"))).rmdir(QStringLiteral("002.TXT")));
    ASSERT_TRUE(QDir(HomePath(QStringLiteral("temp"))).mkdir(QStringLiteral("003.LSR")));
    EXPECT_FALSE(Run(QStringLiteral("Lines")));
    EXPECT_EQ(m_engine.PageNo(), 0);
    EXPECT_EQ(m_prompter.texts().size(), 1);
    EXPECT_TRUE(TempFiles().isEmpty());

    m_prompter.clear();
    ASSERT_TRUE(QDir(HomePath(QStringLiteral("temp"))).rmdir(QStringLiteral("003.LSR")));
    EXPECT_TRUE(Run(QStringLiteral("Lines")));
    EXPECT_EQ(m_engine.PageNo(), 3);
    EXPECT_TRUE(m_prompter.messages().empty());
}

TEST_P(TemplateRun, BrokenItemStopsItsSectionAndTheRunGoesOn)
{
    WriteTemplate(QStringLiteral("Broken"),
                  {"[DETAIL", "d/LBL;A;2;0;0/FLD;Nope;3;0;0/LBL;B;1;0;0", "d/LBL;C;1;0;0",
                   "DETAIL]", "[RF", "r/LBL;AB/LBL;ABCD;2;2;0", "r/LBL;x;y;0;0", "RF]", "[PF",
                   "f/LBL;ABC;2;2;0/LBL;F;1;0;0", "PF]"});
    AddVisit(1, QStringLiteral("P"));
    ASSERT_TRUE(Run(QStringLiteral("Broken")));
    // Detail stops at the missing field; the page footer centres a text one
    // longer than its width unchanged; the report footer's first item lacks
    // its fields.
    EXPECT_EQ(Page(1), Start + "A ABCF\n");
    EXPECT_EQ(m_prompter.texts(), (QStringList{"Err create text", "Err create text",
                                               "Err. createtxtlaser", "Err. createtxtlaser"}));
}

TEST_P(TemplateRun, ScreenPlaceholdersAreBoundNotPasted)
{
    WriteTemplate(QStringLiteral("List"), {"[DETAIL", "d/FLD;Patient;40;0;0", "DETAIL]"});
    const QString hostile = QStringLiteral("O'Brien'); DELETE FROM Visit; --");
    AddVisit(1, QStringLiteral("Early"));
    AddVisit(2, hostile);
    AddVisit(3, QStringLiteral("Late"));
    db().Execute(QStringLiteral("UPDATE Visit SET Dated = ? WHERE Id = 1"), {QDate(2013, 1, 4)});
    db().Execute(QStringLiteral("UPDATE Visit SET Dated = ? WHERE Id IN (2, 3)"),
                 {QDate(2013, 1, 5)});
    m_engine.setScreenFields([&hostile](const QString& name) -> std::optional<QString> {
        if (name.compare(QStringLiteral("From Date"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("05/01/2013");
        if (name.compare(QStringLiteral("Skip"), Qt::CaseInsensitive) == 0)
            return hostile;
        return std::nullopt;
    });
    ASSERT_TRUE(m_engine.MakeReport(
        QStringLiteral("SELECT Patient FROM Visit WHERE Dated >= \"& From Date &\" AND "
                       "Patient <> '\"&skip&\"' ORDER BY Id"),
        QStringLiteral("List")));
    EXPECT_EQ(Page(1), Start + QStringLiteral("Late").leftJustified(40) + "\n");
    QSqlQuery count = db().Exec(QStringLiteral("SELECT COUNT(*) FROM Visit"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, TemplateRun, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);
