// The template expression language, and the text forms callers use for
// formula values, sub-reports and named query parameters.
#include "Expression.h"
#include "RendererFixture.h"
#include "ReportArguments.h"
#include "ReportData.h"
#include "ReportError.h"
#include "ValueFormat.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zemlo::report;

namespace {

// Answers fields from a map. A name matches a key ignoring case, or when it ends in "." plus the
// key, so "testresult.BookingID" finds BookingID. Formulas are looked up by exact name, and the
// only special value is PageNumber, fixed at 3.
class MapContext final : public EvalContext
{
public:
    QVariantMap fields;
    QVariantMap formulas;
    QVariant Field(const QString& name) const override
    {
        // The map is walked in key order and the first matching key wins; no match gives an
        // invalid QVariant, as an unknown field would.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0 ||
                name.endsWith(QLatin1Char('.') + it.key(), Qt::CaseInsensitive))
                return it.value();
        return QVariant();
    }
    QVariant Formula(const QString& name) const override { return formulas.value(name); }
    QVariant Special(const QString& name) const override
    {
        return name == QLatin1String("PageNumber") ? QVariant(3) : QVariant();
    }
};

// Amount is stored as the text "1200" while TDiscount is the number 200, so "Amount - TDiscount"
// checks that text converts to a number; Remark is an invalid QVariant for the IsNull cases.
MapContext Sample()
{
    MapContext c;
    c.fields = {{QStringLiteral("Prefix"), QStringLiteral("Mr.")},
                {QStringLiteral("Patient"), QStringLiteral("Ram Lal")},
                {QStringLiteral("TestValue"), QStringLiteral("*13.2")},
                {QStringLiteral("Amount"), QStringLiteral("1200")},
                {QStringLiteral("TDiscount"), 200},
                {QStringLiteral("BookingID"), 12},
                {QStringLiteral("Remark"), QVariant()},
                {QStringLiteral("Sex"), QStringLiteral("male")},
                {QStringLiteral("Dated"), QDate(2013, 3, 5)}};
    c.formulas = {{QStringLiteral("Discount"), QStringLiteral("10")}};
    return c;
}

} // namespace

TEST(RendererExpression, EvaluatesTheLanguage)
{
    // Each result is the ToText form of the value. Traces: Val('12.5 mg') reads the leading
    // number, 12.5 × 2 = 25; "1 / 0" gives empty text instead of an error; @Discount is the
    // formula text "10", plus 5 is 15; "'10' > 9" and "'9' < '10'" are both true, so numeric texts
    // compare as numbers, not letter by letter; a date shown bare reads "05/Mar/2013".
    const struct
    {
        const char* expr;
        const char* result;
    } cases[] = {
        {"Prefix & ' ' & Patient", "Mr. Ram Lal"},
        {"IIf(StartsWith(TestValue, '*'), Mid(TestValue, 2), TestValue)", "13.2"},
        {"Amount - TDiscount", "1000"},
        {"Val('12.5 mg') * 2", "25"},
        {"Left(Patient, 3) & Right(Patient, 3) & Len(Patient)", "RamLal7"},
        {"[testresult.BookingID] = 12", "True"},
        {"not IsEmpty(Remark) or Upper(Sex) = 'MALE'", "True"},
        {"IsNull(Remark) and IsEmpty('  ')", "True"},
        {"Format(Dated, 'dd/MM/yyyy') & ' ' & Dated", "05/03/2013 05/Mar/2013"},
        {"Format(Amount, '0.00')", "1200.00"},
        {"1 / 0", ""},
        {"@Discount + 5", "15"},
        {"'It''s ' & \"fine\"", "It's fine"},
        {"1 + 2 * 3 = 7 and 2 > 1", "True"},
        {"-(2 - 5) * 2", "6"},
        {"'abc' = 'ABC' and 'abc' <> 'abd'", "True"},
        {"'10' > 9 and '9' < '10'", "True"},
        {"Replace('a-b-c', '-', '/') & Contains('Haemogram', 'GRAM')", "a/b/cTrue"},
        {"PageNumber() & '/' & Trim('  x ')", "3/x"},
    };
    const MapContext ctx = Sample();
    for (const auto& c : cases) {
        // The trace names the failing expression in the output.
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(ToText(Expression::Parse(QString::fromUtf8(c.expr)).Evaluate(ctx)),
                  QString::fromUtf8(c.result));
    }
}

