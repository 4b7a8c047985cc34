#pragma once
// Names and texts that several parts of the program must spell alike.

#include <QString>

namespace zemlo {

// The laboratory's company code: its one `Owner` row, the session's
// company, the company column of every visit.
inline const QString kCompanyCode = QStringLiteral("C01");

// The user every new laboratory has; rights never limit him. Matched with
// this exact spelling (the login hands over the code as stored).
inline const QString kAdminUser = QStringLiteral("Admin");

// The laboratory's own centre, made with every new laboratory: walk-in
// patients and the laboratory's own rate list.
inline const QString kLabCentre = QStringLiteral("LAB");

// The status bar's text when the program waits for the operator.
inline const QString kReadyText = QStringLiteral("Ready to  use");

} // namespace zemlo
