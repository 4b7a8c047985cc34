/*
 * Maps the layout's stored colour names to colours through one fixed table, which also supplies
 * the names in the order they are offered.
 */
#include "LayoutColours.h"

namespace zemlo::report {

namespace {

struct NamedColour
{
    const char* name;
    int r, g, b;
};

// clang-format off
const NamedColour kColours[] = {
    {"Black", 0, 0, 0},         {"Maroon", 128, 0, 0},      {"Green", 0, 255, 0},
    {"Olive", 64, 64, 0},       {"Navy", 0, 0, 64},         {"Purpule", 64, 0, 64},
    {"Teal", 0, 192, 192},      {"Gray", 128, 128, 128},    {"Silver", 192, 192, 192},
    {"Red", 255, 0, 0},         {"Lime", 0, 255, 0},        {"Yellow", 255, 255, 0},
    {"Blue", 0, 0, 255},        {"Fuchsia", 255, 128, 255}, {"Aqua", 0, 255, 255},
    {"White", 255, 255, 255},
};
// clang-format on

} // namespace

QStringList LayoutColourNames()
{
    QStringList names;
    for (const NamedColour& c : kColours)
        names << QLatin1String(c.name);
    return names;
}

QColor LayoutColour(const QString& stored)
{
    QString name = stored.trimmed();
    // The prefix is dropped only when something follows it. So "crMaroon" and " CRmaroon " both
    // match Maroon, while "cr" alone is kept and ends up black.
    if (name.startsWith(QLatin1String("cr"), Qt::CaseInsensitive) &&
        name.compare(QLatin1String("cr"), Qt::CaseInsensitive) != 0)
        name = name.mid(2);
    // The first match in table order wins; unknown or empty text falls through to black.
    for (const NamedColour& c : kColours)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QColor(c.r, c.g, c.b);
    return QColor(Qt::black);
}

} // namespace zemlo::report
