/*
 * Opens the configuration dialog of a line device through the telephony provider, and supplies
 * such a dialog for the simulated provider. Execute checks the device, passes the window handle on
 * and turns error codes into exceptions. For simulated lines, InstallSimulatedConfigDialog
 * registers a callback that shows SimulatedLineConfigDialog, which writes the text back only on
 * OK.
 */
#include "telephony/ui/tapi_line_config_dlg.h"

#include "telephony/simulated_provider.h"
#include "telephony/tapi_errors.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace kovaro::telephony {

TTAPILineConfigDlg::TTAPILineConfigDlg(QObject* owner) : QObject(owner) {}

quint32 TTAPILineConfigDlg::Execute()
{
    if (!m_device)
        throw ELineError(QStringLiteral("Zuweisung LineDevice von %1 fehlt").arg(objectName()), 0);
    // The owner need not be a widget; the provider then gets 0 as its parent window.
    auto* window = qobject_cast<QWidget*>(parent());
    const quintptr parentWindow = window ? quintptr(window->winId()) : 0;
    const quint32 result = quint32(TAPIProvider().lineConfigDialog(m_device->ID(), parentWindow, DeviceClass));
    // Error codes have the top bit set: a signed -2147483647 becomes 0x80000001 here and is
    // raised, while 0 and small positive results are returned.
    if (result > 0x80000000u)
        RaiseLineError(result);
    return result;
}

SimulatedLineConfigDialog::SimulatedLineConfigDialog(SimulatedTelephonyProvider& provider, quint32 deviceId,
                                                     QWidget* parent)
    : QDialog(parent), m_provider(provider), m_deviceId(deviceId)
{
    setObjectName(QStringLiteral("SimulatedLineConfigDialog"));
    setWindowTitle(QStringLiteral("Konfiguration der simulierten Leitung"));
    // A local copy, used only to fill the fields; changes go back through SetLineConfig.
    const SimulatedLine line = provider.Line(deviceId);
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* name = new QLabel(line.name, this);
    name->setObjectName(QStringLiteral("NameLabel"));
    form->addRow(QStringLiteral("Leitung:"), name);
    // Latin-1 pairs one byte with one character, so byte 0xE4 appears as ä and is stored as 0xE4
    // again.
    m_config = new QLineEdit(QString::fromLatin1(line.devConfig), this);
    m_config->setObjectName(QStringLiteral("KonfigurationEdit"));
    m_config->setMinimumWidth(260);
    form->addRow(QStringLiteral("Konfiguration:"), m_config);
    root->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    root->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SimulatedLineConfigDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Stores the text before the dialog closes, so the new configuration is in place when exec()
// returns. Cancel goes to reject and leaves the line untouched.
void SimulatedLineConfigDialog::accept()
{
    m_provider.SetLineConfig(m_deviceId, m_config->text().toLatin1());
    QDialog::accept();
}

void InstallSimulatedConfigDialog(SimulatedTelephonyProvider& provider)
{
    provider.SetConfigDialog([](SimulatedTelephonyProvider& p, quint32 deviceId, quintptr parent, const QString&) {
        // A parent handle of 0 finds no widget, and the dialog then opens without a parent.
        SimulatedLineConfigDialog dialog(p, deviceId, QWidget::find(WId(parent)));
        dialog.exec();
        return qint32(0); // the telephone system's dialog answers 0 whether confirmed or cancelled
    });
}

} // namespace kovaro::telephony
