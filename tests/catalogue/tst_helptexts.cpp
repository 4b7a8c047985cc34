// Help texts under their code and special notes: one transaction each,
// rich text stored as given, texts found by HelpCode alone.
#include "DataAccess.h"
#include "HaemogramHelpFixture.h"
#include "HelpTexts.h"
#include "SpecialNotes.h"

#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using zemlo::test::Table;

namespace {

const QString kMicro = QStringLiteral("{\\rtf1\\ansi 5 \\'b5g/dl, patient's}");

class HelpAndNotes : public test::HaemogramHelpTest
{
protected:
    QString Counter()
    {
        return LookupText(db(), QStringLiteral("SELECT CounterValue FROM CounterProfile "
                                               "WHERE CounterName = 'HelpCode'"));
    }
};

} // namespace

// A new code is drawn inside the save (HAE17), the texts are stored with
// their rich text untouched and the parameter row points at them.
TEST_P(HelpAndNotes, ANewHelpCodeIsDrawnAndLinked)
{
    HelpEntry h{
        5, 2, {}, {{QStringLiteral("Low"), QString()}, {QStringLiteral("5 µg/dl"), kMicro}}};
    ASSERT_TRUE(HelpTexts::Save(db(), prompter(), h, QStringLiteral("HAEMOGRAM")).saved);
    EXPECT_EQ(h.helpCode, "HAE17");
    EXPECT_EQ(Counter(), "18");
    EXPECT_EQ(Links(), (Table{{"1", ""}, {"2", "HAE17"}}));
    const auto lines = HelpTexts::Load(db(), QStringLiteral("HAE17"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rtf, kMicro);
    // Editing rewrites the code's texts whatever test they were stored under.
    db().Execute(QStringLiteral("UPDATE TestHelp SET TestID = 9 WHERE SNo = 1"));
    h.lines = {{QStringLiteral("High"), QString()}};
    ASSERT_TRUE(HelpTexts::Save(db(), prompter(), h, QStringLiteral("HAEMOGRAM")).saved);
    EXPECT_EQ(Helps(), (Table{{"5", "HAE17", "1", "High", ""}}));
    EXPECT_EQ(Counter(), "18");
}

TEST_P(HelpAndNotes, AHelpSaveFailingAtAnyStatementChangesNothing)
{
    const Table helps = Helps(), links = Links();
    const auto save = [&] {
        HelpEntry h{5, 1, {}, {{QStringLiteral("Low"), kMicro}}};
        return HelpTexts::Save(db(), prompter(), h, QStringLiteral("HAEMOGRAM")).saved;
    };
    test::FailEachStatementInTurn(db(), save, [&](int n) {
        EXPECT_EQ(Helps(), helps) << n;
        EXPECT_EQ(Links(), links) << n;
        EXPECT_EQ(Counter(), "17") << n;
    });
    EXPECT_EQ(Links(), (Table{{"1", "HAE17"}, {"2", ""}}));
}

// Deleting a parameter's help: the texts go only when no other parameter
// still uses the code.
TEST_P(HelpAndNotes, HelpTextsGoOnlyWhenNoParameterUsesThem)
{
    HelpEntry h{5, 1, {}, {{QStringLiteral("Low"), QString()}}};
    ASSERT_TRUE(HelpTexts::Save(db(), prompter(), h, QStringLiteral("HAEMOGRAM")).saved);
    db().Execute(QStringLiteral("UPDATE TestItem SET HelpCode = 'HAE17'"));
    {
        Transaction tx(db());
        EXPECT_FALSE(HelpTexts::Delete(tx, QStringLiteral("HAE17"), 5, 1));
        tx.Commit();
    }
    EXPECT_EQ(Links(), (Table{{"1", ""}, {"2", "HAE17"}}));
    EXPECT_EQ(Helps().size(), 1u);
    {
        Transaction tx(db());
        EXPECT_TRUE(HelpTexts::Delete(tx, QStringLiteral("HAE17"), 5, 2));
        tx.Commit();
    }
    EXPECT_TRUE(Helps().empty());
}

// Notes: stored in capitals, rich text as given, edited by the code they
// were loaded with; a short note's heading found by code.
TEST_P(HelpAndNotes, NotesSaveEditAndGiveTheirHeading)
{
    NoteEntry n{{}, QStringLiteral("fast"), QStringLiteral("Fasting Sample"), kMicro, true};
    ASSERT_TRUE(SpecialNotes::Save(db(), prompter(), n).saved);
    NoteEntry para{{}, QStringLiteral("corr"), QStringLiteral("Correlate"), kMicro, false};
    ASSERT_TRUE(SpecialNotes::Save(db(), prompter(), para).saved);
    EXPECT_EQ(SpecialNotes::ShortNoteHeading(db(), QStringLiteral("Fast")), "Fasting Sample");
    EXPECT_EQ(SpecialNotes::ShortNoteHeading(db(), QStringLiteral("CORR")), "");

    NoteEntry loaded = *SpecialNotes::Load(db(), QStringLiteral("fast"));
    EXPECT_EQ(loaded.detail, kMicro);
    EXPECT_TRUE(loaded.shortNote);
    loaded.code = QStringLiteral("fst");
    loaded.shortNote = false;
    ASSERT_TRUE(SpecialNotes::Save(db(), prompter(), loaded).saved);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Code, Heading, ShortNote FROM SpNote ORDER BY Code")),
              (Table{{"CORR", "Correlate", "0"}, {"FST", "Fasting Sample", "0"}}));

    // Refusals write nothing: an empty code, a blank inside, another note's code.
    const Table before = Rows(QStringLiteral("SELECT * FROM SpNote ORDER BY Code"));
    const struct
    {
        const char* code;
        const char* message;
    } refusals[] = {{" ", "fill Code/SNo. "},
                    {"A B", "Please check your entries "},
                    {"corr", "Please check your entries "}};
    for (const auto& r : refusals) {
        prompter().clear();
        NoteEntry other = loaded;
        other.code = QString::fromUtf8(r.code);
        EXPECT_FALSE(SpecialNotes::Save(db(), prompter(), other).saved) << r.code;
        ASSERT_EQ(prompter().messages().size(), 1u) << r.code;
        EXPECT_EQ(prompter().messages().front().text, QString::fromUtf8(r.message)) << r.code;
        EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM SpNote ORDER BY Code")), before) << r.code;
    }
    ASSERT_TRUE(SpecialNotes::Delete(db(), prompter(), QStringLiteral("FST")).saved);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Code FROM SpNote")), (Table{{"CORR"}}));
}

ZEMLO_LAB_TEST(HelpAndNotes);
