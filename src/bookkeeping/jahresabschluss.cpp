#include "bookkeeping/jahresabschluss.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/konto_klassen.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/index_statistics.h"
#include "foundation/messages.h"
#include "foundation/progress.h"
#include "foundation/tvars.h"
#include "foundation/wait_cursor.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace kovaro {

namespace {

const QString kDatum = QStringLiteral("dd.MM.yyyy");

/// Whether a period date lies in or before the closed year. A house without the date has no
/// period after the year either, so it is refused like one still running.
bool nichtNach(const QDate& d, const QDate& ende)
{
    return !d.isValid() || d <= ende;
}

QDate frueher(const QDate& a, const QDate& b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return std::min(a, b);
}

QDate spaeter(const QDate& a, const QDate& b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return std::max(a, b);
}

/// Balance accounts whose carried balance the run writes anew: reserve investments up to liabilities.
constexpr int kKlasseVon = 22;
constexpr int kKlasseBis = 27;
constexpr int kKlasseVerbindlichkeit = 27;

/// A plain posting of a collector that the run keeps stays with it: only the collectors of the
/// closed years have gone by then, so every collector still stored is a kept one.
const QString kNichtImBehaltenenSammler = QStringLiteral(
    " and (LBNR is null or not exists (select 1 from slevbuch s where s.LBNR = buchung.LBNR))");

} // namespace

TJahresabschluss::TJahresabschluss(db::Connection& conn) : m_conn(conn) {}

bool TJahresabschluss::SaldovortragskontoVorhanden()
{
    db::Query q(m_conn, QStringLiteral("select KNR from konten where ONR=0 and KNR=:KNR"));
    q.bind("KNR", kSaldovortrag);
    const bool da = q.execFirst();
    q.close();
    return da;
}

QList<int> TJahresabschluss::Jahre(int aktJahr)
{
    QList<int> jahre;
    for (int j = aktJahr - 10; j <= aktJahr + 10; ++j)
        jahre << j;
    return jahre;
}

QList<JAbschlHaus> TJahresabschluss::Haeuser()
{
    QList<JAbschlHaus> haeuser;
    db::Query q(m_conn, QStringLiteral("select ONR, OBEZ, BSONST, BKVON, BKBIS, HKVON, HKBIS from objekte where ONR>0 order by ONR"));
    for (q.exec(); q.next();) {
        JAbschlHaus h;
        h.Onr = int(q.asInt(QStringLiteral("ONR")));
        h.Obez = q.asString(QStringLiteral("OBEZ"));
        h.BSonst = int(q.asInt(QStringLiteral("BSONST")));
        h.BkVon = q.asDate(QStringLiteral("BKVON"));
        h.BkBis = q.asDate(QStringLiteral("BKBIS"));
        h.HkVon = q.asDate(QStringLiteral("HKVON"));
        h.HkBis = q.asDate(QStringLiteral("HKBIS"));
        haeuser << h;
    }
    return haeuser;
}

std::optional<JAbschlAblehnung> TJahresabschluss::PeriodenPruefung(int jahr, const QList<JAbschlHaus>& haeuser)
{
    const QDate ende(jahr, 12, 31);
    const QString y = QString::number(jahr);
    for (const JAbschlHaus& h : haeuser) {
        QString grund;
        if (nichtNach(h.BkVon, ende))
            grund = QStringLiteral("Betriebskosten");
        // An owners' association bills no heating period of its own.
        else if (h.BSonst != 1 && nichtNach(h.HkVon, ende))
            grund = QStringLiteral("Heizkosten");
        if (grund.isEmpty())
            continue;
        JAbschlAblehnung a;
        a.Onr = h.Onr;
        a.Text = QStringLiteral("Buchungen für das Jahr %1 können nicht gelöscht werden, da der %2-Abrechnungszeitraum noch in "
                                "diesem Zeitraum liegt.\n\nStellen Sie für das unten markierte Haus im Register Verwaltung -> "
                                "Gruppe Haus -> Schalter Daten zuerst einen neuen Abrechnungszeitraum nach %1 ein.")
                     .arg(y, grund);
        return a;
    }
    return std::nullopt;
}

