#pragma once
// The telephone line of a SIP account, driven through the SIP user agent baresip and its control
// module ctrl_tcp. The program either starts an agent of its own (a private configuration folder with
// the control port on loopback and the account the user entered) or connects to one the user runs.
// Towards the telephony layer it is one line with one address per account; the agent's call events
// become the layer's call states and caller ids, and the layer's dial, answer and drop become the
// agent's commands. While the agent cannot be reached the line is out of service; it comes back by
// itself once the agent answers again.

#include "foundation/sip_konto.h"
#include "telephony/simulated_provider.h"

#include <QString>

#include <functional>
#include <memory>

namespace kovaro::telephony {

/// The line of the agent's "accounts" file for `konto`; empty with `error` when the account cannot
/// be written there (baresip takes no quoting: blanks and ; " < > , are refused).
[[nodiscard]] QString baresipAccountLine(const SipKonto& konto, QString& error);
/// Why a call ended, as the line tells the user: empty for a call that either side hung up (the
/// agent's `param` empty or "Connection reset by peer"), "Der Anruf kam nicht zustande: " and the
/// SIP answer for a refusal ("486 Busy Here"), else the agent ended it itself: "baresip hat den
/// Anruf beendet: " and the agent's own error line `protokollZeile` when known, else `param`.
[[nodiscard]] QString baresipAnrufEndeGrund(const QString& param, const QString& protokollZeile);

/// The agent's "config" file with the control module on `ctrlPort` of loopback.
[[nodiscard]] QString baresipConfig(const SipKonto& konto, quint16 ctrlPort);

class BaresipTelephonyProvider : public SimulatedTelephonyProvider
{
public:
    explicit BaresipTelephonyProvider(SipKonto konto);
    ~BaresipTelephonyProvider() override;

    /// Starts the own agent or the connection; until it stands the line is out of service.
    void start();
    [[nodiscard]] bool inService() const;
    /// Called when the line goes out of service (with the reason, once per outage) and back in
    /// service (empty reason).
    std::function<void(bool inService, const QString& reason)> OnServiceChanged;
    /// Called when a call ended for a reason the user should hear of (`baresipAnrufEndeGrund`), after
    /// the layer heard of the end.
    std::function<void(const QString& reason)> OnCallEnded;
    /// Messages of the agent refused as malformed since the start.
    [[nodiscard]] int refusedMessages() const;
    /// The control port in use (the own agent's one is chosen at start).
    [[nodiscard]] quint16 controlPort() const;
    /// The own agent's process id, 0 when none runs.
    [[nodiscard]] qint64 agentProcessId() const;
    /// Feeds bytes as if the agent had sent them (the fuzz target and tests).
    void receive(const QByteArray& bytes);

    qint32 lineOpen(HLINEAPP, quint32, HLINE&, quint32, quint32, quint32, quint32, quint32, const QByteArray*) override;
    qint32 lineClose(HLINE) override;
    qint32 lineMakeCall(HLINE, HCALL&, const QString&, quint32, const QByteArray*) override;
    qint32 lineAnswer(HCALL, const QByteArray&) override;
    qint32 lineDrop(HCALL, const QByteArray&) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

/// The line's configuration for the simulation base: one line with the account as its address.
[[nodiscard]] SimulatedConfiguration baresipLineConfiguration(const SipKonto& konto);

} // namespace kovaro::telephony
