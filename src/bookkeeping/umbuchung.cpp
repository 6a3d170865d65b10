/*
 * Checks a re-posting from one account to up to five others and writes it as separate postings.
 * PruefeUmbuchung only reads and returns the first refusal that applies. SchreibeUmbuchung repeats
 * none of the refusals and merely skips unticked and empty rows, so the check has to pass first.
 * It looks up the account classes itself while writing.
 */
#include "bookkeeping/umbuchung.h"

#include "foundation/beleg_zaehler.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"

namespace kovaro {

using db::Query;

bool IstRuecklagenKonto(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("SELECT NR FROM RUECKPOS WHERE ONR = :ONR AND (KZUF = :KNR OR KENTN = :KNR)"));
    q.bind("ONR", onr).bind("KNR", knr);
    const bool gefunden = q.execFirst();
    q.close();
    return gefunden;
}

QString RuecklagenUmbuchungText(int knr)
{
    return QStringLiteral("Konten für Zuführungen- oder Entnahmen aus Rücklagen können nicht umgebucht werden. Konto: ") +
           QString::number(knr);
}

QString PruefeUmbuchung(db::Connection& conn, const Umbuchung& u, Money& summe)
{
    // Cleared first, so any refusal before the addition leaves a total of 0.
    summe = Money();
    bool eine = false;
    for (const UmbuchungsZeile& z : u.Zeilen)
        eine = eine || z.Aktiv;
    if (!eine)
        return QStringLiteral("Es muss mindestens 1 Umbuchungs-Konto angegeben werden. Ändern Sie bitte Ihre Angaben.");
    for (const UmbuchungsZeile& z : u.Zeilen)
        if (z.Aktiv && z.Knr < 0)
            return QStringLiteral("Sie haben \"Auf Konto\" angeklickt aber kein Konto ausgewählt. Ändern Sie bitte Ihre Angaben.");
    for (const UmbuchungsZeile& z : u.Zeilen)
        if (z.Aktiv && z.Knr == u.VonKnr)
            return QStringLiteral("Die Konten \"Von Konto\" und \"Auf Konto\" sind gleich, bitte ändern Sie Ihre Angaben.");
    if (!u.Datum.isValid())
        return QStringLiteral("Bitte geben Sie ein gültiges Umbuchungs-Datum ein.");
    // Only expense re-postings test the targets against the reserve positions; for income the loop
    // is skipped.
    if (!u.Einnahme)
        for (const UmbuchungsZeile& z : u.Zeilen)
            if (z.Aktiv && IstRuecklagenKonto(conn, u.Onr, z.Knr))
                return RuecklagenUmbuchungText(z.Knr);
    for (const UmbuchungsZeile& z : u.Zeilen)
        if (z.Aktiv)
            summe += z.Betrag;
    // The total counts, not the single rows: 100.00 and -100.00 cancel out and are refused, while
    // 100.00 beside an empty row passes.
    if (summe.isZero())
        return QStringLiteral("Bitte geben Sie einen Umbuchungs-Betrag ein.");
    return {};
}

namespace {

int klasse(db::Connection& conn, int onr, int knr)
{
    // An account number may exist for the house and under ONR 0. The descending order puts the
    // house's own row first and leaves the ONR 0 row as fallback; with no row the class is 0.
    Query q(conn, QStringLiteral("SELECT KKLASSE FROM KONTEN WHERE KNR = :KNR AND (ONR = :ONR OR ONR = 0) ORDER BY ONR DESC"));
    q.bind("KNR", knr).bind("ONR", onr);
    const int k = q.execFirst() ? int(q.asInt(QStringLiteral("KKLASSE"), 0)) : 0;
    q.close();
    return k;
}

} // namespace

QList<int> SchreibeUmbuchung(TDM_2& dm, db::Connection& conn, const Umbuchung& u, BelegZaehler& beleg)
{
    QList<int> bnrs;
    const int vonKlasse = klasse(conn, u.Onr, u.VonKnr);
    for (const UmbuchungsZeile& z : u.Zeilen) {
        if (!z.Aktiv || z.Betrag.isZero())
            continue;
        TBuchungDaten b;
        b.Art = 1;
        b.Onr = u.Onr;
        const int zielKlasse = klasse(conn, u.Onr, z.Knr);
        // Account and class must switch sides together: moving 50.00 from expense account 400 to
        // 410 debits 410 and credits 400.
        if (u.Einnahme) {
            b.KSoll = u.VonKnr, b.KlasseSoll = vonKlasse;
            b.KHaben = z.Knr, b.KlasseHaben = zielKlasse;
        } else {
            b.KSoll = z.Knr, b.KlasseSoll = zielKlasse;
            b.KHaben = u.VonKnr, b.KlasseHaben = vonKlasse;
        }
        b.Datum = u.Datum;
        // A row without its own value date takes the posting date.
        b.WDatum = z.WDatum.isValid() ? z.WDatum : u.Datum;
        b.Mwst = z.Mwst >= 0 ? z.Mwst : 0;
        b.Betrag = z.Betrag;
        b.Text = z.Text;
        b.BelegNr = beleg.wert() > 0 ? beleg.wert() : 0;
        if (u.FrageBrennstoffmenge) {
            // The re-posting is written whatever the answer: a cancelled question gives 0.
            const BrennstoffmengeFrage frage = u.FrageBrennstoffmenge;
            b.FrageBrennstoffmenge = [frage](const QString& einheit, const QString& betrag) -> std::optional<double> {
                return frage(einheit, betrag).value_or(0);
            };
        }
        int keinOP = -1;
        bnrs << dm.WriteBuchung(b, keinOP);
        // Advanced only after the row is written; with AutoBelegNr off, all rows share one voucher
        // number, and a counter at 0 stays untouched.
        if (beleg.wert() > 0 && u.AutoBelegNr)
            beleg.weiter();
    }
    return bnrs;
}

} // namespace kovaro
