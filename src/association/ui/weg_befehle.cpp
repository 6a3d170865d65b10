/*
 * Connects seven commands to the windows of the owners' association. A shared helper gives each
 * command its handler and its availability test. Two wrappers act before a window opens: one turns
 * away rental houses, the other sets the statement mode.
 */
#include "association/ui/weg_befehle.h"

#include "foundation/haus_auswahl.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"

namespace kovaro {

namespace {

/// Sets a handler that needs a call site of the main window; the command stays disabled without it.
template <typename Site>
void wegBefehl(CommandRegistry& c, const char* id, const Site& site, std::function<void()> handler)
{
    c.setHandler(QString::fromLatin1(id), std::move(handler));
    // A reference is captured, so the std::function itself must outlive the registry entry. The
    // WegFenster may go earlier, because its members are just references to those functions.
    c.setAvailability(QString::fromLatin1(id), [&site] { return bool(site); });
}

void ruecklagenkonten(const std::function<void()>& ruecklagenpositionen)
{
    if (Vars->Auswahl().Kontext().hausArt() == 0) {
        MsgDlg(QStringLiteral("Das aktuelle Haus ist ein Mietshaus. Es werden keine Rücklagekonten benötigt."), mtInformation, 0,
               mbOK);
        return;
    }
    ruecklagenpositionen();
}

void wirtschaftsplan(const std::function<void()>& plan, bool gemeinsam)
{
    // A joint plan for house kind 0 gives 5, for kind 1 it gives 4; a separate plan gives 4. The
    // mode must be set before plan(), since the wizard takes its title and help topic from it.
    Vars->AbrModus = gemeinsam && Vars->Auswahl().Kontext().hausArt() != 1 ? 5 : 4;
    plan();
}

} // namespace

void RegistriereWegBefehle(CommandRegistry& c, const WegFenster& f)
{
    wegBefehl(c, "Rcklagen1Click", f.Ruecklagenabrechnung, [&s = f.Ruecklagenabrechnung] { s(); });
    wegBefehl(c, "Rcklagenkonten1Click", f.Ruecklagenpositionen, [&s = f.Ruecklagenpositionen] { ruecklagenkonten(s); });
    wegBefehl(c, "NeueVorauszahlungen1Click", f.GeldAnpassen, [&s = f.GeldAnpassen] { s(1); });
    wegBefehl(c, "Beschlusssammlung1Click", f.Beschluesse, [&s = f.Beschluesse] { s(Vars->AktObjekt); });
    wegBefehl(c, "WEGVersammlung1Click", f.Versammlung, [&s = f.Versammlung] { s(); });
    wegBefehl(c, "WIPLgetrenntClick", f.Wirtschaftsplan, [&s = f.Wirtschaftsplan] { wirtschaftsplan(s, false); });
    wegBefehl(c, "WIPLgemeinsamClick", f.Wirtschaftsplan, [&s = f.Wirtschaftsplan] { wirtschaftsplan(s, true); });
}

} // namespace kovaro
