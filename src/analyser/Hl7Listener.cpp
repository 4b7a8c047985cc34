/*
 * Runs the TCP side of the analyser link. Listen connects the server's new-connection signal to
 * Accept and a 5 s timer to CloseIdle, then binds. Accept records each socket in m_sockets with
 * the time it was last heard from and gives it its own MllpReader. Each readyRead writes one
 * framed answer from Answer for every complete message. Answer acknowledges a resent message by
 * its remembered key and hash, and otherwise stores one row per order before acknowledging.
 * m_sockets is shared by every path that closes a connection, and a handler whose socket is no
 * longer in it does nothing.
 */
#include "Hl7Listener.h"

#include "AnalyserStore.h"

#include <QCryptographicHash>
#include <algorithm>
#include <memory>

namespace zemlo::analyser {

bool Hl7Listener::Listen(const QHostAddress& address, quint16 port, QString* error)
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { Accept(); });
    QObject::connect(&m_idleTimer, &QTimer::timeout, &m_server, [this] { CloseIdle(); });
    // The 5000 ms tick means an idle connection is closed between kIdleMs and about kIdleMs + 5 s
    // after its last bytes.
    m_idleTimer.start(5000);
    if (m_server.listen(address, port))
        return true;
    if (error)
        *error = m_server.errorString();
    return false;
}

void Hl7Listener::CloseIdle()
{
    const qint64 now = m_clock().toMSecsSinceEpoch();
    // erase returns the next iterator, so entries can be removed while walking. With now = 130000:
    // a socket last heard at 65000 (65000 ≥ 60000) is closed, and one heard at 80000 (50000)
    // stays.
    for (auto it = m_sockets.begin(); it != m_sockets.end();) {
        if (now - it->second < kIdleMs) {
            ++it;
            continue;
        }
        QTcpSocket* idle = it->first;
        // The entry goes before abort, so a readyRead handler reached afterwards finds no entry
        // and returns.
        it = m_sockets.erase(it);
        m_log << "An analyser connection sent nothing for " << kIdleMs / 1000
              << " s and was closed." << Qt::endl;
        idle->abort();
        idle->deleteLater();
    }
}

void Hl7Listener::Accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // With 16 open, the 17th is aborted at once and the open ones are left alone.
        if (m_sockets.size() >= size_t(kMaxConnections)) {
            m_log << "Too many analyser connections: a new one was refused." << Qt::endl;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Stamped on accept, so a connection that never sends anything is still closed after
        // kIdleMs.
        m_sockets[socket] = m_clock().toMSecsSinceEpoch();
        // One reader per connection, shared into the handler, so a frame that arrives over several
        // reads is joined again.
        auto reader = std::make_shared<MllpReader>();
        QObject::connect(socket, &QTcpSocket::readyRead, &m_handlers, [this, socket, reader] {
            const auto open = m_sockets.find(socket);
            if (open == m_sockets.end())
                return;
            // Any bytes refresh the time, even part of a frame.
            open->second = m_clock().toMSecsSinceEpoch();
            const std::vector<QByteArray> messages = reader->Feed(socket->readAll());
            if (reader->Overlong()) {
                // Answered by its MSH so that the analyser does not wait and
                // send it again; the rest of it is not read.
                const QByteArray& head = reader->Head();
                // Only the first segment (up to the first CR) is parsed. ParseHl7 may refuse it
                // for lacking an OBR, but the delimiters, sender and control id it read before
                // that are what the answer mirrors.
                const Hl7Message m = ParseHl7(head.left(head.indexOf('\r')));
                const QString why =
                    QStringLiteral("The message is longer than %1 bytes.").arg(mllp::kMaxMessage);
                m_log << "Message " << m.controlId << " was refused: " << why << Qt::endl;
                socket->write(MllpFrame(Hl7Ack(m, QStringLiteral("AR"), why, m_clock(), "207")));
                // disconnectFromHost, unlike abort, lets the queued rejection be sent before the
                // connection closes.
                m_sockets.erase(socket);
                socket->disconnectFromHost();
                return;
            }
            for (const QByteArray& message : messages) {
                socket->write(MllpFrame(Answer(message)));
                // bytesToWrite counts answers written but not yet sent; past 64 KiB the peer is
                // taken to be not reading.
                if (socket->bytesToWrite() > kMaxUnread) {
                    // A peer that sends and never reads would have us keep
                    // its answers without end.
                    m_log << "An analyser connection does not read its acknowledgements "
                             "and was closed."
                          << Qt::endl;
                    m_sockets.erase(socket);
                    socket->abort();
                    socket->deleteLater();
                    return;
                }
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, &m_handlers, [this, socket] {
            m_sockets.erase(socket);
            socket->deleteLater();
        });
    }
}

QByteArray Hl7Listener::Answer(const QByteArray& message)
{
    const QDateTime now = m_clock();
    const Hl7Message m = ParseHl7(message);
    // A refused message is neither stored nor remembered, so the same text sent again is parsed
    // and refused again.
    if (!m.ackCode.isEmpty()) {
        m_log << "A message was refused (" << m.ackCode << "): " << m.content.error << Qt::endl;
        return Hl7Ack(m, m.ackCode, m.content.error, now, m.errorCode);
    }
    // Control ids are the sender's own: two analysers may use the same.
    const QString key =
        m.sendingApp + QLatin1Char('\x1f') + m.sendingFacility + QLatin1Char('\x1f') + m.controlId;
    const QByteArray hash = QCryptographicHash::hash(message, QCryptographicHash::Sha256);
    const auto kept = m_kept.find(key);
    if (kept != m_kept.end() && kept->second == hash)
        return Hl7Ack(m, QStringLiteral("AA"), QString(), now);
    // One row per order: several samples in one message each get their own.
    std::vector<SamplePart> parts;
    for (const QByteArray& order : SplitHl7ByOrder(message))
        parts.push_back({ParseHl7(order).content, order});
    QString why;
    // All parts go to the store in one call. On failure the answer is AE and the key is not
    // remembered, so a resend tries again.
    if (!StoreCellRows(m_db, QString::fromLatin1(kHl7CellType), parts, now, &why)) {
        m_log << "Message " << m.controlId << " was not kept: " << why << Qt::endl;
        return Hl7Ack(m, QStringLiteral("AE"), why, now);
    }
    m_stored += int(parts.size());
    for (const SamplePart& p : parts)
        m_log << "Sample " << p.message.sampleNo << ": " << p.message.results.size()
              << " results kept." << Qt::endl;
    // insert_or_assign reports false when the key already existed; its old place is removed, so
    // each key appears in m_keptOrder once.
    if (!m_kept.insert_or_assign(key, hash).second) {
        // The id is remembered already, with another text: it now stands
        // for this one, and its place in the order of forgetting moves up.
        m_keptOrder.erase(std::find(m_keptOrder.begin(), m_keptOrder.end(), key));
    }
    m_keptOrder.push_back(key);
    // The 10001st distinct key drops the oldest one from both containers.
    if (m_keptOrder.size() > size_t(kRememberedIds)) {
        m_kept.erase(m_keptOrder.front());
        m_keptOrder.pop_front();
    }
    return Hl7Ack(m, QStringLiteral("AA"), QString(), now);
}

} // namespace zemlo::analyser
