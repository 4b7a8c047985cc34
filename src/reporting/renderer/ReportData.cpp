/*
 * Turns a report's query text into rows ready for layout. ParseReportQuery cuts the text at
 * "<Prm>" and either builds a filtered SELECT over a named view or table, or hands the command to
 * BindNamedParameters to swap each :Name for "?". RunReportQuery then runs the bound query and
 * picks each field's kind with DetectKind: the schema tables first, then the driver's type, then
 * the values themselves. It respells each field name with FieldSpelling and builds a ReportData,
 * whose constructor turns date texts in Date fields into QDateTime values. FieldIndex caches its
 * lookups in m_index, so RenameFields must clear that cache.
 */
#include "ReportData.h"

#include "FieldKinds.h"

#include "ReportError.h"
#include "RtfCodec.h"
#include "SchemaDef.h"
#include "SqlText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zemlo::report {

// Binary shares the word "Memo"; String leaves the switch, so any value not listed also falls to
// "String".
QString FieldKindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Memo:
    case FieldKind::Binary:
        return QStringLiteral("Memo");
    case FieldKind::Number:
        return QStringLiteral("Number");
    case FieldKind::Currency:
        return QStringLiteral("Currency");
    case FieldKind::Date:
        return QStringLiteral("Date");
    case FieldKind::String:
        break;
    }
    return QStringLiteral("String");
}

ReportData::ReportData(const RecordSet& rows, std::vector<FieldKind> kinds)
    : m_fields(rows.fieldNames()), m_kinds(std::move(kinds))
{
    // Pads missing kinds with String or drops extra ones, so each field name has exactly one kind.
    m_kinds.resize(static_cast<size_t>(m_fields.size()), FieldKind::String);
    m_rows.reserve(static_cast<size_t>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        std::vector<QVariant> row = rows.row(r);
        for (size_t c = 0; c < row.size(); ++c) {
            QVariant& v = row[c];
            // Only non-null string values in Date fields are converted; a text that AsDateTime
            // cannot read stays a string.
            if (m_kinds[c] == FieldKind::Date && !v.isNull() && v.typeId() == QMetaType::QString) {
                const QDateTime dt = AsDateTime(v);
                if (dt.isValid())
                    v = dt;
            }
        }
        m_rows.push_back(std::move(row));
    }
}

ReportData::ReportData(QStringList fields, std::vector<FieldKind> kinds,
                       std::vector<std::vector<QVariant>> rows)
    : m_fields(std::move(fields)), m_kinds(std::move(kinds)), m_rows(std::move(rows))
{
    m_kinds.resize(static_cast<size_t>(m_fields.size()), FieldKind::String);
}

FieldKind ReportData::kind(int column) const
{
    // An out-of-range column reads as String rather than failing.
    if (column < 0 || column >= static_cast<int>(m_kinds.size()))
        return FieldKind::String;
    return m_kinds[static_cast<size_t>(column)];
}

QVariant ReportData::Value(int row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= columnCount())
        return QVariant();
    const auto& r = m_rows[static_cast<size_t>(row)];
    // A row shorter than the field list gives a null value for the missing columns.
    return column < static_cast<int>(r.size()) ? r[static_cast<size_t>(column)] : QVariant();
}

int ReportData::FieldIndex(const QString& name) const
{
    // The cache key is lower-cased, so "BookingID" and "bookingid" share one entry.
    const QString key = name.toLower();
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd())
        return it.value();
    auto find = [&](const QString& n) {
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields.at(i).compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    int index = find(name);
    if (index < 0) {
        // For "testresult.BookingID" the exact name is tried first, then "BookingID"; only the
        // part after the last dot is tried, so "a.b.c" falls back to "c".
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            index = find(name.mid(dot + 1));
    }
    // Misses are cached as -1 too, which is why renaming the fields has to clear the cache.
    m_index.insert(key, index);
    return index;
}

void ReportData::RenameFields(const QStringList& names)
{
    // A list of the wrong length is ignored, but the cache is still cleared.
    if (names.size() == m_fields.size())
        m_fields = names;
    m_index.clear();
}

ReportData ReportData::Subset(const std::vector<int>& rows) const
{
    std::vector<std::vector<QVariant>> picked;
    picked.reserve(rows.size());
    // Out-of-range indexes are skipped; a repeated index copies that row again.
    for (int r : rows)
        if (r >= 0 && r < size())
            picked.push_back(m_rows[static_cast<size_t>(r)]);
    return ReportData(m_fields, m_kinds, std::move(picked));
}

