#include "ReportCode.h"

#include "ReportError.h"
#include "ReportSigning.h"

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

// "Name: value" lines of a body by name (the first of each name).
QList<std::pair<QString, QString>> Fields(const QString& body)
{
    QList<std::pair<QString, QString>> out;
    for (const QString& line : body.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon > 0)
            out.append({line.left(colon), line.mid(colon + 2)});
        else
            out.append({line, QString()});
    }
    return out;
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
    for (const char* sql : {"SELECT LabCode FROM WebReportingDetails", "SELECT CCode FROM Owner",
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
    QString body;
    bool first = true;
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
            body += QStringLiteral("Patient: %1\n")
                        .arg((Text(rows, r, QStringLiteral("Prefix")) + QLatin1Char(' ') +
                              Text(rows, r, QStringLiteral("Patient")))
                                 .trimmed());
        }
        const QString stored = Text(rows, r, QStringLiteral("TestValue"));
        if (stored.isEmpty() || stored == QLatin1String("(Insert)") ||
            stored == QLatin1String("(Comment)"))
            continue;
        body += QStringLiteral("%1: %2\n")
                    .arg(Text(rows, r, QStringLiteral("Item")),
                         (PrintedValue(stored) + QLatin1Char(' ') +
                          Text(rows, r, QStringLiteral("Unit")))
                             .trimmed());
    }
    return body;
}

ReportData WithReportCodes(const ReportData& rows, const Database& db, const QString& home)
{
    const QString lab = LaboratoryCode(db);
    const int id = rows.FieldIndex(QStringLiteral("BookingID"));
    QHash<qint64, QString> codes;
    QStringList fields = rows.fieldNames();
    std::vector<FieldKind> kinds;
    for (int c = 0; c < rows.columnCount(); ++c)
        kinds.push_back(rows.kind(c));
    std::vector<std::vector<QVariant>> out;
    out.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const qint64 visit = rows.Value(r, id).toLongLong();
        auto it = codes.find(visit);
        if (it == codes.end()) {
            const QString body = ReportCodeBody(rows, visit, lab);
            QString error;
            const std::optional<QByteArray> signature =
                SignWithHomeKey(home, body.toUtf8(), &error);
            if (!signature)
                throw ReportError(
                    QStringLiteral("The report's code cannot be signed: %1").arg(error));
            it = codes.insert(visit,
                              body + kSignatureLabel + QString::fromLatin1(signature->toBase64()));
        }
        std::vector<QVariant> row;
        row.reserve(fields.size() + 1);
        for (int c = 0; c < rows.columnCount(); ++c)
            row.push_back(rows.Value(r, c));
        row.push_back(it.value());
        out.push_back(std::move(row));
    }
    fields << QStringLiteral("ReportCode");
    kinds.push_back(FieldKind::Memo);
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
    for (const auto& [name, value] : Fields(check.body)) {
        if (name != QLatin1String("Visit"))
            continue;
        const QStringList parts = value.split(QLatin1Char(' '));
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
    const auto mine = Fields(claimed);
    const auto theirs = Fields(record);
    for (const auto& [name, value] : mine) {
        const auto it = std::find_if(theirs.begin(), theirs.end(),
                                     [&](const auto& f) { return f.first == name; });
        if (it == theirs.end())
            return QStringLiteral("%1: the code says %2, the laboratory's record has no such "
                                  "field")
                .arg(name, value);
        if (it->second != value)
            return QStringLiteral("%1: the code says %2, the laboratory's record %3")
                .arg(name, value, it->second);
    }
    for (const auto& [name, value] : theirs)
        if (std::none_of(mine.begin(), mine.end(), [&](const auto& f) { return f.first == name; }))
            return QStringLiteral("%1: missing from the code, the laboratory's record %2")
                .arg(name, value);
    return {};
}

} // namespace zemlo::report
