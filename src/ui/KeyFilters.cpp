/*
 * Refuses or rewrites typed keys in entry boxes. Free routines judge a single key event:
 * TypesCharacter, BlockApostrophe, KeyFilter and AutoCapitalize. One private QObject event filter,
 * in one of three modes, calls them on each KeyPress. The Install functions attach such a filter
 * to each control as its child, so it lives as long as the control. A filter answering true
 * consumes the key; KeyFilter also writes the status message.
 */
#include "KeyFilters.h"

#include "Controls.h"
#include "Prompter.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace zemlo::ui {

bool TypesCharacter(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    // Texts such as Backspace's or Enter's control code fail here, so editing keys are never
    // filtered.
    return c.unicode() > 26 && c.isPrint();
}

bool BlockApostrophe(const QKeyEvent* event)
{
    return event->text() == QLatin1String("'");
}

const KeyFilterKind* FindKeyFilterKind(const QString& kind)
{
    // The kinds are built once and handed out by pointer, so callers never own them. The allowed
    // strings also serve as the text of the refusal message.
    static const KeyFilterKind validNum{QStringLiteral("0123456789."), false};
    static const KeyFilterKind numWithoutDot{QStringLiteral("0123456789"), false};
    static const KeyFilterKind validAlpha{
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), true};
    static const KeyFilterKind validAlphaNum{
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz123456789.0"), true};
    // Kind names match after trimming and ignoring case, so " validnum" finds VALIDNUM.
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("VALIDNUM"))
        return &validNum;
    if (k == QLatin1String("NUMWITHOUTDOT"))
        return &numWithoutDot;
    if (k == QLatin1String("VALIDALPHA"))
        return &validAlpha;
    if (k == QLatin1String("VALIDALPHANUM"))
        return &validAlphaNum;
    return nullptr;
}

bool KeyFilter(const QString& kind, const QKeyEvent* event)
{
    if (!TypesCharacter(event))
        return false;
    const KeyFilterKind* k = FindKeyFilterKind(kind);
    if (!k)
        return false;
    const QChar c = event->text().at(0);
    // The blank is judged only by the space flag, never by the allowed list: VALIDNUM refuses " ",
    // while VALIDALPHA lets it through.
    const bool allowed =
        (c == QLatin1Char(' ') && k->space) || (c != QLatin1Char(' ') && k->allowed.contains(c));
    if (!allowed) {
        Ask(QStringLiteral("Please fill only   ") + k->allowed);
        return true;
    }
    // Every accepted character resets the status text, clearing an earlier refusal.
    Ask(QString(), QStringLiteral("Ready"));
    return false;
}

bool ApplyKeyFilters(const QString& list, const QWidget* active, const QKeyEvent* event)
{
    if (!active)
        return false;
    // Entries without "/" are skipped, and only the first entry naming the active control is used.
    for (const QString& entry : list.split(QLatin1Char(','))) {
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        if (entry.left(slash).trimmed().compare(active->objectName(), Qt::CaseInsensitive) == 0)
            return KeyFilter(entry.mid(slash + 1).trimmed(), event);
    }
    return false;
}

QString AutoCapitalize(const QString& boxText, int caret, const QString& typed)
{
    if (typed.size() != 1 || !typed.at(0).isLetter())
        return typed;
    if (boxText.isEmpty() || caret <= 0)
        return typed.toUpper();
    // A caret past the end is clamped to the last character. In "Ram (" with caret 5, the
    // character before is "(", so the letter is upper-cased.
    const QChar before = boxText.at(std::min(caret, static_cast<int>(boxText.size())) - 1);
    if (before == QLatin1Char(' ') || before == QLatin1Char('(') || before == QLatin1Char('-') ||
        before == QLatin1Char('.'))
        return typed.toUpper();
    return typed;
}

namespace {

QLineEdit* EditLineOf(QObject* o)
{
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e;
    // An editable combo is handled through its line edit; a combo without one gives null, and the
    // key passes.
    if (auto* c = qobject_cast<QComboBox*>(o))
        return c->lineEdit();
    return nullptr;
}

class KeyFilterObject final : public QObject
{
public:
    enum Mode { Filters, Apostrophe, Capitals };
    KeyFilterObject(QObject* parent, Mode mode, QString list = QString())
        : QObject(parent), m_mode(mode), m_list(std::move(list))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        switch (m_mode) {
        case Filters:
            // The whole list is kept and searched on each key by the watched control's name, so
            // one list serves every control it names.
            return ApplyKeyFilters(m_list, qobject_cast<QWidget*>(watched), key);
        case Apostrophe:
            return BlockApostrophe(key);
        case Capitals: {
            QLineEdit* line = EditLineOf(watched);
            // Ctrl and Alt combinations pass untouched, so shortcuts are never changed.
            if (!line || !TypesCharacter(key) ||
                (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            const int caret =
                line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            const QString typed = AutoCapitalize(line->text(), caret, key->text());
            // When nothing changes, the key goes on as normal. Otherwise the upper-cased letter is
            // inserted directly, replacing any selection, and the original key is consumed.
            if (typed == key->text())
                return false;
            line->insert(typed);
            return true;
        }
        }
        return false;
    }

private:
    Mode m_mode;
    QString m_list;
};

} // namespace

void InstallKeyFilters(QWidget* screen, const QString& list)
{
    for (const QString& entry : list.split(QLatin1Char(','))) {
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        // Names the screen does not have are skipped. Each found control gets its own filter
        // holding the whole list, matched again by objectName on each key.
        if (QWidget* control = FindControl(screen, entry.left(slash)))
            control->installEventFilter(
                new KeyFilterObject(control, KeyFilterObject::Filters, list));
    }
}

void InstallApostropheBlock(const QList<QWidget*>& boxes)
{
    for (QWidget* box : boxes)
        box->installEventFilter(new KeyFilterObject(box, KeyFilterObject::Apostrophe));
}

void InstallAutoCapitalize(const QList<QWidget*>& boxes)
{
    for (QWidget* box : boxes)
        box->installEventFilter(new KeyFilterObject(box, KeyFilterObject::Capitals));
}

} // namespace zemlo::ui
