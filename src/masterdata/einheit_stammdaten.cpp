// The rules of the unit dialog that need no window: creating a unit, account names, payment
// labels and totals, the VAT split, share texts, meter consumption, the save checks, the
// graduated-rent checks and the unit picker's list.
#include "masterdata/einheit_stammdaten.h"

#include "foundation/db/zeilensperre.h"

#include "bookkeeping/datev_konten.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/such_bedingung.h"
#include "masterdata/gesamt_anteile.h"

#include <QLocale>
#include <QSet>

namespace kovaro {

using db::Query;

// The unit number alone fixes both accounts: unit 7 gets BKNR 100700 and EKNR 200700. The two
// ranges stay apart only for unit numbers up to 999, as resident account 100000 + 100·1000 would
// already be 200000.
void NeueEinheitEinfuegen(db::Connection& conn, int onr, int enr)
{
    Query q(conn, QStringLiteral("insert into WOHNUNG (ONR, ENR, BKNR, EKNR, ART) values (:ONR, :ENR, :BKNR, :EKNR, :ART)"));
    q.bind("ONR", onr).bind("ENR", enr).bind("BKNR", BewohnerKonto(enr)).bind("EKNR", EigentuemerKonto(enr));
    q.bind("ART", QStringLiteral("Wohnung")).exec();
    // Both assignments come after the insert, because the account rows come into being with the
    // unit row.
    DatevKonten::StandardZuordnen(conn, onr, BewohnerKonto(enr));
    DatevKonten::StandardZuordnen(conn, onr, EigentuemerKonto(enr));
}

QList<int> EinheitNummern(db::Connection& conn, int onr)
{
    QList<int> nummern;
    Query q(conn, QStringLiteral("select ENR from wohnung where ONR=:ONR order by enr"));
    q.bind("ONR", onr);
    for (q.exec(); q.next();)
        nummern << int(q.asInt("ENR"));
    return nummern;
}

// Gaps are not filled: a house with units 1, 2 and 5 gets 6. MAX over no rows still returns one
// row, holding NULL, so the null test is what leads to 1 for an empty house. The number is a
// suggestion and reserves nothing; EinheitNrAusgewichenMeldung is the text for when another
// workstation took it first.
int VorschlagEinheitNr(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("select max(ENR) as MAXNR from wohnung where ONR=:ONR"));
    q.bind("ONR", onr);
    return q.execFirst() && !q.isNull(QStringLiteral("MAXNR")) ? int(q.asInt("MAXNR")) + 1 : 1;
}

// An account that does not exist reads as false, just like one whose flag is not 'J'.
bool UmlageausfallwagnisLesen(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("select mawagnis from konten where ONR=:IONR and KNR=:KNR"));
    q.bind("IONR", onr).bind("KNR", knr);
    return q.execFirst() && q.asString(QStringLiteral("MAWAGNIS")) == u"J";
}

void UmlageausfallwagnisSchreiben(db::Connection& conn, int onr, int knr, bool an)
{
    Query q(conn, QStringLiteral("update konten set mawagnis=:mawagnis where ONR = :ONR and KNR=:KNR"));
    q.bind("mawagnis", an ? QStringLiteral("J") : QStringLiteral("N")).bind("ONR", onr).bind("KNR", knr).exec();
}

void KontoBezSetzen(db::Connection& conn, int onr, int knr, const QString& text)
{
    Query q(conn, QStringLiteral("update konten set KBEZ=:KBEZ where ONR=:ONR and KNR=:KNR"));
    q.bind("KBEZ", text).bind("ONR", onr).bind("KNR", knr).exec();
}

