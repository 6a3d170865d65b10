/*
 * Keeps a table of commands by id and runs them on request. A command must be declared before a
 * handler or an availability test can be attached, since both setters ignore unknown ids. trigger
 * first checks the house and unit counts in the global Vars, then the availability test, and
 * finally runs the handler or reports to Unhandled. Changes to handlers and tests are announced by
 * availabilityChanged.
 */
#include "foundation/ui/command_registry.h"

#include "foundation/messages.h"
#include "foundation/tvars.h"

namespace kovaro {

const QString CommandRegistry::KeinHausText = QStringLiteral("Noch kein Haus angelegt.");
const QString CommandRegistry::KeineWohnungText = QStringLiteral("Noch keine Wohnung angelegt.");

CommandRegistry::CommandRegistry(QObject* parent) : QObject(parent) {}

void CommandRegistry::declare(const QString& id, CommandNeed need)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end()) {
        m_entries.insert(id, Entry{need, {}, {}});
        m_order << id;
    } else {
        // The id is already in m_order, so declaring it again neither duplicates it nor moves it.
        it->need = need;
    }
}

bool CommandRegistry::has(const QString& id) const
{
    return m_entries.contains(id);
}

CommandNeed CommandRegistry::need(const QString& id) const
{
    const auto it = m_entries.constFind(id);
    // An undeclared id reads as needing nothing; use has() to tell the two apart.
    return it == m_entries.cend() ? CommandNeed::Nothing : it->need;
}

void CommandRegistry::setHandler(const QString& id, std::function<void()> handler)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    it->handler = std::move(handler);
    emit availabilityChanged(id);
}

bool CommandRegistry::hasHandler(const QString& id) const
{
    const auto it = m_entries.constFind(id);
    return it != m_entries.cend() && it->handler;
}

void CommandRegistry::setAvailability(const QString& id, std::function<bool()> available)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    it->available = std::move(available);
    emit availabilityChanged(id);
}

bool CommandRegistry::isAvailable(const QString& id) const
{
    const auto it = m_entries.constFind(id);
    // The test runs only when a handler exists, and a missing test counts as available.
    return it != m_entries.cend() && it->handler && (!it->available || it->available());
}

void CommandRegistry::updateAvailability()
{
    for (const QString& id : std::as_const(m_order))
        emit availabilityChanged(id);
}

void CommandRegistry::trigger(const QString& id)
{
    const auto it = m_entries.constFind(id);
    if (it == m_entries.cend())
        return;
    const CommandNeed need = it->need;
    // Without Vars both counts are zero, so commands that need a house or a unit are refused.
    const int houses = Vars ? Vars->AnzObjekte : 0;
    const int units = Vars ? Vars->AnzEinheiten : 0;
    switch (need) {
    case CommandNeed::HouseSilent:
        if (houses < 1)
            return;
        break;
    // A unit command passes the house check first, so with neither present only the house message
    // appears.
    case CommandNeed::House:
    case CommandNeed::Unit:
        if (houses < 1) {
            MsgDlg(KeinHausText, mtInformation, 0, mbOK);
            return;
        }
        if (need == CommandNeed::Unit && units < 1) {
            MsgDlg(KeineWohnungText, mtInformation, 0, mbOK);
            return;
        }
        break;
    case CommandNeed::Nothing:
        break;
    }
    // A copy: the handler may replace itself (or others) while it runs.
    const std::function<void()> handler = it->handler;
    // Also copied, as the test itself may change the registry before the handler is called.
    const std::function<bool()> available = it->available;
    if (handler && (!available || available()))
        handler();
    else if (Unhandled)
        Unhandled(id);
}

} // namespace kovaro
