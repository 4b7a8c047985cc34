#include "AuditTrail.h"

#include "AuditFile.h"
#include "SqlText.h"

#include <QCryptographicHash>

namespace zemlo {

namespace {

QString Money(double value)
{
    return QString::number(value, 'f', 2);
}

// patient - sex - age - doctor - centre, as every Tracking text starts.
QString Person(const AuditVisit& v)
{
    return QStringList{v.patient, v.sex, v.age, v.doctor, v.centre}.join(QStringLiteral(" - "));
}

AuditLine Line(const AuditVisit& v, QChar mode, const QStringList& codes, double total)
{
    AuditLine line;
    line.regNo = QString::number(v.regNo);
    line.user = v.userCode;
    line.mode = mode;
    line.patient = v.patient;
    line.age = v.age;
    line.sex = v.sex;
    line.doctor = v.doctor;
    line.testCodes = codes;
    line.total = Money(total);
    return line;
}

QVariant Nullable(const QVariant& value)
{
    return value.isNull() ? QVariant() : QVariant(value.toLongLong());
}

// One Log row, chained to the last chained row before it.
void WriteLogRow(Database& db, const QDate& dated, const AuditVisit& v, const QString& tracking,
                 const QString& testList)
{
    // The lock NextNumber takes for Log.LogID: on SQLite the write lock the
    // transaction already holds, on PostgreSQL an advisory lock held until
    // the transaction ends. The number itself is the database's to give.
    db.NextNumber(QStringLiteral("Log"), QStringLiteral("LogID"));
    QSqlQuery last = db.Exec(QStringLiteral("SELECT ChainHash FROM Log WHERE ChainHash IS NOT NULL "
                                            "AND ChainHash <> '' ORDER BY LogID DESC LIMIT 1"));
    const QString previous = last.next() ? last.value(0).toString() : kAuditGenesis;
    last.finish();
    QSqlQuery inserted = db.Exec(
        QStringLiteral("INSERT INTO Log (Dated, BookingID, RegNo, LogUser, Tracking, TestList) "
                       "VALUES (?, ?, ?, ?, ?, ?) RETURNING LogID"),
        {db.Bindable(dated), v.bookingId, v.regNo, v.userCode, tracking, testList});
    if (!inserted.next())
        throw DbError(QStringLiteral("The audit row of visit %1 was not written.").arg(v.regNo));
    const qint64 logId = inserted.value(0).toLongLong();
    inserted.finish();
    db.Execute(QStringLiteral("UPDATE Log SET ChainHash = ? WHERE LogID = ?"),
               {AuditChainHash(previous, logId, dated, v.bookingId, v.regNo, v.userCode, tracking,
                               testList),
                logId});
}

} // namespace

AuditResult Trackrecords(Database& db, const AuditVisit& v, const QDateTime& now)
{
    AuditResult result;
    if (!v.userTracking)
        return result;
    if (!db.InTransaction())
        throw DbError(QStringLiteral("A visit change is recorded only inside the save that "
                                     "writes it"));
    const QDate today = now.date();

    QStringList printedCodes;
    double printedTotal = 0;
    QSqlQuery printed = db.Exec(QStringLiteral("SELECT TestCode, Rate FROM BookingItem "
                                               "WHERE BookingID = ? AND IsPrinted = 1 "
                                               "ORDER BY ItemOrder"),
                                {v.bookingId});
    while (printed.next()) {
        printedCodes << NullToText(printed.value(0));
        printedTotal += printed.value(1).toDouble();
    }
    printed.finish();

    bool earlierRows = false;
    bool original = false;
    QSqlQuery earlier =
        db.Exec(QStringLiteral("SELECT Tracking FROM Log WHERE RegNo = ? AND BookingID = ?"),
                {v.regNo, v.bookingId});
    while (earlier.next()) {
        earlierRows = true;
        if (NullToText(earlier.value(0)).left(3) == QLatin1String("Ori"))
            original = true;
    }
    earlier.finish();

    const QString modifiedLine =
        ComposeAuditLine(Line(v, QLatin1Char('M'), v.testCodes, v.total), now);
    // The "M :-" rows list every code of the grid followed by ",".
    QString gridCodes;
    for (const QString& code : v.testCodes)
        gridCodes += code + QLatin1Char(',');
    if (printedCodes.isEmpty()) {
        if (!original)
            return result;
        WriteLogRow(db, today, v,
                    QStringLiteral("M :- ") + Person(v) + QStringLiteral(" - Rs. ") +
                        Money(v.total),
                    gridCodes);
        result.logRows = 1;
        result.lines = WriteLog(QString(), modifiedLine, QString());
        return result;
    }

    if (!earlierRows) {
        const QString originalLine =
            v.visitDate >= today
                ? ComposeAuditLine(Line(v, QLatin1Char('O'), printedCodes, printedTotal), now)
                : QString();
        WriteLogRow(db, today, v,
                    QStringLiteral("O:- ") + Person(v) + QStringLiteral(" - Rs. ") +
                        Money(printedTotal),
                    printedCodes.join(QLatin1Char(',')));
        WriteLogRow(db, today, v,
                    QStringLiteral("M :- ") + Person(v) + QStringLiteral(" -") + Money(v.total),
                    gridCodes);
        result.logRows = 2;
        result.lines = WriteLog(originalLine, modifiedLine, QString());
        return result;
    }
    WriteLogRow(db, today, v,
                QStringLiteral("M :- ") + Person(v) + QStringLiteral(" - ") + Money(v.total),
                gridCodes);
    result.logRows = 1;
    result.lines = WriteLog(QString(), modifiedLine, QString());
    return result;
}

AuditResult RecordDeletion(Database& db, const AuditVisit& v, const QDateTime& now)
{
    if (!db.InTransaction())
        throw DbError(QStringLiteral("A deletion is recorded only inside the delete that "
                                     "removes the visit"));
    const QDate today = now.date();
    WriteLogRow(db, today, v,
                QStringLiteral("D:-") + Person(v) + QStringLiteral(" - Rs. ") + Money(v.total),
                v.testCodes.join(QLatin1Char(',')));
    AuditResult result;
    result.logRows = 1;
    const QString deletedLine =
        v.visitDate >= today
            ? ComposeAuditLine(Line(v, QLatin1Char('D'), v.testCodes, v.total), now)
            : QString();
    result.lines = WriteLog(QString(), QString(), deletedLine);
    return result;
}

QString AuditChainHash(const QString& previous, qint64 logId, const QDate& dated,
                       const QVariant& bookingId, const QVariant& regNo, const QString& logUser,
                       const QString& tracking, const QString& testList)
{
    // Each part with its length in front, so no two different rows read
    // alike however their texts are cut.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    auto add = [&](const QString& part) {
        const QByteArray bytes = part.toUtf8();
        hash.addData(QByteArray::number(bytes.size()) + ':' + bytes + ';');
    };
    auto number = [](const QVariant& value) {
        return value.isNull() ? QString() : QString::number(value.toLongLong());
    };
    add(previous);
    add(QString::number(logId));
    add(dated.toString(Qt::ISODate));
    add(number(bookingId));
    add(number(regNo));
    add(logUser);
    add(tracking);
    add(testList);
    return QString::fromLatin1(hash.result().toHex());
}

