#pragma once
// Files of the text report engine: reading templates and pages with the
// operator's messages, clearing the output folder, writing pages whole.

#include <QByteArray>
#include <QString>
#include <optional>

namespace zemlo::reporting {

// The text of a file. A missing folder shows the path and "Check location
// of  File  "; a missing file shows the path and "Check File  ", after which
// the file named like it with "TXT" in place of its last three characters
// is copied to the path and read (so a missing rich-text page falls back to
// the text page of the same number). Any other failure shows its
// description. Nothing when the file could not be read.
std::optional<QString> ReadTextFile(const QString& path);

// Deletes every file in `folder` (sub-folders stay); `tempFolder` when
// `folder` is empty. A missing folder is created. A failure shows its
// description, a line break, "Please Clear Dir " and the temp folder.
bool ClearFolder(const QString& folder, const QString& tempFolder);

// Writes `bytes` as the whole file; false with the reason on failure.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);

// The bytes of a text page: one byte a character, as the printers'
// character tables expect (characters they cannot print become "?").
QByteArray TextPageBytes(const QString& page);

} // namespace zemlo::reporting
