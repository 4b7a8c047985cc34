// The "Special/Short Notes" screen over the stored notes, on every engine:
// a note opened, edited and saved through the screen; a refused save keeps
// what was typed; F10 keeps a short note.
#include "FormValues.h"
#include "Frm_SPLNote.h"
#include "NewLab.h"
#include "ProgramSettings.h"
#include "ScreenHarness.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::catalogue;
using namespace zemlo::test;

namespace {

const QString kFastRtf = QStringLiteral(
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Fasting \\b 12\\b0  hours\\par}");

// The text a stored rich text shows.
QString PlainOf(const QString& rtf)
{
    QTextEdit box;
    box.setAcceptRichText(true);
    ui::PutControlValue(&box, rtf);
    return box.toPlainText().trimmed();
}

class NoteScreen : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        const char* insert =
            "INSERT INTO SpNote (Code, Heading, Detail, ShortNote) VALUES (?, ?, ?, ?)";
        db().Execute(QLatin1String(insert),
                     {QStringLiteral("FAST"), QStringLiteral("Fasting Sample"), kFastRtf, 0});
        db().Execute(QLatin1String(insert),
                     {QStringLiteral("CORR"), QStringLiteral("Correlate"), QString(), 1});
    }
    Table Notes()
    {
        return Rows(QStringLiteral("SELECT Code, Heading, ShortNote FROM SpNote ORDER BY Code"));
    }
    QString StoredDetail(const QString& code)
    {
        const Table rows = Rows(QStringLiteral("SELECT Detail FROM SpNote WHERE Code = ?"), {code});
        return rows.empty() ? QString() : rows.front().value(0);
    }
    // Enter in Code with the answer to "Entry Found".
    void Open(Frm_SPLNote& screen, const QString& code, Answer answer)
    {
        prompter().answerNext(answer);
        screen.codeBox()->clear();
        QTest::keyClicks(screen.codeBox(), code);
        QTest::keyClick(screen.codeBox(), Qt::Key_Return);
    }
};

} // namespace

// Typed in lower case, the code opens the stored note after the question;
// what is changed is saved under it (an apostrophe as a back quote, the
// detail keeping its text) and the screen is cleared for the next note.
TEST_P(NoteScreen, AnOpenedNoteEditedAndSaved)
{
    Frm_SPLNote screen(db(), paths().ProgramFolder);
    Show(&screen);
    EXPECT_EQ(Text(&screen, QStringLiteral("Cmb_FontSize")), QStringLiteral("10"));
    Open(screen, QStringLiteral("fast"), Answer::Ok);
    ASSERT_EQ(prompter().messages().size(), 1u);
    EXPECT_EQ(prompter().messages()[0].text,
              QStringLiteral("Entry Found !! \r\nChange/Modify Entry"));
    EXPECT_EQ(prompter().messages()[0].defaultAnswer, Answer::Cancel);
    ASSERT_EQ(screen.Mode(), ui::ScreenMode::Edit);
    EXPECT_EQ(Text(&screen, QStringLiteral("Heading")), QStringLiteral("Fasting Sample"));
    EXPECT_EQ(screen.detailBox()->toPlainText().trimmed(), QStringLiteral("Fasting 12 hours"));

    auto* heading = static_cast<QLineEdit*>(Control(&screen, QStringLiteral("Heading")));
    heading->setText(QStringLiteral("Patient's fasting"));
    screen.detailBox()->moveCursor(QTextCursor::End);
    QTest::keyClicks(screen.detailBox(), QStringLiteral(" (it's due)"));
    ASSERT_TRUE(screen.Save()) << prompter().texts().join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(Notes(), (Table{{"CORR", "Correlate", "1"}, {"FAST", "Patient`s fasting", "0"}}));
    EXPECT_EQ(PlainOf(StoredDetail(QStringLiteral("FAST"))),
              QStringLiteral("Fasting 12 hours (it`s due)"));
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Add);
    EXPECT_TRUE(screen.codeBox()->text().isEmpty());
    EXPECT_TRUE(screen.detailBox()->toPlainText().isEmpty());

    // A stored size missing from the list is shown all the same.
    SetUserStoreValue(QStringLiteral("FontSize"), QStringLiteral("13"));
    Frm_SPLNote larger(db(), paths().ProgramFolder);
    SetUserStoreValue(QStringLiteral("FontSize"), QString());
    EXPECT_EQ(Text(&larger, QStringLiteral("Cmb_FontSize")), QStringLiteral("13"));

    // Declining the question leaves the note closed.
    Open(screen, QStringLiteral("corr"), Answer::Cancel);
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Add);
    EXPECT_TRUE(Text(&screen, QStringLiteral("Heading")).isEmpty());
}

