/*
 * Moves the person leaving a unit to a free sub-account and starts the successor on the base
 * account. PersonenWechsel drives the steps inside one savepoint: NaechstesUnterkonto picks the
 * number, the old account is renumbered, an empty base account and person row are inserted, then
 * shares, meter readings and, for owners, the letting contract follow. Order matters: the later
 * steps read the old values under the sub-account and write to the base account. SammlerBuchungen
 * and FrueherePersonLoeschen serve the later deletion of a former person. Nothing here commits, so
 * the caller ends the transaction.
 */
#include "masterdata/person_wechsel.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/share_columns.h"
#include "masterdata/einheit_stammdaten.h"

#include <QStringList>

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

// The current person of a unit sits on this number, former ones on base + 1 to base + 99.
int basisKonto(bool bewohner, int enr)
{
    return bewohner ? BewohnerKonto(enr) : EigentuemerKonto(enr);
}

// Asks KONTEN and not the person tables, so a number also counts as taken when its account has no
// person row.
bool kontoVorhanden(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("select count(*) as ANZ from KONTEN where ONR=:ONR and KNR=:KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    return q.execFirst() && q.asInt(QStringLiteral("ANZ")) > 0;
}

/// Inserts a person row from column/value pairs; the column names are the program's own.
void personEinfuegen(db::Connection& conn, bool bewohner, const QList<QPair<QString, DbValue>>& werte)
{
    QStringList spalten, parameter;
    // Names go into the statement as text, values only as parameters numbered by position: the
    // pairs ONR and ENR give "(ONR,ENR) values (:P0,:P1)". The bind loop below has to count the
    // same way. A column may appear only once in the list, or the database refuses the insert.
    for (int i = 0; i < werte.size(); ++i) {
        spalten << werte[i].first;
        parameter << QStringLiteral(":P%1").arg(i);
    }
    Query q(conn, QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(bewohner ? QStringLiteral("BEWOHNER") : QStringLiteral("EIGENTUEMER"), spalten.join(u','),
                           parameter.join(u',')));
    for (int i = 0; i < werte.size(); ++i)
        q.bind(QStringLiteral("P%1").arg(i), werte[i].second);
    q.exec();
}

/// A contact's text cut to the width of the resident column it goes into: contacts allow longer
/// names and banks than the resident row, and a cut text is better than a change that fails.
QString passend(const QString& text, int breite)
{
    return text.left(breite);
}

// Overwrites the contact columns of an existing resident row, with empty texts too, so the row
// must have been inserted before. Street, postcode and town of the contact are left out because
// the new row already carries the address from the change order. The widths have to match the
// columns of BEWOHNER; a name of 35 characters loses its last five.
void kontaktUebernehmen(db::Connection& conn, int onr, int knr, const WarteKontakt& k)
{
    Query q(conn, QStringLiteral("update BEWOHNER set BNAME=:BNAME, BVNAME=:BVNAME, BANREDE=:BANREDE, BTITEL=:BTITEL, "
                                 "BEMAIL=:BEMAIL, BTEL=:BTEL, BTEL2=:BTEL2, BHANDY=:BHANDY, BFAX=:BFAX, BZUSATZ=:BZUSATZ, "
                                 "BBRIEFAN=:BBRIEFAN, BINTERNET=:BINTERNET, BBANK=:BBANK, BBLZ=:BBLZ, BKONTO=:BKONTO, "
                                 "BKONTOINH=:BKONTOINH, VNOTIZ=:VNOTIZ where ONR=:ONR and KNR=:KNR"));
    q.bind("BNAME", passend(k.name, 30))
        .bind("BVNAME", passend(k.vorname, 30))
        .bind("BANREDE", passend(k.anrede, 20))
        .bind("BTITEL", passend(k.titel, 20))
        .bind("BEMAIL", passend(k.email, 80))
        .bind("BTEL", passend(k.tel1, 20))
        .bind("BTEL2", passend(k.tel2, 20))
        .bind("BHANDY", passend(k.mobil, 30))
        .bind("BFAX", passend(k.fax, 20))
        .bind("BZUSATZ", passend(k.zusatz, 30))
        .bind("BBRIEFAN", passend(k.briefan, 40))
        .bind("BINTERNET", passend(k.internet, 40))
        .bind("BBANK", passend(k.bank, 27))
        .bind("BBLZ", passend(k.blz, 10))
        .bind("BKONTO", passend(k.konto, 16))
        .bind("BKONTOINH", passend(k.kontoInh, 27))
        .bind("VNOTIZ", k.notiz)
        .bind("ONR", onr)
        .bind("KNR", knr);
    q.exec();
}

// Frees the number `alt` completely, which is what lets basisKontoAnlegen insert a new account
// under it afterwards.
void kontoUmnummern(db::Connection& conn, int onr, int alt, int neu)
{
    // The archive is not tied to the account row, so it is moved here; the data layer moves
    // everything else that refers to the account.
    Query n(conn, QStringLiteral("update NACHWEIS set KNR=:NEU where OBJEKT=:ONR and KNR=:ALT"));
    n.bind("NEU", neu).bind("ONR", onr).bind("ALT", alt).exec();
    Query k(conn, QStringLiteral("update KONTEN set KNR=:NEU where ONR=:ONR and KNR=:ALT"));
    k.bind("NEU", neu).bind("ONR", onr).bind("ALT", alt).exec();
}

// Can run only after kontoUmnummern has vacated the number. The insert sets no SEVKNR, so a
// letting contract of the previous owner is not entered on the new account.
void basisKontoAnlegen(db::Connection& conn, bool bewohner, int onr, int knr, int enr)
{
    Query q(conn, QStringLiteral("insert into KONTEN (ONR, KNR, ENR, KKLASSE, KBEZ, KKSTNR, KBEW, KUST) "
                                 "values (:ONR, :KNR, :ENR, :KKLASSE, 'Unbelegt', 1, :KBEW, 0)"));
    q.bind("ONR", onr)
        .bind("KNR", knr)
        .bind("ENR", enr)
        .bind("KKLASSE", bewohner ? 60 : 62)
        .bind("KBEW", bewohner ? QStringLiteral("J") : QStringLiteral("N"))
        .exec();
}

/// The owner's letting contract follows the leaving owner: base 300000 + 100·ENR becomes
/// 300000 + 100·ENR + n in the account, the contract and the postings.
std::optional<int> vertragUmnummern(db::Connection& conn, int onr, int enr, int altKonto)
{
    // Looks under the sub-account because the account row has already been renumbered. No row or a
    // null SEVKNR means there is no contract to move, and the contract and posting tables stay
    // untouched.
    Query s(conn, QStringLiteral("select SEVKNR from KONTEN where ONR=:ONR and KNR=:KNR"));
    s.bind("ONR", onr).bind("KNR", altKonto);
    if (!s.execFirst() || s.isNull(QStringLiteral("SEVKNR")))
        return std::nullopt;
    s.close();
    // Both numbers are computed, not taken from the SEVKNR just found, so the contract is expected
    // on its base number. For unit 7 and the leaving owner on 200702, `neu` is 300702 and `alt` is
    // 300700.
    const int neu = altKonto + 100000;
    const int alt = 300000 + 100 * enr;
    Query k(conn, QStringLiteral("update KONTEN set SEVKNR=:NEU where ONR=:ONR and KNR=:KNR"));
    k.bind("NEU", neu).bind("ONR", onr).bind("KNR", altKonto).exec();
    Query v(conn, QStringLiteral("update SEVERTRAG set SEVKNR=:NEU where ONR=:ONR and SEVKNR=:ALT"));
    v.bind("NEU", neu).bind("ONR", onr).bind("ALT", alt).exec();
    // A posting may name the house on its debit or its credit side, so either one is enough for it
    // to follow the contract.
    Query b(conn, QStringLiteral("update BUCHUNG set SEVKNR=:NEU where (ONRSOLL=:ONR or ONRHABEN=:ONR) and SEVKNR=:ALT"));
    b.bind("NEU", neu).bind("ONR", onr).bind("ALT", alt).exec();
    return neu;
}

} // namespace

