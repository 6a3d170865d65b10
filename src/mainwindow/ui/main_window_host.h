#pragma once

#include <QString>

class QWidget;

namespace kovaro {

struct StartupSettings;

/// What the start-up sequence and the exit (MainStartup) need of the main window. The main window
/// implements it and hands itself to MainStartup; its close handler asks
/// MainStartup::FormCloseQuery and closes only when that returns true. The sequence calls these in
/// the order of the start; none of them is called after a failed step.
class MainWindowHost
{
public:
    virtual ~MainWindowHost() = default;

    /// The main window itself: parent of the start's dialogs; the sequence sets its caption, its
    /// size limits and (at the first showing) its maximized state.
    [[nodiscard]] virtual QWidget* mainWidget() = 0;

    /// Before the first showing: the window's own KOVA.INI settings (the ribbon tab MainActiveTAB
    /// unless `settings.terminfenster`, the gross/net switch, the search option boxes and hints) and,
    /// when `settings.hauptfenstermax` is off, its bounds from KOVAFORMS.INI "Main", centred.
    virtual void RestoreWindowSettings(const StartupSettings& settings) = 0;

    /// Makes house `onr` and unit `enr` current (`TMain.SelectHaus`); `force` reloads even when
    /// the house does not change.
    virtual void SelectHaus(int onr, int enr, bool force) = 0;
    /// Counts the houses the manager sees (`TMain.CountHaeuser`): `TVars.AnzObjekte`, and the
    /// current house 0 when there is none, 1 when it was below 1.
    virtual void CountHaeuser() = 0;

    /// Shows the logged-in manager's name on the button "Verwalter".
    virtual void ShowVerwalter(const QString& name) = 0;

    /// After the settings and the current house are loaded: the window takes them over: colour
    /// style and its icons, currency captions and the period combo of list "1", the interface
    /// (ribbon or classic menu per `KlassikStil`, the postings-view page [MainBuchansicht]
    /// BUCHAN_AUS), the house and unit picker order (OSORT, ESORT), the postings-view options
    /// (LetztTage, EinfBuch, EinHaus), the recent documents, the country's menu entries and the
    /// caption of the what's-new entry.
    virtual void ApplyLoadedSettings() = 0;

    /// Shows the start page: with the ribbon the page of the active tab, or the master-data page
    /// on "Heute" when `terminfenster`; then the main notebook page for the interface.
    virtual void ShowStartPage(bool terminfenster) = 0;

    /// Exit, before the selection is saved: hides the ribbon's groups and tabs, the status bar and
    /// the search panel, and closes the postings view's query and the house and unit lists.
    virtual void PrepareClose() = 0;
    /// Exit, after the selection is saved: writes the window's own KOVA.INI settings (MainActiveTAB,
    /// [MainBuchansicht], [MAINSUCHE], the recent documents, QUICKSTARTBUTTONS<i>).
    virtual void SaveWindowSettings() = 0;
};

} // namespace kovaro
