// The shared engine as start-up sets it up, and report queries taking their
// values from the fields of the screen that asks for the report.
#include "Desig.h"
#include "Frm_Browse.h"
#include "ListingPrinter.h"
#include "LookupTable.h"
#include "PrintService.h"
#include "ScreenFields.h"
#include "StartUp.h"
#include "TemplateFixture.h"
#include "TextReports.h"
#include "frm_Preview.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace zemlo;
using namespace zemlo::reporting;

TEST(ScreenFields, InputFieldsFoundByTooltipIgnoringCase)
{
    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
    // Input widgets are found by tooltip regardless of case. A masked, empty QLineEdit reports its
    // mask's blanks, a QDateEdit reports dd/MM/yyyy, and a QComboBox reports its current text. A
    // QLabel is not an input, so it gives no value.
    auto* from = new QLineEdit(QStringLiteral("05/01/2013"));
    from->setToolTip(QStringLiteral("From Date"));
    auto* to = new QLineEdit;
    to->setInputMask(QStringLiteral("99/99/9999"));
    to->setToolTip(QStringLiteral("To Date"));
    auto* day = new QDateEdit(QDate(2013, 3, 7));
    day->setToolTip(QStringLiteral("Day"));
    auto* centre = new QComboBox;
    centre->addItems({QStringLiteral("C01"), QStringLiteral("C02")});
    centre->setCurrentIndex(1);
    centre->setToolTip(QStringLiteral("Centre"));
    auto* label = new QLabel(QStringLiteral("not an input"));
    label->setToolTip(QStringLiteral("Label"));
    for (QWidget* w : std::initializer_list<QWidget*>{from, to, day, centre, label})
        layout->addWidget(w);

    const ScreenFieldLookup fields = FieldsOfScreen(&screen);
    EXPECT_EQ(fields(QStringLiteral("from date")), QStringLiteral("05/01/2013"));
    EXPECT_EQ(fields(QStringLiteral("To Date")), QStringLiteral("__/__/____"));
    EXPECT_EQ(fields(QStringLiteral("DAY")), QStringLiteral("07/03/2013"));
    EXPECT_EQ(fields(QStringLiteral("Centre")), QStringLiteral("C02"));
    EXPECT_FALSE(fields(QStringLiteral("Label")).has_value());

    // Each "&…&" placeholder becomes one bound parameter, in order of appearance. "05/01/2013" is
    // read day first, as 5 January. The blank masked date becomes a null QDate. The quoted Centre
    // stays the string C02.
    const BoundSql bound = ReplaceSqlParameters(
        QStringLiteral(R"(SELECT * FROM V WHERE D BETWEEN "&From Date&" AND "&To Date&" AND )"
                       R"(X = "&Day&" AND C = '"&Centre&"')"),
        fields);
    EXPECT_EQ(bound.params, (QVariantList{QDate(2013, 1, 5), QVariant(QMetaType(QMetaType::QDate)),
                                          QDate(2013, 3, 7), QStringLiteral("C02")}));
}

namespace {

// Exists only so the start-up test can run once for each engine with the template fixture.
class StartUpHook : public zemlo::reporting::test::TemplateFixture
{
};

} // namespace

