#pragma once
// A report that cannot be produced: a template that cannot be read, a query
// that fails, a file that cannot be written. The calling screen shows
// `description()` to the operator; it names the file and, for templates, the
// line where the problem is.

#include <QString>
#include <stdexcept>

namespace zemlo::report {

class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

// "Report/Test.rpt, line 12: <what>"; without a line when `line` is 0.
QString TemplatePlace(const QString& file, qint64 line);

} // namespace zemlo::report
