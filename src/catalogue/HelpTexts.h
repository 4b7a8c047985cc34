#pragma once
// Canned result texts of a parameter, kept under a help code in
// `TestHelp`. Result entry reads them by HelpCode alone, so they are read,
// rewritten and deleted by HelpCode alone too. Rich text is stored as it
// is given (an apostrophe inside "\'b5" is part of the character).
//
//   HelpEntry h{testId, itemOrder, code, {{"Normal", rtf}}};
//   HelpTexts::Save(db, prompter, h, testName);   // h.helpCode is set
//
// A new help code is the first three characters of the test's name and the
// value of the counter "HelpCode", drawn inside the save: HAEMOGRAM with
// the counter at 17 gives HAE17.

#include "Database.h"
#include "SaveRun.h"

#include <vector>

namespace zemlo::catalogue {

struct HelpLine
{
    QString text; // "Help Text "
    QString rtf;  // the same text as rich text, may be empty
};

struct HelpEntry
{
    qint64 testId = 0;
    int itemOrder = 0;           // the parameter's row; 0 for none stored yet
    QString helpCode;            // empty: a new code is drawn at the save
    std::vector<HelpLine> lines; // SNo is 1, 2, 3, ... in this order
};

class HelpTexts final
{
public:
    HelpTexts() = delete;

    // The texts of a help code in SNo order.
    static std::vector<HelpLine> Load(const Database& db, const QString& helpCode);

    // The next help code for a test named `testName`, drawn from the
    // counter inside the caller's transaction.
    static QString DrawHelpCode(Database& db, const QString& testName);

    // Inside the caller's transaction: draws the code when the entry has
    // none, replaces every text of the code and links the stored parameter
    // (TestID, ItemOrder) to it. A parameter not stored yet takes the code
    // when its test is saved. Answers a problem when there is no text.
    static std::optional<FieldProblem> Write(Transaction& tx, HelpEntry& entry,
                                             const QString& testName);
    // Write in a save of its own; the entry gets its code once committed.
    static SaveResult Save(Database& db, Prompter& prompter, HelpEntry& entry,
                           const QString& testName);

    // "&Delete Help" inside the caller's transaction: the stored parameter
    // (TestID, ItemOrder) drops the code; the code's texts go when no
    // parameter uses it any more. Answers whether the texts went.
    static bool Delete(Transaction& tx, const QString& helpCode, qint64 testId, int itemOrder);
};

} // namespace zemlo::catalogue
