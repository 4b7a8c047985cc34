/*
 * A maintenance screen for special notes, each made of a code, a heading, a rich-text detail and a
 * short-note tick, saved and deleted through SpecialNotes. Enter in the code box, or a pick from
 * Search (its button or F1), calls OpenNote. When the user accepts AskModifyEntry, OpenNote fills
 * the fields from the stored note and keys Edit mode to its loaded code; an unknown code begins a
 * new note. SaveRecord builds a NoteEntry, checks it with ValidSave, saves it and calls Refresh.
 * F10 ticks the short-note box and saves, and the toolbar and Ctrl+B/I/U change the character
 * format at the detail's cursor.
 */
#include "Frm_SPLNote.h"

#include "FieldLookups.h"
#include "FormValues.h"
#include "GuardedSlot.h"
#include "LookupSelection.h"
#include "ProgramSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace zemlo::catalogue {

namespace {

const QString kDetail = QStringLiteral("Detail");

QPushButton* Button(QWidget* parent, const QString& caption, const QString& name)
{
    // Toolbar buttons take no focus, so a click leaves the cursor and selection in the detail box,
    // where the format is applied.
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The apostrophe is kept out of a note's text: each becomes a back quote,
// keeping the character's format.
void ReplaceApostrophes(QTextDocument* document)
{
    QTextCursor at = document->find(QStringLiteral("'"));
    // Each search starts from the cursor that just replaced a match, so the inserted back quote
    // lies before the next search point and is not found again.
    while (!at.isNull()) {
        at.insertText(QStringLiteral("`"));
        at = document->find(QStringLiteral("'"), at);
    }
}

} // namespace

Frm_SPLNote::Frm_SPLNote(Database& db, const QString& programFolder, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_SPLNote"), QStringLiteral("Special/Short Notes"),
                        parent),
      m_db(db)
{
    SetRefusalNote(QString());
    auto* layout = new QGridLayout(this);

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("Code"));
    m_heading = new QLineEdit(this);
    m_heading->setObjectName(QStringLiteral("Heading"));
    auto* codeLabel = new QLabel(QStringLiteral("Code"), this);
    codeLabel->setBuddy(m_code);
    auto* headingLabel = new QLabel(QStringLiteral("Heading"), this);
    headingLabel->setBuddy(m_heading);
    layout->addWidget(codeLabel, 0, 0);
    layout->addWidget(m_code, 0, 1);
    layout->addWidget(headingLabel, 1, 0);
    layout->addWidget(m_heading, 1, 1, 1, 2);

    auto* toolbar = new QHBoxLayout;
    m_fontName = new QComboBox(this);
    m_fontName->setObjectName(QStringLiteral("Cmb_FontName"));
    m_fontName->setFocusPolicy(Qt::NoFocus);
    m_fontSize = new QComboBox(this);
    m_fontSize->setObjectName(QStringLiteral("Cmb_FontSize"));
    m_fontSize->setFocusPolicy(Qt::NoFocus);
    // The sizes stay in ascending order because setDefaultFont relies on that order to slot in a
    // missing size.
    for (const char* size : {"7", "8", "9", "10", "11", "12", "14", "16", "20", "24"})
        m_fontSize->addItem(QLatin1String(size));
    auto* bold = Button(this, QStringLiteral("B"), QStringLiteral("Cmd_Bold"));
    auto* italic = Button(this, QStringLiteral("I"), QStringLiteral("Cmd_Italic"));
    auto* underline = Button(this, QStringLiteral("U"), QStringLiteral("Cmd_Underline"));
    auto* left = Button(this, QStringLiteral("Left"), QStringLiteral("Cmd_AlignLeft"));
    auto* centre = Button(this, QStringLiteral("Centre"), QStringLiteral("Cmd_AlignCentre"));
    auto* right = Button(this, QStringLiteral("Right"), QStringLiteral("Cmd_AlignRight"));
    toolbar->addWidget(m_fontName, 1);
    toolbar->addWidget(m_fontSize);
    for (QPushButton* b : {bold, italic, underline, left, centre, right})
        toolbar->addWidget(b);
    layout->addLayout(toolbar, 2, 0, 1, 3);

    m_detail = new QTextEdit(this);
    m_detail->setObjectName(kDetail);
    m_detail->setAcceptRichText(true);
    m_detail->setTabChangesFocus(true);
    layout->addWidget(m_detail, 3, 0, 1, 3);

