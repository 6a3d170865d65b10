#pragma once
// Digits and tones of a call: generating and monitoring digits, and the tone events of the call.
// Both follow the call that owns them: it hands them its handle.

#include "telephony/tapi_provider.h"
#include "telephony/tapi_system.h"
#include "telephony/tapi_types.h"

#include <QList>

#include <functional>

namespace kovaro::telephony {

class TTAPIDigits : public TTAPIComponent
{
public:
    explicit TTAPIDigits(QObject* owner) : TTAPIComponent(owner) {}

    quint32 Duration = 0;
    TLineDigitmodes DigitModes{ldmDTMF};
    QString GenerateDigits, MonitorDigits;
    quint32 NumGatherDigits = 0, FirstDigitTimeOut = 0, InterDigitTimeOut = 0;
    QString TerminationDigits;

    std::function<void(TTAPIComponent* sender, TLineGenerateTerm termination, quint32 tickCount)> OnGenerate;
    std::function<void(TTAPIComponent* sender, QChar lastDigit, TLineDigitmodes mode, quint32 tickCount)> OnMonitor;
    std::function<void(TTAPIComponent* sender, quint32 gatherTermination, quint32 tickCount)> OnGatherDigits;

    [[nodiscard]] HCALL Handle() const { return m_handle; }
    void SetHandle(HCALL handle) { m_handle = handle; }
    /// Sends GenerateDigits on the call; nothing without a call.
    void Generate();
    [[nodiscard]] bool Monitoring() const { return m_monitoring; }
    /// Switches digit monitoring of the call; nothing when unchanged, the old value kept on failure.
    void SetMonitoring(bool on);

    void HandleTAPIMessage(const TTAPIMessage& message) override;

private:
    HCALL m_handle = HCALL(-1);
    bool m_monitoring = false;
};

struct TGenerateTone
{
    quint32 Frequency = 0, CadenceOn = 0, CadenceOff = 0, Volume = 0;
};

struct TMonitorTone
{
    quint32 AppSpecific = 0, Duration = 0, Frequency1 = 0, Frequency2 = 0, Frequency3 = 0;
    std::function<void(TTAPIComponent* sender)> OnMonitor;
};

class TTAPITones : public TTAPIComponent
{
public:
    explicit TTAPITones(QObject* owner) : TTAPIComponent(owner) {}

    quint32 Duration = 0;
    [[nodiscard]] TLineToneMode ToneMode() const { return m_toneMode; }
    void SetToneMode(TLineToneMode mode);
    /// The tone mode as the telephone system's value.
    [[nodiscard]] quint32 ToneModeValue() const { return m_toneModeValue; }
    QList<TGenerateTone> GenerateTone;
    QList<TMonitorTone> MonitorTone;
    std::function<void(TTAPIComponent* sender, TLineGenerateTerm termination, quint32 tickCount)> OnGenerate;

    [[nodiscard]] HCALL Handle() const { return m_handle; }
    void SetHandle(HCALL handle) { m_handle = handle; }

    void HandleTAPIMessage(const TTAPIMessage& message) override;

private:
    HCALL m_handle = HCALL(-1);
    TLineToneMode m_toneMode = tmCustom;
    quint32 m_toneModeValue = 1;
};

} // namespace kovaro::telephony
