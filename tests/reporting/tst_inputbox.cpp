// The formatted input box through its widgets: what "&Ok" and "&Cancel"
// hand back, the "#" place-holders, formatting keys and buttons, the
// default font, and the look-up lists on Page Down and F1.
#include "DataAccess.h"
#include "Frm_InputLsr.h"
#include "Prompter.h"
#include "RtfCodec.h"
#include "TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::reporting;

namespace {

// Each test gets its own settings file in a fresh temporary folder, so a font saved by one test
// cannot reach another.
class InputBox : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // The box is shown and made the active window so that simulated key clicks reach it. EXPECT is
    // used rather than ASSERT because gtest allows ASSERT only in functions that return void.
    std::unique_ptr<Frm_InputLsr> Open(const QString& text)
    {
        auto box = std::make_unique<Frm_InputLsr>(text, m_hooks, &m_store);
        box->show();
        box->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(box.get()));
        return box;
    }
    // Widgets are found by object name. The ASSERT inside this void helper leaves only the helper,
    // not the calling test.
    void Click(QWidget* box, const char* name)
    {
        QWidget* w = box->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
    }

    QTemporaryDir m_folder;
    // m_folder is declared first, so the directory exists before QSettings is built with a path
    // inside it.
    QSettings m_store{m_folder.filePath(QStringLiteral("user.ini")), QSettings::IniFormat};
    // Tests fill the hooks before calling Open, since the box receives them when it is built.
    InputBoxHooks m_hooks;
    ScriptedPrompter m_prompter;
    ScopedPrompter m_installed{m_prompter};
};

} // namespace

// Ok hands back two strings: first the formatted text, then the plain text as shown. Escape acts
// as Cancel and hands back the original formatted input together with the plain text as it was on
// opening, ignoring what was typed. The caret starts at the end, so typed text is appended.
TEST_F(InputBox, OkHandsBackFormattedAndPlainTextCancelWhatItWasGiven)
{
    const QString given = PlainTextToRtf(QStringLiteral("Hello"));
    {
        auto box = Open(given);
        EXPECT_EQ(box->windowTitle(), "Input Box");
        EXPECT_EQ(box->editor()->textCursor().position(), box->editor()->toPlainText().size());
        QTest::keyClicks(box->editor(), " world");
        Click(box.get(), "Cmd_Ok");
        EXPECT_FALSE(box->isVisible());
        ASSERT_EQ(box->result().size(), 2);
        EXPECT_TRUE(LooksLikeRtf(box->result().at(0)));
        EXPECT_TRUE(RtfToPlainText(box->result().at(0)).contains(QStringLiteral("world")));
        EXPECT_EQ(box->result().at(1), box->editor()->toPlainText());
        EXPECT_TRUE(box->result().at(1).contains(QStringLiteral("Hello")));
        EXPECT_TRUE(box->result().at(1).endsWith(QStringLiteral(" world")));
    }
    {
        auto box = Open(given);
        const QString plain = box->editor()->toPlainText();
        QTest::keyClicks(box->editor(), " changed");
        QTest::keyClick(box->editor(), Qt::Key_Escape);
        EXPECT_FALSE(box->isVisible());
        // The typed " changed" is missing from both strings, because cancelling returns what the
        // box opened with.
        EXPECT_EQ(box->result(), (QStringList{given, plain}));
    }
    {
        // Nothing given, nothing typed: empty text.
        auto box = Open(QString());
        Click(box.get(), "Cmd_Ok");
        EXPECT_EQ(box->result().value(0), "");
    }
    {
        // Emptied with "Delete": the empty text is what comes back.
        auto box = Open(given);
        Click(box.get(), "Cmd_Delete");
        EXPECT_TRUE(box->editor()->toPlainText().isEmpty());
        Click(box.get(), "Cmd_Ok");
        // After Delete, the plain text is empty, yet the first string is still formatted text.
        EXPECT_EQ(box->result().value(1), "");
        EXPECT_TRUE(LooksLikeRtf(box->result().value(0)));
    }
    // None of these steps, Ok, Escape or Delete, raises a message.
    EXPECT_TRUE(m_prompter.messages().empty());
}

