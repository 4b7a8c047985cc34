#pragma once
// The SQL window: the administrator types one query and reads its rows in
// "Change Data List". Only queries run, on a read-only connection, and the
// text is run as typed (SqlTool.h). "&Save" keeps the text in `Sqldump`.
// Opened by F2 on the laboratory profile, for Admin with the SQL window's
// access word.

#include "Database.h"
#include "ScreenBase.h"

class QPlainTextEdit;
class QPushButton;

namespace zemlo::app {

class Frm_SQL final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    explicit Frm_SQL(Database& db, QWidget* parent = nullptr);

    QPlainTextEdit* textBox() const { return m_text; }

    // "&Execute": the query's rows in a read-only "Change Data List";
    // answers whether rows were shown.
    bool Execute();
    // "&Save": the text into `Sqldump`, then the box is emptied.
    bool SaveText();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enableCommands();

    Database& m_db;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_execute = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace zemlo::app
