#include "ResultImport.h"

#include "SaveBatch.h"

#include "EnterResult.h"
#include "Prompter.h"
#include "ResultValue.h"
#include "Session.h"
#include "VisitResults.h"

#include <QHash>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <map>

namespace zemlo::results {

namespace {

// Collects what the rules would say to an operator; a calculated value is
// taken as offered.
class RecordingPrompter final : public Prompter
{
public:
    Answer show(const Message& message) override
    {
        messages << message.text;
        return message.defaultAnswer;
    }
    void status(const QString&, StatusPicture) override {}
    QStringList messages;
};

struct CsvRecord
{
    int line = 0;
    QStringList fields;
};

// RFC 4180 records: quoted fields may hold commas, quotes ("") and line
// breaks; a record's line is the one it starts on. A quote left open
// swallows the rest of the file: the problem names the line it opened on.
std::vector<CsvRecord> ReadCsv(QIODevice& input, ImportProblem* error)
{
    QTextStream in(&input);
    const QString text = in.readAll();
    std::vector<CsvRecord> records;
    CsvRecord current{1, {}};
    QString field;
    bool quoted = false, wasQuoted = false;
    int line = 1;
    int quoteLine = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
            quoteLine = line;
        } else if (c == QLatin1Char(',')) {
            current.fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r')) {
            continue;
        } else if (c == QLatin1Char('\n')) {
            current.fields << field;
            records.push_back(current);
            field.clear();
            wasQuoted = false;
            current = {++line, {}};
        } else {
            field += c;
        }
    }
    if (quoted) {
        *error = {quoteLine, QStringLiteral("a quoted field is not closed")};
        return {};
    }
    if (!field.isEmpty() || !current.fields.isEmpty()) {
        current.fields << field;
        records.push_back(current);
    }
    // Blank lines carry nothing.
    std::erase_if(records, [](const CsvRecord& r) {
        return r.fields.size() == 1 && r.fields.first().trimmed().isEmpty();
    });
    return records;
}

struct Row
{
    int line = 0;
    qint64 testId = 0;
    QString parameter;
    QString value;
};

struct Visit
{
    qint64 bookingId = 0;
    std::vector<Row> rows;
};

// The booked row a line belongs to: its profile's, or its own test's.
qint64 BookedTest(const ResultLine& line)
{
    return line.profileId != 0 ? line.profileId : line.testId;
}

// The line of booked test `testId` that `parameter` names: by the
// parameter's name first, then its formula code, then its short name
// (ISN); the first line of the test that matches.
std::optional<size_t> ParameterLine(const ResultLines& lines, qint64 testId,
                                    const QString& parameter)
{
    const std::function<QString(const ResultLine&)> keys[] = {
        [](const ResultLine& l) { return l.item; },
        [](const ResultLine& l) { return l.formula; },
        [](const ResultLine& l) { return l.isn; },
    };
    for (const auto& key : keys)
        for (size_t i = 0; i < lines.size(); ++i)
            if (BookedTest(lines[i]) == testId &&
                key(lines[i]).trimmed().compare(parameter, Qt::CaseInsensitive) == 0 &&
                !parameter.isEmpty())
                return i;
    return std::nullopt;
}

enum class FormulaKind { None, Calculation, Check };

// A formula that computes a value, one that checks the values above it
// ("N+L+M+E+B=100"), or a code that only names its line.
FormulaKind KindOfFormula(const QString& formula)
{
    const QString f = formula.trimmed();
    if (f.size() < 2)
        return FormulaKind::None;
    const FormulaReading r = ReadFormula(f, [](const QString&) { return QStringLiteral("1"); });
    switch (r.end) {
    case FormulaReading::PlainCode:
        return FormulaKind::None;
    case FormulaReading::Comparison:
        return FormulaKind::Check;
    default:
        return FormulaKind::Calculation;
    }
}

// The message when the formula of `lines[row]` gives another value than
// the line holds: compared at the decimals the line's value is written
// with, a ratio's ":1" aside.
std::optional<QString> FormulaDisagrees(const ResultLines& lines, size_t row)
{
    const std::optional<Decimal> computed = FormulaValue(lines, row);
    if (!computed)
        return std::nullopt;
    QString held = lines[row].value.trimmed();
    if (held.endsWith(QLatin1String(":1")))
        held.chop(2);
    const ResultValue read = ReadResultValue(held);
    if (read.IsPlainNumber()) {
        const qsizetype dot = read.digits.indexOf(QLatin1Char('.'));
        const int decimals = dot < 0 ? 0 : static_cast<int>(read.digits.size() - dot - 1);
        const std::optional<Decimal> value = Decimal::FromDigits(read.digits);
        if (value && computed->Rounded(decimals) == *value)
            return std::nullopt;
    }
    return QStringLiteral("\"%1\" is %2 but its formula gives %3; %2 is kept")
        .arg(lines[row].item.trimmed(), lines[row].value.trimmed(), computed->ToText());
}

