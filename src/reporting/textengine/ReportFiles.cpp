/*
 * Handles the engine's file work: reading text files with operator messages and a fallback copy,
 * emptying the output folder, and writing whole files. ReadTextFile and ClearFolder show their own
 * messages through the prompter, so their callers see only the result. WriteWholeFile instead
 * returns its reason to the caller.
 */
#include "ReportFiles.h"

#include "Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace zemlo::reporting {

namespace {

QString Decode(const QByteArray& bytes)
{
    // Templates are written in UTF-8 or in the one-byte set the text pages
    // use; anything that is not valid UTF-8 is read as the latter.
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    // The error is checked after decoding the whole buffer, so one invalid sequence makes the
    // entire file read as Latin-1, never a mix of the two.
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

std::optional<QString> Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(path + QLatin1Char('\n') + file.errorString());
        return std::nullopt;
    }
    return Decode(file.readAll());
}

} // namespace

std::optional<QString> ReadTextFile(const QString& path)
{
    const QFileInfo info(path);
    // The folder is checked first, so a missing folder gets its own message and no copy is tried.
    if (!info.absoluteDir().exists()) {
        ShowMessage(path + QLatin1Char('\n') + QStringLiteral("Check location of  File  "));
        return std::nullopt;
    }
    if (!info.exists()) {
        ShowMessage(path + QLatin1Char('\n') + QStringLiteral("Check File  "));
        // The last three characters are replaced: "out/003.LSR" becomes "out/003.TXT".
        const QString fallback = path.left(path.size() - 3) + QStringLiteral("TXT");
        QFile source(fallback);
        // The copy goes to the missing path itself, so later reads of that path find the file.
        if (!source.copy(path)) {
            ShowError(fallback + QLatin1Char('\n') + source.errorString());
            return std::nullopt;
        }
    }
    return Read(path);
}

bool ClearFolder(const QString& folder, const QString& tempFolder)
{
    const QString target = folder.isEmpty() ? tempFolder : folder;
    auto fail = [&tempFolder](const QString& description) {
        ShowMessage(description + QLatin1Char('\n') + QStringLiteral("Please Clear Dir ") +
                    QDir(tempFolder).path() + QLatin1Char('/'));
        return false;
    };
    QDir dir(target);
    if (!dir.exists() && !QDir().mkpath(target))
        return fail(QStringLiteral("Cannot create the folder %1").arg(target));
    // Only files are listed, hidden and system ones included, so sub-folders and their contents
    // stay.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        // Stops at the first file that cannot be removed; the files removed before it stay
        // removed.
        if (!file.remove())
            return fail(file.fileName() + QStringLiteral(": ") + file.errorString());
    }
    return true;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        // error may be null when the caller wants no reason.
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    file.close();
    return true;
}

QByteArray TextPageBytes(const QString& page)
{
    return page.toLatin1();
}

} // namespace zemlo::reporting
