/*
 * Decodes one analyser message against a model read from the built-in JSON layout file. Values are
 * cut out by position, by semicolon field or after a tag, then converted by their kind; up to
 * three histogram curves are read as points and threshold marks. CellLayouts::Shipped loads the
 * layouts once, and FromJson gives nothing at all when any model fails ReadModel. DecodeMessage
 * strips trailing line ends and checks the model's minimum length and required texts with Fits
 * before reading anything. A message that does not fit still lists every defined value, empty.
 * IsCellNumber and PlainDigits are the shared reading of numbers for values, curve points and
 * marks.
 */
#include "CellMessage.h"

#include "Decimal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace zemlo::results {

namespace {

// Heights beyond this are drawn at it: far outside every frame, and far
// from overflowing an int however large the analyser's number.
constexpr double kHeightLimit = 1e6;

// A non-finite value gives 0. Otherwise the value is clamped and rounded to the nearest int,
// halves to even: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    value = std::clamp(value, -kHeightLimit, kHeightLimit);
    return static_cast<int>(std::nearbyint(value)); // the default mode rounds halves to even
}

// The characters [start, start + length) of the message (1-based start),
// or nothing when they do not all lie inside it.
std::optional<QString> Slice(const QString& message, qint64 start, qint64 length)
{
    // For example, start 2 and length 3 on "abcd" gives "bcd", while start 3 needs a fifth
    // character and gives nothing.
    if (start < 1 || length < 0 || start - 1 + length > message.size())
        return std::nullopt;
    return message.mid(start - 1, length);
}

QString Trimmed(const QString& text)
{
    return text.trimmed();
}

// The digits of a numeric text in the form Decimal reads ("-12.5").
QString PlainDigits(const QString& text)
{
    // For example, "+.5" becomes "0.5" and "-12." becomes "-12": a plus sign and a trailing point
    // are dropped, and a bare fraction gets its zero.
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t.remove(0, 1);
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return negative ? QLatin1Char('-') + t : t;
}

// Pads on the left with zeros to two digits per pair, then splits off pairs from the right;
// whatever remains forms the first group. For example, "90326" with 3 pairs gives "09/03/26".
QString Grouped(const QString& digits, int pairs, QChar separator)
{
    QString padded = digits;
    while (padded.size() < pairs * 2)
        padded.prepend(QLatin1Char('0'));
    QStringList parts;
    QString rest = padded;
    for (int i = 1; i < pairs; ++i) {
        parts.prepend(rest.right(2));
        rest.chop(2);
    }
    parts.prepend(rest);
    return parts.join(separator);
}

// True only for a nonempty run of ASCII digits; signs, points and blanks fail.
bool AllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Text values pass through untouched, and date and time values are regrouped. A number that fails
// IsCellNumber gives an empty text; without an operator it comes back trimmed, otherwise the
// operator is applied exactly through Decimal.
QString Convert(const CellValueDef& def, const QString& raw)
{
    switch (def.kind) {
    case CellValueKind::Text:
        return raw;
    case CellValueKind::Date:
    case CellValueKind::Time: {
        // Digits in pairs from the right: 120326 -> 12/03/26, 1030 -> 10:30.
        // Read as a number, as the pattern formats one: leading zeros go.
        QString digits = raw.trimmed();
        if (!AllDigits(digits))
            return {};
        // One zero is kept, so "0000" still becomes "00:00". Dropping leading zeros matters for
        // overlong input: "0120326" as a date gives "12/03/26" rather than "012/03/26".
        while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
            digits.remove(0, 1);
        return def.kind == CellValueKind::Date ? Grouped(digits, 3, QLatin1Char('/'))
                                               : Grouped(digits, 2, QLatin1Char(':'));
    }
    case CellValueKind::Number:
        break;
    }
    if (!IsCellNumber(raw))
        return {};
    if (def.oper.isNull() || !def.operand)
        return Trimmed(raw);
    const std::optional<Decimal> value = Decimal::FromDigits(PlainDigits(raw));
    // The layouts' operands are whole numbers (10, 100, 1000): read exactly.
    const double whole = std::trunc(*def.operand);
    // An integral operand below 10^15 is built from the integer, so 1000.0 becomes exactly 1000.
    // Any other operand goes through FromDouble.
    const std::optional<Decimal> operand =
        whole == *def.operand && std::fabs(whole) < 1e15
            ? std::optional<Decimal>(Decimal::FromInteger(static_cast<qint64>(whole)))
            : Decimal::FromDouble(*def.operand);
    if (!value || !operand)
        return {};
    std::optional<Decimal> result;
    // ReadModel admits only these four operators; any operation that yields no value gives an
    // empty text.
    switch (def.oper.unicode()) {
    case '+':
        result = value->Plus(*operand);
        break;
    case '-':
        result = value->Minus(*operand);
        break;
    case '*':
        result = value->Times(*operand);
        break;
    case '/':
        result = value->Divide(*operand);
        break;
    default:
        break;
    }
    return result ? result->ToText() : QString();
}

