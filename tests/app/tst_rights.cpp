// Users and rights: login, the user screen's modes, menu rights, the rights
// tree and its save.
#include "AccessWords.h"
#include "DataAccess.h"
#include "LabFixture.h"
#include "PasswordHash.h"
#include "Rights.h"
#include "Users.h"

using namespace zemlo;

// The base fixture supplies db(), m_session, m_prompter and AddRights. Every test here runs once
// per database engine listed by TestEngines.
class Rights : public test::LabTest
{
protected:
    // A session as the login window leaves it for the user typed.
    Session LoggedIn(const QString& typedCode, const QString& password)
    {
        // A failed login is recorded as a failure naming the typed code, but the session is
        // returned anyway, so the test goes on.
        Session session;
        EXPECT_TRUE(Login(db(), session, typedCode, password, QString()))
            << typedCode.toStdString();
        return session;
    }
    // The node texts, in tree order.
    QStringList Texts(const RightsTree& tree)
    {
        QStringList out;
        for (const RightsNode& n : tree.nodes())
            out << n.text;
        return out;
    }
    // The column name is put into the SQL text, since a column cannot be bound. The user is bound
    // as a parameter.
    QString StoredHash(const QString& column, const QString& user)
    {
        return LookupText(
            db(), QStringLiteral("SELECT %1 FROM UserInfo WHERE UserCode = ?").arg(column), {user});
    }
};

// The cost written into a stored hash ("pbkdf2-sha256$<iterations>$...").
int Iterations(const QString& stored)
{
    // This is the text between the first and second "$". "pbkdf2-sha256$20000$..." gives 20000,
    // and text that is not a number gives 0.
    return stored.section(QLatin1Char('$'), 1, 1).toInt();
}

// Sets the cost of new hashes for one scope.
class HashCost
{
public:
    // The cost in force is saved and replaced, and the destructor puts the saved cost back when
    // the scope ends.
    explicit HashCost(int iterations) : m_saved(PasswordHashIterations())
    {
        SetPasswordHashIterationsForTests(iterations);
    }
    ~HashCost() { SetPasswordHashIterationsForTests(m_saved); }

private:
    int m_saved;
};

TEST_P(Rights, LoginIgnoresCaseOfCodeAndPassword)
{
    ASSERT_TRUE(
        AddUser(db(), QStringLiteral("Ravi"), QStringLiteral("secret"), QStringLiteral("secret")));
    // The answer is the code as stored: rights rows are keyed by it.
    EXPECT_EQ(CheckLogin(db(), QStringLiteral("RAVI"), QStringLiteral("SECRET")), "Ravi");
    EXPECT_EQ(CheckLogin(db(), QStringLiteral("admin"), QStringLiteral("admin-pass1")), "Admin");
    // A wrong password is refused, and so is an unknown user.
    EXPECT_FALSE(CheckLogin(db(), QStringLiteral("ravi"), QStringLiteral("secret2")));
    EXPECT_FALSE(CheckLogin(db(), QStringLiteral("nobody"), QStringLiteral("secret")));
    // Nothing readable is stored.
    EXPECT_FALSE(
        QueryHasRows(db(), QStringLiteral("SELECT * FROM UserInfo WHERE Pass LIKE '%secret%' OR "
                                          "PassNoCase LIKE '%SECRET%'")));
}

