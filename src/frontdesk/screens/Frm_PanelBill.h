#pragma once
// "Panel Blling": the statement of one collection centre's visits over a
// period, detailed (a line per test) or compressed (a line per visit),
// through the renderer template "PanelBilling" with the compliment handed
// to it. The period is the shared one (Period.h): "OK" sets it, "Cancel"
// clears it. A double click on the screen's background recomputes the
// doctors' cut of every visit (Admin and the access word only).

#include "Paths.h"
#include "ScreenBase.h"
#include "Session.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace zemlo::ui {
class DateBox;
}

namespace zemlo::reporting {
struct ReportRequest;
}

namespace zemlo::frontdesk {

inline const QString kPanelQuestion =
    QStringLiteral("Yes :- Enter to Print Detailed Report  \n No :- To view Compressed Report \n"
                   "Cancle :- Esc to Cancle Report");

struct PanelBillHooks
{
    // Shows the statement; PrintService unless set.
    std::function<bool(const reporting::ReportRequest&)> ShowReport;
    // Asks "Enter Password" (masked); nothing when cancelled.
    std::function<std::optional<QString>()> AskAccessWord;
};

class Frm_PanelBill final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_PanelBill(Database& db, Session& session, const PathValues& paths,
                  QWidget* parent = nullptr);

    PanelBillHooks& hooks() { return m_hooks; }

    // "OK": the period from the two boxes; false (message shown) when the
    // starting date is no date.
    bool FixPeriod();
    // "&Print" and "&Screen".
    void Statement();
    // The double click on the background.
    void RecomputeCuts();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Database& m_db;
    Session& m_session;
    PathValues m_paths;
    PanelBillHooks m_hooks;
    ui::DateBox* m_from = nullptr;
    ui::DateBox* m_to = nullptr;
    QComboBox* m_centre = nullptr;
    QLineEdit* m_compliment = nullptr;
    QList<QWidget*> m_fields;
};

} // namespace zemlo::frontdesk