// When the special box is ticked, the first "#" is selected. Typing replaces it and then selects
// the next "#". Once no "#" is left, typing simply continues at the caret. So "7", "4", "0" fill
// the two place-holders as "7" and "40".
TEST_F(InputBox, TypingFillsTheHashPlaceHoldersInTurn)
{
    auto box = Open(QStringLiteral("Hb # g/dl, PCV # %"));
    // Ticked at start; clicking it ticked again selects the first "#".
    Click(box.get(), "Chk_Special");
    Click(box.get(), "Chk_Special");
    EXPECT_EQ(box->editor()->textCursor().selectedText(), "#");
    QTest::keyClicks(box->editor(), "7");
    EXPECT_EQ(box->editor()->toPlainText(), "Hb 7 g/dl, PCV # %");
    QTest::keyClicks(box->editor(), "4");
    EXPECT_EQ(box->editor()->toPlainText(), "Hb 7 g/dl, PCV 4 %");
    QTest::keyClicks(box->editor(), "0");
    EXPECT_EQ(box->editor()->toPlainText(), "Hb 7 g/dl, PCV 40 %");

    // Unticked, typing stays where the caret is.
    auto plain = Open(QStringLiteral("A # B"));
    // One click unticks the box, and the caret stays at the end where Open placed it.
    Click(plain.get(), "Chk_Special");
    QTest::keyClicks(plain->editor(), "x");
    EXPECT_EQ(plain->editor()->toPlainText(), "A # Bx");
}

TEST_F(InputBox, FormattingKeysButtonsAndJustify)
{
    auto box = Open(QStringLiteral("First line\nSecond line"));
    Click(box.get(), "Chk_Special"); // untick: no "#" hunting while formatting
    QTextEdit* editor = box->editor();
    // Ctrl+B and Ctrl+U act on the whole selection, and a second Ctrl+B turns bold off again.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_U, Qt::ControlModifier);
    // A separate cursor reads the format at position 3 without moving the editor's own selection.
    QTextCursor at(editor->document());
    at.setPosition(3);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(at.charFormat().fontUnderline());
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    at.setPosition(3);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);

    // Centre the first paragraph only, then justify: left paragraphs only.
    QTextCursor first(editor->document()->firstBlock());
    // Placing the caret in the first paragraph makes the centre button change only that paragraph.
    editor->setTextCursor(first);
    Click(box.get(), "Cmd_AlignCentre");
    // The mask drops the vertical alignment bits, so only the horizontal alignment is compared.
    EXPECT_EQ(editor->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    Click(box.get(), "Chk_Justify"); // untick
    // Justify starts ticked, so it is unticked and then ticked. Ticking justifies only paragraphs
    // that are left aligned, so the centred first paragraph stays centred.
    Click(box.get(), "Chk_Justify"); // tick: justify
    EXPECT_EQ(editor->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(editor->document()->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignJustify);

    // Spell check only raises SpellCheckMessage through the prompter.
    Click(box.get(), "Cmd_Spell");
    EXPECT_EQ(m_prompter.texts(), QStringList{Frm_InputLsr::SpellCheckMessage});
}

// The font sizes offered run from 7 to 24 and start at 10. Set Font writes the size and font name
// under the "Dezar" group of the settings store. The next box reads them back as its starting size
// and the document's default font.
TEST_F(InputBox, SetFontKeepsTheDefaultForTheNextBox)
{
    {
        auto box = Open(QStringLiteral("x"));
        auto* sizes = box->findChild<QComboBox*>(QStringLiteral("Cmb_FontSize"));
        ASSERT_NE(sizes, nullptr);
        QStringList offered;
        for (int i = 0; i < sizes->count(); ++i)
            offered << sizes->itemText(i);
        EXPECT_EQ(offered, (QStringList{"7", "8", "9", "10", "11", "12", "14", "16", "20", "24"}));
        EXPECT_EQ(sizes->currentText(), "10");
        sizes->setCurrentText(QStringLiteral("14"));
        Click(box.get(), "Cmd_SetFont");
    }
    // The first box has been destroyed by this point, so the store is read after that box is
    // finished with it.
    m_store.beginGroup(QStringLiteral("Dezar"));
    EXPECT_EQ(m_store.value(QStringLiteral("FontSize")).toInt(), 14);
    EXPECT_FALSE(m_store.value(QStringLiteral("Font")).toString().isEmpty());
    m_store.endGroup();

    auto next = Open(QStringLiteral("y"));
    EXPECT_EQ(next->findChild<QComboBox*>(QStringLiteral("Cmb_FontSize"))->currentText(), "14");
    EXPECT_EQ(next->editor()->document()->defaultFont().pointSize(), 14);
}

TEST_F(InputBox, PageDownInsertsAShortNoteAndF1OffersTheTestsParameters)
{
    QStringList calls;
    QVariantList params;
    QString testCode;
    // The hook gets a caption, the SQL text and its parameters, and answers with one chosen row.
    // The box inserts the row's third entry at the caret: the note's detail on Page Down, or the
    // item name on F1.
    m_hooks.OpenLookupList = [&](const QString& caption, const QString& sql,
                                 const QVariantList& p) {
        calls << caption + QLatin1Char('|') + sql;
        params = p;
        if (caption == QLatin1String("Short Notes"))
            return QStringList{"3", "Fasting", "Sample taken fasting."};
        return QStringList{"1", "17", "Haemoglobin"};
    };
    // The lambda holds testCode by reference, so changing testCode later changes what F1 sees.
    m_hooks.CurrentTestCode = [&testCode] { return testCode; };
    auto box = Open(QStringLiteral("Note: "));
    QTest::keyClick(box->editor(), Qt::Key_PageDown);
    EXPECT_TRUE(
        box->editor()->toPlainText().contains(QStringLiteral("Note: Sample taken fasting.")));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], "Short Notes|" + Frm_InputLsr::ShortNotesSql);

    // No test on the test screen: F1 does nothing.
    QTest::keyClick(box->editor(), Qt::Key_F1);
    EXPECT_EQ(calls.size(), 1);
    testCode = QStringLiteral("CBC");
    QTest::keyClick(box->editor(), Qt::Key_F1);
    ASSERT_EQ(calls.size(), 2);
    // The caption is compared as written, with two blanks before "List". The test code is the only
    // parameter.
    EXPECT_EQ(calls[1], "Test Initial  List|" + Frm_InputLsr::TestItemsSql);
    EXPECT_EQ(params, QVariantList{"CBC"});
    EXPECT_TRUE(box->editor()->toPlainText().endsWith(QStringLiteral("Haemoglobin")));
}