// Takes the highest number in use plus one and never fills gaps: with base, base + 1 and base + 3
// present the result is base + 4.
std::optional<int> NaechstesUnterkonto(db::Connection& conn, bool bewohner, int onr, int enr)
{
    const int basis = basisKonto(bewohner, enr);
    Query q(conn, bewohner ? QStringLiteral("select max(KNR) as NR from BEWOHNER where ONR=:ONR and KNR>=:IUG and KNR<:IOG")
                           : QStringLiteral("select max(KNR) as NR from EIGENTUEMER where ONR=:ONR and KNR>=:IUG and KNR<:IOG"));
    // The upper bound is exclusive, so base + 99 is not seen here. Once base + 98 is in use the
    // result is base + 99, and only the look into KONTEN below tells whether that last number is
    // still free.
    q.bind("ONR", onr).bind("IUG", basis).bind("IOG", basis + 99);
    // With no person row in the range max() yields null, and the first sub-account, base + 1, is
    // proposed.
    int hoechstes = basis;
    if (q.execFirst() && !q.isNull(QStringLiteral("NR")))
        hoechstes = int(q.asInt(QStringLiteral("NR")));
    q.close();
    const int neu = hoechstes + 1;
    if (neu > basis + 99 || kontoVorhanden(conn, onr, neu))
        return std::nullopt;
    return neu;
}