// `gefunden` tells a missing address from one whose fields are blank; without a row every text
// stays empty.
EigentuemerAdresse EigentuemerAdresseLesen(db::Connection& conn, int eignr)
{
    EigentuemerAdresse a;
    Query q(conn, QStringLiteral("select ENAME, EVNAME, EBLZ, EKONTO, ETEL1, ETEL2, EHANDY from eigadr where eignr=:ieignr"));
    q.bind("ieignr", eignr);
    if (q.execFirst()) {
        a.gefunden = true;
        a.name = q.asString(QStringLiteral("ENAME"));
        a.vname = q.asString(QStringLiteral("EVNAME"));
        a.blz = q.asString(QStringLiteral("EBLZ"));
        a.konto = q.asString(QStringLiteral("EKONTO"));
        a.tel1 = q.asString(QStringLiteral("ETEL1"));
        a.tel2 = q.asString(QStringLiteral("ETEL2"));
        a.handy = q.asString(QStringLiteral("EHANDY"));
    }
    return a;
}

// The unit's designation always follows after a blank: "Muster", "Eva" and "EG links" give
// "Muster, Eva EG links", and without a person the result is "Unbelegt EG links".
QString KontoNameText(const QString& name, const QString& vname, const QString& ebez)
{
    QString person;
    if (name.isEmpty() && vname.isEmpty())
        person = QStringLiteral("Unbelegt");
    else if (vname.isEmpty())
        person = name;
    else
        person = name + QStringLiteral(", ") + vname;
    return person + u' ' + ebez;
}

// The codes do not run in order of frequency: 5 was given to "6x", which lies between "12x" and
// "4x". Monatssumme relies on code 1 being the monthly one.
QString ZahlIntervallText(int soll)
{
    switch (soll) {
    case 1: return QStringLiteral("12x");
    case 2: return QStringLiteral("4x");
    case 3: return QStringLiteral("2x");
    case 4: return QStringLiteral("1x");
    case 5: return QStringLiteral("6x");
    default: return {};
    }
}

// Payments at other intervals are left out, not spread over the months: 500 with soll 1 and 90
// with soll 2 give 500. Index 0 is unused in both arrays, so positions equal the payment numbers.
Money Monatssumme(const std::array<Money, 9>& zahlungen, const std::array<int, 9>& soll)
{
    Money summe;
    for (size_t n = 1; n <= 8; ++n)
        if (soll[n] == 1)
            summe += zahlungen[n];
    return summe;
}

// `satz` is a fraction, 0.19 and not 19. A gross of 119.00 at 0.19 gives net 100.00 and VAT 19.00.
// Only the net is converted from a double; taking the VAT as the difference makes both parts add
// up to the gross exactly, however the net was rounded.
MwstTeile MwstAufteilen(Money brutto, double satz)
{
    const Money netto = Money::fromDouble(brutto.toDouble() / (1.0 + satz));
    return {netto, brutto - netto, brutto};
}

// Several payment kinds may share a class, so the order by NR makes the lowest number decide and
// the result repeatable.
double MwstSatzDerKlasse(db::Connection& conn, int onr, int kklasse)
{
    Query q(conn, QStringLiteral("select mwstsatz_g from vorausz where ONR=:ONR and KKLASSE=:KKLASSE order by NR"));
    q.bind("ONR", onr).bind("KKLASSE", kklasse);
    return q.execFirst() ? q.asDouble(QStringLiteral("MWSTSATZ_G")) : 0.0;
}

// QString::number ignores the locale and writes a point without group separators, so swapping that
// one character is enough. 1234.5 becomes "1234,5000" with two blanks in front; a text longer than
// 11 characters is not cut. AnteilLesen trims the padding, so a displayed share can be read back.
QString AnteilText(double wert)
{
    return QStringLiteral("%1").arg(QString::number(wert, 'f', 4).replace(u'.', u','), 11);
}

