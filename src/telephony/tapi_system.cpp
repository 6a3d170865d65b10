/*
 * Receives telephony events through the provider's callbacks and routes them within the process.
 * LineCallback and PhoneCallback pack their arguments into one struct, and dispatch picks the
 * path: a reply is matched by request id in the pending table and handed to the component that
 * asked, anything else is broadcast to the components on the known forms. The manager holds the
 * shared state; a component enters itself on construction and withdraws itself and its pending
 * requests on destruction. Delivery is synchronous, so handlers run before the callback returns.
 */
#include "telephony/tapi_system.h"

#include <QCoreApplication>

namespace kovaro::telephony {

Q_LOGGING_CATEGORY(lcTapi, "kovaro.telephony", QtWarningMsg)

// --- Component -------------------------------------------------------------------------------------

TTAPIComponent::TTAPIComponent(QObject* owner) : QObject(owner)
{
    TTAPIMgr::Instance().RegisterComponent(this);
}

TTAPIComponent::~TTAPIComponent()
{
    // Existing() is used because Instance() would create a new manager here if the application
    // object had already deleted the old one.
    if (TTAPIMgr* mgr = TTAPIMgr::Existing()) {
        mgr->UnregisterComponent(this);
        // A reply that arrives after its requester is gone must find nobody rather than a dangling one.
        mgr->AsyncList().RemoveComponent(this);
    }
}

// --- Pending requests ---------------------------------------------------------------------------------

void TAsyncFuncList::Add(TAsyncFunc kind, quint32 requestId, TTAPIComponent* component)
{
    std::lock_guard lock(m_lock);
    m_entries.push_back({requestId, kind, component});
}

void TAsyncFuncList::Remove(quint32 requestId)
{
    std::lock_guard lock(m_lock);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->requestId == requestId) {
            m_entries.erase(it);
            return;
        }
    }
}

TAsyncFunc TAsyncFuncList::GetKind(quint32 requestId) const
{
    std::lock_guard lock(m_lock);
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->requestId == requestId)
            return it->kind;
    }
    return afUnknown;
}

TTAPIComponent* TAsyncFuncList::GetComponent(quint32 requestId) const
{
    std::lock_guard lock(m_lock);
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->requestId == requestId)
            return it->component;
    }
    return nullptr;
}

int TAsyncFuncList::Count() const
{
    std::lock_guard lock(m_lock);
    return int(m_entries.size());
}

void TAsyncFuncList::RemoveComponent(const TTAPIComponent* component)
{
    std::lock_guard lock(m_lock);
    // Compares addresses without dereferencing, so it works from the base destructor, when the
    // descendant part is already gone.
    std::erase_if(m_entries, [component](const Entry& e) { return e.component == component; });
}

// --- Manager -----------------------------------------------------------------------------------------

namespace {
TTAPIMgr* g_manager = nullptr;
}

TTAPIMgr::TTAPIMgr(QObject* owner) : QObject(owner) {}

// The application object becomes the parent and deletes the manager at its end; without one the
// parent would be null and nothing would delete it. The test and the creation are not locked, so
// the first call must not race with another thread.
TTAPIMgr& TTAPIMgr::Instance()
{
    if (!g_manager)
        g_manager = new TTAPIMgr(QCoreApplication::instance());
    return *g_manager;
}

TTAPIMgr* TTAPIMgr::Existing()
{
    return g_manager;
}

// Resets the global pointer, which component destructors, broadcasts and reply routing test before
// they touch the manager. The registry holds plain pointers, so clearing it deletes no component.
TTAPIMgr::~TTAPIMgr()
{
    m_components.clear();
    if (g_manager == this)
        g_manager = nullptr;
}

void TTAPIMgr::UnregisterComponent(TTAPIComponent* c)
{
    m_components.removeAll(c);
}

QList<QObject*> TTAPIMgr::Forms() const
{
    // An installed source replaces the list kept by AddForm completely; the two are not merged.
    if (m_formSource)
        return m_formSource();
    QList<QObject*> forms;
    for (const QPointer<QObject>& f : m_forms) {
        if (f)
            forms.append(f.data());
    }
    return forms;
}

