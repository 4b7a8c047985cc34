#include "MainWindow.h"

#include "StartUp.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QStatusBar>

namespace zemlo::app {

MainWindow::MainWindow(Installation& installation, QWidget* parent)
    : QMainWindow(parent), m_installation(installation)
{
    setObjectName(QStringLiteral("MDIMain"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdi);

    m_infoPanel = new QLabel(QStringLiteral("Ready to  use"), this);
    m_infoPanel->setObjectName(QStringLiteral("PNLINFO"));
    m_datePanel = new QLabel(QLocale::c().toString(QDate::currentDate(),
                                                   QStringLiteral("dd/MMM/yyyy")),
                             this);
    m_datePanel->setObjectName(QStringLiteral("PNLDATE"));
    statusBar()->addWidget(m_infoPanel, 1);
    statusBar()->addPermanentWidget(m_datePanel);

    setWindowTitle(CaptionFor(installation, QString()));
}

QString MainWindow::CaptionFor(const Installation& installation, const QString& firmName)
{
    QString caption = QStringLiteral("ZemloPath");
    if (installation.paths.CustomDataLocation)
        caption += QStringLiteral(".......(") + installation.paths.DataLocationName +
                   QLatin1Char(')');
    else if (!firmName.isEmpty())
        caption += QStringLiteral(".....") + firmName;
    return caption;
}

void MainWindow::showStatus(const QString& text, StatusPicture)
{
    m_infoPanel->setText(text);
}

} // namespace zemlo::app
