/*
 * Sends every message, status text, file choice, colour choice and text question through one
 * replaceable Prompter. CurrentPrompter returns the installed prompter. When none is installed it
 * returns a console prompter, which writes messages to standard error and answers with each
 * message's default. ScriptedPrompter records each request and answers from queued scripts,
 * falling back to defaults when a script is empty. Ask turns a kind word into a fixed message or
 * status, and returns true only when a question is answered Ok.
 */
#include "Prompter.h"

#include <QTextStream>
#include <cstdio>

namespace zemlo {

namespace {

ConsolePrompter& consolePrompter()
{
    // A function-local static, built on first use, so the fallback exists before any prompter is
    // installed.
    static ConsolePrompter instance;
    return instance;
}

Prompter* g_prompter = nullptr;

Answer defaultFor(const Message& message)
{
    return message.defaultAnswer;
}

} // namespace

Prompter& CurrentPrompter()
{
    return g_prompter ? *g_prompter : consolePrompter();
}

// Returns the previous prompter so the caller can put it back; installing nullptr returns to the
// console prompter.
Prompter* InstallPrompter(Prompter* prompter)
{
    Prompter* previous = g_prompter;
    g_prompter = prompter;
    return previous;
}

void ShowMessage(const QString& text, MessageIcon icon, const QString& title)
{
    Message message;
    message.text = text;
    message.icon = icon;
    message.title = title;
    CurrentPrompter().show(message);
}

void ShowError(const QString& description)
{
    ShowMessage(description, MessageIcon::Critical);
}

void ShowStatus(const QString& text, StatusPicture picture)
{
    CurrentPrompter().status(text, picture);
}

QString ChooseFileToOpen(const QString& title, const QString& folder, const QString& filter)
{
    return CurrentPrompter().chooseFile({FileChoiceKind::Open, title, folder, filter});
}

QString ChooseFileToSave(const QString& title, const QString& proposed, const QString& filter)
{
    return CurrentPrompter().chooseFile({FileChoiceKind::Save, title, proposed, filter});
}

std::optional<QColor> ChooseColour(const QString& title, const QColor& initial)
{
    return CurrentPrompter().chooseColour({title, initial});
}

std::optional<QString> AskText(const QString& prompt, const QString& proposed, const QString& title)
{
    return CurrentPrompter().askText({prompt, title, proposed});
}

std::optional<QString> Prompter::askText(const TextRequest& request)
{
    // A prompter that does not override askText accepts the proposed text unchanged.
    return request.proposed;
}

QString Prompter::chooseFile(const FileChoice&)
{
    // A prompter that does not override chooseFile answers with an empty path, meaning nothing was
    // chosen.
    return QString();
}

std::optional<QColor> Prompter::chooseColour(const ColourChoice&)
{
    // A prompter that does not override chooseColour answers with no colour.
    return std::nullopt;
}

Answer ConsolePrompter::show(const Message& message)
{
    QTextStream err(stderr);
    if (!message.title.isEmpty())
        err << message.title << ": ";
    err << message.text << Qt::endl;
    // The console never waits for input; it answers with the message's own default.
    return defaultFor(message);
}

void ConsolePrompter::status(const QString&, StatusPicture)
{
    // Status texts only matter on screen.
}

Answer ScriptedPrompter::show(const Message& message)
{
    m_messages.push_back(message);
    // An Ok-only message never uses up a scripted answer, so a script lists answers only for real
    // choices.
    if (message.buttons == MessageButtons::Ok)
        return Answer::Ok;
    if (m_script.empty())
        return defaultFor(message);
    Answer answer = m_script.front();
    m_script.pop_front();
    return answer;
}

void ScriptedPrompter::status(const QString& text, StatusPicture)
{
    m_statusTexts.append(text);
}

QString ScriptedPrompter::chooseFile(const FileChoice& choice)
{
    m_fileChoices.push_back(choice);
    // An empty file script answers with an empty path.
    if (m_fileScript.empty())
        return QString();
    QString path = m_fileScript.front();
    m_fileScript.pop_front();
    return path;
}

std::optional<QColor> ScriptedPrompter::chooseColour(const ColourChoice& choice)
{
    m_colourChoices.push_back(choice);
    if (m_colourScript.empty())
        return std::nullopt;
    QColor colour = m_colourScript.front();
    m_colourScript.pop_front();
    return colour;
}

std::optional<QString> ScriptedPrompter::askText(const TextRequest& request)
{
    m_textRequests.push_back(request);
    // With no scripted answer the proposed text is accepted; a scripted cancel gives no value.
    if (m_textScript.empty())
        return request.proposed;
    const TextAnswer answer = m_textScript.front();
    m_textScript.pop_front();
    if (answer.cancel)
        return std::nullopt;
    return answer.text;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Message& m : m_messages)
        out.append(m.text);
    return out;
}

