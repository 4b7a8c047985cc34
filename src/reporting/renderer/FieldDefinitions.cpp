/*
 * Turns a query's columns into field-definition text and saves it. WriteFieldDefinitionFile
 * creates the target folder, builds the text with FieldDefinitionText and writes through
 * QSaveFile, so the old file is replaced only when commit succeeds.
 */
#include "FieldDefinitions.h"

#include "ReportError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace zemlo::report {

QString FieldDefinitionText(const ReportData& data)
{
    QString text;
    // Each column gives one line; data with no columns gives an empty text.
    for (int i = 0; i < data.columnCount(); ++i)
        text += data.fieldNames().at(i) + QLatin1Char('\t') + FieldKindName(data.kind(i)) +
                QStringLiteral("\t100\n");
    return text;
}

void WriteFieldDefinitionFile(const ReportData& data, const QString& path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw ReportError(QStringLiteral("Cannot create the folder %1").arg(info.absolutePath()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    file.write(FieldDefinitionText(data).toUtf8());
    if (!file.commit())
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace zemlo::report
