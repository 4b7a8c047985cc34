#pragma once
// Report queries may name input fields of the active screen: a placeholder
// written as a double quote, "&", the field's tooltip text, "&" and a double
// quote ("&From Date&" in quotes) stands for what the operator typed there.
// The placeholders become bound parameters, never text pasted into the SQL:
//  - a placeholder inside a quoted text literal turns the whole literal into
//    one text parameter ('%"&Name&"%' binds "%" + the text + "%"); a date is
//    put in as day/three-letter month/year;
//  - a placeholder between "#" signs, or standing alone, binds a date (the
//    empty date mask "__/__/____" binds a Null date); standing alone, a
//    number binds as a number and anything else as text.
// Names that match no field stay in the query as written.

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace zemlo::reporting {

// The text of the active screen's input field whose tooltip equals `name`
// (ignoring case); nothing when there is none.
using ScreenFieldLookup = std::function<std::optional<QString>(const QString& name)>;

struct BoundSql
{
    QString sql;
    QVariantList params;
};

// `params` are the caller's own values for "?" already in `sql`; they keep
// their places among the placeholders' values.
BoundSql ReplaceSqlParameters(const QString& sql, const ScreenFieldLookup& fields,
                              const QVariantList& params = {});

} // namespace zemlo::reporting
