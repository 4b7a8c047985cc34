/*
 * Checks the fields of one JSON batch record against a table of rules and keeps the checked
 * values. Small builders make the FieldRule entries of the two static tables, BookFields and
 * ReceiptFields. The FieldValues constructor matches each key of a record to its rule and hands
 * the value to the checker for that rule's kind. Each checker either answers the cleaned value or
 * throws LineError through Refuse, so the first bad field ends the record. Text widths come from
 * the stored schema through ColumnWidth, and the readers answer what the constructor stored.
 */
#include "FieldRules.h"

#include "SchemaDef.h"

#include <QJsonArray>
#include <QLocale>
#include <cmath>

namespace zemlo::cli {

namespace {

const QDate kEarliestDay(1980, 1, 1);

FieldRule TextRule(const char* name, const char* table, const char* column)
{
    FieldRule r;
    r.kind = FieldRule::Text;
    r.name = name;
    r.table = table;
    r.column = column;
    return r;
}

// With textToo set, a text of digits stands for the number as well; cr_no is built this way.
FieldRule WholeRule(const char* name, qint64 least, qint64 most, bool textToo = false)
{
    FieldRule r;
    r.kind = FieldRule::Whole;
    r.name = name;
    r.least = least;
    r.most = most;
    r.textToo = textToo;
    return r;
}

FieldRule KindRule(FieldRule::Kind kind, const char* name)
{
    FieldRule r;
    r.kind = kind;
    r.name = name;
    return r;
}

FieldRule ChoiceRule(const char* name, QStringList choices)
{
    FieldRule r = KindRule(FieldRule::Choice, name);
    r.choices = std::move(choices);
    return r;
}

FieldRule CodesRule(const char* name, const char* table, const char* column)
{
    FieldRule r = TextRule(name, table, column);
    r.kind = FieldRule::Codes;
    return r;
}

// Throws, so a checker needs no return after it; the FieldValues constructor lets the LineError
// pass on to its own caller.
[[noreturn]] void Refuse(const QString& reason)
{
    throw LineError{reason};
}

QString Quoted(const char* name)
{
    return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
}

// A typed text: blanks around it dropped, within its column, no control
// characters (a line break or a NUL would reach the stored row and every
// report that prints it).
QString CheckedText(const FieldRule& rule, const QJsonValue& v)
{
    if (!v.isString())
        Refuse(Quoted(rule.name) + QStringLiteral(" must be a text"));
    // Trimming comes before the checks, so the width is weighed on the text that is stored. Line
    // and paragraph separators are refused along with control characters.
    const QString text = v.toString().trimmed();
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            Refuse(Quoted(rule.name) + QStringLiteral(" must not hold control characters"));
    const int width = ColumnWidth(rule.table, rule.column);
    // A width of 0 means the column has no bound, or the rule names no column. size() counts
    // UTF-16 units.
    if (width > 0 && text.size() > width)
        Refuse(Quoted(rule.name) + QStringLiteral(" is longer than %1 characters").arg(width));
    return text;
}

qint64 CheckedWhole(const FieldRule& rule, const QJsonValue& v)
{
    const QString why =
        Quoted(rule.name) +
        QStringLiteral(" must be a whole number from %1 to %2").arg(rule.least).arg(rule.most);
    if (v.isDouble()) {
        // Weighed as a double before it becomes an integer: 1e19 does not fit.
        const double n = v.toDouble();
        // A NaN or an infinity fails isfinite, and 1.9 fails the floor test. The range is weighed
        // before the cast.
        if (!std::isfinite(n) || n != std::floor(n) || n < double(rule.least) ||
            n > double(rule.most))
            Refuse(why);
        return static_cast<qint64>(n);
    }
    if (rule.textToo && v.isString()) {
        const QString text = v.toString().trimmed();
        // At most 18 digits, so toLongLong cannot overflow, since the largest qint64 has 19. A
        // sign, a point or an inner blank fails the digit test, and -1 marks that failure. For
        // example, " 0042 " reads as 42.
        bool digits = !text.isEmpty() && text.size() <= 18;
        for (const QChar c : text)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const qint64 n = digits ? text.toLongLong() : -1;
        if (!digits || n < rule.least || n > rule.most)
            Refuse(why);
        return n;
    }
    Refuse(why);
}

double CheckedAmount(const FieldRule& rule, const QJsonValue& v)
{
    const bool percent = rule.kind == FieldRule::Percent;
    const double most = percent ? 100 : kLargestAmount;
    // A value that is not a JSON number becomes -1, which the range test then refuses.
    const double n = v.isDouble() ? v.toDouble() : -1;
    // Two decimals at most, as written: the shortest text that reads back
    // as the same double is what the file held (134235103.48, whose
    // hundredfold is not whole in binary, is two decimals all the same).
    const QString written = QString::number(n, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = written.indexOf(QLatin1Char('.'));
    const double paise = n * 100;
    // For example, 12.5 is written "12.5", with one decimal, and passes. 12.345 has three decimals
    // and is refused. 7 is written without any point and passes.
    if (!v.isDouble() || !std::isfinite(n) || n < 0 || n > most ||
        (point >= 0 && written.size() - point - 1 > 2))
        Refuse(Quoted(rule.name) +
               (percent ? QStringLiteral(" must be a percentage from 0 to 100 with at most two "
                                         "decimals")
                        : QStringLiteral(" must be an amount from 0 to 1000000000 with at most "
                                         "two decimals")));
    // Rounding the hundredfold snaps the double to the nearest whole hundredth, so the answer is
    // the two-decimal value itself.
    return std::round(paise) / 100;
}

QDate CheckedDay(const FieldRule& rule, const QJsonValue& v, const QDate& today)
{
    const QDate latest = today.addYears(1);
    // A value that is not a text, or a text not in ISO form, gives an invalid day and is refused.
    // The upper bound moves with the `today` the caller passes.
    const QDate d = v.isString() ? QDate::fromString(v.toString().trimmed(), Qt::ISODate) : QDate();
    if (!d.isValid() || d < kEarliestDay || d > latest)
        Refuse(Quoted(rule.name) +
               QStringLiteral(" must be a day written YYYY-MM-DD from %1 to %2")
                   .arg(kEarliestDay.toString(Qt::ISODate), latest.toString(Qt::ISODate)));
    return d;
}

QString CheckedChoice(const FieldRule& rule, const QJsonValue& v)
{
    const QString text = v.isString() ? v.toString().trimmed() : QString();
    // Matched without regard to case but answered in the listed spelling, so "m" reads back as
    // "M".
    for (const QString& choice : rule.choices)
        if (v.isString() && text.compare(choice, Qt::CaseInsensitive) == 0)
            return choice;
    QStringList listed;
    for (const QString& choice : rule.choices)
        listed << QLatin1Char('"') + choice + QLatin1Char('"');
    // The message puts "or" before the last choice. For Lab and Doctor it reads must be "Lab" or
    // "Doctor"; three choices give "a", "b" or "c".
    const QString last = listed.takeLast();
    Refuse(Quoted(rule.name) + QStringLiteral(" must be ") +
           (listed.isEmpty() ? last
                             : listed.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last));
}

QStringList CheckedCodes(const FieldRule& rule, const QJsonValue& v)
{
    // Each code is weighed as a Text against the rule's column, and a code that is blank once
    // trimmed is refused. Repeated codes are kept as given.
    if (!v.isArray() || v.toArray().isEmpty())
        Refuse(Quoted(rule.name) + QStringLiteral(" must list at least one test code"));
    QStringList codes;
    for (const QJsonValue& item : v.toArray()) {
        const QString code = CheckedText(rule, item);
        if (code.isEmpty())
            Refuse(Quoted(rule.name) + QStringLiteral(" must hold test codes"));
        codes << code;
    }
    return codes;
}

} // namespace

const std::vector<FieldRule>& BookFields()
{
    // Built once, on the first call, and the reference handed out stays valid for the rest of the
    // run. A booking record may hold only the fields named here.
    static const std::vector<FieldRule> rules = {
        KindRule(FieldRule::Day, "date"),
        TextRule("centre", "Booking", "CentreCode"),
        TextRule("prefix", "Booking", "Prefix"),
        TextRule("patient", "Booking", "Patient"),
        ChoiceRule("sex", {QStringLiteral("M"), QStringLiteral("F")}),
        WholeRule("age_years", 0, 150),
        WholeRule("age_months", 0, 11),
        WholeRule("age_days", 0, 31),
        TextRule("doctor", "Booking", "DoctorCode"),
        CodesRule("tests", "BookingItem", "TestCode"),
        TextRule("mobile", "Booking", "Mob"),
        TextRule("email", "Booking", "Email"),
        TextRule("record_no", "Booking", "CareOf"),
        WholeRule("cr_no", 1, kLargestId, true),
        TextRule("sample", "Booking", "Sample"),
        TextRule("sample_by", "Booking", "SampleBy"),
        KindRule(FieldRule::Amount, "charges"),
    };
    return rules;
}

const std::vector<FieldRule>& ReceiptFields()
{
    // The receipt's fields. Ids reach up to kLargestId, and discount_by reads back as Lab or
    // Doctor.
    static const std::vector<FieldRule> rules = {
        WholeRule("booking_id", 1, kLargestId),
        KindRule(FieldRule::Day, "booking_date"),
        WholeRule("reg_no", 1, kLargestId),
        KindRule(FieldRule::Day, "date"),
        KindRule(FieldRule::Amount, "paid"),
        KindRule(FieldRule::Percent, "discount_percent"),
        KindRule(FieldRule::Amount, "discount_amount"),
        ChoiceRule("discount_by", {QStringLiteral("Lab"), QStringLiteral("Doctor")}),
    };
    return rules;
}

int ColumnWidth(const char* table, const char* column)
{
    // Rules without a column, such as Whole, Day, Amount and Choice, pass null here and are not
    // bounded.
    if (!table || !column)
        return 0;
    // Searches the visit, account and master tables in that order and answers the first match. The
    // table name must match exactly, while the column name may differ in case.
    for (const auto* tables : {&db::VisitTables(), &db::AccountTables(), &db::MasterTables()})
        for (const db::Table& t : *tables)
            if (qstrcmp(t.name, table) == 0)
                for (const db::Column& c : t.columns)
                    if (qstricmp(c.name, column) == 0)
                        return c.size;
    return 0;
}

FieldValues::FieldValues(const QJsonObject& record, const std::vector<FieldRule>& rules,
                         const QDate& today)
{
    for (auto it = record.begin(); it != record.end(); ++it) {
        const FieldRule* rule = nullptr;
        // Rules are looked up by exact name, and a key that no rule names is refused at once, so a
        // misspelt field fails the whole record.
        for (const FieldRule& r : rules)
            if (it.key() == QLatin1String(r.name))
                rule = &r;
        if (!rule)
            Refuse(QStringLiteral("unknown field \"%1\"").arg(it.key()));
        const QJsonValue v = it.value();
        // Not given: null, and an empty text where a number may come as text.
        if (v.isNull() || (rule->textToo && v.isString() && v.toString().trimmed().isEmpty()))
            continue;
        // Each case stores a different QVariant type (QString, qint64, double, QDate or
        // QStringList), which the matching reader converts back.
        switch (rule->kind) {
        case FieldRule::Text:
            m_values[it.key()] = CheckedText(*rule, v);
            break;
        case FieldRule::Whole:
            m_values[it.key()] = CheckedWhole(*rule, v);
            break;
        case FieldRule::Amount:
        case FieldRule::Percent:
            m_values[it.key()] = CheckedAmount(*rule, v);
            break;
        case FieldRule::Day:
            m_values[it.key()] = CheckedDay(*rule, v, today);
            break;
        case FieldRule::Choice:
            m_values[it.key()] = CheckedChoice(*rule, v);
            break;
        case FieldRule::Codes:
            m_values[it.key()] = CheckedCodes(*rule, v);
            break;
        }
    }
}

QString FieldValues::text(const QString& name) const
{
    const auto it = m_values.find(name);
    // A missing field reads as an empty text, the same as one that was never given.
    return it == m_values.end() ? QString() : it->second.toString();
}

std::optional<qint64> FieldValues::whole(const QString& name) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? std::nullopt : std::optional(it->second.toLongLong());
}

std::optional<double> FieldValues::amount(const QString& name) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? std::nullopt : std::optional(it->second.toDouble());
}

std::optional<QDate> FieldValues::day(const QString& name) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? std::nullopt : std::optional(it->second.toDate());
}

QStringList FieldValues::codes(const QString& name) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? QStringList() : it->second.toStringList();
}

} // namespace zemlo::cli
