// Placeholders of report queries become bound parameters in every position
// the old query texts used them.
#include "SqlParameters.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zemlo::reporting;

namespace {

// Field lookup handed to ReplaceSqlParameters. The name is upper-cased before comparing, so "From
// Date" and "from date" both match, and any unlisted name yields nullopt. The table reads
// "05/01/2013" as 5 January 2013, day first, and expects the empty mask of TO DATE to bind as a
// null date.
std::optional<QString> Fields(const QString& name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("FROM DATE"))
        return QStringLiteral("05/01/2013");
    if (n == QLatin1String("TO DATE"))
        return QStringLiteral("__/__/____");
    if (n == QLatin1String("NAME"))
        return QStringLiteral("O'Brien");
    if (n == QLatin1String("CODE"))
        return QStringLiteral("42");
    if (n == QLatin1String("RATE"))
        return QStringLiteral("12.5");
    return std::nullopt;
}

// A null QVariant that still carries the QDate type, which the expected lists use for the TO DATE
// field whose text holds no date.
QVariant NullDate()
{
    return QVariant(QMetaType(QMetaType::QDate));
}

} // namespace

TEST(ReplaceSqlParameters, TableOfPlaceholders)
{
    // Each case gives a query text, the text expected after binding, and the values expected in
    // the order their ? marks appear. Quotes, # signs and LIKE percent signs around a placeholder
    // fold into its one bound value, so '%"&Name&"%' binds "%O'Brien%".
    struct Case
    {
        const char* sql;
        const char* bound;
        QVariantList params;
    } cases[] = {
        {R"(SELECT * FROM T WHERE Dated >= "&From Date&")",
         "SELECT * FROM T WHERE Dated >= ?",
         {QDate(2013, 1, 5)}},
        {R"(SELECT * FROM T WHERE Dated >= "& from date &" AND Dated <= "&To Date&")",
         "SELECT * FROM T WHERE Dated >= ? AND Dated <= ?",
         {QDate(2013, 1, 5), NullDate()}},
        {R"(SELECT * FROM T WHERE Dated = #"&From Date&"#)",
         "SELECT * FROM T WHERE Dated = ?",
         {QDate(2013, 1, 5)}},
        {R"(SELECT * FROM T WHERE Patient = '"&Name&"')",
         "SELECT * FROM T WHERE Patient = ?",
         {"O'Brien"}},
        {R"(SELECT * FROM T WHERE Patient LIKE '%"&Name&"%' AND X = 'it''s')",
         "SELECT * FROM T WHERE Patient LIKE ? AND X = 'it''s'",
         {"%O'Brien%"}},
        {R"(SELECT * FROM T WHERE Note = 'from "&From Date&" on')",
         "SELECT * FROM T WHERE Note = ?",
         {"from 05/Jan/2013 on"}},
        {R"(SELECT * FROM T WHERE Id = "&Code&" AND Rate = "&Rate&")",
         "SELECT * FROM T WHERE Id = ? AND Rate = ?",
         {42LL, 12.5}},
        // A name no field carries stays as written.
        {R"(SELECT * FROM T WHERE A = "&Unknown&")",
         R"(SELECT * FROM T WHERE A = "&Unknown&")",
         {}},
        // An "&" in a text literal is the operator's text; blanks around it
        // stay, outside literals and in a placeholder's ends they go.
        {R"(SELECT * FROM T WHERE Sample = 'Blood & Urine' AND Dated >= " & From Date & ")",
         "SELECT * FROM T WHERE Sample = 'Blood & Urine' AND Dated >= ?",
         {QDate(2013, 1, 5)}},
        {R"(SELECT * FROM T WHERE A = 'it''s & more' AND Patient LIKE '%" & Name & "%')",
         "SELECT * FROM T WHERE A = 'it''s & more' AND Patient LIKE ?",
         {"%O'Brien%"}},
        {R"(SELECT * FROM T WHERE Note = 'Blood & "&Name&"')",
         "SELECT * FROM T WHERE Note = ?",
         {"Blood & O'Brien"}},
        {"SELECT a & b, 'a & b' FROM T", "SELECT a&b, 'a & b' FROM T", {}},
    };
    for (const Case& c : cases) {
        // Streaming c.sql names the failing case, since every case runs inside this one test.
        const BoundSql bound = ReplaceSqlParameters(QString::fromUtf8(c.sql), Fields);
        EXPECT_EQ(bound.sql.toStdString(), c.bound) << c.sql;
        EXPECT_EQ(bound.params, c.params) << c.sql;
    }
}

TEST(ReplaceSqlParameters, CallersValuesKeepTheirPlaces)
{
    // A bare ? is a caller's parameter, while "?" and '?' are literal text. Binding interleaves
    // values by position: the caller's 1, then the From Date value, then the caller's 2.
    const BoundSql bound = ReplaceSqlParameters(
        QStringLiteral(
            R"(SELECT "?" FROM T WHERE A = ? AND D >= "&From Date&" AND B = '?' AND C = ?)"),
        Fields, {1, 2});
    EXPECT_EQ(bound.sql,
              QStringLiteral(R"(SELECT "?" FROM T WHERE A = ? AND D >= ? AND B = '?' AND C = ?)"));
    EXPECT_EQ(bound.params, (QVariantList{1, QDate(2013, 1, 5), 2}));

    // Without a screen, placeholders stay and the caller's values pass.
    const BoundSql none =
        ReplaceSqlParameters(QStringLiteral(R"(SELECT ? "&From Date&")"), {}, {7});
    // The expected text is the input unchanged, and the single caller value 7 binds to the bare ?
    // ahead of the placeholder.
    EXPECT_EQ(none.sql, QStringLiteral(R"(SELECT ? "&From Date&")"));
    EXPECT_EQ(none.params, QVariantList{7});
}
