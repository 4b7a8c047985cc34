/*
 * Builds, writes and reads back the workstation's monthly audit files and the chain-head file
 * beside them. The recorder composes each line with ComposeAuditLine, orders an edit's or
 * deletion's lines with WriteLog and appends them with AppendAuditLines. WriteAuditHead then
 * stores the last Log row written and never moves it backwards. The viewer lists month folders
 * with AuditMonths, loads one month with ReadAuditMonth and hands those rows to AuditRowsShown.
 * Every date goes through the C locale, so folder names and line dates parse the same on any
 * system language.
 */
#include "AuditFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace zemlo {

QString DefaultAuditRoot()
{
    // The generic folder, not the application's own: the desktop program and
    // the command-line tool carry different application names but must meet
    // in the same audit folder.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("ZemloPath/LogSys-") + kAuditEditionWord);
}

QString AuditMonthName(const QDate& day)
{
    // The C locale keeps English month abbreviations whatever the system language, so AuditMonths
    // can parse the names back; 5 Dec 2026 gives "Dec-2026".
    return QLocale::c().toString(day, QStringLiteral("MMM-yyyy"));
}

QString AuditFilePath(const QString& root, const QDate& day)
{
    return QDir(QDir(root).filePath(AuditMonthName(day))).filePath(kAuditFileName);
}

QString AuditField(const QString& text)
{
    QString field = text;
    // Order matters: "\r\n" is replaced before a lone "\r" or "\n", so a Windows line break
    // becomes one blank, not two; "A-B\r\nC" gives "A~B C".
    field.replace(QLatin1Char('-'), QLatin1Char('~'));
    field.replace(QLatin1String("\r\n"), QLatin1String(" "));
    field.replace(QLatin1Char('\r'), QLatin1Char(' '));
    field.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return field;
}

QString ComposeAuditLine(const AuditLine& line, const QDateTime& at)
{
    const QLocale c = QLocale::c();
    // The date uses "/" and the time ":", so neither adds a "-". The mode goes in unescaped as one
    // character. At 14:03:09 on 5 Dec 2026 the date is "05/Dec/2026" and the time is
    // "02:03:09:PM", because "hh" is read as a 12-hour hour beside AP.
    const QStringList fields = {
        AuditField(line.regNo),
        c.toString(at.date(), QStringLiteral("dd/MMM/yyyy")),
        c.toString(at.time(), QStringLiteral("hh:mm:ss:AP")),
        AuditField(line.user),
        QString(line.mode),
        AuditField(line.patient),
        AuditField(line.age),
        AuditField(line.sex),
        AuditField(line.doctor),
        AuditField(line.testCodes.join(QLatin1Char(','))),
        AuditField(line.total),
    };
    return fields.join(QLatin1Char('-'));
}

QStringList WriteLog(const QString& original, const QString& modified, const QString& deleted)
{
    // With original and modified both given, the result is [original, modified]; with only
    // deleted, [deleted]; with all three empty, no lines, and AppendAuditLines then writes
    // nothing.
    QStringList lines;
    if (!modified.isEmpty()) {
        if (!original.isEmpty())
            lines << original;
        lines << modified;
    } else if (!deleted.isEmpty()) {
        if (!original.isEmpty())
            lines << original;
        lines << deleted;
    }
    return lines;
}

QString AppendAuditLines(const QString& root, const QStringList& lines, const QDate& day)
{
    if (lines.isEmpty())
        return QString();
    const QString path = AuditFilePath(root, day);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("The audit folder %1 could not be made.").arg(folder);
    QFile file(path);
    // Append creates a missing file and never truncates the lines already in it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("The audit file %1 could not be opened: %2")
            .arg(path, file.errorString());
    // All lines are joined into one buffer and written in one call, so a short write or a failed
    // flush is reported.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    if (file.write(bytes) != bytes.size() || !file.flush())
        return QStringLiteral("The audit file %1 could not be written: %2")
            .arg(path, file.errorString());
    return QString();
}

QString AuditHeadPath(const QString& root, const QString& keyId)
{
    return QDir(root).filePath(QStringLiteral("ChainHead-") + keyId);
}