    m_shortNote = new QCheckBox(QStringLiteral("&Create Short Notes  ( Press : F10)"), this);
    m_shortNote->setObjectName(QStringLiteral("Chk_ShortNote"));
    layout->addWidget(m_shortNote, 4, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    auto* search = new QPushButton(QStringLiteral("Searc&h"), this);
    search->setObjectName(QStringLiteral("Cmd_Search"));
    buttons->addWidget(MakeCommandButton(Command::Save));
    buttons->addWidget(MakeCommandButton(Command::Delete));
    buttons->addWidget(MakeCommandButton(Command::Refresh));
    buttons->addWidget(search);
    buttons->addWidget(MakeCommandButton(Command::Exit));
    layout->addLayout(buttons, 5, 0, 1, 3);
    layout->setColumnStretch(2, 1);

    ConnectGuarded(search, &QPushButton::clicked, this, &Frm_SPLNote::Search);
    ConnectGuarded(m_shortNote, &QCheckBox::toggled, this, &Frm_SPLNote::lockDetail);
    ConnectGuarded(bold, &QPushButton::clicked, this, [this] { applyFormat(true, false, false); });
    ConnectGuarded(italic, &QPushButton::clicked, this,
                   [this] { applyFormat(false, true, false); });
    ConnectGuarded(underline, &QPushButton::clicked, this,
                   [this] { applyFormat(false, false, true); });
    connect(left, &QPushButton::clicked, this, [this] { m_detail->setAlignment(Qt::AlignLeft); });
    connect(centre, &QPushButton::clicked, this,
            [this] { m_detail->setAlignment(Qt::AlignHCenter); });
    connect(right, &QPushButton::clicked, this, [this] { m_detail->setAlignment(Qt::AlignRight); });
    // textActivated fires only on a user's choice, not when setDefaultFont sets the current text,
    // so loading the defaults does not alter the detail's format; focus then returns to the detail
    // so typing goes on there.
    connect(m_fontName, &QComboBox::textActivated, this, [this](const QString& family) {
        QTextCharFormat f;
        f.setFontFamilies({family});
        m_detail->mergeCurrentCharFormat(f);
        m_detail->setFocus();
    });
    connect(m_fontSize, &QComboBox::textActivated, this, [this](const QString& size) {
        QTextCharFormat f;
        f.setFontPointSize(size.toInt());
        m_detail->mergeCurrentCharFormat(f);
        m_detail->setFocus();
    });
    // textEdited fires only for user typing, so the setText here does not loop; the cursor is put
    // back because setText moves it to the end.
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = m_code->cursorPosition();
        m_code->setText(text.toUpper());
        m_code->setCursorPosition(at);
    });
    // The filters let F10, F1, Enter, Space and Ctrl+B/I/U be handled before the boxes consume
    // those keys themselves.
    m_code->installEventFilter(this);
    m_detail->installEventFilter(this);

    // Fonts are listed before Refresh so that setDefaultFont can select the stored family in the
    // list.
    fillFonts(programFolder);
    Refresh();
}

void Frm_SPLNote::fillFonts(const QString& programFolder)
{
    // Families named in System/Fonts.txt, one per non-blank line, come first; a missing file is
    // skipped, and the system's families always follow, so one name may appear twice.
    QFile listed(QDir(programFolder).filePath(QStringLiteral("System/Fonts.txt")));
    if (listed.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString& line : QString::fromUtf8(listed.readAll()).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                m_fontName->addItem(line.trimmed());
    }
    m_fontName->addItems(QFontDatabase::families());
}

void Frm_SPLNote::setDefaultFont()
{
    // The user's stored font and size set the detail's default; an empty family keeps the
    // document's own, and a missing or non-positive size falls back to 10 points.
    const QString family = UserStoreValue(QStringLiteral("Font"));
    const QString size = UserStoreValue(QStringLiteral("FontSize"));
    QFont font = m_detail->document()->defaultFont();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSize(size.toInt() > 0 ? size.toInt() : 10);
    m_detail->document()->setDefaultFont(font);
    m_fontName->setCurrentText(font.family());
    // A size the settings allow but the list lacks joins it in its place.
    const QString shown = QString::number(font.pointSize());
    if (m_fontSize->findText(shown) < 0) {
        // This walks past smaller sizes, so a stored 13 lands between 12 and 14.
        int at = 0;
        while (at < m_fontSize->count() && m_fontSize->itemText(at).toInt() < font.pointSize())
            ++at;
        m_fontSize->insertItem(at, shown);
    }
    m_fontSize->setCurrentText(shown);
}

