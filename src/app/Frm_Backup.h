#pragma once
// "Backup /Restore": a backup of the database in use, written while the
// laboratory works. The access word opens the destination choice; the
// chosen file must be new (an earlier backup is never overwritten), and the
// backup is checked before it is reported with its path and size.
// Cancelling the file dialog writes nothing.

#include "ScreenBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zemlo {
class Database;
struct PathValues;
} // namespace zemlo

namespace zemlo::app {

class Frm_Backup final : public ui::ScreenWidget
{
    Q_OBJECT
public:
    Frm_Backup(Database& db, const PathValues& paths, QWidget* parent = nullptr);

    QLineEdit* accessBox() const { return m_access; }
    QLineEdit* nameBox() const { return m_name; }
    QPushButton* destinationButton() const { return m_destination; }
    QLabel* pathLabel() const { return m_path; }

    void Refresh();        // "&Refresh"
    void CheckWord();      // "&Ok"
    void SetDestination(); // "&Set Destination Path"

private:
    Database& m_db;
    const PathValues& m_paths;
    QLineEdit* m_access = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_destination = nullptr;
    QLabel* m_path = nullptr;
};

} // namespace zemlo::app
