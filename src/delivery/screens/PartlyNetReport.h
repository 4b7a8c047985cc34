#pragma once
// "&Net" of the partial report screen: the chosen tests' report of its
// visit exported (named patient + "-" + registration number) and mailed,
// to the laboratory's own centre ("LAB") without the e-mail screen when
// "SEND MAIL TO CENTRE" is 1, else to the visit's address as the operator
// confirms it in the e-mail screen.

#include "Database.h"
#include "Paths.h"

#include <QList>
#include <QStringList>

class QWidget;

namespace zemlo {
struct Session;
}

namespace zemlo::delivery {

// Answers whether the message went; every outcome is told to the operator.
bool SendPartlyReport(const Database& db, const Session& session, const PathValues& paths,
                      qint64 bookingId, const QList<qint64>& testIds, const QString& templateFile,
                      const QStringList& templateFiles, QWidget* parent);

} // namespace zemlo::delivery
