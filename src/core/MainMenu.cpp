/*
 * Defines the main window's menu tree and toolbar as static tables that are built once, on first
 * use. The menu is one flat list in display order. Nesting comes from each item's level: 0 is a
 * top menu, 1 an entry, and 2 an entry under the nearest sub-menu before it. The helpers fix level
 * and sub-menu flag so that each table row states only a name and a caption. Toolbar buttons refer
 * to menu items by name, and ToolbarKey normalises captions for comparison.
 */
#include "MainMenu.h"

namespace zemlo {

namespace {

// A top-level menu: level 0 and flagged as opening a menu.
MenuItemDef Top(const char* name, const char* caption)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), 0, true};
}
// An ordinary command. Passing level 2 places it under the nearest Sub before it.
MenuItemDef Entry(const char* name, const char* caption, int level = 1)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), level, false};
}
// A level-1 entry that opens a sub-menu. The level-2 entries that follow belong to it until the
// next level-0 or level-1 item.
MenuItemDef Sub(const char* name, const char* caption)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), 1, true};
}

} // namespace

// Returns the same list on every call. Callers walk it in order and rebuild the nesting from the
// levels.
const QList<MenuItemDef>& MainMenuItems()
{
    // Built on first call; initialising a function-local static is thread-safe in C++11. Changing
    // a name or caption here changes what the rights are matched against. Under the backup
    // sub-menu only Create Backup is level 2, so Restore, Use Backup and Navigator sit at level 1
    // of Security. The closing MNU_Exit is level 0 without the sub-menu flag: a menu-bar command
    // rather than a menu.
    static const QList<MenuItemDef> items = {
        Top("MNU_Master", "&Master"),
        Entry("mnuOwnerProfile", "Owner Profile"),
        Entry("mnuDoctorProfile", "Doctor Profile"),
        Entry("mnuReviseDoctor", "Revise Doctor"),
        Entry("mnuTestGroup", "Test Group"),
        Entry("mnuTestMaster", "Test Master"),
        Entry("mnuProfile", "Profile"),
        Entry("mnuReviseTest", "Revise Test"),
        Entry("mnuSpecialNotes", "Special Notes"),
        Entry("mnuCentre", "Centre"),
        Entry("mnuSampleList", "Sample List"),
        Entry("mnuDiagnoseProfile", "Diagnose Profile"),
        Entry("mnuOutsourceLab", "Outsource Lab"),

        Top("MNU_Transaction", "&Transaction"),
        Entry("mnuBooking", "Booking"),
        Entry("mnuResultPatientWise", "Result Entry (Patient Wise)"),
        Entry("mnuResultTestWise", "Test Result Test Wise"),
        Entry("mnuWorkLoad", "Work load"),
        Entry("mnuPatientHistory", "Patient &History"),
        Entry("mnuReceipt", "Receipt"),
        Entry("mnuPatientBill", "Patient Bill"),
        Entry("mnuSmsReport", "SMS Report"),
        Entry("mnuWebReporting", "Web Reporting"),

        Top("MNU_Reports", "R&eports"),
        Entry("mnuReportsChart", "Reports Chart"),
        Entry("mnuPrintReportPartly", "Print  Report Partly"),
        Entry("mnuInternetReporting", "Internet Reporting"),
        Entry("mnuTestWisePatientSummery", "Test Wise Patient Summery"),
        Entry("mnuTodayBooking", "Today Booking"),
        Entry("mnuDatewiseBooking", "Datewise Booking"),
        Entry("mnuTodayPending", "Today Pending"),
        Entry("mnuTodayTestwisePending", "Today Testwise Pending"),
        Entry("mnuAllPendings", "All Pendings"),
        Entry("mnuSampleCollection", "Sample Collection"),
        Entry("mnuSampleTakenBy", "Sample Taken By"),
        Entry("mnuTestWisePatientDetail", "Test Wise Patient Detail"),
        Sub("mnuOutSourceReports", "OutSource Reports"),
        Entry("mnuOutSourcePatientsDetails", "OutSource Patients Details", 2),
        Entry("mnuOutSourceSummary", "OutSource Summary", 2),
        Entry("mnuDoctorWiseOutSourceDetails", "Doctor Wise OutSource Details", 2),
        Entry("mnuDatewiseSampleReceiving", "Datewise Sample Receiving Details", 2),

        Top("MNU_AccountReports", "&Account Reports"),
        Entry("mnuDoctorBilling", "Doctor Billing"),
        Entry("mnuCentreBilling", "Centre Billing"),
        Entry("mnuDayReport", "Day Report"),
        Entry("mnuPreviousDues", "Previous Dues/Balance"),
        Entry("mnuDayCollection", "Day Collection"),
        Entry("mnuExtraPaymentReport", "Extra Payment Report"),
        Entry("mnuReceiptBook", "Receipt Book"),
        Entry("mnuReceiptCancellation", "Receipt Cancellation"),
        Entry("mnuDayTestamount", "Day Testamount"),
        Entry("mnuDayBalance", "Day Balance"),
        Entry("mnuBillSummery", "Bill Summery"),
        Entry("mnuBillingDetail", "Billing Detail"),
        Entry("mnuCollectionSummary", "Collection &Summary"),
        Entry("mnuDiscountReport", "&Discount Report"),
        Entry("mnuTestAccount", "Test Account"),
        Entry("mnuCentreWiseTestAccount", "CentreWise Test Account"),
        Entry("mnuTestCount", "Test Count "),
        Entry("mnuDoctorAccount", "Doctor Account"),

        Top("MNU_List", "&List"),
        Entry("mnuDoctorList", "Doctor List"),
        Entry("mnuTestList", "Test List"),
        Entry("mnuDignoseCode", "Dignose Code"),

        Top("MNU_Options", "&Options"),
        Entry("mnuProgramSettings", "Program Settings"),
        Entry("mnuLetterHead", "LetterHead"),
        Entry("mnuCalculater", "Calculater"),
        Entry("mnuWordDocument", "Word Document"),
        Entry("mnuWallPaper", "WallPaper"),

        Top("MNU_Maintain", "Mai&ntain"),
        Entry("mnuOutSourceSampleReceiving", "OutSource Sample Receiving"),
        Entry("mnuDailyVoucher", "Daily Voucher"),
        Entry("mnuMarkBookingOk", "Mark Booking Ok and Printed"),
        Entry("mnuDeleteBooking", "Delete Booking"),

        Top("MNU_Security", "Securit&y"),
        Sub("mnuUsers", "&Users"),
        Entry("mnuAddUser", "Add User", 2),
        Entry("mnuChangeUserPassword", "Change User Password", 2),
        Entry("mnuDeleteUser", "Delete User", 2),
        Entry("mnuAuthority", "Authority"),
        Sub("mnuBackupOption", "Backup Option"),
        Entry("mnuCreateBackup", "Create Backup", 2),
        Entry("mnuRestoreBackup", "Restore Backup"),
        Entry("mnuUseBackup", "Use Backup"),
        Entry("mnuNavigator", "Navigator"),

        Top("MNU_Help", "&Help"),
        Entry("mnuAboutUs", "About &us"),

        {QStringLiteral("MNU_Exit"), QStringLiteral("&Exit"), 0, false},
    };
    // A reference to the static list, which lives until the program exits.
    return items;
}

