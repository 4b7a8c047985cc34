#pragma once
// "GSM Modem/Phone Connection Properties": the modem's device and speed,
// shared by both SMS screens. The devices are the workstation's serial
// ports; "Save &Device" keeps the chosen one in the port file, "&Find
// Modem" asks each port (never the cell counter's) whether a modem answers
// and keeps the first that does. Nothing is probed unless asked.

#include "Paths.h"
#include "SmsSettings.h"

#include <QGroupBox>

class QComboBox;
class QPushButton;

namespace zemlo::sms {

class ModemFrame final : public QGroupBox
{
    Q_OBJECT
public:
    ModemFrame(const PathValues& paths, QWidget* parent = nullptr);

    // The chosen speed; "Default" is 9600.
    qint32 Baud() const;
    // The device of the port file, or empty.
    QString SavedDevice() const;
    void SaveDevice();
    void FindModem();
    // Busy while probing: the screen keeps its buttons and closing still.
    bool Busy() const { return m_busy; }

private:
    void fillDevices();

    PathValues m_paths;
    SmsSettings m_settings;
    QComboBox* m_device = nullptr;
    QComboBox* m_speed = nullptr;
    bool m_busy = false;
    bool m_toldNoModem = false;
};

} // namespace zemlo::sms
