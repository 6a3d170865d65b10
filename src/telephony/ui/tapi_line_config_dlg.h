#pragma once
// The telephone system's own configuration dialog of a line device, shown over the owning window;
// and the configuration dialog of the simulated line provider.

#include "telephony/tapi_devices.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;

namespace kovaro::telephony {

class SimulatedTelephonyProvider;

/// Shows the provider's configuration dialog for Device; the owner is the dialog's parent window.
class TTAPILineConfigDlg : public QObject
{
public:
    explicit TTAPILineConfigDlg(QObject* owner);

    /// The provider's answer (0 when the dialog was shown); an error code raises ELineError.
    virtual quint32 Execute();
    virtual void SetDevice(TTAPILineDevice* device) { m_device = device; }
    [[nodiscard]] TTAPILineDevice* Device() const { return m_device.data(); }

    QString DeviceClass = QStringLiteral("tapi/line");

private:
    QPointer<TTAPILineDevice> m_device;
};

/// The simulated line's configuration: its name and its configuration text.
class SimulatedLineConfigDialog : public QDialog
{
    Q_OBJECT

public:
    SimulatedLineConfigDialog(SimulatedTelephonyProvider& provider, quint32 deviceId, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* ConfigEdit() const { return m_config; }
    /// Stores the configuration text with the line device, then closes.
    void accept() override;

private:
    SimulatedTelephonyProvider& m_provider;
    quint32 m_deviceId;
    QLineEdit* m_config = nullptr;
};

/// Lets the simulated provider show its configuration dialog (modal, over the given window).
void InstallSimulatedConfigDialog(SimulatedTelephonyProvider& provider);

} // namespace kovaro::telephony
