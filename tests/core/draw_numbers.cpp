// Not a test: a second workstation for tst_counter_processes. Draws
// numbers with Database::NextNumber into Receipt.ReceiptNo, one
// transaction per receipt, and prints each number once it is committed.
//   draw_numbers DATABASE-URL COUNT
#include "Database.h"
#include "RecordWriter.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace zemlo;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout), err(stderr);
    if (args.size() != 3) {
        err << "draw_numbers DATABASE-URL COUNT\n";
        return 2;
    }
    QString error;
    const auto config = DatabaseConfig::FromUrl(args[1], &error);
    auto db = config ? Database::Open(*config, &error) : nullptr;
    if (!db) {
        err << error << "\n";
        return 1;
    }
    try {
        for (int i = 0; i < args[2].toInt(); ++i) {
            Transaction tx(*db);
            const qint64 no =
                db->NextNumber(QStringLiteral("Receipt"), QStringLiteral("ReceiptNo"));
            RecordWriter::Insert(
                tx, QStringLiteral("Receipt"),
                {{QStringLiteral("ReceiptNo"), no}, {QStringLiteral("BookingID"), i}});
            tx.Commit();
            out << no << Qt::endl;
        }
    } catch (const DbError& e) {
        err << e.description() << "\n";
        return 1;
    }
    return 0;
}
