#pragma once

#include "foundation/ui/command_registry.h"
#include "mainwindow/main_selection.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace kovaro {

class RibbonBar;

/// Where an item of the main window sits: on the ribbon (with its tabs, quick-access bar and
/// application menu) or in the classic menu bar with its icon bars.
enum class CommandPlace { Ribbon, Classic };

/// The main window's catalogue and layout of commands. Every command has an id (the name of its
/// handler), a default caption, an icon of the icon theme and what it needs; the catalogue declares
/// them in its `CommandRegistry`, where the subsystem that owns the window a command opens sets its
/// handler (the main window only for commands on its own pages, selection and shell). The ribbon,
/// the classic menus and the icon bars link items to a command with their own caption and shortcut;
/// every linked item runs the command through the registry, and follows its availability. Later
/// subsystems add their commands to the catalogue table in main_commands.cpp and their places to
/// the layout tables beside it.
class MainCommands : public QObject
{
    Q_OBJECT
public:
    explicit MainCommands(QWidget* window);
    ~MainCommands() override;

    [[nodiscard]] bool has(const QString& id) const;
    [[nodiscard]] QStringList ids() const;
    /// The command's own action (carries the active shortcut, runs the handler); null when unknown.
    [[nodiscard]] QAction* action(const QString& id) const;
    [[nodiscard]] CommandNeed need(const QString& id) const;

    /// The handlers of the commands: where subsystems register theirs.
    [[nodiscard]] CommandRegistry& registry() { return m_registry; }

    // Forwarders to the registry for callers that have not moved to it yet.
    void setHandler(const QString& id, std::function<void()> handler);
    [[nodiscard]] bool hasHandler(const QString& id) const;
    void setAvailability(const QString& id, std::function<bool()> available);
    [[nodiscard]] bool isAvailable(const QString& id) const;
    /// Applies the availability to the items of every command again (after call sites were connected).
    void updateAvailability();
    /// The tooltip of an item whose window is not part of the program yet.
    static const QString NotAvailableText;
    /// Runs the command as a click on any of its items would (see `CommandRegistry::trigger`).
    void trigger(const QString& id);
    /// The registry's `Unhandled`: told of commands whose dialog is not part of the program yet (by
    /// default "Noch nicht verfügbar."): their items are disabled, but a command can still be run
    /// from elsewhere.
    std::function<void(const QString& id)>& Unhandled;

    /// An item linked to the command at a place, with its own caption (empty: the default) and the
    /// shortcut shown on it. The item belongs to `parent`.
    QAction* link(const QString& id, CommandPlace place, const QString& caption, const QKeySequence& shortcut,
                  QObject* parent);
    [[nodiscard]] QList<QAction*> links(const QString& id, CommandPlace place) const;
    /// Registers a submenu or popup group under a "menu:..." or "popup:..." key.
    void registerMenu(const QString& key, CommandPlace place, QAction* menuAction);
    /// The items (or menus) of a key at a place.
    [[nodiscard]] QList<QAction*> items(const QString& key, CommandPlace place) const;

    /// Only the shortcuts of the items at `place` are active.
    void activateShortcuts(CommandPlace place);
    /// Applies visibility, enabled state and caption to every item of each key at the place.
    void applyStates(const std::vector<MenuItemState>& states, CommandPlace place);

    // --- The layouts ---------------------------------------------------------------------------------
    /// A drop-down menu of the layout tables ("Hausmenue", "Kontenmenue", "Lastschriftmenue",
    /// "Ueberweisungsmenue", "ListenDruckPopup") built for a place.
    QMenu* buildMenu(const QString& name, CommandPlace place, QWidget* parent);
    /// The command groups of the ribbon tabs, the quick-access bar and the application menu. The
    /// tabs must exist; `widgets` supplies the items that are controls of the main window, by name.
    void buildRibbon(RibbonBar& ribbon, const QHash<QString, QWidget*>& widgets);
    /// The classic menu bar and its two icon bars.
    void buildClassic(QMenuBar& menuBar, QToolBar& upper, QToolBar& lower);

private:
    struct Command;
    Command* find(const QString& id) const;
    void applyAvailability(Command& c);
    void applyAvailability(QAction* item, bool available);

    QWidget* m_window;
    CommandRegistry m_registry;
    std::vector<Command*> m_commands;
    QHash<QString, Command*> m_byId;
    QHash<QString, QList<QAction*>> m_ribbonItems;
    QHash<QString, QList<QAction*>> m_classicItems;
    QHash<QAction*, QKeySequence> m_shortcuts;
};

/// A list command: the lists window for the current house, group (0 bookkeeping, 1 residents,
/// 2 owners) and list index; `konto` passes the account of a go-to command; `opNachKonten` ticks the
/// lists page's "by accounts" box.
struct ListenBefehl
{
    const char* id;
    int gruppe;
    int index;
    bool konto = false;
    bool opNachKonten = false;
};
[[nodiscard]] const std::vector<ListenBefehl>& ListenBefehle();

/// The ribbon tabs in their order (index = page index of the main window).
[[nodiscard]] QStringList RibbonTabNames();

} // namespace kovaro
