/*
 * A function-local static, built on first call and shared by every caller.
 */
#include "Session.h"

namespace zemlo {

Session& CurrentSession()
{
    static Session session;
    return session;
}

} // namespace zemlo
