/*
 * Parses and evaluates the small expression language used in report fields and text templates.
 * Lexer cuts the text into tokens that each carry a 1-based column. Parser builds an immutable
 * tree of ExprNode by precedence climbing, checking function names and argument counts against
 * kFunctions while it parses. Eval walks that tree against an EvalContext, which supplies fields,
 * formulas, group rows and special values. TextTemplate splits text into literal runs and
 * {expression} parts, and moves an inner parse error's column onto the template's own positions.
 */
#include "Expression.h"

#include "LayoutColours.h"
#include "ResultValue.h"
#include "RtfCodec.h"
#include "SqlText.h"
#include "ValueFormat.h"

#include <QDateTime>
#include <QRegularExpression>
#include <functional>
#include <optional>
#include <vector>

namespace zemlo::report {

// Nodes are never changed after parsing. A Literal with an invalid QVariant is the null literal.
// Unary nodes have one argument, Binary nodes have two (left, right), and Call nodes keep their
// arguments in written order.
struct ExprNode
{
    enum class Kind { Literal, Field, Formula, Unary, Binary, Call };
    Kind kind = Kind::Literal;
    QVariant value; // Literal
    QString name;   // Field, Formula, Call, and the operator of Unary/Binary
    std::vector<std::shared_ptr<const ExprNode>> args;
};

namespace {

using NodePtr = std::shared_ptr<const ExprNode>;

// `column` is the 1-based position where the token starts, and it is used only in error messages;
// `number` is set only for Number tokens.
struct Token
{
    enum class Type { End, Number, String, Name, Bracketed, Formula, Op, LParen, RParen, Comma };
    Type type = Type::End;
    QString text;
    double number = 0;
    int column = 1;
};

// Keeps a reference to the text, so the text must outlive the lexer.
class Lexer
{
public:
    explicit Lexer(const QString& text) : m_text(text) {}

