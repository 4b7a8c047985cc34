/*
 * Works out every folder and file of a laboratory from one installation home, and creates the
 * temporary folders. ResolveHome chooses the home. ResolvePaths derives each path from it as clean
 * text and reads only the data-location file. PrepareFolders then creates the output folders and
 * makes them writable. A data location outside the home is reported in DataLocationError, and the
 * data paths then stay in the home.
 */
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace zemlo {

namespace {

QString Join(const QString& folder, const QString& name)
{
    // cleanPath folds ".." and doubled slashes, so IsInside can compare plain text: joining
    // "/opt/lab" and "../x" gives "/opt/x".
    return QDir::cleanPath(QDir(folder).filePath(name));
}

// The last line of the data-location file; an empty file counts as an
// empty line.
QString LastLineOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty name, the same as having no data location.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    QString last;
    while (!in.atEnd())
        last = in.readLine();
    // Earlier lines are ignored; only the last line, trimmed, names the folder.
    return last.trimmed();
}

// `path` is `folder` or lies below it; both are clean absolute paths.
bool IsInside(const QString& path, const QString& folder)
{
    if (path == folder)
        return true;
    // The trailing slash keeps a sibling such as "/lab2" from counting as inside "/lab".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

bool MakeWritable(const QString& folder)
{
    QFile::Permissions p = QFile::permissions(folder);
    // Adds the owner's read, write and search bits to the folder's current permissions and takes
    // none away.
    p |= QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    return QFile::setPermissions(folder, p);
}

} // namespace

QString ResolveHome(const QString& commandLineHome)
{
    QString home = commandLineHome;
    if (home.isEmpty())
        home = qEnvironmentVariable("ZEMLO_HOME");
    if (home.isEmpty())
        home = HoldsLaboratory(QDir::currentPath()) ? QDir::currentPath() : UserLabHome();
    // A relative home, from the command line or the environment, is resolved against the current
    // folder.
    return QDir::cleanPath(QFileInfo(home).absoluteFilePath());
}

QString UserLabHome()
{
    // Asked of the generic location, not the application's: zemlo and
    // zemlopath have different application names and share one laboratory.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::cleanPath(data + QStringLiteral("/ZemloPath/lab"));
}

bool HoldsLaboratory(const QString& folder)
{
    const QDir dir(folder);
    // Any one of the three files is enough.
    for (const char* name : {"Data.db", "zemlo.ini", "ZemloPath.txt"})
        if (QFileInfo::exists(dir.filePath(QLatin1String(name))))
            return true;
    return false;
}

PathValues ResolvePaths(const QString& programFolder)
{
    PathValues p;
    p.ProgramFolder = QDir::cleanPath(programFolder);
    p.TempFolder = Join(p.ProgramFolder, QStringLiteral("temp"));
    p.TempAllFolder = Join(p.TempFolder, QStringLiteral("All"));
    p.ImagesFolder = Join(p.ProgramFolder, QStringLiteral("Images"));
    p.NetReportFolder = Join(p.ProgramFolder, QStringLiteral("NetReport"));
    p.TemplateFolder = Join(p.ProgramFolder, QStringLiteral("Report"));
    p.CellDataPath = Join(p.ProgramFolder, QStringLiteral("Data/CellData.db"));
    p.ConfigPath = Join(p.ProgramFolder, QStringLiteral("zemlo.ini"));

    const QString locationFile = Join(p.ProgramFolder, QStringLiteral("ZemloPath.txt"));
    if (QFileInfo::exists(locationFile))
        p.DataLocationName = LastLineOf(locationFile);
    p.CustomDataLocation = !p.DataLocationName.isEmpty();
    p.DataFolder = p.ProgramFolder;
    if (p.CustomDataLocation) {
        const QString folder = Join(p.ProgramFolder, p.DataLocationName);
        // An absolute name is refused even when it points inside the home. A relative name is
        // refused once cleaning takes it outside the home, for example "data/../../x".
        if (QDir::isAbsolutePath(p.DataLocationName) || !IsInside(folder, p.ProgramFolder))
            p.DataLocationError =
                QStringLiteral("ZemloPath.txt names the data folder \"%1\", which is not inside "
                               "the installation home %2; name a folder inside the home.")
                    .arg(p.DataLocationName, p.ProgramFolder);
        else
            p.DataFolder = folder;
    }
    // On error DataFolder is still the home, so the database and report paths point into the home.
    p.DatabasePath = Join(p.DataFolder, QStringLiteral("Data.db"));
    p.ReportFolder = Join(p.DataFolder, QStringLiteral("Report"));
    return p;
}

bool PrepareFolders(const PathValues& paths, QString* error)
{
    // Folders are made in the order temp, Images, temp/All. The first failure stops the loop and
    // names its folder.
    for (const QString& folder : {paths.TempFolder, paths.ImagesFolder, paths.TempAllFolder}) {
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
            if (error)
                *error = QStringLiteral("Cannot create the folder %1").arg(folder);
            return false;
        }
    }
    // Images is created when missing but is not made writable.
    for (const QString& folder : {paths.TempFolder, paths.TempAllFolder}) {
        if (!MakeWritable(folder)) {
            if (error)
                *error = QStringLiteral("Cannot make the folder %1 writable").arg(folder);
            return false;
        }
    }
    return true;
}

} // namespace zemlo
