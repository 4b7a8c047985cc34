#include "TemplateFormulas.h"

#include "AmountInWords.h"
#include "Prompter.h"

#include <QLocale>

namespace zemlo::reporting {

namespace {

// The arguments: the text after "NAME(" without the formula's last
// character (its closing parenthesis).
QString Arguments(const QString& formula, int open)
{
    const int start = open + 1;
    return formula.mid(start, qMax(0, static_cast<int>(formula.size()) - 1 - start));
}

QString PageNumberFrom(const FormulaContext& c)
{
    if (c.pageNo > 1)
        return QStringLiteral("Continued from page No. ") + QString::number(c.pageNo - 1);
    if (!c.richPass && c.continueFlag)
        return QStringLiteral("Continued from page No. 1");
    return QString();
}

QString NumToText(const QString& formula, int open, int width, const FormulaContext& c)
{
    const int close = formula.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0)
        return QString();
    // NUMTOTXT(Field) cuts the words at the width; NUMTOTXT(Field,n) is line
    // n of the words broken at blanks, so a template can carry a long
    // amount onto further lines of the same width.
    const QString arguments = formula.mid(open + 1, close - open - 1);
    const int comma = arguments.indexOf(QLatin1Char(','));
    const QString field = comma < 0 ? arguments : arguments.left(comma);
    int line = 0;
    if (comma >= 0) {
        bool ok = false;
        line = arguments.mid(comma + 1).trimmed().toInt(&ok);
        if (!ok || line < 1)
            throw TemplateError(QStringLiteral("NUMTOTXT line is no number from 1"));
    }
    const QVariant value = c.record.value(field);
    if (value.isNull())
        throw TemplateError(QStringLiteral("NUMTOTXT of a Null value"));
    bool ok = false;
    const double amount = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw TemplateError(QStringLiteral("NUMTOTXT of a value that is no number"));
    if (line > 0)
        return WordsLine(AmountInWords(amount), width, line);
    // Cut and padded to the width, so the item's alignment changes nothing.
    const QString words = AmountInWords(amount).left(qMax(0, width));
    return words + QString(qMax(0, width - static_cast<int>(words.size())), QLatin1Char(' '));
}

QString Age(const FormulaContext& c)
{
    QString text;
    const QString years = c.record.text(QStringLiteral("AgeYear"));
    const QString months = c.record.text(QStringLiteral("AgeMonth"));
    const QString days = c.record.text(QStringLiteral("AgeDay"));
    // A Null field is empty text, which is not "0": its unit still prints.
    if (years != QLatin1String("0"))
        text += years + QStringLiteral(" Yrs. ");
    if (months != QLatin1String("0"))
        text += months + QStringLiteral(" Months ");
    if (days != QLatin1String("0"))
        text += days + QStringLiteral(" Days ");
    return text;
}

bool StartsWithLetter(const QString& s)
{
    if (s.isEmpty())
        return false;
    const QChar c = s.at(0);
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Field names print their values; a quoted literal reserves its length in
// blanks (quotes and surrounding blanks included); anything else prints as
// written.
QString Concat(const QString& arguments, const FormulaContext& c)
{
    QString text;
    for (const QString& piece : arguments.split(QLatin1Char('&'))) {
        const QString trimmed = piece.trimmed();
        if (StartsWithLetter(trimmed))
            text += c.record.text(trimmed);
        else if (piece.contains(QLatin1Char('"')))
            text += QString(piece.size(), QLatin1Char(' '));
        else
            text += piece;
    }
    return text;
}

// A labelled value printed only when there is a value.
QString ConcatSingle(const QString& arguments, const FormulaContext& c)
{
    const QStringList pieces = arguments.split(QLatin1Char('&'));
    if (pieces.size() < 2)
        throw TemplateError(QStringLiteral("CONCATSINGLE without \"&\""));
    const QString value = c.record.text(pieces.at(1).trimmed());
    if (value.isEmpty() || value == QLatin1String("0"))
        return QString();
    return pieces.at(0) + value;
}

} // namespace

QString EvaluateFormula(const QString& formula, int width, const FormulaContext& c)
{
    const int open = formula.indexOf(QLatin1Char('('));
    if (open < 0) {
        ShowMessage(c.richPass ? QStringLiteral("Fm not found")
                               : QStringLiteral("Fm not found ") + formula);
        return QString();
    }
    const QString name = formula.left(open).toUpper();
    const QLocale english = QLocale::c();

    if (name == QLatin1String("DATE"))
        return english.toString(c.now.date(), QStringLiteral("dd/MM/yyyy"));
    if (name == QLatin1String("TIME"))
        return english.toString(c.now.time(), QStringLiteral("HH:mm"));
    if (name == QLatin1String("DATEMMM"))
        return english.toString(c.now.date(), QStringLiteral("dd/MMM/yyyy"));
    if (name == QLatin1String("PAGENUMBER"))
        return QStringLiteral("Page No. ") + QString::number(c.pageNo);
    if (name == QLatin1String("PAGENUMBERFROM"))
        return PageNumberFrom(c);
    if (name == QLatin1String("PAGENUMBERCONTINUE"))
        return c.continueFlag
                   ? QStringLiteral("Continue to page No. ") + QString::number(c.pageNo + 1)
                   : QString();
    if (name == QLatin1String("NUMTOTXT"))
        return NumToText(formula, open, width, c);
    if (name == QLatin1String("AGE"))
        return Age(c);
    if (name == QLatin1String("CONCAT"))
        return Concat(Arguments(formula, open), c);
    if (name == QLatin1String("CONCATSINGLE"))
        return ConcatSingle(Arguments(formula, open), c);
    // LEFT, MID, RIGHT and anything unknown print nothing.
    return QString();
}

} // namespace zemlo::reporting
