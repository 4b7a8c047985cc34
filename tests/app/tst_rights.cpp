// Users and rights: login, the user screen's modes, menu rights, the rights
// tree and its save.
#include "AccessWords.h"
#include "DataAccess.h"
#include "LabFixture.h"
#include "Rights.h"
#include "Users.h"

using namespace zemlo;

class Rights : public test::LabTest
{
};

TEST_P(Rights, LoginIgnoresCaseOfCodeAndPassword)
{
    ASSERT_TRUE(
        AddUser(db(), QStringLiteral("ravi"), QStringLiteral("secret"), QStringLiteral("secret")));
    EXPECT_TRUE(CheckLogin(db(), QStringLiteral("RAVI"), QStringLiteral("SECRET")));
    EXPECT_TRUE(CheckLogin(db(), QStringLiteral("admin"), QStringLiteral("admin-pass1")));
    EXPECT_FALSE(CheckLogin(db(), QStringLiteral("ravi"), QStringLiteral("secret2")));
    EXPECT_FALSE(CheckLogin(db(), QStringLiteral("nobody"), QStringLiteral("secret")));
    // Nothing readable is stored.
    EXPECT_FALSE(
        QueryHasRows(db(), QStringLiteral("SELECT * FROM UserInfo WHERE Pass LIKE '%secret%' OR "
                                          "PassNoCase LIKE '%SECRET%'")));
}

