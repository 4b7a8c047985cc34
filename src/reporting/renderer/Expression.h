#pragma once
// The small expression language of report templates: conditions
// (suppress="..."), computed values (<field expr="..."/>), computed style
// attributes ("=...") and the {...} parts of text elements.
//
//   fields      Patient, [testresult.BookingID]   (case ignored)
//   formulas    @Discount                         (values handed in by the caller)
//   literals    'text' "text" 12 3.5 true false null
//   operators   & (join texts)  + - * /  = <> != < > <= >=  and or not  ( )
//   functions   IIf, IsEmpty, IsNull, Trim, Upper, Lower, Left, Right, Mid,
//               Len, Replace, StartsWith, EndsWith, Contains, Format, Val,
//               Text, PlainText, Today, Now, PageNumber, PageCount,
//               RecordNumber, Continued, LayoutColour, GroupRows
//
// Expressions are parsed once when the template is read; a mistake gives
// an ExpressionError with the column where it was found.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace zemlo::report {

class ExpressionError : public std::runtime_error
{
public:
    ExpressionError(const QString& message, int column)
        : std::runtime_error(message.toStdString()), m_message(message), m_column(column)
    {
    }
    const QString& message() const { return m_message; }
    int column() const { return m_column; } // 1-based, within the expression text

private:
    QString m_message;
    int m_column;
};

// What an expression can ask of the report while it is laid out.
class EvalContext
{
public:
    virtual ~EvalContext() = default;
    virtual QVariant Field(const QString& name) const = 0;
    virtual QVariant Formula(const QString& name) const = 0;
    // "PageNumber", "PageCount", "RecordNumber", "Continued".
    virtual QVariant Special(const QString& name) const = 0;
    // The number of rows of the current run of the group named `group`;
    // null outside a group of that name.
    virtual QVariant GroupRows(const QString& group) const
    {
        Q_UNUSED(group);
        return QVariant();
    }
};

struct ExprNode;

class Expression
{
public:
    Expression() = default;
    static Expression Parse(const QString& text);

    bool isEmpty() const { return !m_root; }
    const QString& text() const { return m_text; }
    QVariant Evaluate(const EvalContext& context) const;
    bool IsTrue(const EvalContext& context) const;
    // Names read by the expression, as written (without brackets or "@").
    QStringList Fields() const;
    QStringList Formulas() const;
    bool UsesPageCount() const;

private:
    QString m_text;
    std::shared_ptr<const ExprNode> m_root;
};

// A text with {expression} parts, as in "Page {PageNumber()} of
// {PageCount()}". "{{" and "}}" stand for literal braces.
class TextTemplate
{
public:
    TextTemplate() = default;
    static TextTemplate Parse(const QString& text);

    QString Evaluate(const EvalContext& context) const;
    bool IsConstant() const;
    QStringList Fields() const;
    QStringList Formulas() const;

private:
    struct Part
    {
        QString literal;
        Expression expression;
    };
    std::vector<Part> m_parts;
};

} // namespace zemlo::report
