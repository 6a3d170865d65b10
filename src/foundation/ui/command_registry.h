#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace kovaro {

/// What a command needs before it runs: rule 1 of the command catalogue.
enum class CommandNeed {
    Nothing,
    House,       ///< refuses with "Noch kein Haus angelegt." without a house
    HouseSilent, ///< does nothing without a house
    Unit,        ///< also refuses with "Noch keine Wohnung angelegt." without a unit
};

/// The handlers of the program's commands by id. The catalogue declares each command with what it
/// needs; the subsystem that owns a command's window sets its handler here, and whatever shows the
/// command (ribbon, menus, icon bars) follows `availabilityChanged`. It knows nothing of where a
/// command is shown: running one from a key, an item or a test goes through `trigger` alike.
class CommandRegistry : public QObject
{
    Q_OBJECT
public:
    explicit CommandRegistry(QObject* parent = nullptr);

    /// Makes a command known with what it needs (again: keeps its handler, changes the need).
    void declare(const QString& id, CommandNeed need);
    [[nodiscard]] bool has(const QString& id) const;
    /// The declared ids in the order they were declared.
    [[nodiscard]] QStringList ids() const { return m_order; }
    [[nodiscard]] CommandNeed need(const QString& id) const;

    /// Sets the handler of a declared command, replacing the previous one; unknown ids are ignored.
    void setHandler(const QString& id, std::function<void()> handler);
    [[nodiscard]] bool hasHandler(const QString& id) const;
    /// A handler that only forwards to a window connected from outside asks this whether the window
    /// is there; without it (or with no handler) the command is not available.
    void setAvailability(const QString& id, std::function<bool()> available);
    /// Whether the command has something to run: a handler, and the window it opens where it asks.
    [[nodiscard]] bool isAvailable(const QString& id) const;
    /// Announces the availability of every command again (after call sites were connected).
    void updateAvailability();

    /// Runs the command: checks what it needs (house, unit), then runs its handler, or `Unhandled`
    /// when there is none or it is not available.
    void trigger(const QString& id);
    /// Told of commands that have nothing to run yet; empty: such a command does nothing.
    std::function<void(const QString& id)> Unhandled;

    static const QString KeinHausText;
    static const QString KeineWohnungText;

signals:
    /// The handler or the availability test of a command changed, or everyone should look again.
    void availabilityChanged(const QString& id);

private:
    struct Entry
    {
        CommandNeed need = CommandNeed::Nothing;
        std::function<void()> handler;
        std::function<bool()> available;
    };

    QHash<QString, Entry> m_entries;
    QStringList m_order;
};

} // namespace kovaro
