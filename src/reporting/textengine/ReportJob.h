#pragma once
// The run record of the text report engine: which template runs, where its
// page files go and what extension the text pages get.

#include <QString>

namespace zemlo::reporting {

struct ReportJob
{
    QString ReportName;   // template name
    QString OutputFolder; // set by the caller, normally the temp folder
    QString OutputExt = QStringLiteral(".TXT");
    // The setting "LASERPRINTING": on, the text pages are named ".LSR" like
    // the rich-text pages (which then replace them), and printing goes to
    // the page printer.
    bool LaserPrinting = false;

    // Kept in step with the setting whenever it changes.
    void SetLaserPrinting(bool on)
    {
        LaserPrinting = on;
        OutputExt = on ? QStringLiteral(".LSR") : QStringLiteral(".TXT");
    }

    // OutputFolder + three-digit page number + extension.
    QString PagePath(int pageNo, const QString& ext) const;
    QString TextPagePath(int pageNo) const { return PagePath(pageNo, OutputExt); }
    QString RichPagePath(int pageNo) const { return PagePath(pageNo, QStringLiteral(".LSR")); }
    // OutputFolder + "Rpt" + extension: the pages of one raw print job.
    QString CombinedPath() const;
};

// A page number as the page files name it: three digits ("001").
QString PageFileNumber(int pageNo);

} // namespace zemlo::reporting
