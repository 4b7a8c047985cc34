#include "AstmLink.h"

#include "AnalyserStore.h"
#include "AstmRecords.h"

namespace zemlo::analyser {

namespace {

Verdict AnyBytes(const QByteArray& received)
{
    return received.isEmpty() ? Verdict::Pending : Verdict::Accept;
}

} // namespace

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
    while (m_rx.HasMessage()) {
        const bool kept = Keep(m_rx.Message());
        out += m_rx.Confirm(kept, m_clock().toMSecsSinceEpoch());
    }
    if (!out.isEmpty() && !m_talk.Write(out, 5000)) {
        m_log << "The serial port does not take our answer." << Qt::endl;
        return false;
    }
    return true;
}

bool AstmLink::Keep(const QByteArray& records)
{
    const AnalyserMessage m = ParseAstm(records);
    QString why = m.error;
    if (m.Readable() &&
        StoreCellRow(m_db, QString::fromLatin1(kAstmCellType), m, records, m_clock(), &why)) {
        ++m_stored;
        m_log << "Sample " << m.sampleNo << ": " << m.results.size() << " results kept."
              << Qt::endl;
        return true;
    }
    m_log << "A message was not kept (the analyser will send it again): " << why << Qt::endl;
    return false;
}

} // namespace zemlo::analyser
