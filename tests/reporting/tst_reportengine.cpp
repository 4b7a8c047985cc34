// The shared engine as start-up sets it up, and report queries taking their
// values from the fields of the active screen.
#include "Desig.h"
#include "ListingPrinter.h"
#include "PrintService.h"
#include "ScreenFields.h"
#include "StartUp.h"
#include "TemplateFixture.h"
#include "TextReports.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace zemlo;
using namespace zemlo::reporting;

TEST(ScreenFields, InputFieldsFoundByTooltipIgnoringCase)
{
    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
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

    const BoundSql bound = ReplaceSqlParameters(
        QStringLiteral(R"(SELECT * FROM V WHERE D BETWEEN "&From Date&" AND "&To Date&" AND )"
                       R"(X = "&Day&" AND C = '"&Centre&"')"),
        fields);
    EXPECT_EQ(bound.params, (QVariantList{QDate(2013, 1, 5), QVariant(QMetaType(QMetaType::QDate)),
                                          QDate(2013, 3, 7), QStringLiteral("C02")}));
}

namespace {

class StartUpHook : public zemlo::reporting::test::TemplateFixture
{
};

} // namespace

TEST_P(StartUpHook, AttachesTheSharedEngineToTheInstallation)
{
    Installation installation;
    installation.paths = ResolvePaths(m_home.path());
    installation.MainConnection = m_tdb->openAnother();
    db().ExecScript({QStringLiteral("CREATE TABLE Visit (Id INTEGER, Dated DATE)")});
    db().Execute(QStringLiteral("INSERT INTO Visit VALUES (1, ?), (2, ?)"),
                 {QDate(2013, 1, 4), QDate(2013, 1, 9)});
    WriteTemplate(QStringLiteral("Days"), {"[DETAIL", "d/FLD;Dated;11;0;0", "DETAIL]"});

    StartUpPrinterCodes(installation);
    Desig& engine = ReportEngine();
    EXPECT_EQ(engine.templateFolder(), installation.paths.TemplateFolder);
    EXPECT_EQ(engine.job().OutputFolder, installation.paths.TempFolder);

    EXPECT_EQ(&CurrentTextReportOutput(), &WorkstationTextOutput());
    InstallTextReportOutput(nullptr);

    // The screen passes its fields, named by their tooltips, to the print
    // service; the engine reads no window of its own accord.
    QWidget screen;
    auto* from = new QLineEdit(QStringLiteral("05/01/2013"), &screen);
    from->setToolTip(QStringLiteral("From Date"));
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
    EXPECT_EQ(page.readAll(), QByteArray("\x1bk2\x12"
                                         "09/Jan/2013\r\n"));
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