std::optional<JAbschlAblehnung> TJahresabschluss::WertstellungsPruefung(int jahr, const QList<JAbschlHaus>& haeuser)
{
    const QDate ende(jahr, 12, 31);
    db::Query q(m_conn, QStringLiteral("select ONRSOLL, ONRHABEN from buchung where (wdatum>=:DTAbrVON and wDatum<=:DTAbrBIS) "
                                       "and Datum<=:DTBIS and (ONRSOLL=:ONR1 or ONRHABEN=:ONR2)"));
    for (const JAbschlHaus& h : haeuser) {
        const QDate von = frueher(h.BkVon, h.HkVon);
        const QDate bis = spaeter(h.BkBis, h.HkBis);
        if (!von.isValid() || !bis.isValid())
            continue;
        q.bind("DTAbrVON", von).bind("DTAbrBIS", bis).bind("DTBIS", ende).bind("ONR1", h.Onr).bind("ONR2", h.Onr);
        if (!q.execFirst())
            continue;
        int haus = int(q.asInt(QStringLiteral("ONRSOLL")));
        if (haus == 0)
            haus = int(q.asInt(QStringLiteral("ONRHABEN")));
        q.close();
        JAbschlAblehnung a;
        a.Text = QStringLiteral("Buchungen bis einschliesslich ") + QString::number(jahr) +
                 QStringLiteral(" können noch nicht abgeschlossen werden, da noch Buchungen mit Wertstellungsdatum im "
                                "Abrechnungszeitraum vorhanden sind (Siehe Haus ") +
                 QString::number(haus) + QStringLiteral(" Register Listen -> Bereich Journal -> W-Datum-Zeitraum ") +
                 von.toString(kDatum) + QStringLiteral(" bis ") + bis.toString(kDatum) + QStringLiteral(")");
        return a;
    }
    return std::nullopt;
}

bool TJahresabschluss::AndererBenutzerAngemeldet()
{
    return m_conn.attachmentCount() > 1;
}

QString TJahresabschluss::MeldungKontostaende()
{
    return QStringLiteral("Kontostände aller Häuser und Banken wurden aktualisiert");
}

QString TJahresabschluss::MeldungGeloescht(int jahr)
{
    const QString y = QString::number(jahr);
    return QStringLiteral("Alte Buchungen bis einschliesslich ") + y + QStringLiteral(" wurden gelöscht.\n") +
           QStringLiteral("Buchungen mit Wertstellungsdatum nach ") + y + QStringLiteral(" wurden nicht gelöscht.\n") +
           QStringLiteral("EB-Werte der Bestandskonten wurden angepasst.");
}

QString TJahresabschluss::MeldungAndererBenutzer()
{
    return QStringLiteral("Ein anderer Benutzer hat noch Zugriff auf die Kovaro Datenbank. Jahresabschluss nicht möglich. "
                          "Stellen Sie sicher, dass alle Benutzer Kovaro geschlossen haben.");
}

QString TJahresabschluss::MeldungKein98000()
{
    return QStringLiteral("Buchungen können nicht gelöscht werden, weil das Saldovortragskonto 98000 nicht vorhanden ist.");
}

QString TJahresabschluss::Fortschrittstext()
{
    return QStringLiteral("Die alten Buchungen werden nun von den Banken gelöscht und die EB-Werte gebucht. Je nach Anzahl der "
                          "Buchungen kann der Fortschritt für mehrere Minuten stehen bleiben.");
}

