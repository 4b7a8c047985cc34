#pragma once
// The workstation's printers: text pages raw to the dot-matrix printer of
// the setting, rich-text pages to the default printer.

#include "PrintBackEnd.h"
#include "RawPrinter.h"
#include "RichPagePrinter.h"

namespace zemlo::reporting {

class SystemPrintBackEnd final : public PrintBackEnd
{
public:
    explicit SystemPrintBackEnd(RawPrinterSetting raw = RawPrinterSetting::FromUserSettings())
        : m_raw(std::move(raw))
    {
    }
    RichPagePrinter& richPrinter() { return m_rich; }

    bool PrintRaw(const QString& filePath, QString* error) override
    {
        return m_raw.PrintFile(filePath, error);
    }
    bool PrintRich(const QTextDocument& page, const QString& jobName, QString* error) override
    {
        return m_rich.Print(page, jobName, error);
    }
    QString PrinterName(bool laser) const override;
    QString PrinterPort(bool laser) const override;

private:
    RawPrinter m_raw;
    RichPagePrinter m_rich;
};

} // namespace zemlo::reporting
