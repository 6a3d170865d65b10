#pragma once
// The application's registrations with the telephone system: one service for lines, one for phones.

#include "telephony/tapi_system.h"
#include "telephony/tapi_types.h"

#include <functional>
#include <memory>

namespace kovaro::telephony {

class TTAPIThread;

/// A registration with the telephone system: initialization, device count, version negotiation.
class TTAPIService : public TTAPIComponent
{
public:
    static constexpr quint32 HighestAPIVersion = 0x00020002;
    static constexpr quint32 LowestAPIVersion = 0x00010003;

    explicit TTAPIService(QObject* owner);
    ~TTAPIService() override;

    /// The friendly name given to the telephone system; by default the owning form's caption.
    [[nodiscard]] QString AppName() const;
    void SetAppName(const QString& name)
    {
        m_appName = name;
        m_appNameSet = true;
    }

    [[nodiscard]] TLineInitializeExOption InitOptions() const { return m_initOptions; }
    void SetInitOptions(TLineInitializeExOption o) { m_initOptions = o; }

    // The version properties as texts "$" + eight hexadecimal digits; a value outside its range
    // raises ERangeError and leaves the property unchanged.
    [[nodiscard]] QString APIHiVerApp() const { return versionText(m_apiHiVerApp); }
    [[nodiscard]] QString APILoVerApp() const { return versionText(m_apiLoVerApp); }
    [[nodiscard]] QString ExtHiVersion() const { return versionText(m_extHiVersion); }
    [[nodiscard]] QString ExtLoVersion() const { return versionText(m_extLoVersion); }
    void SetAPIHiVerApp(const QString& text);
    void SetAPILoVerApp(const QString& text);
    void SetExtHiVersion(const QString& text);
    void SetExtLoVersion(const QString& text);
    [[nodiscard]] quint32 APIHiVersionValue() const { return m_apiHiVerApp; }
    [[nodiscard]] quint32 APILoVersionValue() const { return m_apiLoVerApp; }
    [[nodiscard]] quint32 ExtHiVersionValue() const { return m_extHiVersion; }
    [[nodiscard]] quint32 ExtLoVersionValue() const { return m_extLoVersion; }

    [[nodiscard]] bool Active() const { return m_active; }
    /// True initializes (InitializeEx), false shuts down; nothing when unchanged.
    void SetActive(bool active);
    /// The application handle (0 while inactive).
    [[nodiscard]] quint32 Handle() const { return m_handle; }
    [[nodiscard]] quint32 NumDevices() const { return m_numDevices; }
    /// The extension version lines and phones are opened with; always 0.
    [[nodiscard]] quint32 OpenExtVersion() const { return 0; }
    /// The running worker of the event-handle mode, else nullptr.
    [[nodiscard]] TTAPIThread* WorkerThread() const { return m_thread.get(); }

    virtual TAPICallback GetCallbackProc() const = 0;
    virtual void SetAPIVersion(quint32 version) { m_apiHiVerApp = version; }
    /// The older registration without options; SetActive does not use it.
    virtual void Initialize() = 0;
    virtual void InitializeEx() = 0;
    virtual void Shutdown() = 0;
    /// Negotiates (raising on failure), negotiates once more and answers whether that succeeded with
    /// a version above APILoVerApp and at most APIHiVerApp.
    virtual bool NegotiateAPIVersion(quint32 deviceId, quint32& version, LINEEXTENSIONID& extensionId) = 0;

protected:
    // Stops the worker (when there is one) around the provider's shutdown call.
    void shutdownWith(const std::function<qint32()>& providerShutdown, void (*raise)(quint32));
    void startWorker(std::unique_ptr<TTAPIThread> thread);

