/*
 * Tells whether a test code about to be booked overlaps the other tests of the visit through a
 * profile. It looks the code up in Test, gathers the other rows' test ids, and asks TestProfile
 * two ways: whether a booked profile already contains the test, then whether the test is itself a
 * profile containing a booked test. The first overlap found becomes the refusal text; an unknown
 * code or nothing else booked answers nothing.
 */
#include "ProfileOverlap.h"

#include <QStringList>

namespace zemlo::frontdesk {

std::optional<QString> ProfileOverlap(const Database& db, const QString& code,
                                      const std::vector<BookingRow>& rows, size_t row)
{
    const QVariantList test =
        db.FirstRow(QStringLiteral("SELECT TestID, TestCode FROM Test WHERE UPPER(TestCode) = ? "
                                   "ORDER BY TestID"),
                    {code.trimmed().toUpper()});
    // An unknown code answers nothing here.
    if (test.isEmpty())
        return std::nullopt;
    const qint64 testId = test.value(0).toLongLong();
    const QString testCode = test.value(1).toString();
    QVariantList booked;
    QStringList marks;
    // Skips the row being typed, empty rows (test id 0) and rows holding this same test.
    for (size_t i = 0; i < rows.size(); ++i)
        if (i != row && rows[i].testId != 0 && rows[i].testId != testId) {
            booked << rows[i].testId;
            marks << QStringLiteral("?");
        }
    if (booked.isEmpty())
        return std::nullopt;
    const QString in = marks.join(QStringLiteral(", "));
    // The test id comes first and the booked ids after it, which matches the order of the '?'
    // markers in both queries below.
    QVariantList params{testId};
    params += booked;
    const QVariantList profile = db.FirstRow(
        QStringLiteral("SELECT t.TestCode FROM TestProfile p INNER JOIN Test t ON t.TestID = "
                       "p.TestID WHERE p.TestProfileItemID = ? AND p.TestID IN (%1) "
                       "ORDER BY p.TestID")
            .arg(in),
        params);
    if (!profile.isEmpty())
        return QStringLiteral("%1 is already in profile %2")
            .arg(testCode, profile.value(0).toString());
    // Ordering by ItemOrder names the profile's first overlapping member.
    const QVariantList member = db.FirstRow(
        QStringLiteral("SELECT t.TestCode FROM TestProfile p INNER JOIN Test t ON t.TestID = "
                       "p.TestProfileItemID WHERE p.TestID = ? AND p.TestProfileItemID IN (%1) "
                       "ORDER BY p.ItemOrder")
            .arg(in),
        params);
    if (!member.isEmpty())
        return QStringLiteral("Profile %1 holds %2, which is already booked")
            .arg(testCode, member.value(0).toString());
    return std::nullopt;
}

} // namespace zemlo::frontdesk
