/*
 * A dialog for running one read-only query and for storing query text. Each text change enables
 * "Execute" and "Save" only when the trimmed text is not empty. Execute passes the text to
 * RunReadOnlyQuery, reports a refusal or a database error, and otherwise shows the rows in a modal
 * Frm_SqlResult. SaveText stores the text with SaveSqlText and clears the editor. Escape closes
 * the dialog.
 */
#include "Frm_SQL.h"

#include "Frm_SqlResult.h"
#include "GuardedSlot.h"
#include "Prompter.h"
#include "SqlTool.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zemlo::app {

Frm_SQL::Frm_SQL(Database& db, QWidget* parent) : ScreenDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("Frm_SQL"));
    setWindowTitle(QStringLiteral("SQL"));
    setMinimumSize(640, 360);
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(
        QStringLiteral("One query (SELECT or WITH); nothing is changed. At most %1 rows are "
                       "shown.")
            .arg(kSqlToolRowLimit),
        this);
    layout->addWidget(hint);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Txt_Sql"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab moves the focus instead of typing a tab character.
    m_text->setTabChangesFocus(true);
    layout->addWidget(m_text);

    auto* buttons = new QHBoxLayout;
    auto makeButton = [&](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // No button becomes the dialog's default through focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_execute = makeButton(QStringLiteral("&Execute"), QStringLiteral("Cmd_Execute"));
    m_save = makeButton(QStringLiteral("&Save"), QStringLiteral("Cmd_Save"));
    QPushButton* clear = makeButton(QStringLiteral("&Clear"), QStringLiteral("Cmd_Clear"));
    buttons->addStretch(1);
    QPushButton* exit = makeButton(QStringLiteral("E&xit"), QStringLiteral("Cmd_Exit"));
    layout->addLayout(buttons);

    ConnectGuarded(m_text, &QPlainTextEdit::textChanged, this, [this] { enableCommands(); });
    ConnectGuarded(m_execute, &QPushButton::clicked, this, [this] { Execute(); });
    ConnectGuarded(m_save, &QPushButton::clicked, this, [this] { SaveText(); });
    ConnectGuarded(clear, &QPushButton::clicked, this, [this] {
        m_text->clear();
        m_text->setFocus();
    });
    ConnectGuarded(exit, &QPushButton::clicked, this, [this] { close(); });
    // The editor starts empty, so both commands start disabled.
    enableCommands();
    m_text->setFocus();
}

void Frm_SQL::enableCommands()
{
    const bool any = !m_text->toPlainText().trimmed().isEmpty();
    m_execute->setEnabled(any);
    m_save->setEnabled(any);
}

bool Frm_SQL::Execute()
{
    const QString text = m_text->toPlainText();
    // Execute is public, so it checks the text itself rather than relying on the button's state.
    if (text.trimmed().isEmpty())
        return false;
    QueryRows rows;
    try {
        rows = RunReadOnlyQuery(m_db, text);
    } catch (const QueryRefused& e) {
        ShowMessage(e.description(), MessageIcon::Critical, QStringLiteral("SQL"));
        return false;
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    // No rows gives a message and a false answer, and no result window opens.
    if (rows.rows.empty()) {
        ShowMessage(QStringLiteral("The query answered no rows."), MessageIcon::Information,
                    QStringLiteral("SQL"));
        return false;
    }
    // The result window is modal; Execute returns only after it closes.
    Frm_SqlResult result(rows, QString(), this);
    result.exec();
    return true;
}

bool Frm_SQL::SaveText()
{
    const QString text = m_text->toPlainText();
    if (text.trimmed().isEmpty())
        return false;
    try {
        SaveSqlText(m_db, text);
    } catch (const DbError& e) {
        ShowError(e.description());
        return false;
    }
    // The text is cleared only after a successful save, so a failure keeps it.
    m_text->clear();
    m_text->setFocus();
    return true;
}

void Frm_SQL::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the dialog without passing the key on to ScreenDialog.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ScreenDialog::keyPressEvent(event);
}

} // namespace zemlo::app
