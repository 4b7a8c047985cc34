// Shows one toolkit window filled with sample rows, for looking at it as
// the operator would: run under a display (xvfb-run) with the window's name
// ("browse", "multi", "help", "records", "period", "grid") and, optionally,
// a PNG file that receives a screenshot of the whole display.
#include "DateBox.h"
#include "EditableGrid.h"
#include "Frm_Browse.h"
#include "Frm_Date.h"
#include "Frm_HBrowse.h"
#include "Frm_Help.h"
#include "LookupTable.h"
#include "Prompter.h"
#include "QtPrompter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

using namespace zemlo;
using namespace zemlo::ui;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The first argument picks the window, "browse" if none is given. The second, if present, is
    // where the screenshot goes.
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("browse");
    const QString shot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    // The database file lives in a temporary folder that is removed when main returns.
    QTemporaryDir dir;
    DatabaseConfig config;
    config.sqlitePath = dir.filePath(QStringLiteral("Data.db"));
    QString error;
    auto db = Database::Open(config, &error, true);
    // If the database cannot be opened, the program exits with 1 without printing the error.
    if (!db)
        return 1;
    db->Execute(QStringLiteral("CREATE TABLE Doctor (DoctorID INTEGER, Doctor TEXT, Address TEXT, "
                               "Joined TIMESTAMP, Cut DOUBLE)"));
    const char* names[] = {"Amit Sharma",   "Bala Subramaniam", "Chetan Rao", "GUPTA R K",
                           "Dev Anand",     "Ganesh Iyer",      "Farid Khan", "Hari Prasad",
                           "Gurdeep Singh", "Indu Menon",       "Jaya Kumar", "Kiran Bedi"};
    // Each of the twelve names becomes one row with ID i + 1 and a join date of March i + 1. Cut
    // rises by 2.5 from 10.0, so the last row has 37.5. The fourth row gets a long address; the
    // others get "Sector n, Pune".
    for (int i = 0; i < 12; ++i)
        db->Execute(QStringLiteral("INSERT INTO Doctor VALUES (?, ?, ?, ?, ?)"),
                    {i + 1, QLatin1String(names[i]),
                     i == 3 ? QStringLiteral("12, Civil Lines, Near the Clock Tower, Ludhiana, "
                                             "Punjab 141001")
                            : QStringLiteral("Sector %1, Pune").arg(i + 4),
                     QDate(2013, 3, i + 1), 10.0 + i * 2.5});

    QMainWindow main;
    main.setWindowTitle(QStringLiteral("ZemloPath"));
    main.setCentralWidget(new QLabel);
    main.resize(1200, 900);
    main.move(20, 20);
    main.show();
    // The prompter uses the main window as the parent of its messages and is installed for the
    // whole run.
    QtPrompter prompter(&main);
    ScopedPrompter installed(prompter);

    const QString sql = QStringLiteral(
        "SELECT DoctorID, Doctor, Address, Joined, Cut FROM Doctor ORDER BY DoctorID");
    QWidget* window = nullptr;
    // Every screen is built whatever is chosen, but only the one picked below is shown.
    Frm_Browse browse(&main);
    Frm_HBrowse records(&main);
    Frm_Help help(&main);
    Frm_Date period(&main);
    QWidget gridScreen(&main, Qt::Window);
    if (which == QLatin1String("browse") || which == QLatin1String("multi")) {
        LookupRequest r;
        r.sql = sql;
        r.caption = QStringLiteral("Doctor List");
        r.defaultColumn = 1;
        r.columnWidths = {{0, 5}};
        // "multi" opens the same list with marking on and marks rows 3, 8 and 11.
        r.multiSelect = which == QLatin1String("multi");
        browse.open(*db, r);
        if (r.multiSelect)
            for (int row : {3, 8, 11})
                browse.toggleMark(row);
        window = &browse;
    } else if (which == QLatin1String("records")) {
        // The column spec is a comma-separated list of "Caption|width" pairs.
        records.open(*db, sql, {},
                     QStringLiteral("Code|700,Doctor|2200,Address|3000,Joined|1300,Cut %|800"),
                     QStringLiteral("Receipts"));
        window = &records;
    } else if (which == QLatin1String("help")) {
        help.open(*db, QStringLiteral("SELECT Doctor, Address FROM Doctor ORDER BY Doctor"), {}, 0);
        window = &help;
    } else if (which == QLatin1String("period")) {
        period.setDates(QDate(2013, 3, 1), QDate(2013, 3, 31));
        window = &period;
    } else {
        auto* layout = new QVBoxLayout(&gridScreen);
        auto* grid = new EditableGrid(&gridScreen);
        grid->setColumns(QStringLiteral("SNo|600,Code|900,Test Name|3000,Rate|1000"));
        grid->setEditorName(QStringLiteral("Txt_GrdTest"));
        // Only columns 1 and 3 of the grid take the editor.
        grid->setEditableColumns(QStringLiteral("1,3"));
        grid->setRows(4);
        grid->setCellText(1, 0, QStringLiteral("1"));
        grid->setCellText(1, 1, QStringLiteral("CBC"));
        grid->setCellText(1, 2, QStringLiteral("Complete Blood Count"));
        grid->setCellText(1, 3, QStringLiteral("250"));
        grid->setCellText(2, 0, QStringLiteral("2"));
        grid->setCellText(2, 1, QStringLiteral("ESR"));
        grid->setCellText(2, 2, QStringLiteral("Erythrocyte Sedimentation Rate"));
        grid->setCellText(2, 3, QStringLiteral("80"));
        layout->addWidget(new QLabel(QStringLiteral("Tests")));
        layout->addWidget(grid);
        gridScreen.resize(560, 240);
        gridScreen.setWindowTitle(QStringLiteral("Grid"));
        grid->setGridCell(2, 3);
        // The current cell is set first. The editor is placed 300 ms later, once the event loop is
        // running and the window has been laid out.
        QTimer::singleShot(300, grid, &EditableGrid::placeEditor);
        window = &gridScreen;
    }
    window->show();
    window->raise();
    window->activateWindow();
    if (!shot.isEmpty()) {
        // After 1200 ms, the import program captures the root window into the given file and the
        // application quits. With no file given, the window stays up until it is closed.
        QTimer::singleShot(1200, [&]() {
            QProcess::execute(QStringLiteral("import"),
                              {QStringLiteral("-window"), QStringLiteral("root"), shot});
            app.quit();
        });
    }
    return app.exec();
}
