#include "ReportCode.h"

#include "ReportError.h"
#include "ReportSigning.h"
#include "ResultValue.h"

#include <QCryptographicHash>
#include <QHash>
#include <QLocale>
#include <QStringList>

namespace zemlo::report {

namespace {

const QStringList kFields = {QStringLiteral("BookingID"), QStringLiteral("RegNo"),
                             QStringLiteral("Dated"),     QStringLiteral("Patient"),
                             QStringLiteral("Item"),      QStringLiteral("TestValue"),
                             QStringLiteral("Unit")};

QString Text(const ReportData& rows, int row, const QString& field)
{
    const int c = rows.FieldIndex(field);
    return c < 0 ? QString() : rows.Value(row, c).toString().simplified();
}

// The value as the templates print it: a "*" that marks it out of range on
// the entry screen is dropped.
QString PrintedValue(const QString& stored)
{
    QString v = stored.trimmed();
    if (v.startsWith(QLatin1Char('*')))
        v = v.remove(QLatin1Char('*')).trimmed();
    return v;
}

struct Field
{
    QString key;  // the test, the name and which of that name: unique in a body
    QString name; // as the operator reads it: "Urine Routine / Colour"
    QString value;
};

// The "Name: value" lines of a body. An item is known by the test whose
// "Test:" line it follows and by how many of its name came before in that
// test: urine and stool both have a "Colour", and neither may be compared
// with the other.
QList<Field> Fields(const QString& body)
{
    QList<Field> out;
    QString test;
    QHash<QString, int> seen;
    for (const QString& line : body.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        const QString name = colon > 0 ? line.left(colon) : line;
        const QString value = colon > 0 ? line.mid(colon + 2) : QString();
        if (name == QLatin1String("Test")) {
            test = value;
            continue;
        }
        const QString shown =
            test.isEmpty() || test == name ? name : test + QStringLiteral(" / ") + name;
        const int n = seen[shown]++;
        out.append({shown + QLatin1Char('#') + QString::number(n), shown, value});
    }
    return out;
}

// Age and sex as the report prints them: "32 Yrs / Female".
QString AgeSex(const ReportData& rows, int r)
{
    QStringList age;
    const std::pair<const char*, const char*> parts[] = {
        {"AgeYear", "Yrs"}, {"AgeMonth", "Mths"}, {"AgeDay", "Days"}};
    for (const auto& [field, unit] : parts) {
        const QString v = Text(rows, r, QLatin1String(field));
        if (v.toDouble() > 0)
            age << v + QLatin1Char(' ') + QLatin1String(unit);
    }
    const QString sex = Text(rows, r, QStringLiteral("Sex"));
    if (age.isEmpty() && sex.isEmpty())
        return {};
    const QString word = sex.startsWith(QLatin1Char('F'))   ? QStringLiteral("Female")
                         : sex.startsWith(QLatin1Char('M')) ? QStringLiteral("Male")
                                                            : sex;
    return age.join(QLatin1Char(' ')) + QStringLiteral(" / ") + word;
}

// The Flag column as printed: "H" or "L" for a value outside its range,
// "*" for an abnormal value that cannot be weighed against it.
QString Flag(const QString& stored, const QString& range)
{
    if (!stored.trimmed().startsWith(QLatin1Char('*')))
        return {};
    switch (CompareToRange(stored, range)) {
    case RangeSide::High:
        return QStringLiteral("H");
    case RangeSide::Low:
        return QStringLiteral("L");
    default:
        return QStringLiteral("*");
    }
}

QString Joined(const QStringList& parts)
{
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(QLatin1Char(' '));
}

} // namespace

bool HasReportCodeFields(const ReportData& rows)
{
    for (const QString& f : kFields)
        if (rows.FieldIndex(f) < 0)
            return false;
    return true;
}

QString LaboratoryCode(const Database& db)
{
    // Owner.CCode is not among them: it is the same company code in every
    // laboratory and would not tell one from another.
    for (const char* sql : {"SELECT LabCode FROM Owner", "SELECT LabCode FROM WebReportingDetails",
                            "SELECT FirmName FROM Owner"}) {
        const QVariantList row = db.FirstRow(QLatin1String(sql));
        const QString code = row.value(0).toString().simplified();
        if (!code.isEmpty())
            return code;
    }
    return QStringLiteral("LAB");
}

QString ReportCodeBody(const ReportData& rows, qint64 bookingId, const QString& labCode)
{
    const int id = rows.FieldIndex(QStringLiteral("BookingID"));
    const int testId = rows.FieldIndex(QStringLiteral("TestID"));
    // Rows per test, for the rule of the templates' test heading: a test of
    // one line named like its test prints no heading of its own.
    QHash<QString, int> rowsOfTest;
    for (int r = 0; r < rows.size(); ++r)
        if (rows.Value(r, id).toLongLong() == bookingId && testId >= 0)
            ++rowsOfTest[rows.Value(r, testId).toString()];
    QString body;
    bool first = true;
    QString lastTest;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.Value(r, id).toLongLong() != bookingId)
            continue;
        if (first) {
            first = false;
            const QVariant dated = rows.Value(r, rows.FieldIndex(QStringLiteral("Dated")));
            body += QStringLiteral("Lab: %1\n").arg(labCode);
            body += QStringLiteral("Visit: %1 %2\n")
                        .arg(Text(rows, r, QStringLiteral("RegNo")),
                             QLocale::c().toString(AsDate(dated), QStringLiteral("dd/MMM/yyyy")));
            const QString patient = (Text(rows, r, QStringLiteral("Prefix")) + QLatin1Char(' ') +
                                     Text(rows, r, QStringLiteral("Patient")))
                                        .trimmed();
            const QString ageSex = AgeSex(rows, r);
            body += QStringLiteral("Patient: %1\n")
                        .arg(ageSex.isEmpty() ? patient : patient + QStringLiteral(", ") + ageSex);
        }
        const QString stored = Text(rows, r, QStringLiteral("TestValue"));
        if (stored.isEmpty() || stored == QLatin1String("(Insert)") ||
            stored == QLatin1String("(Comment)"))
            continue;
        const QString item = Text(rows, r, QStringLiteral("Item"));
        const QString test = Text(rows, r, QStringLiteral("TestName"));
        const QString testKey = testId >= 0 ? rows.Value(r, testId).toString() : test;
        if (testKey != lastTest) {
            lastTest = testKey;
            const bool ownHeading =
                !(rowsOfTest.value(testKey) == 1 && test.compare(item, Qt::CaseInsensitive) == 0);
            // Every test's items are known by their test, also where the
            // report prints no heading for it.
            body += QStringLiteral("Test: %1\n").arg(ownHeading || test.isEmpty() ? test : item);
        }
        const QString range = Text(rows, r, QStringLiteral("Normal"));
        body += QStringLiteral("%1: %2\n")
                    .arg(item,
                         Joined({PrintedValue(stored), Flag(stored, range),
                                 Text(rows, r, QStringLiteral("Unit")),
                                 range.isEmpty() ? QString() : QStringLiteral("(%1)").arg(range)}));
    }
    return body;
}

