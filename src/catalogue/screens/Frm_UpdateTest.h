#pragma once
// "Update tests": the tests of another laboratory database (a laboratory
// file, TestData.db in the installation home unless another is named, or a
// PostgreSQL URL), ticked and copied into this laboratory (TestImport.h).
// The other database is opened read-only (Database's readOnly option).

#include "Database.h"
#include "ScreenBase.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QTreeWidget;

namespace zemlo::catalogue {

class Frm_UpdateTest final : public ui::ScreenDialog
{
    Q_OBJECT
public:
    Frm_UpdateTest(Database& lab, const QString& programFolder, QWidget* parent = nullptr);
    ~Frm_UpdateTest() override;

    QLineEdit* pathBox() const { return m_path; }
    QTreeWidget* list() const { return m_list; }
    // The other database while one is open.
    Database* source() const { return m_source.get(); }

    // Opens the database `Path` names and lists its tests; says so when the
    // file is not there or cannot be opened. Answers whether it opened.
    bool OpenSource();
    // Copies the ticked tests; answers how many were copied.
    int UpdateTests();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Database& m_lab;
    QString m_programFolder;
    std::unique_ptr<Database> m_source;
    QLineEdit* m_path = nullptr;
    QTreeWidget* m_list = nullptr;
};

} // namespace zemlo::catalogue
