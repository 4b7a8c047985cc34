#pragma once
// The program's frame: a maximised window whose child windows are the
// working screens, with the status bar that carries `Ask` status texts and
// today's date.

#include "Prompter.h"

#include <QMainWindow>

class QLabel;
class QMdiArea;

namespace zemlo {
class Installation;
}

namespace zemlo::app {

class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(Installation& installation, QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdi; }
    void showStatus(const QString& text, StatusPicture picture);
    static QString CaptionFor(const Installation& installation, const QString& firmName);

private:
    Installation& m_installation;
    QMdiArea* m_mdi = nullptr;
    QLabel* m_infoPanel = nullptr;
    QLabel* m_datePanel = nullptr;
};

} // namespace zemlo::app
