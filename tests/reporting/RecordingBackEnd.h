#pragma once
// A printer that records its jobs: raw jobs with the bytes the file held
// when it was sent, rich-text jobs with the page's text.

#include "PrintBackEnd.h"

#include <QFile>
#include <QTextDocument>
#include <vector>

namespace zemlo::reporting::test {

class RecordingBackEnd final : public PrintBackEnd
{
public:
    struct Job
    {
        bool rich = false;
        QString path;
        QByteArray bytes;
        QString text;
    };

    bool PrintRaw(const QString& filePath, QString* error) override
    {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = filePath + QStringLiteral(": ") + file.errorString();
            return false;
        }
        jobs.push_back({false, filePath, file.readAll(), QString()});
        return true;
    }
    bool PrintRich(const QTextDocument& page, const QString& jobName, QString*) override
    {
        jobs.push_back({true, jobName, QByteArray(), page.toPlainText()});
        return true;
    }
    QString PrinterName(bool laser) const override
    {
        return laser ? QStringLiteral("Laser") : QStringLiteral("Dot matrix");
    }
    QString PrinterPort(bool) const override { return QStringLiteral("recorder"); }

    std::vector<Job> jobs;
};

} // namespace zemlo::reporting::test
