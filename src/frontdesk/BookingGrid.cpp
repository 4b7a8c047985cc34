#include "BookingGrid.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace zemlo::frontdesk {

namespace {

// A whole number of days typed in "Report Days".
std::optional<int> DayCount(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// A date written the ways the grid writes and reads it. Month names are
// English whatever the system's language.
std::optional<QDate> ParseDate(const QString& text)
{
    const QString t = text.trimmed();
    const QLocale c = QLocale::c();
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

double RateValue(const QString& rate)
{
    bool ok = false;
    const double value = rate.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString FormatTotal(double total)
{
    const double whole = std::round(total); // halves away from zero
    const qint64 n = static_cast<qint64>(whole);
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(2, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

std::optional<QDate> DeliveryDate(const QString& reportDays, const QDate& visitDate)
{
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
        if (DayCount(row.reportDays)) {
            if (const std::optional<QDate> d = DeliveryDate(row.reportDays, visitDate))
                row.reportDays = c.toString(*d, QStringLiteral("dd/MM/yyyy"));
        } else if (const std::optional<QDate> d = ParseDate(row.reportDays)) {
            row.reportDays = c.toString(*d, QStringLiteral("dd/MMM/yyyy"));
        }
    }
    return TotalOf(rows);
}

GridTotal TotalOf(const std::vector<BookingRow>& rows)
{
    // The screen keeps the total as a single-precision number.
    float total = 0;
    for (const BookingRow& row : rows)
        total += static_cast<float>(RateValue(row.rate));
    return {total, FormatTotal(total)};
}

QString JoinedTestCodes(const std::vector<BookingRow>& rows)
{
    QStringList codes;
    for (const BookingRow& row : rows)
        if (row.testId != 0)
            codes << row.testCode;
    return codes.join(QLatin1Char(','));
}

} // namespace zemlo::frontdesk
