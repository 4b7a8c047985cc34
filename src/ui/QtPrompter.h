#pragma once
// The prompter of the desktop program: message boxes, file and colour
// dialogs on screen, and status texts in the main window's first status
// panel.

#include "Prompter.h"

#include <functional>

class QWidget;

namespace zemlo::ui {

class QtPrompter final : public Prompter
{
public:
    // `parent` is the window the boxes belong to (may be null).
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    // Where status texts go; the main window sets it once it exists.
    void setStatusSink(std::function<void(const QString&, StatusPicture)> sink)
    {
        m_statusSink = std::move(sink);
    }

    Answer show(const Message& message) override;
    void status(const QString& text, StatusPicture picture) override;
    QString chooseFile(const FileChoice& choice) override;
    std::optional<QColor> chooseColour(const ColourChoice& choice) override;
    std::optional<QString> askText(const TextRequest& request) override;

private:
    QWidget* owner() const;

    QWidget* m_parent = nullptr;
    std::function<void(const QString&, StatusPicture)> m_statusSink;
};

} // namespace zemlo::ui