QString AlleUnterkontenBelegtText(bool bewohner)
{
    return bewohner ? QStringLiteral("Bewohnerwechsel nicht möglich. Für diese Einheit sind bereits alle 99 Konten für "
                                     "ausgezogene Bewohner belegt.")
                    : QStringLiteral("Eigentümerwechsel nicht möglich. Für diese Einheit sind bereits alle 99 Konten für "
                                     "frühere Eigentümer belegt.");
}

// The flag columns differ by side, while WBZSTATUS and Z1 to Z8 are common to both tables.
// PersonenWechsel appends the keys, the begin and the side's own columns, so a column added here
// must not be added there as well.
QList<QPair<QString, DbValue>> InitNeuePerson(bool bewohner)
{
    const DbValue nein(QStringLiteral("N"));
    QList<QPair<QString, DbValue>> werte;
    const QStringList flags = bewohner ? QStringList{QStringLiteral("STAFFEL"), QStringLiteral("BLASTJA"), QStringLiteral("BMAHNSPERRE"),
                                                     QStringLiteral("BMWSTAUSW")}
                                       : QStringList{QStringLiteral("ELASTJA"), QStringLiteral("EMAHNSPERRE"), QStringLiteral("EMWSTAUSW")};
    for (const QString& f : flags)
        werte.append({f, nein});
    werte.append({QStringLiteral("WBZSTATUS"), DbValue(int64_t(0))});
    for (int n = 1; n <= 8; ++n)
        werte.append({*festeSpalte("Z", n), DbValue(db::Decimal::fromDouble(0, 2))});
    return werte;
}

// Reads all 99 shares first and then writes them in one update. That update only fills an existing
// ANTEILE row of `nach`; without one the values go nowhere and no error is raised.
void CopyAnteile(db::Connection& conn, const std::array<AllocationKeySlot, 100>& schluessel, int onr, int von, int nach)
{
    QStringList spalten;
    for (int n = 1; n <= 99; ++n)
        spalten << *festeSpalte("S", n);
    Query lesen(conn, QStringLiteral("select %1 from ANTEILE where ONR=:ONR and KNR=:KNR").arg(spalten.join(u',')));
    lesen.bind("ONR", onr).bind("KNR", von);
    const bool gefunden = lesen.execFirst();
    QList<DbValue> werte;
    for (int n = 1; n <= 99; ++n) {
        // Keys are numbered from 1, so slot 0 of the array is not used, while result columns count
        // from 0: key 5 is read from column 4. When the source row is missing, `gefunden` keeps
        // the query from being read and every share becomes 0.
        const bool anteil = schluessel[size_t(n)].Art == 1;
        werte << (gefunden && anteil ? lesen.value(n - 1) : DbValue(db::Decimal::fromDouble(0, 4)));
    }
    lesen.close();
    QStringList zuweisungen;
    for (int n = 1; n <= 99; ++n)
        zuweisungen << QStringLiteral("%1=:W%2").arg(*festeSpalte("S", n)).arg(n);
    Query schreiben(conn, QStringLiteral("update ANTEILE set %1 where ONR=:ONR and KNR=:KNR").arg(zuweisungen.join(u',')));
    for (int n = 1; n <= 99; ++n)
        schreiben.bind(QStringLiteral("W%1").arg(n), werte[n - 1]);
    schreiben.bind("ONR", onr).bind("KNR", nach).exec();
}

