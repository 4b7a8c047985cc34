#include "ScreenHarness.h"

#include "Controls.h"
#include "FieldKinds.h"
#include "NewDatabase.h"
#include "RecordSet.h"

#include <QWidget>

namespace zemlo::test {

void ScreenTest::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    m_paths = ResolvePaths(m_home.path());
    QString error;
    ASSERT_TRUE(PrepareFolders(m_paths, &error)) << error.toStdString();
    m_tdb = std::make_unique<TestDatabase>(GetParam());
    m_db = m_tdb->openAnother();
    db::NewDatabaseOptions options;
    options.adminPassword = QStringLiteral("test");
    db::CreateNewDatabase(*m_db, options);
    m_installed = std::make_unique<ScopedPrompter>(m_prompter);
}

void ScreenTest::TearDown()
{
    // Windows a test left open must not outlive its database.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    QCoreApplication::processEvents();
    m_installed.reset();
    m_db.reset();
    m_tdb.reset();
}

void ScreenTest::EnsureTable(const QString& name, const QString& columns)
{
    if (!m_db->TableExists(name))
        m_db->Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns));
}

void Show(QWidget* screen)
{
    screen->show();
    screen->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(screen));
    QCoreApplication::processEvents();
}

QWidget* Control(const QWidget* screen, const QString& name)
{
    QWidget* control = ui::FindControl(screen, name);
    EXPECT_NE(control, nullptr) << "no control " << name.toStdString();
    return control;
}

QString Text(const QWidget* screen, const QString& name)
{
    return ui::ControlText(Control(screen, name));
}

void Type(QWidget* widget, const QString& text)
{
    QTest::keyClicks(widget, text);
}

void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
}

Table ScreenTest::Rows(const QString& sql, const QVariantList& params)
{
    QSqlQuery query = m_db->Exec(sql, params);
    const RecordSet rs = RecordSet::FromQuery(query);
    Table rows;
    for (int r = 0; r < rs.size(); ++r) {
        QStringList row;
        for (int c = 0; c < rs.columnCount(); ++c)
            row << ValueText(rs.value(r, c));
        rows.push_back(row);
    }
    return rows;
}

void CloseIfStillOpen(QPointer<QWidget> window, int timeoutMs)
{
    QTimer::singleShot(timeoutMs, [window]() {
        if (window && window->isVisible()) {
            ADD_FAILURE() << "A modal window stayed open: " << window->objectName().toStdString();
            window->close();
        }
    });
}

} // namespace zemlo::test
