#pragma once
// A template run on a fresh database: a temporary installation home with its
// Report and temp folders, an engine attached to them, and the pages read
// back with their control codes made visible ("{ESC}E" for bold on, "{FF}"
// for a form feed, "\n" for CR LF, "{CR}" and "{LF}" for a lone CR or LF).

#include "Desig.h"
#include "Prompter.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// Readable failures for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral("|")).toStdString() << ']';
}

namespace zemlo::reporting::test {

QString Visible(const QByteArray& bytes);

class TemplateFixture : public testing::TestWithParam<Engine>
{
protected:
    void SetUp() override;

    Database& db() { return m_tdb->db(); }
    QString HomePath(const QString& relative) const;
    // Writes Report/<name>.txt with CR LF line ends.
    void WriteTemplate(const QString& name, const QStringList& lines);
    // The page file of the last run, made visible; "" when it is missing.
    QString Page(int pageNo, const QString& ext = QStringLiteral(".TXT")) const;
    QStringList PageLines(int pageNo) const;
    QStringList TempFiles() const;
    // The rich-text page of the last run as composed, before it was written.
    const QTextDocument* RichPage(int pageNo) const;
    QString RichText(int pageNo) const;

    std::unique_ptr<zemlo::test::TestDatabase> m_tdb;
    QTemporaryDir m_home;
    Desig m_engine;
    ScriptedPrompter m_prompter;
    ScopedPrompter m_installed{m_prompter};
    std::map<QString, std::unique_ptr<QTextDocument>> m_richPages;
};

} // namespace zemlo::reporting::test