void CarryZaehlerstaende(db::Connection& conn, int onr, int alt, int neu, const QDate& neuBeginn, const QDate& altEnde,
                         const QDate& altBeginn)
{
    // One pair of dates goes into all 16 meters, replacing whatever periods the old row held.
    QStringList zeitraum;
    for (int n = 1; n <= 16; ++n)
        zeitraum << QStringLiteral("%1=:VON, %2=:BIS").arg(*festeSpalte("ZDAnf", n), *festeSpalte("ZDEnde", n));
    Query schliessen(conn, QStringLiteral("update WZAEHLER set %1 where ONR=:ONR and KNR=:KNR").arg(zeitraum.join(u',')));
    schliessen.bind("VON", altBeginn).bind("BIS", altEnde).bind("ONR", onr).bind("KNR", alt).exec();

    QStringList lesenSpalten;
    // Factor and end reading alternate in the select list, which the index arithmetic below
    // depends on: meter 3 has its factor in column 4 and its reading in column 5. Changing the
    // order here means changing it there.
    for (int n = 1; n <= 16; ++n)
        lesenSpalten << *festeSpalte("ZUMRECH", n) << *festeSpalte("ZEnde", n);
    Query lesen(conn, QStringLiteral("select %1 from WZAEHLER where ONR=:ONR and KNR=:KNR").arg(lesenSpalten.join(u',')));
    lesen.bind("ONR", onr).bind("KNR", alt);
    // Without an old meter row there is nothing to hand over, and the row of the new account keeps
    // its contents.
    if (!lesen.execFirst())
        return;
    QList<DbValue> faktoren, staende;
    for (int n = 1; n <= 16; ++n) {
        faktoren << lesen.value(2 * (n - 1));
        staende << lesen.value(2 * (n - 1) + 1);
    }
    lesen.close();

    QStringList oeffnen;
    // The first arg call fills %1 to %3 with column names, the second puts the meter number into
    // both %4 places, so meter 3 gets the parameters :F3 and :A3. Factors and readings differ per
    // meter, whereas :BEGINN is shared by all.
    for (int n = 1; n <= 16; ++n)
        oeffnen << QStringLiteral("%1=:F%4, %2=:BEGINN, %3=:A%4")
                       .arg(*festeSpalte("ZUMRECH", n), *festeSpalte("ZDAnf", n), *festeSpalte("ZAnf", n))
                       .arg(n);
    Query schreiben(conn, QStringLiteral("update WZAEHLER set %1 where ONR=:ONR and KNR=:KNR").arg(oeffnen.join(u',')));
    for (int n = 1; n <= 16; ++n)
        schreiben.bind(QStringLiteral("F%1").arg(n), faktoren[n - 1]).bind(QStringLiteral("A%1").arg(n), staende[n - 1]);
    schreiben.bind("BEGINN", neuBeginn).bind("ONR", onr).bind("KNR", neu).exec();
}

// Street, postcode and town are read so that the callback can show them; kontaktUebernehmen does
// not store them.
std::optional<WarteKontakt> WarteKontaktLesen(db::Connection& conn, int knr)
{
    Query q(conn, QStringLiteral("select * from LIEFERAN where KNR=:INR"));
    q.bind("INR", knr);
    if (!q.execFirst())
        return std::nullopt;
    auto t = [&q](const char* spalte) { return q.asString(QString::fromLatin1(spalte)); };
    WarteKontakt k;
    k.knr = knr;
    k.name = t("NAME");
    k.vorname = t("VORNAME");
    k.anrede = t("ANREDE");
    k.titel = t("TITEL");
    k.email = t("EMAIL");
    k.tel1 = t("TEL1");
    k.tel2 = t("TEL2");
    k.mobil = t("MOBIL");
    k.fax = t("FAX");
    k.zusatz = t("ZUSATZ");
    k.briefan = t("BRIEFAN");
    k.internet = t("INTERNET");
    k.bank = t("BANK");
    k.blz = t("BLZ");
    k.konto = t("KONTO");
    k.kontoInh = t("KONTOINH");
    k.notiz = t("NOTIZ");
    k.strasse = t("STRASSE");
    k.plz = t("PLZ");
    k.ort = t("ORT");
    q.close();
    return k;
}

