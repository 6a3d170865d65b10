#pragma once
// A telephone system of our own for tests and the demonstration: line and phone devices as
// configured, devices created and removed while running, error answers injected on demand, and a
// record of every request it received. It delivers messages as the real system does: in the
// hidden-window mode posted to the event loop of the thread that registered, in the event mode
// queued behind the registration's event.

#include "telephony/tapi_provider.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <mutex>
#include <optional>

namespace kovaro::telephony {

struct SimulatedLine
{
    QString name;
    QString providerInfo = QStringLiteral("Kovaro Simulation");
    quint32 lineFeatures = 0x8;         ///< LINEFEATURE_MAKECALL
    quint32 mediaModes = 0x4;           ///< LINEMEDIAMODE_INTERACTIVEVOICE
    quint32 bearerModes = 0x1;          ///< LINEBEARERMODE_VOICE
    quint32 addressModes = 0x1;         ///< LINEADDRESSMODE_ADDRESSID
    quint32 devCapFlags = 0;
    quint32 lineStates = 0x1FFFFFF;
    quint32 apiLoVersion = 0x00010003, apiHiVersion = 0x00020002;
    LINEEXTENSIONID extensionId{};      ///< all zero: no extensions
    quint32 extVersion = 0;
    QStringList deviceClasses = {QStringLiteral("tapi/line")};
    QStringList addresses = {QString()};///< the address texts (their count is the number of addresses)
    QByteArray devConfig;
    QIcon icon;
};

struct SimulatedPhone
{
    QString name;
    QString providerInfo = QStringLiteral("Kovaro Simulation");
    quint32 phoneFeatures = 0;
    quint32 hookSwitchDevs = 0x1;       ///< PHONEHOOKSWITCHDEV_HANDSET
    quint32 displayRows = 0, displayColumns = 0;
    QString display;
    QList<quint32> lineIds;             ///< the line devices that belong to the phone
    quint32 apiLoVersion = 0x00010003, apiHiVersion = 0x00020002;
    LINEEXTENSIONID extensionId{};
    quint32 extVersion = 0;
    QStringList deviceClasses = {QStringLiteral("tapi/phone")};
    QIcon icon;
};

struct SimulatedConfiguration
{
    QList<SimulatedLine> lines;
    QList<SimulatedPhone> phones;
    quint32 apiVersion = 0x00020002; ///< the highest version the system itself supports
};

/// One request the simulator received: the function's name and its arguments.
struct SimulatedRequest
{
    QString function;
    QVariantList arguments;
};

class SimulatedTelephonyProvider : public TelephonyProvider
{
public:
    explicit SimulatedTelephonyProvider(SimulatedConfiguration configuration = {});
    ~SimulatedTelephonyProvider() override;

    /// One line "Simulierte Leitung 1" and one phone "Simuliertes Telefon 1" belonging to it.
    [[nodiscard]] static SimulatedConfiguration demoConfiguration();

    // --- Driving the simulation ---
    /// Adds a line device and tells every line registration (LINE_CREATE); gives its id.
    quint32 CreateLine(const SimulatedLine& line);
    /// Removes a line device (it answers LINEERR_NODEVICE from now on) and tells every registration.
    void RemoveLine(quint32 deviceId);
    quint32 CreatePhone(const SimulatedPhone& phone);
    void RemovePhone(quint32 deviceId);
    /// Sends LINE_LINEDEVSTATE (no line handle, callback instance 0) to every line registration.
    void SendLineDevState(quint32 state, quint32 param2 = 0, quint32 param3 = 0);
    /// Sends any message to every line (phone) registration.
    void SendLineMessage(quint32 hDevice, quint32 message, quint32 instance, quint32 p1, quint32 p2, quint32 p3);
    void SendPhoneMessage(quint32 hDevice, quint32 message, quint32 instance, quint32 p1, quint32 p2, quint32 p3);
    /// The completion of an asynchronous request: LINE_REPLY (PHONE_REPLY) with its id and result.
    void SendLineReply(quint32 requestId, quint32 result);
    void SendPhoneReply(quint32 requestId, quint32 result);
    /// The next call of `function` ("lineGetDevCaps") answers `errorCode` instead of working.
    void InjectError(const QString& function, quint32 errorCode);

