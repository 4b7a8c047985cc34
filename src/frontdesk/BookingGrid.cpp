/*
 * Works on the grid's test rows without any widgets. ValidateGrid rewrites each non-blank row's
 * Report Days cell as a date and then totals the rows through TotalOf. TotalOf sums RateValue over
 * all rows and derives the stored amount (WholeTotal) and the shown text (FormatTotal). A date is
 * read first by the fixed-width ParseGridDate and only then by the C-locale formats in ParseDate,
 * and the C locale also writes the dates back. Every function is free of shared state.
 */
#include "BookingGrid.h"

#include "WholeNumbers.h"

#include <QLocale>

namespace zemlo::frontdesk {

namespace {

// A whole number of days typed in "Report Days".
std::optional<int> DayCount(const QString& text)
{
    // Empty text or any non-integer such as "16/12/2026" fails toInt and gives nothing; a signed
    // number such as "-2" is accepted.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// A date written the ways the grid writes and reads it. Month names are
// English whatever the system's language.
// The two forms the grid itself writes, "16/12/2026" and "16/Dec/2026",
// read without the general parser (a save reads every row's date); an
// invalid date in them, or any other text, is left to it.
std::optional<QDate> ParseGridDate(const QString& t)
{
    // Answers -1 as soon as any character in the span is not an ASCII digit, so a letter or space
    // rejects the whole field.
    auto number = [&](qsizetype from, qsizetype count) {
        int n = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t ch = t[i].unicode();
            if (ch < u'0' || ch > u'9')
                return -1;
            n = n * 10 + (ch - u'0');
        }
        return n;
    };
    // Length 10 means dd/MM/yyyy and 11 means dd/MMM/yyyy. The slashes must sit at index 2 and
    // index size - 5, which is 5 for "16/12/2026" and 6 for "16/Dec/2026".
    if ((t.size() != 10 && t.size() != 11) || t[2] != QLatin1Char('/') ||
        t[t.size() - 5] != QLatin1Char('/'))
        return std::nullopt;
    int month = -1;
    if (t.size() == 10) {
        month = number(3, 2);
    } else {
        // The comparison is case-sensitive, so "dec" leaves month at -1 and the text is passed to
        // ParseDate's formats.
        static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const QStringView name = QStringView(t).mid(3, 3);
        for (int m = 0; m < 12; ++m)
            if (name == QLatin1String(names[m]))
                month = m + 1;
    }
    const int day = number(0, 2), year = number(t.size() - 4, 4);
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    // QDate rejects impossible dates such as 31/02/2026, which then fall through to ParseDate's
    // formats.
    const QDate d(year, month, day);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<QDate> ParseDate(const QString& text)
{
    const QString t = text.trimmed();
    if (const std::optional<QDate> d = ParseGridDate(t))
        return d;
    const QLocale c = QLocale::c();
    // The formats are tried in order and the first valid result wins; C-locale month names are
    // English.
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "dd/MMM/yyyy", "yyyy-MM-dd"}) {
        const QDate d = c.toDate(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

} // namespace

bool BookingRow::IsBlank() const
{
    return testId == 0 && testCode.trimmed().isEmpty() && testName.trimmed().isEmpty() &&
           reportDays.trimmed().isEmpty() && rate.trimmed().isEmpty() && outId.trimmed().isEmpty();
}

Money RateValue(const QString& rate)
{
    // Text that Money::Parse cannot read counts as a default Money.
    return Money::Parse(rate).value_or(Money());
}

QString RateText(Money rate)
{
    // 38000 paise gives "380", while 12650 paise goes through Money::ToString.
    if (rate.Paise() % 100 == 0)
        return QString::number(rate.Paise() / 100);
    return rate.ToString();
}

Money WholeTotal(Money total)
{
    return total.Whole(Money::Halves::AwayFromZero);
}

QString FormatTotal(Money total)
{
    // 350.50 rounds to 351. Digits are padded to two before the sign is added, so 7 gives "07" and
    // -5 gives "-05".
    const qint64 n = WholeTotal(total).Paise() / 100;
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(2, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

std::optional<QDate> DeliveryDate(const QString& reportDays, const QDate& visitDate)
{
    // A day count takes precedence. With an invalid visit date it gives nothing rather than trying
    // to read the text as a date.
    if (const std::optional<int> days = DayCount(reportDays)) {
        if (!visitDate.isValid())
            return std::nullopt;
        return visitDate.addDays(*days);
    }
    return ParseDate(reportDays);
}

GridTotal ValidateGrid(std::vector<BookingRow>& rows, const QDate& visitDate)
{
    const QLocale c = QLocale::c();
    for (BookingRow& row : rows) {
        if (row.IsBlank())
            continue;
        // A count becomes dd/MM/yyyy and a date becomes dd/MMM/yyyy, so a second validation turns
        // "01/01/2013" into "01/Jan/2013". Text that is neither stays as it is.
        if (DayCount(row.reportDays)) {
            if (const std::optional<QDate> d = DeliveryDate(row.reportDays, visitDate))
                row.reportDays = c.toString(*d, QStringLiteral("dd/MM/yyyy"));
        } else if (const std::optional<QDate> d = ParseDate(row.reportDays)) {
            row.reportDays = c.toString(*d, QStringLiteral("dd/MMM/yyyy"));
        }
    }
    // The total counts blank rows too, but their empty rate adds nothing.
    return TotalOf(rows);
}

GridTotal TotalOf(const std::vector<BookingRow>& rows)
{
    Money total;
    // Every row is added, blank or not, and an unreadable rate adds the default Money.
    for (const BookingRow& row : rows)
        total += RateValue(row.rate);
    return {total, WholeTotal(total), FormatTotal(total)};
}

} // namespace zemlo::frontdesk
