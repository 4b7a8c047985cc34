#pragma once
// The fields of one JSON Lines record of a batch command (`zemlo book`,
// `zemlo receipt`) and the rules the screens hold their input to, in one
// table per command read by one reader: every command refuses the same
// things in the same words.
//
//   Text    a JSON text within the stored column's width, without control
//           characters; blanks around it are dropped
//   Whole   a whole JSON number (or, where `textToo`, a text of digits)
//           from `least` to `most`: 1.9 and 1e19 are refused
//   Amount  a finite JSON number from 0 to 10^9 with at most two decimals
//   Percent the same from 0 to 100
//   Day     a text YYYY-MM-DD from 1980-01-01 to a year after today
//   Choice  one of `choices` (any case); read back as listed
//   Codes   a non-empty list of texts, each as a Text

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>
#include <vector>

namespace zemlo::cli {

// Why a line cannot be taken; its reason is reported after the line's place.
struct LineError
{
    QString reason;
};

struct FieldRule
{
    enum Kind { Text, Whole, Amount, Percent, Day, Choice, Codes } kind = Text;
    const char* name = "";
    // Text, Codes: the stored column whose width bounds the text.
    const char* table = nullptr;
    const char* column = nullptr;
    qint64 least = 0;     // Whole
    qint64 most = 0;      // Whole
    bool textToo = false; // Whole: a text of digits is taken as well
    QStringList choices;  // Choice
};

// The largest value an Integer column holds (and so a visit id).
inline constexpr qint64 kLargestId = 2147483647;
// The largest amount taken from a batch file.
inline constexpr double kLargestAmount = 1e9;

const std::vector<FieldRule>& BookFields();
const std::vector<FieldRule>& ReceiptFields();

// The width of a text column of the laboratory's schema; 0 when free.
int ColumnWidth(const char* table, const char* column);

// One record read under a table of rules. The constructor checks every
// field the record holds (an unknown one included) and throws LineError
// naming the first that breaks its rule; the readers then answer the
// checked values, or nothing / an empty text for a field not given (JSON
// null counts as not given).
class FieldValues
{
public:
    FieldValues(const QJsonObject& record, const std::vector<FieldRule>& rules, const QDate& today);

    bool has(const QString& name) const { return m_values.count(name) != 0; }
    QString text(const QString& name) const;
    std::optional<qint64> whole(const QString& name) const;
    std::optional<double> amount(const QString& name) const;
    std::optional<QDate> day(const QString& name) const;
    QStringList codes(const QString& name) const;

private:
    std::map<QString, QVariant> m_values;
};

} // namespace zemlo::cli
