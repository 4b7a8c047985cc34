#pragma once
// The one door through which the program talks to the operator: message
// boxes, questions, status-bar text and the choice of a file or a colour.
// The desktop program installs a Qt implementation; the command-line tool
// and tests install their own. Rule classes never include QtWidgets; they
// speak through this.

#include <QColor>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace zemlo {

enum class MessageIcon { None, Information, Question, Warning, Critical };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Message
{
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    Answer defaultAnswer = Answer::Ok;
};

// Which picture the first status panel shows beside its text.
enum class StatusPicture { Ready = 1, Busy = 2 };

// A file to open or to save, as the operator chooses it.
enum class FileChoiceKind { Open, Save };
struct FileChoice
{
    FileChoiceKind kind = FileChoiceKind::Open;
    QString title;
    QString start;  // the folder shown first, or a proposed file in it
    QString filter; // "Pictures (*.bmp *.jpg);;All files (*)"
};

struct ColourChoice
{
    QString title;
    QColor initial;
};

// A line of text to type, offered with a proposal (an input box).
struct TextRequest
{
    QString prompt;
    QString title;
    QString proposed;
};

class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual Answer show(const Message& message) = 0;
    virtual void status(const QString& text, StatusPicture picture) = 0;
    // The chosen file's path; empty when the operator cancelled. A prompter
    // that cannot ask (the console) answers empty.
    virtual QString chooseFile(const FileChoice& choice);
    // The chosen colour; nothing when the operator cancelled.
    virtual std::optional<QColor> chooseColour(const ColourChoice& choice);
    // The text the operator confirmed; nothing when cancelled. A prompter
    // that cannot ask (the console) takes the proposal.
    virtual std::optional<QString> askText(const TextRequest& request);
};

// The installed prompter; a console prompter when nothing was installed.
Prompter& CurrentPrompter();
// Installs `prompter` (not owned) and answers the previous one; nullptr
// returns to the console prompter.
Prompter* InstallPrompter(Prompter* prompter);

// Shorthands used across the program.
void ShowMessage(const QString& text, MessageIcon icon = MessageIcon::None,
                 const QString& title = QString());
void ShowError(const QString& description);
void ShowStatus(const QString& text, StatusPicture picture = StatusPicture::Busy);
QString ChooseFileToOpen(const QString& title, const QString& folder, const QString& filter);
QString ChooseFileToSave(const QString& title, const QString& proposed, const QString& filter);
std::optional<QColor> ChooseColour(const QString& title, const QColor& initial = QColor());
std::optional<QString> AskText(const QString& prompt, const QString& proposed,
                               const QString& title = QString());

// Writes messages to standard error and answers every question with its
// default. Used by the command-line tool and as the fallback.
class ConsolePrompter final : public Prompter
{
public:
    Answer show(const Message& message) override;
    void status(const QString& text, StatusPicture picture) override;
};

// Records every message, status text and file or colour request; answers
// questions from a script (first in, first out), or with the message's
// default when the script is empty. File and colour requests take their
// answers from scripts of their own; an empty script cancels them. Tests
// install it with `ScopedPrompter`.
class ScriptedPrompter final : public Prompter
{
public:
    Answer show(const Message& message) override;
    void status(const QString& text, StatusPicture picture) override;
    QString chooseFile(const FileChoice& choice) override;
    std::optional<QColor> chooseColour(const ColourChoice& choice) override;
    // Text requests take their answers from a script of their own; an
    // empty script takes the proposal, a scripted nothing cancels.
    std::optional<QString> askText(const TextRequest& request) override;

    void answerNext(Answer answer) { m_script.push_back(answer); }
    void answerTextNext(const std::optional<QString>& text)
    {
        m_textScript.push_back({!text.has_value(), text.value_or(QString())});
    }
    const std::vector<TextRequest>& textRequests() const { return m_textRequests; }
    void chooseFileNext(const QString& path) { m_fileScript.push_back(path); }
    void chooseColourNext(const QColor& colour) { m_colourScript.push_back(colour); }
    const std::vector<Message>& messages() const { return m_messages; }
    const std::vector<FileChoice>& fileChoices() const { return m_fileChoices; }
    const std::vector<ColourChoice>& colourChoices() const { return m_colourChoices; }
    QStringList texts() const;
    const QStringList& statusTexts() const { return m_statusTexts; }
    QString lastStatus() const
    {
        return m_statusTexts.isEmpty() ? QString() : m_statusTexts.last();
    }
    void clear();

private:
    std::deque<Answer> m_script;
    std::deque<QString> m_fileScript;
    std::deque<QColor> m_colourScript;
    struct TextAnswer
    {
        bool cancel = false;
        QString text;
    };
    std::deque<TextAnswer> m_textScript;
    std::vector<TextRequest> m_textRequests;
    std::vector<Message> m_messages;
    std::vector<FileChoice> m_fileChoices;
    std::vector<ColourChoice> m_colourChoices;
    QStringList m_statusTexts;
};

// Installs a prompter for the lifetime of the object.
class ScopedPrompter
{
public:
    explicit ScopedPrompter(Prompter& prompter) : m_previous(InstallPrompter(&prompter)) {}
    ~ScopedPrompter() { InstallPrompter(m_previous); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

private:
    Prompter* m_previous;
};

// `Ask(prompt, kind)`: the front door for the usual questions and status
// texts. `kind` is one of "Edit", "Delete", "1", "64", "vbOKCancel",
// "Continue", "AddRow", "RemoveRow", "Ready"; anything else puts the prompt
// in the status bar. Answers true only where the operator confirmed.
bool Ask(const QString& prompt = QString(), const QString& kind = QString());

} // namespace zemlo
