#pragma once
// Raw printing of text pages on the dot-matrix printer: the page bytes go
// unchanged to a CUPS queue with the raw option ("lp -d QUEUE -o raw",
// run as a program with its arguments, never through a shell, the bytes on
// its standard input), or straight into a device file such as
// /dev/usb/lp0. Which one is a setting of the workstation, kept in the
// per-user settings store.
//
// The program does not wait for lp: it is started, handed the bytes and
// left to run. When it fails (an exit status other than 0, or no end
// within 30 seconds) the operator is told through the prompter then, with
// lp's own complaint when it gave one.

#include <QString>

class QSettings;

namespace zemlo::reporting {

struct RawPrinterSetting
{
    QString Queue;  // CUPS queue; empty: the default destination
    QString Device; // device file; when set, pages go there instead of a queue
    QString LpCommand = QStringLiteral("lp");

    // Keys "TextPrinterQueue" and "TextPrinterDevice" of the settings'
    // current group.
    static RawPrinterSetting Load(QSettings& settings);
    void Save(QSettings& settings) const;
    // The workstation's setting: organisation "ROre", group "Dezar".
    static RawPrinterSetting FromUserSettings();

    bool UsesDevice() const { return !Device.isEmpty(); }
};

class RawPrinter
{
public:
    explicit RawPrinter(RawPrinterSetting setting = {}) : m_setting(std::move(setting)) {}
    const RawPrinterSetting& setting() const { return m_setting; }

    // Sends the file's bytes to the printer: written to the device, or
    // handed to a started lp (see above). False with the reason when the
    // file cannot be read, the device not written or lp not started.
    bool PrintFile(const QString& path, QString* error) const;

private:
    bool ToDevice(const QString& path, QString* error) const;
    bool ToQueue(const QString& path, QString* error) const;

    RawPrinterSetting m_setting;
};

} // namespace zemlo::reporting
