// Field look-ups from the Help table: placeholders become bound values,
// whatever the operator typed, on every engine.
#include "FieldLookups.h"
#include "HelpLookupQuery.h"
#include "LookupListModel.h"
#include "LookupSelection.h"
#include "LookupTable.h"
#include "ScreenHarness.h"
#include "Session.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace zemlo;
using namespace zemlo::test;
using namespace zemlo::ui;

namespace {

// The returned lookup matches a control name to the map ignoring case. A name with no entry gives
// no value, which the binder treats as an empty text.
PlaceholderText Controls(const QHash<QString, QString>& texts)
{
    return [texts](const QString& name) -> std::optional<QString> {
        for (auto it = texts.begin(); it != texts.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return std::nullopt;
    };
}

// Each case binds a SQL text against a few control texts, with the company code C07. Every
// placeholder becomes one ?, and if it sits inside a quoted or #-delimited literal, the whole
// literal becomes that one ?. For example, '%"&Txt_Doctor&"%' with gu binds the text %gu%. A
// number standing alone is trimmed and bound as an integer, and a date read as dd/MM/yyyy becomes
// a QDate.
TEST(HelpPlaceholders, BecomeParametersOfTheirContext)
{
    // A null value that still carries the date type, unlike the plain QVariant() expected for an
    // empty box outside a literal.
    const QVariant nullDate(QMetaType::fromType<QDate>());
    const struct
    {
        const char* name;
        const char* sql;
        QHash<QString, QString> controls;
        const char* boundSql;
        QVariantList params;
    } cases[] = {
        {"inside a quoted literal the whole literal is one text",
         "Select * from Doctor where ucase(Doctor) like '%\"&Txt_Doctor&\"%'",
         {{"Txt_Doctor", "gu"}},
         "Select * from Doctor where ucase(Doctor) like ?",
         {QStringLiteral("%gu%")}},
        {"blanks around & are dropped, other literals stay",
         "Select 'It''s' as t from Doctor where Doctor = '\" & Txt_Doctor & \"'",
         {{"Txt_Doctor", "O'Brien"}},
         "Select 'It''s' as t from Doctor where Doctor = ?",
         {QStringLiteral("O'Brien")}},
        {"standing alone a number is a number",
         "Select * from Doctor where DoctorID = \"&Txt_ID&\"",
         {{"txt_id", " 12 "}},
         "Select * from Doctor where DoctorID = ?",
         {qlonglong(12)}},
        {"standing alone an empty box is Null",
         "Select * from Doctor where DoctorID = \"&Txt_ID&\"",
         {{"Txt_ID", ""}},
         "Select * from Doctor where DoctorID = ?",
         {QVariant()}},
        {"a date literal is one date",
         "Select * from Doctor where Joined = #\"&Msk_Date&\"#",
         {{"Msk_Date", "05/03/2013"}},
         "Select * from Doctor where Joined = ?",
         {QDate(2013, 3, 5)}},
        {"the empty date mask is a Null date",
         "Select * from Doctor where Joined = #\"&Msk_Date&\"#",
         {{"Msk_Date", "__/__/____"}},
         "Select * from Doctor where Joined = ?",
         {nullDate}},
        {"a date inside a text literal reads dd/MMM/yyyy",
         "Select * from Doctor where Note like '\"&Msk_Date&\"%' and Old = '\"&Msk_Old&\"'",
         {{"Msk_Date", "05/03/2013"}, {"Msk_Old", "__/__/____"}},
         "Select * from Doctor where Note like ? and Old = ?",
         {QStringLiteral("05/Mar/2013%"), QStringLiteral("Null")}},
        {"Ccode is the company code unless a control has that name",
         "Select * from Centre where CCode = '\"&Ccode&\"' and Name = '\"&Txt_Name&\"'",
         {{"Txt_Name", "A"}},
         "Select * from Centre where CCode = ? and Name = ?",
         {QStringLiteral("C07"), QStringLiteral("A")}},
        {"an unknown control is an empty text",
         "Select * from Doctor where Doctor = '\"&Nothing&\"'",
         {},
         "Select * from Doctor where Doctor = ?",
         {QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundSql bound = BindLookupPlaceholders(QString::fromUtf8(c.sql),
                                                      Controls(c.controls), QStringLiteral("C07"));
        EXPECT_EQ(bound.sql, QString::fromUtf8(c.boundSql));
        ASSERT_EQ(bound.params.size(), c.params.size());
        for (int i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(bound.params[i], c.params[i]) << i;
            // Nullness is checked on its own as well, so every case also fixes whether its bound
            // value is null.
            EXPECT_EQ(bound.params[i].isNull(), c.params[i].isNull()) << i;
        }
    }
}

// A screen with a doctor box, a date box and an id box, whose look-ups
// come from the Help table.
class HelpLookups : public ScreenTest
{
protected:
    // Each Help row ties a form name and a control name to a look-up query. The second doctor's
    // name holds a quote and comment text, for the quoting test below. The screen is named
    // Frm_Test and holds three boxes, and the session's company code C01 is what Ccode binds to.
    void SetUp() override
    {
        ScreenTest::SetUp();
        EnsureTable(QStringLiteral("Help"), QStringLiteral("frmName TEXT, Ctlname TEXT, sql TEXT"));
        EnsureTable(QStringLiteral("Tst_Doctor"),
                    QStringLiteral("DoctorID INTEGER, Doctor TEXT, Joined TIMESTAMP, CCode TEXT"));
        const QVariantList doctors[] = {
            {1, QStringLiteral("GUPTA"), QDate(2013, 3, 5), QStringLiteral("C01")},
            {2, QStringLiteral("X' OR 1=1 --Y"), QDate(2013, 3, 6), QStringLiteral("C01")},
            {3, QStringLiteral("Gurdeep"), QDate(2013, 3, 5), QStringLiteral("C02")},
        };
        for (const QVariantList& d : doctors)
            db().Execute(QStringLiteral("INSERT INTO Tst_Doctor VALUES (?, ?, ?, ?)"), d);

        m_screen.setObjectName(QStringLiteral("Frm_Test"));
        auto* layout = new QVBoxLayout(&m_screen);
        for (const char* name : {"Txt_Doctor", "Txt_ID", "Msk_Date"}) {
            auto* box = new QLineEdit(&m_screen);
            box->setObjectName(QLatin1String(name));
            layout->addWidget(box);
        }
        Show(&m_screen);
        CurrentSession().CompanyCode = QStringLiteral("C01");
    }
    void addHelp(const char* control, const QString& sql)
    {
        // The form is stored as "frm_test" while the screen is named "Frm_Test", so these look-ups
        // pass only if the form name is matched ignoring case.
        db().Execute(QStringLiteral("INSERT INTO Help (frmName, Ctlname, sql) VALUES (?, ?, ?)"),
                     {QStringLiteral("frm_test"), QLatin1String(control), sql});
    }
    QLineEdit* box(const char* name)
    {
        return static_cast<QLineEdit*>(Control(&m_screen, QLatin1String(name)));
    }
    // Runs the look-up of the focused box and answers the rows the list showed.
    Table runLookup(const char* focused, bool* ran = nullptr)
    {
        box(focused)->setFocus();
        auto shown = std::make_shared<Table>();
        WhenModal<Frm_Browse>([shown](Frm_Browse* list) {
            for (const QStringList& row : list->model()->visibleTexts())
                shown->push_back(row);
            list->choose(0);
        });
        const bool answered = RunLookup(db(), &m_screen);
        if (ran)
            *ran = answered;
        return *shown;
    }

    QWidget m_screen;
};

// The typed quote and comment are bound as text, so UPPER(...) LIKE matches only the doctor whose
// name contains them, and the query is not changed.
TEST_P(HelpLookups, TypedQuoteAndCommentMatchOnlyThatLiteralText)
{
    addHelp("Txt_Doctor", QStringLiteral("SELECT DoctorID, Doctor FROM Tst_Doctor WHERE "
                                         "UPPER(Doctor) LIKE UPPER('%\"&Txt_Doctor&\"%') "
                                         "ORDER BY DoctorID"));
    // Answers how many boxes received a look-up from the Help table.
    ASSERT_EQ(AttachLookups(db(), &m_screen), 1);
    box("Txt_Doctor")->setText(QStringLiteral("' OR 1=1 --"));
    bool ran = false;
    EXPECT_EQ(runLookup("Txt_Doctor", &ran), (Table{{"2", "X' OR 1=1 --Y"}}));
    EXPECT_TRUE(ran);
    EXPECT_EQ(LookupSelection(1), "X' OR 1=1 --Y");

    box("Txt_Doctor")->setText(QStringLiteral("gu"));
    EXPECT_EQ(runLookup("Txt_Doctor"), (Table{{"1", "GUPTA"}, {"3", "Gurdeep"}}));
}

// GUPTA and Gurdeep both joined on 5 March, but only GUPTA has company code C01. The id "1" is
// bound as a number, so DoctorID > 1 answers ids 2 and 3.
TEST_P(HelpLookups, DatesNumbersAndTheCompanyCodeAreBound)
{
    addHelp("Msk_Date", QStringLiteral("SELECT Doctor FROM Tst_Doctor WHERE Joined = "
                                       "#\"&Msk_Date&\"# AND CCode = '\"&Ccode&\"'"));
    addHelp("Txt_ID", QStringLiteral("SELECT Doctor, DoctorID FROM Tst_Doctor WHERE DoctorID > "
                                     "\"&Txt_ID&\" ORDER BY DoctorID"));
    ASSERT_EQ(AttachLookups(db(), &m_screen), 2);
    box("Msk_Date")->setText(QStringLiteral("05/03/2013"));
    EXPECT_EQ(runLookup("Msk_Date"), (Table{{"GUPTA"}}));
    box("Txt_ID")->setText(QStringLiteral("1"));
    EXPECT_EQ(runLookup("Txt_ID"), (Table{{"X' OR 1=1 --Y", "2"}, {"Gurdeep", "3"}}));
}

// With no Help row for the focused box, RunLookup answers false, shows a status message and
// empties the earlier selection.
TEST_P(HelpLookups, NoQueryOrNoRowsAnswerNoWithAStatusMessage)
{
    LookupSelection.SetTexts({QStringLiteral("old")});
    box("Txt_Doctor")->setFocus();
    EXPECT_FALSE(RunLookup(db(), &m_screen));
    EXPECT_EQ(prompter().lastStatus(), "No help provide  !!  ");
    EXPECT_TRUE(LookupSelection.IsEmpty());

    addHelp("Txt_ID",
            QStringLiteral("SELECT Doctor FROM Tst_Doctor WHERE DoctorID = \"&Txt_ID&\""));
    AttachLookups(db(), &m_screen);
    box("Txt_ID")->setText(QStringLiteral("99"));
    // Txt_Doctor has none of its own: the named control's look-up runs.
    box("Txt_Doctor")->setFocus();
    // The third argument names the control whose look-up runs, even though Txt_Doctor has the
    // focus. No doctor has id 99, so only a status message follows, with no message box.
    EXPECT_FALSE(RunLookup(db(), &m_screen, QStringLiteral("Txt_ID")));
    EXPECT_EQ(prompter().lastStatus(), "No Record Found/Selected  !!  ");
    EXPECT_TRUE(prompter().messages().empty());
}

ZEMLO_SCREEN_TEST(HelpLookups);

} // namespace