// The CSV line a message about `lines[row]` names: the row that gave its
// value, else the nearest given line of the same test above it (the last
// value a calculation took), else the test's first given line.
int WarningLine(const ResultLines& lines, const std::map<size_t, int>& given, size_t row)
{
    if (const auto it = given.find(row); it != given.end())
        return it->second;
    std::optional<int> above, first;
    for (const auto& [index, line] : given) {
        if (BookedTest(lines[index]) != BookedTest(lines[row]))
            continue;
        if (!first)
            first = line;
        if (index < row)
            above = line;
    }
    return above.value_or(first.value_or(given.begin()->second));
}

} // namespace

ImportReport ImportResults(Database& db, const Session& session, QIODevice& input)
{
    ImportReport report;
    ImportProblem error;
    std::vector<CsvRecord> records = ReadCsv(input, &error);
    if (!error.reason.isEmpty() || records.empty()) {
        report.problems.push_back(
            error.reason.isEmpty() ? ImportProblem{0, QStringLiteral("the file is empty")} : error);
        return report;
    }
    QHash<QString, int> column;
    const QStringList header = records.front().fields;
    for (int i = 0; i < header.size(); ++i)
        column.insert(header[i].trimmed().toLower(), i);
    const bool byKey = column.contains(QStringLiteral("booking_id"));
    QStringList needed{QStringLiteral("test_code"), QStringLiteral("parameter"),
                       QStringLiteral("value")};
    if (!byKey)
        needed << QStringLiteral("date") << QStringLiteral("reg_no");
    for (const QString& name : needed)
        if (!column.contains(name)) {
            const bool visitKey = name == QLatin1String("date") || name == QLatin1String("reg_no");
            report.problems.push_back(
                {records.front().line,
                 visitKey
                     ? QStringLiteral("the header has no column booking_id, nor date and reg_no")
                     : QStringLiteral("the header has no column %1").arg(name)});
            return report;
        }

    // An analyser's file may carry an outsourced test's results too:
    // every booked test is loaded, whatever the entry screen leaves out.
    SettingsValues everyTest = session.Settings;
    everyTest.Set(QStringLiteral("SHOW OUT SOURCE TEST"), 1);

    // The rows, checked and gathered by visit in the order visits appear.
    std::vector<Visit> visits;
    std::map<qint64, size_t> visitIndex;
    std::map<qint64, VisitResults> loaded;
    QHash<QString, qint64> testIds; // upper-case code -> TestID
    auto fail = [&](int line, const QString& reason) { report.problems.push_back({line, reason}); };
    for (size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& rec = records[r];
        auto field = [&](const char* name) {
            const int at = column.value(QString::fromLatin1(name));
            return at < rec.fields.size() ? rec.fields[at].trimmed() : QString();
        };
        if (rec.fields.size() != header.size()) {
            fail(rec.line, QStringLiteral("%1 fields where the header has %2")
                               .arg(rec.fields.size())
                               .arg(header.size()));
            continue;
        }
        try {
            qint64 bookingId = 0;
            if (byKey) {
                bool whole = false;
                bookingId = field("booking_id").toLongLong(&whole);
                if (!whole || bookingId <= 0) {
                    fail(rec.line, QStringLiteral("booking_id \"%1\" is no visit number")
                                       .arg(field("booking_id")));
                    continue;
                }
            } else {
                const QDate dated = QDate::fromString(field("date"), Qt::ISODate);
                bool whole = false;
                const qint64 regNo = field("reg_no").toLongLong(&whole);
                if (!dated.isValid()) {
                    fail(
                        rec.line,
                        QStringLiteral("date \"%1\" is not written yyyy-mm-dd").arg(field("date")));
                    continue;
                }
                if (!whole || regNo <= 0) {
                    fail(rec.line, QStringLiteral("reg_no \"%1\" is no registration number")
                                       .arg(field("reg_no")));
                    continue;
                }
                const std::optional<qint64> found = PatientResults::FindVisit(db, regNo, dated);
                if (!found) {
                    fail(rec.line, QStringLiteral("no visit with reg_no %1 on %2")
                                       .arg(regNo)
                                       .arg(dated.toString(Qt::ISODate)));
                    continue;
                }
                bookingId = *found;
            }
            if (!loaded.contains(bookingId)) {
                std::optional<VisitResults> v = PatientResults::Load(db, everyTest, bookingId);
                if (!v) {
                    fail(rec.line, QStringLiteral("no visit with booking_id %1 and tests booked")
                                       .arg(bookingId));
                    continue;
                }
                loaded.emplace(bookingId, std::move(*v));
            }
            const QString code = field("test_code").toUpper();
            if (!testIds.contains(code)) {
                QSqlQuery q =
                    db.Exec(QStringLiteral("SELECT TestID FROM Test WHERE UPPER(TestCode) = ? "
                                           "ORDER BY TestID"),
                            {code});
                testIds.insert(code, q.next() ? q.value(0).toLongLong() : 0);
                q.finish();
            }
            const qint64 testId = testIds.value(code);
            const VisitResults& v = loaded.at(bookingId);
            if (testId == 0 || !v.shownTests.contains(testId)) {
                fail(rec.line, QStringLiteral("test \"%1\" is not booked on visit %2")
                                   .arg(field("test_code"))
                                   .arg(bookingId));
                continue;
            }
            const QString value = field("value");
            if (value.isEmpty()) {
                fail(rec.line, QStringLiteral("no value"));
                continue;
            }
            if (value.size() > 255) {
                fail(rec.line, QStringLiteral("a value of more than 255 characters"));
                continue;
            }
            // A control character (a NUL, a bell, a line break inside
            // quotes) would be stored as text that prints like a number
            // and is never weighed against its range.
            if (std::any_of(value.begin(), value.end(),
                            [](QChar c) { return c.category() == QChar::Other_Control; })) {
                fail(rec.line, QStringLiteral("a value holding a control character"));
                continue;
            }
            if (!visitIndex.contains(bookingId)) {
                visitIndex.emplace(bookingId, visits.size());
                visits.push_back({bookingId, {}});
            }
            visits[visitIndex.at(bookingId)].rows.push_back(
                {rec.line, testId, field("parameter"), value});
        } catch (const DbError& e) {
            fail(rec.line, e.description());
        }
    }

    // Each visit: values into their lines, the lines of the tests touched
    // confirmed in order, whole or not at all; a few hundred visits share a
    // commit (SaveBatch), counted as saved once it is done.
    SaveBatch batch(db);
    RecordingPrompter prompter;
    const EvaluationSettings settings = [&] {
        EvaluationSettings s = EvaluationSettings::From(session.Settings);
        s.highlightAbnormal = true; // an analyser's values are always weighed
        return s;
    }();
    for (Visit& visit : visits) {
        VisitResults& v = loaded.at(visit.bookingId);
        std::map<size_t, int> given; // line index -> CSV line
        QList<qint64> touched;
        for (const Row& row : visit.rows) {
            const std::optional<size_t> at = ParameterLine(v.lines, row.testId, row.parameter);
            if (!at) {
                fail(row.line, QStringLiteral("test has no parameter \"%1\"").arg(row.parameter));
                continue;
            }
            if (given.contains(*at)) {
                fail(row.line, QStringLiteral("parameter \"%1\" is given twice, first on line %2")
                                   .arg(row.parameter)
                                   .arg(given.at(*at)));
                continue;
            }
            given.emplace(*at, row.line);
            v.lines[*at].value = row.value;
            const qint64 booked = BookedTest(v.lines[*at]);
            if (!touched.contains(booked))
                touched << booked;
        }
        if (given.empty())
            continue;
        QList<int> lines;
        for (const auto& [index, line] : given)
            lines << line;
        auto failVisit = [&](const QString& reason) {
            for (int line : lines)
                fail(line, reason);
        };

        std::optional<QString> stop;
        for (size_t i = 0; i < v.lines.size() && !stop; ++i) {
            ResultLine& l = v.lines[i];
            if (!touched.contains(BookedTest(l)))
                continue;
            const FormulaKind formula = KindOfFormula(l.formula);
            if (!given.contains(i) && formula == FormulaKind::None)
                continue;
            const int line = WarningLine(v.lines, given, i);
            prompter.messages.clear();
            // A value the file gives, or one the line already holds, is kept
            // on a calculated line: the formula fills only an empty one, and
            // says so when it would give another value.
            const bool keep = formula == FormulaKind::Calculation &&
                              (given.contains(i) || !l.value.trimmed().isEmpty());
            EnterOutcome outcome;
            if (keep) {
                if (const std::optional<QString> other = FormulaDisagrees(v.lines, i))
                    prompter.messages << *other;
                FinishEntry(l, settings, EntryKind::PatientWise, prompter);
            } else {
                outcome = EnterResult(v.lines, i, settings, EntryKind::PatientWise, prompter);
            }
            if (outcome.stopped) {
                stop = QStringLiteral("%1 (%2), visit not saved").arg(outcome.message, l.item);
                continue;
            }
            for (const QString& m : prompter.messages)
                report.warnings.push_back({line, m});
        }
        if (stop) {
            failVisit(*stop);
            continue;
        }
        for (qint64 booked : touched)
            v.confirmedTests.insert(booked);
        try {
            batch.Run(
                [&] {
                    Transaction tx(db);
                    PatientResults::Write(tx, v, session);
                    tx.Commit();
                    const int rows = static_cast<int>(given.size());
                    return SaveBatch::Committed([&report, rows] {
                        report.rowsSaved += rows;
                        ++report.visitsSaved;
                    });
                },
                [&fail, lines](const QString& reason) {
                    for (int line : lines)
                        fail(line, reason);
                });
        } catch (const DbError& e) {
            failVisit(e.description());
        }
    }
    batch.Commit();
    const auto byLine = [](const ImportProblem& a, const ImportProblem& b) {
        return a.line < b.line;
    };
    std::stable_sort(report.problems.begin(), report.problems.end(), byLine);
    std::stable_sort(report.warnings.begin(), report.warnings.end(), byLine);
    return report;
}

} // namespace zemlo::results
