// System and configuration tables: settings, users and rights, layout and
// delivery settings, small lists, the reports' scratch tables and the stock
// tables; plus the cell-counter database.
#include "SchemaDef.h"

namespace zemlo::db {

// Data laid out as tables, by hand.
// clang-format off

// One printed item of the report layout row: whether and where it prints,
// its label, font name, size, style and colour.
#define ZEMLO_CR_ITEM(stem, label)                                                             \
    {stem, Kind::Text, 5}, {label, Kind::Text, 15}, {stem "FN", Kind::Text, 40},               \
        {stem "FS", Kind::Number}, {stem "FSt", Kind::Text, 20}, {stem "FC", Kind::Text, 20}

const std::vector<Table>& SystemTables()
{
    static const std::vector<Table> tables = {
        // The profile screen writes this row positionally ("Insert into
        // Owner values (..."), so the column order is part of the contract.
        {"Owner",
         {{"CCode", Kind::Text, 5},
          {"FirmName", Kind::Text, 100},
          {"Owner", Kind::Text, 100},
          {"OwnDegree", Kind::Text, 100},
          {"OwnDegree2", Kind::Text, 100},
          {"OwnAdd1", Kind::Text, 100},
          {"OwnAdd2", Kind::Text, 100},
          {"OwnAdd3", Kind::Text, 100},
          {"OwnAdd4", Kind::Text, 100},
          {"OwnAdd5", Kind::Text, 100},
          {"OwnAdd6", Kind::Text, 100},
          {"OwnAdd7", Kind::Text, 100},
          {"OwnPhone1", Kind::Text, 30},
          {"OwnPhone2", Kind::Text, 30},
          {"OwnPhone3", Kind::Text, 30},
          {"OwnPhone4", Kind::Text, 30},
          {"OwnMobile", Kind::Text, 30},
          {"OwnFax", Kind::Text, 30},
          {"OwnTimings", Kind::Text, 100},
          {"Prefix", Kind::Text, 100},
          {"Suffix", Kind::Text, 100},
          {"SMSCenterNo", Kind::Text, 30},
          {"MsgNote", Kind::Memo},
          {"GmailID", Kind::Text, 100},
          {"Password", Kind::Text, 255},
          {"LabCode", Kind::Text, 30}}},
        {"OwnerSetup", {{"Serial", Kind::Integer}, {"Label", Kind::Text, 50}}},
        // Passwords are never stored as typed. `Pass` holds a salted hash of
        // the password exactly as chosen (the checks that count letter case:
        // changing or deleting a user, the password prompts), and
        // `PassNoCase` a salted hash of its upper-cased form, which is what
        // the login compares because the login ignores letter case.
        {"UserInfo",
         {{"UserCode", Kind::Text, 30},
          {"UserName", Kind::Text, 60},
          {"Pass", Kind::Text, 255},
          {"PassNoCase", Kind::Text, 255},
          // Set for a password the user did not choose (the first Admin of
          // a laboratory made on the first start): the next login asks for
          // his own.
          {"MustChangePassword", Kind::Flag}}},
        {"Authority",
         {{"FirmName", Kind::Text, 100},
          {"UserCode", Kind::Text, 30},
          {"ModuleName", Kind::Text, 60},
          {"SNo", Kind::Integer},
          {"MnuType", Kind::Integer}}},
        // ListID keeps the rows in the order written: of two rows of one
        // name, the later one decides the setting.
        {"MasterList",
         {{"FldName", Kind::Text, 60},
          {"FldValue", Kind::Text, 20},
          {"Authority", Kind::Integer},
          {"ListID", Kind::AutoId}}},
        {"MasterSetting",
         {{"DateFormat", Kind::Text, 20}, {"Seperator", Kind::Text, 2}, {"RegType", Kind::Text, 1}}},
        {"CrSettings",
         {{"CRsettingID", Kind::Integer},
          ZEMLO_CR_ITEM("crDtd", "crDtdLb"),
          ZEMLO_CR_ITEM("crRefferdby", "crRefferdbyLb"),
          ZEMLO_CR_ITEM("crSamples", "crSamplesLb"),
          ZEMLO_CR_ITEM("crBkgCode", "crBkgCodeLb"),
          ZEMLO_CR_ITEM("crAge", "crAgeLb"),
          ZEMLO_CR_ITEM("crSex", "crSexLb"),
          ZEMLO_CR_ITEM("crPatientN", "crPatientLb"),
          ZEMLO_CR_ITEM("crLabcode", "crLabcodeLb"),
          ZEMLO_CR_ITEM("crGroupName", "crGroupNameLb"),
          ZEMLO_CR_ITEM("crTestName", "crTestNameLb"),
          ZEMLO_CR_ITEM("crTestValue", "crTestValueLb"),
          ZEMLO_CR_ITEM("crTstValDec", "crTstValDecLb"),
          ZEMLO_CR_ITEM("crUnits", "crUnitsLb"),
          ZEMLO_CR_ITEM("crNormal", "crNormalLb"),
          ZEMLO_CR_ITEM("crRefVal", "crRefValLb"),
          {"crSig", Kind::Memo},
          {"crFooter", Kind::Memo},
          {"RptHeader", Kind::Memo},
          {"ShRptHeader", Kind::Text, 5},
          {"crSHSign", Kind::Text, 5},
          {"crSHFooter", Kind::Text, 5},
          {"TopMargin", Kind::Number},
          {"BottomMargin", Kind::Number}}},
        {"FtpDetails",
         {{"FtpAddress", Kind::Text, 255},
          {"UserName", Kind::Text, 100},
          {"Password", Kind::Text, 255},
          {"Folderlocation", Kind::Text, 255}}},
        {"WebReportingDetails", {{"LabCode", Kind::Text, 30}, {"FormatNo", Kind::Text, 30}}},
        {"Help", {{"frmName", Kind::Text, 60}, {"Ctlname", Kind::Text, 60}, {"sql", Kind::Memo}}},
        {"prefix", {{"prefix", Kind::Text, 10}, {"Sex", Kind::Text, 10}}},
        // Written positionally ("Insert into ComboList Values(item, list)").
        {"ComboList", {{"ComboItem", Kind::Text, 255}, {"ComboGp", Kind::Text, 30}}},
        {"Tabsetting",
         {{"FrmName", Kind::Text, 60},
          {"ControlCaption", Kind::Text, 60},
          {"TabOrder", Kind::Integer}}},
        {"GridSetup", {{"GridName", Kind::Text, 60}, {"Width", Kind::Text, 255}}},
        {"reminder",
         {{"ReminderID", Kind::AutoId},
          {"Dated", Kind::Date},
          {"Timed", Kind::Text, 20},
          {"Subject", Kind::Text, 100},
          {"Reminder", Kind::Memo},
          {"MsgFrom", Kind::Text, 30},
          {"MsgTo", Kind::Text, 30}}},
        {"Sqldump", {{"SqlStr", Kind::Memo}}},
        // Scratch table of the test-wise patient summary: one row per test
        // code with the registration numbers joined by ",".
        {"T1", {{"TestCode", Kind::Text, 20}, {"RegNo", Kind::Memo}}},

        // Stock of kits and chemicals.
        {"Kit",
         {{"KitID", Kind::Integer},
          {"KitName", Kind::Text, 100},
          {"SNo", Kind::Integer},
          {"TestCode", Kind::Text, 20},
          {"TestID", Kind::Integer},
          {"Unit", Kind::Text, 20}}},
        {"KitTrans",
         {{"KitId", Kind::Integer},
          {"kitNo", Kind::Text, 30},
          {"Qty", Kind::Number},
          {"Unit", Kind::Text, 20},
          {"Opening", Kind::Number},
          {"Closing", Kind::Number}}},
        {"Product",
         {{"ProductCode", Kind::Text, 20}, {"ProductName", Kind::Text, 100}, {"Unit", Kind::Text, 20}}},
        {"ProductIn",
         {{"SNo", Kind::Integer},
          {"Dated", Kind::Date},
          {"ProductName", Kind::Text, 100},
          {"Qty", Kind::Number}}},
        {"ProductOut",
         {{"SNo", Kind::Integer},
          {"Dated", Kind::Date},
          {"ProductName", Kind::Text, 100},
          {"Qty", Kind::Number}}},
        {"TrnProduct",
         {{"VoucherNo", Kind::Text, 20},
          {"Dated", Kind::Date},
          {"ProductCode", Kind::Text, 20},
          {"Qty", Kind::Number},
          {"QtyType", Kind::Text, 10}}},
        {"TestProduct",
         {{"TestID", Kind::Integer}, {"ProductCode", Kind::Text, 20}, {"Qty", Kind::Number}}},
        // The analysers' code map: the code an analyser sends a result
        // under, the test code of ours it fills (a line whose formula is
        // that code) and the factor the value is multiplied by.
        {"AnalyserCode",
         {{"AnalyserCode", Kind::Text, 20},
          {"TestCode", Kind::Text, 20},
          {"Factor", Kind::Number}}},
    };
    return tables;
}

#undef ZEMLO_CR_ITEM

// The cell counter's database (CellData.db) is written by the outside
// interfacing program, one row per message received; this program reads
// the rows, marks them Captured and deletes them.
const std::vector<Table>& CellDataTables()
{
    static const std::vector<Table> tables = {
        {"CELLDATA",
         {{"ID", Kind::AutoId},
          {"SampleNo", Kind::Text, 20},
          {"Cap_Date", Kind::Date},
          {"Cap_Time", Kind::Date},
          {"Captured", Kind::Flag},
          {"CellType", Kind::Text, 10},
          {"Values", Kind::Memo}}},
    };
    return tables;
}

// clang-format on

} // namespace zemlo::db