WechselErgebnis PersonenWechsel(db::Connection& conn, const std::array<AllocationKeySlot, 100>& schluessel, const WechselAuftrag& a,
                                const std::function<bool(const WarteKontakt&)>& uebernehmen)
{
    // Stays open until the release at the end, so an exception from any step, the callback
    // included, takes back all writes.
    db::SavepointScope einheit(conn, QStringLiteral("PERSONENWECHSEL"));
    const int basis = basisKonto(a.bewohner, a.enr);
    const std::optional<int> unterkonto = NaechstesUnterkonto(conn, a.bewohner, a.onr, a.enr);
    if (!unterkonto)
        throw WechselNichtMoeglich(AlleUnterkontenBelegtText(a.bewohner));

    WechselErgebnis e;
    e.altKonto = *unterkonto;
    // The new person follows without a gap: an end on 31 March gives a begin on 1 April.
    e.neuBeginn = a.ende.addDays(1);

    // Renumbering must come before the insert, since both use the base number. From here on the
    // leaving person's data are found under `e.altKonto`.
    kontoUmnummern(conn, a.onr, basis, e.altKonto);
    basisKontoAnlegen(conn, a.bewohner, a.onr, basis, a.enr);
    if (a.bewohner) {
        // Statement results stay with the person they were made for.
        for (const QString& sql : {QStringLiteral("update NKGUTNA set KNR=:NEU where ONR=:ONR and KNR=:ALT"),
                                   QStringLiteral("update NKANPASS set KNR=:NEU where ONR=:ONR and KNR=:ALT")}) {
            Query q(conn, sql);
            q.bind("NEU", e.altKonto).bind("ONR", a.onr).bind("ALT", basis).exec();
        }
    }

    // Residents and owners draw their ID from the same generator, and the new row always takes the
    // base account.
    QList<QPair<QString, DbValue>> werte{{QStringLiteral("ONR"), DbValue(int64_t(a.onr))},
                                         {QStringLiteral("ENR"), DbValue(int64_t(a.enr))},
                                         {QStringLiteral("KNR"), DbValue(int64_t(basis))},
                                         {QStringLiteral("ID"), DbValue(conn.nextGeneratorValue(QStringLiteral("BEW_EIG_ID_GEN")))}};
    werte += InitNeuePerson(a.bewohner);
    if (a.bewohner) {
        werte.append({QStringLiteral("FAX_JA"), DbValue(QStringLiteral("N"))});
        werte.append({QStringLiteral("EMAIL_JA"), DbValue(QStringLiteral("N"))});
        werte.append({QStringLiteral("BSTR"), DbValue(a.strasse)});
        werte.append({QStringLiteral("BPLZORT"), DbValue(a.plzOrt)});
        werte.append({QStringLiteral("BEWWARTE"), DbValue(QStringLiteral("N"))});
        werte.append({QStringLiteral("BEWSTATUS"), DbValue(int64_t(0))});
        werte.append({QStringLiteral("VBEGINN"), DbValue(e.neuBeginn)});
    } else {
        werte.append({QStringLiteral("EIGNR"), DbValue(int64_t(-1))});
        werte.append({QStringLiteral("RECHNR"), DbValue(int64_t(0))});
        werte.append({QStringLiteral("EIGENNUTZER"), DbValue(QStringLiteral("N"))});
        werte.append({QStringLiteral("EZBEGINN"), DbValue(e.neuBeginn)});
        // Z1 is already in the list from InitNeuePerson, so its value is replaced in place;
        // appending it would name the column twice in the insert.
        for (auto& [spalte, wert] : werte)
            if (spalte == QStringLiteral("Z1"))
                wert = DbValue(a.z1);
    }
    personEinfuegen(conn, a.bewohner, werte);

    // Source is the sub-account and target the base account, the reverse of the renumbering above,
    // because the old rows have moved by now.
    CopyAnteile(conn, schluessel, a.onr, e.altKonto, basis);
    CarryZaehlerstaende(conn, a.onr, e.altKonto, basis, e.neuBeginn, a.ende, a.beginn);

    if (!a.bewohner)
        e.sevKnrNeu = vertragUmnummern(conn, a.onr, a.enr, e.altKonto);

    if (a.bewohner && a.warteKontakt && !a.eigennutzer) {
        // An unset callback counts as a refusal, and so does a contact that no longer exists. The
        // change itself goes through in each of these cases, only without the contact's data.
        if (const auto k = WarteKontaktLesen(conn, a.warteKontaktNr); k && uebernehmen && uebernehmen(*k)) {
            kontaktUebernehmen(conn, a.onr, basis, *k);
            e.kontaktUebernommen = true;
        }
    }
    einheit.release();
    return e;
}

// Only postings with an LBNR count. Callers check this before FrueherePersonLoeschen and show
// SammlerVorhandenText when the result is above 0.
int SammlerBuchungen(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("select count(*) as ANZ from BUCHUNG where (ONRSOLL=:ONR or ONRHABEN=:ONR) "
                                 "and (KSOLL=:KNR or KHABEN=:KNR) and LBNR is not null"));
    q.bind("ONR", onr).bind("KNR", knr);
    return q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
}

QString SammlerVorhandenText()
{
    return QStringLiteral("Wichtiger Hinweis: Für diesen Bewohner/Eigentümer sind Buchungen/Sammler vorhanden. Bewohner/Eigentümer "
                          "kann nicht gelöscht werden!\rSie müssen die Buchungen im Kontoauszug - Kontenklasse Debitoren und Sammler "
                          "in Übersicht Bankkonto manuell löschen.");
}

// Neither collective postings nor the kind of account are checked here, so a base number would be
// deleted just the same. Once its person row is gone, the highest sub-account is given out again
// by NaechstesUnterkonto, a lower one is not.
void FrueherePersonLoeschen(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("delete from KONTEN where ONR=:ONR and KNR=:KNR"));
    q.bind("ONR", onr).bind("KNR", knr).exec();
}

} // namespace kovaro