// A refused save shows its message once, writes nothing and keeps the
// entry on screen in its mode: a new note without a code or under another
// note's code, a stored note renamed to another note's code.
TEST_P(NoteScreen, ARefusedSaveKeepsTheEntry)
{
    const struct
    {
        const char* opened; // the note opened first, or nothing
        const char* code;
        const char* message;
    } cases[] = {{"", "", "fill Code/SNo. "},
                 {"", "corr", "Please check your entries "},
                 {"fast", "CORR", "Please check your entries "}};
    const Table before = Rows(QStringLiteral("SELECT * FROM SpNote ORDER BY Code"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Frm_SPLNote screen(db(), paths().ProgramFolder);
        Show(&screen);
        const bool editing = *c.opened != '\0';
        if (editing)
            Open(screen, QLatin1String(c.opened), Answer::Ok);
        screen.codeBox()->setText(QLatin1String(c.code));
        auto* heading = static_cast<QLineEdit*>(Control(&screen, QStringLiteral("Heading")));
        heading->setText(QStringLiteral("Typed heading"));
        screen.detailBox()->setPlainText(QStringLiteral("Typed detail"));
        prompter().clear();

        EXPECT_FALSE(screen.Save());
        ASSERT_EQ(prompter().messages().size(), 1u) << prompter().texts().join('|').toStdString();
        EXPECT_EQ(prompter().messages()[0].text, QLatin1String(c.message));
        EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM SpNote ORDER BY Code")), before);
        EXPECT_EQ(screen.Mode(), editing ? ui::ScreenMode::Edit : ui::ScreenMode::Add);
        EXPECT_EQ(screen.codeBox()->text(), QLatin1String(c.code));
        EXPECT_EQ(heading->text(), QStringLiteral("Typed heading"));
        EXPECT_EQ(screen.detailBox()->toPlainText(), QStringLiteral("Typed detail"));
    }
}

// F10 ticks "short note" (locking the detail) and saves; Delete removes the
// opened note only once confirmed.
TEST_P(NoteScreen, FTenSavesAShortNoteAndDeleteAsksFirst)
{
    Frm_SPLNote screen(db(), paths().ProgramFolder);
    Show(&screen);
    QTest::keyClicks(screen.codeBox(), QStringLiteral("urg"));
    QTest::keyClick(screen.codeBox(), Qt::Key_Return); // no such note: nothing asked
    EXPECT_TRUE(prompter().messages().empty());
    auto* heading = static_cast<QLineEdit*>(Control(&screen, QStringLiteral("Heading")));
    QTest::keyClicks(heading, QStringLiteral("Urgent"));
    QTest::keyClick(heading, Qt::Key_F10);
    EXPECT_EQ(Notes(), (Table{{"CORR", "Correlate", "1"},
                              {"FAST", "Fasting Sample", "0"},
                              {"URG", "Urgent", "1"}}));

    Open(screen, QStringLiteral("urg"), Answer::Ok);
    EXPECT_TRUE(
        static_cast<QCheckBox*>(Control(&screen, QStringLiteral("Chk_ShortNote")))->isChecked());
    EXPECT_TRUE(screen.detailBox()->isReadOnly());
    prompter().answerNext(Answer::Cancel);
    EXPECT_FALSE(screen.Delete());
    EXPECT_EQ(Notes().size(), 3u);
    prompter().answerNext(Answer::Ok);
    EXPECT_TRUE(screen.Delete());
    EXPECT_EQ(Notes(), (Table{{"CORR", "Correlate", "1"}, {"FAST", "Fasting Sample", "0"}}));
    EXPECT_EQ(screen.Mode(), ui::ScreenMode::Add);
}

ZEMLO_LAB_TEST(NoteScreen);