void TTAPIMgr::AddForm(QObject* form)
{
    // Removing first keeps a form from being listed twice and moves it to the end: with A, B in
    // the list, adding A again gives B, A. Broadcasts follow this order when no source is
    // installed.
    RemoveForm(form);
    m_forms.append(form);
}

void TTAPIMgr::RemoveForm(QObject* form)
{
    m_forms.removeIf([form](const QPointer<QObject>& f) { return !f || f.data() == form; });
}

// --- Routing -------------------------------------------------------------------------------------------

void BroadcastTAPIMessage(const TTAPIMessage& message)
{
    TTAPIMgr* mgr = TTAPIMgr::Existing();
    if (!mgr)
        return;
    for (QObject* form : mgr->Forms()) {
        // A receiver may create or destroy components; walk a snapshot and skip the destroyed ones.
        const QObjectList owned = form->children();
        // Components created during the walk are not in this list and miss the current message.
        QList<QPointer<QObject>> receivers;
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            receivers.append(*it);
        for (const QPointer<QObject>& r : receivers) {
            // A null pointer casts to null, so one test covers destroyed objects and children that
            // are not telephony components.
            if (auto* c = dynamic_cast<TTAPIComponent*>(r.data()))
                c->HandleTAPIMessage(message);
        }
    }
}

namespace {

QString deviceKind(quint32 message)
{
    switch (message) {
    case LINE_ADDRESSSTATE: case LINE_CLOSE: case LINE_LINEDEVSTATE: case LINE_APPNEWCALL: case LINE_AGENTSPECIFIC:
    case LINE_AGENTSTATUS: case LINE_PROXYREQUEST: case LINE_AGENTSESSIONSTATUS: case LINE_QUEUESTATUS:
    case LINE_AGENTSTATUSEX: case LINE_GROUPSTATUS: case LINE_PROXYSTATUS:
        return QStringLiteral("hLINE");
    case LINE_CALLINFO: case LINE_CALLSTATE: case LINE_GATHERDIGITS: case LINE_GENERATE: case LINE_MONITORDIGITS:
    case LINE_MONITORMEDIA: case LINE_MONITORTONE:
        return QStringLiteral("hCALL");
    case LINE_DEVSPECIFIC: case LINE_DEVSPECIFICFEATURE:
        return QStringLiteral("hLineOrCall");
    case LINE_REPLY: case LINE_REQUEST: case LINE_CREATE: case LINE_REMOVE:
        return QStringLiteral("unused");
    default:
        return QStringLiteral("unbekannter Device Type");
    }
}

void writeDiagnostics(const QString& name, const QString& kind, const TTAPICallbackValues& v)
{
    // Instance 7, LINE_CLOSE and handle 12 with zero parameters give "Instanz 7: LINE_CLOSE
    // hLINE=12 P1=0 P2=0 P3=0".
    qCDebug(lcTapi).noquote() << QStringLiteral("Instanz %1: %2 %3=%4 P1=%5 P2=%6 P3=%7")
                                     .arg(v.dwCallbackInstance)
                                     .arg(name, kind)
                                     .arg(v.hDevice)
                                     .arg(v.dwParam1)
                                     .arg(v.dwParam2)
                                     .arg(v.dwParam3);
}

// A reply goes to the component that made the request, and to no other.
void routeReply(const TTAPICallbackValues& values, TTAPIMessage& message)
{
    TTAPIMgr* mgr = TTAPIMgr::Existing();
    if (!mgr)
        return;
    TAsyncFuncList& list = mgr->AsyncList();
    // For a reply, dwParam1 is the request id. Component and kind are read before Remove, and the
    // removal comes before the handler runs, so a handler may start a new request or delete its
    // component. No table lock is held during that call: the mutex is not recursive, and a handler
    // calling Add would otherwise block itself.
    TTAPIComponent* requester = list.GetComponent(values.dwParam1);
    const TAsyncFunc kind = list.GetKind(values.dwParam1);
    list.Remove(values.dwParam1);
    if (!requester)
        return; // a reply nobody waits for (its request was made before the table or its requester is gone)
    message.WParam = &kind;
    requester->HandleTAPIMessage(message);
}

void dispatch(const TTAPICallbackValues& values, quint32 replyMessage)
{
    TTAPIMessage message;
    message.LParam = &values;
    // The reply number differs between the line and phone services, so each callback passes its
    // own. A broadcast leaves WParam null.
    if (values.dwMessage == replyMessage)
        routeReply(values, message);
    else
        BroadcastTAPIMessage(message);
}

} // namespace

