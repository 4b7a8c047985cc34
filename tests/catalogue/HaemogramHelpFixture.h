#pragma once
// A new laboratory with the test HAEMOGRAM (TestID 5, two parameters) and
// the help-code counter at 17: the first help code drawn is HAE17.

#include "NewLab.h"

namespace zemlo::test {

class HaemogramHelpTest : public NewLabTest
{
protected:
    void SetUp() override
    {
        NewLabTest::SetUp();
        db().Execute(QStringLiteral("UPDATE CounterProfile SET CounterValue = 17 "
                                    "WHERE CounterName = 'HelpCode'"));
        db().Execute(QStringLiteral("INSERT INTO Test (TestID, TestCode, TestName, TestType) "
                                    "VALUES (5, 'HB', 'HAEMOGRAM', 1)"));
        for (int order : {1, 2})
            db().Execute(QStringLiteral("INSERT INTO TestItem (TestID, TestCode, ItemOrder, Item) "
                                        "VALUES (5, 'HB', ?, 'p')"),
                         {order});
    }
    Table Helps()
    {
        return Rows(QStringLiteral("SELECT TestID, HelpCode, SNo, HelpDesc, HelpDescRtf FROM "
                                   "TestHelp ORDER BY HelpCode, SNo"));
    }
    // Each parameter's help code, in parameter order.
    Table Links()
    {
        return Rows(QStringLiteral("SELECT ItemOrder, HelpCode FROM TestItem ORDER BY ItemOrder"));
    }
};

} // namespace zemlo::test