QString SignedReportText(const QString& body)
{
    const QByteArray full = body.toUtf8();
    if (full.size() + kSignatureLineBytes <= kMaxReportCodeBytes)
        return body;
    // Too much for a code that scans at 150 dpi: the visit and the patient
    // in words, the results by their digest, which the laboratory's record
    // gives again when the code is checked.
    const QStringList lines = body.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString compact;
    int results = 0;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("Lab: ")) || line.startsWith(QLatin1String("Visit: ")) ||
            line.startsWith(QLatin1String("Patient: ")))
            compact += line + QLatin1Char('\n');
        else if (!line.startsWith(QLatin1String("Test: ")))
            ++results;
    }
    const QByteArray digest = QCryptographicHash::hash(full, QCryptographicHash::Sha256);
    compact += QStringLiteral("%1%2 results, SHA-256 %3\n")
                   .arg(kDigestLabel)
                   .arg(results)
                   .arg(QString::fromLatin1(digest.toBase64()));
    return compact;
}

ReportData WithReportCodes(const ReportData& rows, const Database& db, const QString& home,
                           QStringList* warnings)
{
    const QString lab = LaboratoryCode(db);
    // Without a usable key the report is printed without its code (the
    // templates then leave the code and its caption out) and the operator
    // is told why; nothing is signed with a key nobody can check.
    const QString keyProblem = SigningKeyProblem(home);
    if (!keyProblem.isEmpty() && warnings)
        warnings->append(
            QStringLiteral("The report is printed without its QR code: %1").arg(keyProblem));
    const int id = rows.FieldIndex(QStringLiteral("BookingID"));
    struct Code
    {
        QString text;
        QString caption;
    };
    QHash<qint64, Code> codes;
    QStringList fields = rows.fieldNames();
    std::vector<FieldKind> kinds;
    for (int c = 0; c < rows.columnCount(); ++c)
        kinds.push_back(rows.kind(c));
    std::vector<std::vector<QVariant>> out;
    out.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const qint64 visit = rows.Value(r, id).toLongLong();
        auto it = codes.find(visit);
        if (it == codes.end() && !keyProblem.isEmpty())
            it = codes.insert(visit, {});
        if (it == codes.end()) {
            const QString body = SignedReportText(ReportCodeBody(rows, visit, lab));
            QString error;
            const std::optional<QByteArray> signature =
                SignWithHomeKey(home, body.toUtf8(), &error);
            if (!signature)
                throw ReportError(
                    QStringLiteral("The report's code cannot be signed: %1").arg(error));
            const bool digest = body.contains(QLatin1Char('\n') + kDigestLabel);
            it = codes.insert(visit,
                              {body + kSignatureLabel + QString::fromLatin1(signature->toBase64()),
                               digest ? kDigestCodeCaption : kFullCodeCaption});
        }
        std::vector<QVariant> row;
        row.reserve(fields.size() + 2);
        for (int c = 0; c < rows.columnCount(); ++c)
            row.push_back(rows.Value(r, c));
        row.push_back(it.value().text);
        row.push_back(it.value().caption);
        out.push_back(std::move(row));
    }
    fields << QStringLiteral("ReportCode") << QStringLiteral("ReportCodeCaption");
    kinds.push_back(FieldKind::Memo);
    kinds.push_back(FieldKind::String);
    return ReportData(fields, kinds, std::move(out));
}