// The direction of a result outside its range, for the flag column of the
// laboratory report, read as result entry reads them: the four range forms,
// bounds themselves inside, the abnormal mark ignored, digit grouping,
// qualified values, and texts or unreadable ranges never flagged.
TEST(RendererExpression, RangeFlagSaysHighOrLow)
{
    // Traces: "13.0" and "17" against "13.0 - 17.0" give no flag, so both bounds count as inside;
    // "< 200" has only an upper bound and "> 40" only a lower one; "*>600" is flagged H by its
    // bound; "*1,2" has a comma in no grouping position and is treated as text, so it gets no
    // flag.
    const struct
    {
        const char* value;
        const char* normal;
        const char* flag;
    } cases[] = {
        {"*18.2", "13.0 - 17.0", "H"},
        {"*10.2", "13.0 - 17.0", "L"},
        {"13.0", "13.0 - 17.0", ""},
        {"17", "13.0 - 17.0", ""},
        {"*3.9", "4.5-11.0", "L"},
        {"*-3", "-2 - 2", "L"},
        {"*245", "< 200", "H"},
        {"199", "< 200", ""},
        {"*0.9", "<= 0.8", "H"},
        {"*32", "> 40", "L"},
        {"55", "> 40", ""},
        {"*7.1", "Upto 6.5", "H"},
        {" *12 ", "Male 13 - 17", "L"}, // a label or unit around the bounds
        {"*3", "Adult: 0.5-1.5", "H"},
        {"*12 mg", "13 - 17", "L"},
        {"2,50,000", "1,50,000-4,50,000", ""}, // digit grouping, Indian and Western
        {"*1,00,000", "1,50,000-4,50,000", "L"},
        {"*12,000", "4,000-11,000", "H"},
        {"*1,2", "0 - 1", ""},    // a stray comma: text
        {"*>600", "70-140", "H"}, // a qualified value by its bound
        {"*<0.005", "0.27-4.20", "L"},
        {"<0.5", "< 6", ""},
        {"*Reactive", "< 1", ""},
        {"", "13 - 17", ""},
        {"*20", "Non-Reactive", ""},
        {"*20", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " against " + c.normal);
        // A fresh context per case, holding only the two fields RangeFlag reads.
        MapContext ctx;
        ctx.fields = {{QStringLiteral("TestValue"), QString::fromUtf8(c.value)},
                      {QStringLiteral("Normal"), QString::fromUtf8(c.normal)}};
        EXPECT_EQ(
            ToText(Expression::Parse(QStringLiteral("RangeFlag(TestValue, Normal)")).Evaluate(ctx)),
            QString::fromUtf8(c.flag));
    }
}

TEST(RendererExpression, MistakesNameTheirColumn)
{
    // Columns are 1-based. "Upper(Patient" is 13 characters and the missing ")" is reported at 14,
    // just past the end; "1 +" reports the end at 4; in "a ? b" the '?' is at 3. Errors about a
    // whole token or call (an unknown function, an unclosed quote or bracket, a wrong argument
    // count) point at 1, where it starts.
    const struct
    {
        const char* expr;
        int column;
        const char* words;
    } cases[] = {
        {"Upper(Patient", 14, "\")\" expected"},
        {"Frobnicate(1)", 1, "unknown function Frobnicate()"},
        {"1 +", 4, "unexpected \"end of expression\""},
        {"'abc", 1, "closing quote"},
        {"Left('a')", 1, "Left() takes 2 argument(s), not 1"},
        {"[Patient", 1, "closing ]"},
        {"a ? b", 3, "unexpected character '?'"},
        {"", 1, "empty expression"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        // Only ExpressionError is caught; a parse that succeeds is recorded as a failure, and any
        // other exception leaves the test as an error.
        try {
            Expression::Parse(QString::fromUtf8(c.expr));
            ADD_FAILURE() << "parsed";
        } catch (const ExpressionError& e) {
            EXPECT_EQ(e.column(), c.column);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.words)))
                << e.message().toStdString();
        }
    }
}