// The raw text of one value in the model's layout; a place outside the message gives an empty
// text. In the tag layout, for example, tag "WBC=" with length 6 on "WBC= 6.5;RBC=" takes " 6.5;R"
// and keeps "6.5".
QString ReadRaw(const CellModel& model, const CellValueDef& def, const QString& message,
                const QStringList& fields)
{
    switch (model.layout) {
    case CellLayoutKind::Fixed:
        return Slice(message, def.start, def.length).value_or(QString());
    case CellLayoutKind::Fields:
        return def.field >= 1 && def.field <= fields.size() ? fields.at(def.field - 1) : QString();
    case CellLayoutKind::Tags: {
        const qsizetype at = message.indexOf(def.tag, 0, Qt::CaseInsensitive);
        if (at < 0 || def.tag.isEmpty())
            return {};
        QString text = message.mid(at + def.tag.size(), def.length).trimmed();
        const qsizetype semi = text.indexOf(QLatin1Char(';'));
        if (semi >= 0)
            text.truncate(semi);
        return text;
    }
    case CellLayoutKind::Records: // placed by the code map, not the layout
        return {};
    }
    return {};
}

// The text as a double, but only when IsCellNumber accepts it, so "1e3" or "nan" give nothing.
std::optional<double> PointValue(const QString& text)
{
    if (!IsCellNumber(text))
        return std::nullopt;
    bool ok = false;
    const double v = PlainDigits(text).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The text between the first `from` and the next `to` after it (ignoring
// case); nothing when either is missing.
std::optional<QString> Between(const QString& message, const QString& from, const QString& to)
{
    const qsizetype a = message.indexOf(from, 0, Qt::CaseInsensitive);
    if (a < 0 || from.isEmpty())
        return std::nullopt;
    const qsizetype begin = a + from.size();
    const qsizetype b = message.indexOf(to, begin, Qt::CaseInsensitive);
    if (b < 0 || to.isEmpty())
        return std::nullopt;
    return message.mid(begin, b - begin);
}

std::optional<Curve> Digits3Curve(const HistogramDef& h, const CurveDef& def,
                                  const QString& message)
{
    constexpr int kPoints = 256;
    // A negative start counts back from the end, with -1 naming the last character. On a
    // 1000-character message, start -768 becomes 233, so the last triple ends on the final
    // character.
    const qint64 start = def.start < 0 ? message.size() + def.start + 1 : def.start;
    Curve c;
    for (int i = 0; i < kPoints; ++i) {
        // Three digits in a row, read in place: 768 of them per curve.
        const qint64 at = start - 1 + 3LL * i;
        // A curve not wholly inside the message is no curve.
        if (at < 0 || at + 3 > message.size())
            return std::nullopt;
        int v = 0;
        bool digits = true;
        for (qint64 j = at; j < at + 3 && digits; ++j) {
            const QChar ch = message.at(j);
            digits = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
            v = v * 10 + (ch.unicode() - '0');
        }
        if (!digits)
            break;
        // Point i stands at x = 1 + i * step. The first triple that is not all digits ends the
        // curve but keeps the points before it, while a triple running past the message's end
        // rejects the whole curve.
        c.points.emplace_back(1 + i * h.step, RoundHalfEven(v * def.factor));
    }
    if (c.points.empty())
        return std::nullopt;
    // Each mark is three characters at its own position, rounded without the curve's factor; a
    // mark that is not a number is skipped.
    for (int at : def.marks)
        if (const std::optional<QString> text = Slice(message, at, 3))
            if (const std::optional<double> v = PointValue(*text))
                c.marks.push_back(RoundHalfEven(*v));
    return c;
}

std::optional<Curve> FieldsCurve(const HistogramDef& h, const CurveDef& def,
                                 const QStringList& after)
{
    Curve c;
    // Field indexes count from 0 in the text after the model's "after" marker. The first field
    // that is no number ends the curve, keeping earlier points, unlike TagsCurve.
    for (int i = def.fieldFrom; i <= def.fieldTo && i < after.size(); ++i) {
        // An empty field is a point of height 0, as in the tagged layouts.
        const QString f = after.at(i).trimmed();
        const std::optional<double> v = f.isEmpty() ? std::optional<double>(0) : PointValue(f);
        if (!v)
            break;
        c.points.emplace_back(1 + (i - def.fieldFrom) * h.step, RoundHalfEven(*v * def.factor));
    }
    if (c.points.empty())
        return std::nullopt;
    return c;
}

std::optional<Curve> TagsCurve(const HistogramDef& h, const CurveDef& def, const QString& message)
{
    const std::optional<QString> block = Between(message, def.curveTag, def.endTag);
    if (!block)
        return std::nullopt;
    QStringList fields = block->split(QLatin1Char(';'));
    // The block ends with the ";" before the end tag: no point after it.
    if (!fields.isEmpty() && fields.last().trimmed().isEmpty())
        fields.removeLast();
    Curve c;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString f = fields.at(i).trimmed();
        const std::optional<double> v = f.isEmpty() ? std::optional<double>(0) : PointValue(f);
        if (!v)
            return std::nullopt; // a curve with a stray text in it is not drawn at all
        // The index is limited to 100000 before the cast, so that converting it to int cannot
        // overflow.
        c.points.emplace_back(1 + static_cast<int>(std::min<qsizetype>(i, 100000)) * h.step,
                              RoundHalfEven(*v * def.factor));
    }
    if (c.points.empty())
        return std::nullopt;
    // Marks are optional. At most markCount of them are read, each scaled by the histogram's
    // markFactor, and entries that are no number are skipped.
    if (const std::optional<QString> marks = Between(message, def.markTag, def.markEnd)) {
        const QStringList m = marks->split(QLatin1Char(';'));
        for (qsizetype i = 0; i < m.size() && i < def.markCount; ++i)
            if (const std::optional<double> v = PointValue(m.at(i)))
                c.marks.push_back(RoundHalfEven(*v * h.markFactor));
    }
    return c;
}

bool Fits(const CellModel& model, const QString& message)
{
    if (message.size() < model.minLength)
        return false;
    // Every text the model holds must occur somewhere in the message, in any case.
    for (const QString& text : model.holds)
        if (!message.contains(text, Qt::CaseInsensitive))
            return false;
    return true;
}

// ---- the data file ----

std::optional<CellValueKind> KindNamed(const QString& name)
{
    if (name == QLatin1String("text"))
        return CellValueKind::Text;
    if (name == QLatin1String("number"))
        return CellValueKind::Number;
    if (name == QLatin1String("date"))
        return CellValueKind::Date;
    if (name == QLatin1String("time"))
        return CellValueKind::Time;
    return std::nullopt;
}

// A value that is not an array gives an empty list; elements that are not numbers become 0.
std::vector<int> Ints(const QJsonValue& v)
{
    std::vector<int> out;
    for (const QJsonValue& x : v.toArray())
        out.push_back(x.toInt());
    return out;
}

// The frame is read as [x, width, top, height]. Each factor defaults to 1 when it is not a number.
// All three curves share one point source, taken from "points". On failure `why` names the problem
// and nothing is returned.
std::optional<HistogramDef> ReadHistogram(const QJsonObject& o, QString* why)
{
    HistogramDef h;
    const std::vector<int> frame = Ints(o.value(QLatin1String("frame")));
    const QJsonArray factors = o.value(QLatin1String("factors")).toArray();
    const QJsonArray fills = o.value(QLatin1String("fill")).toArray();
    if (frame.size() != 4 || factors.size() != 3 || fills.size() != 3) {
        *why = QStringLiteral("a histogram needs a frame of four numbers, three factors and "
                              "three fill colours");
        return std::nullopt;
    }
    h.frameX = frame[0];
    h.frameWidth = frame[1];
    h.frameTop = frame[2];
    h.frameHeight = frame[3];
    // A missing or smaller step is taken as 1, so points never share an x.
    h.step = std::max(1, o.value(QLatin1String("step")).toInt(1));
    h.close = o.value(QLatin1String("close")).toBool();
    h.markFactor = o.value(QLatin1String("markFactor")).toDouble(1);
    h.after = o.value(QLatin1String("after")).toString();
    const QString points = o.value(QLatin1String("points")).toString();
    const QJsonArray curves = o.value(QLatin1String("curves")).toArray();
    const QJsonArray marks = o.value(QLatin1String("marks")).toArray();
    const QJsonArray ranges = o.value(QLatin1String("ranges")).toArray();
    for (int k = 0; k < 3; ++k) {
        CurveDef& c = h.curves[k];
        c.factor = factors.at(k).toDouble(1);
        c.fill = QColor(fills.at(k).toString());
        if (points == QLatin1String("digits3")) {
            h.source = CurveSource::Digits3;
            c.start = curves.at(k).toInt();
            c.marks = Ints(marks.at(k));
        } else if (points == QLatin1String("fields")) {
            h.source = CurveSource::Fields;
            const std::vector<int> r = Ints(ranges.at(k));
            if (r.size() != 2) {
                *why = QStringLiteral("a curve of fields needs its first and last field");
                return std::nullopt;
            }
            c.fieldFrom = r[0];
            c.fieldTo = r[1];
        } else if (points == QLatin1String("tags")) {
            h.source = CurveSource::Tags;
            const QJsonArray tags = curves.at(k).toArray();
            const QJsonArray m = marks.at(k).toArray();
            // Out-of-range entries of a JSON array read as undefined and so as empty text: missing
            // curve tags are refused below, while missing mark tags only leave the curve without
            // marks.
            c.curveTag = tags.at(0).toString();
            c.endTag = tags.at(1).toString();
            c.markTag = m.at(0).toString();
            c.markEnd = m.at(1).toString();
            c.markCount = m.at(2).toInt();
            if (c.curveTag.isEmpty() || c.endTag.isEmpty()) {
                *why = QStringLiteral("a curve of tags needs its tag and its end tag");
                return std::nullopt;
            }
        } else {
            *why = QStringLiteral("unknown kind of curve points \"%1\"").arg(points);
            return std::nullopt;
        }
        if (!c.fill.isValid()) {
            *why = QStringLiteral("a fill colour is not a colour");
            return std::nullopt;
        }
    }
    return h;
}

std::optional<CellModel> ReadModel(const QString& code, const QJsonObject& o, QString* why)
{
    CellModel m;
    m.code = code;
    const QString layout = o.value(QLatin1String("layout")).toString();
    if (layout == QLatin1String("fixed"))
        m.layout = CellLayoutKind::Fixed;
    else if (layout == QLatin1String("fields"))
        m.layout = CellLayoutKind::Fields;
    else if (layout == QLatin1String("tags"))
        m.layout = CellLayoutKind::Tags;
    else if (layout == QLatin1String("records"))
        m.layout = CellLayoutKind::Records;
    else {
        *why = QStringLiteral("unknown layout \"%1\"").arg(layout);
        return std::nullopt;
    }
    const QJsonObject frame = o.value(QLatin1String("frame")).toObject();
    m.minLength = frame.value(QLatin1String("minLength")).toInt();
    m.length = frame.value(QLatin1String("length")).toInt();
    for (const QJsonValue& t : frame.value(QLatin1String("holds")).toArray())
        m.holds << t.toString();
    for (const QJsonValue& v : o.value(QLatin1String("values")).toArray()) {
        const QJsonObject r = v.toObject();
        CellValueDef d;
        d.serial = r.value(QLatin1String("serial")).toInt();
        d.code = r.value(QLatin1String("code")).toString();
        d.start = r.value(QLatin1String("start")).toInt();
        d.length = r.value(QLatin1String("length")).toInt();
        d.field = r.value(QLatin1String("field")).toInt();
        d.tag = r.value(QLatin1String("tag")).toString();
        d.listed = r.value(QLatin1String("listed")).toBool();
        const std::optional<CellValueKind> kind =
            KindNamed(r.value(QLatin1String("kind")).toString());
        const QString oper = r.value(QLatin1String("oper")).toString();
        if (d.code.isEmpty() || !kind || oper.size() > 1 ||
            (oper.size() == 1 && !QStringLiteral("+-*/").contains(oper))) {
            *why = QStringLiteral("value %1 of %2 is not a definition").arg(d.serial).arg(code);
            return std::nullopt;
        }
        const bool placed = (m.layout == CellLayoutKind::Fixed && d.start >= 1 && d.length >= 1) ||
                            (m.layout == CellLayoutKind::Fields && d.field >= 1) ||
                            (m.layout == CellLayoutKind::Tags && !d.tag.isEmpty() && d.length >= 1);
        if (!placed) {
            *why = QStringLiteral("value %1 of %2 has no place in the message").arg(d.code, code);
            return std::nullopt;
        }
        d.kind = *kind;
        if (!oper.isEmpty()) {
            d.oper = oper.front();
            // A missing operand reads as 0.
            d.operand = r.value(QLatin1String("operand")).toDouble();
        }
        m.values.push_back(d);
    }
    if (o.contains(QLatin1String("histogram"))) {
        // ReadHistogram has already written the reason into `why`.
        m.histogram = ReadHistogram(o.value(QLatin1String("histogram")).toObject(), why);
        if (!m.histogram)
            return std::nullopt;
    }
    return m;
}

} // namespace

