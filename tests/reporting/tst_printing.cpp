// Printing for real: raw text pages reach a device file or a CUPS queue
// (a stand-in "lp" program) byte for byte, and a rich-text page goes
// through the system's printing into a PDF that pdftotext reads back.
#include "PrintOutput.h"
#include "SystemPrintBackEnd.h"
#include "TemplateFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace zemlo;
using namespace zemlo::reporting;
using namespace zemlo::reporting::test;

namespace {

class Printing : public TemplateFixture
{
protected:
    void SetUp() override
    {
        TemplateFixture::SetUp();
        db().ExecScript({QStringLiteral("CREATE TABLE Line (Id INTEGER, Name TEXT)")});
        for (int id = 1; id <= 9; ++id)
            db().Execute(QStringLiteral("INSERT INTO Line VALUES (?, ?)"),
                         {id, QStringLiteral("Name %1").arg(id)});
        WriteTemplate(QStringLiteral("Lines"),
                      {"[Setting", "W/80,L/4", "Setting]", "[DETAIL",
                       "d/FLD;Id;2;1;0/LBL; ;1;0;0/FLD;Name;10;0;1", "DETAIL]", "[PF",
                       "f/FM;PAGENUMBER();12;0;0", "PF]"});
    }
    bool Run()
    {
        return m_engine.MakeReport(QStringLiteral("SELECT * FROM Line ORDER BY Id"),
                                   QStringLiteral("Lines"));
    }
    QByteArray FileBytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray AllTextPages() const
    {
        QByteArray bytes;
        for (int page = 1; page <= m_engine.PageNo(); ++page)
            bytes += FileBytes(m_engine.job().TextPagePath(page));
        return bytes;
    }
    QString Scratch(const QString& name) const { return QDir(m_home.path()).filePath(name); }
    static void WriteScript(const QString& path, const QString& text)
    {
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(text.toUtf8());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

} // namespace

TEST_P(Printing, RawPagesReachTheDeviceByteForByte)
{
    ASSERT_TRUE(Run());
    ASSERT_EQ(m_engine.PageNo(), 3);
    RawPrinterSetting setting;
    setting.Device = Scratch(QStringLiteral("lp0"));
    SystemPrintBackEnd backEnd(setting);
    PrintOutput output(m_engine, backEnd);
    ASSERT_TRUE(output.PrintReport());
    const QByteArray expected = AllTextPages();
    EXPECT_TRUE(expected.startsWith("\x1bk2\x12 1 \x1b"
                                    "EName 1"));
    EXPECT_EQ(FileBytes(output.CombinedPath()), expected);
    EXPECT_EQ(FileBytes(setting.Device), expected);
    // Printed again: the combined file still holds the pages once.
    ASSERT_TRUE(output.PrintReport());
    EXPECT_EQ(FileBytes(output.CombinedPath()), expected);
    EXPECT_EQ(FileBytes(setting.Device), expected + expected);
    EXPECT_TRUE(m_prompter.messages().empty());

    // A device that cannot be opened is a message, not a silent success.
    setting.Device = Scratch(QStringLiteral("no/such/folder/lp0"));
    SystemPrintBackEnd missing(setting);
    PrintOutput failing(m_engine, missing);
    EXPECT_FALSE(failing.PrintPages(output.CombinedPath()));
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_TRUE(m_prompter.texts().at(0).startsWith(setting.Device));
}

TEST_P(Printing, RawPagesGoToTheQueueThroughLpWithTheRawOption)
{
    ASSERT_TRUE(Run());
    const QString args = Scratch(QStringLiteral("lp-args"));
    const QString copy = Scratch(QStringLiteral("lp-copy"));
    const QString done = Scratch(QStringLiteral("lp-done"));
    const QString lp = Scratch(QStringLiteral("lp"));
    WriteScript(lp, QStringLiteral("#!/bin/sh\n"
                                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n"
                                   "cat > '%2'\n"
                                   "touch '%3'\n")
                        .arg(args, copy, done));
    RawPrinterSetting setting;
    setting.Queue = QStringLiteral("EpsonLX; rm -rf /");
    setting.LpCommand = lp;
    SystemPrintBackEnd backEnd(setting);
    PrintOutput output(m_engine, backEnd);
    ASSERT_TRUE(output.PrintReport());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(done); }, 10000));
    // The queue name is one argument, whatever it holds; the pages arrive
    // on lp's standard input.
    EXPECT_EQ(QString::fromUtf8(FileBytes(args)), "-d\nEpsonLX; rm -rf /\n-t\nRpt.TXT\n-o\nraw\n");
    EXPECT_EQ(FileBytes(copy), AllTextPages());
    EXPECT_TRUE(m_prompter.messages().empty());
}

// The program does not wait for lp. An lp that fails only once it is let
// go (here when a gate file appears) leaves the print call returned, with
// nothing said yet; its complaint reaches the operator when it comes.
TEST_P(Printing, RawPrintingReturnsAtOnceAndReportsALateFailure)
{
    ASSERT_TRUE(Run());
    const QString gate = Scratch(QStringLiteral("gate"));
    const QString lp = Scratch(QStringLiteral("lp"));
    WriteScript(lp, QStringLiteral("#!/bin/sh\n"
                                   "cat > /dev/null\n"
                                   "while [ ! -e '%1' ]; do sleep 0.05; done\n"
                                   "echo 'lp: The printer or class does not exist.' >&2\n"
                                   "exit 1\n")
                        .arg(gate));
    RawPrinterSetting setting;
    setting.LpCommand = lp;
    SystemPrintBackEnd backEnd(setting);
    PrintOutput output(m_engine, backEnd);
    ASSERT_TRUE(output.CombinePages());
    EXPECT_TRUE(output.PrintPages(output.CombinedPath()));
    EXPECT_TRUE(m_prompter.messages().empty());

    QFile(gate).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_prompter.messages().empty(); }, 10000));
    EXPECT_EQ(m_prompter.texts(), QStringList{"lp: The printer or class does not exist."});

    // A command that cannot be started is said at once.
    setting.LpCommand = Scratch(QStringLiteral("no-such-lp"));
    SystemPrintBackEnd missing(setting);
    PrintOutput failing(m_engine, missing);
    m_prompter.clear();
    EXPECT_FALSE(failing.PrintPages(output.CombinedPath()));
    ASSERT_EQ(m_prompter.messages().size(), 1u);
    EXPECT_TRUE(m_prompter.texts().at(0).startsWith(QStringLiteral("Cannot start ")));
}

TEST_P(Printing, RichPagePrintsThroughTheSystemIntoAPdf)
{
    m_engine.job().SetLaserPrinting(true);
    ASSERT_TRUE(Run());
    EXPECT_EQ(TempFiles(), (QStringList{"001.LSR", "002.LSR", "003.LSR"}));
    SystemPrintBackEnd backEnd;
    const QString pdf = Scratch(QStringLiteral("page.pdf"));
    backEnd.richPrinter().setOutputPdf(pdf);
    PrintOutput output(m_engine, backEnd);
    // With laser printing the path is not used: every rich page is a job,
    // and the last job (page 3) is the file left.
    ASSERT_TRUE(output.PrintPages(QString()));
    EXPECT_TRUE(m_prompter.messages().empty());
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral(" 9 Name 9"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page No. 3"))) << text.toStdString();

    // A file that cannot be written is reported.
    backEnd.richPrinter().setOutputPdf(Scratch(QStringLiteral("no/such/folder/page.pdf")));
    EXPECT_FALSE(output.PrintPages(QString()));
    EXPECT_EQ(m_prompter.messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, Printing, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);
