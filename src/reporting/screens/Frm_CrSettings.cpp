/*
 * Builds a report layout settings screen. One group edits the look of a single report item picked
 * from a list, and a label previews it. The rest of the screen edits the page margins and whether
 * the header, owner signature and footer are printed. Page settings load from the database once,
 * through readPage at construction. Item settings load each time an item is chosen, through
 * ChooseItem. Every change to the item controls redraws the preview from entry(), and Save passes
 * the same snapshot to SaveCrSettings along with the page values. Key presses in the label field
 * are checked by AcceptLabelKey before the line edit handles them.
 */
#include "Frm_CrSettings.h"

#include "ColourScheme.h"
#include "CrSettings.h"
#include "Database.h"
#include "Frm_CrText.h"
#include "GuardedSlot.h"
#include "Prompter.h"
#include "ScreenRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::reporting {

namespace {

// Opening entry of the item list, placed ahead of the CrItems names.
const QString kNoItem = QStringLiteral("Feild Name");

QComboBox* Combo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// Shows a stored value in a list; a value the list does not offer is shown
// as it is, and an empty one leaves the list empty.
void ShowIn(QComboBox* box, const QString& value)
{
    int i = box->findText(value);
    if (i < 0 && !value.isEmpty()) {
        box->addItem(value);
        i = box->count() - 1;
    }
    // An index of -1 clears the shown choice.
    box->setCurrentIndex(i);
}

} // namespace