AuditChainCheck VerifyAuditChain(const Database& db)
{
    AuditChainCheck check;
    QSqlQuery rows =
        db.Exec(QStringLiteral("SELECT LogID, Dated, BookingID, RegNo, LogUser, "
                               "Tracking, TestList, ChainHash FROM Log ORDER BY LogID"));
    QString previous = kAuditGenesis;
    bool started = false;
    qint64 firstId = 0, lastId = 0;
    while (rows.next()) {
        const qint64 logId = rows.value(0).toLongLong();
        const QString stored = NullToText(rows.value(7)).trimmed();
        if (!started && stored.isEmpty()) {
            ++check.unchainedRows;
            continue;
        }
        if (!started)
            firstId = logId;
        started = true;
        const QString expected =
            AuditChainHash(previous, logId, AsDate(rows.value(1)), Nullable(rows.value(2)),
                           Nullable(rows.value(3)), NullToText(rows.value(4)),
                           NullToText(rows.value(5)), NullToText(rows.value(6)));
        if (stored != expected) {
            check.whole = false;
            check.brokenLogId = logId;
            check.message =
                stored.isEmpty()
                    ? QStringLiteral("Log row %1 has no chain hash: it was written or emptied "
                                     "outside the program.")
                          .arg(logId)
                    : QStringLiteral("Log row %1 breaks the audit chain: the row was changed, or "
                                     "the row before it was removed, or it was put in out of turn.")
                          .arg(logId);
            return check;
        }
        previous = stored;
        lastId = logId;
        ++check.chainedRows;
    }
    check.message =
        check.chainedRows == 0
            ? QStringLiteral("The audit chain is whole: no chained rows yet (%1 rows before the "
                             "chain).")
                  .arg(check.unchainedRows)
            : QStringLiteral("The audit chain is whole: %1 chained rows, LogID %2 to %3 (%4 rows "
                             "before the chain).")
                  .arg(check.chainedRows)
                  .arg(firstId)
                  .arg(lastId)
                  .arg(check.unchainedRows);
    return check;
}

} // namespace zemlo
