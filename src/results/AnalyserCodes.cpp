/*
 * Stores the laboratory's analyser-code map in the AnalyserCode table and applies it to
 * record-layout messages. SaveAnalyserCodes runs CheckAnalyserCodes first and then replaces every
 * row. DecodeRecords reads a message as HL7 or ASTM, matches each result's code to a map line and
 * scales its value by that line's factor through Scaled. Key is the one normalisation used both to
 * find duplicates when saving and to match codes when decoding.
 */
#include "AnalyserCodes.h"

#include "AstmRecords.h"
#include "Database.h"
#include "Decimal.h"
#include "Hl7Messages.h"
#include "ResultValue.h"

#include <QSqlQuery>
#include <set>

namespace zemlo::results {

namespace {

// Codes are compared in this form, so "wbc " and "WBC" count as one code when saving and match
// each other when decoding.
QString Key(const QString& code)
{
    return code.trimmed().toUpper();
}

// A leading point gets a zero first, so ".5" is read as "0.5"; a text that FromDigits refuses
// gives nothing.
std::optional<Decimal> Factor(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    return Decimal::FromDigits(t);
}

// The value times the factor, exactly, read the way result entry reads
// values: a "<" or ">" qualifier stays in front of the scaled number
// ("<0.5" x 1000 is "<500") and a decimal comma is a point ("6,5" x 1000
// is 6500). A value that is no number ("+++") is taken as sent when the
// factor is 1, and not at all otherwise (a wrong number is worse than
// none).
QString Scaled(const QString& value, const QString& factor)
{
    const QString sent = analyser::WithDecimalPoint(value);
    const std::optional<Decimal> by = Factor(factor.trimmed());
    // A factor of 1, or one that cannot be read, returns the value as sent with only the comma
    // turned into a point, even when the value is no number.
    if (!by || *by == Decimal::FromInteger(1))
        return sent;
    const ResultValue read = ReadResultValue(sent);
    // A value read with a unit is dropped rather than scaled.
    if (!read.IsNumber() || !read.unit.isEmpty())
        return {};
    QString digits = read.digits;
    // Bare fractions get their leading zero, as Factor does for factors: ".5" becomes "0.5" and
    // "-.5" becomes "-0.5".
    if (digits.startsWith(QLatin1Char('.')))
        digits.prepend(QLatin1Char('0'));
    else if (digits.startsWith(QLatin1String("-.")))
        digits.insert(1, QLatin1Char('0'));
    const std::optional<Decimal> v = Decimal::FromDigits(digits);
    const std::optional<Decimal> product = v ? v->Times(*by) : std::nullopt;
    if (!product)
        return {};
    const char* qualifier = "";
    switch (read.qualifier) {
    case ValueQualifier::Below:
        qualifier = "<";
        break;
    case ValueQualifier::AtMost:
        qualifier = "<=";
        break;
    case ValueQualifier::Above:
        qualifier = ">";
        break;
    case ValueQualifier::AtLeast:
        qualifier = ">=";
        break;
    case ValueQualifier::None:
        break;
    }
    return QLatin1String(qualifier) + product->ToText();
}

} // namespace

std::vector<AnalyserCode> LoadAnalyserCodes(Database& db)
{
    std::vector<AnalyserCode> codes;
    QSqlQuery q = db.Exec(QStringLiteral(
        "SELECT AnalyserCode, TestCode, Factor FROM AnalyserCode ORDER BY AnalyserCode"));
    while (q.next()) {
        // A NULL factor, or one that does not convert to a Decimal, is shown as "1".
        const std::optional<Decimal> f =
            q.value(2).isNull() ? std::nullopt : Decimal::FromDouble(q.value(2).toDouble());
        codes.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                         f ? f->ToText() : QStringLiteral("1")});
    }
    return codes;
}

// Lines are checked in the given order and the first problem met is returned.
QString CheckAnalyserCodes(const std::vector<AnalyserCode>& codes)
{
    std::set<QString> seen;
    for (const AnalyserCode& c : codes) {
        if (c.code.trimmed().isEmpty())
            return QStringLiteral("Every line needs the analyser's code.");
        if (c.testCode.trimmed().isEmpty())
            return QStringLiteral("The analyser code %1 needs a test code.").arg(c.code.trimmed());
        if (c.code.trimmed().size() > 20 || c.testCode.trimmed().size() > 20)
            return QStringLiteral("Codes are at most 20 characters long.");
        if (!seen.insert(Key(c.code)).second)
            return QStringLiteral("The analyser code %1 is listed twice.").arg(c.code.trimmed());
        const std::optional<Decimal> f = Factor(c.factor);
        if (!f || !(*f > Decimal::FromInteger(0)))
            return QStringLiteral("The factor of %1 must be a number above 0.")
                .arg(c.code.trimmed());
    }
    return {};
}

void SaveAnalyserCodes(Database& db, const std::vector<AnalyserCode>& codes)
{
    // The check runs before the transaction starts. It also ensures that Factor yields a value for
    // every line dereferenced below.
    const QString refusal = CheckAnalyserCodes(codes);
    if (!refusal.isEmpty())
        throw DbError(refusal);
    Transaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM AnalyserCode"));
    for (const AnalyserCode& c : codes)
        db.Execute(
            QStringLiteral(
                "INSERT INTO AnalyserCode (AnalyserCode, TestCode, Factor) VALUES (?, ?, ?)"),
            {c.code.trimmed(), c.testCode.trimmed(), Factor(c.factor)->ToDouble()});
    tx.Commit();
}

DecodedMessage DecodeRecords(const QString& message, const std::vector<AnalyserCode>& codes,
                             QStringList* unmapped)
{
    // A message starting with "MSH" goes to the HL7 reader and any other to the ASTM reader; an
    // unreadable one gives an empty result with decoded left false.
    const QByteArray bytes = message.toLatin1();
    const analyser::AnalyserMessage m =
        bytes.startsWith("MSH") ? analyser::ParseHl7(bytes).content : analyser::ParseAstm(bytes);
    DecodedMessage out;
    if (!m.Readable())
        return out;
    for (const analyser::AnalyserResult& r : m.results) {
        const auto mapped = std::find_if(codes.begin(), codes.end(), [&](const AnalyserCode& c) {
            return Key(c.code) == Key(r.code);
        });
        if (mapped == codes.end()) {
            // The list compares codes exactly, so "wbc" and "WBC" sent in one message are both
            // listed.
            if (unmapped && !unmapped->contains(r.code))
                *unmapped << r.code;
            continue;
        }
        CellValue v{mapped->testCode, true, Scaled(r.value, mapped->factor)};
        // A mapped code whose scaled value is empty keeps its line; decoded turns true only once
        // some value is nonempty.
        if (!v.value.isEmpty())
            out.decoded = true;
        out.values.push_back(v);
    }
    return out;
}

} // namespace zemlo::results
