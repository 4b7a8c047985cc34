#include "Frm_Settings.h"

#include "Prompter.h"
#include "Session.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace zemlo::app {

Frm_Settings::Frm_Settings(Database& db, Session& session, QWidget* parent)
    : QWidget(parent), m_db(db), m_session(session)
{
    setObjectName(QStringLiteral("Frm_Settings"));
    setWindowTitle(QStringLiteral("Application Settings"));
    resize(680, 460);
    auto* grid = new QGridLayout(this);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstSettings"));
    grid->addWidget(m_list, 0, 0, 6, 1);

    grid->addWidget(new QLabel(QStringLiteral("RegCounter Type"), this), 0, 1);
    m_regType = new QComboBox(this);
    m_regType->setObjectName(QStringLiteral("cboRegType"));
    m_regType->addItems(RegCounterTypes());
    grid->addWidget(m_regType, 0, 2);

    // The date format stays hidden: the program formats dates itself, but
    // the stored value is kept and saved back.
    m_dateFormat = new QComboBox(this);
    m_dateFormat->setObjectName(QStringLiteral("cboDateFormat"));
    m_dateFormat->addItems(DateFormatChoices());
    m_dateFormat->hide();

    grid->addWidget(new QLabel(QStringLiteral("Font"), this), 1, 1);
    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("cboFont"));
    grid->addWidget(m_font, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Font Size"), this), 2, 1);
    m_fontSize = new QComboBox(this);
    m_fontSize->setObjectName(QStringLiteral("cboFontSize"));
    m_fontSize->addItems(FontSizeChoices());
    grid->addWidget(m_fontSize, 2, 2);

    auto* fontButton = new QPushButton(QStringLiteral("Set &Font Setting"), this);
    fontButton->setObjectName(QStringLiteral("Cmd_Font"));
    grid->addWidget(fontButton, 3, 1, 1, 2);
    connect(fontButton, &QPushButton::clicked, this, &Frm_Settings::setFontSetting);

    auto* customise = new QPushButton(QStringLiteral("Customise Report"), this);
    customise->setObjectName(QStringLiteral("Cmd_Customise"));
    customise->setVisible(session.Settings.On(QStringLiteral("CUSTOMIZE TEST RESULT")));
    grid->addWidget(customise, 4, 1, 1, 2);
    connect(customise, &QPushButton::clicked, this, [this] {
        if (openCustomiseReport)
            openCustomiseReport();
    });

    auto* save = new QPushButton(QStringLiteral("&Save Settings && Exit"), this);
    save->setObjectName(QStringLiteral("Cmd_Save"));
    grid->addWidget(save, 5, 1, 1, 2);
    connect(save, &QPushButton::clicked, this, &Frm_Settings::SaveAndExit);

    try {
        m_form = LoadSettingsForm(db);
    } catch (const DbError& e) {
        ShowError(e.description());
    }
    for (const SettingLine& line : std::as_const(m_form.lines)) {
        auto* item = new QListWidgetItem(line.name, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(line.ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_regType->setCurrentIndex(QStringLiteral("DMY").indexOf(m_form.regType));
    m_dateFormat->setCurrentText(m_form.dateFormat);
    const QString font = UserStoreValue(QStringLiteral("Font"));
    if (!font.isEmpty())
        m_font->setCurrentFont(QFont(font));
    const QString size = UserStoreValue(QStringLiteral("FontSize"));
    m_fontSize->setCurrentText(size.isEmpty() ? QStringLiteral("10") : size);
}

void Frm_Settings::setFontSetting()
{
    SetUserStoreValue(QStringLiteral("Font"), m_font->currentFont().family());
    SetUserStoreValue(QStringLiteral("FontSize"), m_fontSize->currentText());
}

void Frm_Settings::SaveAndExit()
{
    SettingsForm form = m_form;
    for (int i = 0; i < m_list->count() && i < form.lines.size(); ++i)
        form.lines[i].ticked = m_list->item(i)->checkState() == Qt::Checked;
    form.regType = m_regType->currentText().left(1);
    form.dateFormat = m_dateFormat->currentText();
    try {
        SaveSettingsForm(m_db, form, m_session);
    } catch (const DbError& e) {
        ShowError(e.description());
        return;
    }
    close();
}

void Frm_Settings::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Frm_Settings::closeEvent(QCloseEvent* event)
{
    if (onClosed)
        onClosed();
    QWidget::closeEvent(event);
}

} // namespace zemlo::app
