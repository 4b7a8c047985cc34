/*
 * Rewrites a stored look-up statement so each control placeholder becomes a "?", with its value
 * appended to the parameter list in the order the placeholders appear. BindLookupPlaceholders
 * scans the text one character at a time and hands quoted literals, #...# date literals and bare
 * placeholders each to its own conversion. RawText resolves a name to its text, LiteralText and
 * BareValue shape that text, and Substitute fills the placeholders inside a literal.
 */
#include "HelpLookupQuery.h"

#include "SqlText.h"

#include <QLocale>
#include <QRegularExpression>

namespace zemlo {

namespace {

const QString kEmptyDateMask = QStringLiteral("__/__/____");

const QRegularExpression& PlaceholderPattern()
{
    static const QRegularExpression re(QStringLiteral("\"&([A-Za-z_][A-Za-z0-9_]*)&\""));
    return re;
}

QString RawText(const QString& name, const PlaceholderText& textOf, const QString& companyCode)
{
    // A control's text wins, so a control named Ccode hides the company code; an unknown name
    // gives an empty text.
    if (const std::optional<QString> text = textOf(name))
        return *text;
    if (name.compare(QLatin1String("Ccode"), Qt::CaseInsensitive) == 0)
        return companyCode;
    return QString();
}

// The text a placeholder stands for inside a literal.
QString LiteralText(const QString& raw)
{
    if (raw == kEmptyDateMask)
        return QStringLiteral("Null");
    const QDate d = ToDate(raw);
    if (d.isValid())
        return QLocale::c().toString(d, QStringLiteral("dd/MMM/yyyy"));
    return raw;
}

// The value a placeholder standing alone stands for.
QVariant BareValue(const QString& raw)
{
    // Order matters: empty text gives an untyped Null, the empty mask a null date, then a date is
    // tried, then a number, and anything else gives the untrimmed text.
    const QString t = raw.trimmed();
    if (t.isEmpty())
        return QVariant();
    if (t == kEmptyDateMask)
        return QVariant(QMetaType::fromType<QDate>());
    const QDate d = ToDate(t);
    if (d.isValid())
        return d;
    if (const std::optional<QVariant> n = NumberValue(t))
        return *n;
    return raw;
}

QString Substitute(const QString& content, const PlaceholderText& textOf,
                   const QString& companyCode)
{
    QString out;
    qsizetype last = 0;
    auto it = PlaceholderPattern().globalMatch(content);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += content.mid(last, m.capturedStart() - last);
        out += LiteralText(RawText(m.captured(1), textOf, companyCode));
        last = m.capturedEnd();
    }
    out += content.mid(last);
    return out;
}

} // namespace

BoundSql HelpRowsQuery(const QString& screenName)
{
    // Comparing upper-cased values makes the match blind to case on both sides.
    return {QStringLiteral("SELECT * FROM Help WHERE UPPER(frmName) = ?"),
            {screenName.trimmed().toUpper()}};
}

BoundSql BindLookupPlaceholders(const QString& sql, const PlaceholderText& textOf,
                                const QString& companyCode)
{
    QString s = sql;
    // Placeholders are often written with blanks around the "&".
    while (s.contains(QLatin1String(" &")) || s.contains(QLatin1String("& "))) {
        s.replace(QLatin1String(" &"), QLatin1String("&"));
        s.replace(QLatin1String("& "), QLatin1String("&"));
    }

    BoundSql out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'')) {
            // A quoted literal; a doubled apostrophe stands for one.
            qsizetype j = i + 1;
            QString content;
            bool closed = false;
            while (j < n) {
                if (s.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && s.at(j + 1) == QLatin1Char('\'')) {
                        content += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                content += s.at(j++);
            }
            // An unclosed literal runs to the end of the statement.
            const qsizetype end = closed ? j + 1 : n;
            // With "ab" typed, '%"&Txt_Name&"%' becomes "?" with the parameter "%ab%"; a literal
            // without a placeholder is copied unchanged, quotes included.
            if (PlaceholderPattern().match(content).hasMatch()) {
                out.sql += QLatin1Char('?');
                out.params << Substitute(content, textOf, companyCode);
            } else {
                out.sql += s.mid(i, end - i);
            }
            i = end;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const qsizetype k = s.indexOf(QLatin1Char('#'), i + 1);
            const QString content = k < 0 ? QString() : s.mid(i + 1, k - i - 1);
            // Taken as a date literal only when a closing # follows, no apostrophe lies between
            // and a placeholder is inside; otherwise the # is copied as a plain character.
            if (k > 0 && !content.contains(QLatin1Char('\'')) &&
                PlaceholderPattern().match(content).hasMatch()) {
                out.sql += QLatin1Char('?');
                out.params << DateValue(Substitute(content, textOf, companyCode));
                i = k + 1;
                continue;
            }
        }
        if (c == QLatin1Char('"')) {
            // Anchored at i, so only a placeholder starting at this quote matches; other double
            // quotes fall through and are copied.
            const QRegularExpressionMatch m =
                PlaceholderPattern().match(s, i, QRegularExpression::NormalMatch,
                                           QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                out.sql += QLatin1Char('?');
                out.params << BareValue(RawText(m.captured(1), textOf, companyCode));
                i = m.capturedEnd();
                continue;
            }
        }
        out.sql += c;
        ++i;
    }
    return out;
}

} // namespace zemlo
