/*
 * Turns a visit edit or deletion into keyed Log rows inside the caller's transaction and, after
 * the commit, into audit-file lines and a chain head. Trackrecords and RecordDeletion read the
 * stored visit with StoredVisit, choose which rows to write and pass each one to WriteLogRow.
 * WriteLogRow takes the LogID lock, finds the last chained row, inserts the new row and then
 * stores its HMAC. Both functions return an AuditResult that RecordAuditOutside consumes once the
 * transaction has committed.
 */
#include "AuditTrail.h"

#include "AuditFile.h"
#include "SqlText.h"

namespace zemlo {

namespace {

QString Money(double value)
{
    // Two decimals, so 350 becomes "350.00" in both the Tracking text and the file line.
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

// The visit as stored, with its tests in their order and their total; the
// session's fields (user, tracking) taken from `v`. Nothing when the visit
// is no longer stored.
std::optional<AuditVisit> StoredVisit(const Database& db, const AuditVisit& v)
{
    // Only the visit's fields are replaced; bookingId, userCode and userTracking stay those of
    // `v`.
    QSqlQuery booking = db.Exec(QStringLiteral("SELECT Patient, Sex, AgeYear, Doctor, "
                                               "CentreCode, RegNo, Dated FROM Booking "
                                               "WHERE BookingID = ?"),
                                {v.bookingId});
    if (!booking.next())
        return std::nullopt;
    AuditVisit stored = v;
    stored.patient = NullToText(booking.value(0));
    stored.sex = NullToText(booking.value(1));
    stored.age = QString::number(booking.value(2).toLongLong());
    stored.doctor = NullToText(booking.value(3));
    stored.centre = NullToText(booking.value(4));
    stored.regNo = booking.value(5).toLongLong();
    stored.visitDate = AsDate(booking.value(6));
    booking.finish();
    stored.testCodes.clear();
    stored.total = 0;
    // The total is the sum of every item's Rate, printed or not; rates 200 and 150 give 350.
    QSqlQuery items = db.Exec(QStringLiteral("SELECT TestCode, Rate FROM BookingItem "
                                             "WHERE BookingID = ? ORDER BY ItemOrder"),
                              {v.bookingId});
    while (items.next()) {
        stored.testCodes << NullToText(items.value(0));
        stored.total += items.value(1).toDouble();
    }
    return stored;
}

// One Log row, chained to the last chained row before it.
void WriteLogRow(Database& db, const AuditKey& key, AuditResult& result, const QDate& dated,
                 const AuditVisit& v, const QString& tracking, const QString& testList)
{
    // The lock NextNumber takes for Log.LogID: on SQLite the write lock the
    // transaction already holds, on PostgreSQL an advisory lock held until
    // the transaction ends. The number itself is the database's to give.
    db.NextNumber(QStringLiteral("Log"), QStringLiteral("LogID"));
    // The hash of the last row that carries one becomes this row's predecessor; with none, the
    // chain starts from kAuditGenesis.
    QSqlQuery last =
        db.Exec(QStringLiteral("SELECT ChainHash, LogID FROM Log WHERE ChainHash IS NOT NULL "
                               "AND ChainHash <> '' ORDER BY LogID DESC LIMIT 1"));
    const bool any = last.next();
    const QString previous = any ? last.value(0).toString() : kAuditGenesis;
    // chainedOnto is set only for the first row of this result. For example, rows 41 and 42
    // written after chained row 40 give chainedOnto 40 and a head of 42.
    if (result.logRows == 0)
        result.chainedOnto = any ? last.value(1).toLongLong() : 0;
    last.finish();
    // The row is inserted first and hashed afterwards because the hash covers the LogID the
    // database assigns.
    QSqlQuery inserted = db.Exec(
        QStringLiteral("INSERT INTO Log (Dated, BookingID, RegNo, LogUser, Tracking, TestList) "
                       "VALUES (?, ?, ?, ?, ?, ?) RETURNING LogID"),
        {db.Bindable(dated), v.bookingId, v.regNo, v.userCode, tracking, testList});
    if (!inserted.next())
        throw DbError(QStringLiteral("The audit row of visit %1 was not written.").arg(v.regNo));
    const qint64 logId = inserted.value(0).toLongLong();
    inserted.finish();
    const QString hash = AuditChainHmac(key.secret, previous, logId, dated, v.bookingId, v.regNo,
                                        v.userCode, tracking, testList);
    db.Execute(QStringLiteral("UPDATE Log SET ChainHash = ? WHERE LogID = ?"), {hash, logId});
    ++result.logRows;
    result.keyId = key.Id();
    result.head = AuditChainHead{logId, hash};
}

} // namespace

AuditResult Trackrecords(Database& db, const QString& keyHome, const AuditVisit& v,
                         const QDateTime& now)
{
    AuditResult result;
    // Without the tracking setting, nothing is checked or recorded, not even the transaction.
    if (!v.userTracking)
        return result;
    if (!db.InTransaction())
        throw DbError(QStringLiteral("A visit change is recorded only inside the save that "
                                     "writes it"));
    const QDate today = now.date();
    const std::optional<AuditVisit> stored = StoredVisit(db, v);
    if (!stored)
        throw DbError(QStringLiteral("Visit %1 is no longer stored.").arg(v.regNo));

    // Only items already printed form the "O" state: their codes and their total.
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
        // An earlier Log row of this visit whose Tracking starts with "Ori" lets a visit with no
        // printed items still be recorded.
        if (NullToText(earlier.value(0)).left(3) == QLatin1String("Ori"))
            original = true;
    }
    earlier.finish();