    [[nodiscard]] QList<SimulatedRequest> Requests() const;
    /// How often `function` was asked for.
    [[nodiscard]] int RequestCount(const QString& function) const;
    void ClearRequests();
    [[nodiscard]] int LineCount() const;
    [[nodiscard]] int PhoneCount() const;

    // --- The telephone system ---
    qint32 lineInitializeEx(HLINEAPP& app, TAPICallback callback, const QString& appName, quint32& numDevs,
                            quint32& apiVersion, LINEINITIALIZEEXPARAMS& params) override;
    qint32 lineInitialize(HLINEAPP& app, TAPICallback callback, const QString& appName, quint32& numDevs) override;
    qint32 lineShutdown(HLINEAPP app) override;
    qint32 lineNegotiateAPIVersion(HLINEAPP app, quint32 deviceId, quint32 loVersion, quint32 hiVersion,
                                   quint32& apiVersion, LINEEXTENSIONID& extensionId) override;
    qint32 lineNegotiateExtVersion(HLINEAPP app, quint32 deviceId, quint32 apiVersion, quint32 extLoVersion,
                                   quint32 extHiVersion, quint32& extVersion) override;
    qint32 lineGetDevCaps(HLINEAPP app, quint32 deviceId, quint32 apiVersion, quint32 extVersion,
                          LINEDEVCAPS& caps) override;
    qint32 lineGetIcon(quint32 deviceId, const QString& deviceClass, QIcon& icon) override;
    qint32 lineGetDevConfig(quint32 deviceId, VARSTRING& config, const QString& deviceClass) override;
    qint32 lineConfigDialog(quint32 deviceId, quintptr parent, const QString& deviceClass) override;
    qint32 lineGetMessage(HLINEAPP app, LINEMESSAGE& message, quint32 timeout) override;
    qint32 lineOpen(HLINEAPP, quint32, HLINE&, quint32, quint32, quint32, quint32, quint32, const QByteArray*) override;
    qint32 lineClose(HLINE) override;
    qint32 lineGetLineDevStatus(HLINE, LINEDEVSTATUS&) override;
    qint32 lineGetAddressCaps(HLINEAPP, quint32, quint32, quint32, quint32, LINEADDRESSCAPS&) override;
    qint32 lineTranslateAddress(HLINEAPP, quint32, quint32, const QString&, quint32, quint32,
                                LINETRANSLATEOUTPUT&) override;
    qint32 lineGetNumRings(HLINE, quint32, quint32&) override;
    qint32 lineSetNumRings(HLINE, quint32, quint32) override;
    qint32 lineSetStatusMessages(HLINE, quint32, quint32) override;
    qint32 lineGetStatusMessages(HLINE, quint32&, quint32&) override;
    qint32 lineGetNewCalls(HLINE, quint32, quint32, QList<HCALL>&) override;
    qint32 lineMakeCall(HLINE, HCALL&, const QString&, quint32, const QByteArray*) override;
    qint32 lineAccept(HCALL, const QByteArray&) override;
    qint32 lineAnswer(HCALL, const QByteArray&) override;
    qint32 lineDrop(HCALL, const QByteArray&) override;
    qint32 lineHold(HCALL) override;
    qint32 lineUnhold(HCALL) override;
    qint32 lineCompleteCall(HCALL, quint32&, quint32, quint32) override;
    qint32 lineGetCallInfo(HCALL, LINECALLINFO&) override;
    qint32 lineGetCallStatus(HCALL, LINECALLSTATUS&) override;
    qint32 lineSetCallPrivilege(HCALL, quint32) override;
    qint32 lineSetMediaMode(HCALL, quint32) override;
    qint32 lineDeallocateCall(HCALL) override;
    qint32 lineGenerateDigits(HCALL, quint32, const QString&, quint32) override;
    qint32 lineMonitorDigits(HCALL, quint32) override;
    qint32 phoneInitializeEx(HPHONEAPP& app, TAPICallback callback, const QString& appName, quint32& numDevs,
                             quint32& apiVersion, PHONEINITIALIZEEXPARAMS& params) override;
    qint32 phoneInitialize(HPHONEAPP& app, TAPICallback callback, const QString& appName, quint32& numDevs) override;
    qint32 phoneShutdown(HPHONEAPP app) override;
    qint32 phoneNegotiateAPIVersion(HPHONEAPP app, quint32 deviceId, quint32 loVersion, quint32 hiVersion,
                                    quint32& apiVersion, LINEEXTENSIONID& extensionId) override;
    qint32 phoneNegotiateExtVersion(HPHONEAPP app, quint32 deviceId, quint32 apiVersion, quint32 extLoVersion,
                                    quint32 extHiVersion, quint32& extVersion) override;
    qint32 phoneGetDevCaps(HPHONEAPP app, quint32 deviceId, quint32 apiVersion, quint32 extVersion,
                           PHONECAPS& caps) override;
    qint32 phoneGetIcon(quint32 deviceId, const QString& deviceClass, QIcon& icon) override;
    qint32 phoneGetMessage(HPHONEAPP app, PHONEMESSAGE& message, quint32 timeout) override;
    qint32 phoneOpen(HPHONEAPP, quint32, HPHONE&, quint32, quint32, quint32, quint32) override;
    qint32 phoneClose(HPHONE) override;
    qint32 phoneGetStatus(HPHONE, PHONESTATUS&) override;
    qint32 phoneGetGain(HPHONE, quint32, quint32&) override;
    qint32 phoneGetVolume(HPHONE, quint32, quint32&) override;
    qint32 phoneSetGain(HPHONE, quint32, quint32) override;
    qint32 phoneSetVolume(HPHONE, quint32, quint32) override;
    qint32 phoneSetHookSwitch(HPHONE, quint32, quint32) override;
    qint32 phoneGetID(HPHONE, VARSTRING&, const QString&) override;
    qint32 phoneSetStatusMessages(HPHONE, quint32, quint32, quint32) override;
    qint32 phoneGetStatusMessages(HPHONE, quint32&, quint32&, quint32&) override;
    qint32 phoneGetDisplay(HPHONE, VARSTRING&) override;

private:
    struct Registration
    {
        bool phone = false;
        TAPICallback callback = nullptr;
        quint32 options = 1;
        std::shared_ptr<TAPIEvent> event;
        QList<LINEMESSAGE> queue;
        QPointer<QObject> context; ///< lives in the thread that registered
    };
    template <typename T>
    struct Device
    {
        T config;
        bool removed = false;
    };

    // Records the request and answers an injected error for it, if any.
    std::optional<qint32> request(const QString& function, QVariantList arguments);
    qint32 registerApp(bool phone, quint32& app, TAPICallback callback, quint32& numDevs, quint32 options,
                       std::shared_ptr<TAPIEvent>* event);
    void deliver(bool phone, const LINEMESSAGE& message);
    qint32 checkLine(quint32 app, quint32 deviceId, bool appNeeded) const;
    qint32 checkPhone(quint32 app, quint32 deviceId, bool appNeeded) const;
    qint32 negotiate(quint32 lo, quint32 hi, quint32 devLo, quint32 devHi, quint32& version, quint32 error) const;

    mutable std::mutex m_mutex;
    SimulatedConfiguration m_config;
    QList<Device<SimulatedLine>> m_lines;
    QList<Device<SimulatedPhone>> m_phones;
    QMap<quint32, Registration> m_apps;
    quint32 m_nextApp = 0x100;
    QList<SimulatedRequest> m_requests;
    QMap<QString, quint32> m_injected;
};

} // namespace kovaro::telephony
