#pragma once
// A file (or standard input) read as JSON Lines for a batch command: one
// record a line, a line that cannot be taken reported as "FILE:LINE: reason"
// and the rest still read.

#include "Database.h"
#include "FieldRules.h"
#include "Prompter.h"
#include "SaveBatch.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <poll.h>

namespace zemlo::cli {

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

// The name standard input goes by in messages.
inline const QString kStandardInput = QStringLiteral("<stdin>");

// Opens `path` ("-" or empty: standard input) into `file`; answers the name
// messages give it, or an empty text with the reason on `err`.
inline QString OpenJsonLines(const QString& command, const QString& path, QFile& file,
                             QTextStream& err)
{
    const bool standardInput = path.isEmpty() || path == QLatin1String("-");
    if (standardInput ? file.open(stdin, QIODevice::ReadOnly)
                      : (file.setFileName(path), file.open(QIODevice::ReadOnly)))
        return standardInput ? kStandardInput : path;
    err << "zemlo " << command << ": cannot read " << (standardInput ? kStandardInput : path)
        << ": " << file.errorString() << "\n";
    return QString();
}

// The longest line taken: a record is a few hundred characters.
inline constexpr qint64 kLongestLine = 64 * 1024;

namespace detail {

// Whether a line can be read from `in` without waiting: a file always can,
// a pipe or terminal only when its writer has sent one.
inline bool LineWaiting(QIODevice& in)
{
    if (in.canReadLine())
        return true;
    auto* file = qobject_cast<QFile*>(&in);
    if (!file || file->handle() < 0)
        return true;
    pollfd p{file->handle(), POLLIN, 0};
    return ::poll(&p, 1, 0) != 0;
}

// The loop of TakeJsonLines; `beforeWaiting` runs before a read that
// would wait for the writer.
template <typename Take, typename BeforeWaiting>
int ReadJsonLines(QIODevice& in, const QString& name, QTextStream& err, int& failed, Take&& take,
                  BeforeWaiting&& beforeWaiting)
{
    int lineNo = 0;
    for (;;) {
        if (!LineWaiting(in))
            beforeWaiting();
        if (in.atEnd())
            break;
        QByteArray raw = in.readLine(kLongestLine + 1);
        ++lineNo;
        auto fail = [&](const QString& reason) {
            ++failed;
            err << name << ':' << lineNo << ": " << reason << "\n";
            err.flush();
        };
        if (raw.size() >= kLongestLine && !raw.endsWith('\n')) {
            while (!in.atEnd() && !raw.endsWith('\n'))
                raw = in.readLine(kLongestLine + 1);
            fail(QStringLiteral("the line is longer than %1 characters").arg(kLongestLine));
            continue;
        }
        if (raw.trimmed().isEmpty())
            continue;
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

} // namespace detail

// Reads `in` line by line, numbering lines from 1 and passing over blank
// ones, and calls `take(lineNo, object)` for each line that holds a JSON
// object. A line that is not one (or is longer than kLongestLine), or for
// which `take` throws LineError or DbError, is reported on `err` as
// "<name>:<line>: <reason>". Returns the exit status: 0 when every line
// was taken, 1 otherwise.
template <typename Take>
int TakeJsonLines(QIODevice& in, const QString& name, QTextStream& err, Take&& take)
{
    int failed = 0;
    return detail::ReadJsonLines(in, name, err, failed, take, [] {});
}

// The same, each line's record saved as one record of `batch`: `take`
// saves it and answers what to do once it is committed (print its line of
// output). A record whose batch is lost is reported as its line's failure.
// The batch is committed before waiting for input and at the end.
template <typename Take>
int TakeJsonLines(QIODevice& in, const QString& name, QTextStream& err, SaveBatch& batch,
                  Take&& take)
{
    int failed = 0;
    detail::ReadJsonLines(
        in, name, err, failed,
        [&](int lineNo, const QJsonObject& object) {
            batch.Run([&] { return take(lineNo, object); },
                      [&err, &failed, name, lineNo](const QString& reason) {
                          ++failed;
                          err << name << ':' << lineNo << ": " << reason << "\n";
                          err.flush();
                      });
        },
        [&] { batch.Commit(); });
    batch.Commit();
    return failed == 0 ? 0 : 1;
}

} // namespace zemlo::cli
