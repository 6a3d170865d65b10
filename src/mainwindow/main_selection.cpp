#include "mainwindow/main_selection.h"

#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/managers.h"
#include "foundation/tvars.h"
#include "mainwindow/u2_dm.h"

namespace kovaro {


bool LoadAktHausDaten(TVars& vars)
{
    db::Connection& c = MainConnection();
    db::Query q(c, QStringLiteral("select ONR,OBEZ,OStrasse,BelNR,BSONST, RECHNR, RECHNRSTR, USTID, VERWNR from objekte "
                                  "where ONR=:ONR"));
    q.bind("ONR", vars.AktObjekt);
    if (!q.execFirst())
        return false;
    const QString hausText = Nr3(int(q.asInt(QStringLiteral("ONR")))) + QStringLiteral("  ") +
                             q.asString(QStringLiteral("OBEZ")).trimmed() + u' ' +
                             q.asString(QStringLiteral("OSTRASSE")).trimmed();
    vars.RechNr = vars.RechNrAlt = int(q.asInt(QStringLiteral("RECHNR")));
    vars.RechNrStr = q.asString(QStringLiteral("RECHNRSTR"));
    vars.UstId = q.asString(QStringLiteral("USTID"));
    AktHausArt = int(q.asInt(QStringLiteral("BSONST")));
    const std::optional<int> verwNr =
        q.isNull(QStringLiteral("VERWNR")) ? std::nullopt : std::optional<int>(int(q.asInt(QStringLiteral("VERWNR"))));
    q.close();

    if (verwNr)
        LoadHausVerwalter(vars, *verwNr);
    vars.Auswahl().Aendern({.hausText = hausText, .anzEinheiten = ZaehleEinheiten(c, vars.AktObjekt).anzahl});
    vars.LoadUmlageschluessel(vars.AktObjekt, false);
    return true;
}

void LoadHausVerwalter(TVars& vars, int verwNr)
{
    if (const auto r = Managers::load(MainConnection(), verwNr))
        vars.TakeVerwalterProfile(*r);
}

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
        if (!forHouse)
            q.bind("ONR", onr);
        if (q.execFirst() && !q.isNull(QStringLiteral("NR"))) {
            const int found = int(q.asInt(QStringLiteral("NR")));
            q.close();
            return found;
        }
    }
    return -1;
}

int ZaehleHaeuser(db::Connection& conn, bool alleObjekte, int verwNr)
{
    QString sql = QStringLiteral("select count(ONR) as ANZ from objekte where ONR<>0");
    if (!alleObjekte)
        sql += QStringLiteral(" and VERWNR=:VERWNR");
    db::Query q(conn, sql);
    if (!alleObjekte)
        q.bind("VERWNR", verwNr);
    const int anz = q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
    q.close();
    return anz;
}

int ZaehleEinheitenGesamt(db::Connection& conn)
{
    db::Query q(conn, QStringLiteral("select count(*) as ANZ from wohnung where ONR>0 and ONR<997"));
    const int anz = q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
    q.close();
    return anz;
}

EinheitenAnzahl ZaehleEinheiten(db::Connection& conn, int onr)
{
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

std::vector<MenuItemState> KlassikMenuZustand(int hausArt)
{
    const bool miet = hausArt == 0;
    const bool weg = hausArt == 1;
    const bool beide = hausArt == 2;
    auto item = [](const char* key, bool visible, bool enabled = true, const QString& caption = QString()) {
        return MenuItemState{QString::fromLatin1(key), visible, enabled, caption};
    };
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
    QString sql = QStringLiteral(
        "select count(*) as anz from ztermin where (splitnr is null or ZTNR in (select distinct splitnr from ztermin "
        "where splitnr is not null)) and (FAELLIG>=:FVON and FAELLIG <= :FBIS) and Erzeugt IS NULL");
    if (!alleObjekte)
        sql += QStringLiteral(" and HAUS IN (select ONR from objekte where VERWNR=:VERWNR)");
    db::Query q(conn, sql);
    q.bind("FVON", heute.addDays(-14)).bind("FBIS", heute.addDays(1));
    if (!alleObjekte)
        q.bind("VERWNR", verwNr);
    const int anz = q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
    q.close();
    return anz;
}

} // namespace kovaro
