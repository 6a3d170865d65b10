#pragma once

#include <QString>

namespace kovaro {

/// What the master-data page asks of the window that hosts it (the main window): its commands,
/// the planners and lists it opens, and the captions of the current house and unit.
class StammdatenHost
{
public:
    virtual ~StammdatenHost() = default;

    /// Runs a command of the host's command list by its id ("HStammdatenClick").
    virtual void RunCommand(const QString& id) = 0;
    virtual void ShowZahlungsplaner(int zeitArt) = 0;
    virtual void TermLabelClick() = 0;
    virtual void RefreshStatusZaehler(bool termine, bool zahlungen) = 0;
    virtual void ShowListenDialog(int gruppe, int listIndex, int haus, int kontoNr, int bankNr) = 0;
    /// While the global search is open, today's page is refused.
    [[nodiscard]] virtual bool SucheOffen() const = 0;
    [[nodiscard]] virtual QString HausCaption() const = 0;
    [[nodiscard]] virtual QString WhgCaption() const = 0;
};

} // namespace kovaro