// Clears both the queued answers and the recorded requests, so one prompter can be reused from a
// clean state.
void ScriptedPrompter::clear()
{
    m_script.clear();
    m_fileScript.clear();
    m_colourScript.clear();
    m_textScript.clear();
    m_textRequests.clear();
    m_messages.clear();
    m_fileChoices.clear();
    m_colourChoices.clear();
    m_statusTexts.clear();
}

bool Ask(const QString& prompt, const QString& kind)
{
    // A non-empty prompt is put before the fixed wording with a carriage return: Ask("Rate 10",
    // "Edit") shows "Rate 10\rChange/Modify This Entry". An empty prompt adds nothing.
    const QString text = prompt.isEmpty() ? QString() : prompt + QLatin1Char('\r');
    Message m;
    m.buttons = MessageButtons::OkCancel;
    if (kind == QLatin1String("Edit")) {
        m.text = text + QStringLiteral("Change/Modify This Entry");
        m.icon = MessageIcon::Question;
        m.title = QStringLiteral("Modify Entry");
        return CurrentPrompter().show(m) == Answer::Ok;
    }
    if (kind == QLatin1String("Delete")) {
        m.text = text + QStringLiteral("Delete/Remove This Entry");
        m.icon = MessageIcon::Critical;
        m.title = QStringLiteral("Delete");
        // Delete defaults to Cancel, so the console or an empty script answers no; the other kinds
        // keep Message's own default.
        m.defaultAnswer = Answer::Cancel;
        return CurrentPrompter().show(m) == Answer::Ok;
    }
    // Kinds "1" and "64" only inform and return false; "64" adds the information icon.
    if (kind == QLatin1String("1")) {
        ShowMessage(text);
        return false;
    }
    if (kind == QLatin1String("64")) {
        ShowMessage(text, MessageIcon::Information);
        return false;
    }
    // The answer is not read, and false is returned whatever button is chosen.
    if (kind == QLatin1String("vbOKCancel")) {
        m.text = text;
        CurrentPrompter().show(m);
        return false;
    }
    if (kind == QLatin1String("Continue")) {
        m.text = text + QStringLiteral("Do you want to contionue");
        return CurrentPrompter().show(m) == Answer::Ok;
    }
    if (kind == QLatin1String("AddRow")) {
        // AddRow and RemoveRow ignore the prompt and show fixed texts.
        m.text = QStringLiteral("Add  One Row  ");
        m.title = QStringLiteral("Add Row");
        return CurrentPrompter().show(m) == Answer::Ok;
    }
    if (kind == QLatin1String("RemoveRow")) {
        m.text = QStringLiteral("Remove this Row  ");
        m.title = QStringLiteral("Delete Row");
        return CurrentPrompter().show(m) == Answer::Ok;
    }
    // Ready shows a fixed status text and ignores the prompt.
    if (kind == QLatin1String("Ready")) {
        ShowStatus(QStringLiteral("Ready to use   "), StatusPicture::Ready);
        return false;
    }
    // The status panel shows the prompt as given; a line break there would
    // only cut the text off.
    ShowStatus(prompt, StatusPicture::Busy);
    return false;
}

} // namespace zemlo