ReportCodeCheck CheckReportCode(const QString& code, const QByteArray& publicPem)
{
    ReportCodeCheck check;
    const QString text = code.endsWith(QLatin1Char('\n')) ? code.chopped(1) : code;
    const qsizetype at = text.lastIndexOf(QLatin1Char('\n') + kSignatureLabel);
    if (at < 0) {
        check.problem = QStringLiteral("the code carries no signature");
        return check;
    }
    check.body = text.left(at + 1);
    for (const Field& f : Fields(check.body)) {
        if (f.name == QLatin1String("Lab") && check.lab.isEmpty())
            check.lab = f.value;
        if (f.name != QLatin1String("Visit"))
            continue;
        const QStringList parts = f.value.split(QLatin1Char(' '));
        check.regNo = parts.value(0).toLongLong();
        check.dated = QLocale::c().toDate(parts.value(1), QStringLiteral("dd/MMM/yyyy"));
        break;
    }
    const QByteArray signature =
        QByteArray::fromBase64(text.mid(at + 1 + kSignatureLabel.size()).trimmed().toLatin1(),
                               QByteArray::AbortOnBase64DecodingErrors);
    if (signature.isEmpty() || !VerifySignature(publicPem, check.body.toUtf8(), signature)) {
        check.problem = QStringLiteral("the signature does not match the text");
        return check;
    }
    check.genuine = true;
    return check;
}

QString FieldDifference(const QString& claimed, const QString& record)
{
    const QList<Field> mine = Fields(claimed);
    const QList<Field> theirs = Fields(record);
    const auto byKey = [](const QList<Field>& fields, const QString& key) {
        return std::find_if(fields.begin(), fields.end(),
                            [&](const Field& f) { return f.key == key; });
    };
    for (const Field& f : mine) {
        const auto it = byKey(theirs, f.key);
        if (it == theirs.end())
            return QStringLiteral("%1: the code says %2, the laboratory's record has no such "
                                  "field")
                .arg(f.name, f.value);
        if (it->value != f.value)
            return QStringLiteral("%1: the code says %2, the laboratory's record %3")
                .arg(f.name, f.value, it->value);
    }
    for (const Field& f : theirs)
        if (byKey(mine, f.key) == mine.end())
            return QStringLiteral("%1: missing from the code, the laboratory's record %2")
                .arg(f.name, f.value);
    return {};
}

} // namespace zemlo::report
