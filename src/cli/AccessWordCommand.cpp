/*
 * Sets one named access word of the laboratory from the command line. The name is the single
 * argument: it is upper-cased and must be a name IsAccessWordName knows. The word itself is the
 * first line of standard input. Usage errors exit with 2 before the database is opened, a failure
 * to open or write it exits with 1, and success prints a note and exits with 0.
 */
#include "AccessWords.h"
#include "Command.h"
#include "LabDatabase.h"
#include "Options.h"

namespace zemlo::cli {

namespace {

// Sets one of the laboratory's access words. The word is read from standard
// input so it never shows in the process list or the shell's history.
class AccessWordCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("access-word"); }
    QString summary() const override
    {
        return QStringLiteral("set an access word from standard input: [--home DIR] NAME");
    }
    int execute(const QStringList& args, QTextStream& out, QTextStream& err) override
    {
        Options opts({QStringLiteral("home")}, {QStringLiteral("help")});
        QString error;
        const bool parsed = opts.parse(args, &error);
        if (parsed && opts.has(QStringLiteral("help"))) {
            out << "zemlo access-word [--home DIR] NAME < word\n"
                   "  Stores a new access word (as a salted hash) for NAME, for example\n"
                   "  \""
                << kAuditAccessWord << "\" (default " << DefaultAccessWord(kAuditAccessWord)
                << "),\n  \"" << kLogViewSecurityWord << "\" or \"" << kLogViewMasterWord
                << "\" (the audit file viewer),\n  \"" << kSqlToolAccessWord
                << "\" (the SQL window; no default, it stays closed until set).\n";
            return 0;
        }
        // Exactly one name is needed: "access-word" alone and "access-word AUDIT extra" both fail
        // with exit 2.
        if (parsed && opts.positional().size() != 1)
            error =
                QStringLiteral("name one access word, for example \"%1\"").arg(kAuditAccessWord);
        if (!error.isEmpty()) {
            err << "zemlo access-word: " << error << "\n";
            return 2;
        }
        // Upper-casing makes "audit" and "AUDIT" the same name.
        const QString wordName = opts.positional().first().toUpper();
        if (!IsAccessWordName(wordName)) {
            err << "zemlo access-word: unknown access word " << wordName << "\n";
            return 2;
        }
        QTextStream in(stdin);
        // Only the first line is read, and spaces around it are not part of the word. An empty
        // line is refused below.
        const QString word = in.readLine().trimmed();
        if (word.isEmpty()) {
            err << "zemlo access-word: give the new word on standard input\n";
            return 2;
        }
        // The database is opened only after the name and the word have passed their checks.
        // OpenLabDatabase is handed err for its message, and a null result exits with 1.
        auto db = OpenLabDatabase(name(), opts.value(QStringLiteral("home")), err);
        if (!db)
            return 1;
        try {
            SetAccessWord(*db, wordName, word);
        } catch (const DbError& e) {
            err << "zemlo access-word: " << e.description() << "\n";
            return 1;
        }
        out << "The access word " << wordName << " was changed.\n";
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> MakeAccessWordCommand()
{
    return std::make_unique<AccessWordCommand>();
}

} // namespace zemlo::cli
