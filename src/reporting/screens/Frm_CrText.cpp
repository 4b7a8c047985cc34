/*
 * Edits one of the report's three stored rich texts in a QTextEdit under a toolbar of font, style,
 * alignment and colour tools. The constructor builds the controls, wires each tool to a private
 * helper, and loads the stored text once: as RTF when it looks like RTF, otherwise as plain text.
 * Each formatting helper merges a QTextCharFormat into the selected text and into the editor's
 * format for typing, then gives focus back to the editor. Save converts the whole document to RTF
 * and writes it for the item fixed at construction.
 */
#include "Frm_CrText.h"

#include "ColourScheme.h"
#include "CrSettings.h"
#include "Database.h"
#include "GuardedSlot.h"
#include "Prompter.h"
#include "RtfCodec.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zemlo::reporting {

namespace {

QToolButton* Tool(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    return button;
}

// Whether any character of the selection has the attribute.
bool SelectionHas(const QTextCursor& cursor, bool (*has)(const QTextCharFormat&))
{
    // With nothing selected, the caret's format decides. That is the format of the character just
    // before the caret.
    if (!cursor.hasSelection())
        return has(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextCursor probe(cursor.document());
    for (int pos = start; pos < end; ++pos) {
        // A cursor's charFormat describes the character before its position, so pos + 1 reads the
        // character at pos. A selection from 3 to 6 checks the characters at 3, 4 and 5.
        probe.setPosition(pos + 1);
        if (has(probe.charFormat()))
            return true;
    }
    return false;
}

} // namespace

// When the item name matches no CrText, the editor works on the footer.
Frm_CrText::Frm_CrText(Database& db, const QString& item, QWidget* parent)
    : ui::ScreenWidget(parent), m_db(db), m_item(CrTextFromName(item).value_or(CrText::Footer))
{
    setObjectName(QStringLiteral("Frm_CrText"));
    auto* outer = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    m_fontName = new QComboBox(this);
    m_fontName->setObjectName(QStringLiteral("Cmb_FontName"));
    m_fontName->addItems({QStringLiteral("Arial"), QStringLiteral("Arial Black"),
                          QStringLiteral("Times New Roman")});
    m_fontSize = new QComboBox(this);
    m_fontSize->setObjectName(QStringLiteral("Cmb_FontSize"));
    // Sizes 1 to 60 are offered as text. The preselected 35 only reaches the text when a font or
    // size is picked, through applyFont.
    for (int i = 1; i <= 60; ++i)
        m_fontSize->addItem(QString::number(i));
    m_fontSize->setCurrentText(QStringLiteral("35"));
    tools->addWidget(m_fontName);
    tools->addWidget(m_fontSize);
    auto* bold = Tool(this, QStringLiteral("Cmd_Bold"), QStringLiteral("B"));
    auto* italic = Tool(this, QStringLiteral("Cmd_Italic"), QStringLiteral("I"));
    auto* underline = Tool(this, QStringLiteral("Cmd_Underline"), QStringLiteral("U"));
    auto* left = Tool(this, QStringLiteral("Cmd_Left"), QStringLiteral("Left"));
    auto* centre = Tool(this, QStringLiteral("Cmd_Centre"), QStringLiteral("Centre"));
    auto* right = Tool(this, QStringLiteral("Cmd_Right"), QStringLiteral("Right"));
    auto* colour = Tool(this, QStringLiteral("Cmd_Colour"), QStringLiteral("Colour"));
    auto* save = Tool(this, QStringLiteral("Cmd_Save"), QStringLiteral("Save"));
    for (QToolButton* b : {bold, italic, underline, left, centre, right, colour, save})
        tools->addWidget(b);
    tools->addStretch();
    outer->addLayout(tools);
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("Rtf_Text"));
    m_text->setAcceptRichText(true);
    outer->addWidget(m_text);
    resize(720, 420);

    ConnectGuarded(bold, &QToolButton::clicked, this, [this] {
        // Any weight above Normal counts as bold, so a demibold run reads as bold and the click
        // clears it.
        toggle(
            [](const QTextCharFormat& f) { return f.fontWeight() > QFont::Normal; },
            [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    });
    ConnectGuarded(italic, &QToolButton::clicked, this, [this] {
        toggle([](const QTextCharFormat& f) { return f.fontItalic(); },
               [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    });
    ConnectGuarded(underline, &QToolButton::clicked, this, [this] {
        toggle([](const QTextCharFormat& f) { return f.fontUnderline(); },
               [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    });
    ConnectGuarded(left, &QToolButton::clicked, this, [this] { align(Qt::AlignLeft); });
    ConnectGuarded(centre, &QToolButton::clicked, this, [this] { align(Qt::AlignHCenter); });
    ConnectGuarded(right, &QToolButton::clicked, this, [this] { align(Qt::AlignRight); });
    ConnectGuarded(colour, &QToolButton::clicked, this, &Frm_CrText::chooseColour);
    ConnectGuarded(save, &QToolButton::clicked, this, &Frm_CrText::Save);
    ConnectGuarded(m_fontName, &QComboBox::textActivated, this, &Frm_CrText::applyFont);
    ConnectGuarded(m_fontSize, &QComboBox::textActivated, this, &Frm_CrText::applyFont);

    ui::PaintForm(this, CrTextCaption(m_item));
    setWindowTitle(CrTextCaption(m_item));
    // A DbError while reading is reported, and the window still opens with an empty editor.
    try {
        const QString stored = OpeningCrText(m_db, m_item);
        if (LooksLikeRtf(stored))
            RtfToDocument(stored, m_text->document());
        else
            m_text->setPlainText(stored);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

bool Frm_CrText::Save()
{
    // The whole document is converted on every save, and SaveCrText's answer is passed back
    // unchanged.
    return SaveCrText(m_db, m_item, DocumentToRtf(*m_text->document()));
}

void Frm_CrText::toggle(bool (*has)(const QTextCharFormat&), void (*set)(QTextCharFormat&, bool))
{
    // On when the selection is wholly without the attribute, else off.
    QTextCursor cursor = m_text->textCursor();
    QTextCharFormat f;
    set(f, !SelectionHas(cursor, has));
    cursor.mergeCharFormat(f);
    // The cursor merge changes the selected characters. mergeCurrentCharFormat also sets the
    // format used for what is typed next at the caret.
    m_text->mergeCurrentCharFormat(f);
    m_text->setFocus();
}

void Frm_CrText::align(Qt::Alignment alignment)
{
    m_text->setAlignment(alignment);
    m_text->setFocus();
}

void Frm_CrText::chooseColour()
{
    const auto chosen = ChooseColour(QStringLiteral("Colour"), m_text->textColor());
    // A cancelled colour choice changes nothing.
    if (!chosen)
        return;
    QTextCharFormat f;
    f.setForeground(*chosen);
    m_text->textCursor().mergeCharFormat(f);
    m_text->mergeCurrentCharFormat(f);
    m_text->setFocus();
}

void Frm_CrText::applyFont()
{
    QTextCharFormat f;
    // Either combo box applies the family and the size together, so picking one also applies the
    // other's current value, for example Arial at 35 points.
    f.setFontFamilies({m_fontName->currentText()});
    f.setFontPointSize(m_fontSize->currentText().toDouble());
    m_text->textCursor().mergeCharFormat(f);
    m_text->mergeCurrentCharFormat(f);
    m_text->setFocus();
}

} // namespace zemlo::reporting
