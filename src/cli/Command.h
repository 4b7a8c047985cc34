#pragma once
// One subcommand of `zemlo`: its name, a line of help and `execute`, which
// answers the exit code.

#include <QStringList>
#include <QTextStream>
#include <memory>
#include <vector>

namespace zemlo::cli {

class Command
{
public:
    virtual ~Command() = default;
    virtual QString name() const = 0;
    virtual QString summary() const = 0;
    // The command lays out pages (fonts, PDF), so the program starts with
    // a GUI application on the offscreen platform instead of a core one.
    virtual bool drawsPages() const { return false; }
    // `args` are the words after the subcommand's name.
    virtual int execute(const QStringList& args, QTextStream& out, QTextStream& err) = 0;
};

std::vector<std::unique_ptr<Command>> AllCommands();

// Factories, one per file.
std::unique_ptr<Command> MakePathsCommand();
std::unique_ptr<Command> MakeInitCommand();
std::unique_ptr<Command> MakeCounterCommand();
std::unique_ptr<Command> MakeAccessWordCommand();
std::unique_ptr<Command> MakeDemoCommand();
std::unique_ptr<Command> MakeUpgradeCommand();
std::unique_ptr<Command> MakeAuditCommand();
std::unique_ptr<Command> MakeBookCommand();
std::unique_ptr<Command> MakeReceiptCommand();
std::unique_ptr<Command> MakeResultsCommand();
std::unique_ptr<Command> MakeReportCommand();
std::unique_ptr<Command> MakeBackupCommand();
std::unique_ptr<Command> MakeRestoreCommand();
std::unique_ptr<Command> MakeMailCommand();
std::unique_ptr<Command> MakeKeysCommand();
std::unique_ptr<Command> MakeVerifyCommand();
std::unique_ptr<Command> MakeAnalyserCommand();

} // namespace zemlo::cli
