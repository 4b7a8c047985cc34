/*
 * Sets up each parameterised run with a fresh test database for the given engine, a temporary home
 * holding Report and temp folders, and an engine pointed at both, then reads the run's output
 * back. Templates are written into Report as CR LF text. Page files are found through the engine's
 * job paths and passed through Visible, which turns control bytes into braced names, so
 * expectations can be plain strings. Rich pages are captured by an observer as the engine composes
 * them and are keyed by file name, so RichPage can find them after the run.
 */
#include "TemplateFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zemlo::reporting::test {

QString Visible(const QByteArray& bytes)
{
    QString out;
    for (int i = 0; i < bytes.size(); ++i) {
        // Cast to unsigned so bytes above 127 reach the default branch as Latin-1 code points
        // rather than negative values.
        const auto c = static_cast<unsigned char>(bytes.at(i));
        switch (c) {
        case '\r':
            // Only a CR immediately followed by LF collapses into one newline, and the LF is
            // skipped; the bytes "A\r\nB\rC" give "A\nB{CR}C".
            if (i + 1 < bytes.size() && bytes.at(i + 1) == '\n') {
                out += QLatin1Char('\n');
                ++i;
            } else {
                out += QLatin1String("{CR}");
            }
            break;
        // A lone LF gets its own mark so it cannot be confused with a CR LF pair.
        case '\n':
            out += QLatin1String("{LF}");
            break;
        case 27:
            out += QLatin1String("{ESC}");
            break;
        case 12:
            out += QLatin1String("{FF}");
            break;
        case 14:
            out += QLatin1String("{SO}");
            break;
        case 15:
            out += QLatin1String("{SI}");
            break;
        case 18:
            out += QLatin1String("{DC2}");
            break;
        case 20:
            out += QLatin1String("{DC4}");
            break;
        default:
            out += QChar(c);
        }
    }
    return out;
}

void TemplateFixture::SetUp()
{
    m_tdb = std::make_unique<zemlo::test::TestDatabase>(GetParam());
    // Setup stops here if the temporary home could not be created, since every folder and path
    // below is built under it.
    ASSERT_TRUE(m_home.isValid());
    QDir home(m_home.path());
    home.mkpath(QStringLiteral("Report"));
    home.mkpath(QStringLiteral("temp"));
    m_engine.setDatabase(&db());
    m_engine.setTemplateFolder(HomePath(QStringLiteral("Report")));
    m_engine.setTempFolder(HomePath(QStringLiteral("temp")));
    // The document is cloned so the fixture owns its copy after the callback returns; a later page
    // with the same file name replaces the earlier copy.
    m_engine.setRichPageObserver([this](const QString& path, const QTextDocument& doc) {
        m_richPages[QFileInfo(path).fileName()].reset(doc.clone());
    });
}

QString TemplateFixture::HomePath(const QString& relative) const
{
    return QDir(m_home.path()).filePath(relative);
}

void TemplateFixture::WriteTemplate(const QString& name, const QStringList& lines)
{
    QFile file(QDir(HomePath(QStringLiteral("Report"))).filePath(name + QStringLiteral(".txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Every line, the last one included, ends in CR LF, so {"a","b"} is written as "a\r\nb\r\n".
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

QString TemplateFixture::Page(int pageNo, const QString& ext) const
{
    QFile file(m_engine.job().PagePath(pageNo, ext));
    // A missing page reads as an empty string rather than failing, so a test can assert that a
    // page was not produced.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return Visible(file.readAll());
}

QStringList TemplateFixture::PageLines(int pageNo) const
{
    // A page ending in CR LF yields a final empty entry in the list.
    return Page(pageNo).split(QLatin1Char('\n'));
}

QStringList TemplateFixture::TempFiles() const
{
    QStringList files = QDir(HomePath(QStringLiteral("temp"))).entryList(QDir::Files);
    // Sorted so comparisons do not depend on the order of the directory listing.
    files.sort();
    return files;
}

const QTextDocument* TemplateFixture::RichPage(int pageNo) const
{
    // The key is the page's file number plus ".LSR", matching the file names the observer stored;
    // a page that was never composed gives nullptr.
    const auto it = m_richPages.find(PageFileNumber(pageNo) + QStringLiteral(".LSR"));
    return it == m_richPages.end() ? nullptr : it->second.get();
}

QString TemplateFixture::RichText(int pageNo) const
{
    const QTextDocument* doc = RichPage(pageNo);
    return doc ? doc->toPlainText() : QString();
}

} // namespace zemlo::reporting::test