void Frm_SPLNote::applyFormat(bool bold, bool italic, bool underline)
{
    const QTextCharFormat now = m_detail->currentCharFormat();
    QTextCharFormat f;
    if (bold)
        f.setFontWeight(now.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    if (italic)
        f.setFontItalic(!now.fontItalic());
    if (underline)
        f.setFontUnderline(!now.fontUnderline());
    m_detail->mergeCurrentCharFormat(f);
}

// A short note has no detail: the box is locked while the tick is on.
void Frm_SPLNote::lockDetail()
{
    m_detail->setReadOnly(m_shortNote->isChecked());
}

void Frm_SPLNote::RefreshScreen()
{
    m_code->clear();
    m_heading->clear();
    m_detail->clear();
    m_shortNote->setChecked(false);
    // The default font is set after clearing, so the emptied document starts in the stored font
    // and size.
    setDefaultFont();
    m_code->setFocus();
}

void Frm_SPLNote::OpenNote(const QString& code)
{
    // A blank code is refused with a message before any lookup.
    if (code.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("fill Code/SNo. "), MessageIcon::Information);
        m_code->setFocus();
        return;
    }
    std::optional<NoteEntry> note;
    try {
        note = SpecialNotes::Load(m_db, code);
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
        return;
    }
    if (!note)
        return; // a new note under the typed code
    // If AskModifyEntry is declined, the screen is left as it was; otherwise SetEditMode keys the
    // screen to loadedCode, which SaveRecord and DeleteRecord read back through LoadedKey.
    if (!AskModifyEntry())
        return;
    m_code->setText(note->code);
    m_heading->setText(note->heading);
    ui::PutControlValue(m_detail, note->detail);
    m_shortNote->setChecked(note->shortNote);
    SetEditMode(note->loadedCode);
    // A short note has its detail locked, so focus goes to the heading instead.
    if (note->shortNote)
        m_heading->setFocus();
    else
        m_detail->setFocus();
}

void Frm_SPLNote::Search()
{
    // On a pick, column 0 of the chosen row, the Code, is opened as if it had been typed.
    if (ui::OpenLookupList(m_db, QStringLiteral("SELECT Code, Heading FROM SpNote ORDER BY Code"),
                           {}, QString()))
        OpenNote(LookupSelection(0));
}

void Frm_SPLNote::SaveAsShortNote()
{
    // The tick is set first so the entry is saved as a short note; through the toggled signal,
    // lockDetail also makes the detail read-only.
    m_shortNote->setChecked(true);
    Save();
}

bool Frm_SPLNote::SaveRecord()
{
    // The detail's apostrophes are replaced in the document itself, so the box shows back quotes
    // even if the save is refused; the heading's apostrophes change only in the entry.
    ReplaceApostrophes(m_detail->document());
    NoteEntry entry;
    // Only in Edit mode does the entry carry the key the note was loaded with; for a new note,
    // loadedCode keeps its default.
    if (Mode() == ui::ScreenMode::Edit)
        entry.loadedCode = LoadedKey().toString();
    entry.code = m_code->text();
    entry.heading = m_heading->text().replace(QLatin1Char('\''), QLatin1Char('`'));
    entry.detail = ui::ControlValue(m_detail).toString();
    entry.shortNote = m_shortNote->isChecked();
    if (const std::optional<FieldProblem> problem = SpecialNotes::ValidSave(entry))
        return RefuseSave(*problem);
    const SaveResult r = SpecialNotes::Save(m_db, CurrentPrompter(), entry);
    // A refusal that names a problem sends focus back to the code; the fields are kept as typed so
    // they can be corrected.
    if (!r.saved) {
        if (r.problem)
            m_code->setFocus();
        return false;
    }
    Refresh();
    return true;
}

bool Frm_SPLNote::DeleteRecord()
{
    // Only a loaded note can be deleted, and only after confirmation; the key deleted is the
    // loaded one, not the code box's text, which may have been edited since.
    if (Mode() != ui::ScreenMode::Edit || !Ask(QString(), QStringLiteral("Delete")))
        return false;
    const SaveResult r = SpecialNotes::Delete(m_db, CurrentPrompter(), LoadedKey().toString());
    if (r.saved)
        Refresh();
    return r.saved;
}

void Frm_SPLNote::keyPressEvent(QKeyEvent* event)
{
    // F10 saves as a short note even when focus is outside the two filtered boxes.
    if (event->key() == Qt::Key_F10) {
        SaveAsShortNote();
        return;
    }
    MaintenanceScreen::keyPressEvent(event);
}

bool Frm_SPLNote::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return MaintenanceScreen::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F10) {
        SaveAsShortNote();
        return true;
    }
    // In the code box, Space is swallowed, F1 opens the search, and Enter opens the typed code,
    // moving to the heading when no note was loaded and the code is not blank.
    if (watched == m_code) {
        switch (key->key()) {
        case Qt::Key_Space:
            return true; // a short note is typed as its code and a blank
        case Qt::Key_F1:
            Search();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OpenNote(m_code->text());
            if (Mode() != ui::ScreenMode::Edit && !m_code->text().trimmed().isEmpty())
                m_heading->setFocus();
            return true;
        default:
            break;
        }
    }
    // Only Ctrl on its own counts, so Ctrl+Shift+B passes on to the widget.
    if (watched == m_detail && key->modifiers() == Qt::ControlModifier) {
        switch (key->key()) {
        case Qt::Key_B:
            applyFormat(true, false, false);
            return true;
        case Qt::Key_I:
            applyFormat(false, true, false);
            return true;
        case Qt::Key_U:
            applyFormat(false, false, true);
            return true;
        default:
            break;
        }
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

} // namespace zemlo::catalogue