Frm_CrSettings::Frm_CrSettings(Database& db, QWidget* parent) : ui::ScreenWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("Frm_CrSettings"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);

    auto* items = new QGroupBox(QStringLiteral("Report Items"), this);
    auto* grid = new QGridLayout(items);
    QStringList names{kNoItem};
    for (const CrItem& item : CrItems())
        names << item.name;
    m_item = Combo(items, QStringLiteral("Cmb_Item"), names);
    m_label = new QLineEdit(items);
    m_label->setObjectName(QStringLiteral("Txt_Label"));
    // The filter sends this field's key presses through eventFilter below.
    m_label->installEventFilter(this);
    m_fontName = Combo(items, QStringLiteral("Cmb_FontName"), CrFontChoices());
    m_fontSize = Combo(items, QStringLiteral("Cmb_FontSize"), CrSizeChoices());
    m_style = Combo(items, QStringLiteral("Cmb_Style"), CrStyleChoices());
    m_colour = Combo(items, QStringLiteral("Cmb_Colour"), CrColourChoices());
    // The format boxes start with no choice shown, so they show nothing until an item's stored
    // values or the user fill them.
    for (QComboBox* box : {m_fontName, m_fontSize, m_style, m_colour})
        box->setCurrentIndex(-1);
    m_show = new QCheckBox(QStringLiteral("Show Feild Name"), items);
    m_show->setObjectName(QStringLiteral("Chk_Show"));
    grid->addWidget(new QLabel(QStringLiteral("Item"), items), 0, 0);
    grid->addWidget(m_item, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Label"), items), 1, 0);
    grid->addWidget(m_label, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Font"), items), 2, 0);
    grid->addWidget(m_fontName, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Size"), items), 3, 0);
    grid->addWidget(m_fontSize, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Style"), items), 4, 0);
    grid->addWidget(m_style, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Colour"), items), 5, 0);
    grid->addWidget(m_colour, 5, 1);
    grid->addWidget(m_show, 6, 1);
    outer->addWidget(items);

    auto* previewFrame = new QGroupBox(QStringLiteral("Privew"), this);
    auto* previewLayout = new QVBoxLayout(previewFrame);
    m_preview = new QLabel(previewFrame);
    m_preview->setObjectName(QStringLiteral("Lbl_Preview"));
    m_preview->setMinimumHeight(40);
    m_preview->setAutoFillBackground(true);
    previewLayout->addWidget(m_preview);
    outer->addWidget(previewFrame);

    auto* page = new QHBoxLayout;
    auto* margins = new QGroupBox(QStringLiteral("Margin"), this);
    auto* marginGrid = new QGridLayout(margins);
    m_top = Combo(margins, QStringLiteral("Cmb_TopMargin"), CrMarginChoices());
    m_bottom = Combo(margins, QStringLiteral("Cmb_BottomMargin"), CrMarginChoices());
    marginGrid->addWidget(new QLabel(QStringLiteral("Top"), margins), 0, 0);
    marginGrid->addWidget(m_top, 0, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("Bottom"), margins), 1, 0);
    marginGrid->addWidget(m_bottom, 1, 1);
    page->addWidget(margins);
    auto* switches = new QVBoxLayout;
    m_header = new QCheckBox(QStringLiteral("Report Header"), this);
    m_header->setObjectName(QStringLiteral("Chk_Header"));
    m_signature = new QCheckBox(QStringLiteral("Owner Signature"), this);
    m_signature->setObjectName(QStringLiteral("Chk_Signature"));
    m_footer = new QCheckBox(QStringLiteral("Report Footer"), this);
    m_footer->setObjectName(QStringLiteral("Chk_Footer"));
    switches->addWidget(m_header);
    switches->addWidget(m_signature);
    switches->addWidget(m_footer);
    page->addLayout(switches);
    outer->addLayout(page);

    auto* editors = new QHBoxLayout;
    auto* header = Button(this, QStringLiteral("Cmd_Header"), QStringLiteral("Create Header"));
    auto* signature =
        Button(this, QStringLiteral("Cmd_Signature"), QStringLiteral("Create Signature"));
    auto* footer = Button(this, QStringLiteral("Cmd_Footer"), QStringLiteral("Create Footer"));
    editors->addWidget(header);
    editors->addWidget(signature);
    editors->addWidget(footer);
    outer->addLayout(editors);
    auto* buttons = new QHBoxLayout;
    auto* save = Button(this, QStringLiteral("Cmd_Save"), QStringLiteral("Save"));
    auto* exit = Button(this, QStringLiteral("Cmd_Exit"), QStringLiteral("Exit"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);
    outer->addLayout(buttons);

    // Each editor button passes its own key string, used as written, to openTextEditor.
    ConnectGuarded(header, &QPushButton::clicked, this,
                   [this] { openTextEditor(QStringLiteral("RptHeader")); });
    ConnectGuarded(signature, &QPushButton::clicked, this,
                   [this] { openTextEditor(QStringLiteral("Rptsignature")); });
    ConnectGuarded(footer, &QPushButton::clicked, this,
                   [this] { openTextEditor(QStringLiteral("RptFooter")); });
    ConnectGuarded(save, &QPushButton::clicked, this, &Frm_CrSettings::Save);
    // Exit closes without saving, and because of WA_DeleteOnClose the screen is then deleted.
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    // Choosing an item reloads its stored layout. The label and the four format boxes redraw the
    // preview on every change.
    ConnectGuarded(m_item, &QComboBox::currentTextChanged, this, &Frm_CrSettings::ChooseItem);
    ConnectGuarded(m_show, &QCheckBox::toggled, this, &Frm_CrSettings::enableItemControls);
    ConnectGuarded(m_label, &QLineEdit::textChanged, this, &Frm_CrSettings::updatePreview);
    for (QComboBox* box : {m_fontName, m_fontSize, m_style, m_colour})
        ConnectGuarded(box, &QComboBox::currentTextChanged, this, &Frm_CrSettings::updatePreview);

    ui::PaintForm(this, QStringLiteral("Cr Settings"));
    setWindowTitle(QStringLiteral("Cr Settings"));
    // addItems made the first entry current before ChooseItem was connected, so that entry was
    // never loaded. This call only sets the enabled state for it.
    enableItemControls();
    readPage();
}

void Frm_CrSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centres the screen only on its first show, so later shows keep wherever the user has moved
    // it.
    if (!m_centred) {
        m_centred = true;
        ui::CentreInMainWindow(this);
    }
}

void Frm_CrSettings::readPage()
{
    try {
        // Only the page settings are read here. A database error is reported and leaves the
        // controls as they were built.
        const CrPage page = ReadCrPage(m_db);
        ShowIn(m_top, page.topMargin);
        ShowIn(m_bottom, page.bottomMargin);
        m_header->setChecked(page.header);
        m_signature->setChecked(page.signature);
        m_footer->setChecked(page.footer);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
}

void Frm_CrSettings::ChooseItem(const QString& name)
{
    // Keeps the list in step when this is called directly with a name. When the call comes from
    // the list's own signal the texts already match, so nothing is set again.
    if (m_item->currentText() != name)
        m_item->setCurrentText(name);
    const CrItem* item = FindCrItem(name);
    if (item) {
        // The label and caption default to the item's own name. Stored values, when ReadCrItem
        // finds any, then replace them.
        m_label->setText(item->name);
        m_show->setText(QStringLiteral("Show ") + item->name);
        try {
            if (const auto stored = ReadCrItem(m_db, *item)) {
                m_show->setChecked(stored->show);
                m_label->setText(stored->label);
                ShowIn(m_fontName, stored->fontName);
                ShowIn(m_fontSize, stored->fontSize);
                ShowIn(m_style, stored->style);
                ShowIn(m_colour, stored->colour);
            }
        } catch (const DbError& e) {
            ShowError(e.description());
        }
    }
    // Runs even when the name matches no item. It then disables the item controls and redraws the
    // preview from whatever they hold.
    enableItemControls();
    updatePreview();
}

void Frm_CrSettings::enableItemControls()
{
    const bool chosen = FindCrItem(m_item->currentText()) != nullptr;
    m_show->setEnabled(chosen);
    // The Show box is usable for any real item, but the label and format boxes are usable only
    // while it is ticked.
    const bool on = chosen && m_show->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_label, m_fontName, m_fontSize, m_style, m_colour})
        w->setEnabled(on);
}

CrItemLayout Frm_CrSettings::entry() const
{
    // The values follow CrItemLayout's brace order: show, label, font name, size, style, colour.
    return {m_show->isChecked(),       m_label->text(),        m_fontName->currentText(),
            m_fontSize->currentText(), m_style->currentText(), m_colour->currentText()};
}

void Frm_CrSettings::updatePreview()
{
    // PreviewOf decides what is drawn. An entry that cannot be drawn empties the preview instead
    // of leaving the last one showing.
    const CrPreview p = PreviewOf(entry());
    if (!p.drawn) {
        m_preview->clear();
        return;
    }
    QFont font(p.fontName);
    font.setPointSizeF(p.size);
    font.setBold(p.bold);
    font.setItalic(p.italic);
    m_preview->setFont(font);
    QPalette palette = m_preview->palette();
    // The colour goes on WindowText, the role a QLabel uses to draw its text.
    palette.setColor(QPalette::WindowText, p.colour);
    m_preview->setPalette(palette);
    m_preview->setText(p.text);
}

bool Frm_CrSettings::Save()
{
    // Margins are saved as the boxes' texts, which are empty when nothing is chosen.
    const CrPage page{m_top->currentText(), m_bottom->currentText(), m_header->isChecked(),
                      m_signature->isChecked(), m_footer->isChecked()};
    const CrItem* item = FindCrItem(m_item->currentText());
    // item is null when the list shows no real item. On failure, focus goes to the label only if
    // it can take input.
    if (!SaveCrSettings(m_db, page, item, entry())) {
        if (item && m_label->isEnabled())
            m_label->setFocus();
        return false;
    }
    // On a box that is not editable, setCurrentText only selects an entry already in the list. So
    // this shows "0" only where the margin choices include it.
    if (m_top->currentText().isEmpty())
        m_top->setCurrentText(QStringLiteral("0"));
    if (m_bottom->currentText().isEmpty())
        m_bottom->setCurrentText(QStringLiteral("0"));
    return true;
}

void Frm_CrSettings::openTextEditor(const QString& item)
{
    // When the openEditor hook is set, it is used instead of the built-in editor window.
    if (openEditor) {
        openEditor(item);
        return;
    }
    // The editor has no parent, so it opens as its own top-level window and is deleted when it
    // closes.
    auto* editor = new Frm_CrText(m_db, item, nullptr);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
}

bool Frm_CrSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::KeyPress) {
        // The KeyPress check above makes this cast valid.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool backspace = key->key() == Qt::Key_Backspace;
        // Only Backspace and printable keys without Ctrl are checked. Arrows, Delete and Ctrl
        // shortcuts go straight through.
        const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                            !(key->modifiers() & Qt::ControlModifier);
        if (backspace || typing) {
            // Typing over a selection replaces it: only the rest counts.
            QString kept = m_label->text();
            if (m_label->hasSelectedText())
                kept.remove(m_label->selectionStart(), m_label->selectedText().size());
            if (!AcceptLabelKey(kept, backspace))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zemlo::reporting
