/*
 * A modal rich-text input box. The constructor parses the given RTF into a QTextEdit, keeps that
 * text and its plain form, applies the stored default font and puts the caret at the end. It then
 * wires the toolbar, the check boxes and the keys. Formatting goes through ApplyCharFormat. Page
 * Down and F1 fetch a row through the caller's look-up hook and insert it at the caret. Ok stores
 * InputBoxOkResult of the edited document, and reject stores the opening RTF and plain text, so
 * result() is set whether the box is accepted or rejected.
 */
#include "Frm_InputLsr.h"

#include "GuardedSlot.h"
#include "InputBoxText.h"
#include "Prompter.h"
#include "RtfCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zemlo::reporting {

// ShortNotes inserts the third column, Detail, and reads it as RTF.
const QString Frm_InputLsr::ShortNotesSql =
    QStringLiteral("Select Code,Heading,Detail from SpNote Order By Code");
// The single ? is bound to the code from CurrentTestCode, and rows with an empty Item are left
// out. TestItems inserts the Item column as plain text.
const QString Frm_InputLsr::TestItemsSql =
    QStringLiteral("SELECT Testitem.ItemOrder, Testitem.ISN, Testitem.Item From Testitem "
                   "Where Testitem.Item <> '' And Testitem.TestCode = ? "
                   "ORDER BY Testitem.ItemOrder");
const QString Frm_InputLsr::SpellCheckMessage =
    QStringLiteral("Spell check is not available on this workstation.");

namespace {

const QString FontKey = QStringLiteral("Font");
const QString FontSizeKey = QStringLiteral("FontSize");
// These are the sizes the size box offers. The box is not editable, so setCurrentText with a size
// not in this list, such as 13, leaves the box on its previous entry.
constexpr int FontSizes[] = {7, 8, 9, 10, 11, 12, 14, 16, 20, 24};

QPushButton* Button(QWidget* parent, const char* name, const QString& caption,
                    bool checkable = false)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setCheckable(checkable);
    // NoFocus keeps keyboard focus, and with it the caret and selection, in the editor while a
    // tool is clicked. autoDefault off keeps any of these buttons from becoming the dialog's
    // default button.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

Frm_InputLsr::Frm_InputLsr(const QString& rtf, InputBoxHooks hooks, QSettings* store,
                           QWidget* parent)
    : ui::ScreenDialog(parent), m_hooks(std::move(hooks)), m_store(store), m_openedRtf(rtf)
{
    // Without a given store, the box opens the workstation settings itself and deletes them in the
    // destructor. A store passed in remains the caller's to delete.
    if (!m_store) {
        m_store = new QSettings(QStringLiteral("ROre"), QCoreApplication::applicationName());
        m_ownStore = true;
    }
    setObjectName(QStringLiteral("Frm_InputLsr"));
    setWindowTitle(QStringLiteral("Input Box"));

    auto* title = new QLabel(QStringLiteral(" ...Input Box"), this);
    title->setObjectName(QStringLiteral("lbl_Title"));
    QFont titleFont(QStringLiteral("Tahoma"), 11);
    titleFont.setBold(true);
    title->setFont(titleFont);

    m_fontName = new QFontComboBox(this);
    m_fontName->setObjectName(QStringLiteral("Cmb_FontName"));
    m_fontName->setFontFilters(QFontComboBox::ScalableFonts);
    m_fontSize = new QComboBox(this);
    m_fontSize->setObjectName(QStringLiteral("Cmb_FontSize"));
    for (int size : FontSizes)
        m_fontSize->addItem(QString::number(size));
    auto* setFont = Button(this, "Cmd_SetFont", QStringLiteral("Set Font"));
    auto* bold = Button(this, "Cmd_Bold", QStringLiteral("B"));
    auto* italic = Button(this, "Cmd_Italic", QStringLiteral("I"));
    auto* underline = Button(this, "Cmd_Underline", QStringLiteral("U"));
    QFont look = bold->font();
    look.setBold(true);
    bold->setFont(look);
    look.setBold(false);
    look.setItalic(true);
    italic->setFont(look);
    look.setItalic(false);
    look.setUnderline(true);
    underline->setFont(look);
    auto* left = Button(this, "Cmd_AlignLeft", QStringLiteral("Left"));
    auto* centre = Button(this, "Cmd_AlignCentre", QStringLiteral("Centre"));
    auto* right = Button(this, "Cmd_AlignRight", QStringLiteral("Right"));
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_fontName, 1);
    tools->addWidget(m_fontSize);
    tools->addWidget(setFont);
    for (QPushButton* b : {bold, italic, underline})
        b->setFixedWidth(30);
    for (QPushButton* b : {bold, italic, underline, left, centre, right})
        tools->addWidget(b);

    m_editor = new QTextEdit(this);
    m_editor->setObjectName(QStringLiteral("Rch_Text"));
    m_editor->setAcceptRichText(true);
    // Tab inserts a tab character instead of moving focus.
    m_editor->setTabChangesFocus(false);

