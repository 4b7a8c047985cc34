// The records of a serial analyser message: delimiters from the header,
// the specimen and the results, escape sequences undone, and the messages
// that cannot be taken.
#include "AstmRecords.h"

#include <gtest/gtest.h>

using namespace zemlo::analyser;

namespace {

// Flattens each result into one line of six ';'-joined fields (code, value, units, flags, status,
// completion time), with results joined by '\n', so a whole message compares as one string. An
// empty field leaves nothing between semicolons, so "HGB;13.5;g/dL;H;F;" is a result with no
// completion time.
QString Results(const AnalyserMessage& m)
{
    QStringList out;
    for (const AnalyserResult& r : m.results)
        out << QStringList{r.code, r.value, r.units, r.flags, r.status, r.completed}.join(u';');
    return out.join(u'\n');
}

} // namespace

TEST(AstmRecords, ReadsSpecimenAndResults)
{
    // One row of the table: the raw records, the sample number expected from the order, the
    // flattened results and the comment texts.
    struct Case
    {
        const char* name;
        QByteArray records;
        QString sample;
        QString results;
        QStringList comments;
    } cases[] = {
        {"the usual delimiters",
         "H|\\^&|||Counter^1.0\rP|1\rO|1|17||^^^WBC\\^^^HGB\r"
         "R|1|^^^WBC|6.5|10^3/uL|4.0-10.0|N||F||||20261214093000\r"
         "R|2|^^^HGB|13.5|g/dL||H||F\rC|1|I|checked^x|G\rL|1|N\r",
         "17",
         "WBC;6.5;10^3/uL;N;F;20261214093000\nHGB;13.5;g/dL;H;F;",
         {"checked"}},
        {"the header's own delimiters",
         "H!@#$\rO!1!0042#A\rR!1!###PLT@###X!250!10#3/uL\rL!1\r",
         "0042",
         "PLT;250;10#3/uL;;;",
         {}},
        {"escape sequences undone, unknown ones kept",
         "H|\\^&\rO|1|5\rR|1|^^^A&F&B|1&S&2|u&R&v&E&w&X&||\rL\r",
         "5",
         "A|B;1^2;u\\v&w&X&;;;",
         {}},
        {"a test id without components is the code itself",
         "H|\\^&\rO|1|9\rR|1|GLU|5.1\rR|2||7\rL\r",
         "9",
         "GLU;5.1;;;;",
         {}},
        {"CR LF line ends read too",
         "H|\\^&\r\nO|1|3\r\nR|1|^^^K|4.1\r\nL\r\n",
         "3",
         "K;4.1;;;;",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The error text is printed only when a case turns out unreadable, so a failing row shows
        // why the parser gave up.
        const AnalyserMessage m = ParseAstm(c.records);
        EXPECT_TRUE(m.Readable()) << m.error.toStdString();
        EXPECT_EQ(m.sampleNo, c.sample);
        EXPECT_EQ(Results(m), c.results);
        EXPECT_EQ(m.comments, c.comments);
    }
}

// Each refused message is paired with a phrase its error must contain. The match uses contains, so
// the rest of the wording can change without breaking the table.
TEST(AstmRecords, MessagesThatCannotBeTaken)
{
    const struct
    {
        QByteArray records;
        const char* why;
    } cases[] = {
        {"O|1|17\rR|1|^^^WBC|6.5\rL\r", "does not begin with a header"},
        {"", "does not begin with a header"},
        {"H|\\^\rO|1|17\rL\r", "names no delimiters"},
        {"H||^&\rO|1|17\rL\r", "not distinct"},
        {"H|\\^&\rP|1\rR|1|^^^WBC|6.5\rL\r", "names no specimen"},
        {"H|\\^&\rO|1|   \rL\r", "names no specimen"},
    };
    for (const auto& c : cases) {
        const AnalyserMessage m = ParseAstm(c.records);
        EXPECT_FALSE(m.Readable()) << c.records.toStdString();
        EXPECT_TRUE(m.error.contains(QLatin1String(c.why))) << m.error.toStdString();
    }
}

TEST(AstmRecords, AMessageWithSeveralOrdersIsCutIntoOnePerOrder)
{
    const QByteArray batch = "H|\\^&|||AN\rP|1\rO|1|41\rR|1|^^^WBC|6.5|x||N||F\rC|1|I|a\r"
                             "O|2|42\rR|1|^^^WBC|9.9|x||H||F\rP|2\rO|1|43\rR|1|^^^HGB|12\rL|1|N\r";
    // Three orders come back. The second has no patient record of its own and reuses the first
    // one's P|1, while the third sits under P|2.
    const std::vector<QByteArray> orders = SplitAstmByOrder(batch);
    ASSERT_EQ(orders.size(), 3u);
    // Each piece is the header, the patient record the order came under, the order with its
    // results and comments, and the sender's own terminator record. In this way each piece parses
    // on its own.
    EXPECT_EQ(orders[0], "H|\\^&|||AN\rP|1\rO|1|41\rR|1|^^^WBC|6.5|x||N||F\rC|1|I|a\rL|1|N\r");
    EXPECT_EQ(orders[1], "H|\\^&|||AN\rP|1\rO|2|42\rR|1|^^^WBC|9.9|x||H||F\rL|1|N\r");
    EXPECT_EQ(orders[2], "H|\\^&|||AN\rP|2\rO|1|43\rR|1|^^^HGB|12\rL|1|N\r");
    const struct
    {
        const char* sample;
        const char* results;
    } expected[] = {{"41", "WBC;6.5;x;N;F;"}, {"42", "WBC;9.9;x;H;F;"}, {"43", "HGB;12;;;;"}};
    // Each piece is parsed separately, and its sample number and results must be only those of its
    // own order.
    for (size_t i = 0; i < orders.size(); ++i) {
        const AnalyserMessage m = ParseAstm(orders[i]);
        EXPECT_EQ(m.sampleNo, expected[i].sample);
        EXPECT_EQ(Results(m), expected[i].results);
    }
    // One order (or none) stays as sent.
    const QByteArray one = "H|\\^&\r\nO|1|3\r\nR|1|^^^K|4.1\r\nL\r\n";
    // A message with a single order comes back byte for byte, CR LF endings included.
    EXPECT_EQ(SplitAstmByOrder(one), std::vector<QByteArray>{one});
}
