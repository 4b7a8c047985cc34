#include "SqlParameters.h"

#include "SqlText.h"

#include <QDate>
#include <QRegularExpression>
#include <vector>

namespace zemlo::reporting {

namespace {

const QString EmptyDateMask = QStringLiteral("__/__/____");

struct Placeholder
{
    int start = 0; // at the opening double quote
    int end = 0;   // after the closing double quote
    QString value; // the field's text
};

bool IsDateText(const QString& text)
{
    return text == EmptyDateMask || IsDate(text);
}

QVariant DateValue(const QString& text)
{
    const QDate d = ToDate(text);
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// What the old query text would have received: a date as
// day/three-letter month/year, other texts as typed.
QString PastedText(const QString& text)
{
    return IsDateText(text) ? DayMonthNameText(text) : text;
}

QVariant BareValue(const QString& text)
{
    if (IsDateText(text))
        return DateValue(text);
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong whole = t.toLongLong(&ok);
    if (ok)
        return whole;
    const double number = t.toDouble(&ok);
    if (ok)
        return number;
    return text;
}

// Placeholders may be written with blanks around their "&" (" & Name & "
// in double quotes); the blanks are taken out so the placeholder reads as
// one token. Outside text literals every blank before or after an "&" goes,
// as the old query texts expect. Inside a literal an "&" is the operator's
// text ('Blood & Urine') and stays as written, except in a placeholder.
QString WithoutBlanksAroundAmpersands(const QString& sql)
{
    static const QRegularExpression placeholder(QStringLiteral("\" *& *([^\"&]*?) *& *\""));
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    int at = 0;
    while (at < n) {
        const int quote = sql.indexOf(QLatin1Char('\''), at);
        QString outside = sql.mid(at, quote < 0 ? n - at : quote - at);
        outside.replace(QLatin1String(" &"), QLatin1String("&"));
        outside.replace(QLatin1String("& "), QLatin1String("&"));
        out += outside;
        if (quote < 0)
            break;
        // The literal up to its closing quote; a doubled quote closes and
        // reopens it, which leaves the text as it is.
        int close = sql.indexOf(QLatin1Char('\''), quote + 1);
        if (close < 0)
            close = n - 1;
        QString literal = sql.mid(quote, close + 1 - quote);
        literal.replace(placeholder, QStringLiteral("\"&\\1&\""));
        out += literal;
        at = close + 1;
    }
    return out;
}

std::vector<Placeholder> FindPlaceholders(const QString& s, const ScreenFieldLookup& fields)
{
    std::vector<Placeholder> found;
    if (!fields)
        return found;
    const QString open = QStringLiteral("\"&");
    const QString close = QStringLiteral("&\"");
    int at = s.indexOf(open);
    while (at >= 0) {
        const int next = s.indexOf(open, at + 2);
        const int pieceEnd = next < 0 ? s.size() : next;
        const int closeAt = s.indexOf(close, at + 2);
        const bool overlaps = !found.empty() && at < found.back().end;
        if (closeAt >= 0 && closeAt < pieceEnd && !overlaps) {
            const QString name = s.mid(at + 2, closeAt - at - 2);
            if (const auto value = fields(name))
                found.push_back({at, closeAt + 2, *value});
        }
        at = next;
    }
    return found;
}

} // namespace

BoundSql ReplaceSqlParameters(const QString& sqlIn, const ScreenFieldLookup& fields,
                              const QVariantList& params)
{
    const QString s = WithoutBlanksAroundAmpersands(sqlIn);
    const std::vector<Placeholder> holders = FindPlaceholders(s, fields);

    auto holderAt = [&holders](int pos) -> const Placeholder* {
        for (const Placeholder& h : holders) {
            if (h.start == pos)
                return &h;
        }
        return nullptr;
    };
    auto holdersWithin = [&holders](int from, int to) {
        std::vector<const Placeholder*> inside;
        for (const Placeholder& h : holders) {
            if (h.start > from && h.end <= to)
                inside.push_back(&h);
        }
        return inside;
    };
    // The literal's text with its placeholders replaced, quotes undoubled.
    auto substitute = [&s](int from, int to, const std::vector<const Placeholder*>& inside) {
        QString text;
        int pos = from;
        for (const Placeholder* h : inside) {
            text += s.mid(pos, h->start - pos);
            text += PastedText(h->value);
            pos = h->end;
        }
        text += s.mid(pos, to - pos);
        return text;
    };

    BoundSql out;
    int callerParam = 0;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        if (const Placeholder* h = holderAt(i)) {
            out.sql += QLatin1Char('?');
            out.params << BareValue(h->value);
            i = h->end;
            continue;
        }
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (s.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && s.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                // A placeholder is one token: its quotes end nothing.
                if (const Placeholder* inner = holderAt(j)) {
                    j = inner->end;
                    continue;
                }
                ++j;
            }
            const int literalEnd = qMin(j + 1, n);
            const auto inside = holdersWithin(i, j);
            if (inside.empty()) {
                out.sql += s.mid(i, literalEnd - i);
            } else {
                QString text = substitute(i + 1, qMin(j, n), inside);
                // Doubled quotes of the literal stand for one.
                const bool whole = inside.size() == 1 && inside.front()->start == i + 1 &&
                                   inside.front()->end == j;
                if (!whole)
                    text.replace(QLatin1String("''"), QLatin1String("'"));
                out.sql += QLatin1Char('?');
                out.params << text;
            }
            i = literalEnd;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const int j = s.indexOf(QLatin1Char('#'), i + 1);
            const auto inside = j > i ? holdersWithin(i, j) : std::vector<const Placeholder*>();
            if (!inside.empty()) {
                const QString text =
                    inside.size() == 1 && inside.front()->start == i + 1 && inside.front()->end == j
                        ? inside.front()->value
                        : substitute(i + 1, j, inside);
                out.sql += QLatin1Char('?');
                out.params << DateValue(text);
                i = j + 1;
                continue;
            }
        }
        if (c == QLatin1Char('"')) {
            // A quoted identifier: copied whole, so a "?" inside it binds nothing.
            const int j = s.indexOf(QLatin1Char('"'), i + 1);
            const int end = j < 0 ? n : j + 1;
            out.sql += s.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('?') && callerParam < params.size())
            out.params << params.at(callerParam++);
        out.sql += c;
        ++i;
    }
    while (callerParam < params.size())
        out.params << params.at(callerParam++);
    return out;
}

} // namespace zemlo::reporting