// The messages at the end come in this order: the code already exists regardless of case, the
// confirmation differs, the old password is given in the wrong case, and Admin cannot be deleted.
TEST_P(Rights, UserScreenModesAndTheirMessages)
{
    EXPECT_TRUE(
        AddUser(db(), QStringLiteral("ravi"), QStringLiteral("secret"), QStringLiteral("secret")));
    EXPECT_FALSE(AddUser(db(), QStringLiteral("RAVI"), QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_FALSE(AddUser(db(), QStringLiteral("mina"), QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_FALSE(ChangeUserPassword(db(), QStringLiteral("ravi"), QStringLiteral("SECRET"),
                                    QStringLiteral("n")));
    // The spaces around the new password are not kept, as the login with "NEW" and the deletion
    // with "new" show.
    EXPECT_TRUE(ChangeUserPassword(db(), QStringLiteral("ravi"), QStringLiteral("secret"),
                                   QStringLiteral(" new ")));
    EXPECT_TRUE(CheckLogin(db(), QStringLiteral("ravi"), QStringLiteral("NEW")));
    EXPECT_FALSE(DeleteUser(db(), QStringLiteral("admin"), QStringLiteral("Admin-Pass1")));

    AddRights(QStringLiteral("ravi"), {QStringLiteral("Receipt")});
    // Deleting a user removes his rights rows too.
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
    // Admin passes without a row; logging in as "admin" is Admin.
    db().Execute(QStringLiteral("DELETE FROM Authority WHERE UserCode = 'Admin'"));
    // A login typed as "admin" stores the exact spelling "Admin", which passes with no row.
    const Session admin = LoggedIn(QStringLiteral("admin"), QStringLiteral("admin-pass1"));
    EXPECT_EQ(admin.UserCode, "Admin");
    EXPECT_TRUE(HasRight(db(), admin, QStringLiteral("Patient Bill")));

    // Anyone else, whatever case he typed, passes only with his own rows.
    ASSERT_TRUE(AddUser(db(), QStringLiteral("Ravi"), QStringLiteral("p"), QStringLiteral("p")));
    AddRights(QStringLiteral("Ravi"), {QStringLiteral("Receipt")});
    const Session ravi = LoggedIn(QStringLiteral("RAVI"), QStringLiteral("p"));
    EXPECT_TRUE(HasRight(db(), ravi, QStringLiteral("Receipt")));
    EXPECT_FALSE(HasRight(db(), ravi, QStringLiteral("Result Entry (Patient Wise)")));
    // An empty module name is refused even for Admin. That refusal raises no message, and only the
    // Result Entry refusal is counted.
    EXPECT_FALSE(HasRight(db(), admin, QString()));
    ASSERT_EQ(m_prompter.texts().size(), 1);
    EXPECT_EQ(m_prompter.texts()[0],
              "This is Not Authorised for Using From Result Entry (Patient Wise)\n"
              "Please Contact For Administrator ");
}

// A user holding two rights can hand out those two and nothing more, and
// only when one of them is the rights screen's own.
TEST_P(Rights, AUserGrantsOnlyTheRightsHeHolds)
{
    // Ravi holds the rights screen's own right, Mina does not, and Sita is the target.
    for (const char* user : {"Ravi", "Mina", "Sita"})
        ASSERT_TRUE(
            AddUser(db(), QString::fromLatin1(user), QStringLiteral("p"), QStringLiteral("p")));
    AddRights(QStringLiteral("Ravi"), {QStringLiteral("Authority"), QStringLiteral("Receipt")});
    AddRights(QStringLiteral("Mina"), {QStringLiteral("&Transaction"), QStringLiteral("Receipt")});
    const Session ravi = LoggedIn(QStringLiteral("ravi"), QStringLiteral("p"));
    const Session mina = LoggedIn(QStringLiteral("mina"), QStringLiteral("p"));
    // Admin with Ctrl+Shift+A gets the complete list. Its rows are kept to prove the refused save
    // below changes nothing.
    const RightsTree everything = GrantableRights(db(), m_session, true);
    ASSERT_GT(everything.size(), 50) << "Admin gets the complete list";
    const auto adminRows = RightsRows(db(), QStringLiteral("Admin"), m_session.FirmName);

    // Only a user who holds Authority may manage rights.
    EXPECT_TRUE(MayManageRights(db(), ravi));
    EXPECT_FALSE(MayManageRights(db(), mina));
    // Ctrl+Shift+A gives anyone but Admin his own rows only.
    RightsTree own = GrantableRights(db(), ravi, true);
    // Ravi's own tree is the root followed by his two rows.
    EXPECT_EQ(Texts(own), (QStringList{"ALL OPTION", "Authority", "Receipt"}));

    // Node 2 is Receipt, so only Receipt is written for Sita.
    own.SetTicked(2, true);
    ASSERT_TRUE(SaveRights(db(), ravi, QStringLiteral("Sita"), own));
    EXPECT_EQ(UserModules(db(), QStringLiteral("Sita"), m_session.FirmName),
              QStringList{"Receipt"});

    m_prompter.clear();
    RightsTree all = everything;
    // Ticking the root of the complete list ticks every node, including rights Ravi lacks, so the
    // save is refused with a message naming &Master.
    all.SetTicked(0, true);
    EXPECT_FALSE(SaveRights(db(), ravi, QStringLiteral("Ravi"), all)) << "every right to himself";
    // Ravi may not touch Admin's rights, since Admin holds &Master and Ravi does not.
    own.SetTicked(0, true);
    EXPECT_FALSE(SaveRights(db(), ravi, QStringLiteral("Admin"), own))
        << "taking away what he could not give back";
    // Mina has no Authority right, so any save she makes is refused before the ticks are looked
    // at.
    RightsTree minas = GrantableRights(db(), mina, true);
    minas.SetTicked(0, true);
    EXPECT_FALSE(SaveRights(db(), mina, QStringLiteral("Mina"), minas))
        << "her own two rights, without the screen's";
    EXPECT_EQ(m_prompter.texts(),
              (QStringList{"You can not grant &Master: you do not hold it.",
                           "You can not change the rights of Admin: they hold &Master, which "
                           "you do not.",
                           "This is Not Authorised for Using From Authority\n"
                           "Please Contact For Administrator "}));
    // After all the refusals Ravi's own rows and Admin's rows are unchanged.
    EXPECT_EQ(UserModules(db(), QStringLiteral("Ravi"), m_session.FirmName),
              (QStringList{"Authority", "Receipt"}));
    EXPECT_EQ(RightsRows(db(), QStringLiteral("Admin"), m_session.FirmName), adminRows);
}

TEST_P(Rights, SavingOnlyTheRootWritesEveryNodeButTheRoot)
{
    // Without Ctrl+Shift+A, Admin still gets more than 20 nodes, because he holds the whole module
    // list.
    RightsTree tree = GrantableRights(db(), m_session, false);
    ASSERT_GT(tree.size(), 20) << "Admin holds the whole module list";
    AddUser(db(), QStringLiteral("ravi"), QStringLiteral("p"), QStringLiteral("p"));
    tree.SetTicked(0, true);
    ASSERT_TRUE(SaveRights(db(), m_session, QStringLiteral("ravi"), tree));
    const QStringList saved = UserModules(db(), QStringLiteral("ravi"), m_session.FirmName);
    // Every node is written except the root.
    EXPECT_EQ(saved.size(), tree.size() - 1);
    EXPECT_FALSE(saved.contains(QStringLiteral("ALL OPTION")));
    EXPECT_TRUE(saved.contains(QStringLiteral("&Transaction")));

    // A save with no ticks, or with no user code, is refused. mid(1) skips the message of the
    // first, successful save.
    tree.ClearTicks();
    EXPECT_FALSE(SaveRights(db(), m_session, QStringLiteral("ravi"), tree));
    EXPECT_FALSE(SaveRights(db(), m_session, QString(), tree));
    EXPECT_EQ(m_prompter.texts().mid(1),
              (QStringList{"Atleast One Authority Must Be Assign", "Please Check User Code"}));
    EXPECT_EQ(UserModules(db(), QStringLiteral("ravi"), m_session.FirmName).size(), tree.size() - 1)
        << "a refused save keeps the rights";
}

TEST_P(Rights, LoginGoesOnWhenTheOwnerRowCannotBeRead)
{
    // The Owner table is renamed away, so each read of it fails.
    db().Execute(QStringLiteral("ALTER TABLE Owner RENAME TO OwnerGone"));
    Session session;
    EXPECT_FALSE(Login(db(), session, QStringLiteral("Admin"), QStringLiteral("wrong"), QString()));
    EXPECT_EQ(m_prompter.texts().last(), "Please Enter Valid Login User Name or Password.")
        << "the password is still checked";
    EXPECT_TRUE(
        Login(db(), session, QStringLiteral("Admin"), QStringLiteral("Admin-Pass1"), QString()));
    // Login succeeds without a firm name.
    EXPECT_EQ(session.UserCode, "Admin");
    EXPECT_TRUE(session.FirmName.isEmpty());
    // The Owner check (twice) and the firm name failed, each with its error.
    EXPECT_EQ(m_prompter.messages().size(), 4u);
}

TEST_P(Rights, ConfirmPasswordAsksTheUsersOwnHashWithCase)
{
    ASSERT_TRUE(
        AddUser(db(), QStringLiteral("Ravi"), QStringLiteral("Secret"), QStringLiteral("Secret")));
    const Session ravi = LoggedIn(QStringLiteral("RAVI"), QStringLiteral("SECRET"));
    // Only the exact-case text set at creation passes. The session is the one logged in as "RAVI"
    // with "SECRET".
    EXPECT_TRUE(ConfirmPassword(db(), ravi, QStringLiteral("Secret")));
    EXPECT_FALSE(ConfirmPassword(db(), ravi, QStringLiteral("SECRET")))
        << "the text typed at login, in the wrong case";
    EXPECT_FALSE(ConfirmPassword(db(), ravi, QStringLiteral("Admin-Pass1")))
        << "another user's password";
}

// Hashes from before the cost rose are renewed at the program's own cost
// the next time their user logs in.
TEST_P(Rights, ACheapHashIsRenewedAtTheNextLogin)
{
    {
        // The cheap cost holds only inside this block.
        const HashCost earlier(20'000);
        ASSERT_TRUE(AddUser(db(), QStringLiteral("Ravi"), QStringLiteral("Secret"),
                            QStringLiteral("Secret")));
    }
    // From here on, new hashes use the program's own cost.
    const HashCost program(kPasswordHashIterations);
    const QString exactBefore = StoredHash(QStringLiteral("Pass"), QStringLiteral("Ravi"));
    ASSERT_EQ(Iterations(exactBefore), 20'000);

    // Typed in another case, only the case-blind hash can be made again.
    LoggedIn(QStringLiteral("ravi"), QStringLiteral("SECRET"));
    // The case-blind hash is renewed at a cost of at least 600'000, while the exact hash keeps its
    // old text.
    EXPECT_GE(Iterations(StoredHash(QStringLiteral("PassNoCase"), QStringLiteral("Ravi"))),
              600'000);
    EXPECT_EQ(StoredHash(QStringLiteral("Pass"), QStringLiteral("Ravi")), exactBefore);

    // Logging in with the exact case renews the exact hash too, and both checks still work
    // afterwards.
    const Session ravi = LoggedIn(QStringLiteral("Ravi"), QStringLiteral("Secret"));
    EXPECT_GE(Iterations(StoredHash(QStringLiteral("Pass"), QStringLiteral("Ravi"))), 600'000);
    EXPECT_TRUE(ConfirmPassword(db(), ravi, QStringLiteral("Secret")));
    EXPECT_FALSE(CheckLogin(db(), QStringLiteral("Ravi"), QStringLiteral("Secret2")));
}

TEST_P(Rights, AuditAccessWordIsASettingStoredHashed)
{
    // A new installation accepts the default word, which is 13 characters long.
    EXPECT_TRUE(AccessWordMatches(db(), kAuditAccessWord, DefaultAccessWord(kAuditAccessWord)));
    EXPECT_EQ(DefaultAccessWord(kAuditAccessWord).size(), 13);
    // After a new word is set, the default fails, the wrong case fails, and the word itself is
    // nowhere stored as plain text.
    SetAccessWord(db(), kAuditAccessWord, QStringLiteral("OUR-OWN-WORD1"));
    EXPECT_FALSE(AccessWordMatches(db(), kAuditAccessWord, DefaultAccessWord(kAuditAccessWord)));
    EXPECT_FALSE(AccessWordMatches(db(), kAuditAccessWord, QStringLiteral("our-own-word1")));
    EXPECT_TRUE(AccessWordMatches(db(), kAuditAccessWord, QStringLiteral("OUR-OWN-WORD1")));
    EXPECT_FALSE(QueryHasRows(
        db(), QStringLiteral("SELECT * FROM MasterList WHERE FldValue LIKE '%OWN-WORD%'")));
}

// Each engine gets its own copy of the suite, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, Rights, testing::ValuesIn(test::TestEngines()),
                         test::EngineParamName);

TEST(MenuRights, EntriesFollowTheRowsAndRepeatsAreSuppressed)
{
    const QStringList captions = {"&Transaction", "Booking", "Receipt",
                                  "R&eports",     "Receipt", "Booking"};
    // A row matches its caption regardless of case. Captions without a row stay hidden, and so
    // does the repeated Receipt in the fourth position.
    EXPECT_EQ(MenuVisibility(captions, {"&transaction", "RECEIPT"}),
              (QList<bool>{true, false, true, false, false, false}));
    EXPECT_EQ(MenuVisibility(captions, {"Receipt"}),
              (QList<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(MenuVisibility(captions, {"Booking"}),
              (QList<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(MenuVisibility(captions, {"Booking", "Receipt"}),
              (QList<bool>{false, true, true, false, false, true}));
    // For toolbar buttons, "&", spaces and case are ignored. Different words are refused.
    EXPECT_TRUE(ToolbarButtonAllowed(QStringLiteral("&Booking"), {QStringLiteral(" booking")}));
    EXPECT_TRUE(
        ToolbarButtonAllowed(QStringLiteral("Patient Bill"), {QStringLiteral("PATIENTBILL")}));
    EXPECT_FALSE(
        ToolbarButtonAllowed(QStringLiteral("Result Patient"), {QStringLiteral("Result Test")}));
}

TEST(MenuRights, SettingsDecideTheirEntries)
{
    struct Case
    {
        const char* name;
        int activeIsn, webReporting, hideMenu;
        QStringList shown; // of the entries the settings decide
    };
    // HIDE MENU 0 shows the navigator, outsourced sample receiving and daily voucher, and any
    // non-zero value hides them. ACTIVE ISN 1 adds the SMS report, and WEB REPORTING 1 adds web
    // reporting.
    const QList<Case> cases = {
        {"AllOff", 0, 0, 0, {"mnuNavigator", "mnuOutSourceSampleReceiving", "mnuDailyVoucher"}},
        {"IsnOnOutsourcingHidden", 1, 0, 1, {"mnuSmsReport"}},
        {"AnyNonZeroHides", 0, 1, 2, {"mnuWebReporting"}},
        {"AllOn",
         1,
         1,
         0,
         {"mnuSmsReport", "mnuWebReporting", "mnuNavigator", "mnuOutSourceSampleReceiving",
          "mnuDailyVoucher"}},
    };
    for (const Case& c : cases) {
        SettingsValues settings;
        settings.Set(QStringLiteral("ACTIVE ISN"), c.activeIsn);
        settings.Set(QStringLiteral("WEB REPORTING"), c.webReporting);
        settings.Set(QStringLiteral("HIDE MENU"), c.hideMenu);
        QStringList shown;
        // Only the visible names are kept, in the order the function gives them, and that order
        // must match the expected list.
        for (const auto& [name, visible] : MenuEntriesShownBySettings(settings))
            if (visible)
                shown << name;
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

TEST(MenuRights, TicksPropagateThroughTheTree)
{
    // The tree is built from the real main menus. Node 0 is the root.
    RightsTree tree = RightsTree::FromMenus(MainMenuItems());
    const QList<int> tops = tree.children(0);
    ASSERT_GE(tops.size(), 9);
    // The second top-level menu is taken as the Transaction menu.
    const int transaction = tops[1];
    const QList<int> entries = tree.children(transaction);
    ASSERT_FALSE(entries.isEmpty());

    tree.SetTicked(entries[0], true); // ticks its parent, not the root
    EXPECT_TRUE(tree.nodes()[transaction].ticked);
    EXPECT_FALSE(tree.nodes()[0].ticked);
    // Ticking one entry leaves its siblings unticked.
    EXPECT_FALSE(tree.nodes()[entries[1]].ticked);

    tree.SetTicked(transaction, false); // unticks it and its children
    // Unticking the parent cleared the only ticks in the tree.
    EXPECT_FALSE(tree.AnyTicked());
    tree.SetTicked(transaction, true);
    for (int e : entries)
        EXPECT_TRUE(tree.nodes()[e].ticked);
    // Ticking the root ticks every node, and unticking it clears them all.
    tree.SetTicked(0, true);
    for (const RightsNode& n : tree.nodes())
        EXPECT_TRUE(n.ticked);
    tree.SetTicked(0, false);
    EXPECT_FALSE(tree.AnyTicked());
}