    const QString modifiedLine =
        ComposeAuditLine(Line(v, QLatin1Char('M'), v.testCodes, v.total), now);
    // The "M :-" rows list every code of the grid followed by ",".
    QString gridCodes;
    // Codes "CBC" and "LFT" give "CBC,LFT,".
    for (const QString& code : v.testCodes)
        gridCodes += code + QLatin1Char(',');
    // With nothing printed and no "Ori" row, the function returns before EnsureAuditKey, so no key
    // is made for a change that records nothing.
    if (printedCodes.isEmpty() && !original)
        return result;
    const AuditKey key = EnsureAuditKey(db, keyHome);
    // Nothing is printed but an "Ori" row exists: one "M" row and one "M" line.
    if (printedCodes.isEmpty()) {
        WriteLogRow(db, key, result, today, v,
                    QStringLiteral("M :- ") + Person(v) + QStringLiteral(" - Rs. ") +
                        Money(v.total),
                    gridCodes);
        result.lines = WriteLog(QString(), modifiedLine, QString());
        return result;
    }

    // First change with no earlier Log rows: the stored state is chained just before the new one,
    // so the "O" row precedes its "M" row.
    if (!earlierRows) {
        // The stored state: what the visit held before this save.
        const QString originalLine =
            stored->visitDate >= today
                ? ComposeAuditLine(Line(*stored, QLatin1Char('O'), printedCodes, printedTotal), now)
                : QString();
        // The "O" line reaches the file only for a visit dated today or later. For an older visit,
        // WriteLog yields just the "M" line, while both Log rows are still written.
        WriteLogRow(db, key, result, today, *stored,
                    QStringLiteral("O:- ") + Person(*stored) + QStringLiteral(" - Rs. ") +
                        Money(printedTotal),
                    printedCodes.join(QLatin1Char(',')));
        WriteLogRow(db, key, result, today, v,
                    QStringLiteral("M :- ") + Person(v) + QStringLiteral(" -") + Money(v.total),
                    gridCodes);
        result.lines = WriteLog(originalLine, modifiedLine, QString());
        return result;
    }
    // With earlier Log rows for the visit, no "O" row is written again and only the change is
    // added.
    WriteLogRow(db, key, result, today, v,
                QStringLiteral("M :- ") + Person(v) + QStringLiteral(" - ") + Money(v.total),
                gridCodes);
    result.lines = WriteLog(QString(), modifiedLine, QString());
    return result;
}

AuditResult RecordDeletion(Database& db, const QString& keyHome, const AuditVisit& v,
                           const QDateTime& now)
{
    // Unlike Trackrecords, this ignores userTracking and checks the transaction first.
    if (!db.InTransaction())
        throw DbError(QStringLiteral("A deletion is recorded only inside the delete that "
                                     "removes the visit"));
    AuditResult result;
    const std::optional<AuditVisit> stored = StoredVisit(db, v);
    if (!stored)
        return result;
    const QDate today = now.date();
    // The Log row carries every stored item and their full total, not only the printed ones.
    WriteLogRow(db, EnsureAuditKey(db, keyHome), result, today, *stored,
                QStringLiteral("D:-") + Person(*stored) + QStringLiteral(" - Rs. ") +
                    Money(stored->total),
                stored->testCodes.join(QLatin1Char(',')));
    const QString deletedLine =
        stored->visitDate >= today
            ? ComposeAuditLine(Line(*stored, QLatin1Char('D'), stored->testCodes, stored->total),
                               now)
            : QString();
    // An empty deletedLine makes WriteLog return no lines, so an older visit's deletion reaches
    // only the Log table.
    result.lines = WriteLog(QString(), QString(), deletedLine);
    return result;
}

QString RecordAuditOutside(const QString& auditRoot, const AuditResult& result, const QDate& day)
{
    QStringList problems;
    // The lines are appended first, and the head is still handled when that fails; each problem is
    // collected on its own.
    const QString lines = AppendAuditLines(auditRoot, result.lines, day);
    if (!lines.isEmpty())
        problems << lines;
    if (result.head) {
        // The head this workstation kept must still be in the chain the new
        // rows continue: when rows were cut off the end meanwhile, the new
        // rows chain onto an older one, and moving the head on would hide
        // the cut from `zemlo audit verify`. The head stays where it was.
        const std::optional<AuditChainHead> kept = ReadAuditHead(auditRoot, result.keyId);
        // For example, a kept head of 42 with new rows chained onto 40 leaves the head at 42 and
        // reports the gap.
        if (kept && result.chainedOnto < kept->logId) {
            problems << QStringLiteral("The audit trail no longer holds row %1 this workstation "
                                       "wrote: run zemlo audit verify.")
                            .arg(kept->logId);
        } else {
            const QString head = WriteAuditHead(auditRoot, result.keyId, *result.head);
            if (!head.isEmpty())
                problems << head;
        }
    }
    // Problems are joined one per line; when everything succeeds the result is an empty string.
    return problems.join(QLatin1Char('\n'));
}

} // namespace zemlo