// Accepts an optional sign followed by 1 to 17 digits with at most one point anywhere among them.
// For example, "-.5" and "12." pass, while "+", "1.2.3" and "1e3" fail.
bool IsCellNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    int points = 0;
    for (; i < t.size(); ++i) {
        if (t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'))
            ++digits;
        else if (t[i] == QLatin1Char('.') && ++points == 1)
            continue;
        else
            return false;
    }
    // Decimal keeps values below 10^18: a longer run of digits is no
    // count an analyser sends.
    return digits > 0 && digits <= 17;
}

std::optional<qint64> SampleNumber(const QString& text)
{
    const QString t = text.trimmed();
    // At most 18 digits always fit in qint64, so "017" reads safely as 17.
    if (!AllDigits(t) || t.size() > 18)
        return std::nullopt;
    return t.toLongLong();
}

// The first value with exactly this code; an empty text when none has it.
QString DecodedMessage::Value(const QString& code) const
{
    for (const CellValue& v : values)
        if (v.code == code)
            return v.value;
    return {};
}

const CellLayouts& CellLayouts::Shipped()
{
    // Built on first use and kept for the program's run. A file that is missing or fails to read
    // leaves an empty set, so Model gives nullptr for every code, and the reason is discarded.
    static const CellLayouts layouts = [] {
        QFile file(QStringLiteral(":/cellcounter/CellLayouts.json"));
        QString why;
        std::optional<CellLayouts> read;
        if (file.open(QIODevice::ReadOnly))
            read = FromJson(file.readAll(), &why);
        // The file is built into the program; without it no model decodes.
        return read ? *read : CellLayouts();
    }();
    return layouts;
}

