/*
 * Drives an AstmReceiver from the serial dialogue. Each Pump waits for bytes and feeds them in
 * with the clock's time. It then checks for silence, stores every message the receiver holds, and
 * writes all the ACK/NAK answers it gathered in one write. Keep splits a message by order, reads
 * each part, and stores all the parts together, adding to the row count only on success.
 */
#include "AstmLink.h"

#include "AnalyserStore.h"
#include "AstmRecords.h"
#include "Database.h"

namespace zemlo::analyser {

namespace {

// Any bytes at all count as a reply, so the dialogue returns on the first chunk received.
Verdict AnyBytes(const QByteArray& received)
{
    return received.isEmpty() ? Verdict::Pending : Verdict::Accept;
}

} // namespace

AstmLink::AstmLink(QIODevice& port, Database& cellDb, Clock clock, QTextStream& log)
    : m_talk(port), m_db(cellDb), m_clock(std::move(clock)), m_log(log)
{
    // Only SQLite is given the busy timeout here; other engines keep whatever wait they have.
    if (m_db.engine() == Engine::Sqlite)
        m_db.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(astm::kStoreWaitMs));
}

bool AstmLink::Pump(int waitMs)
{
    const DialogueReply r = m_talk.Await(AnyBytes, waitMs);
    if (r.kind == ReplyKind::Lost) {
        m_log << "The serial port went away." << Qt::endl;
        return false;
    }
    const qint64 now = m_clock().toMSecsSinceEpoch();
    QByteArray out;
    if (r.kind == ReplyKind::Accepted)
        out = m_rx.Feed(r.received, now);
    if (m_rx.Expire(now))
        m_log << "The analyser fell silent: its unfinished message was dropped." << Qt::endl;
    // This is a loop because Confirm goes on with bytes held back during the store, and those
    // bytes may complete a further message.
    while (m_rx.HasMessage()) {
        const qint64 began = m_clock().toMSecsSinceEpoch();
        const bool kept = Keep(m_rx.Message());
        const qint64 done = m_clock().toMSecsSinceEpoch();
        const QByteArray answer = m_rx.Confirm(kept, done);
        // Each store is timed on its own. If Keep took 15 s or more, clearing `out` also drops
        // every answer gathered earlier in this Pump.
        if (done - began < astm::kReplyMs) {
            out += answer;
        } else {
            // The analyser stopped waiting long ago: an answer now would
            // fall after its EOT, outside any exchange.
            m_log << "The store took too long: the analyser was not answered." << Qt::endl;
            out.clear();
        }
    }
    if (!out.isEmpty() && !m_talk.Write(out, 5000)) {
        m_log << "The serial port does not take our answer." << Qt::endl;
        return false;
    }
    return true;
}

bool AstmLink::Keep(const QByteArray& records)
{
    std::vector<SamplePart> parts;
    QString why;
    for (const QByteArray& order : SplitAstmByOrder(records)) {
        parts.push_back({ParseAstm(order), order});
        if (!parts.back().message.Readable()) {
            why = parts.back().message.error;
            break;
        }
    }
    if (why.isEmpty() &&
        StoreCellRows(m_db, QString::fromLatin1(kAstmCellType), parts, m_clock(), &why)) {
        m_stored += int(parts.size());
        for (const SamplePart& p : parts)
            m_log << "Sample " << p.message.sampleNo << ": " << p.message.results.size()
                  << " results kept." << Qt::endl;
        return true;
    }
    m_log << "A message was not kept (the analyser will send it again): " << why << Qt::endl;
    return false;
}

} // namespace zemlo::analyser
