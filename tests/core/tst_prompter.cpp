// Ask: the exact texts, titles and answers of each kind.
#include "Prompter.h"

#include <gtest/gtest.h>

using namespace zemlo;

// Each kind is asked twice with the same caption "Booking 5". A scripted Ok must make Ask return
// true and record exactly one message with the case's text and title. A scripted Cancel must then
// make it return false.
TEST(Ask, QuestionKindsShowTheirTextsAndAnswerOk)
{
    const struct
    {
        const char* kind;
        const char* text;
        const char* title;
    } cases[] = {
        {"Edit", "Booking 5\rChange/Modify This Entry", "Modify Entry"},
        {"Delete", "Booking 5\rDelete/Remove This Entry", "Delete"},
        {"Continue", "Booking 5\rDo you want to contionue", ""},
        {"AddRow", "Add  One Row  ", "Add Row"},
        {"RemoveRow", "Remove this Row  ", "Delete Row"},
    };
    for (const auto& c : cases) {
        ScriptedPrompter p;
        // A new scripted prompter is installed for each case, so messages()[0] is always this
        // case's message and never one left by an earlier kind.
        ScopedPrompter installed(p);
        p.answerNext(Answer::Ok);
        EXPECT_TRUE(Ask(QStringLiteral("Booking 5"), QString::fromLatin1(c.kind))) << c.kind;
        ASSERT_EQ(p.messages().size(), 1u) << c.kind;
        EXPECT_EQ(p.messages()[0].text, QString::fromLatin1(c.text)) << c.kind;
        EXPECT_EQ(p.messages()[0].title, QString::fromLatin1(c.title)) << c.kind;
        p.answerNext(Answer::Cancel);
        EXPECT_FALSE(Ask(QStringLiteral("Booking 5"), QString::fromLatin1(c.kind))) << c.kind;
    }
}

TEST(Ask, DeleteDefaultsToCancel)
{
    ScriptedPrompter p;
    ScopedPrompter installed(p);
    // No answer is scripted before this call. The false result and the Cancel default recorded on
    // the message are what the test expects Delete to fall back on.
    EXPECT_FALSE(Ask(QString(), QStringLiteral("Delete")));
    EXPECT_EQ(p.messages()[0].defaultAnswer, Answer::Cancel);
}

TEST(Ask, MessagesAnswerNoAndStatusKindsGoToTheStatusBar)
{
    ScriptedPrompter p;
    ScopedPrompter installed(p);
    p.answerNext(Answer::Ok);
    // Only one Ok is scripted, yet both message-box kinds must return false. The "64" kind is the
    // second message, index 1, and carries the Information icon.
    EXPECT_FALSE(Ask(QStringLiteral("Saved"), QStringLiteral("vbOKCancel")));
    EXPECT_FALSE(Ask(QStringLiteral("Note"), QStringLiteral("64")));
    EXPECT_EQ(p.messages()[1].icon, MessageIcon::Information);
    // Ready and a call with no kind write to the status bar instead of showing a box. That is why
    // the message count ends at two. Ready with an empty caption shows its fixed text with
    // trailing spaces.
    EXPECT_FALSE(Ask(QString(), QStringLiteral("Ready")));
    EXPECT_EQ(p.lastStatus(), "Ready to use   ");
    EXPECT_FALSE(Ask(QStringLiteral("Saving...")));
    EXPECT_EQ(p.lastStatus(), "Saving...");
    EXPECT_EQ(p.messages().size(), 2u);
}
