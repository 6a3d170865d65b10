/*
 * Supplies the main window with what depends on the current house: its header data, the neighbour
 * to select after a deletion, the counters and the state of the menu items. LoadAktHausDaten is
 * the one that changes state; it fills TVars from the house context of the selection, and
 * LoadHausVerwalter adds the manager's profile. The counting functions each run one query on the
 * connection they are given. The menu functions only turn the house kind into a list that the
 * caller applies.
 */
#include "mainwindow/main_selection.h"

#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/managers.h"
#include "foundation/tvars.h"
#include "mainwindow/u2_dm.h"

namespace kovaro {


// Uses the main connection, not one passed in. vars.AktObjekt must be set to the wanted house
// before the call.
bool LoadAktHausDaten(TVars& vars)
{
    db::Connection& c = MainConnection();
    HausAuswahl& auswahl = vars.Auswahl();
    // The header is read anew each time (the invoice number restarts from the stored one), except
    // within a choice that has read the house already.
    if (!auswahl.KontextGelesen() || auswahl.Kontext().onr() != vars.AktObjekt)
        auswahl.Waehlen(c, vars.AktObjekt);
    const HausKontext& k = auswahl.Kontext();
    // Leaves before any of the fields below is assigned, so after false they still hold the values
    // of the house before.
    if (!k.gueltig())
        return false;
    // Both numbers start equal, from the number stored for the house.
    vars.RechNr = vars.RechNrAlt = k.rechNr();
    vars.RechNrStr = k.rechNrStr();
    vars.UstId = k.ustId();
    // For a house without a manager number the profile already in vars stays.
    if (k.verwNr())
        LoadHausVerwalter(vars, *k.verwNr());
    // The units are counted in the database on each call and written back into the selection with
    // the caption.
    auswahl.Aendern({.hausText = k.kurzText(), .anzEinheiten = ZaehleEinheiten(c, k.onr()).anzahl});
    vars.Schluessel = k.schluessel();
    return true;
}

void LoadHausVerwalter(TVars& vars, int verwNr)
{
    if (const auto r = Managers::load(MainConnection(), verwNr))
        vars.TakeVerwalterProfile(*r);
}

// Tries two queries in turn and returns the first hit. With houses 3, 5 and 9, removing 5 gives 3,
// and removing 3 gives 5 because nothing lower is left.
int FindNachbarNr(db::Connection& conn, int nr, bool forHouse, int onr)
{
    // By number order: the next lower number wins, else the next higher one.
    const QString below = forHouse ? QStringLiteral("select max(onr) as nr from objekte where ONR<:NR and ONR>0")
                                   : QStringLiteral("select max(enr) as nr from wohnung where ONR=:ONR and ENR<:NR");
    const QString above = forHouse ? QStringLiteral("select min(onr) as nr from objekte where ONR>:NR and ONR>0")
                                   : QStringLiteral("select min(enr) as nr from wohnung where ONR=:ONR and ENR>:NR");
    for (const QString& sql : {below, above}) {
        db::Query q(conn, sql);
        q.bind("NR", nr);
        // The house queries contain no :ONR, so it is bound for units alone.
        if (!forHouse)
            q.bind("ONR", onr);
        // max and min return one row even when nothing matches, with null in it, so the null test
        // decides whether a neighbour was found.
        if (q.execFirst() && !q.isNull(QStringLiteral("NR"))) {
            const int found = int(q.asInt(QStringLiteral("NR")));
            q.close();
            return found;
        }
    }
    // Neither a lower nor a higher number exists.
    return -1;
}

int ZaehleHaeuser(db::Connection& conn, bool alleObjekte, int verwNr)
{
    QString sql = QStringLiteral("select count(ONR) as ANZ from objekte where ONR<>0");
    if (!alleObjekte)
        sql += QStringLiteral(" and VERWNR=:VERWNR");
    db::Query q(conn, sql);
    // Has to follow the same condition as the text above, which adds :VERWNR.
    if (!alleObjekte)
        q.bind("VERWNR", verwNr);
    const int anz = q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
    q.close();
    return anz;
}

int ZaehleEinheitenGesamt(db::Connection& conn)
{
    // Both limits are exclusive: house 996 is counted, 997 is not. The managers' houses are not
    // told apart here.
    db::Query q(conn, QStringLiteral("select count(*) as ANZ from wohnung where ONR>0 and ONR<997"));
    const int anz = q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
    q.close();
    return anz;
}

EinheitenAnzahl ZaehleEinheiten(db::Connection& conn, int onr)
{
    // One query gives both values. Without units the count is 0 and min(enr) is null.
    db::Query q(conn, QStringLiteral("select count(*) as Anz, min(enr) as enr from wohnung where ONR=:ONR"));
    q.bind("ONR", onr);
    EinheitenAnzahl e;
    if (q.execFirst()) {
        e.anzahl = int(q.asInt(QStringLiteral("ANZ")));
        e.kleinsteEnr = int(q.asInt(QStringLiteral("ENR")));
        q.close();
    }
    return e;
}

// Expects 0 for a rental house, 1 for an owners' association and 2 for a house with both. Items of
// the residents' side depend on !weg and those of the owners' side on !miet, so kind 2 shows both
// sides.
std::vector<MenuItemState> KlassikMenuZustand(int hausArt)
{
    const bool miet = hausArt == 0;
    const bool weg = hausArt == 1;
    const bool beide = hausArt == 2;
    // An item without further arguments is enabled and has an empty caption, which leaves its text
    // unchanged.
    auto item = [](const char* key, bool visible, bool enabled = true, const QString& caption = QString()) {
        return MenuItemState{QString::fromLatin1(key), visible, enabled, caption};
    };
    // The two popup entries stay visible and are merely disabled; most others are hidden instead.
    // Captions that vary with the kind are given for each kind, so that switching houses replaces
    // the earlier text.
    return {
        item("popup:Bewohner", true, !weg),
        item("popup:Eigentuemer", true, !miet),
        item("Mieterhhung1Click", true, true,
             weg ? QStringLiteral("&Erhöhung (z.B. Hausgeld)") : QStringLiteral("&Erhöhungen (z.B. Miete)")),
        item("SonderumlageWEG1Click", !miet),
        item("MieteinnahmenClick", true, true, QStringLiteral("&Einnahmen")),
        item("AlterBewohner1Click", !weg),
        item("AlterEigentmer1Click", !miet),
        item("NKAbrechnungBewohnerClick", !weg),
        item("NeueVorauszahlungen1Click", !weg),
        item("WEGAbrechnunggetrenntClick", beide),
        item("WIPLgetrenntClick", beide),
        item("WEGAbrechnungEBgemeinsamClick", !miet, true,
             weg ? QStringLiteral("&WEG-Abrechnung") : QStringLiteral("&WEG-Abrechnung (E/B gemeinsam)")),
        item("WIPLgemeinsamClick", !miet, true,
             weg ? QStringLiteral("&Wirtschaftsplan") : QStringLiteral("&Wirtschaftsplan (E/B gemeinsam)")),
        item("WEGVersammlung1Click", !miet),
        item("Beschlusssammlung1Click", !miet),
        item("menu:ListenBewohner", !weg),
        item("menu:ListenEigentuemer", !miet),
        item("Rcklagen1Click", !miet),
        item("Rcklagenkonten1Click", !miet),
        item("KautionslisteAbrechnung1Click", !weg),
    };
}

std::vector<MenuItemState> RibbonMenuZustand(int hausArt)
{
    // True for kinds 1 and 2, the same condition as !miet in the classic menu.
    const bool shown = hausArt != 0;
    return {MenuItemState{QStringLiteral("SonderumlageWEG1Click"), shown, true, {}},
            MenuItemState{QStringLiteral("Beschlusssammlung1Click"), shown, true, {}}};
}

int ZaehleTermineHeute(db::Connection& conn, const QDate& heute)
{
    db::Query q(conn, QStringLiteral("select count(*) as anz from termine where DATUM = :DATUM"));
    q.bind("DATUM", heute);
    const int anz = q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
    q.close();
    return anz;
}

int ZaehleFaelligeZahlungen(db::Connection& conn, const QDate& heute, bool alleObjekte, int verwNr)
{
    // A row counts if it has no splitnr or if other rows name its ZTNR as their splitnr. If rows
    // 7, 8 and 9 all have splitnr 7, row 7 counts and 8 and 9 do not.
    QString sql = QStringLiteral(
        "select count(*) as anz from ztermin where (splitnr is null or ZTNR in (select distinct splitnr from ztermin "
        "where splitnr is not null)) and (FAELLIG>=:FVON and FAELLIG <= :FBIS) and Erzeugt IS NULL");
    if (!alleObjekte)
        sql += QStringLiteral(" and HAUS IN (select ONR from objekte where VERWNR=:VERWNR)");
    db::Query q(conn, sql);
    // Both ends are included: on the 20th the range runs from the 6th to the 21st.
    q.bind("FVON", heute.addDays(-14)).bind("FBIS", heute.addDays(1));
    if (!alleObjekte)
        q.bind("VERWNR", verwNr);
    const int anz = q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
    q.close();
    return anz;
}

} // namespace kovaro
