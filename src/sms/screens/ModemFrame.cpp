/*
 * A group box that lists the workstation's serial devices and speeds, stores the chosen device
 * through the port file, and can probe the ports for a modem. `fillDevices` rebuilds the device
 * list from the serial ports plus the saved device, and both `SaveDevice` and `FindModem` write
 * the port file that `SavedDevice` reads back. `m_busy` covers the blocking probe, so the owning
 * screen can hold off its own actions through `Busy()`.
 */
#include "ModemFrame.h"

#include "Controls.h"
#include "GuardedSlot.h"
#include "Prompter.h"
#include "SmsModem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zemlo::sms {

ModemFrame::ModemFrame(const PathValues& paths, QWidget* parent)
    : QGroupBox(QStringLiteral("GSM Modem/Phone Connection Properties"), parent), m_paths(paths),
      m_settings(SmsSettings::Load(paths))
{
    setObjectName(QStringLiteral("Fra_Modem"));
    auto* grid = new QGridLayout(this);
    m_device = new QComboBox(this);
    m_device->setObjectName(QStringLiteral("comboDevice"));
    m_device->setMinimumWidth(180);
    m_speed = new QComboBox(this);
    m_speed->setObjectName(QStringLiteral("comboSpeed"));
    // "Default" is the only entry that is not a number; `Baud` turns it into 9600.
    m_speed->addItems({QStringLiteral("Default"), QStringLiteral("1200"), QStringLiteral("2400"),
                       QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                       QStringLiteral("57600"), QStringLiteral("115200")});
    grid->addWidget(new QLabel(QStringLiteral("Device"), this), 0, 0);
    grid->addWidget(m_device, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Speed"), this), 1, 0);
    grid->addWidget(m_speed, 1, 1);
    auto* save =
        ui::NamedButton(this, QStringLiteral("Save &Device"), QStringLiteral("Cmd_SaveDevice"));
    auto* find =
        ui::NamedButton(this, QStringLiteral("&Find Modem"), QStringLiteral("Cmd_FindModem"));
    // The SIM's PIN is entered on the phone itself; the button stays for
    // the layout the operators know.
    auto* pin =
        ui::NamedButton(this, QStringLiteral("Enter &Pincode"), QStringLiteral("Cmd_Pincode"));
    pin->setEnabled(false);
    // With auto-default off, Enter pressed elsewhere on the owning screen never triggers these
    // buttons.
    for (QPushButton* b : {save, find, pin})
        b->setAutoDefault(false);
    grid->addWidget(save, 0, 2);
    grid->addWidget(find, 1, 2);
    grid->addWidget(pin, 2, 2);
    ConnectGuarded(save, &QPushButton::clicked, this, [this] { SaveDevice(); });
    ConnectGuarded(find, &QPushButton::clicked, this, [this] { FindModem(); });
    fillDevices();
}

void ModemFrame::fillDevices()
{
    const QString saved = SavedDevice();
    QStringList devices = SerialDevices();
    // A saved device that is not among the present serial ports is put first, so it is still shown
    // and selected rather than lost.
    if (!saved.isEmpty() && !devices.contains(saved))
        devices.prepend(saved);
    m_device->clear();
    m_device->addItems(devices);
    const int at = m_device->findText(saved);
    // When `findText` finds nothing, the first device is chosen.
    m_device->setCurrentIndex(at >= 0 ? at : 0);
}

qint32 ModemFrame::Baud() const
{
    bool ok = false;
    const int baud = m_speed->currentText().toInt(&ok);
    // Example: "19200" converts and gives 19200; "Default" fails to convert and gives 9600.
    return ok ? baud : 9600;
}

QString ModemFrame::SavedDevice() const
{
    return ReadPortFile(m_paths).value_or(QString());
}

void ModemFrame::SaveDevice()
{
    const QString device = m_device->currentText().trimmed();
    // An empty device is ignored without a message, and the port file keeps its old value.
    if (device.isEmpty())
        return;
    if (!WritePortFile(m_paths, device)) {
        ShowError(QStringLiteral("The modem's device could not be written to %1.")
                      .arg(PortFilePath(m_paths)));
        return;
    }
    ShowStatus(QStringLiteral("The modem is on %1.").arg(device), StatusPicture::Ready);
}

void ModemFrame::FindModem()
{
    // The probe runs synchronously, and this guard keeps a second request from starting while one
    // is still running.
    if (m_busy)
        return;
    m_busy = true;
    setEnabled(false);
    ShowStatus(QStringLiteral("Looking for the modem ..."));
    // Each serial device is probed except the cell counter's port, at the chosen speed, with 1000
    // passed through to `ProbeModem`.
    const QString found = ProbeModem(SerialDevices(), m_settings.cellCounterPort, Baud(), 1000);
    setEnabled(true);
    m_busy = false;
    if (found.isEmpty()) {
        ShowStatus(QString(), StatusPicture::Ready);
        // The "no modem" message is shown only once in the frame's lifetime; later misses just
        // clear the status.
        if (!m_toldNoModem)
            ShowMessage(NoModemMessage(), MessageIcon::Information, QStringLiteral("Zemlo System"));
        m_toldNoModem = true;
        return;
    }
    if (!WritePortFile(m_paths, found))
        ShowError(QStringLiteral("The modem's device could not be written to %1.")
                      .arg(PortFilePath(m_paths)));
    // The list is rebuilt after writing so the found device, now the saved one, becomes the
    // selection.
    fillDevices();
    ShowStatus(QStringLiteral("The modem is on %1.").arg(found), StatusPicture::Ready);
}

} // namespace zemlo::sms
