/*
 * Builds page and combined file paths from a job's folder and extension.
 */
#include "ReportJob.h"

#include <QDir>

namespace zemlo::reporting {

QString PageFileNumber(int pageNo)
{
    // Pads to three digits: 7 gives "007", and 1234 stays "1234".
    return QStringLiteral("%1").arg(pageNo, 3, 10, QLatin1Char('0'));
}

QString ReportJob::PagePath(int pageNo, const QString& ext) const
{
    return QDir(OutputFolder).filePath(PageFileNumber(pageNo) + ext);
}

QString ReportJob::CombinedPath() const
{
    return QDir(OutputFolder).filePath(QStringLiteral("Rpt") + OutputExt);
}

} // namespace zemlo::reporting
