#pragma once
// Field look-up queries kept in the `Help` table. Their text names screen
// controls as placeholders, a double quote, "&", the control's name, "&"
// and a double quote (the company code as "&Ccode&"). Whatever the operator
// typed reaches the database as a bound parameter:
//  - a placeholder inside a quoted literal ('%"&Txt_Name&"%') turns the whole
//    literal into one text parameter ("%" + typed text + "%");
//  - inside a date literal (#"&Msk_Date&"#) into one date parameter;
//  - standing alone into a parameter of the value's own kind: a date, a
//    number, a text, or Null when the box is empty.
// A typed date inside a quoted literal is written dd/MMM/yyyy, and the empty
// date mask "__/__/____" as "Null", as the stored queries expect.

#include "TableSave.h"

#include <functional>
#include <optional>

namespace zemlo {

// The `Help` rows of one screen (columns Ctlname and sql).
BoundSql HelpRowsQuery(const QString& screenName);

// The text of the control a placeholder names; nothing when the screen has
// no such control.
using PlaceholderText = std::function<std::optional<QString>(const QString& name)>;

BoundSql BindLookupPlaceholders(const QString& sql, const PlaceholderText& textOf,
                                const QString& companyCode);

} // namespace zemlo
