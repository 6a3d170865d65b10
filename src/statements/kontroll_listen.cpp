/*
 * Supplies the choices, page targets and SQL texts for the control lists of a statement run. The
 * caption of the chosen list drives the rest: it decides whether the resident/owner choice is
 * shown and which page opens. The rules look for fragments of these captions, so rewording a
 * caption means checking the fragments too.
 */
#include "statements/kontroll_listen.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro::kontrolle {

QStringList ListenEintraege(int hausArt, int land)
{
    QStringList l{QStringLiteral("Abrechnungs-Saldenliste drucken"),
                  QStringLiteral("Journal der umgelegten Umsätze (sortiert) drucken"),
                  QStringLiteral("Liste der Festbeträge/Anteile"),
                  QStringLiteral("Liste der Guthaben/Nachzahlungen (Umlagesummen pro Wohnung) drucken"),
                  QStringLiteral("Umlagekontroll-Liste drucken"),
                  QStringLiteral("PxT Liste (PersonenxTage) drucken"),
                  QStringLiteral("Liste der Zählerstände drucken")};
    if ((hausArt == 1 || hausArt == 2) && land == 1)
        l << QStringLiteral("Detaillierter Ust.-Ausweis für gewerbliche Eigentümer");
    return l;
}

// House kinds 0 and 1 have one fixed side, so the given choice is ignored for them. For other
// kinds the choice is kept, except that "both" falls back to residents when the list isn't the
// balance list.
Panel PanelRegel(int hausArt, const QString& listenText, int wahl)
{
    Panel p;
    if (hausArt == 0) {
        p.wahl = Bewohner;
        return p;
    }
    if (hausArt == 1) {
        p.wahl = Eigentuemer;
        return p;
    }
    p.sichtbar = true;
    for (const char* ohne : {"Guthaben", "Umlagekontroll", "Journal", "Detaillierter Ust"})
        if (listenText.contains(QString::fromUtf8(ohne)))
            p.sichtbar = false;
    p.beideAngeboten = listenText.contains(QStringLiteral("Abrechnungs-Saldenliste"));
    p.wahl = !p.beideAngeboten && wahl == BewohnerUndEigentuemer ? int(Bewohner) : wahl;
    return p;
}

int SaldenlisteIart(int hausArt, int wahl)
{
    // For other kinds the kind itself is the procedure's IART; a mixed house passes the panel
    // choice, so the numeric values of the choice constants matter.
    return hausArt == 2 ? wahl : hausArt;
}

QString SaldenlisteSql()
{
    return QStringLiteral("select * from ABRECHNUNGS_SALDENLISTE(:IONR, :IART)");
}

bool SaldenlisteHatZeilen(db::Connection& conn, int onr, int iart)
{
    db::Query q(conn, QStringLiteral("select first 1 KNR from ABRECHNUNGS_SALDENLISTE(:IONR, :IART)"));
    q.bind("IONR", onr).bind("IART", iart);
    return q.execFirst();
}

// A choice other than residents, including "both", leads to the owners' page. A caption that
// matches none of the fragments gives nullopt.
std::optional<ListenZiel> ListenSeite(const QString& listenText, int wahl)
{
    const bool bewohner = wahl == Bewohner;
    if (listenText.contains(QStringLiteral("PxT")))
        return bewohner ? ListenZiel{1, 6} : ListenZiel{2, 5};
    if (listenText.contains(QStringLiteral("Zählerstände")))
        return bewohner ? ListenZiel{1, 7} : ListenZiel{2, 6};
    if (listenText.contains(QStringLiteral("Festbeträge/Anteile")))
        return bewohner ? ListenZiel{1, 10} : ListenZiel{2, 8};
    return std::nullopt;
}

QStringList GewerblicheEigentuemer(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("select KNRSTR, KBEZ from nkmaster where ONR=:IONR and MWSTAUS<>0 order by KNR"));
    q.bind("IONR", onr);
    QStringList l;
    for (q.exec(); q.next();)
        l << q.asString(QStringLiteral("KNRSTR")) + u' ' + q.asString(QStringLiteral("KBEZ"));
    return l;
}

// The parameters differ: IKNR exists only when alle is false, so the caller must bind to match.
QString UstAusweisMasterSql(bool alle)
{
    if (alle)
        return QStringLiteral("select * from nkmaster where ONR=:IONR and MWSTAUS<>0 and KNR>200000 order by KNR");
    return QStringLiteral("select * from nkmaster where ONR=:IONR and KNR=:IKNR");
}

QString UstAusweisDetailSql()
{
    return QStringLiteral("select * from NKDETAIL where ONR=:IONR order by ONR,KNR,AbrNr DESC,KANRS");
}

QString UstSaetzeSql()
{
    return QStringLiteral("select * from ustsaetze");
}

} // namespace kovaro::kontrolle
