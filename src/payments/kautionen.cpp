/*
 * Keeps the deposit ledger of one resident account in BUCHKAUT and builds what surrounds it: the
 * balance, the refund order, the statement query, the resident's deposit data and the deposit
 * list. Kautionskonto holds a connection and the house and account numbers, which its statements
 * use as keys. The balance is computed from entries already loaded, and the caller passes it on to
 * the refund. The list runs from saved choices through a filter to a finished SQL text with its
 * parameter values, which the caller executes.
 */
#include "payments/kautionen.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/ueberweisung.h"

namespace kovaro {

using db::Query;

// Deductions carry their own minus sign, so a plain sum gives the balance. Entries of 900 (marked
// as deposit payment), 10 interest and -200 give 900 paid in and a balance of 710. An empty list
// gives the initial values of both figures.
KautionsStand BerechneKautionsStand(const QList<KautionEintrag>& eintraege)
{
    KautionsStand s;
    for (const KautionEintrag& e : eintraege) {
        s.stand += e.betrag;
        if (e.einzahlung)
            s.eingezahlt += e.betrag;
    }
    return s;
}

QStringList KautionTextVorschlaege()
{
    return {QStringLiteral("Einzahlung"), QStringLiteral("Zinsen"), QStringLiteral("ZaSt."), QStringLiteral("Soli")};
}

QList<KautionEintrag> Kautionskonto::Eintraege() const
{
    QList<KautionEintrag> r;
    // NR breaks ties between entries of the same day, which keeps their order stable from one load
    // to the next.
    Query q(m_conn, QStringLiteral("select * from BUCHKAUT where ONR=:iONR and KNR=:iKNR order by datum, NR"));
    q.bind("iONR", m_onr).bind("iKNR", m_knr);
    for (q.exec(); q.next();) {
        KautionEintrag e;
        e.nr = int(q.asInt(QStringLiteral("NR")));
        e.onr = m_onr;
        e.knr = m_knr;
        e.datum = q.asDate(QStringLiteral("DATUM"));
        e.text = q.asString(QStringLiteral("TEXT"));
        e.betrag = moneyOf(q, QStringLiteral("BETRAG"));
        // Exactly "J" counts as a deposit payment; another stored value reads as false. The
        // writers below store "J" or "N" to match.
        e.einzahlung = q.asString(QStringLiteral("EINZAHLUNG")) == u"J";
        r << e;
    }
    return r;
}

// The entry comes in by value: its number and account are replaced here, whatever the caller had
// set, and the completed copy goes back. The row stores at most 50 characters of the text, while
// the returned entry keeps the text as it was passed.
KautionEintrag Kautionskonto::Neu(KautionEintrag e)
{
    // The number is drawn before the insert, so the returned entry can be used for a later change
    // or deletion without reading the row again.
    e.nr = int(m_conn.nextGeneratorValue(QStringLiteral("BUCHKAUT_NR_GEN")));
    e.onr = m_onr;
    e.knr = m_knr;
    Query q(m_conn, QStringLiteral("insert into BUCHKAUT (NR, ONR, KNR, DATUM, TEXT, BETRAG, EINZAHLUNG) "
                                   "values (:NR, :ONR, :KNR, :DATUM, :TEXT, :BETRAG, :EINZAHLUNG)"));
    q.bind("NR", e.nr).bind("ONR", m_onr).bind("KNR", m_knr).bind("DATUM", e.datum).bind("TEXT", e.text.left(50));
    q.bind("BETRAG", e.betrag.toDecimal()).bind("EINZAHLUNG", e.einzahlung ? "J" : "N").exec();
    return e;
}

void Kautionskonto::Aendern(const KautionEintrag& e)
{
    // House and account come from this object and not from the entry. Together with NR they limit
    // the update to this ledger, so an entry number belonging to another account matches no row.
    Query q(m_conn, QStringLiteral("update BUCHKAUT set DATUM=:DATUM, TEXT=:TEXT, BETRAG=:BETRAG, EINZAHLUNG=:EINZAHLUNG "
                                   "where NR=:NR and ONR=:ONR and KNR=:KNR"));
    q.bind("DATUM", e.datum).bind("TEXT", e.text.left(50)).bind("BETRAG", e.betrag.toDecimal());
    q.bind("EINZAHLUNG", e.einzahlung ? "J" : "N").bind("NR", e.nr).bind("ONR", m_onr).bind("KNR", m_knr).exec();
}

void Kautionskonto::Loeschen(int nr)
{
    Query q(m_conn, QStringLiteral("delete from BUCHKAUT where NR=:NR and ONR=:ONR and KNR=:KNR"));
    q.bind("NR", nr).bind("ONR", m_onr).bind("KNR", m_knr).exec();
}

QString Kautionskonto::LoeschFrage(const KautionEintrag& e)
{
    return QStringLiteral("Eintrag \"") + e.text + QStringLiteral("\" wirklich löschen?");
}

// Takes the balance as the caller computed it and does not read the ledger again. It adds no
// ledger entry of its own for the refund.
Kautionskonto::Rueckzahlung Kautionskonto::UeberweisungErstellen(Money stand, const QString& geldSymbol)
{
    // Zero is refused as well as a negative balance, and this happens before an order is
    // attempted.
    if (stand <= Money())
        return Rueckzahlung::NichtPositiv;
    const bool ok = UeberweisungsAuftraege(m_conn).Erzeugen(m_onr, m_knr, stand, QStringLiteral("Rueckzahlung Kaution"), -1,
                                                             geldSymbol);
    return ok ? Rueckzahlung::Erstellt : Rueckzahlung::KeineBankverbindung;
}

QString Kautionskonto::RueckzahlungText(Rueckzahlung r, Money betrag, const QString& geldSymbol)
{
    switch (r) {
    case Rueckzahlung::Erstellt:
        return QStringLiteral("Die Überweisung über ") + betrag.toString() + u' ' + geldSymbol +
               QStringLiteral(" wurde erstellt und in die Überweisungsliste aufgenommen (in Register "
                              "Buchhaltung-Überweisungen).");
    case Rueckzahlung::KeineBankverbindung:
        return QStringLiteral("Die Überweisungen konnte wegen fehlender oder unvollständiger Bankverbindung nicht erstellt "
                              "werden. Gehen Sie zuerst in Register Verwaltung -> Gruppe Wohnung -> Schalter Daten oder "
                              "Register Verwaltung -> Gruppe Wohnung -> Schalter Ausgezogene Bew. die Bankverbindung "
                              "vollständig ein.");
    case Rueckzahlung::NichtPositiv:
        // Leaves the switch for the shared return below, which also gives a value outside the
        // enumeration a message.
        break;
    }
    return QStringLiteral("Der rückzahlbare Betrag ist kleiner oder gleich Null. Überweisung kann nicht erstellt werden.");
}

QString KautionsabrechnungSql()
{
    // The inner join to BEWOHNER yields no rows without a resident record, whereas the left join
    // keeps the entries when KONTEN has no match and leaves KNRSTR null.
    return QStringLiteral("select K.NR, K.DATUM, K.TEXT, K.BETRAG, K.EINZAHLUNG, B.BNAME, B.BVNAME, B.BSTR, B.BPLZORT, "
                          "B.KAUT_VEREINBART, B.KAUT_BEZ_KONTO, B.KAUT_BANK, KO.KNRSTR from BUCHKAUT K "
                          "join BEWOHNER B on B.ONR=K.ONR and B.KNR=K.KNR left join KONTEN KO on KO.ONR=K.ONR and KO.KNR=K.KNR "
                          "where K.ONR=:IONR and K.KNR=:IKNR order by K.DATUM, K.NR");
}

KautionsStammdaten LeseKautionsStammdaten(db::Connection& conn, int onr, int knr)
{
    KautionsStammdaten d;
    Query q(conn, QStringLiteral("select KAUT_VEREINBART, KAUT_BEZ_KONTO, KAUT_KONTO, KAUT_BLZ, KAUT_BANK, KAUT_ABGERECHNET "
                                 "from bewohner where ONR=:IONR and KNR=:IKNR"));
    q.bind("IONR", onr).bind("IKNR", knr);
    // Without a matching resident the defaults are returned, so the caller cannot tell a missing
    // row from one with empty deposit data.
    if (q.execFirst()) {
        d.vereinbart = moneyOf(q, QStringLiteral("KAUT_VEREINBART"));
        d.kontoart = q.asString(QStringLiteral("KAUT_BEZ_KONTO"));
        d.konto = q.asString(QStringLiteral("KAUT_KONTO"));
        d.blz = q.asString(QStringLiteral("KAUT_BLZ"));
        d.bank = q.asString(QStringLiteral("KAUT_BANK"));
        d.abgerechnet = q.asDate(QStringLiteral("KAUT_ABGERECHNET"));
    }
    q.close();
    return d;
}

void SchreibeKautionsStammdaten(db::Connection& conn, int onr, int knr, const KautionsStammdaten& d)
{
    Query q(conn, QStringLiteral("update bewohner set KAUT_VEREINBART=:V, KAUT_BEZ_KONTO=:ART, KAUT_KONTO=:KONTO, "
                                 "KAUT_BLZ=:BLZ, KAUT_BANK=:BANK, KAUT_ABGERECHNET=:AB where ONR=:IONR and KNR=:IKNR"));
    // Texts are cut to fixed lengths before binding: 30 characters for account kind and number, 10
    // for the bank code and 27 for the bank name.
    q.bind("V", d.vereinbart.toDecimal()).bind("ART", d.kontoart.left(30)).bind("KONTO", d.konto.left(30));
    q.bind("BLZ", d.blz.left(10)).bind("BANK", d.bank.left(27));
    // An invalid date stands for "not settled" and is bound as an empty value instead of a date.
    q.bind("AB", d.abgerechnet.isValid() ? db::DbValue(d.abgerechnet) : db::DbValue());
    q.bind("IONR", onr).bind("IKNR", knr).exec();
}

// Just the house choice and the settlement choice are restored; house number, period and vacancy
// choice keep the defaults of the struct.
KautionslistenFilter LeseKautionslistenFilter(const IniFile& ini)
{
    KautionslistenFilter f;
    f.alleHaeuser = ini.ReadBool(QStringLiteral("KautListSort"), QStringLiteral("Alle"), true);
    f.abgerechnet = ini.ReadInteger(QStringLiteral("KautListSort"), QStringLiteral("Abgerechnet"), KautionslistenFilter::Alle);
    // The stored number must be one of the enumeration's values 0 to 3. An edited entry such as 7
    // falls back to Alle.
    if (f.abgerechnet < 0 || f.abgerechnet > 3)
        f.abgerechnet = KautionslistenFilter::Alle;
    return f;
}

void SchreibeKautionslistenFilter(IniFile& ini, const KautionslistenFilter& f)
{
    ini.WriteBool(QStringLiteral("KautListSort"), QStringLiteral("Alle"), f.alleHaeuser);
    ini.WriteInteger(QStringLiteral("KautListSort"), QStringLiteral("Abgerechnet"), f.abgerechnet);
}

KautionslistenAbfrage BaueKautionsliste(const KautionslistenFilter& f)
{
    KautionslistenAbfrage a;
    a.sql = QStringLiteral("select * from KAUTIONSLIST(:IONRVON, :IONRBIS, :IABGERECHNET,  :DTVON, :DTBIS, :BEWSTATUS) "
                           "where VEREINBART<>0");
    // The procedure has no parameter value for open deposits. It is therefore asked for all (0),
    // and this condition narrows its rows afterwards.
    if (f.abgerechnet == KautionslistenFilter::Offen)
        a.sql += QStringLiteral(" and Offen<0");
    a.sql += QStringLiteral(" order by ONR, KNR");
    // A single house becomes a range of one: house 12 gives 12 to 12, while all houses give 1 to
    // 999.
    a.onrVon = f.alleHaeuser ? 1 : f.haus;
    a.onrBis = f.alleHaeuser ? 999 : f.haus;
    // The filter's numbering differs from the procedure's: Abgerechnet 0 becomes 1,
    // NichtAbgerechnet 1 becomes 2, and both Alle and Offen become 0. Passing the filter value
    // straight through would select the wrong rows.
    a.abgerechnet = f.abgerechnet == KautionslistenFilter::Abgerechnet ? 1
                    : f.abgerechnet == KautionslistenFilter::NichtAbgerechnet ? 2
                                                                               : 0;
    // "Alle Bewohner" is expressed as a very wide period, so the same statement serves both cases
    // and the dates in the filter are ignored.
    a.von = f.alleBewohner ? QDate(1900, 1, 1) : f.von;
    a.bis = f.alleBewohner ? QDate(2050, 1, 1) : f.bis;
    a.bewStatus = f.leerstandAusblenden ? 1 : 0;
    return a;
}

} // namespace kovaro
