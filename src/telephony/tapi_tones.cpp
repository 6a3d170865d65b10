/*
 * Turns the digit settings of a call into provider requests, and the digit and tone events of a
 * call into handler calls. Both components work on the handle their owner sets, with HCALL(-1)
 * standing for no call. A message is passed on when its device equals that handle, and unset
 * handlers are skipped.
 */
#include "telephony/tapi_tones.h"

#include "telephony/tapi_errors.h"

namespace kovaro::telephony {
namespace {

TLineGenerateTerm generateTerm(quint32 value)
{
    // Any value other than "done" counts as cancelled.
    return value == toSdk(lgntDone) ? lgntDone : lgntCancel;
}

} // namespace

// --- Digits ------------------------------------------------------------------------------------------

void TTAPIDigits::Generate()
{
    if (m_handle == HCALL(-1))
        return;
    CheckLine(TAPIProvider().lineGenerateDigits(m_handle, toSdk(DigitModes), GenerateDigits, Duration));
}

void TTAPIDigits::SetMonitoring(bool on)
{
    // While monitoring is on, a changed DigitModes takes effect only after switching off and on
    // again, because an equal value returns here.
    if (on == m_monitoring)
        return;
    CheckLine(TAPIProvider().lineMonitorDigits(m_handle, on ? toSdk(DigitModes) : 0));
    m_monitoring = on;
}

void TTAPIDigits::HandleTAPIMessage(const TTAPIMessage& message)
{
    TTAPIComponent::HandleTAPIMessage(message);
    const TTAPICallbackValues& v = message.values();
    if (m_handle == HCALL(-1) || v.hDevice != m_handle)
        return;
    switch (v.dwMessage) {
    case LINE_GATHERDIGITS:
        if (OnGatherDigits)
            OnGatherDigits(this, v.dwParam1, v.dwParam3);
        break;
    case LINE_GENERATE:
        if (OnGenerate)
            OnGenerate(this, generateTerm(v.dwParam1), v.dwParam3);
        break;
    case LINE_MONITORDIGITS:
        // The digit sits in the low byte of dwParam1; the mask drops the rest.
        if (OnMonitor)
            OnMonitor(this, QChar(ushort(v.dwParam1 & 0xFF)), setFromSdk<TLineDigitmode>(v.dwParam2), v.dwParam3);
        break;
    default: break;
    }
}

// --- Tones -------------------------------------------------------------------------------------------

void TTAPITones::SetToneMode(TLineToneMode mode)
{
    // Both fields must change together, since ToneModeValue returns the stored number without
    // converting again.
    m_toneMode = mode;
    m_toneModeValue = toSdk(mode);
}

void TTAPITones::HandleTAPIMessage(const TTAPIMessage& message)
{
    TTAPIComponent::HandleTAPIMessage(message);
    const TTAPICallbackValues& v = message.values();
    if (m_handle == HCALL(-1) || v.hDevice != m_handle)
        return;
    if (v.dwMessage == LINE_GENERATE) {
        if (OnGenerate)
            OnGenerate(this, generateTerm(v.dwParam1), v.dwParam3);
    } else if (v.dwMessage == LINE_MONITORTONE) {
        // A handler may change the list; walk a copy.
        const QList<TMonitorTone> tones = MonitorTone;
        // AppSpecific identifies the tone; each entry with that number fires, not just the first.
        for (const TMonitorTone& tone : tones) {
            if (tone.AppSpecific == v.dwParam1 && tone.OnMonitor)
                tone.OnMonitor(this);
        }
    }
}

} // namespace kovaro::telephony
