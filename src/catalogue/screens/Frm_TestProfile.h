#pragma once
// "Test Profile...": a profile's header (code, initial, name, group, rate,
// report days, type, print-separately flag) and its member tests in the
// grid Grd_Profile, in their order. The rules live in
// catalogue::TestProfiles; this screen moves values between its controls
// and the rules.
//
// Enter in the code opens the profile, or offers to turn the plain test of
// that code into one; an unknown code starts a new profile.

#include "MaintenanceScreen.h"
#include "Paths.h"
#include "PrintService.h"
#include "TestProfiles.h"

#include <functional>

class QComboBox;
class QLineEdit;

namespace zemlo::ui {
class EditableGrid;
}

namespace zemlo::catalogue {

class Frm_TestProfile final : public ui::MaintenanceScreen
{
    Q_OBJECT
public:
    Frm_TestProfile(Database& db, const Session& session, PathValues paths,
                    QWidget* parent = nullptr);

    // Where "&Print" hands its report; the print service unless set.
    using ReportRunner = std::function<bool(const reporting::ReportRequest&)>;
    void setReportRunner(ReportRunner runner) { m_runReport = std::move(runner); }

    // Opens the profile `code` names, as Enter in TestCode does.
    void OpenProfile(const QString& code);
    // The list of profiles; opens the chosen one.
    void Search();
    // The stored profile on screen as a listing, when it has members.
    void Print();

    ui::EditableGrid* grid() const { return m_grid; }
    QLineEdit* codeBox() const { return m_code; }

protected:
    bool SaveRecord() override;
    bool DeleteRecord() override;
    void RefreshScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEntry();
    void readEntry();
    void fillGrid();
    void renumber();
    std::vector<ProfileMember> gridMembers() const;
    void enterGrid();
    bool takeMemberCode();
    void listMemberTests();
    void focusField(const QString& field);

    Database& m_db;
    const Session& m_session;
    PathValues m_paths;
    ReportRunner m_runReport;
    // The profile on screen as loaded (its key, and the values no control
    // shows) or as a new one.
    ProfileEntry m_entry;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_initial = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_group = nullptr;
    QLineEdit* m_rate = nullptr;
    QLineEdit* m_reportDays = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_printSeprate = nullptr;
    QComboBox* m_printProfileName = nullptr;
    ui::EditableGrid* m_grid = nullptr;
};

} // namespace zemlo::catalogue