QString LineMessageName(quint32 message, quint32 param1)
{
    // Indexed by the message number itself, so the order must follow the numbers: entry 12 is
    // LINE_REPLY. Line and phone messages share one range, which is why PHONE_ names stand in
    // between.
    static const char* const names[] = {
        "LINE_ADDRESSSTATE", "LINE_CALLINFO", "LINE_CALLSTATE", "LINE_CLOSE", "LINE_DEVSPECIFIC",
        "LINE_DEVSPECIFICFEATURE", "LINE_GATHERDIGITS", "LINE_GENERATE", "LINE_LINEDEVSTATE", "LINE_MONITORDIGITS",
        "LINE_MONITORMEDIA", "LINE_MONITORTONE", "LINE_REPLY", "LINE_REQUEST", "PHONE_BUTTON", "PHONE_CLOSE",
        "PHONE_DEVSPECIFIC", "PHONE_REPLY", "PHONE_STATE", "LINE_CREATE", "PHONE_CREATE", "LINE_AGENTSPECIFIC",
        "LINE_AGENTSTATUS", "LINE_APPNEWCALL", "LINE_PROXYREQUEST", "LINE_REMOVE", "PHONE_REMOVE",
        "LINE_AGENTSESSIONSTATUS", "LINE_QUEUESTATUS", "LINE_AGENTSTATUSEX", "LINE_GROUPSTATUS", "LINE_PROXYSTATUS",
    };
    // LINE_PROXYSTATUS is 31 and the table has 32 entries, so this test keeps the index inside the
    // array.
    if (message > LINE_PROXYSTATUS)
        return QStringLiteral("unbekannte Nachricht");
    if (message == LINE_CALLSTATE)
        return QStringLiteral("LINE_CALLSTATE(%1)").arg(param1);
    if (message == LINE_LINEDEVSTATE)
        return QStringLiteral("LINE_LINEDEVSTATE (%1)").arg(param1);
    return QString::fromLatin1(names[message]);
}

QString PhoneMessageName(quint32 message)
{
    switch (message) {
    case PHONE_BUTTON: return QStringLiteral("PHONE_BUTTON");
    case PHONE_CLOSE: return QStringLiteral("PHONE_CLOSE");
    case PHONE_DEVSPECIFIC: return QStringLiteral("PHONE_DEVSPECIFIC");
    case PHONE_REPLY: return QStringLiteral("PHONE_REPLY");
    case PHONE_STATE: return QStringLiteral("PHONE_STATE");
    case PHONE_CREATE: return QStringLiteral("PHONE_CREATE");
    case PHONE_REMOVE: return QStringLiteral("PHONE_REMOVE");
    default: return QStringLiteral("PHONE_??");
    }
}

void LineCallback(quint32 hDevice, quint32 dwMessage, quint32 dwCallbackInstance, quint32 dwParam1, quint32 dwParam2,
                  quint32 dwParam3)
{
    const TTAPICallbackValues values{hDevice, dwMessage, dwCallbackInstance, dwParam1, dwParam2, dwParam3};
    // Tested first so that the strings are not built for each event while debug logging is off.
    if (lcTapi().isDebugEnabled())
        writeDiagnostics(LineMessageName(dwMessage, dwParam1), deviceKind(dwMessage), values);
    dispatch(values, LINE_REPLY);
}

void PhoneCallback(quint32 hDevice, quint32 dwMessage, quint32 dwCallbackInstance, quint32 dwParam1, quint32 dwParam2,
                   quint32 dwParam3)
{
    const TTAPICallbackValues values{hDevice, dwMessage, dwCallbackInstance, dwParam1, dwParam2, dwParam3};
    if (lcTapi().isDebugEnabled())
        writeDiagnostics(PhoneMessageName(dwMessage), QStringLiteral("hPHONE"), values);
    dispatch(values, PHONE_REPLY);
}

} // namespace kovaro::telephony
