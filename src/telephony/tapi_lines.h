#pragma once
// Lines and addresses: a line opens one line device with a privilege and media modes; an address
// stands for one address of an open line, translates and dials numbers and hands new calls to the
// call components bound to it.

#include "telephony/tapi_calls.h"
#include "telephony/tapi_devices.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace kovaro::telephony {

class TTAPILine : public TTAPIComponent
{
public:
    /// The device id that lets the telephone system choose a line with the wanted media modes.
    static constexpr quint32 LineMapper = 0xFFFFFFFF;

    explicit TTAPILine(QObject* owner);
    ~TTAPILine() override;

    [[nodiscard]] TTAPILineDevice* Device() const { return m_device.data(); }
    void SetDevice(TTAPILineDevice* device) { m_device = device; }

    TLineCallPrivilege CallPrivilege{cpNone};
    TLineOpenOptions OpenOptions;
    TLineMediaModes MediaModes{mmInteractiveVoice};
    QPointer<TCallParams> CallMapperParams;

    using Notify = std::function<void(TTAPIComponent* sender)>;
    Notify BeforeOpen, AfterOpen, OnClose;
    std::function<void(TTAPIComponent* sender, TAsyncFunc kind, quint32 error)> OnReply;
    std::function<void(TTAPIComponent* sender, quint32, quint32, quint32)> OnDevSpecific, OnDevSpecificFeature;

    [[nodiscard]] bool Active() const { return m_active; }
    /// True opens the line and sets up the status messages of its addresses; false closes it.
    void SetActive(bool active);
    [[nodiscard]] HLINE Handle() const { return m_handle; }

    void Open();
    void Close();
    /// A fresh status of the open line.
    [[nodiscard]] TDeviceStatus* GetStatus();

    void HandleTAPIMessage(const TTAPIMessage& message) override;

private:
    QPointer<TTAPILineDevice> m_device;
    bool m_active = false;
    HLINE m_handle = 0;
    std::unique_ptr<TDeviceStatus> m_status;
};

class TTAPIAddress : public TTAPIComponent
{
public:
    static constexpr quint32 AllLineStates = 0x1FFFFFF;
    static constexpr quint32 AllAddressStates = 511;

    explicit TTAPIAddress(QObject* owner);
    ~TTAPIAddress() override;

    [[nodiscard]] TTAPILine* Line() const { return m_line.data(); }
    void SetLine(TTAPILine* line) { m_line = line; }

    QString Address; ///< the number to dial
    TLineTranslateOptions TranslateOptions;
    quint32 CountryCode = 0;
    TLineAddressMode Mode = amDialableAddr;
    QPointer<TTAPICall> InboundCall, OutboundCall, MonitorCall;

    [[nodiscard]] quint32 ID() const { return m_id; }
    void SetID(quint32 id);
    /// The open line's ring count before answering, or the stored one while the line is closed.
    [[nodiscard]] quint32 NumRings() const;
    void SetNumRings(quint32 rings);

    using Notify = std::function<void(TTAPIComponent* sender)>;
    Notify OnCapsChanged, OnDevSpecific, OnForward, OnInUseMany, OnInUseOne, OnInuseZero, OnNumCalls, OnOther,
        OnTerminals;
    std::function<void(TTAPIComponent* sender, TTAPICall* call, quint32 addressId, TLineCallPrivilege privilege)>
        OnAppNewCall;

    /// The capabilities (read once); nullptr when the line has no device.
    [[nodiscard]] TAddressCaps* GetCaps();
    /// The telephone system's dialable form of Address; empty when it gives none.
    [[nodiscard]] QString TranslateAddress();
    /// Makes the outbound call to the translated Address; the request id, 0 without an outbound call.
    quint32 Dial();
    /// Asks for every line and address state, then keeps what the telephone system agrees to.
    void SetupStatusMessages();

    void HandleTAPIMessage(const TTAPIMessage& message) override;
    void DoAddressState(quint32 state);
    void RouteNewCall(HLINE line, quint32 addressId, HCALL call, quint32 privilege);

private:
    QPointer<TTAPILine> m_line;
    quint32 m_id = 0;
    quint32 m_numRings = 0;
    std::unique_ptr<TAddressCaps> m_caps;
};

/// The index of a component among the children of its owner: the instance value its messages carry.
[[nodiscard]] quint32 ComponentIndex(const QObject* component);

} // namespace kovaro::telephony