TEST_P(Rights, UserScreenModesAndTheirMessages)
{
    EXPECT_TRUE(
        AddUser(db(), QStringLiteral("ravi"), QStringLiteral("secret"), QStringLiteral("secret")));
    EXPECT_FALSE(AddUser(db(), QStringLiteral("RAVI"), QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_FALSE(AddUser(db(), QStringLiteral("mina"), QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_FALSE(ChangeUserPassword(db(), QStringLiteral("ravi"), QStringLiteral("SECRET"),
                                    QStringLiteral("n")));
    EXPECT_TRUE(ChangeUserPassword(db(), QStringLiteral("ravi"), QStringLiteral("secret"),
                                   QStringLiteral(" new ")));
    EXPECT_TRUE(CheckLogin(db(), QStringLiteral("ravi"), QStringLiteral("NEW")));
    EXPECT_FALSE(DeleteUser(db(), QStringLiteral("admin"), QStringLiteral("Admin-Pass1")));

    AddRights(QStringLiteral("ravi"), {QStringLiteral("Receipt")});
    EXPECT_TRUE(DeleteUser(db(), QStringLiteral("ravi"), QStringLiteral("new")));
    EXPECT_FALSE(
        QueryHasRows(db(), QStringLiteral("SELECT * FROM Authority WHERE UserCode = 'ravi'")));
    EXPECT_EQ(m_prompter.texts(),
              (QStringList{"User Already Exist ,Check your Entries", "Please confirm Password",
                           "Not a valid UserCode or Password.Check your Entries ",
                           "you can't Delete Admin"}));
}

TEST_P(Rights, HasRightPassesOnlyTheExactAdminSpelling)
{
    AddRights(QStringLiteral("admin"), {QStringLiteral("Receipt")});
    Session lower = m_session;
    lower.UserCode = QStringLiteral("admin");
    EXPECT_TRUE(HasRight(db(), m_session, QStringLiteral("Patient Bill")));
    EXPECT_TRUE(HasRight(db(), lower, QStringLiteral("Receipt")));
    EXPECT_FALSE(HasRight(db(), lower, QStringLiteral("Result Entry (Patient Wise)")));
    EXPECT_FALSE(HasRight(db(), m_session, QString()));
    ASSERT_EQ(m_prompter.texts().size(), 1);
    EXPECT_EQ(m_prompter.texts()[0],
              "This is Not Authorised for Using From Result Entry (Patient Wise)\n"
              "Please Contact For Administrator ");
}

TEST_P(Rights, SavingOnlyTheRootWritesEveryNodeButTheRoot)
{
    RightsTree tree = RightsTree::FromRows(
        RightsRows(db(), QStringLiteral("Admin"), m_session.FirmName), m_session.Settings);
    ASSERT_GT(tree.size(), 20) << "Admin holds the whole module list";
    AddUser(db(), QStringLiteral("ravi"), QStringLiteral("p"), QStringLiteral("p"));
    tree.SetTicked(0, true);
    ASSERT_TRUE(SaveRights(db(), m_session.FirmName, QStringLiteral("ravi"), tree));
    const QStringList saved = UserModules(db(), QStringLiteral("ravi"), m_session.FirmName);
    EXPECT_EQ(saved.size(), tree.size() - 1);
    EXPECT_FALSE(saved.contains(QStringLiteral("ALL OPTION")));
    EXPECT_TRUE(saved.contains(QStringLiteral("&Transaction")));

    tree.ClearTicks();
    EXPECT_FALSE(SaveRights(db(), m_session.FirmName, QStringLiteral("ravi"), tree));
    EXPECT_FALSE(SaveRights(db(), m_session.FirmName, QString(), tree));
    EXPECT_EQ(m_prompter.texts().mid(1),
              (QStringList{"Atleast One Authority Must Be Assign", "Please Check User Code"}));
    EXPECT_EQ(UserModules(db(), QStringLiteral("ravi"), m_session.FirmName).size(), tree.size() - 1)
        << "a refused save keeps the rights";
}

TEST_P(Rights, AuditAccessWordIsASettingStoredHashed)
{
    EXPECT_TRUE(AccessWordMatches(db(), kAuditAccessWord, DefaultAccessWord(kAuditAccessWord)));
    EXPECT_EQ(DefaultAccessWord(kAuditAccessWord).size(), 13);
    SetAccessWord(db(), kAuditAccessWord, QStringLiteral("OUR-OWN-WORD1"));
    EXPECT_FALSE(AccessWordMatches(db(), kAuditAccessWord, DefaultAccessWord(kAuditAccessWord)));
    EXPECT_FALSE(AccessWordMatches(db(), kAuditAccessWord, QStringLiteral("our-own-word1")));
    EXPECT_TRUE(AccessWordMatches(db(), kAuditAccessWord, QStringLiteral("OUR-OWN-WORD1")));
    EXPECT_FALSE(QueryHasRows(
        db(), QStringLiteral("SELECT * FROM MasterList WHERE FldValue LIKE '%OWN-WORD%'")));
}

INSTANTIATE_TEST_SUITE_P(Engines, Rights, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);

TEST(MenuRights, EntriesFollowTheRowsAndRepeatsAreSuppressed)
{
    const QStringList captions = {"&Transaction", "Booking", "Receipt",
                                  "R&eports",     "Receipt", "Booking"};
    EXPECT_EQ(MenuVisibility(captions, {"&transaction", "RECEIPT"}),
              (QList<bool>{true, false, true, false, false, false}));
    EXPECT_EQ(MenuVisibility(captions, {"Receipt"}),
              (QList<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(MenuVisibility(captions, {"Booking"}),
              (QList<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(MenuVisibility(captions, {"Booking", "Receipt"}),
              (QList<bool>{false, true, true, false, false, true}));
    EXPECT_TRUE(ToolbarButtonAllowed(QStringLiteral("&Booking"), {QStringLiteral(" booking")}));
    EXPECT_TRUE(
        ToolbarButtonAllowed(QStringLiteral("Patient Bill"), {QStringLiteral("PATIENTBILL")}));
    EXPECT_FALSE(
        ToolbarButtonAllowed(QStringLiteral("Result Patient"), {QStringLiteral("Result Test")}));
}

TEST(MenuRights, TicksPropagateThroughTheTree)
{
    RightsTree tree = RightsTree::FromMenus(MainMenuItems());
    const QList<int> tops = tree.children(0);
    ASSERT_GE(tops.size(), 9);
    const int transaction = tops[1];
    const QList<int> entries = tree.children(transaction);
    ASSERT_FALSE(entries.isEmpty());

    tree.SetTicked(entries[0], true); // ticks its parent, not the root
    EXPECT_TRUE(tree.nodes()[transaction].ticked);
    EXPECT_FALSE(tree.nodes()[0].ticked);
    EXPECT_FALSE(tree.nodes()[entries[1]].ticked);

    tree.SetTicked(transaction, false); // unticks it and its children
    EXPECT_FALSE(tree.AnyTicked());
    tree.SetTicked(transaction, true);
    for (int e : entries)
        EXPECT_TRUE(tree.nodes()[e].ticked);
    tree.SetTicked(0, true);
    for (const RightsNode& n : tree.nodes())
        EXPECT_TRUE(n.ticked);
    tree.SetTicked(0, false);
    EXPECT_FALSE(tree.AnyTicked());
}