    QString m_appName;
    bool m_appNameSet = false;
    TLineInitializeExOption m_initOptions = ieoUseHiddenWindow;
    quint32 m_apiHiVerApp = HighestAPIVersion;
    quint32 m_apiLoVerApp = 0;
    quint32 m_extHiVersion = 0x7FFFFFFF;
    quint32 m_extLoVersion = 0;
    bool m_active = false;
    quint32 m_handle = 0;
    quint32 m_numDevices = 0;
    std::shared_ptr<TAPIEvent> m_event;
    std::unique_ptr<TTAPIThread> m_thread;
};

/// What line and phone services share: the device negotiations and their error event.
class TTAPICustomService : public TTAPIService
{
public:
    using TTAPIService::TTAPIService;

    /// Negotiates the API version of a device between APILoVerApp and APIHiVerApp; raises on failure.
    quint32 NegotiateDeviceVersion(quint32 deviceId, LINEEXTENSIONID& extensionId);
    /// 0 without a call when the extension id is all zero or ExtHiVersion is 0; a failure fires
    /// OnNegotiateExtVerError and gives 0.
    quint32 NegotiateDeviceExtVersion(quint32 deviceId, quint32 apiVersion, const LINEEXTENSIONID& extensionId);
    bool NegotiateAPIVersion(quint32 deviceId, quint32& version, LINEEXTENSIONID& extensionId) override;

    std::function<void(TTAPIComponent* sender, quint32 deviceId, quint32 errorCode)> OnNegotiateExtVerError;

protected:
    virtual qint32 providerNegotiateAPI(quint32 deviceId, quint32& version, LINEEXTENSIONID& extensionId) = 0;
    virtual qint32 providerNegotiateExt(quint32 deviceId, quint32 apiVersion, quint32& extVersion) = 0;
    [[noreturn]] virtual void raise(quint32 code) const = 0;
};

class TTAPILineService : public TTAPICustomService
{
public:
    explicit TTAPILineService(QObject* owner);
    ~TTAPILineService() override;

    TAPICallback GetCallbackProc() const override;
    void Initialize() override;
    void InitializeEx() override;
    void Shutdown() override;
    void HandleTAPIMessage(const TTAPIMessage& message) override;

    virtual void DoLineCreate(quint32 newDeviceId);
    virtual void DoLineRequest(TLineRequestMode mode, quint32 wndHandle, quint32 requestId);
    virtual void DoLineRemove(quint32 deviceId);

    std::function<void(TTAPIComponent* sender, quint32 newDeviceId)> OnLineCreate;
    std::function<void(TTAPIComponent* sender, TLineRequestMode mode, quint32 wndHandle, quint32 requestId)> OnLineRequest;
    std::function<void(TTAPIComponent* sender, quint32 deviceId)> OnLineRemove;

protected:
    qint32 providerNegotiateAPI(quint32 deviceId, quint32& version, LINEEXTENSIONID& extensionId) override;
    qint32 providerNegotiateExt(quint32 deviceId, quint32 apiVersion, quint32& extVersion) override;
    [[noreturn]] void raise(quint32 code) const override;
};

class TTAPIPhoneService : public TTAPICustomService
{
public:
    explicit TTAPIPhoneService(QObject* owner);
    ~TTAPIPhoneService() override;

    TAPICallback GetCallbackProc() const override;
    void Initialize() override;
    void InitializeEx() override;
    void Shutdown() override;
    void HandleTAPIMessage(const TTAPIMessage& message) override;

    virtual void DoPhoneRemove(quint32 deviceId);
    virtual void DoPhoneCreate(quint32 newDeviceId);

    std::function<void(TTAPIComponent* sender, quint32 newDeviceId)> OnPhoneCreate;
    std::function<void(TTAPIComponent* sender, quint32 deviceId)> OnPhoneRemove;

protected:
    qint32 providerNegotiateAPI(quint32 deviceId, quint32& version, LINEEXTENSIONID& extensionId) override;
    qint32 providerNegotiateExt(quint32 deviceId, quint32 apiVersion, quint32& extVersion) override;
    [[noreturn]] void raise(quint32 code) const override;
};

} // namespace kovaro::telephony