// The German locale is named explicitly so that the workstation's settings cannot swap point and
// comma: "1.234,5" is 1234.5 everywhere. There is no range check here, so a negative number is
// returned as typed.
std::optional<double> AnteilLesen(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = QLocale(QLocale::German, QLocale::Germany).toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString KeineGueltigeZahl(const QString& text)
{
    return text + QStringLiteral(" ist keine gültige Zahl. Bitte Zahl in der Form \"123,45\" eingeben.");
}

// The mask is turned into an SQL expression that goes into the statement as text, since a
// parameter can only stand for a value; house and account are bound. An empty expression would
// leave the select without a column, hence the early 0.
double ZaehlerVerbrauch(db::Connection& conn, int onr, int knr, int mask)
{
    const QString ausdruck = ZaehlerVerbrauchAusdruck(mask);
    if (ausdruck.isEmpty())
        return 0.0;
    Query q(conn, QStringLiteral("select %1 As Erg from wzaehler where ONR=:IONR and KNR=:IKNR").arg(ausdruck));
    q.bind("IONR", onr).bind("IKNR", knr);
    return q.execFirst() ? q.asDouble(QStringLiteral("ERG")) : 0.0;
}

// The checks run in a fixed order and the first failure ends them, so the user is sent to one
// place at a time. `hausArt` 1 skips the resident checks and 0 the owner checks; with another
// value both groups run. `seite`, `innereSeite` and `fokus` together name the control to show, so
// they have to match the dialog's page order.
std::optional<EinheitPruefFehler> PruefeEinheit(const EinheitEingaben& e)
{
    using F = EinheitPruefFehler::Fokus;
    using S = EinheitPruefFehler::Seite;
    constexpr int fehler = 1, info = 2, frage = 3;
    if (e.ebez.trimmed().isEmpty())
        return EinheitPruefFehler{{QStringLiteral("Bitte das Feld \"Bezeichnung\" der Einheit eingeben.")}, fehler,
                                  e.hausArt == 1 ? S::Eigentuemer : S::Bewohner, 0, F::Bezeichnung};
    // The fax number only has to be non-blank and the e-mail address only has to contain an '@';
    // neither is looked at unless its permission is ticked.
    if (e.hausArt != 1) {
        if (e.faxErlaubt && e.fax.trimmed().isEmpty())
            return EinheitPruefFehler{{QStringLiteral("Fax senden erlaubt. Geben Sie bitte eine Fax-Nr. ein.")}, info, S::Bewohner, 0, F::Fax};
        if (e.emailErlaubt && !e.email.contains(u'@'))
            return EinheitPruefFehler{{QStringLiteral("E-Mail senden erlaubt. Geben Sie bitte eine gültige E-Mail-Adresse "
                                                      "(z. B. name@beispiel.de) ein.")},
                                      info, S::Bewohner, 0, F::EMail};
    }
    if (e.hausArt != 0) {
        // This test must stay ahead of the two below, which dereference `eignr`. NULL fails in any
        // case, whereas -1 means that no owner is chosen and passes as long as no direct debit is
        // ticked.
        if (!e.eignr)
            return EinheitPruefFehler{{QStringLiteral("Bitte den Eigentümer der Einheit auswählen.")}, info, S::Eigentuemer, 0, F::Auswaehlen};
        if (e.eLastschrift && *e.eignr == -1)
            return EinheitPruefFehler{
                {QStringLiteral("Sie haben \"Lastschriftermächtigung\" für den Eigentümer angeklickt, aber keinen Eigentümer "
                                "ausgewählt. Wählen Sie entweder einen Eigentümer aus, oder deaktivieren Sie die "
                                "Lastschriftermächtigung im Registerreiter \"Zahlungen\"."),
                 QStringLiteral("Wenn Sie einen Eigentümer auswählen, vergessen Sie nicht, in den Stammdaten des Eigentümers "
                                "die vollständige Bankverbindung einzugeben.")},
                info, S::Eigentuemer, 1, F::Eigentuemer};
        if (e.eLastschrift && *e.eignr > 0 && !e.eigentuemerBankVollstaendig)
            return EinheitPruefFehler{
                {QStringLiteral("Sie haben \"Lastschriftermächtigung\" für den Eigentümer angeklickt, aber die Bankverbindung des "
                                "Eigentümers ist unvollständig. Geben Sie die Bankverbindung des Eigentümers ein (Schalter "
                                "Auswählen und Bearbeiten) oder deaktivieren Sie die Lastschriftermächtigung im Registerreiter "
                                "\"Zahlungen\".")},
                info, S::Eigentuemer, 1, F::Eigentuemer};
    }
    // One blank field out of three is enough to fail. The focus goes to the first blank one in the
    // order bank, bank code, account: with the bank filled in and the other two blank it is the
    // bank code.
    if (e.hausArt != 1 && e.bLastschrift
        && (e.bblz.trimmed().isEmpty() || e.bbank.trimmed().isEmpty() || e.bkonto.trimmed().isEmpty())) {
        const F fokus = e.bbank.trimmed().isEmpty() ? F::Bank : e.bblz.trimmed().isEmpty() ? F::Blz : F::Konto;
        return EinheitPruefFehler{{QStringLiteral("Sie haben \"Lastschriftermächtigung\" für diesen Bewohner angeklickt. Bitte "
                                                  "geben Sie die Bankverbindung vollständig ein.")},
                                  info, S::Bewohner, 2, fokus};
    }
    // This is a question and not an error, marked by `frage`. It returns before the VAT check,
    // which is therefore reached only with `personenzahlErinnerung` false.
    if (e.personenzahlErinnerung)
        return EinheitPruefFehler{{QStringLiteral("Sie haben im Register \"Anteile\", Schalter \"Personenzahl\" keine Personenzahl "
                                                  "eingegeben. Wollen Sie jetzt eine Personenzahl eingeben?")},
                                  frage, e.hausArt == 1 ? S::Eigentuemer : S::Bewohner, e.hausArt == 1 ? 3 : 6,
                                  F::Personenzahl, true};
    // A negative index means that no VAT entry is selected. Country 2 is exempt from this check.
    if (e.land != 2 && e.hausArt != 1 && e.gewerblich && e.mwstIndex < 0)
        return EinheitPruefFehler{{QStringLiteral("Gewerbliche Einheit wurde angeklickt. Bitte Mwst. für Miete auswählen.")}, fehler,
                                  S::Bewohner, 1, F::Mwst};
    return std::nullopt;
}

// Completeness of all ten steps is checked before any dates are compared, so the second pass sees
// only steps that are wholly empty or wholly filled.
std::optional<StaffelFehler> PruefeStaffeln(const std::array<StaffelEingabe, 11>& staffeln)
{
    for (int n = 1; n <= 10; ++n) {
        const StaffelEingabe& s = staffeln[size_t(n)];
        const bool leer = s.datumText.trimmed().isEmpty();
        // Date and amount must be both absent or both present, and a negative amount fails either
        // way. The focus goes to the missing half: a date without an amount selects the amount, an
        // amount without a date selects the date.
        const bool gueltig = (leer && s.betrag == 0) || (!leer && s.betrag > 0);
        if (!gueltig)
            return StaffelFehler{QStringLiteral("Bitte Staffel %1 komplett eingeben.").arg(n), n, !leer};
    }
    QSet<QString> daten;
    // Dates are compared as trimmed text, and the later step is reported: if steps 2 and 5 match,
    // the user is sent to 5. Empty steps are skipped, as they would otherwise count as equal.
    for (int n = 1; n <= 10; ++n) {
        const QString t = staffeln[size_t(n)].datumText.trimmed();
        if (t.isEmpty())
            continue;
        if (daten.contains(t))
            return StaffelFehler{QStringLiteral("Das Datum %1 von mindestens zwei Staffeln ist gleich. Bitte Datum ändern.").arg(t), n,
                                 false};
        daten.insert(t);
    }
    return std::nullopt;
}

// `konto` only selects the kind of list. For unit 7, 100700 lists current residents, 100702 former
// residents and 200703 former owners; 0 lists current residents. The SQL applies the same sum to
// each row: KNR less the base and 100·ENR leaves the sub-number.
QList<BewEigZeile> BewEigListe(db::Connection& conn, int haus, int konto, const QString& suchText)
{
    const bool eigentuemer = konto > 199999;
    const int basis = eigentuemer ? 200000 : 100000;
    // A former person's account has a sub-number; a current one (or none given) lists current ones.
    const bool ehemalig = konto > 0 && (konto - basis) % 100 != 0;
    const QString vergleich = ehemalig ? QStringLiteral("> 0") : QStringLiteral("= 0");
    const QString such = suchText.trimmed().left(kMaxSuchText);
    QString sql;
    if (eigentuemer) {
        // Without coalesce a single NULL part would make the whole joined name NULL. The blank
        // left over by a missing part is trimmed when the rows are read.
        sql = QStringLiteral("select eigentuemer.ENR, EBEZ, coalesce(EName, '') || ' ' || coalesce(EVName, '') as Name, coalesce(EName2, '') || ' ' || coalesce(EVName2, '') as Name2, Art, "
                             "eigentuemer.KNR as KNR from eigentuemer, wohnung, eigadr "
                             "where eigentuemer.onr=:IONR and (KNR - 200000 - eigentuemer.ENR*100) %1 ")
                  .arg(vergleich);
        if (!such.isEmpty())
            sql += QStringLiteral("and (%1 or %2) ").arg(TextEnthalten(QStringLiteral("S1"), QStringLiteral("UPPER(EName)")),
                                                         TextEnthalten(QStringLiteral("S2"), QStringLiteral("UPPER(EName2)")));
        sql += QStringLiteral("and eigentuemer.onr = wohnung.onr and eigentuemer.enr=wohnung.enr and eigentuemer.eignr=eigadr.eignr ");
    } else {
        sql = QStringLiteral("select bewohner.ENR, EBEZ, coalesce(BName, '') || ' ' || coalesce(BVName, '') as Name, coalesce(BName2, '') || ' ' || coalesce(BVName2, '') as Name2, Art, "
                             "bewohner.KNR as KNR from bewohner, wohnung "
                             "where bewohner.onr=:IONR and (KNR - 100000 - bewohner.ENR*100) %1 ")
                  .arg(vergleich);
        if (!such.isEmpty())
            sql += QStringLiteral("and (%1 or %2 or %3) ")
                       .arg(TextEnthalten(QStringLiteral("S1"), QStringLiteral("UPPER(BName)")),
                            TextEnthalten(QStringLiteral("S2"), QStringLiteral("UPPER(BVName)")),
                            TextEnthalten(QStringLiteral("S3"), QStringLiteral("UPPER(BName2)")));
        sql += QStringLiteral("and bewohner.onr = wohnung.onr and bewohner.enr=wohnung.enr ");
    }
    // The order goes by column position, unit number and then account. Both selects must therefore
    // keep ENR first and KNR sixth.
    sql += QStringLiteral("order by 1, 6");
    Query q(conn, sql);
    q.bind("IONR", haus);
    // Parameters have to mirror the conditions added above: S3 exists only in the resident
    // statement, and without a search text there are none.
    if (!such.isEmpty()) {
        q.bind("S1", such).bind("S2", such);
        if (!eigentuemer)
            q.bind("S3", such);
    }
    QList<BewEigZeile> zeilen;
    for (q.exec(); q.next();)
        zeilen << BewEigZeile{int(q.asInt("ENR")), q.asString(QStringLiteral("NAME")).trimmed(),
                              q.asString(QStringLiteral("NAME2")).trimmed(), q.asString(QStringLiteral("EBEZ")),
                              q.asString(QStringLiteral("ART")), int(q.asInt("KNR"))};
    return zeilen;
}

QString EinheitNrAusgewichenMeldung(int gewaehlt, int genommen)
{
    return QStringLiteral("Die Einheit Nr. %1 wurde inzwischen an einem anderen Arbeitsplatz angelegt. Die neue Einheit "
                          "erhält die nächste freie Nr. %2.")
        .arg(gewaehlt)
        .arg(genommen);
}

// The slash keeps the keys distinct: house 1 unit 23 is "1/23" and house 12 unit 3 is "12/3". The
// caller must test the result for null and keep it for as long as it edits, since ownership of the
// lock passes to it.
std::unique_ptr<db::Zeilensperre> EinheitSperren(db::Connection& conn, int onr, int enr)
{
    return db::Zeilensperre::nehmen(conn, QStringLiteral("WOHNUNG"), QStringLiteral("%1/%2").arg(onr).arg(enr));
}

} // namespace kovaro
