#pragma once
// A small parser for "--name value" and "--flag" options of a subcommand.

#include <QMap>
#include <QSet>
#include <QStringList>
#include <optional>

namespace zemlo::cli {

class Options
{
public:
    // `withValue` and `flags` list the accepted names without "--".
    Options(const QStringList& withValue, const QStringList& flags)
        : m_withValue(withValue), m_flags(flags)
    {
    }
    // Answers false and sets `error` for an unknown option or a missing value.
    bool parse(const QStringList& args, QString* error);
    QString value(const QString& name, const QString& fallback = QString()) const
    {
        return m_values.value(name, fallback);
    }
    // Every value of an option given more than once, in order.
    QStringList values(const QString& name) const { return m_lists.value(name); }
    bool has(const QString& name) const { return m_values.contains(name) || m_set.contains(name); }
    // The value of --name as a whole number from `low` to `high`, or
    // `fallback` when the option is not given. A value that is not such a
    // number sets `error` and answers nothing.
    std::optional<qint64> number(const QString& name, qint64 fallback, qint64 low, qint64 high,
                                 QString* error) const;
    const QStringList& positional() const { return m_positional; }

private:
    QStringList m_withValue;
    QStringList m_flags;
    QMap<QString, QString> m_values;
    QMap<QString, QStringList> m_lists;
    QSet<QString> m_set;
    QStringList m_positional;
};

inline bool Options::parse(const QStringList& args, QString* error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            m_positional << a;
            continue;
        }
        QString name = a.mid(2);
        QString inlineValue;
        const int eq = static_cast<int>(name.indexOf(QLatin1Char('=')));
        if (eq >= 0) {
            inlineValue = name.mid(eq + 1);
            name = name.left(eq);
        }
        if (m_flags.contains(name)) {
            m_set.insert(name);
        } else if (m_withValue.contains(name)) {
            if (eq >= 0) {
                m_values[name] = inlineValue;
            } else if (i + 1 < args.size()) {
                m_values[name] = args[++i];
            } else {
                *error = QStringLiteral("--%1 needs a value").arg(name);
                return false;
            }
            m_lists[name] << m_values[name];
        } else {
            *error = QStringLiteral("unknown option --%1").arg(name);
            return false;
        }
    }
    return true;
}

inline std::optional<qint64> Options::number(const QString& name, qint64 fallback, qint64 low,
                                             qint64 high, QString* error) const
{
    if (!m_values.contains(name))
        return fallback;
    bool whole = false;
    const qint64 value = m_values.value(name).trimmed().toLongLong(&whole);
    if (!whole || value < low || value > high) {
        *error = QStringLiteral("--%1 needs a whole number from %2 to %3, not \"%4\"")
                     .arg(name)
                     .arg(low)
                     .arg(high)
                     .arg(m_values.value(name));
        return std::nullopt;
    }
    return value;
}

} // namespace zemlo::cli
