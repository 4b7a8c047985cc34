// Fuzz target: the JSON Lines reader of `zemlo book` and `zemlo receipt`
// with both tables of field rules: every line is taken or refused with a
// reason naming its place, and no field that passes breaks its rule.
#include "FieldRules.h"
#include "FuzzInput.h"
#include "JsonLines.h"

#include <QBuffer>
#include <cmath>

using namespace zemlo::cli;

namespace {

// For each rule whose field the line carries, re-tests the value FieldValues accepted against that
// rule's own bounds; fields the line lacks are skipped.
void Check(const FieldValues& f, const std::vector<FieldRule>& rules)
{
    for (const FieldRule& rule : rules) {
        const QString name = QLatin1String(rule.name);
        if (!f.has(name))
            continue;
        switch (rule.kind) {
        case FieldRule::Whole: {
            const qint64 n = *f.whole(name);
            if (n < rule.least || n > rule.most)
                zemlo::fuzz::Finding("a whole number out of its range passed");
            break;
        }
        case FieldRule::Amount:
        case FieldRule::Percent: {
            const double a = *f.amount(name);
            // Amount and Percent share one check: a NaN or infinity fails isfinite, so an accepted
            // "NaN" would be a finding, as would -1 or anything above kLargestAmount.
            if (!std::isfinite(a) || a < 0 || a > kLargestAmount)
                zemlo::fuzz::Finding("an amount out of its range passed");
            break;
        }
        case FieldRule::Text: {
            // A width of zero or less counts as no limit, so only positive widths are enforced.
            const int width = ColumnWidth(rule.table, rule.column);
            if (width > 0 && f.text(name).size() > width)
                zemlo::fuzz::Finding("a text wider than its column passed");
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = zemlo::fuzz::Bytes(data, size);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QString messages;
    QTextStream err(&messages);
    // A fixed date keeps runs of the same input reproducible.
    const QDate today(2026, 12, 13);
    int taken = 0;
    TakeJsonLines(in, QStringLiteral("fuzz.jsonl"), err, [&](int, const QJsonObject& line) {
        // Each line goes through both rule tables, so a refusal by one does not stop the other.
        for (const auto* rules : {&BookFields(), &ReceiptFields()}) {
            try {
                Check(FieldValues(line, *rules, today), *rules);
                ++taken;
            } catch (const LineError& e) {
                if (e.reason.isEmpty())
                    zemlo::fuzz::Finding("a refusal without a reason");
            }
        }
    });
    // QTextStream buffers its writes, so it is flushed before the collected messages are read.
    err.flush();
    // Every message must begin with the file name passed to TakeJsonLines and a colon.
    for (const QString& m : messages.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!m.startsWith(QLatin1String("fuzz.jsonl:")))
            zemlo::fuzz::Finding("a message that does not name the file and line");
    return 0;
}
