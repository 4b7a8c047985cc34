#pragma once
// The TCP analyser link: a server on one address (loopback unless the
// laboratory names another) that reads HL7 result messages from each
// connection, keeps each as a CELLDATA row and answers on the same
// connection, the acknowledgement only after the row is committed.
//
// A message kept already (the analyser did not get our answer and sends
// it again: the same control id and the same text) is acknowledged
// without a second row; the ids of the last kRememberedIds messages are
// remembered with a hash of their text while the receiver runs. A
// different message under a remembered id (an analyser whose counter
// started again) is a new message and kept.
//
// At most kMaxConnections are open at once: one more is refused, so that
// a connection at work is never closed for a newcomer. A connection that
// sends nothing for kIdleMs is closed (one a pulled cable left half open,
// or one that only holds a place), and so is one that does not read its
// acknowledgements: more than kMaxUnread bytes of them waiting.

#include "AstmLink.h"
#include "Hl7Messages.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <map>

namespace zemlo::analyser {

class Hl7Listener final
{
public:
    static constexpr int kRememberedIds = 10000;
    static constexpr int kMaxConnections = 16;
    static constexpr qint64 kIdleMs = 60000;
    static constexpr qint64 kMaxUnread = 64 * 1024;

    Hl7Listener(Database& cellDb, Clock clock, QTextStream& log)
        : m_db(cellDb), m_clock(std::move(clock)), m_log(log)
    {
    }

    // Listens on `address`:`port` (0: any free port). False, with why.
    bool Listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 Port() const { return m_server.serverPort(); }

    int Stored() const { return m_stored; }

    // Closes the connections idle for kIdleMs by the clock; a timer calls
    // it every few seconds.
    void CloseIdle();

    // The answer to one message, its row kept first when it is to be.
    QByteArray Answer(const QByteArray& message);

private:
    void Accept();

    Database& m_db;
    Clock m_clock;
    QTextStream& m_log;
    QTcpServer m_server;
    QTimer m_idleTimer;
    std::map<QTcpSocket*, qint64> m_sockets; // open connections, last heard from
    std::map<QString, QByteArray> m_kept;    // sender and control id -> hash of the text
    std::deque<QString> m_keptOrder;
    int m_stored = 0;
    // The connections' handlers live with this, the last member: it goes
    // first, so no socket closed by the server's end reaches a member gone.
    QObject m_handlers;
};

} // namespace zemlo::analyser
