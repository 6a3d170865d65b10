/*
 * Reads the persons of a sub-account from the database and translates numeric go-to codes into
 * command ids. The two functions are independent of each other and keep no state.
 */
#include "mainwindow/main_befehle.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <QStringList>

namespace kovaro {

using db::Query;

QList<FruehererBewohner> FruehereBewohnerLesen(db::Connection& conn, int onr, int knr)
{
    // The account number alone decides the table: 199999 is looked up in bewohner, 200000 in
    // eigentuemer.
    const bool bewohner = knr < 200000;
    // Both selects give their columns the same names (HName, Vorname, Beginn, Ende), so
    // AltePersonAusZeile can read either result. A renamed alias must change in both. The owner
    // select is an inner join: an owner without a matching eigadr row is not listed.
    Query q(conn, bewohner
                      ? QStringLiteral("select BName as HName, BVName as Vorname, VBEGINN as Beginn, VENDE as Ende, ENR, KNR, ONR "
                                       "from bewohner where ONR=:ONR and KNR=:KNR")
                      : QStringLiteral("select a.EName as HName, a.EVName as Vorname, e.EZBEGINN as Beginn, e.EZENDE as Ende, "
                                       "e.ENR, e.KNR, e.ONR from eigentuemer e, eigadr a "
                                       "where e.ONR=:ONR and e.KNR=:KNR and e.eignr = a.eignr"));
    q.bind("ONR", onr).bind("KNR", knr);
    QList<FruehererBewohner> rows;
    for (q.exec(); q.next();)
        rows << AltePersonAusZeile(q);
    return rows;
}

// The codes 1 to 5 and 7 to 11 name the same five commands, six apart: 2 and 8 both give
// Kontoauszug1Click.
QString GotoBefehlId(int code)
{
    switch (code) {
    case 1:
    case 7:
        return QStringLiteral("NormaleVorauszahlung1Click");
    case 2:
    case 8:
        return QStringLiteral("Kontoauszug1Click");
    case 3:
    case 9:
        return QStringLiteral("dxBarButtonKontenblattClick");
    case 4:
    case 10:
        return QStringLiteral("MieteinnahmenClick");
    case 5:
    case 11:
        return QStringLiteral("Mahnliste1Click");
    case 12:
        return QStringLiteral("Textverarbeitung1Click");
    case 13:
        return QStringLiteral("NamenSuchenClick");
    case 16:
        return QStringLiteral("Journal1Click");
    case 17:
        return QStringLiteral("BankkontoListClick");
    case 18:
        return QStringLiteral("KontenClick");
    case 19:
        return QStringLiteral("Umlageschlssel1Click");
    case 30:
        return QStringLiteral("OffenePostenbersicht2Click");
    case 31:
        return QStringLiteral("Saldenliste1Click");
    case 32:
        return QStringLiteral("ESaldenlisteClick");
    case 33:
        return QStringLiteral("Zahlungsbersicht1Click");
    case 34:
        return QStringLiteral("Einzelkontoauszug1Click");
    case 35:
        return QStringLiteral("EEinzelkontoauszugClick");
    default:
        // Reached for codes not listed, such as 6, 14 or 20; callers have to test for the empty id
        // before running a command.
        return {};
    }
}

} // namespace kovaro
