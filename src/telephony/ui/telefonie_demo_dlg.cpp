/*
 * Plays the far end of a phone line from a small modeless dialog. Its buttons push calls, rings
 * and hang-ups into the simulated provider, while answering and dialling go through the telephony
 * host and the program's contact action. Provider and host are fetched from the host window at
 * each action, so a restart or stop of telephony leaves no stale pointer here. Only the call
 * handle and the ring count are kept between clicks.
 */
#include "telephony/ui/telefonie_demo_dlg.h"

#include "telephony/simulated_provider.h"
#include "telephony/ui/telefonie_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro::telephony {

TelefonieDemoDlg::TelefonieDemoDlg(TTelefonieDlg& host, QWidget* parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("TelefonieDemoDlg"));
    setWindowTitle(QStringLiteral("Telefonie-Demo"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    NumberEdit = new QLineEdit(QStringLiteral("0891234567"), this);
    form->addRow(QStringLiteral("Rufnummer:"), NumberEdit);
    OutcomeBox = new QComboBox(this);
    // The order of the entries counts: the dial button takes index 1 to mean busy.
    OutcomeBox->addItems({QStringLiteral("Angerufener meldet sich"), QStringLiteral("Angerufener ist besetzt")});
    form->addRow(QStringLiteral("Abgehender Anruf:"), OutcomeBox);
    layout->addLayout(form);

    auto* grid = new QGridLayout;
    const auto add = [&](const QString& text, int row, int column, auto handler) {
        auto* button = new QPushButton(text, this);
        grid->addWidget(button, row, column);
        connect(button, &QPushButton::clicked, this, handler);
    };
    add(QStringLiteral("Anruf kommt"), 0, 0, [this] { IncomingCall(NumberEdit->text()); });
    add(QStringLiteral("Klingeln"), 0, 1, [this] { Ring(); });
    add(QStringLiteral("Annehmen"), 1, 0, [this] { Answer(); });
    add(QStringLiteral("Anrufer legt auf"), 1, 1, [this] { HangUp(); });
    add(QStringLiteral("Wählen"), 2, 0, [this] { DialOut(NumberEdit->text(), OutcomeBox->currentIndex() == 1); });
    // The callback is assigned after construction, so it is tested at the click.
    add(QStringLiteral("Entgangene Anrufe"), 2, 1, [this] {
        if (ShowMissedCalls)
            ShowMissedCalls();
    });
    add(QStringLiteral("Telefonie-Fenster"), 3, 0, [this] {
        m_host.show();
        m_host.raise();
    });
    layout->addLayout(grid);
    m_state = new QLabel(this);
    m_state->setWordWrap(true);
    layout->addWidget(m_state);
    report();
}

void TelefonieDemoDlg::IncomingCall(const QString& number)
{
    SimulatedTelephonyProvider* sim = m_host.Simulation();
    TelefonieHost* host = m_host.Host();
    if (!sim || !host)
        return;
    m_rings = 0;
    // The handle is kept so that HangUp can end this call; a later incoming call replaces it.
    m_call = sim->IncomingCall(host->Line1()->Handle(), number.trimmed());
    report();
}

void TelefonieDemoDlg::Ring()
{
    SimulatedTelephonyProvider* sim = m_host.Simulation();
    TelefonieHost* host = m_host.Host();
    if (!sim || !host)
        return;
    // Incremented before use: the first ring after an incoming call is sent as 1, the next as 2.
    sim->Ring(host->Line1()->Handle(), ++m_rings);
    report();
}

void TelefonieDemoDlg::Answer()
{
    // The same entry point as the host window's Dial button, so the demo answers no differently
    // from a user.
    if (TelefonieHost* host = m_host.Host())
        host->DialButtonClick();
    report();
}

void TelefonieDemoDlg::HangUp()
{
    // Handle 0 stands for no call. It is set back below even without a provider, so a second click
    // does nothing.
    if (SimulatedTelephonyProvider* sim = m_host.Simulation(); sim && m_call != 0)
        sim->HangUp(m_call);
    m_call = 0;
    report();
}

void TelefonieDemoDlg::DialOut(const QString& number, bool busy)
{
    SimulatedTelephonyProvider* sim = m_host.Simulation();
    if (!sim)
        return;
    // Set first, so that a call placed by the contact action meets the chosen outcome.
    sim->SetOutgoingOutcome(busy ? SimulatedOutcome::Busy : SimulatedOutcome::Connect);
    if (ContactAction)
        ContactAction(number, QString());
    report();
}

void TelefonieDemoDlg::report()
{
    if (!m_host.Simulation()) {
        m_state->setText(QStringLiteral("Die Telefonie läuft nicht mit dem simulierten Anbieter."));
        return;
    }
    m_state->setText(m_rings > 0 ? QStringLiteral("Klingelzeichen: %1").arg(m_rings) : QString());
}

} // namespace kovaro::telephony