void TJahresabschluss::setzeOhneSaldenpflege(bool aus)
{
    // The context variable belongs to the transaction and survives its retaining commits; it is
    // read by BUCHUNG_AD, BUCHUNG_AIUD_BANKOP and BANKSALDO_ALT.
    db::Query q(m_conn, aus ? QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_BUCHUNG_AD', '1') FROM RDB$DATABASE")
                            : QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_BUCHUNG_AD', NULL) FROM RDB$DATABASE"));
    q.execFirst();
    q.close();
}

void TJahresabschluss::Ausfuehren(int jahr, ProgressReporter& fortschritt)
{
    try {
        setzeOhneSaldenpflege(true);
        schritte(jahr, fortschritt);
        m_conn.commitRetaining();
        setzeOhneSaldenpflege(false);
    } catch (...) {
        try {
            m_conn.rollbackRetaining();
            setzeOhneSaldenpflege(false);
        } catch (...) {
            // The connection is gone; the server dropped the transaction and its context with it.
        }
        throw;
    }
    geloeschteAufraeumen();
}

// The deleted rows and the replaced balances stay on their pages as old record versions until a
// reader comes across them and the engine removes them with their index entries, writing every
// page it touches. Read once here, inside the run, the tables the run thinned out or rewrote are
// clean for whoever reads next. The books are closed by then: a failure here only leaves the work
// to the next reader.
//
// The run's transaction is ended first: a retaining commit carries its context on, and while that
// lives the engine keeps the old versions for it, so a reading inside it leaves them all behind.
void TJahresabschluss::geloeschteAufraeumen()
{
    try {
        m_conn.commit();
        for (const char* tabelle : {"BUCHUNG", "SPLITBUCH", "SLEVBUCH", "SOLLGEST", "KONTEN", "BANKEN", "BANKOP"}) {
            db::Query q(m_conn, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabelle));
            q.execFirst();
            q.close();
        }
        m_conn.commitRetaining();
    } catch (const std::exception& e) {
        qWarning("Die gelöschten Buchungen wurden nicht aufgeräumt: %s", e.what());
    }
}