std::optional<AuditChainHead> ReadAuditHead(const QString& root, const QString& keyId)
{
    QFile file(AuditHeadPath(root, keyId));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 256 bytes are read. simplified() trims and collapses blanks, so the line must split
    // into exactly two parts and the LogID must be a positive number; otherwise the head counts as
    // absent.
    const QList<QByteArray> parts = file.read(256).simplified().split(' ');
    bool ok = false;
    AuditChainHead head;
    head.logId = parts.value(0).toLongLong(&ok);
    head.hash = QString::fromLatin1(parts.value(1));
    if (parts.size() != 2 || !ok || head.logId <= 0)
        return std::nullopt;
    return head;
}

QString WriteAuditHead(const QString& root, const QString& keyId, const AuditChainHead& head)
{
    // A kept LogID that is equal or later wins and counts as success, so a program that wrote
    // earlier but saves later never moves the head backwards.
    if (const std::optional<AuditChainHead> kept = ReadAuditHead(root, keyId);
        kept && kept->logId >= head.logId)
        return QString();
    const QString path = AuditHeadPath(root, keyId);
    if (!QDir().mkpath(root))
        return QStringLiteral("The audit folder %1 could not be made.").arg(root);
    // QSaveFile replaces the head file only on commit, so a reader never sees half a line.
    QSaveFile file(path);
    const QByteArray line = QByteArray::number(head.logId) + ' ' + head.hash.toLatin1() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        return QStringLiteral("The audit chain's head %1 could not be written: %2")
            .arg(path, file.errorString());
    return QString();
}

QStringList AuditMonths(const QString& root)
{
    QStringList months = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const QLocale c = QLocale::c();
    auto monthOf = [&](const QString& name) {
        return c.toDate(QStringLiteral("01-") + name, QStringLiteral("dd-MMM-yyyy"));
    };
    // Folders whose names parse as months come first, oldest first ("Dec-2026" before "Jan-2027");
    // any other folders follow in string order.
    std::stable_sort(months.begin(), months.end(), [&](const QString& a, const QString& b) {
        const QDate da = monthOf(a), db = monthOf(b);
        if (da.isValid() != db.isValid())
            return da.isValid();
        return da.isValid() ? da < db : a < b;
    });
    return months;
}

std::vector<QStringList> ReadAuditMonth(const QString& root, const QString& month)
{
    std::vector<QStringList> rows;
    QFile file(QDir(QDir(root).filePath(month)).filePath(kAuditFileName));
    if (month.isEmpty() || !file.open(QIODevice::ReadOnly))
        return rows;
    const QString text = QString::fromUtf8(file.readAll());
    // Splitting on "\n" and chopping a trailing "\r" reads CR LF lines, and the empty piece after
    // the last line end is skipped.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QStringList fields = line.split(QLatin1Char('-'));
        // Rows with fewer than eleven fields are kept as they are. In the others every ".00" in
        // the amount is removed, so "350.00" shows as "350".
        if (fields.size() > AuditAmount)
            fields[AuditAmount].remove(QLatin1String(".00"));
        rows.push_back(fields);
    }
    // Registration numbers compare as numbers, so "9" sorts before "10". The stable sort keeps one
    // visit's rows in file order, so an "O" line stays before its "M" line.
    std::stable_sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
        return a.value(AuditRegNo).toDouble() < b.value(AuditRegNo).toDouble();
    });
    return rows;
}

std::vector<bool> AuditRowsShown(const std::vector<QStringList>& rows, const AuditFilter& filter)
{
    std::vector<bool> shown(rows.size(), true);
    // The date range applies only when both ends are valid and includes both ends. A row whose
    // date does not parse is hidden.
    if (filter.from.isValid() && filter.to.isValid()) {
        const QLocale c = QLocale::c();
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString date = rows[i].value(AuditDate);
            // Returning here skips the user and mode filters for every row, and the rows after
            // this one stay shown.
            if (date.isEmpty() || !date.front().isDigit())
                return shown;
            const QDate day = c.toDate(date, QStringLiteral("dd/MMM/yyyy"));
            shown[i] = day.isValid() && day >= filter.from && day <= filter.to;
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!filter.user.isEmpty() && rows[i].value(AuditUser) != filter.user)
            shown[i] = false;
        if (!filter.mode.isEmpty() && rows[i].value(AuditMode) != filter.mode)
            shown[i] = false;
    }
    return shown;
}

} // namespace zemlo
