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

#include <functional>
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

/// How the called party answers an outgoing call of the simulation.
enum class SimulatedOutcome { Connect, Busy, Ringing };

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

    // Calls. A call arrives at one open line; its messages go to the registration that opened it.
    /// A call from `number` reaches the open line: a new call (with the privilege the line was opened
    /// with) and its offering. The call handle; 0 when the line is not open or wants no calls.
    HCALL IncomingCall(HLINE line, const QString& number, const QString& name = QString(), quint32 addressId = 0);
    /// The line rings (LINEDEVSTATE_RINGING with the ring count) when it asked for that state.
    void Ring(HLINE line, quint32 count);
    /// The other party hangs up: the call is disconnected (normally).
    void HangUp(HCALL call);
    /// Any state change of a call.
    void SetCallState(HCALL call, quint32 state, quint32 mode = 0);
    /// How the called party meets the next outgoing calls (connects, is busy, or lets it ring).
    void SetOutgoingOutcome(SimulatedOutcome outcome);
    /// The other party presses a digit; reported while the call's digits are monitored.
    void PressDigit(HCALL call, QChar digit);
    /// A tone the call monitors was heard.
    void DetectTone(HCALL call, quint32 appSpecific);
    [[nodiscard]] QList<HCALL> Calls() const;
    /// The state of a call (LINECALLSTATE_), 0 for an unknown call.
    [[nodiscard]] quint32 CallState(HCALL call) const;
    /// The parameter block the last lineOpen or lineMakeCall brought along (empty without one).
    [[nodiscard]] QByteArray LastCallParams() const;

    // Phones
    /// The user works the hookswitch of a phone device.
    void SetPhoneHookSwitch(quint32 deviceId, quint32 hookSwitchDev, quint32 mode);
    /// The phone device shows a new text.
    void SetPhoneDisplay(quint32 deviceId, const QString& text);

    /// The provider's own configuration dialog of a line device, shown by the window layer:
    /// it answers like lineConfigDialog. Without one the request only checks the device.
    using ConfigDialog = std::function<qint32(SimulatedTelephonyProvider& provider, quint32 deviceId,
                                              quintptr parent, const QString& deviceClass)>;
    void SetConfigDialog(ConfigDialog dialog);
    [[nodiscard]] SimulatedLine Line(quint32 deviceId) const;
    /// Changes the configuration bytes of a line device (what its configuration dialog edits).
    void SetLineConfig(quint32 deviceId, const QByteArray& config);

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
    struct OpenLine
    {
        quint32 app = 0, deviceId = 0, instance = 0, privileges = 0, mediaModes = 0;
        quint32 lineStates = 0, addressStates = 0;
        QMap<quint32, quint32> numRings;
    };
    struct Call
    {
        HLINE line = 0;
        quint32 addressId = 0, state = 0, mode = 0, privilege = 0, origin = 0, callId = 0, digitModes = 0;
        QString callerNumber, callerName, calledNumber;
    };
    struct OpenPhone
    {
        quint32 app = 0, deviceId = 0, instance = 0, privilege = 0;
        quint32 phoneStates = 0, buttonModes = 0, buttonStates = 0;
    };
    struct PhoneLevels
    {
        quint32 hookSwitch[3] = {1, 1, 1}; ///< handset, speaker, headset: on hook
        quint32 gain[3] = {0x8000, 0x8000, 0x8000};
        quint32 volume[3] = {0x8000, 0x8000, 0x8000};
    };

    // Records the request and answers an injected error for it, if any.
    std::optional<qint32> request(const QString& function, QVariantList arguments);
    qint32 registerApp(bool phone, quint32& app, TAPICallback callback, quint32& numDevs, quint32 options,
                       std::shared_ptr<TAPIEvent>* event);
    void deliver(bool phone, const LINEMESSAGE& message);
    /// Sends to one registration only.
    void deliverTo(quint32 app, const LINEMESSAGE& message);
    // The messages of a call, sent to the registration of its line (the lock is not held).
    void sendCallState(HCALL call, quint32 state, quint32 mode);
    void sendToLine(HLINE line, quint32 hDevice, quint32 message, quint32 p1, quint32 p2, quint32 p3);
    quint32 replyLater(HLINE line); // a request id whose success LINE_REPLY follows
    void sendPhoneState(quint32 deviceId, quint32 state, quint32 param2 = 0);
    qint32 checkCall(HCALL call) const;
    qint32 checkOpenPhone(HPHONE phone) const;
    static int hookIndex(quint32 hookSwitchDev);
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
    QMap<HLINE, OpenLine> m_openLines;
    QMap<HCALL, Call> m_calls;
    QMap<HPHONE, OpenPhone> m_openPhones;
    qint32 setPhoneLevel(const QString& name, HPHONE phone, quint32 hookSwitchDev, quint32 value, bool volume);
    QMap<quint32, PhoneLevels> m_phoneLevels;
    HLINE m_nextLine = 0x1000;
    HCALL m_nextCall = 0x2000;
    HPHONE m_nextPhone = 0x3000;
    quint32 m_nextRequest = 0x100; // clear of the 1 a call answers for a request made before
    quint32 m_tick = 1000;
    SimulatedOutcome m_outcome = SimulatedOutcome::Connect;
    QByteArray m_lastCallParams;
    ConfigDialog m_configDialog;
};

} // namespace kovaro::telephony