namespace {

// A column in the named table wins at once. Otherwise a match by field name alone is used, but if
// two tables give that name different kinds the answer is nullopt. An empty table name always
// takes the name-only path.
std::optional<db::Kind> SchemaKind(const QString& table, const QString& field)
{
    std::optional<db::Kind> byName;
    bool ambiguous = false;
    for (const auto* group :
         {&db::VisitTables(), &db::AccountTables(), &db::MasterTables(), &db::SystemTables()}) {
        for (const db::Table& t : *group) {
            for (const db::Column& c : t.columns) {
                if (field.compare(QLatin1String(c.name), Qt::CaseInsensitive) != 0)
                    continue;
                if (!table.isEmpty() &&
                    table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
                    return c.kind;
                if (byName && *byName != c.kind)
                    ambiguous = true;
                byName = c.kind;
            }
        }
    }
    if (ambiguous)
        return std::nullopt;
    return byName;
}

// Nulls are skipped and a byte array decides Binary at once. A number clears allDates and a text
// clears allNumbers, so values 3 and "x" end as String. Any text longer than 255 characters or
// that looks like RTF makes a non-date text field Memo.
FieldKind KindFromValues(const RecordSet& rs, int column)
{
    bool any = false;
    bool allNumbers = true;
    bool allDates = true;
    bool memo = false;
    for (int r = 0; r < rs.size(); ++r) {
        const QVariant v = rs.value(r, column);
        if (v.isNull())
            continue;
        any = true;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            allDates = false;
            continue;
        case QMetaType::QByteArray:
            return FieldKind::Binary;
        default:
            break;
        }
        allNumbers = false;
        const QString s = v.toString();
        if (!LooksLikeStoredDate(s))
            allDates = false;
        if (s.size() > 255 || LooksLikeRtf(s))
            memo = true;
    }
    if (!any)
        return FieldKind::String;
    if (allNumbers)
        return FieldKind::Number;
    if (allDates)
        return FieldKind::Date;
    return memo ? FieldKind::Memo : FieldKind::String;
}

FieldKind DetectKind(const QSqlField& field, const RecordSet& rs, int column)
{
    // The schema is asked before the driver type, so a column declared Date but stored as text
    // (SQLite) still reads as Date.
    if (const auto k = SchemaKind(field.tableName(), field.name())) {
        switch (*k) {
        case db::Kind::Integer:
        case db::Kind::Number:
        case db::Kind::Flag:
        case db::Kind::AutoId:
            return FieldKind::Number;
        case db::Kind::Memo:
            return FieldKind::Memo;
        case db::Kind::Date:
            return FieldKind::Date;
        case db::Kind::Binary:
            return FieldKind::Binary;
        case db::Kind::Text:
            return FieldKind::String;
        }
    }
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
        return FieldKind::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldKind::Date;
    case QMetaType::QByteArray:
        return FieldKind::Binary;
    default:
        // Text and any other driver type are judged by the column's values.
        return KindFromValues(rs, column);
    }
}

// PostgreSQL folds unquoted names to lower case; a report's fields keep
// the spelling the query (or the table) gives them, so that field files
// read "BookingID" on either engine.
QString FieldSpelling(const QString& name, const QString& sql)
{
    // A name with any upper-case letter is kept just as the driver gives it.
    if (name != name.toLower())
        return name;
    // Word boundaries stop "id" from matching inside "BookingID". For "bookingid" and "SELECT
    // BookingID FROM ...", the first match gives "BookingID".
    const QRegularExpression word(QStringLiteral("\\b") + QRegularExpression::escape(name) +
                                      QStringLiteral("\\b"),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = word.match(sql);
    if (m.hasMatch())
        return m.captured(0);
    // If the query text never spells the name, the first schema column with that name, ignoring
    // case, gives the spelling.
    for (const auto* group :
         {&db::VisitTables(), &db::AccountTables(), &db::MasterTables(), &db::SystemTables()})
        for (const db::Table& t : *group)
            for (const db::Column& c : t.columns)
                if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                    return QLatin1String(c.name);
    return name;
}

QVariant ParameterValue(const QString& text)
{
    // Dates typed day first ("05/03/2013", "05-Mar-2013") are bound as
    // dates, so they compare with date fields on both engines.
    static const QRegularExpression dateLike(
        QStringLiteral("^\\d{1,2}[/-][0-9A-Za-z]{1,9}[/-]\\d{2,4}$"));
    // "05/03/2013" and "05-Mar-2013" match. If ToDate rejects the trimmed text, the original
    // untrimmed text is bound as a string.
    if (dateLike.match(text.trimmed()).hasMatch()) {
        const QDate d = ToDate(text.trimmed());
        if (d.isValid())
            return d;
    }
    return text;
}

} // namespace