// The look-up queries of the box run on every engine.
class InputBoxQueries : public testing::TestWithParam<Engine>
{
};

// On every engine, notes come back with code 1, heading "A", first, even though it was inserted
// second. Items are only those of the given test, blank items are left out, and they are ordered
// by ItemOrder. So for CBC, PCV (order 1) comes before Hb (order 2), and the blank item and the
// LFT item are dropped.
TEST_P(InputBoxQueries, LookupQueriesRun)
{
    zemlo::test::TestDatabase tdb(GetParam());
    tdb.db().ExecScript({
        QStringLiteral("CREATE TABLE SpNote (Code INTEGER, Heading TEXT, Detail TEXT)"),
        QStringLiteral(
            "CREATE TABLE Testitem (ISN INTEGER, TestCode TEXT, Item TEXT, ItemOrder INTEGER)"),
        QStringLiteral("INSERT INTO SpNote VALUES (2, 'B', 'b'), (1, 'A', 'a')"),
        QStringLiteral("INSERT INTO Testitem VALUES (1, 'CBC', 'Hb', 2), (2, 'CBC', '', 1), "
                       "(3, 'CBC', 'PCV', 1), (4, 'LFT', 'SGPT', 1)"),
    });
    ScriptedPrompter prompter;
    ScopedPrompter installed(prompter);
    const auto notes = OpenQuery(tdb.db(), Frm_InputLsr::ShortNotesSql);
    ASSERT_TRUE(notes.has_value());
    // Columns are read through lower-case names on every engine.
    EXPECT_EQ(notes->value(0, QStringLiteral("heading")).toString(), "A");
    const auto items = OpenQuery(tdb.db(), Frm_InputLsr::TestItemsSql, {QStringLiteral("CBC")});
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2);
    EXPECT_EQ(items->value(0, QStringLiteral("item")).toString(), "PCV");
    EXPECT_EQ(items->value(1, QStringLiteral("item")).toString(), "Hb");
}

// Each engine from TestEngines runs the suite once, with EngineParamName naming each run.
INSTANTIATE_TEST_SUITE_P(Engines, InputBoxQueries, testing::ValuesIn(zemlo::test::TestEngines()),
                         zemlo::test::EngineParamName);
