/*
 * Keeps each template by its path and returns the same shared read until the file's modification
 * time or size changes.
 */
#include "TemplateCache.h"

#include "TemplateReader.h"

#include <QFileInfo>

namespace zemlo::report {

std::shared_ptr<const ReportTemplate> TemplateCache::Read(const QString& path)
{
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    const qint64 size = file.size();
    const auto kept = m_kept.constFind(path);
    // An invalid time, as for a missing file, never matches, so such a file is always read again.
    if (kept != m_kept.constEnd() && kept->modified == modified && kept->size == size &&
        modified.isValid())
        return kept->read;
    std::shared_ptr<const ReportTemplate> read = ReadTemplateFile(path);
    m_kept.insert(path, {modified, size, read});
    return read;
}

} // namespace zemlo::report
