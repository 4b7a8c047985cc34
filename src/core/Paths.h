#pragma once
// Where everything lives. One installation home folder (the program folder
// of the laboratory) holds the data-location file, the temporary and output
// folders, the text templates and the database and report templates, either
// in the home itself or in the folder inside it that the data-location file
// names. A data folder outside the home is never used.

#include <QString>

namespace zemlo {

struct PathValues
{
    QString ProgramFolder;    // the installation home
    QString TempFolder;       // ProgramFolder/temp: print output
    QString TempAllFolder;    // ProgramFolder/temp/All: per-report output
    QString ImagesFolder;     // ProgramFolder/Images: wallpaper, colour schemes
    QString DataLocationName; // last line of ZemloPath.txt, or empty
    bool CustomDataLocation = false;
    QString DataFolder;      // ProgramFolder[/DataLocationName]
    QString DatabasePath;    // DataFolder/Data.db
    QString ReportFolder;    // DataFolder/Report: renderer templates
    QString TemplateFolder;  // ProgramFolder/Report: text templates
    QString NetReportFolder; // ProgramFolder/NetReport: exported PDF reports
    QString CellDataPath;    // ProgramFolder/Data/CellData.db, always
    QString ConfigPath;      // ProgramFolder/zemlo.ini
    // Why the data-location file cannot be used (it names a folder outside
    // the home); empty when it can. When set, the data paths stay in the
    // home and the installation must not be opened.
    QString DataLocationError;
};

// The home from a command-line value, else ZEMLO_HOME, else the current
// folder when it holds a laboratory (as a laboratory's folder was always
// used), else the user's laboratory; made absolute.
QString ResolveHome(const QString& commandLineHome);

// The laboratory of a user who names none: $XDG_DATA_HOME/ZemloPath/lab
// (~/.local/share/ZemloPath/lab). The installed desktop program makes it on
// its first start.
QString UserLabHome();

// `folder` holds a laboratory: its database, its configuration or its
// data-location file.
bool HoldsLaboratory(const QString& folder);

// Reads the data-location file and computes every path. Touches nothing.
// A data location that is absolute or climbs out of the home ("..") sets
// DataLocationError.
PathValues ResolvePaths(const QString& programFolder);

// Creates temp, Images and temp/All when missing (in that order) and makes
// temp and temp/All writable. Answers false with the reason on failure.
bool PrepareFolders(const PathValues& paths, QString* error);

} // namespace zemlo
