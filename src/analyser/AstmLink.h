#pragma once
// The serial analyser link at work: bytes from the port through the frame
// receiver, each complete message read and kept as a CELLDATA row, and the
// analyser answered only with ACK and NAK. The port is read through the
// serial dialogue; nothing here shows a window, so the link runs in the
// headless receiver (`zemlo analyser`) beside the desktop program.
//
//   AstmLink link(*port, *cellDb, clock, log);
//   while (link.Pump(1000)) {}

#include "AstmFrames.h"
#include "SerialDialogue.h"

#include <QDateTime>
#include <QTextStream>
#include <functional>

namespace zemlo {
class Database;
}

namespace zemlo::analyser {

using Clock = std::function<QDateTime()>;

class AstmLink final
{
public:
    // Limits the database's busy wait to astm::kStoreWaitMs.
    AstmLink(QIODevice& port, Database& cellDb, Clock clock, QTextStream& log);

    // Waits at most `waitMs` for bytes and deals with what came; false once
    // the port is gone.
    bool Pump(int waitMs);

    // Rows written so far.
    int Stored() const { return m_stored; }

private:
    bool Keep(const QByteArray& records);

    SerialDialogue m_talk;
    Database& m_db;
    Clock m_clock;
    QTextStream& m_log;
    AstmReceiver m_rx;
    int m_stored = 0;
};

} // namespace zemlo::analyser
