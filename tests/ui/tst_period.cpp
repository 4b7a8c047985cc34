// The period dialog: the rule of "OK", "Cancel", and its keys.
#include "DateBox.h"
#include "Frm_Date.h"
#include "Period.h"
#include "Prompter.h"
#include "ScreenHarness.h"
#include "ScreenRoutines.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace zemlo;
using namespace zemlo::test;
using namespace zemlo::ui;

namespace {

// Each test starts with the shared date range cleared and the dialog shown. The dialog is declared
// after the prompter, so the prompter is still installed while the dialog is destroyed.
class PeriodDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        ClearDateRange();
        Show(&m_dialog);
    }
    // Types into a box the way the operator does: over the whole text.
    void typeInto(DateBox* box, const QString& digits)
    {
        // The box starts at today's date, so its text is selected and deleted first. Then the
        // caret goes to position 0 so the digits fill in from the start instead of mixing with old
        // text.
        box->setFocus();
        box->selectAll();
        Key(box, Qt::Key_Delete);
        box->setCursorPosition(0);
        Type(box, digits);
    }

    ScriptedPrompter m_prompter;
    ScopedPrompter m_installed{m_prompter};
    Frm_Date m_dialog;
};

TEST_F(PeriodDialog, OkSetsThePeriodFromWhicheverDatesAreDates)
{
    // Each case holds the digits typed into each box, the expected from and to texts of the range,
    // and what the ending box shows after OK. The range texts are month first between # signs,
    // while the box shows day first.
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
        const char* fromText;
        const char* toText;
        const char* toBoxAfter;
    } cases[] = {
        {"a month", "01032013", "31032013", "#03/01/2013#", "#03/31/2013#", "31/03/2013"},
        {"no starting date: a day on the ending date", "", "31032013", "#03/31/2013#",
         "#03/31/2013#", "31/03/2013"},
        {"a starting date that is no date", "31022013", "05032013", "#03/05/2013#", "#03/05/2013#",
         "05/03/2013"},
        {"no ending date: a day on the starting date, shown in the ending box", "01032013", "",
         "#03/01/2013#", "#03/01/2013#", "01/03/2013"},
    };
    // OK accepts and hides the dialog, so each case clears the range and shows the dialog again.
    // In the third case 31/02/2013 is no date, so only 05/03/2013 counts and both ends take it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDateRange();
        m_dialog.show();
        typeInto(m_dialog.fromBox(), QLatin1String(c.from));
        typeInto(m_dialog.toBox(), QLatin1String(c.to));
        static_cast<QPushButton*>(Control(&m_dialog, "Cmd_OK"))->click();
        // DateRangeChosen is a shared flag, not a call; OK sets it and Cancel clears it.
        EXPECT_TRUE(DateRangeChosen);
        EXPECT_EQ(DateRangeFromText(), QLatin1String(c.fromText));
        EXPECT_EQ(DateRangeToText(), QLatin1String(c.toText));
        EXPECT_EQ(m_dialog.toBox()->text(), QLatin1String(c.toBoxAfter));
        EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    }
    // Every case passes without a single message on the prompter.
    EXPECT_TRUE(m_prompter.messages().empty());
}

// With neither box holding a date, ok() shows one information message. The dialog stays open with
// the focus on the starting box, and nothing is chosen.
TEST_F(PeriodDialog, NeitherADateKeepsTheDialogOpenOnTheStartingDate)
{
    typeInto(m_dialog.fromBox(), QStringLiteral("99"));
    typeInto(m_dialog.toBox(), QString());
    m_dialog.ok();
    ASSERT_EQ(m_prompter.texts(), QStringList{"Check your date !!  Your input is  "});
    EXPECT_EQ(m_prompter.messages()[0].icon, MessageIcon::Information);
    EXPECT_TRUE(m_dialog.isVisible());
    EXPECT_TRUE(m_dialog.fromBox()->hasFocus());
    EXPECT_FALSE(DateRangeChosen);
}

// A successful ok() sets the range; Cancel afterwards clears the flag, the from date and both
// texts.
TEST_F(PeriodDialog, CancelAfterAnEarlierOkLeavesNothingChosen)
{
    m_dialog.setDates(QDate(2013, 3, 1), QDate(2013, 3, 31));
    m_dialog.ok();
    ASSERT_TRUE(DateRangeChosen);
    m_dialog.show();
    // Esc in the ending box only moves focus back, so the dialog is still visible for Cancel.
    Key(m_dialog.toBox(), Qt::Key_Escape); // Esc moves; it does not cancel
    EXPECT_TRUE(m_dialog.isVisible());
    static_cast<QPushButton*>(Control(&m_dialog, "Cmd_Cancel"))->click();
    EXPECT_FALSE(DateRangeChosen);
    EXPECT_FALSE(DateRangeFrom.isValid());
    EXPECT_EQ(DateRangeFromText(), "");
    EXPECT_EQ(DateRangeToText(), "");
}

// The title is set both on the window and on the painted title label, and both boxes open at
// today's date.
TEST_F(PeriodDialog, EnterAndEscWalkTheFieldsAndOtherKeysShowReady)
{
    EXPECT_EQ(m_dialog.windowTitle(), "Enter Period");
    EXPECT_EQ(Text(&m_dialog, "Lbl_Title"), " ...Enter Period");
    EXPECT_EQ(m_dialog.fromBox()->date(), QDate::currentDate());
    EXPECT_EQ(m_dialog.toBox()->date(), QDate::currentDate());
    m_dialog.fromBox()->setFocus();
    Key(m_dialog.fromBox(), Qt::Key_Return);
    EXPECT_TRUE(m_dialog.toBox()->hasFocus());
    Key(m_dialog.toBox(), Qt::Key_Enter);
    QWidget* ok = Control(&m_dialog, "Cmd_OK");
    EXPECT_TRUE(ok->hasFocus());
    Key(ok, Qt::Key_Escape);
    EXPECT_TRUE(m_dialog.toBox()->hasFocus());
    Key(m_dialog.toBox(), Qt::Key_Escape);
    EXPECT_TRUE(m_dialog.fromBox()->hasFocus());
    Key(m_dialog.fromBox(), Qt::Key_Tab);
    // Tab is not one of the moving keys; it leaves the status "Ready to use   ".
    EXPECT_EQ(m_prompter.lastStatus(), "Ready to use   ");
    // Tab order: the dates, then OK and Cancel.
    EXPECT_EQ(TabControls(&m_dialog), (QList<QWidget*>{m_dialog.fromBox(), m_dialog.toBox(), ok,
                                                       Control(&m_dialog, "Cmd_Cancel")}));
    // Enter on OK accepts.
    ok->setFocus();
    // Return on OK accepts: the range is chosen and the dialog hides.
    Key(ok, Qt::Key_Return);
    EXPECT_TRUE(DateRangeChosen);
    EXPECT_FALSE(m_dialog.isVisible());
}

// ChoosePeriod takes either end as a date or as text. "x" with a null end gives no period. A real
// start with a text end parses the end and leaves endTakesStart false.
TEST(PeriodRule, ChoosePeriod)
{
    EXPECT_FALSE(ChoosePeriod(QStringLiteral("x"), QVariant()).ok);
    const PeriodChoice c = ChoosePeriod(QDate(2013, 3, 1), QStringLiteral("31/03/2013"));
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.to, QDate(2013, 3, 31));
    EXPECT_FALSE(c.endTakesStart);
}

} // namespace