bool TJahresabschluss::Weiter(int jahr, ProgressReporter& fortschritt, int& markiertesHaus, const std::function<void()>& vorDemLauf)
{
    markiertesHaus = 0;
    try {
        const QList<JAbschlHaus> haeuser = Haeuser();
        if (const auto a = PeriodenPruefung(jahr, haeuser)) {
            markiertesHaus = a->Onr;
            MsgDlg(a->Text, mtInformation, 0, mbOK);
            return false;
        }
        if (const auto a = WertstellungsPruefung(jahr, haeuser)) {
            MsgDlg(a->Text, mtInformation, 0, mbOK);
            return false;
        }
        if (AndererBenutzerAngemeldet()) {
            MsgDlg(MeldungAndererBenutzer(), mtInformation, 0, mbOK);
            return false;
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die alten Buchungen wurden nicht gelöscht."), e);
        return false;
    }
    if (vorDemLauf)
        vorDemLauf();
    try {
        WaitCursor warten;
        Ausfuehren(jahr, fortschritt);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die alten Buchungen wurden nicht gelöscht."), e);
        return false;
    }
    // The deletion has changed how the postings spread over every index; next to the run itself
    // recomputing them takes little. The books are closed either way.
    try {
        WaitCursor warten;
        (void)IndexStatistik::aktualisieren(m_conn, &fortschritt, IndexStatistik::Umfang::Alle);
    } catch (const std::exception& e) {
        try {
            m_conn.rollbackRetaining();
        } catch (const std::exception&) {
        }
        qWarning("Die Indexstatistik wurde nicht aktualisiert: %s", e.what());
    }
    MsgDlg(MeldungKontostaende(), mtInformation, 0, mbOK);
    MsgDlg(MeldungGeloescht(jahr), mtInformation, 0, mbOK);
    return true;
}

void TJahresabschluss::bucheEBWert(int onr, int knr, int klasse, int bankNr, const QDate& datum, Money betrag)
{
    TBuchungDaten b;
    b.Onr = onr;
    b.KSoll = knr;
    b.KlasseSoll = klasse;
    b.KHaben = kSaldovortrag;
    b.KlasseHaben = 30;
    b.BankSoll = bankNr;
    b.Datum = b.WDatum = datum;
    b.Mwst = 0;
    b.Betrag = betrag;
    b.Text = QStringLiteral("EB-Wert");
    b.Art = 1;
    int opNr = -1;
    DM_2->WriteBuchung(b, opNr);
}

void TJahresabschluss::schritte(int jahr, ProgressReporter& fortschritt)
{
    const QDate ende(jahr, 12, 31);
    const QDate neu(jahr + 1, 1, 1);

    // Balances before the deletion. They are held here rather than in KBRUTTOWJ and
    // BANKEN.ONLUMSVON, which would keep them after the run.
    struct Konto
    {
        int onr, knr, klasse;
        Money saldo;
    };
    QList<Konto> konten;
    {
        db::Query q(m_conn, QStringLiteral("select ONR, KNR, KKLASSE from konten where ONR>0 and KKLASSE between :VON and :BIS "
                                           "order by ONR, KNR"));
        q.bind("VON", kKlasseVon).bind("BIS", kKlasseBis);
        for (q.exec(); q.next();)
            konten << Konto{int(q.asInt(QStringLiteral("ONR"))), int(q.asInt(QStringLiteral("KNR"))),
                            int(q.asInt(QStringLiteral("KKLASSE"))), Money()};
    }
    db::Query kontoSaldo(m_conn, QStringLiteral("select SALDO from KONTOSALDO_ALT(:ONR, :KNR, :DT, 'J', 'N')"));
    const auto saldoKonto = [&](int onr, int knr) {
        kontoSaldo.bind("ONR", onr).bind("KNR", knr).bind("DT", neu);
        const Money s = kontoSaldo.execFirst() ? Money::fromDecimal(kontoSaldo.asDecimal(QStringLiteral("SALDO"))) : Money();
        kontoSaldo.close();
        return s;
    };
    for (Konto& k : konten)
        k.saldo = saldoKonto(k.onr, k.knr);

    db::Query bankSaldo(m_conn, QStringLiteral("select SALDO from BANKSALDO_ALT(:NR, :DT)"));
    const auto saldoBank = [&](int nr) {
        bankSaldo.bind("NR", nr).bind("DT", neu);
        const Money s = bankSaldo.execFirst() ? Money::fromDecimal(bankSaldo.asDecimal(QStringLiteral("SALDO"))) : Money();
        bankSaldo.close();
        return s;
    };
    QMap<int, Money> banken;
    {
        QList<int> nummern;
        db::Query q(m_conn, QStringLiteral("select distinct BANKNR from objbanken where BANKNR is not null"));
        for (q.exec(); q.next();)
            nummern << int(q.asInt(QStringLiteral("BANKNR")));
        for (int nr : nummern)
            banken[nr] = saldoBank(nr);
    }

    // Settled open items, unless a posting of the item lies in the new year.
    fortschritt.setText(QStringLiteral("Erstelle Liste der zu löschenden Positionen"));
    QSet<int> behalten;
    {
        db::Query q(m_conn, QStringLiteral("select opnr from buchung where (buchung.datum>=:dtDatum or buchung.wdatum>=:dtWDatum) "
                                           "and OPNR IS NOT NULL and LBNR IS NULL group by opnr order by opnr"));
        q.bind("dtDatum", neu).bind("dtWDatum", neu);
        for (q.exec(); q.next();)
            behalten.insert(int(q.asInt(QStringLiteral("OPNR"))));
    }
    QList<int> ausgeglichen;
    {
        db::Query q(m_conn, QStringLiteral("select opnr, sum(opbetrag) from buchung where OPNR IS NOT NULL and LBNR IS NULL "
                                           "group by opnr having sum(opbetrag)=0 order by opnr"));
        for (q.exec(); q.next();) {
            const int opNr = int(q.asInt(QStringLiteral("OPNR")));
            if (!behalten.contains(opNr))
                ausgeglichen << opNr;
        }
    }
    {
        db::Query del(m_conn, QStringLiteral("delete from buchung where OPNR=:OPNR"));
        const int n = int(ausgeglichen.size());
        fortschritt.setStep(n > 0 ? 100.0 / n : 100.0);
        for (int i = 0; i < n; ++i) {
            fortschritt.setText(QStringLiteral("Lösche Position %1 von %2").arg(i + 1).arg(n));
            del.bind("OPNR", ausgeglichen[i]).exec();
            fortschritt.StepIt();
        }
    }

    // Collectors none of whose postings lies in the new year, also when no collector is kept.
    fortschritt.setText(QStringLiteral("Erstelle Liste der zu löschenden Sammler"));
    const QString alterSammler = QStringLiteral(
        "not exists (select 1 from buchung n where (n.LBNR = s.LBNR or (s.OPNR is not null and n.OPNR = s.OPNR)) "
        "and (n.DATUM >= :N1 or n.WDATUM >= :N2))");
    {
        db::Query q(m_conn, QStringLiteral("delete from buchung where LBNR in (select s.LBNR from slevbuch s where ") + alterSammler +
                                QStringLiteral(")"));
        q.bind("N1", neu).bind("N2", neu).exec();
        db::Query s(m_conn, QStringLiteral("delete from slevbuch s where ") + alterSammler);
        s.bind("N1", neu).bind("N2", neu).exec();
    }

    // Plain postings of the closed years, but for those of a kept collector.
    {
        db::Query q(m_conn, QStringLiteral("delete from buchung where DATUM<=:DT and WDatum<=:DT1 and OPNR IS NULL") +
                                kNichtImBehaltenenSammler);
        q.bind("DT", ende).bind("DT1", ende).exec();
    }

    // Opening values of the asset accounts: a bank shared by houses carries its balance on the
    // first link; the later links find nothing left to carry.
    fortschritt.setText(QStringLiteral("Buche EB-Werte"));
    {
        struct Link
        {
            int onr, knr, bankNr;
        };
        QList<Link> links;
        db::Query q(m_conn, QStringLiteral("select objbanken.ONR, objbanken.KNR, objbanken.BANKNR from objbanken, banken "
                                           "where banken.nr=objbanken.banknr order by onr, knr"));
        for (q.exec(); q.next();)
            links << Link{int(q.asInt(QStringLiteral("ONR"))), int(q.asInt(QStringLiteral("KNR"))), int(q.asInt(QStringLiteral("BANKNR")))};
        for (const Link& l : links) {
            const Money d = banken.value(l.bankNr) - saldoBank(l.bankNr);
            if (!d.isZero())
                bucheEBWert(l.onr, l.knr, 20, l.bankNr, ende, d);
        }
    }

    // Opening values of the other balance accounts.
    fortschritt.setText(QStringLiteral("Sonstige Bestandskonten werden gebucht"));
    {
        db::Query del(m_conn, QStringLiteral("delete from buchung where ((ONRSOLL=:ONR1 and KSOLL=:KNR1) or (ONRHABEN=:ONR2 and "
                                             "KHABEN=:KNR2)) and DATUM<=:DT and WDatum<=:DT1 and OPNR IS NULL") +
                                  kNichtImBehaltenenSammler);
        for (const Konto& k : konten) {
            del.bind("ONR1", k.onr).bind("KNR1", k.knr).bind("ONR2", k.onr).bind("KNR2", k.knr).bind("DT", ende).bind("DT1", ende).exec();
            Money d = k.saldo - saldoKonto(k.onr, k.knr);
            if (k.klasse == kKlasseVerbindlichkeit)
                d = -d;
            if (!d.isZero())
                bucheEBWert(k.onr, k.knr, k.klasse, -1, ende, d);
        }
    }

    fortschritt.setText(QStringLiteral("Kontostände alle Objekte werden aktualisiert"));
    db::Query(m_conn, QStringLiteral("EXECUTE PROCEDURE KONTOSTAENDE_AKTUALISIEREN")).exec();
    db::Query sollgest(m_conn, QStringLiteral("delete from sollgest where jahr<=:jahr"));
    sollgest.bind("jahr", jahr).exec();
}

} // namespace kovaro
