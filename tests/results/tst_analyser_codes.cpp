// The analysers' code map: records decoded through it, the map's checks,
// its save on both engines (all or nothing), and its screen.
#include "AnalyserCodes.h"
#include "EditableGrid.h"
#include "Frm_AnalyserCodes.h"
#include "NewLab.h"
#include "ScreenHarness.h"

#include <QPushButton>
#include <QSqlQuery>

using namespace zemlo;
using namespace zemlo::results;
using namespace zemlo::test;

namespace {

// Each entry maps an analyser's code to a test code and a factor that multiplies the sent number;
// WBC 6.5 with factor 1000 gives 6500, CRP 12 with 0.1 gives 1.2. The lower-case "hgb" still
// matches the messages' "HGB".
const std::vector<AnalyserCode> kMap = {
    {"WBC", "WBC", "1000"}, {"hgb", "HB", "1"}, {"PLT", "PLT", "1000"}, {"CRP", "CRP", "0.1"}};

// Joins the decoded values in message order as "code=value" separated by spaces; a message with no
// values gives an empty string.
QString Values(const DecodedMessage& m)
{
    QStringList out;
    for (const CellValue& v : m.values)
        out << v.code + QLatin1Char('=') + v.value;
    return out.join(u' ');
}

} // namespace

TEST(AnalyserCodes, RecordsAreDecodedThroughTheMap)
{
    // The unmapped list holds each code with no map entry once, even when it is sent twice, as MCV
    // is in the first case.
    const struct
    {
        const char* name;
        QString message;
        QString values;
        QStringList unmapped;
    } cases[] = {
        {"serial records",
         "H|\\^&\rO|1|17\rR|1|^^^WBC|6.5\rR|2|^^^HGB|13.5\rR|3|^^^PLT|250\rR|4|^^^MCV|88\r"
         "R|5|^^^MCV|89\rL\r",
         "WBC=6500 HB=13.5 PLT=250000",
         {"MCV"}},
        {"an HL7 message",
         "MSH|^~\\&|A|B|||||ORU^R01|C1|P|2.5\rOBR|1||17\rOBX|1|NM|WBC||.5\r"
         "OBX|2|NM|CRP||12\rOBX|3|ST|NOTE||x\r",
         "WBC=500 CRP=1.2",
         {"NOTE"}},
        {"a qualifier stays in front of the scaled number; a decimal comma is a point",
         "H|\\^&\rO|1|17\rR|1|^^^HGB|13,5\rR|2|^^^WBC|<0.5\rR|3|^^^PLT|>1000\rL\r",
         "HB=13.5 WBC=<500 PLT=>1000000",
         {}},
        {"the same through HL7",
         "MSH|^~\\&|A|B|||||ORU^R01|C1|P|2.5\rOBR|1||17\rOBX|1|NM|WBC||6,5\r"
         "OBX|2|NM|PLT||<0,5\r",
         "WBC=6500 PLT=<500",
         {}},
        {"a value that is no number: as sent with factor 1, not at all with another",
         "H|\\^&\rO|1|17\rR|1|^^^HGB|+++\rR|2|^^^WBC|6.5 x\rL\r",
         "HB=+++ WBC=",
         {}},
        {"a message that cannot be read gives nothing", "R|1|^^^WBC|6.5\r", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList unmapped;
        const DecodedMessage m = DecodeRecords(c.message, kMap, &unmapped);
        EXPECT_EQ(Values(m), c.values);
        // Here a message counts as decoded exactly when some value came out of it, so the
        // unreadable message expects both no values and no decoding.
        EXPECT_EQ(m.decoded, !c.values.isEmpty());
        EXPECT_EQ(unmapped, c.unmapped);
    }
}

// Each case expects either no reason, which means the map is accepted, or a reason containing the
// given text. " wbc " clashes with "WBC" once it is trimmed and case is ignored.
TEST(AnalyserCodes, TheMapsChecks)
{
    const struct
    {
        std::vector<AnalyserCode> codes;
        const char* why;
    } cases[] = {
        {kMap, ""},
        {{{" ", "WBC", "1"}}, "needs the analyser's code"},
        {{{"WBC", "", "1"}}, "WBC needs a test code"},
        {{{"WBC", "WBC", "1"}, {" wbc ", "X", "1"}}, "wbc is listed twice"},
        {{{"WBC", "WBC", "0"}}, "must be a number above 0"},
        {{{"WBC", "WBC", "1e3"}}, "must be a number above 0"},
        {{{"WBC", "WBC", "-2"}}, "must be a number above 0"},
        {{{QString(21, u'W'), "WBC", "1"}}, "at most 20"},
    };
    for (const auto& c : cases) {
        const QString why = CheckAnalyserCodes(c.codes);
        // An empty expected text marks the valid map, and every reason contains the empty text, so
        // the second check passes for it too.
        EXPECT_EQ(why.isEmpty(), *c.why == 0) << why.toStdString();
        EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
    }
}

namespace {

class AnalyserCodeMap : public ScreenTest
{
};

} // namespace

TEST_P(AnalyserCodeMap, SavedWholeAndReadBackExactly)
{
    SaveAnalyserCodes(db(), kMap);
    const std::vector<AnalyserCode> back = LoadAnalyserCodes(db());
    QStringList rows;
    for (const AnalyserCode& c : back)
        rows << QStringList{c.code, c.testCode, c.factor}.join(u' ');
    // Codes and factors come back exactly as saved, with "0.1" kept as text, in the order shown
    // here.
    EXPECT_EQ(rows, (QStringList{"CRP CRP 0.1", "PLT PLT 1000", "WBC WBC 1000", "hgb HB 1"}));
    // A second save replaces the map.
    SaveAnalyserCodes(db(), {{"K", "K", "1"}});
    EXPECT_EQ(LoadAnalyserCodes(db()).size(), 1u);
    // The schema holds a code once, whatever its case.
    EXPECT_THROW(db().Execute(QStringLiteral("INSERT INTO AnalyserCode (AnalyserCode, TestCode, "
                                             "Factor) VALUES (' k', 'X', 1)")),
                 DbError);
    // A line without a test code makes the whole save throw, and the single row saved before
    // stays.
    EXPECT_THROW(SaveAnalyserCodes(db(), {{"A", "", "1"}}), DbError);
    EXPECT_EQ(LoadAnalyserCodes(db()).size(), 1u);
}

TEST_P(AnalyserCodeMap, AFailureHalfWayChangesNothing)
{
    SaveAnalyserCodes(db(), {{"OLD", "OLD", "2"}});
    const Table before = Rows(QStringLiteral("SELECT * FROM AnalyserCode"));
    // Each statement of the save fails in turn, and after each failure the table must still equal
    // the earlier one-row map; n is the failed statement's number.
    FailEachStatementInTurn(
        db(),
        [&] {
            SaveAnalyserCodes(db(), kMap);
            return true;
        },
        [&](int n) { EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM AnalyserCode")), before) << n; });
}

TEST_P(AnalyserCodeMap, TheScreenSavesTheLinesAndKeepsARefusedMapOnScreen)
{
    Frm_AnalyserCodes screen(db());
    Show(&screen);
    ui::EditableGrid* grid = screen.Grid();
    // The grid needs these two rows before the cells of row 1 can be filled.
    ASSERT_EQ(grid->rows(), 2); // the header and a blank line
    grid->setCellText(1, 0, QStringLiteral("WBC"));
    grid->setCellText(1, 1, QStringLiteral("WBC"));
    grid->setCellText(1, 2, QStringLiteral("1000"));
    // Four rows leave row 2 blank. HGB gets no factor here and is saved with factor 1, as the
    // expected table shows.
    grid->setRows(4);
    grid->setCellText(3, 0, QStringLiteral("HGB")); // a blank line between is left out
    grid->setCellText(3, 1, QStringLiteral("HB"));
    static_cast<QPushButton*>(Control(&screen, QStringLiteral("Cmd_Save")))->click();
    EXPECT_TRUE(prompter().messages().empty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnalyserCode, TestCode, Factor FROM AnalyserCode "
                                  "ORDER BY AnalyserCode")),
              (Table{{"HGB", "HB", "1"}, {"WBC", "WBC", "1000"}}));
    // After the save the grid is filled again from the table: the header, the two stored codes and
    // one blank line.
    EXPECT_EQ(grid->rows(), 4); // read back: two codes and a blank line

    grid->setCellText(3, 0, QStringLiteral("wbc"));
    grid->setCellText(3, 1, QStringLiteral("X"));
    static_cast<QPushButton*>(Control(&screen, QStringLiteral("Cmd_Save")))->click();
    // "wbc" clashes with "WBC" in row 1, so the save is refused with one message. The edited cell
    // stays on screen and the table keeps its two earlier rows.
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text,
              QStringLiteral("The analyser code wbc is listed twice."));
    EXPECT_EQ(grid->cellText(3, 0), QStringLiteral("wbc"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM AnalyserCode")), (Table{{"2"}}));
}

ZEMLO_SCREEN_TEST(AnalyserCodeMap);