    m_justify = new QCheckBox(QStringLiteral("&Justify"), this);
    m_justify->setObjectName(QStringLiteral("Chk_Justify"));
    m_justify->setChecked(true);
    m_moveHash = new QCheckBox(QStringLiteral("&Move in Special Character ( # )"), this);
    m_moveHash->setObjectName(QStringLiteral("Chk_Special"));
    m_moveHash->setChecked(true);
    auto* spell = Button(this, "Cmd_Spell", QStringLiteral("Spell Check"));
    auto* clear = Button(this, "Cmd_Delete", QStringLiteral("Delete"));
    auto* ok = Button(this, "Cmd_Ok", QStringLiteral("&Ok"));
    auto* cancel = Button(this, "Cmd_Cancel", QStringLiteral("&Cancel"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_justify);
    bottom->addWidget(m_moveHash);
    bottom->addStretch();
    bottom->addWidget(spell);
    bottom->addWidget(clear);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(tools);
    layout->addWidget(m_editor, 1);
    layout->addLayout(bottom);
    resize(640, 420);

    // The text as given, then the fonts, then the caret at the end.
    RtfToDocument(rtf, m_editor->document());
    // The plain text is taken right after loading, before any edit. It is passed to
    // InputBoxOkResult and handed back by reject.
    m_openedPlain = m_editor->toPlainText();
    LoadDefaultFont();
    m_editor->moveCursor(QTextCursor::End);

    // The signals are connected only after loading, so loading the text neither fires TextChanged
    // nor selects a #.
    ConnectGuarded(bold, &QPushButton::clicked, this, &Frm_InputLsr::ToggleBold);
    ConnectGuarded(italic, &QPushButton::clicked, this, &Frm_InputLsr::ToggleItalic);
    ConnectGuarded(underline, &QPushButton::clicked, this, &Frm_InputLsr::ToggleUnderline);
    ConnectGuarded(left, &QPushButton::clicked, this, [this] { Align(Qt::AlignLeft); });
    ConnectGuarded(centre, &QPushButton::clicked, this, [this] { Align(Qt::AlignHCenter); });
    ConnectGuarded(right, &QPushButton::clicked, this, [this] { Align(Qt::AlignRight); });
    ConnectGuarded(m_fontName, &QFontComboBox::textActivated, this, [this](const QString& family) {
        ApplyCharFormat([&family](QTextCharFormat& f) { f.setFontFamilies({family}); });
    });
    ConnectGuarded(m_fontSize, &QComboBox::textActivated, this, [this](const QString& size) {
        ApplyCharFormat([&size](QTextCharFormat& f) { f.setFontPointSize(size.toInt()); });
    });
    ConnectGuarded(setFont, &QPushButton::clicked, this, &Frm_InputLsr::SaveDefaultFont);
    // Only ticking acts: it runs JustifyLeftParagraphs over the document once. Unticking leaves
    // the paragraphs as they are.
    ConnectGuarded(m_justify, &QCheckBox::clicked, this, [this](bool ticked) {
        if (ticked)
            JustifyLeftParagraphs(m_editor->document());
    });
    // Ticking the # option selects the first # at once instead of waiting for the next edit.
    // Unticking does nothing, because TextChanged returns early.
    ConnectGuarded(m_moveHash, &QCheckBox::clicked, this, [this](bool) { TextChanged(); });
    ConnectGuarded(m_editor, &QTextEdit::textChanged, this, &Frm_InputLsr::TextChanged);
    ConnectGuarded(spell, &QPushButton::clicked, this,
                   [] { ShowMessage(SpellCheckMessage, MessageIcon::Information); });
    // Delete empties the whole editor, which fires textChanged like any other edit.
    connect(clear, &QPushButton::clicked, m_editor, &QTextEdit::clear);
    ConnectGuarded(ok, &QPushButton::clicked, this, &Frm_InputLsr::Ok);
    ConnectGuarded(cancel, &QPushButton::clicked, this, &Frm_InputLsr::reject);
    m_editor->installEventFilter(this);
    m_editor->setFocus();
}

Frm_InputLsr::~Frm_InputLsr()
{
    if (m_ownStore)
        delete m_store;
}

QStringList Frm_InputLsr::Edit(const QString& rtf, InputBoxHooks hooks, QWidget* parent)
{
    // A null store makes the box use the workstation settings. The result list is copied out
    // before the box is destroyed on return.
    Frm_InputLsr box(rtf, std::move(hooks), nullptr, parent);
    box.exec();
    return box.result();
}

void Frm_InputLsr::LoadDefaultFont()
{
    m_store->beginGroup(QStringLiteral("Dezar"));
    const QString family = m_store->value(FontKey).toString();
    const int size = m_store->value(FontSizeKey).toInt();
    m_store->endGroup();
    QFont font = m_editor->document()->defaultFont();
    // 10 is shown when no default is stored, and also when a family is stored with a size of 0 or
    // less. For example, Arial with size 0 gives Arial 10.
    int shownSize = 10;
    // An empty family means no default was saved. The document then keeps its own default font,
    // and the font box shows that font.
    if (!family.isEmpty()) {
        // A default font is set: the editor takes it.
        font.setFamily(family);
        shownSize = size > 0 ? size : 10;
        font.setPointSize(shownSize);
        m_editor->document()->setDefaultFont(font);
    }
    m_fontName->setCurrentFont(font);
    m_fontSize->setCurrentText(QString::number(shownSize));
}

void Frm_InputLsr::SaveDefaultFont()
{
    m_store->beginGroup(QStringLiteral("Dezar"));
    m_store->setValue(FontKey, m_fontName->currentFont().family());
    m_store->setValue(FontSizeKey, m_fontSize->currentText().toInt());
    m_store->endGroup();
    m_store->sync();
    // Reloading makes the font just saved the document default, so text without a font of its own
    // changes at once.
    LoadDefaultFont();
}

void Frm_InputLsr::ApplyCharFormat(const std::function<void(QTextCharFormat&)>& change)
{
    QTextCharFormat format;
    change(format);
    // mergeCurrentCharFormat changes the selection when there is one, and always the format for
    // typing at the caret.
    m_editor->mergeCurrentCharFormat(format);
}

void Frm_InputLsr::ToggleBold()
{
    // Only Bold and heavier count as bold, so a demibold format becomes Bold. The state is read
    // from the editor's current format, not from every character of the selection.
    const bool bold = m_editor->fontWeight() >= QFont::Bold;
    ApplyCharFormat(
        [bold](QTextCharFormat& f) { f.setFontWeight(bold ? QFont::Normal : QFont::Bold); });
}

void Frm_InputLsr::ToggleItalic()
{
    const bool italic = m_editor->fontItalic();
    ApplyCharFormat([italic](QTextCharFormat& f) { f.setFontItalic(!italic); });
}

void Frm_InputLsr::ToggleUnderline()
{
    const bool underline = m_editor->fontUnderline();
    ApplyCharFormat([underline](QTextCharFormat& f) { f.setFontUnderline(!underline); });
}

void Frm_InputLsr::Align(Qt::Alignment alignment)
{
    m_editor->setAlignment(alignment);
}

void Frm_InputLsr::TextChanged()
{
    // Note templates mark the places to fill with "#": after every change
    // the first one is selected, so typing replaces it.
    if (!m_moveHash->isChecked() || m_selectingHash)
        return;
    m_selectingHash = true;
    QTextCursor cursor = m_editor->textCursor();
    // When the text has no #, the caret stays where it was.
    if (SelectFirstHash(cursor))
        m_editor->setTextCursor(cursor);
    m_selectingHash = false;
}

void Frm_InputLsr::ShortNotes()
{
    if (!m_hooks.OpenLookupList)
        return;
    const QStringList row =
        m_hooks.OpenLookupList(QStringLiteral("Short Notes"), ShortNotesSql, {});
    // Fewer than three columns, or an empty code, means nothing was chosen.
    if (row.size() < 3 || row.at(0).isEmpty())
        return;
    QTextDocument note;
    // The note is parsed into a document of its own and inserted as a fragment, so its formatting
    // comes with it.
    RtfToDocument(row.at(2), &note);
    m_editor->textCursor().insertFragment(QTextDocumentFragment(&note));
}

void Frm_InputLsr::TestItems()
{
    if (!m_hooks.OpenLookupList || !m_hooks.CurrentTestCode)
        return;
    const QString testCode = m_hooks.CurrentTestCode();
    // Without a test on the test screen, no list is shown.
    if (testCode.isEmpty())
        return;
    const QStringList row =
        m_hooks.OpenLookupList(QStringLiteral("Test Initial  List"), TestItemsSql, {testCode});
    if (row.size() < 3 || row.at(0).isEmpty())
        return;
    // The item is inserted as plain text and takes the caret's current format.
    m_editor->textCursor().insertText(row.at(2));
}

void Frm_InputLsr::Ok()
{
    m_result = InputBoxOkResult(*m_editor->document(), m_openedPlain);
    accept();
}

void Frm_InputLsr::reject()
{
    // Esc, Cancel and closing the window all arrive here. The caller gets back the RTF it gave and
    // that text's plain form.
    m_result = {m_openedRtf, m_openedPlain};
    QDialog::reject();
}

bool Frm_InputLsr::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl on its own matches. Ctrl+Shift+B, for example, goes on to the editor.
        if (key->modifiers() == Qt::ControlModifier) {
            switch (key->key()) {
            case Qt::Key_B:
                ToggleBold();
                return true;
            case Qt::Key_I:
                ToggleItalic();
                return true;
            case Qt::Key_U:
                ToggleUnderline();
                return true;
            default:
                break;
            }
        }
        // Page Down and F1 are consumed here, so Page Down does not scroll the editor. With any
        // modifier held they pass through.
        if (key->modifiers() == Qt::NoModifier) {
            if (key->key() == Qt::Key_PageDown) {
                ShortNotes();
                return true;
            }
            if (key->key() == Qt::Key_F1) {
                TestItems();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zemlo::reporting