// The first model that fails stops the loop, and then no layouts are returned at all. Top-level
// keys starting with "_" are skipped and never become models.
std::optional<CellLayouts> CellLayouts::FromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    QString why;
    if (!doc.isObject())
        why = parse.errorString();
    CellLayouts out;
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); why.isEmpty() && it != root.end(); ++it) {
        if (it.key().startsWith(QLatin1Char('_')))
            continue;
        std::optional<CellModel> m = ReadModel(it.key(), it.value().toObject(), &why);
        if (m)
            out.m_models.emplace(it.key(), std::move(*m));
    }
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    return out;
}

// Exact code match; nullptr for an unknown model.
const CellModel* CellLayouts::Model(const QString& code) const
{
    const auto it = m_models.find(code);
    return it == m_models.end() ? nullptr : &it->second;
}

QStringList CellLayouts::Codes() const
{
    QStringList out;
    for (const auto& [code, model] : m_models)
        out << code;
    return out;
}

DecodedMessage DecodeMessage(const CellModel& model, const QString& received)
{
    // The writer may keep the line end the analyser sent after the message;
    // positions counted from the end must not include it. Blanks stay: in a
    // fixed layout they may be a field's padding (a model whose curves are
    // counted from the end wants its exact length instead).
    QString message = received;
    while (!message.isEmpty() && (message.back() == u'\r' || message.back() == u'\n'))
        message.chop(1);
    DecodedMessage out;
    const bool fits = Fits(model, message);
    // Fields are split only for the fields layout and only when the message fits.
    const QStringList fields = fits && model.layout == CellLayoutKind::Fields
                                   ? message.split(QLatin1Char(';'))
                                   : QStringList();
    for (const CellValueDef& def : model.values) {
        // Every defined value keeps its line, even when empty; only a listed value with text sets
        // decoded.
        CellValue v{def.code, def.listed, {}};
        if (fits)
            v.value = Convert(def, ReadRaw(model, def, message, fields));
        if (def.listed && !v.value.isEmpty())
            out.decoded = true;
        out.values.push_back(v);
    }
    if (!fits || !model.histogram)
        return out;
    const HistogramDef& h = *model.histogram;
    QStringList after;
    if (h.source == CurveSource::Fields) {
        // The curve fields start after the first case-sensitive occurrence of the marker. Without
        // it `after` stays empty and no fields curve is read.
        const qsizetype at = message.indexOf(h.after);
        if (at >= 0)
            after = message.mid(at + h.after.size()).split(QLatin1Char(';'));
    }
    for (int k = 0; k < 3; ++k) {
        switch (h.source) {
        case CurveSource::Digits3:
            // Counted from the end, a message longer or shorter than the
            // model's would put the curve over other data.
            if (h.curves[k].start < 0 && model.length > 0 && message.size() != model.length)
                break;
            out.curves[k] = Digits3Curve(h, h.curves[k], message);
            break;
        case CurveSource::Fields:
            out.curves[k] = FieldsCurve(h, h.curves[k], after);
            break;
        case CurveSource::Tags:
            out.curves[k] = TagsCurve(h, h.curves[k], message);
            break;
        }
    }
    return out;
}

} // namespace zemlo::results