TEST_P(StartUpHook, AttachesTheSharedEngineToTheInstallation)
{
    Installation installation;
    installation.paths = ResolvePaths(m_home.path());
    // The installation gets its own connection from the test database, separate from db().
    installation.MainConnection = m_tdb->openAnother();
    db().ExecScript({QStringLiteral("CREATE TABLE Visit (Id INTEGER, Dated DATE)")});
    db().Execute(QStringLiteral("INSERT INTO Visit VALUES (1, ?), (2, ?)"),
                 {QDate(2013, 1, 4), QDate(2013, 1, 9)});
    WriteTemplate(QStringLiteral("Days"), {"[DETAIL", "d/FLD;Dated;11;0;0", "DETAIL]"});

    // After start-up, the shared engine takes its template folder and output folder from the
    // installation's resolved paths.
    StartUpPrinterCodes(installation);
    Desig& engine = ReportEngine();
    EXPECT_EQ(engine.templateFolder(), installation.paths.TemplateFolder);
    EXPECT_EQ(engine.job().OutputFolder, installation.paths.TempFolder);

    // Start-up installs the workstation text output. The test then installs nullptr before the
    // service runs.
    EXPECT_EQ(&CurrentTextReportOutput(), &WorkstationTextOutput());
    InstallTextReportOutput(nullptr);

    // The screen passes its fields, named by their tooltips, to the print
    // service; the engine reads no window of its own accord.
    QWidget screen;
    auto* from = new QLineEdit(QStringLiteral("05/01/2013"), &screen);
    from->setToolTip(QStringLiteral("From Date"));
    // Keys keep the tooltip as written, and PrintService matches them to the query's placeholders.
    EXPECT_EQ(
        ScreenFieldValues(&screen),
        (QHash<QString, QString>{{QStringLiteral("From Date"), QStringLiteral("05/01/2013")}}));
    PrintService service(db(), installation.paths, engine);
    ReportRequest request;
    request.name = QStringLiteral("Days");
    request.query =
        QStringLiteral(R"(SELECT Dated FROM Visit WHERE Dated >= "&From Date&" ORDER BY Id)");
    request.values = ScreenFieldValues(&screen);
    ASSERT_TRUE(service.Run(request)) << m_prompter.texts().join("|").toStdString();
    QFile page(engine.job().TextPagePath(1));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // Only the visit of 9 January is on or after 5 January, so the page holds the printer codes it
    // begins with and one date line ending in CRLF.
    EXPECT_EQ(page.readAll(), QByteArray("\x1bk2\x12"
                                         "09/Jan/2013\r\n"));
    // The engine is shared across tests, so it is detached from this test's database.
    engine.setDatabase(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, StartUpHook, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);

// A look-up list printed through the engine: 60 lines a page, the last page
// holding the rest, page count left for the preview.
TEST(ListingPages, LinesSplitIntoPageFiles)
{
    QTemporaryDir folder;
    Desig engine;
    engine.setTempFolder(folder.path());
    ui::ListingRequest request;
    request.caption = QStringLiteral("Doctor List");
    for (int i = 1; i <= 130; ++i)
        request.lines << QStringLiteral("line %1").arg(i);
    ASSERT_TRUE(WriteListingPages(engine, request));
    EXPECT_EQ(engine.PageNo(), 3);
    QFile last(QDir(folder.path()).filePath(QStringLiteral("003.TXT")));
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(last.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("line 130")));
    EXPECT_FALSE(text.contains(QStringLiteral("line 120\r")) ||
                 text.contains(QStringLiteral("line 120\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("line 121")));
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("004.TXT"))));
}

namespace {

// "&Print" of a look-up list through the printer the program installs: the
// shared engine writes the listing's text pages and the preview shows them.
class ListingPrint : public zemlo::reporting::test::TemplateFixture
{
protected:
    void SetUp() override
    {
        TemplateFixture::SetUp();
        Desig& engine = ReportEngine();
        // The shared engine's job and temp folder are saved here and restored in TearDown, so
        // other tests see them unchanged.
        m_savedJob = engine.job();
        m_savedTemp = engine.tempFolder();
        engine.setTempFolder(HomePath(QStringLiteral("temp")));
        engine.job().OutputFolder = HomePath(QStringLiteral("temp"));
        engine.job().SetLaserPrinting(false); // LASERPRINTING 0, the default
        InstallListingPrinter();
    }
    void TearDown() override
    {
        // Removes the listing printer this fixture installed before restoring the engine.
        ui::InstallListingPrinter({});
        ReportEngine().job() = m_savedJob;
        ReportEngine().setTempFolder(m_savedTemp);
    }

