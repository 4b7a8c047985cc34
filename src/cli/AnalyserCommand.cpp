/*
 * Runs a receiver that stores an analyser's messages in the cell-counter SQLite database.
 * execute() checks that exactly one transport was named, each with its matching protocol. It then
 * opens the existing CellData file and hands the database and a current-time Clock either to an
 * AstmLink pumped on a serial port or to an Hl7Listener driven by the Qt event loop. Usage errors
 * exit with 2 and open failures with 1; otherwise the command runs until its link stops.
 */
#include "AstmLink.h"
#include "Command.h"
#include "Database.h"
#include "Hl7Listener.h"
#include "Options.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPort>

namespace zemlo::cli {

namespace {

class AnalyserCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("analyser"); }
    QString summary() const override
    {
        return QStringLiteral("receive an analyser's results into the cell-counter database: "
                              "--serial DEV --astm | --listen [ADDR:]PORT --hl7");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home"), QStringLiteral("serial"), QStringLiteral("baud"),
                      QStringLiteral("listen")},
                     {QStringLiteral("astm"), QStringLiteral("hl7"), QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo analyser [--home DIR] --serial DEVICE [--baud 9600] --astm\n"
                   "zemlo analyser [--home DIR] --listen [ADDRESS:]PORT --hl7\n"
                   "  Runs until stopped, keeping each message of the analyser as a row of\n"
                   "  the cell-counter database (CellData.db) for the \"Cell Data\" screen.\n"
                   "  --astm: framed records on a serial line; --hl7: HL7 v2 result\n"
                   "  messages over TCP (MLLP), on 127.0.0.1 unless an address is given.\n"
                   "  A message is acknowledged only once its row is stored.\n";
            return 0;
        }
        const bool serial = opts.has(QStringLiteral("serial"));
        const bool tcp = opts.has(QStringLiteral("listen"));
        std::optional<qint64> baud;
        // Naming both transports or neither is an error. So is a transport without its own
        // protocol or with the other one, e.g. --serial together with --hl7.
        if (parsed && serial == tcp)
            error = QStringLiteral("give either --serial or --listen");
        else if (parsed && serial &&
                 (!opts.has(QStringLiteral("astm")) || opts.has(QStringLiteral("hl7"))))
            error = QStringLiteral("--serial goes with --astm");
        else if (parsed && tcp &&
                 (!opts.has(QStringLiteral("hl7")) || opts.has(QStringLiteral("astm"))))
            error = QStringLiteral("--listen goes with --hl7");
        else if (parsed)
            baud = opts.number(QStringLiteral("baud"), 9600, 300, 921600, &error);
        if (!parsed || !baud) {
            err << "zemlo analyser: " << error << "\n";
            return 2;
        }
        const PathValues paths = ResolvePaths(ResolveHome(opts.value(QStringLiteral("home"))));
        // The database file must already exist; this command never creates one.
        if (!QFileInfo::exists(paths.CellDataPath)) {
            err << "zemlo analyser: " << paths.CellDataPath << " does not exist\n";
            return 1;
        }
        DatabaseConfig cfg;
        cfg.engine = Engine::Sqlite;
        cfg.sqlitePath = paths.CellDataPath;
        auto db = Database::Open(cfg, &error);
        if (!db) {
            err << "zemlo analyser: cannot open " << paths.CellDataPath << ": " << error << "\n";
            return 1;
        }
        // Both links take the time from this clock, which answers the local current time at each
        // call.
        const analyser::Clock clock = [] { return QDateTime::currentDateTime(); };
        if (serial)
            return RunSerial(opts.value(QStringLiteral("serial")), qint32(*baud), *db, clock, out,
                             err);
        return RunTcp(opts.value(QStringLiteral("listen")), *db, clock, out, err);
    }

private:
    static int RunSerial(const QString& device, qint32 baud, Database& db,
                         const analyser::Clock& clock, QTextStream& out, QTextStream& err)
    {
        QString why;
        std::unique_ptr<QSerialPort> port = OpenSerialPort(device, baud, &why);
        if (!port) {
            err << "zemlo analyser: cannot open " << device << ": " << why << "\n";
            return 1;
        }
        out << "Listening on " << device << " at " << baud << " baud." << Qt::endl;
        analyser::AstmLink link(*port, db, clock, out);
        // Pump(1000) is called again and again until it answers false.
        while (link.Pump(1000)) {
        }
        // The loop ends only when Pump fails, so this path always exits with 1.
        return 1; // the port went away: the service manager starts us again
    }

    static int RunTcp(const QString& where, Database& db, const analyser::Clock& clock,
                      QTextStream& out, QTextStream& err)
    {
        // [ADDRESS:]PORT; the address defaults to loopback, so that nothing
        // off this computer reaches the receiver unless the laboratory says so.
        const qsizetype colon = where.lastIndexOf(QLatin1Char(':'));
        const QString host = colon < 0 ? QStringLiteral("127.0.0.1") : where.left(colon);
        bool ok = false;
        const uint port = where.mid(colon + 1).toUInt(&ok);
        QHostAddress address;
        // A non-number port, a port of 0 or above 65535, or an address QHostAddress cannot parse
        // all exit with 2. Brackets around the host are stripped first, so "[::1]" is parsed as
        // "::1".
        if (!ok || port == 0 || port > 65535 ||
            !address.setAddress(host.startsWith(QLatin1Char('[')) ? host.mid(1).chopped(1)
                                                                  : host)) {
            err << "zemlo analyser: --listen takes [ADDRESS:]PORT, not " << where << "\n";
            return 2;
        }
        analyser::Hl7Listener listener(db, clock, out);
        QString why;
        if (!listener.Listen(address, quint16(port), &why)) {
            err << "zemlo analyser: cannot listen on " << where << ": " << why << "\n";
            return 1;
        }
        out << "Listening on " << address.toString() << ":" << listener.Port() << "." << Qt::endl;
        // The listener works inside the Qt event loop. exec() returns only when the application
        // quits, and its code becomes the exit status.
        return QCoreApplication::exec();
    }
};

} // namespace

std::unique_ptr<Command> MakeAnalyserCommand()
{
    return std::make_unique<AnalyserCommand>();
}

} // namespace zemlo::cli