// The button order is the toolbar order, so each position in this list is the button's index.
const QList<ToolButtonDef>& ToolbarButtons()
{
    // Each command names an item of MainMenuItems. Exit's empty command marks the only button that
    // has no menu item.
    static const QList<ToolButtonDef> buttons = {
        {QStringLiteral("&Booking"), QStringLiteral("mnuBooking")},
        {QStringLiteral("Result Patient"), QStringLiteral("mnuResultPatientWise")},
        {QStringLiteral("Result Test"), QStringLiteral("mnuResultTestWise")},
        {QStringLiteral("Receipt"), QStringLiteral("mnuReceipt")},
        {QStringLiteral("History"), QStringLiteral("mnuPatientHistory")},
        {QStringLiteral("Reports Chart"), QStringLiteral("mnuReportsChart")},
        {QStringLiteral("Report Partly"), QStringLiteral("mnuPrintReportPartly")},
        {QStringLiteral("Test Master"), QStringLiteral("mnuTestMaster")},
        {QStringLiteral("WorkLoad"), QStringLiteral("mnuWorkLoad")},
        {QStringLiteral("Email"), QStringLiteral("mnuInternetReporting")},
        {QStringLiteral("Patient Bill"), QStringLiteral("mnuPatientBill")},
        {QStringLiteral("Exit"), QString()},
    };
    return buttons;
}

// Captions that differ only in case, '&' marks or spacing give the same key.
QString ToolbarKey(const QString& caption)
{
    // Trims and upper-cases first, then drops '&' and every space, inner ones too: " &Result
    // Patient" becomes "&RESULT  PATIENT", then "RESULT  PATIENT", then "RESULTPATIENT".
    QString key = caption.trimmed().toUpper();
    key.remove(QLatin1Char('&'));
    // Only space characters are removed here; inner tabs are kept, and trimming has already
    // removed outer whitespace.
    key.remove(QLatin1Char(' '));
    return key;
}

} // namespace zemlo
