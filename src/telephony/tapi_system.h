#pragma once
// What every component of the telephony layer shares: the base class, the process-wide manager with
// the table of pending asynchronous requests, the two callbacks through which the provider reports
// events, and the routing of each message to the components it concerns.

#include "telephony/tapi_provider.h"
#include "telephony/tapi_types.h"

#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>

#include <functional>
#include <mutex>
#include <vector>

namespace kovaro::telephony {

/// The callbacks' diagnostic lines, written as debug messages of "kovaro.telephony"; off unless
/// switched on (the logging rule "kovaro.telephony.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcTapi)

/// Which asynchronous operation a pending request is; the ordinal is stored and reported.
enum TAsyncFunc : quint8 {
    afMakeCall, afDial, afAnswer, afDrop, afAccept, afRedirect, afHold, afUnHold, afSecureCall, afSetupTransfer,
    afCompleteTransfer, afBlindTransfer, afSwapHold, afForward, afPark, afUnPark, afSetupConference,
    afPrepareAddToConference, afAddToConference, afRemoveFromConference, afPickup, afUnknown, afSetCallParams,
    afSetHookSwitch, afSetGain, afCompleteCall, afGetAgentCaps
};

/// The six values of one callback, in the callback's order.
struct TTAPICallbackValues
{
    quint32 hDevice = 0, dwMessage = 0, dwCallbackInstance = 0, dwParam1 = 0, dwParam2 = 0, dwParam3 = 0;
};

/// The unit of routing, shaped like a window message. Lives on the callback's stack: a receiver
/// reads it during the call and keeps no reference.
struct TTAPIMessage
{
    static constexpr quint32 MessageNumber = 0x83E8; ///< the application message range 0x8000 + 1000
    quint32 Msg = MessageNumber;
    const TAsyncFunc* WParam = nullptr;            ///< a routed reply's kind; nullptr for a broadcast
    const TTAPICallbackValues* LParam = nullptr;
    qint32 Result = 0;

    [[nodiscard]] const TTAPICallbackValues& values() const { return *LParam; }
};

/// The base of every telephony component: placed on a form (its owner, the QObject parent) and fed
/// with the messages that concern it.
class TTAPIComponent : public QObject
{
public:
    explicit TTAPIComponent(QObject* owner);
    ~TTAPIComponent() override;

    /// The layer's version; the host refuses a layer below 3.8.
    [[nodiscard]] static double GetVersion() { return 3.8; }
    /// Receives one message; a descendant calls the inherited one first, then filters by its handle.
    virtual void HandleTAPIMessage(const TTAPIMessage& message) {}
};

/// The table of asynchronous requests whose reply has not arrived yet, guarded by its own lock.
class TAsyncFuncList
{
public:
    void Add(TAsyncFunc kind, quint32 requestId, TTAPIComponent* component);
    /// Deletes the first entry with the id; an unknown id changes nothing.
    void Remove(quint32 requestId);
    /// The kind of the last entry with the id; afUnknown when none matches.
    [[nodiscard]] TAsyncFunc GetKind(quint32 requestId) const;
    /// The component of the last entry with the id; nullptr when none matches.
    [[nodiscard]] TTAPIComponent* GetComponent(quint32 requestId) const;
    [[nodiscard]] int Count() const;
    /// Drops every entry of a component that goes away.
    void RemoveComponent(const TTAPIComponent* component);

private:
    struct Entry
    {
        quint32 requestId;
        TAsyncFunc kind;
        TTAPIComponent* component;
    };
    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
};

/// The process-wide manager: the component registry, the pending-request table and the forms that
/// broadcasts reach. Created with the first component, owned by the application object.
class TTAPIMgr : public QObject
{
public:
    /// The manager, created on first use.
    static TTAPIMgr& Instance();
    /// The manager when it exists.
    static TTAPIMgr* Existing();
    ~TTAPIMgr() override;

    [[nodiscard]] TAsyncFuncList& AsyncList() { return m_asyncList; }
    [[nodiscard]] const QList<TTAPIComponent*>& Components() const { return m_components; }
    void RegisterComponent(TTAPIComponent* c) { m_components.append(c); }
    void UnregisterComponent(TTAPIComponent* c);

    /// The application's forms in the order of the screen's form list. By default the forms entered
    /// with AddForm; the window layer may install its own source.
    [[nodiscard]] QList<QObject*> Forms() const;
    void SetFormSource(std::function<QList<QObject*>()> source) { m_formSource = std::move(source); }
    void AddForm(QObject* form);
    void RemoveForm(QObject* form);

private:
    explicit TTAPIMgr(QObject* owner);

    QList<TTAPIComponent*> m_components;
    TAsyncFuncList m_asyncList;
    QList<QPointer<QObject>> m_forms;
    std::function<QList<QObject*>()> m_formSource;
};

/// Delivers one message to every telephony component owned directly by one of the forms: the forms
/// first to last, a form's components last to first.
void BroadcastTAPIMessage(const TTAPIMessage& message);

/// The callbacks handed to the provider; a reply (LINE_REPLY, PHONE_REPLY) goes to its requester
/// alone, every other message to all.
void LineCallback(quint32 hDevice, quint32 dwMessage, quint32 dwCallbackInstance, quint32 dwParam1, quint32 dwParam2,
                  quint32 dwParam3);
void PhoneCallback(quint32 hDevice, quint32 dwMessage, quint32 dwCallbackInstance, quint32 dwParam1, quint32 dwParam2,
                   quint32 dwParam3);

/// The name of a line or phone message as the diagnostic lines write it.
[[nodiscard]] QString LineMessageName(quint32 message, quint32 param1);
[[nodiscard]] QString PhoneMessageName(quint32 message);

} // namespace kovaro::telephony
