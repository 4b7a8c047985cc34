/*
 * Copies the templates built into the program's resources into a laboratory's folders, keeping in
 * each folder a manifest of the hash of the text last installed there. InstallShippedTemplates
 * sorts the names by folder, then compares each file on disk with the shipped text and with its
 * manifest hash to decide whether to leave it, keep it or write it. Each folder's manifest is
 * written once, after all of that folder's files.
 */
#include "ShippedTemplates.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSaveFile>

namespace zemlo::db {

namespace {

const QString kResourceFolder = QStringLiteral(":/shipped");
const QString kManifest = QStringLiteral(".shipped");

QByteArray Hash(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// `ok` tells a missing or unreadable file (empty bytes, false) from an empty one (empty bytes,
// true).
QByteArray ReadAll(const QString& path, bool* ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& content)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file as it
    // was.
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size() && f.commit();
}

// The `.shipped` file of a folder: template name -> hash.
QMap<QString, QByteArray> ReadManifest(const QString& folder)
{
    QMap<QString, QByteArray> out;
    bool ok = false;
    const QByteArray text = ReadAll(QDir(folder).filePath(kManifest), &ok);
    // A line without exactly two space-separated parts is skipped; a missing manifest reads as an
    // empty map.
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            out.insert(QString::fromUtf8(parts[0]), parts[1]);
    }
    return out;
}

bool WriteManifest(const QString& folder, const QMap<QString, QByteArray>& manifest)
{
    QByteArray text;
    for (auto it = manifest.begin(); it != manifest.end(); ++it)
        text += it.key().toUtf8() + ' ' + it.value() + '\n';
    return WriteAll(QDir(folder).filePath(kManifest), text);
}

// The file of `folder` named `name` in any letter case, or the path it
// would have.
QString ExistingOrNew(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // Hidden files are listed too. A case-insensitive match means an existing "receipt.txt" is
    // used and overwritten in place, not joined by a second "RECEIPT.txt".
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(name);
}

} // namespace

QStringList ShippedTemplateNames()
{
    return QDir(kResourceFolder).entryList(QDir::Files, QDir::Name);
}

QByteArray ShippedTemplate(const QString& name)
{
    // A name with a slash is refused with empty bytes, so only files directly in the resource
    // folder are read.
    if (name.contains(QLatin1Char('/')))
        return QByteArray();
    bool ok = false;
    return ReadAll(QDir(kResourceFolder).filePath(name), &ok);
}

bool InstallShippedTemplates(const PathValues& paths, TemplateInstall* result, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QMap<QString, QStringList> byFolder;
    for (const QString& name : ShippedTemplateNames()) {
        const bool renderer = name.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive);
        byFolder[renderer ? paths.ReportFolder : paths.TemplateFolder] << name;
    }
    TemplateInstall done;
    for (auto it = byFolder.begin(); it != byFolder.end(); ++it) {
        const QString& folder = it.key();
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("Cannot create the folder %1").arg(folder));
        QMap<QString, QByteArray> manifest = ReadManifest(folder);
        for (const QString& name : it.value()) {
            const QByteArray shipped = ShippedTemplate(name);
            const QString path = ExistingOrNew(folder, name);
            bool present = false;
            const QByteArray current = ReadAll(path, &present);
            // A file already equal to the shipped text only gets its hash recorded, even when the
            // manifest had no line for it.
            if (present && current == shipped) {
                manifest[name] = Hash(shipped);
                continue;
            }
            // A file whose hash differs from the recorded one is treated as changed by the
            // laboratory. With no manifest line, value() is empty and never equals a hash, so any
            // file that differs from the shipped text is kept.
            if (present && manifest.value(name) != Hash(current)) {
                done.kept << name;
                continue;
            }
            if (!WriteAll(path, shipped))
                return fail(QStringLiteral("Cannot write %1").arg(path));
            (present ? done.updated : done.added) << name;
            // Recording the new text's hash lets the next upgrade see this file as left as
            // shipped.
            manifest[name] = Hash(shipped);
        }
        if (!WriteManifest(folder, manifest))
            return fail(QStringLiteral("Cannot write %1").arg(QDir(folder).filePath(kManifest)));
    }
    if (result)
        *result = done;
    return true;
}

} // namespace zemlo::db