TEST(RendererExpression, TextTemplatesAndTheirFields)
{
    const MapContext ctx = Sample();
    // "{{n}}" is an escape for a literal "{n}", and a '}' inside a quoted string within braces
    // does not close the expression. Fields lists only the field read, Patient, and not the
    // functions called.
    const TextTemplate t = TextTemplate::Parse(
        QStringLiteral("Page {PageNumber()} of {{n}} for {Patient}{IIf(1 = 1, '}', '')}"));
    EXPECT_EQ(t.Evaluate(ctx), QStringLiteral("Page 3 of {n} for Ram Lal}"));
    EXPECT_EQ(t.Fields(), QStringList{QStringLiteral("Patient")});
    EXPECT_FALSE(t.IsConstant());
    EXPECT_TRUE(TextTemplate::Parse(QStringLiteral("Result")).IsConstant());
    // An unclosed brace is a parse error, not literal text.
    EXPECT_THROW(TextTemplate::Parse(QStringLiteral("Total {Amount")), ExpressionError);
}

TEST(RendererArguments, FormulaValuesAndSubreports)
{
    // A value is closed by "<\Name>" with a backslash; a '<' that starts no such tag, as in "Dues
    // < 30 days", stays in the value, and an empty value still creates its key.
    const auto values = ParseFormulaValues(QStringLiteral(
        "<Discount>12.5<\\Discount> <Title>Dues < 30 days<\\Title><Empty><\\Empty>"));
    EXPECT_EQ(values.value(QStringLiteral("Discount")), QStringLiteral("12.5"));
    EXPECT_EQ(values.value(QStringLiteral("Title")), QStringLiteral("Dues < 30 days"));
    EXPECT_TRUE(values.contains(QStringLiteral("Empty")));
    EXPECT_EQ(values.size(), 3);

    // Entries are separated by '|', each written as "query;name"; "<CRPrm>" ends the query and
    // starts that sub-report's formula values. An entry with no ';' is a ReportError.
    const auto subs = ParseSubreports(QStringLiteral(
        "SELECT * FROM TestResult WHERE BookingID = 5 ORDER BY ItemOrder;TestresultSub|"
        "SELECT * FROM GRPHisto WHERE BookingID = "
        "5<CRPrm><Caption>Histogram<\\Caption>;TestResultGraph"));
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0].name, QStringLiteral("TestresultSub"));
    EXPECT_EQ(subs[0].query,
              QStringLiteral("SELECT * FROM TestResult WHERE BookingID = 5 ORDER BY ItemOrder"));
    EXPECT_TRUE(subs[0].formulas.isEmpty());
    EXPECT_EQ(subs[1].name, QStringLiteral("TestResultGraph"));
    EXPECT_EQ(subs[1].query, QStringLiteral("SELECT * FROM GRPHisto WHERE BookingID = 5"));
    EXPECT_EQ(subs[1].formulas.value(QStringLiteral("Caption")), QStringLiteral("Histogram"));
    EXPECT_THROW(ParseSubreports(QStringLiteral("SELECT 1")), ReportError);
}

TEST(RendererArguments, NamedParametersAreBoundOutsideQuotes)
{
    const QVariantMap values{{QStringLiteral("id"), 7},
                             {QStringLiteral("name"), QStringLiteral("O'Neil")}};
    // The callback matches names ignoring case, so ":Name" finds "name". ':id' inside quotes and
    // the "::text" cast are left alone, and each use of a name becomes its own '?', so ":id" used
    // twice binds 7 twice. A name the callback does not know raises ReportError.
    const BoundQuery q = BindNamedParameters(
        QStringLiteral("SELECT ':id', x::text FROM t WHERE a = :id AND b = :Name AND c = :id"),
        [&](const QString& n, QVariant* v) {
            for (auto it = values.begin(); it != values.end(); ++it)
                if (it.key().compare(n, Qt::CaseInsensitive) == 0) {
                    *v = it.value();
                    return true;
                }
            return false;
        });
    EXPECT_EQ(q.sql,
              QStringLiteral("SELECT ':id', x::text FROM t WHERE a = ? AND b = ? AND c = ?"));
    EXPECT_EQ(q.params, (QVariantList{7, QStringLiteral("O'Neil"), 7}));
    EXPECT_THROW(BindNamedParameters(QStringLiteral("SELECT :missing"),
                                     [](const QString&, QVariant*) { return false; }),
                 ReportError);
}
