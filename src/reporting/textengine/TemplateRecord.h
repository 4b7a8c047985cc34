#pragma once
// The record a template section renders: field values by name, as the page
// shows them. A field the query does not have is a template error, which
// stops the section being rendered.

#include "RecordSet.h"

#include <QString>
#include <QVariant>
#include <stdexcept>

namespace zemlo::reporting {

// A fault in a template met while rendering (a missing field, a bad item,
// a formula that cannot be computed). The section stops; the run goes on.
class TemplateError : public std::runtime_error
{
public:
    explicit TemplateError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// A value as the pages show it: numbers in plain decimals (no exponent,
// whole numbers without a decimal point), dates as
// "dd/MMM/yyyy" (dates that SQLite answers as ISO text too), Null as "".
QString FieldText(const QVariant& value);

class TemplateRecord
{
public:
    TemplateRecord() = default;
    TemplateRecord(const RecordSet* records, int row) : m_records(records), m_row(row) {}

    int row() const { return m_row; }
    // -1 when the query has no such field.
    int column(const QString& field) const;
    // Throws TemplateError when the query has no such field.
    QVariant value(const QString& field) const;
    QVariant valueAt(int column) const;
    QString text(const QString& field) const { return FieldText(value(field)); }

private:
    const RecordSet* m_records = nullptr;
    int m_row = -1;
};

} // namespace zemlo::reporting
