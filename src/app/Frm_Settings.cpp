/*
 * Builds the "Application Settings" screen from one loaded SettingsForm and writes it back on
 * Save. The constructor loads the form and fills the check list in the order of the form's lines.
 * It then sets the combos through named widgets. SaveRecord reads those same widgets by name and
 * copies the ticks back by position, so the list order and the form order must stay aligned. The
 * font pair is kept in the per-user store and is written at once by its own button, apart from
 * Save.
 */
#include "Frm_Settings.h"

#include "FormValues.h"
#include "GuardedSlot.h"
#include "Prompter.h"
#include "Session.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace zemlo::app {

namespace {

// Object names shared by WriteFormValues and ReadFormValues; each one must match the name set on
// its widget below.
const QString kRegType = QStringLiteral("cboRegType");
const QString kDateFormat = QStringLiteral("cboDateFormat");
const QString kFont = QStringLiteral("cboFont");
const QString kFontSize = QStringLiteral("cboFontSize");

} // namespace

Frm_Settings::Frm_Settings(Database& db, Session& session, QWidget* parent)
    : MaintenanceScreen(QStringLiteral("Frm_Settings"), QStringLiteral("Application Settings"),
                        parent),
      m_db(db), m_session(session)
{
    SetEscapeKey(EscapeKey::Close);
    SetRefusalNote(QString());
    resize(680, 460);
    auto* grid = new QGridLayout(this);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstSettings"));
    grid->addWidget(m_list, 0, 0, 6, 1);

    grid->addWidget(new QLabel(QStringLiteral("RegCounter Type"), this), 0, 1);
    auto* regType = new QComboBox(this);
    regType->setObjectName(kRegType);
    regType->addItems(RegCounterTypes());
    grid->addWidget(regType, 0, 2);

    // The date format stays hidden: the program formats dates itself, but
    // the stored value is kept and saved back.
    auto* dateFormat = new QComboBox(this);
    dateFormat->setObjectName(kDateFormat);
    dateFormat->addItems(DateFormatChoices());
    dateFormat->hide();

    grid->addWidget(new QLabel(QStringLiteral("Font"), this), 1, 1);
    auto* font = new QFontComboBox(this);
    font->setObjectName(kFont);
    grid->addWidget(font, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Font Size"), this), 2, 1);
    auto* fontSize = new QComboBox(this);
    fontSize->setObjectName(kFontSize);
    fontSize->addItems(FontSizeChoices());
    grid->addWidget(fontSize, 2, 2);

    auto* fontButton = new QPushButton(QStringLiteral("Set &Font Setting"), this);
    fontButton->setObjectName(QStringLiteral("Cmd_Font"));
    fontButton->setAutoDefault(false);
    grid->addWidget(fontButton, 3, 1, 1, 2);
    ConnectGuarded(fontButton, &QPushButton::clicked, this, &Frm_Settings::setFontSetting);

    auto* customise = new QPushButton(QStringLiteral("Customise Report"), this);
    customise->setObjectName(QStringLiteral("Cmd_Customise"));
    customise->setAutoDefault(false);
    // Shown only when the "CUSTOMIZE TEST RESULT" setting is on; a click does nothing unless the
    // opener has set openCustomiseReport.
    customise->setVisible(session.Settings.On(QStringLiteral("CUSTOMIZE TEST RESULT")));
    grid->addWidget(customise, 4, 1, 1, 2);
    ConnectGuarded(customise, &QPushButton::clicked, this, [this] {
        if (openCustomiseReport)
            openCustomiseReport();
    });

    grid->addWidget(MakeCommandButton(Command::Save, QStringLiteral("&Save Settings && Exit")), 5,
                    1, 1, 2);

    try {
        m_form = LoadSettingsForm(db);
        // No key is passed because there is a single settings record. If loading throws, m_form
        // keeps its default-constructed value and the loop below fills the list from that.
        SetEditMode(QVariant()); // the one set of settings
    } catch (const DbError& e) {
        LoadFailedWith(e.description());
    }
    for (const SettingLine& line : std::as_const(m_form.lines)) {
        auto* item = new QListWidgetItem(line.name, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(line.ticked ? Qt::Checked : Qt::Unchecked);
    }
    // A stored value outside a combo's list is shown as it is and saved
    // back unchanged.
    QVariantMap values = {
        {kRegType, RegCounterTypes().value(QStringLiteral("DMY").indexOf(m_form.regType))},
        {kDateFormat, m_form.dateFormat},
    };
    const QString storedFont = UserStoreValue(QStringLiteral("Font"));
    // With no stored font the font box keeps its own current font; a missing size falls back to
    // "10".
    if (!storedFont.isEmpty())
        values.insert(kFont, storedFont);
    const QString storedSize = UserStoreValue(QStringLiteral("FontSize"));
    values.insert(kFontSize, storedSize.isEmpty() ? QStringLiteral("10") : storedSize);
    ui::WriteFormValues(this, values);
}

void Frm_Settings::setFontSetting()
{
    // Writes both font values to the user store straight away, whether or not the screen is saved
    // later.
    const QVariantMap values = ui::ReadFormValues(this, {kFont, kFontSize});
    SetUserStoreValue(QStringLiteral("Font"), values.value(kFont).toString());
    SetUserStoreValue(QStringLiteral("FontSize"), values.value(kFontSize).toString());
}

bool Frm_Settings::SaveRecord()
{
    SettingsForm form = m_form;
    // Ticks are copied back by position, stopping at the shorter of the list and the form's lines.
    for (int i = 0; i < m_list->count() && i < form.lines.size(); ++i)
        form.lines[i].ticked = m_list->item(i)->checkState() == Qt::Checked;
    const QVariantMap values = ui::ReadFormValues(this, {kRegType, kDateFormat});
    // Only the first character of the chosen type is stored, which is the letter the constructor
    // looks up in "DMY".
    form.regType = values.value(kRegType).toString().left(1);
    form.dateFormat = values.value(kDateFormat).toString();
    SaveSettingsForm(m_db, form, m_session);
    close(); // the command saves and exits
    return true;
}

void Frm_Settings::closeEvent(QCloseEvent* event)
{
    // The base class may refuse the close by ignoring the event; onClosed runs only when the close
    // goes ahead.
    MaintenanceScreen::closeEvent(event);
    if (event->isAccepted() && onClosed)
        onClosed();
}

} // namespace zemlo::app
