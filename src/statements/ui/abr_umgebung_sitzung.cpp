// The settings of a statement run taken from the session.
#include "statements/ui/abr_umgebung_sitzung.h"

#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "statements/abr_lauf.h"

#include <utility>

namespace kovaro {

// Collects the run settings from two sources, the session variables and the INI file.
AbrUmgebung AbrUmgebungAusSitzung(const TVars& vars, HausKontext haus)
{
    AbrUmgebung u;
    u.haus = std::move(haus);
    u.modus = vars.AbrModus;
    u.nachkommastellen = vars.AbrNachkommastellen;
    u.land = vars.Land;
    u.mwstSatz = vars.MwstSatz;
    u.geldSymbol = vars.GeldSymbol;
    u.briefkopf = {vars.VerwName, vars.VerwFirma, vars.VerwStr, vars.VerwOrt, vars.VerwTel, vars.VerwFax,
                   vars.UstId,    vars.RechNrStr};
    const IniFile ini = kovaIni();
    u.mawProzent = ini.ReadFloat(QStringLiteral("MAWagnis"), QStringLiteral("MAW"), 2.0);
    // The rate is stored per house number. haus was moved from above, so the number must come from
    // u.haus; a house without an entry gets the text "19,00", converted like a stored one.
    u.heizUstSatz = HeizUstSatzAusText(
        ini.ReadString(QStringLiteral("INTHK"), QString::number(u.haus.onr()), QStringLiteral("19,00")));
    return u;
}

} // namespace kovaro
