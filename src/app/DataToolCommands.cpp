// The SQL window and the editable lists of "Change Data List": who may
// open them, and what a save of the test list carries along.
#include "AppCommands.h"

#include "AccessWords.h"
#include "DataList.h"
#include "Frm_Password.h"
#include "Frm_SQL.h"
#include "Frm_SqlResult.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "Rights.h"
#include "Session.h"
#include "StartUp.h"
#include "TestGroups.h"
#include "TestRecord.h"

namespace zemlo::app {

bool MaySqlTool(const Database& db, const Session& session, QWidget* parent)
{
    // The cheap checks come first, so the access word prompt appears only after the Admin check,
    // the profile right and the lookup of a set word have all passed; each refusal returns false
    // with nothing opened.
    if (!session.IsAdmin()) {
        ShowMessage(QStringLiteral("Only Admin can open the SQL window."), MessageIcon::Critical);
        return false;
    }
    if (!MayOpenMaintenanceTool(db, session, QStringLiteral("Owner Profile")))
        return false;
    try {
        // A database error during the lookup is shown and counts as a refusal. An unset word
        // refuses with instructions instead of prompting.
        if (!AccessWordSet(db, kSqlToolAccessWord)) {
            ShowMessage(QStringLiteral("The SQL window has no access word yet. Set one with\n"
                                       "zemlo access-word \"%1\"")
                            .arg(kSqlToolAccessWord),
                        MessageIcon::Information);
            return false;
        }
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    return AskAccessWord(db, kSqlToolAccessWord, parent, QStringLiteral("Enter Your Password"));
}

DataListFollowUp ReviseTestFollowUp(const Session& session)
{
    // The firm name is copied now, so the follow-up does not read the session when the save later
    // runs it.
    const QString firmName = session.FirmName;
    return [firmName](Transaction& tx, const std::vector<const DataListRow*>& changed) {
        Database& db = tx.database();
        const DataListView& view = ReviseTestList();
        // Each changed row passes its first key column as a number, its code column and its column
        // 1. A missing key value converts to 0.
        for (const DataListRow* row : changed)
            catalogue::CarryRevisedTest(db, row->key.value(0).toLongLong(),
                                        row->values.value(view.codeColumn), row->values.value(1));
        // Test groups are maintained once per save, after all rows, inside the same transaction as
        // the list write.
        catalogue::TestGroups::Maintain(db, firmName);
    };
}

void RegisterDataToolCommands(MainWindow& window, Installation& installation, Session& session)
{
    Database& db = *installation.MainConnection;
    MainWindow* w = &window;
    // F2 on the laboratory profile.
    window.registerCommand(QStringLiteral("SqlTool"), [w, &db, &session] {
        // A refusal opens nothing; its reason has already been shown by MaySqlTool.
        if (MaySqlTool(db, session, w))
            w->openChild(new Frm_SQL(db));
    });
    window.registerCommand(QStringLiteral("mnuReviseDoctor"), [w, &db, &session] {
        // Each editable list is gated under its own right name. Only the test list carries a
        // follow-up; the others pass an empty one.
        if (MayOpenMaintenanceTool(db, session, QStringLiteral("Revise Doctor")))
            ShowDataList(db, ReviseDoctorList(), {}, w);
    });
    window.registerCommand(QStringLiteral("mnuReviseTest"), [w, &db, &session] {
        if (MayOpenMaintenanceTool(db, session, QStringLiteral("Revise Test")))
            ShowDataList(db, ReviseTestList(), ReviseTestFollowUp(session), w);
    });
    // A double click on "About ZemloPath".
    window.registerCommand(QStringLiteral("ReviseTabOrder"), [w, &db, &session] {
        if (MayOpenMaintenanceTool(db, session, QStringLiteral("About &us")))
            ShowDataList(db, TabOrderList(), {}, w);
    });
}

} // namespace zemlo::app
