#include "mainwindow/musterhaeuser.h"

#include "association/rueck_abrechnung.h"
#include "bookkeeping/auslieferung.h"
#include "bookkeeping/banken.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/op_teile.h"
#include "bookkeeping/pay_open_item.h"
#include "bookkeeping/umlageschluessel.h"
#include "bookkeeping/payment_context.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "heatingcosts/heizkost_einstellungen.h"
#include "mainwindow/global_objects.h"
#include "mainwindow/u2_dm.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/gesamt_anteile.h"
#include "masterdata/haus_anlage.h"
#include "masterdata/haus_banken.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/zahlungsarten.h"
#include "reports/konto_saldo.h"
#include "reports/u1_dm.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>

#include <array>
#include <stdexcept>

namespace kovaro {

namespace Musterhaeuser {

namespace {

QString g_musterOrdner;

using Auslieferung::Datei;

int musterGanz(const db::DbValue& v)
{
    return int(db::toString(v).trimmed().toInt());
}

QString musterText(const db::DbValue& v)
{
    return db::toString(v).trimmed();
}

/// An amount of a data file, written with a decimal point ("650.00").
Money musterBetrag(const db::DbValue& v)
{
    return db::isNull(v) ? Money() : Money::fromDecimal(db::Decimal::fromString(db::toString(v).trimmed()));
}

Datei datei(const char* name)
{
    return Auslieferung::lesen(datenOrdner() + QString::fromLatin1(name) + QStringLiteral(".tsv"));
}

[[noreturn]] void musterDateiFehler(const Datei& d, qsizetype zeile, const QString& grund)
{
    throw std::runtime_error(
        QStringLiteral("Die ausgelieferte Datei %1 ist in Zeile %2 fehlerhaft: %3").arg(d.pfad).arg(d.zeilenNr.value(zeile)).arg(grund).toStdString());
}

/// What a house's books need to know of its banks: the bank of each side's direct debits.
struct HausBanken
{
    int bewohner = -1;
    int eigentuemer = -1;
};

/// The banks of house `onr`: each one made as its editor makes it and linked as its ledger account.
HausBanken bankenAnlegen(db::Connection& conn, const Datei& banken, int onr, int hausArt)
{
    HausBanken ergebnis;
    for (qsizetype i = 0; i < banken.zeilen.size(); ++i) {
        if (musterGanz(banken.wert(i, QStringLiteral("ONR"))) != onr)
            continue;
        BankDaten b;
        b.art = musterGanz(banken.wert(i, QStringLiteral("ART")));
        b.kurzBez = musterText(banken.wert(i, QStringLiteral("KURZBEZ")));
        b.bezeichnung = musterText(banken.wert(i, QStringLiteral("BEZEICHNUNG")));
        b.blz = musterText(banken.wert(i, QStringLiteral("BLZ")));
        b.konto = musterText(banken.wert(i, QStringLiteral("KONTO")));
        b.inhaber = musterText(banken.wert(i, QStringLiteral("INHABER")));
        Banken::save(conn, b);
        const int knr = musterGanz(banken.wert(i, QStringLiteral("KNR")));
        if (!BankVerknuepfen(conn, onr, b.nr, knr, b.kurzBez, b.art == 1))
            musterDateiFehler(banken, i, QStringLiteral("das Konto %1 gibt es im Haus %2 schon.").arg(knr).arg(onr));
        const QString lastschrift = musterText(banken.wert(i, QStringLiteral("LASTSCHRIFT")));
        if (lastschrift == u"1")
            ergebnis.bewohner = b.nr;
        else if (lastschrift == u"2")
            ergebnis.eigentuemer = b.nr;
    }
    // One bank draws both sides' debits of an owners' association, as its dialog saves it.
    if (hausArt == hausWeg || ergebnis.eigentuemer == -1)
        ergebnis.eigentuemer = ergebnis.bewohner;
    if (ergebnis.bewohner == -1)
        throw std::runtime_error(QStringLiteral("Das Musterhaus %1 hat keine Bank für Lastschriften.").arg(onr).toStdString());
    return ergebnis;
}

/// The payment kinds of the file for house `onr`, in their order per side: the kinds the house has
/// already are taken over in turn, the rest added as the payment-kind dialog adds them.
void zahlungsartenAnlegen(db::Connection& conn, const Datei& arten, int onr)
{
    for (const bool bewohner : {true, false}) {
        QList<Zahlungsart> vorhanden = Zahlungsarten::Laden(conn, onr, bewohner);
        int n = 0;
        for (qsizetype i = 0; i < arten.zeilen.size(); ++i) {
            const int kklasse = musterGanz(arten.wert(i, QStringLiteral("KKLASSE")));
            if (musterGanz(arten.wert(i, QStringLiteral("ONR"))) != onr || (kklasse < 15) != bewohner)
                continue;
            if (n >= Zahlungsarten::MaxArten)
                musterDateiFehler(arten, i, QStringLiteral("mehr als %1 Zahlungsarten.").arg(Zahlungsarten::MaxArten));
            Zahlungsart art;
            if (n < vorhanden.size())
                art = vorhanden[n];
            art.onr = onr;
            art.bez = musterText(arten.wert(i, QStringLiteral("BEZ")));
            art.kklasse = kklasse;
            art.soll = musterGanz(arten.wert(i, QStringLiteral("SOLL")));
            art.monat = musterGanz(arten.wert(i, QStringLiteral("MONAT")));
            art.prior = musterGanz(arten.wert(i, QStringLiteral("PRIOR")));
            Zahlungsarten::Speichern(conn, art, n, false);
            ++n;
        }
    }
}

void hausAnlegen(db::Connection& conn, const Datei& objekte, qsizetype i, const Datei& banken, const Datei& arten, int verwNr,
                 QMap<int, HausBanken>& lastschriftBanken)
{
    const int onr = musterGanz(objekte.wert(i, QStringLiteral("ONR")));
    const int mkrnr = musterGanz(objekte.wert(i, QStringLiteral("MKRNR")));
    const int hausArt = musterGanz(objekte.wert(i, QStringLiteral("BSONST")));
    QString obez = musterText(objekte.wert(i, QStringLiteral("OBEZ")));
    QString strasse = musterText(objekte.wert(i, QStringLiteral("OSTRASSE")));
    QString ort = musterText(objekte.wert(i, QStringLiteral("OPLZORT")));
    // Name, street and town of a sample house are fixed: the file must hold exactly those.
    if (onr < 997 || onr > 999 || MusterhausZuruecksetzen(onr, obez, strasse, ort))
        musterDateiFehler(objekte, i, QStringLiteral("kein Musterhaus oder nicht seine Anschrift."));

    NeuesHausEinfuegen(conn, onr, verwNr);
    std::optional<HausSatz> satz = HausSatz::Lesen(conn, onr);
    if (!satz)
        musterDateiFehler(objekte, i, QStringLiteral("das Haus %1 wurde nicht angelegt.").arg(onr));
    for (qsizetype k = 0; k < objekte.kopf.size(); ++k)
        if (objekte.kopf[k] != u"ONR" && objekte.kopf[k] != u"MKRNR")
            satz->set(objekte.kopf[k], objekte.zeilen[i][k]);
    const HausBanken b = bankenAnlegen(conn, banken, onr, hausArt);
    lastschriftBanken.insert(onr, b);
    satz->setInt(QStringLiteral("LEVBANKNR"), b.bewohner);
    satz->setInt(QStringLiteral("LEVBANKNR2"), b.eigentuemer);
    satz->Post(conn);
    zahlungsartenAnlegen(conn, arten, onr);

    // The accounts and keys of the chart template, as a new house takes them over.
    Vars->LoadUmlageschluessel(mkrnr, true);
    if (UebernimmMusterkonten(conn, onr, mkrnr, hausArt) == 0)
        musterDateiFehler(objekte, i, QStringLiteral("der Musterkontenrahmen %1 hat keine Konten.").arg(mkrnr));
    NeuesHausAbschliessen(conn, onr, hausArt, obez);
}

void einheitenAnlegen(db::Connection& conn)
{
    const Datei wohnungen = datei("WOHNUNG");
    for (qsizetype i = 0; i < wohnungen.zeilen.size(); ++i)
        NeueEinheitEinfuegen(conn, musterGanz(wohnungen.wert(i, QStringLiteral("ONR"))), musterGanz(wohnungen.wert(i, QStringLiteral("ENR"))));
    Auslieferung::schreiben(conn, wohnungen, QStringLiteral("WOHNUNG"), QStringLiteral("ONR,ENR"));
    // The persons, shares and meters of the base accounts the data layer made with each unit.
    for (const char* tabelle : {"BEWOHNER", "EIGENTUEMER", "ANTEILE", "WZAEHLER"})
        Auslieferung::schreiben(conn, datei(tabelle), QString::fromLatin1(tabelle), QStringLiteral("ONR,KNR"));
    Auslieferung::schreiben(conn, datei("PERSONEN"), QStringLiteral("PERSONEN"), QString());

    // The personal accounts are named as the unit dialog names them.
    db::Query namen(conn, QStringLiteral("select W.ONR, W.BKNR, W.EKNR, W.EBEZ, B.BNAME, B.BVNAME, A.ENAME, A.EVNAME from WOHNUNG W "
                                         "left join BEWOHNER B on B.ONR = W.ONR and B.KNR = W.BKNR "
                                         "left join EIGENTUEMER E on E.ONR = W.ONR and E.KNR = W.EKNR "
                                         "left join EIGADR A on A.EIGNR = E.EIGNR and A.EIGNR > 0 "
                                         "where W.ONR between 997 and 999 order by W.ONR, W.ENR"));
    struct Name
    {
        int onr, knr;
        QString text;
    };
    QList<Name> liste;
    for (namen.exec(); namen.next();) {
        const int onr = int(namen.asInt("ONR"));
        const QString ebez = namen.asString("EBEZ").trimmed();
        liste << Name{onr, int(namen.asInt("BKNR")), KontoNameText(namen.asString("BNAME").trimmed(), namen.asString("BVNAME").trimmed(), ebez)};
        liste << Name{onr, int(namen.asInt("EKNR")), KontoNameText(namen.asString("ENAME").trimmed(), namen.asString("EVNAME").trimmed(), ebez)};
    }
    namen.close();
    for (const Name& n : std::as_const(liste))
        KontoBezSetzen(conn, n.onr, n.knr, n.text);
    conn.commitRetaining();
}

/// Number, account, payments per kind of every person with a monthly target.
struct MusterZahler
{
    int onr = 0;
    int knr = 0;
    std::array<Money, 9> betraege{};
    Money summe;
};

QList<MusterZahler> zahlerAus(const Datei& d)
{
    QList<MusterZahler> liste;
    for (qsizetype i = 0; i < d.zeilen.size(); ++i) {
        MusterZahler z;
        z.onr = musterGanz(d.wert(i, QStringLiteral("ONR")));
        z.knr = musterGanz(d.wert(i, QStringLiteral("KNR")));
        for (int k = 1; k <= 8; ++k) {
            z.betraege[size_t(k)] = musterBetrag(d.wert(i, QStringLiteral("Z%1").arg(k)));
            z.summe += z.betraege[size_t(k)];
        }
        if (!z.summe.isZero())
            liste << z;
    }
    return liste;
}

QString monatText(int monat)
{
    return QStringLiteral("%1/%2").arg(monat, 2, 10, QLatin1Char('0')).arg(Jahr);
}

/// The target postings of the year for every person, each paid on the third of its month through
/// the bank of its side's direct debits, less where the file of payments says otherwise.
void sollUndZahlungen(db::Connection& conn, PaymentContext& ctx, const QMap<int, HausBanken>& banken)
{
    QList<MusterZahler> zahler = zahlerAus(datei("BEWOHNER"));
    zahler += zahlerAus(datei("EIGENTUEMER"));
    const Datei abweichend = datei("ZAHLUNGEN");
    QMap<QString, Money> bezahlt;
    for (qsizetype i = 0; i < abweichend.zeilen.size(); ++i)
        bezahlt.insert(QStringLiteral("%1/%2/%3")
                           .arg(musterGanz(abweichend.wert(i, QStringLiteral("ONR"))))
                           .arg(musterGanz(abweichend.wert(i, QStringLiteral("KNR"))))
                           .arg(musterGanz(abweichend.wert(i, QStringLiteral("MONAT")))),
                       musterBetrag(abweichend.wert(i, QStringLiteral("BETRAG"))));

    for (int monat = 1; monat <= 12; ++monat) {
        for (const MusterZahler& z : std::as_const(zahler)) {
            const int bnr = DM_2->WriteSollstellung(z.onr, z.knr, QDate(Jahr, monat, 1), QString(), 0, z.summe, QString(),
                                                    QStringLiteral("Soll ") + monatText(monat), -1, ctx.arten(z.onr, z.knr),
                                                    z.betraege, false, 0, 7);
            const Money gezahlt = bezahlt.value(QStringLiteral("%1/%2/%3").arg(z.onr).arg(z.knr).arg(monat), z.summe);
            if (bnr <= 0 || gezahlt.isZero())
                continue;
            const HausBanken b = banken.value(z.onr);
            int bankKonto = -1;
            (void)PaySeveralOpenItems(ctx, {bnr}, {z.summe}, QStringLiteral("Zahlung ") + monatText(monat), gezahlt, QDate(Jahr, monat, 3),
                                      z.knr > 199999 ? b.eigentuemer : b.bewohner, bankKonto, {});
        }
        conn.commitRetaining();
    }
}

int musterKontoKlasse(db::Connection& conn, int onr, int knr)
{
    db::Query q(conn, QStringLiteral("select KKLASSE from KONTEN where ONR = :ONR and KNR = :KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    if (!q.execFirst())
        throw std::runtime_error(QStringLiteral("Das Musterhaus %1 hat kein Konto %2.").arg(onr).arg(knr).toStdString());
    return int(q.asInt("KKLASSE"));
}

int bankVon(db::Connection& conn, int onr, int knr)
{
    db::Query q(conn, QStringLiteral("select BANKNR from OBJBANKEN where ONR = :ONR and KNR = :KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    return q.execFirst() ? int(q.asInt("BANKNR")) : -1;
}

/// The allocation keys of the file, stored over the template's keys of the same number.
void schluesselAnlegen(db::Connection& conn)
{
    const Datei d = datei("BUSCHLU");
    for (qsizetype i = 0; i < d.zeilen.size(); ++i) {
        SchluesselAenderung a;
        a.Bez = musterText(d.wert(i, QStringLiteral("BEZ")));
        a.Einheit = musterText(d.wert(i, QStringLiteral("EINHEIT")));
        a.Art = musterGanz(d.wert(i, QStringLiteral("ART")));
        TUmlageschluessel::Speichern(conn, SchluesselOrt{false, false, musterGanz(d.wert(i, QStringLiteral("ONR")))},
                                     musterGanz(d.wert(i, QStringLiteral("NR"))), a);
    }
}

/// The quantity the file of fuel quantities gives the invoice of row `i` of `rechnungen`, if any.
std::optional<double> brennstoffMenge(const Datei& mengen, const Datei& rechnungen, qsizetype i)
{
    for (qsizetype k = 0; k < mengen.zeilen.size(); ++k) {
        bool gleich = true;
        for (const QString& spalte : {QStringLiteral("ONR"), QStringLiteral("DATUM"), QStringLiteral("KSOLL")})
            gleich = gleich && musterText(mengen.wert(k, spalte)) == musterText(rechnungen.wert(i, spalte));
        if (gleich)
            return musterText(mengen.wert(k, QStringLiteral("MENGE"))).toDouble();
    }
    return std::nullopt;
}

/// The invoices of the year, paid from a house bank, each with the house's next voucher number; a
/// fuel invoice answers the posting's question for its quantity from the file of fuel quantities.
void rechnungen(db::Connection& conn, PaymentContext& ctx)
{
    const Datei d = datei("BUCHUNGEN");
    const Datei mengen = datei("BRENNSTOFF");
    for (qsizetype i = 0; i < d.zeilen.size(); ++i) {
        TBuchungDaten b;
        b.Onr = musterGanz(d.wert(i, QStringLiteral("ONR")));
        ctx.HausWechsel(b.Onr);
        b.KSoll = musterGanz(d.wert(i, QStringLiteral("KSOLL")));
        b.KHaben = musterGanz(d.wert(i, QStringLiteral("KHABEN")));
        b.KlasseSoll = musterKontoKlasse(conn, b.Onr, b.KSoll);
        b.KlasseHaben = musterKontoKlasse(conn, b.Onr, b.KHaben);
        b.BankSoll = bankVon(conn, b.Onr, b.KSoll);
        b.BankHaben = bankVon(conn, b.Onr, b.KHaben);
        b.Datum = b.WDatum = QDate::fromString(musterText(d.wert(i, QStringLiteral("DATUM"))), Qt::ISODate);
        if (!b.Datum.isValid())
            musterDateiFehler(d, i, QStringLiteral("kein Datum."));
        b.Mwst = 0;
        b.Betrag = musterBetrag(d.wert(i, QStringLiteral("BETRAG")));
        b.BelegNr = ctx.Beleg().weiter();
        b.Text = musterText(d.wert(i, QStringLiteral("TEXT")));
        b.Art = 1;
        if (const std::optional<double> menge = brennstoffMenge(mengen, d, i))
            b.FrageBrennstoffmenge = [menge](const QString&, const QString&) { return menge; };
        int opNr = -1;
        DM_2->WriteBuchung(b, opNr);
    }
    conn.commitRetaining();
}

} // namespace

QString datenOrdner()
{
    return g_musterOrdner.isEmpty() ? QStringLiteral(":/data/mainwindow/musterhaeuser/") : g_musterOrdner;
}

void setDatenOrdner(const QString& ordner)
{
    g_musterOrdner = ordner.isEmpty() || ordner.endsWith(u'/') ? ordner : ordner + u'/';
}

void anlegen(db::Connection& conn)
{
    db::Query verwalter(conn, QStringLiteral("select min(NR) as NR from VERWALTER"));
    if (!verwalter.execFirst() || verwalter.isNull("NR"))
        throw std::runtime_error("Für die Musterhäuser fehlt der ausgelieferte Verwalter.");
    const int verwNr = int(verwalter.asInt("NR"));
    verwalter.close();

    // The owners first: a rental house names its owner, the owner rows point to theirs.
    Auslieferung::schreiben(conn, datei("EIGADR"), QStringLiteral("EIGADR"), QStringLiteral("EIGNR"));
    Auslieferung::zaehlerNachziehen(conn, QStringLiteral("EIGADR_EIGNR_GEN"), QStringLiteral("EIGADR"), QStringLiteral("EIGNR"));

    const Datei objekte = datei("OBJEKTE");
    const Datei banken = datei("BANKEN");
    const Datei arten = datei("VORAUSZ");
    QMap<int, HausBanken> lastschriftBanken;
    for (qsizetype i = 0; i < objekte.zeilen.size(); ++i)
        hausAnlegen(conn, objekte, i, banken, arten, verwNr, lastschriftBanken);
    schluesselAnlegen(conn);
    einheitenAnlegen(conn);
    for (const int onr : lastschriftBanken.keys())
        RecalcGesamtAnteile(conn, *Vars, onr);
    conn.commitRetaining();

    PaymentContext ctx(conn, *DM_2, *Vars);
    OPTeile.Clear();
    sollUndZahlungen(conn, ctx, lastschriftBanken);
    rechnungen(conn, ctx);
    // A house that settles its heating with the program's own statement (its results of the year
    // are in the data files) has its fuel account flagged as the heating-cost dialog leaves it;
    // flagged only now, so that the invoices are posted without the fuel-quantity question.
    {
        std::vector<std::pair<int, int>> brennstoff;
        db::Query q(conn, QStringLiteral("select ONR, BRENNKOSTKTO from OBJEKTE where ONR between 997 and 999 and "
                                         "HEIZEXTERN = 'N' and BRENNKOSTKTO is not null"));
        for (q.exec(); q.next();)
            brennstoff.emplace_back(int(q.asInt("ONR")), int(q.asInt("BRENNKOSTKTO")));
        q.close();
        for (const auto& [onr, knr] : brennstoff)
            heating::BrennstoffKontoSetzen(conn, onr, knr);
    }
    for (const int onr : lastschriftBanken.keys()) {
        ctx.HausWechsel(onr);
        ctx.SaveBelegNr(onr);
        // The reserves statement opens on the key its shares are computed by.
        RueckLSchluesselVorgeben(conn, onr);
    }
    conn.commitRetaining();
}

} // namespace Musterhaeuser

void MusterhausLader::load(const db::ConnectParams& params)
{
    // The program's own global objects (when it has made them) step aside for the time of the load.
    TVars* const vars = Vars;
    TMain_DM* const mainDM = Main_DM;
    TDM_2* const dm2 = DM_2;
    TU1_DM* const u1 = U1_DM;
    TU2_DM* const u2 = U2_DM;
    U1_DM = nullptr;
    U2_DM = nullptr;
    const auto zurueck = qScopeGuard([&] {
        Vars = vars;
        Main_DM = mainDM;
        DM_2 = dm2;
        U1_DM = u1;
        U2_DM = u2;
        OPTeile.Clear();
        if (dm2)
            SetKontoSaldoAltQuelle([](int onr, int knr, const QDate& datum, bool mitSoll, bool nachWDatum) {
                return DM_2->GetKontoSaldoAlt(onr, knr, datum, mitSoll, nachWDatum);
            });
    });

    QDir progDir = QFileInfo(params.database).absoluteDir();
    progDir.cdUp();
    GlobalObjects eigene(progDir.absolutePath(), GlobalObjects::Umfang::OhneListen);
    Main_DM->AdminUser = params.user;
    Main_DM->AdminPassword = params.password;
    Main_DM->IBDatabase1.attach(params);
    const auto trennen = qScopeGuard([] { Main_DM->Disconnect(); });
    db::Connection& conn = Main_DM->IBDatabase1;
    Vars->LoadStatusSettings();
    Musterhaeuser::anlegen(conn);
    conn.commit();
}

} // namespace kovaro