    ReportJob m_savedJob;
    QString m_savedTemp;
};

} // namespace

TEST_P(ListingPrint, LookupListPrintsItsTextPagesIntoThePreview)
{
    db().ExecScript({QStringLiteral(
        "CREATE TABLE Tst_Doctor (DoctorID INTEGER, Doctor TEXT, Joined TIMESTAMP, Note TEXT)")});
    // A memo of many lines and thousands of characters.
    QStringList noteLines;
    // Sixty CRLF-joined lines make GUPTA's memo far wider than any column.
    for (int i = 1; i <= 60; ++i)
        noteLines << QStringLiteral("Visits on Monday and Thursday, line %1.").arg(i);
    const QString note = noteLines.join(QStringLiteral("\r\n"));
    const char* names[] = {"Amit", "Bala", "GUPTA"};
    for (int i = 0; i < 3; ++i)
        db().Execute(QStringLiteral("INSERT INTO Tst_Doctor VALUES (?, ?, ?, ?)"),
                     {i + 1, QLatin1String(names[i]), QDate(2013, 3, i + 2),
                      i == 2 ? note : QStringLiteral("Short")});

    ui::LookupRequest request;
    request.sql =
        QStringLiteral("SELECT DoctorID, Doctor, Joined, Note FROM Tst_Doctor ORDER BY DoctorID");
    request.caption = QStringLiteral("Doctors");
    request.defaultColumn = 1;
    request.columnWidths = {{0, 5}};
    // Doctor 2500 twips, Joined 1200, the memo Note 3500.
    request.fieldSizes = [](const QString&, const QString& field, FieldKind) {
        const auto is = [&field](const char* name) {
            return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        };
        return is("Note") ? ui::FieldSize{0, true} : ui::FieldSize{is("Doctor") ? 40 : 20, false};
    };
    ui::Frm_Browse list;
    ASSERT_TRUE(list.open(db(), request));
    list.show();

    QString shown;
    // print() runs the preview modally. This timer fires inside that loop, reads the view's text
    // and rejects the preview so print() can return.
    QTimer::singleShot(0, [&shown] {
        auto* preview = qobject_cast<frm_Preview*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr) << "no print preview";
        shown = preview->findChild<QTextEdit*>(QStringLiteral("Rch_View"))->toPlainText();
        preview->reject();
    });
    list.print();
    EXPECT_FALSE(list.isVisible()) << "the list closes once the listing is printed";

    // The preview read the text page written, with nothing to report.
    EXPECT_TRUE(m_prompter.messages().empty()) << m_prompter.texts().join('|').toStdString();
    // Three rows fit on one page, so only 001.TXT is written.
    EXPECT_EQ(TempFiles(), QStringList{"001.TXT"});
    const QStringList lines = PageLines(1);
    ASSERT_EQ(lines.size(), 7) << "caption, rule, headings, three rows and the end of the page";
    EXPECT_EQ(lines[0], "Doctors");
    EXPECT_EQ(lines[1], QString(80, QLatin1Char('=')));
    // The caption, rule, headings and the three rows must all appear in what the preview showed.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(shown.contains(lines[i])) << lines[i].toStdString();

    // Every column keeps its place, and the memo is cut to its column: no
    // line runs past the page's 80 columns.
    const QString& headings = lines[2];
    const QString& gupta = lines[5];
    EXPECT_TRUE(gupta.startsWith(QLatin1String("GUPTA "))) << gupta.toStdString();
    // GUPTA's date and memo start in the same columns as their headings, so the long memo shifts
    // nothing.
    EXPECT_EQ(gupta.indexOf(QLatin1String("04/Mar")), headings.indexOf(QLatin1String("JOINED")));
    EXPECT_EQ(gupta.indexOf(QLatin1String("Visits on")), headings.indexOf(QLatin1String("NOTE")));
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 80) << line.left(100).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ListingPrint, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);