BoundQuery BindNamedParameters(const QString& sql,
                               const std::function<bool(const QString&, QVariant*)>& lookup)
{
    BoundQuery out;
    // `quote` holds the quote character that opened the current quoted text and is null outside
    // one. A doubled quote such as 'it''s' closes and reopens, so the text stays copied unchanged.
    QChar quote;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out.sql.append(c);
            if (c == quote)
                quote = QChar();
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out.sql.append(c);
            ++i;
            continue;
        }
        // Both colons are copied together, so "x::date" is never read as a parameter named "date".
        if (c == QLatin1Char(':') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char(':')) {
            out.sql.append(QStringLiteral("::")); // a PostgreSQL cast, not a name
            i += 2;
            continue;
        }
        // A name must start with a letter or underscore, so ":1" and ": " are copied as they are.
        if (c == QLatin1Char(':') && i + 1 < sql.size() &&
            (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            qsizetype end = i + 1;
            while (end < sql.size() &&
                   (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            QVariant value;
            if (!lookup(name, &value))
                throw ReportError(QStringLiteral("The query needs a value for :%1").arg(name));
            out.sql.append(QLatin1Char('?'));
            // Values are added in the order the placeholders appear; a name used twice is bound
            // twice.
            out.params << value;
            i = end;
            continue;
        }
        out.sql.append(c);
        ++i;
    }
    return out;
}

BoundQuery ParseReportQuery(const Database& db, const QString& text)
{
    static const QString prm = QStringLiteral("<Prm>");
    const qsizetype at = text.indexOf(prm, 0, Qt::CaseInsensitive);
    // The "<Prm>" marker is found ignoring case, and trailing semicolons are dropped so a WHERE
    // clause can follow.
    QString command = (at < 0 ? text : text.left(at)).trimmed();
    while (command.endsWith(QLatin1Char(';')))
        command.chop(1);
    if (at < 0)
        return BoundQuery{command, {}};

    // name=value pairs, "," between them; a value keeps its blanks inside.
    QVector<QPair<QString, QString>> pairs;
    // Pairs are split on every comma, so a value cannot hold a comma; empty pieces such as a
    // trailing "," are skipped.
    const QStringList parts = text.mid(at + prm.size()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // A piece with no "=" gives an empty name, which is reported as not a name=value
        // parameter.
        const QString name = eq < 0 ? QString() : part.left(eq).trimmed();
        if (!IsIdentifier(name))
            throw ReportError(
                QStringLiteral("\"%1\" is not a name=value parameter").arg(part.trimmed()));
        pairs.append({name, part.mid(eq + 1).trimmed()});
    }

    // Names are checked against the object's real columns before they are written into the SQL;
    // the values are only ever bound.
    if (IsIdentifier(command)) {
        // A view or table name: its rows where each named field has the value.
        QStringList columns;
        try {
            columns = db.Columns(command);
        } catch (const DbError& e) {
            throw ReportError(e.description());
        }
        // "rpttestresult<Prm>BookingID=12" becomes "SELECT * FROM rpttestresult WHERE BookingID =
        // ?" with 12 bound.
        BoundQuery out{QStringLiteral("SELECT * FROM ") + command, {}};
        QStringList conditions;
        for (const auto& [name, value] : pairs) {
            if (!columns.contains(name, Qt::CaseInsensitive))
                throw ReportError(QStringLiteral("%1 has no field %2").arg(command, name));
            conditions << name + QStringLiteral(" = ?");
            out.params << ParameterValue(value);
        }
        if (!conditions.isEmpty())
            out.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        return out;
    }

    QSet<QString> used;
    // Names match ignoring case, and with duplicate pairs the first pair wins.
    BoundQuery out = BindNamedParameters(command, [&](const QString& name, QVariant* value) {
        for (const auto& [n, v] : pairs) {
            if (n.compare(name, Qt::CaseInsensitive) == 0) {
                *value = ParameterValue(v);
                used.insert(n.toLower());
                return true;
            }
        }
        return false;
    });
    // A value the query does not use would quietly widen the report (all
    // visits instead of one), so it is refused.
    for (const auto& [n, v] : pairs)
        if (!used.contains(n.toLower()))
            throw ReportError(QStringLiteral("The query has no parameter :%1").arg(n));
    return out;
}

ReportData RunReportQuery(const Database& db, const BoundQuery& query)
{
    // A blank query fails here with a report message instead of a driver error.
    if (query.sql.trimmed().isEmpty())
        throw ReportError(QStringLiteral("The report has no query"));
    try {
        QSqlQuery q = db.Exec(query.sql, query.params);
        const QSqlRecord record = q.record();
        const RecordSet rs = RecordSet::FromQuery(q);
        std::vector<FieldKind> kinds;
        QStringList names;
        // Kinds and names are read from the record so that each field gets one of each, in column
        // order.
        for (int i = 0; i < record.count(); ++i) {
            kinds.push_back(DetectKind(record.field(i), rs, i));
            names << FieldSpelling(record.fieldName(i), query.sql);
        }
        ReportData data(rs, std::move(kinds));
        // The names list has one entry per record field, so it matches the field count and
        // replaces the driver's spellings.
        data.RenameFields(names);
        return data;
    } catch (const DbError& e) {
        throw ReportError(e.description());
    }
}

} // namespace zemlo::report
