#pragma once
// Report templates read once and kept while their file stays as it was.
// A day's reports print one template hundreds of times; reading and
// checking its XML each time cost as much as laying out a page. An edited
// template (another modification time or size) is read again, so a
// template changed while the program runs prints as it now is.

#include "ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>

namespace zemlo::report {

class TemplateCache final
{
public:
    // The template of the file `path`, read when it is not kept or its
    // file changed. Throws ReportError as ReadTemplateFile does.
    std::shared_ptr<const ReportTemplate> Read(const QString& path);

private:
    struct Kept
    {
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<const ReportTemplate> read;
    };
    QHash<QString, Kept> m_kept;
};

} // namespace zemlo::report
