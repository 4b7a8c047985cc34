/*
 * Copies chosen tests from another laboratory's database into m_lab. Enter in the path box runs
 * OpenSource, which opens that source read-only and lists its importable tests as unchecked rows,
 * each carrying its test ID. "Update test" runs UpdateTests, which collects the checked IDs and
 * passes them with both databases to ImportTests. m_source links the two steps: each open resets
 * it, and UpdateTests does nothing while it is unset.
 */
#include "Frm_UpdateTest.h"

#include "GuardedSlot.h"
#include "Prompter.h"
#include "TestImport.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zemlo::catalogue {

Frm_UpdateTest::Frm_UpdateTest(Database& lab, const QString& programFolder, QWidget* parent)
    : ui::ScreenDialog(parent), m_lab(lab), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("Frm_UpdateTest"));
    setWindowTitle(QStringLiteral("Update tests"));
    auto* layout = new QVBoxLayout(this);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("Path"));
    m_path->installEventFilter(this);
    layout->addWidget(m_path);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("tvw"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("TestName"), QStringLiteral("TestCode")});
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* update = new QPushButton(QStringLiteral("Update test"), this);
    update->setObjectName(QStringLiteral("Cmd_Update"));
    // The count that UpdateTests returns is not used by the button.
    ConnectGuarded(update, &QPushButton::clicked, this, [this] { UpdateTests(); });
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("Cmd_Exit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(update);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    m_list->setColumnWidth(0, 380);
}

QSize Frm_UpdateTest::sizeHint() const
{
    return {620, 560};
}

Frm_UpdateTest::~Frm_UpdateTest() = default;

bool Frm_UpdateTest::OpenSource()
{
    // The old list and source go first, so a failed open leaves nothing to import.
    m_list->clear();
    m_source.reset();
    QString path = m_path->text().trimmed();
    // An empty path falls back to TestData.db in the program folder and is written into the box.
    if (path.isEmpty()) {
        path = m_programFolder + QStringLiteral("/TestData.db");
        m_path->setText(path);
    }
    const bool server = path.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive);
    if (!server && !QFileInfo::exists(path)) {
        ShowMessage(path + QStringLiteral("\r\nFile not Found "), MessageIcon::Information);
        return false;
    }
    QString error;
    std::optional<DatabaseConfig> config = DatabaseConfig::FromUrl(path, &error);
    if (config) {
        // The other laboratory's database is only read: nothing of it,
        // not even its journal mode, may change.
        config->readOnly = true;
        m_source = Database::Open(*config, &error);
    }
    // A path that FromUrl cannot read and a database that fails to open both end here, showing the
    // text returned in `error`.
    if (!m_source) {
        ShowError(error);
        return false;
    }
    try {
        for (const ImportableTest& t : ImportableTests(*m_source)) {
            auto* item = new QTreeWidgetItem(m_list, {t.testName, t.testCode});
            // The test ID is kept in column 0's UserRole, where UpdateTests reads it.
            item->setData(0, Qt::UserRole, t.testId);
            item->setCheckState(0, Qt::Unchecked);
        }
    } catch (const DbError& e) {
        // Rows added before the error stay listed, and m_source stays open.
        ShowError(e.description());
        return false;
    }
    return true;
}

int Frm_UpdateTest::UpdateTests()
{
    // Answers what ImportTests returns, or 0 when no source is open or no row is checked.
    if (!m_source)
        return 0;
    std::vector<qint64> ids;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            ids.push_back(item->data(0, Qt::UserRole).toLongLong());
    }
    if (ids.empty())
        return 0;
    return ImportTests(m_lab, *m_source, ids);
}

bool Frm_UpdateTest::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_path && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the path box opens the source and is consumed, so it goes no further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenSource();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zemlo::catalogue
