#pragma once
// Takes the page files of the last template run to paper. With laser
// printing off, text pages go raw to the dot-matrix printer, usually
// gathered in the combined print file (Rpt.TXT) as one job; with it on,
// every rich-text page is printed as a job of its own on the page printer.
// Every failure shows its description and leaves the page files as they are.

#include <QString>

class QTextDocument;

namespace zemlo::reporting {

class Desig;
class PrintBackEnd;

// The left indent of rich-text pages on screen and paper, in twips.
constexpr int RichPageIndentTwips = 849;

class PrintOutput
{
public:
    PrintOutput(const Desig& engine, PrintBackEnd& backEnd) : m_engine(engine), m_backEnd(backEnd)
    {
    }

    bool LaserPrinting() const;
    PrintBackEnd& backEnd() const { return m_backEnd; }
    // Laser printing: every rich-text page, one job each (`filePath` unused).
    // Otherwise: the text file `filePath`, raw.
    bool PrintPages(const QString& filePath);
    // With laser printing off, writes pages 1 to PageNo into the combined
    // print file; nothing otherwise.
    bool CombinePages();
    // The same for a range of pages.
    bool CombinePageRange(int from, int to);
    // A report printed without preview: combine, then print the combined file.
    bool PrintReport();
    QString CombinedPath() const;
    QString TextPagePath(int pageNo) const;

    // Reads a rich-text page file into `document`, with the page indent.
    static bool LoadRichPage(const QString& path, QTextDocument* document, QString* error);
    // Gives every paragraph of the document the left indent.
    static void IndentPage(QTextDocument* document, int twips = RichPageIndentTwips);

private:
    const Desig& m_engine;
    PrintBackEnd& m_backEnd;
};

} // namespace zemlo::reporting