    // After skipping spaces, tries in turn a number, a quoted text, a bracketed name, a word, an
    // operator and then punctuation. At the end of the text it returns End every time it is
    // called.
    Token Next()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
        Token t;
        t.column = static_cast<int>(m_pos) + 1;
        if (m_pos >= m_text.size())
            return t;
        const QChar c = m_text.at(m_pos);
        // A leading dot starts a number only when a digit follows it, as in ".5".
        if (c.isDigit() || (c == QLatin1Char('.') && m_pos + 1 < m_text.size() &&
                            m_text.at(m_pos + 1).isDigit())) {
            qsizetype end = m_pos;
            while (end < m_text.size() &&
                   (m_text.at(end).isDigit() || m_text.at(end) == QLatin1Char('.')))
                ++end;
            t.type = Token::Type::Number;
            t.text = m_text.mid(m_pos, end - m_pos);
            bool ok = false;
            t.number = t.text.toDouble(&ok);
            if (!ok)
                throw ExpressionError(QStringLiteral("bad number \"%1\"").arg(t.text), t.column);
            m_pos = end;
            return t;
        }
        // Either quote character opens a text, and only the same one closes it. For example,
        // 'it''s' gives it's, and "say 'hi'" keeps its single quotes.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quotes inside a text are doubled, as in SQL.
            QString s;
            qsizetype i = m_pos + 1;
            for (;;) {
                if (i >= m_text.size())
                    throw ExpressionError(QStringLiteral("text without its closing quote"),
                                          t.column);
                if (m_text.at(i) == c) {
                    if (i + 1 < m_text.size() && m_text.at(i + 1) == c) {
                        s.append(c);
                        i += 2;
                        continue;
                    }
                    break;
                }
                s.append(m_text.at(i++));
            }
            m_pos = i + 1;
            t.type = Token::Type::String;
            t.text = s;
            return t;
        }
        // Brackets allow spaces in field names, as in [Patient name]. There is no escape, so the
        // first ] always ends the name, and the name is trimmed.
        if (c == QLatin1Char('[')) {
            const qsizetype end = m_text.indexOf(QLatin1Char(']'), m_pos);
            if (end < 0)
                throw ExpressionError(QStringLiteral("field name without its closing ]"), t.column);
            t.type = Token::Type::Bracketed;
            t.text = m_text.mid(m_pos + 1, end - m_pos - 1).trimmed();
            if (t.text.isEmpty())
                throw ExpressionError(QStringLiteral("empty field name []"), t.column);
            m_pos = end + 1;
            return t;
        }
        // Words may contain dots, so a.b is one name. A leading @ makes the token a formula named
        // by the rest, so @total refers to the formula total.
        if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@')) {
            qsizetype end = m_pos + 1;
            while (end < m_text.size() &&
                   (m_text.at(end).isLetterOrNumber() || m_text.at(end) == QLatin1Char('_') ||
                    m_text.at(end) == QLatin1Char('.')))
                ++end;
            t.text = m_text.mid(m_pos, end - m_pos);
            if (c == QLatin1Char('@')) {
                t.type = Token::Type::Formula;
                t.text = t.text.mid(1);
                if (t.text.isEmpty())
                    throw ExpressionError(QStringLiteral("a formula name must follow @"), t.column);
            } else {
                t.type = Token::Type::Name;
            }
            m_pos = end;
            return t;
        }
        // Two-character operators come first so that "<=" is not read as "<" followed by "=". "!="
        // is stored as "<>", so later code handles only one spelling.
        static const QStringList ops = {
            QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="), QStringLiteral(">="),
            QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("&"),
            QStringLiteral("+"),  QStringLiteral("-"),  QStringLiteral("*"),  QStringLiteral("/")};
        for (const QString& op : ops) {
            if (m_text.mid(m_pos, op.size()) == op) {
                t.type = Token::Type::Op;
                t.text = op == QLatin1String("!=") ? QStringLiteral("<>") : op;
                m_pos += op.size();
                return t;
            }
        }
        // The position moves on before the check, but the error still reports the column saved in
        // t.column.
        ++m_pos;
        if (c == QLatin1Char('(')) {
            t.type = Token::Type::LParen;
        } else if (c == QLatin1Char(')')) {
            t.type = Token::Type::RParen;
        } else if (c == QLatin1Char(',')) {
            t.type = Token::Type::Comma;
        } else {
            throw ExpressionError(QStringLiteral("unexpected character '%1'").arg(c), t.column);
        }
        return t;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

struct FunctionInfo
{
    const char* name;
    int minArgs;
    int maxArgs;
};

// The spellings here are canonical. Functions that have no branch in Call (PageNumber, PageCount,
// RecordNumber, Continued) are passed on to the context's Special.
const FunctionInfo kFunctions[] = {
    {"IIf", 3, 3},          {"IsEmpty", 1, 1},   {"IsNull", 1, 1},       {"Trim", 1, 1},
    {"Upper", 1, 1},        {"Lower", 1, 1},     {"Left", 2, 2},         {"Right", 2, 2},
    {"Mid", 2, 3},          {"Len", 1, 1},       {"Replace", 3, 3},      {"StartsWith", 2, 2},
    {"EndsWith", 2, 2},     {"Contains", 2, 2},  {"Format", 2, 2},       {"Val", 1, 1},
    {"Text", 1, 1},         {"PlainText", 1, 1}, {"Today", 0, 0},        {"Now", 0, 0},
    {"PageNumber", 0, 0},   {"PageCount", 0, 0}, {"RecordNumber", 0, 0}, {"Continued", 0, 0},
    {"LayoutColour", 1, 1}, {"RangeFlag", 2, 2}, {"GroupRows", 1, 1},
};

// The lookup ignores case, but the node keeps f->name. That is why Call and CallsFunction can
// compare names exactly: upper(x) is stored as Upper.
const FunctionInfo* FindFunction(const QString& name)
{
    for (const FunctionInfo& f : kFunctions)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

class Parser
{
public:
    // Reads the first token, because m_token always holds the one token of lookahead.
    explicit Parser(const QString& text) : m_lexer(text) { Advance(); }

    // The whole text must be consumed, so "1 2" fails at column 3.
    NodePtr ParseAll()
    {
        if (m_token.type == Token::Type::End)
            throw ExpressionError(QStringLiteral("empty expression"), 1);
        NodePtr node = ParseBinary(0);
        if (m_token.type != Token::Type::End)
            throw ExpressionError(QStringLiteral("unexpected \"%1\"").arg(Describe(m_token)),
                                  m_token.column);
        return node;
    }

private:
    static QString Describe(const Token& t)
    {
        switch (t.type) {
        case Token::Type::LParen:
            return QStringLiteral("(");
        case Token::Type::RParen:
            return QStringLiteral(")");
        case Token::Type::Comma:
            return QStringLiteral(",");
        case Token::Type::String:
            return QLatin1Char('\'') + t.text + QLatin1Char('\'');
        case Token::Type::End:
            return QStringLiteral("end of expression");
        default:
            return t.text;
        }
    }

    void Advance() { m_token = m_lexer.Next(); }

    // The words and/or/not/true/false/null are matched without regard to case, and only where the
    // parser tests for them. In a field position, a bare "and" reads as a field.
    bool IsWord(const char* word) const
    {
        return m_token.type == Token::Type::Name &&
               m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // Binding power of the operator at the current token; 0 when none.
    int InfixPower(QString* op) const
    {
        // Binding powers run or 1 < and 2 < not 3 < comparisons 4 < & 5 < + - 6 < * / 7.
        if (IsWord("or")) {
            *op = QStringLiteral("or");
            return 1;
        }
        if (IsWord("and")) {
            *op = QStringLiteral("and");
            return 2;
        }
        if (m_token.type != Token::Type::Op)
            return 0;
        *op = m_token.text;
        if (*op == QLatin1String("=") || *op == QLatin1String("<>") || *op == QLatin1String("<") ||
            *op == QLatin1String(">") || *op == QLatin1String("<=") || *op == QLatin1String(">="))
            return 4;
        if (*op == QLatin1String("&"))
            return 5;
        if (*op == QLatin1String("+") || *op == QLatin1String("-"))
            return 6;
        // Any other Op token here is * or /.
        return 7; // * and /
    }

    // The right side is parsed with minPower = power, so an operator of equal power ends it, which
    // makes every operator left-associative. For "8 - 3 - 2", the inner call returns 3 at the
    // second "-", giving (8 - 3) - 2 = 3. Comparisons chain the same way: a < b < c means (a < b)
    // < c.
    NodePtr ParseBinary(int minPower)
    {
        NodePtr left = ParseUnary();
        for (;;) {
            QString op;
            const int power = InfixPower(&op);
            if (power == 0 || power <= minPower)
                return left;
            Advance();
            NodePtr right = ParseBinary(power);
            auto node = std::make_shared<ExprNode>();
            node->kind = ExprNode::Kind::Binary;
            node->name = op;
            node->args = {left, right};
            left = node;
        }
    }

    NodePtr ParseUnary()
    {
        // "not" takes its operand at power 3, so it covers comparisons and arithmetic but stops at
        // and/or: "not a = 1 and b" is (not (a = 1)) and b.
        if (IsWord("not")) {
            Advance();
            auto node = std::make_shared<ExprNode>();
            node->kind = ExprNode::Kind::Unary;
            node->name = QStringLiteral("not");
            node->args = {ParseBinary(3)};
            return node;
        }
        if (m_token.type == Token::Type::Op && m_token.text == QLatin1String("-")) {
            Advance();
            auto node = std::make_shared<ExprNode>();
            node->kind = ExprNode::Kind::Unary;
            node->name = QStringLiteral("-");
            // Power 7 stops the operand before any binary operator, so "-2 * 3" is (-2) * 3 and
            // "-a + b" is (-a) + b.
            node->args = {ParseBinary(7)};
            return node;
        }
        return ParsePrimary();
    }

    NodePtr ParsePrimary()
    {
        const Token t = m_token;
        auto node = std::make_shared<ExprNode>();
        switch (t.type) {
        case Token::Type::Number:
            Advance();
            node->value = t.number;
            return node;
        case Token::Type::String:
            Advance();
            node->value = t.text;
            return node;
        case Token::Type::Bracketed:
            Advance();
            node->kind = ExprNode::Kind::Field;
            node->name = t.text;
            return node;
        case Token::Type::Formula:
            Advance();
            node->kind = ExprNode::Kind::Formula;
            node->name = t.text;
            return node;
        case Token::Type::LParen: {
            Advance();
            NodePtr inner = ParseBinary(0);
            Expect(Token::Type::RParen, ")");
            return inner;
        }
        case Token::Type::Name:
            break;
        default:
            throw ExpressionError(QStringLiteral("unexpected \"%1\"").arg(Describe(t)), t.column);
        }
        Advance();
        if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            node->value = true;
            return node;
        }
        if (t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            node->value = false;
            return node;
        }
        // The null literal leaves the node's value as an invalid QVariant.
        if (t.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            return node;
        // A bare word such as Age is a field, and only a word followed by "(" is a function call.
        // So an unknown name is reported only when it has parentheses.
        if (m_token.type != Token::Type::LParen) {
            node->kind = ExprNode::Kind::Field;
            node->name = t.text;
            return node;
        }
        const FunctionInfo* f = FindFunction(t.text);
        if (!f)
            throw ExpressionError(QStringLiteral("unknown function %1()").arg(t.text), t.column);
        Advance();
        node->kind = ExprNode::Kind::Call;
        node->name = QLatin1String(f->name);
        // An empty argument list, as in Today(), leaves args empty.
        if (m_token.type != Token::Type::RParen) {
            for (;;) {
                node->args.push_back(ParseBinary(0));
                if (m_token.type != Token::Type::Comma)
                    break;
                Advance();
            }
        }
        Expect(Token::Type::RParen, ")");
        const int n = static_cast<int>(node->args.size());
        // Counts are checked after the closing parenthesis, but the error points at the function
        // name. For example, Left(x) fails with "Left() takes 2 argument(s), not 1".
        if (n < f->minArgs || n > f->maxArgs) {
            const QString wanted = f->minArgs == f->maxArgs
                                       ? QString::number(f->minArgs)
                                       : QStringLiteral("%1 to %2").arg(f->minArgs).arg(f->maxArgs);
            throw ExpressionError(
                QStringLiteral("%1() takes %2 argument(s), not %3").arg(node->name, wanted).arg(n),
                t.column);
        }
        return node;
    }

    void Expect(Token::Type type, const char* what)
    {
        if (m_token.type != type)
            throw ExpressionError(QStringLiteral("\"%1\" expected before \"%2\"")
                                      .arg(QLatin1String(what), Describe(m_token)),
                                  m_token.column);
        Advance();
    }

    Lexer m_lexer;
    Token m_token;
};

QVariant Eval(const ExprNode& node, const EvalContext& ctx);

// "H" when the result lies above its range text, "L" when below, else "":
// the same reading of value and range as result entry's abnormal mark.
QString RangeFlag(const QString& result, const QString& normal)
{
    switch (CompareToRange(result, normal)) {
    case RangeSide::High:
        return QStringLiteral("H");
    case RangeSide::Low:
        return QStringLiteral("L");
    case RangeSide::Inside:
    case RangeSide::Unknown:
        break;
    }
    return QString();
}

// The index must be below the argument count. The parser's count check makes that hold for every
// required argument, and Mid tests for its optional third one itself.
QString TextArg(const ExprNode& node, int i, const EvalContext& ctx)
{
    return ToText(Eval(*node.args[static_cast<size_t>(i)], ctx));
}

int IntArg(const ExprNode& node, int i, const EvalContext& ctx)
{
    // The cast truncates toward zero, so 2.9 becomes 2 and -1.5 becomes -1.
    return static_cast<int>(ToNumber(Eval(*node.args[static_cast<size_t>(i)], ctx)));
}

QVariant Call(const ExprNode& node, const EvalContext& ctx)
{
    const QString& f = node.name;
    // Only the chosen branch is evaluated, so the other branch's fields and formulas are never
    // asked for.
    if (f == QLatin1String("IIf"))
        return ToBool(Eval(*node.args[0], ctx)) ? Eval(*node.args[1], ctx)
                                                : Eval(*node.args[2], ctx);
    if (f == QLatin1String("IsEmpty"))
        return ToText(Eval(*node.args[0], ctx)).trimmed().isEmpty();
    if (f == QLatin1String("IsNull"))
        return IsNull(Eval(*node.args[0], ctx));
    if (f == QLatin1String("Trim"))
        return TextArg(node, 0, ctx).trimmed();
    if (f == QLatin1String("Upper"))
        return TextArg(node, 0, ctx).toUpper();
    if (f == QLatin1String("Lower"))
        return TextArg(node, 0, ctx).toLower();
    // Negative counts are clamped to 0, so Left(x, -1) gives an empty text.
    if (f == QLatin1String("Left"))
        return TextArg(node, 0, ctx).left(qMax(0, IntArg(node, 1, ctx)));
    if (f == QLatin1String("Right"))
        return TextArg(node, 0, ctx).right(qMax(0, IntArg(node, 1, ctx)));
    if (f == QLatin1String("Mid")) {
        // 1-based start, as in the formulas laboratories already write.
        const QString s = TextArg(node, 0, ctx);
        // For example, Mid("ABCDEF", 2, 3) gives index 1 and "BCD". A start of 0 or below is
        // treated as 1.
        const int start = qMax(1, IntArg(node, 1, ctx)) - 1;
        if (node.args.size() == 3)
            return s.mid(start, qMax(0, IntArg(node, 2, ctx)));
        return s.mid(start);
    }
    if (f == QLatin1String("Len"))
        return static_cast<int>(TextArg(node, 0, ctx).size());
    // Matching ignores case, so Replace("aAa", "a", "b") gives "bbb".
    if (f == QLatin1String("Replace"))
        return TextArg(node, 0, ctx)
            .replace(TextArg(node, 1, ctx), TextArg(node, 2, ctx), Qt::CaseInsensitive);
    // Only the first text is trimmed, not the prefix, and Contains below does not trim at all.
    if (f == QLatin1String("StartsWith"))
        return TextArg(node, 0, ctx)
            .trimmed()
            .startsWith(TextArg(node, 1, ctx), Qt::CaseInsensitive);
    if (f == QLatin1String("EndsWith"))
        return TextArg(node, 0, ctx).trimmed().endsWith(TextArg(node, 1, ctx), Qt::CaseInsensitive);
    if (f == QLatin1String("Contains"))
        return TextArg(node, 0, ctx).contains(TextArg(node, 1, ctx), Qt::CaseInsensitive);
    if (f == QLatin1String("Format"))
        return FormatValue(Eval(*node.args[0], ctx), TextArg(node, 1, ctx));
    if (f == QLatin1String("Val"))
        return NzNumber(Eval(*node.args[0], ctx));
    if (f == QLatin1String("Text"))
        return TextArg(node, 0, ctx);
    if (f == QLatin1String("PlainText"))
        return RtfToPlainText(TextArg(node, 0, ctx));
    if (f == QLatin1String("LayoutColour"))
        return LayoutColour(TextArg(node, 0, ctx)).name();
    if (f == QLatin1String("RangeFlag"))
        return RangeFlag(TextArg(node, 0, ctx), TextArg(node, 1, ctx));
    if (f == QLatin1String("GroupRows"))
        return ctx.GroupRows(TextArg(node, 0, ctx));
    if (f == QLatin1String("Today"))
        return QDate::currentDate();
    if (f == QLatin1String("Now"))
        return QDateTime::currentDateTime();
    // Any name from kFunctions that no branch above handles is passed to the context.
    return ctx.Special(f);
}

// "+" is only numeric here, and text is joined with "&".
QVariant Arith(const QString& op, const QVariant& a, const QVariant& b)
{
    const double x = ToNumber(a);
    const double y = ToNumber(b);
    if (op == QLatin1String("+"))
        return x + y;
    if (op == QLatin1String("-"))
        return x - y;
    if (op == QLatin1String("*"))
        return x * y;
    // Division by zero gives Null, which shows as nothing, rather than "inf".
    if (y == 0)
        return QVariant();
    return x / y;
}

QVariant Eval(const ExprNode& node, const EvalContext& ctx)
{
    switch (node.kind) {
    case ExprNode::Kind::Literal:
        return node.value;
    case ExprNode::Kind::Field:
        return ctx.Field(node.name);
    case ExprNode::Kind::Formula:
        return ctx.Formula(node.name);
    case ExprNode::Kind::Call:
        return Call(node, ctx);
    case ExprNode::Kind::Unary: {
        const QVariant v = Eval(*node.args[0], ctx);
        if (node.name == QLatin1String("not"))
            return !ToBool(v);
        return -ToNumber(v);
    }
    case ExprNode::Kind::Binary:
        break;
    }
    const QString& op = node.name;
    // and/or stop early: the right side is not evaluated when the left side already decides the
    // result.
    if (op == QLatin1String("and"))
        return ToBool(Eval(*node.args[0], ctx)) && ToBool(Eval(*node.args[1], ctx));
    if (op == QLatin1String("or"))
        return ToBool(Eval(*node.args[0], ctx)) || ToBool(Eval(*node.args[1], ctx));
    // Both sides are evaluated, left first, before "&", the comparisons or arithmetic.
    const QVariant a = Eval(*node.args[0], ctx);
    const QVariant b = Eval(*node.args[1], ctx);
    if (op == QLatin1String("&"))
        return ToText(a) + ToText(b);
    if (op == QLatin1String("="))
        return CompareValues(a, b) == 0;
    if (op == QLatin1String("<>"))
        return CompareValues(a, b) != 0;
    if (op == QLatin1String("<"))
        return CompareValues(a, b) < 0;
    if (op == QLatin1String(">"))
        return CompareValues(a, b) > 0;
    if (op == QLatin1String("<="))
        return CompareValues(a, b) <= 0;
    if (op == QLatin1String(">="))
        return CompareValues(a, b) >= 0;
    return Arith(op, a, b);
}

// Walks depth-first and keeps the first spelling met, ignoring case for duplicates: [Age] + age
// yields just "Age".
void Collect(const ExprNode& node, ExprNode::Kind kind, QStringList* out)
{
    if (node.kind == kind && !out->contains(node.name, Qt::CaseInsensitive))
        out->append(node.name);
    for (const NodePtr& a : node.args)
        Collect(*a, kind, out);
}

// An exact comparison is enough because Call nodes hold the canonical spelling from kFunctions.
bool CallsFunction(const ExprNode& node, const char* name)
{
    if (node.kind == ExprNode::Kind::Call && node.name == QLatin1String(name))
        return true;
    for (const NodePtr& a : node.args)
        if (CallsFunction(*a, name))
            return true;
    return false;
}

} // namespace

// Throws ExpressionError on bad text; on success the source text is kept alongside the tree.
Expression Expression::Parse(const QString& text)
{
    Expression e;
    e.m_text = text;
    Parser parser(text);
    e.m_root = parser.ParseAll();
    return e;
}

QVariant Expression::Evaluate(const EvalContext& context) const
{
    // An Expression with no tree evaluates to null, and IsTrue below gives false for it.
    return m_root ? Eval(*m_root, context) : QVariant();
}

bool Expression::IsTrue(const EvalContext& context) const
{
    return m_root && ToBool(Eval(*m_root, context));
}

QStringList Expression::Fields() const
{
    QStringList out;
    if (m_root)
        Collect(*m_root, ExprNode::Kind::Field, &out);
    return out;
}

QStringList Expression::Formulas() const
{
    QStringList out;
    if (m_root)
        Collect(*m_root, ExprNode::Kind::Formula, &out);
    return out;
}

bool Expression::UsesPageCount() const
{
    // True when PageCount() appears anywhere in the tree, even inside an IIf branch that is never
    // taken.
    return m_root && CallsFunction(*m_root, "PageCount");
}

// "{{" and "}}" are literal braces. A single "{" opens an expression that ends at the first "}"
// outside quotes, and a lone "}" stays literal. For example, "Age: {[Age]} {{x}}" gives the
// literal "Age: ", the expression [Age], then the literal " {x}".
TextTemplate TextTemplate::Parse(const QString& text)
{
    TextTemplate t;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('{')) {
            literal.append(c);
            i += 2;
            continue;
        }
        if (c == QLatin1Char('}') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}')) {
            literal.append(c);
            i += 2;
            continue;
        }
        if (c != QLatin1Char('{')) {
            literal.append(c);
            ++i;
            continue;
        }
        // Find the closing brace, stepping over quoted texts that may hold one.
        qsizetype j = i + 1;
        QChar quote;
        while (j < text.size()) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char('}')) {
                break;
            }
            ++j;
        }
        // The error column is the 1-based position of the unclosed "{".
        if (j >= text.size())
            throw ExpressionError(QStringLiteral("\"{\" without its closing \"}\""),
                                  static_cast<int>(i) + 1);
        if (!literal.isEmpty()) {
            t.m_parts.push_back({literal, {}});
            literal.clear();
        }
        try {
            // Inner column c maps to template column i + 1 + c. In "ab{1 +}", "{" is at i = 2 and
            // the inner error is at column 4, so the report names column 7, the "}".
            t.m_parts.push_back({QString(), Expression::Parse(text.mid(i + 1, j - i - 1))});
        } catch (const ExpressionError& e) {
            throw ExpressionError(e.message(), static_cast<int>(i) + 1 + e.column());
        }
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.m_parts.push_back({literal, {}});
    return t;
}

// Parts are joined in order: a part without an expression contributes its literal, and every other
// part contributes its value as text.
QString TextTemplate::Evaluate(const EvalContext& context) const
{
    QString out;
    for (const Part& p : m_parts)
        out += p.expression.isEmpty() ? p.literal : ToText(p.expression.Evaluate(context));
    return out;
}

// An empty template counts as constant.
bool TextTemplate::IsConstant() const
{
    for (const Part& p : m_parts)
        if (!p.expression.isEmpty())
            return false;
    return true;
}

// Names are merged in part order, ignoring case for duplicates across parts, as Collect does
// within one expression.
QStringList TextTemplate::Fields() const
{
    QStringList out;
    for (const Part& p : m_parts)
        for (const QString& f : p.expression.Fields())
            if (!out.contains(f, Qt::CaseInsensitive))
                out << f;
    return out;
}

QStringList TextTemplate::Formulas() const
{
    QStringList out;
    for (const Part& p : m_parts)
        for (const QString& f : p.expression.Formulas())
            if (!out.contains(f, Qt::CaseInsensitive))
                out << f;
    return out;
}

} // namespace zemlo::report
