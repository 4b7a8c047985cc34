#pragma once
// Copying tests from another laboratory's database into this one: each
// test with its parameters and its help texts, under a new TestID, its
// group and compliment category found by name, its help codes renumbered
// where this laboratory uses them already. Each test is written in one
// transaction; the run stops at the first test that cannot be copied, and
// the tests copied before it stay.

#include "Database.h"

#include <vector>

namespace zemlo::catalogue {

struct ImportableTest
{
    qint64 testId = 0;
    QString testCode;
    QString testName;
};

// The tests of the other database, in code order. Throws DbError.
std::vector<ImportableTest> ImportableTests(const Database& source);

// Copies the tests `ids` of `source` into `lab`, in the order given. A test
// whose code this laboratory has (compared without case) stops the run with
// "Test Code All Ready Exist"; one whose group this laboratory lacks stops
// it with a message naming the group; a database error with its
// description. After a complete run: "Tests Updated". Answers how many
// tests were copied.
int ImportTests(Database& lab, const Database& source, const std::vector<qint64>& ids);

} // namespace zemlo::catalogue
