#pragma once
// The logged-in session: who works and for which company. The login fills
// it; screens read it (field look-ups put the company code into their
// queries).

#include <QString>

namespace zemlo {

struct Session
{
    QString UserCode;
    QString CompanyCode = QStringLiteral("C01");
    QString FirmName;
};

// The process-wide session.
Session& CurrentSession();

} // namespace zemlo
