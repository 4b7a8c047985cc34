// Front-desk screens closed while one of their fields has the focus: taking
// the window apart moves the focus, and the field's editingFinished or
// activated must not reach the screen any more (under the sanitizers a
// call into the half-destroyed screen is a finding). The screen says
// nothing and stores nothing on its way out.
#include "Frm_PanelBill.h"
#include "Frm_Receipt.h"
#include "ScreenHarness.h"

#include <QComboBox>
#include <QLineEdit>
#include <functional>

using namespace zemlo;
using namespace zemlo::frontdesk;
using namespace zemlo::test;

namespace {

class ClosingScreens : public ScreenTest
{
protected:
    void CloseWithFocusIn(QWidget* screen, const char* field, const QString& typed)
    {
        Show(screen);
        QWidget* box = Control(screen, QLatin1String(field));
        box->setFocus();
        Type(box, typed);
        ASSERT_EQ(QApplication::focusWidget(), box) << field;
        const int messages = static_cast<int>(prompter().messages().size());
        delete screen;
        EXPECT_EQ(static_cast<int>(prompter().messages().size()), messages) << field;
    }
};

TEST_P(ClosingScreens, ItsFieldsDoNotCallIntoAScreenBeingDestroyed)
{
    session().financialSession = *LoadFinancialSession(db(), 0);
    for (const char* field : {"DiscountPercent", "DiscountAmount", "Paid", "Dated"}) {
        SCOPED_TRACE(field);
        CloseWithFocusIn(new Frm_Receipt(db(), session(), paths()), field, QStringLiteral("1"));
    }
    CloseWithFocusIn(new Frm_PanelBill(db(), session(), paths()), "Cmb_CenterCode",
                     QStringLiteral("LAB"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Receipt")), (Table{{"0"}}));
}

} // namespace

ZEMLO_SCREEN_TEST(ClosingScreens);
