#pragma once
// Standard input read as JSON Lines for a batch command: one record a line,
// a line that cannot be taken reported by its number and the rest still read.

#include "Database.h"
#include "Prompter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace zemlo::cli {

// Why a line cannot be taken; its reason is reported after the line number.
struct LineError
{
    QString reason;
};

// Keeps what the rules tell the operator, to report it as the line's reason.
class CollectingPrompter final : public Prompter
{
public:
    // Texts in `passOver` are left out of the reason (a prompt that only
    // follows the message that says what is wrong).
    explicit CollectingPrompter(QStringList passOver = {}) : m_passOver(std::move(passOver)) {}

    Answer show(const Message& message) override
    {
        if (!message.text.isEmpty())
            m_texts << message.text.simplified();
        return message.defaultAnswer;
    }
    void status(const QString&, StatusPicture) override {}
    QString Take()
    {
        QStringList texts;
        for (const QString& t : std::as_const(m_texts))
            if (!m_passOver.contains(t))
                texts << t;
        m_texts.clear();
        return texts.join(QStringLiteral("; "));
    }

private:
    QStringList m_passOver;
    QStringList m_texts;
};

// Calls `take(lineNo, object)` for each line of standard input that holds a
// JSON object, numbering lines from 1 and passing over blank ones. A line
// that is not a JSON object, or for which `take` throws LineError or DbError,
// is reported on `err` as "zemlo <command>: line N: <reason>". Returns the
// exit status: 0 when every line was taken, 1 otherwise or when standard
// input cannot be read.
template <typename Take> int TakeJsonLines(const QString& command, QTextStream& err, Take&& take)
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        err << "zemlo " << command << ": cannot read standard input\n";
        return 1;
    }
    int lineNo = 0;
    int failed = 0;
    while (!in.atEnd()) {
        const QByteArray raw = in.readLine();
        ++lineNo;
        if (raw.trimmed().isEmpty())
            continue;
        auto fail = [&](const QString& reason) {
            ++failed;
            err << "zemlo " << command << ": line " << lineNo << ": " << reason << "\n";
            err.flush();
        };
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(raw, &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
            fail(parseError.error != QJsonParseError::NoError
                     ? QStringLiteral("not JSON: %1").arg(parseError.errorString())
                     : QStringLiteral("not a JSON object"));
            continue;
        }
        try {
            take(lineNo, doc.object());
        } catch (const LineError& e) {
            fail(e.reason);
        } catch (const DbError& e) {
            fail(e.description());
        }
    }
    return failed == 0 ? 0 : 1;
}

} // namespace zemlo::cli
