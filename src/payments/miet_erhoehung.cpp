// Increases of rents, advances and house money: new amounts, rounding and the increase run.
#include "payments/miet_erhoehung.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_kontext.h"
#include "foundation/numbers.h"
#include "foundation/share_columns.h"
#include "reports/u1_dm.h"

#include <cmath>

namespace kovaro {

using db::Query;

namespace {

/// The first "DM" of a text becomes the currency symbol.
QString mietErhGeld(QString text, const QString& geld)
{
    // A text without "DM", such as the percentage mode, comes back unchanged.
    const qsizetype i = text.indexOf(QStringLiteral("DM"));
    if (i >= 0)
        text.replace(i, 2, geld);
    return text;
}

/// A column name of the payment columns; the position is checked by the caller.
const QString& mietErhSpalte(const char* prefix, int n)
{
    const QString* name = festeSpalte(prefix, n);
    // Column names cannot be bound as parameters and are pasted into the SQL text, so only names
    // that festeSpalte knows may pass. An unknown one throws before a statement is built.
    if (!name)
        throw std::out_of_range("payment position outside 1..8");
    return *name;
}

} // namespace

MietErhoehung::MietErhoehung(db::Connection& conn, TDM_2& dm2, TU1_DM& u1) : m_conn(conn), m_dm2(dm2), m_u1(u1) {}

double MietErhoehung::RundeErhoehung(int art, double x)
{
    // Kinds outside 1..4 round to the cent, which also keeps the index into the step table valid.
    if (art <= 0 || art > 4)
        return RoundBetrag(x);
    // Step size by kind. Kind 1 has step 1 because its value is scaled to tenths first and scaled
    // back on return.
    static constexpr int64_t einheiten[] = {0, 1, 1, 5, 10};
    const int64_t u = einheiten[art];
    if (art == 1)
        x *= 10.0;
    // An exact half always goes up; anything else to the nearest integer.
    const double bruch = x - std::trunc(x);
    // Adding 0.1 pushes a half upwards on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2,
    // where llround alone would give -3. The tolerance catches halves that binary fractions miss
    // slightly.
    int64_t n = std::fabs(std::fabs(bruch) - 0.5) < 1e-9 ? int64_t(std::llround(x + 0.1)) : int64_t(std::llround(x));
    // The value is already a whole number here, so kind 4 turns 312.30 into 312 and then 10 * (31
    // + 1) = 320, while 310.40 becomes 310 and stays there.
    if (n % u != 0)
        n = u * (n / u + 1);
    return art == 1 ? double(n) / 10.0 : double(n);
}

double MietErhoehung::NeuerBetrag(int modus, int rundung, double wert, double anteil, double alt)
{
    // Modes 0 to 2 are rounded, the rest return the plain result. Mode 0 with value 0.25, share 80
    // and old amount 400 gives 420; mode 2 with value 10 and old amount 500 gives 550.
    switch (modus) {
    case 0: return RundeErhoehung(rundung, wert * anteil + alt);
    case 1: return RundeErhoehung(rundung, wert * anteil);
    case 2: return RundeErhoehung(rundung, alt + wert / 100.0 * alt);
    case 3: return alt + wert;
    default: return wert;
    }
}

int MietErhoehung::VierstelligesJahr(int jahr)
{
    if (jahr >= 100)
        return jahr;
    // The border lies between 39, which becomes 2039, and 40, which becomes 1940.
    return jahr < 40 ? 2000 + jahr : 1900 + jahr;
}

std::optional<int> MietErhoehung::RueckwirkendeMonate(int startMonat, int startJahr, int endMonat, int endJahr)
{
    // Counting months from year zero makes spans across a year end plain subtraction: 11/24 is
    // 24299 and 02/25 is 24302, which gives 4 months. The same month at both ends gives 1.
    const int start = VierstelligesJahr(startJahr) * 12 + startMonat;
    const int ende = VierstelligesJahr(endJahr) * 12 + endMonat;
    if (ende < start)
        return std::nullopt;
    return ende - start + 1;
}

QStringList MietErhoehung::ModusTexte(const QString& geld)
{
    // The list index is the modus number that NeuerBetrag switches on, so the order must not
    // change.
    return {mietErhGeld(QStringLiteral("Neuer Betrag = Alte Miete ± DM pro Schlüssel"), geld),
            mietErhGeld(QStringLiteral("Neuer Betrag = ± DM pro Schlüssel"), geld),
            mietErhGeld(QStringLiteral("Neuer Betrag = Alter Betrag ± Prozent"), geld),
            mietErhGeld(QStringLiteral("Neuer Betrag = Alter Betrag ± Festbetrag"), geld),
            mietErhGeld(QStringLiteral("Neuer Betrag = Festbetrag"), geld)};
}

QString MietErhoehung::ModusBeispiel(int modus, const QString& geld)
{
    // Indexed by modus like ModusTexte; the range check below guards the access.
    static const char* const beispiele[] = {"Beispiel: Alter Betrag + 0,25 DM pro m² Wohnfläche",
                                            "Beispiel: Neuer Betrag beträgt 18,50 DM pro m² Wohnfläche",
                                            "Beispiel: Alter Betrag wird um 10 Prozent erhöht",
                                            "Beispiel: Alten Betrag um DM 120 erhöhen",
                                            "Beispiel: Neuer Betrag beträgt 880,- DM"};
    if (modus < 0 || modus > 4)
        return QString();
    return mietErhGeld(QString::fromUtf8(beispiele[modus]), geld);
}

QStringList MietErhoehung::RundungsTexte(const QString& geld)
{
    // The list index is the rounding kind passed to RundeErhoehung.
    return {QStringLiteral("Nicht Runden"), mietErhGeld(QStringLiteral("0,10 DM"), geld), mietErhGeld(QStringLiteral("Ganze DM"), geld),
            mietErhGeld(QStringLiteral("Volle 5 DM"), geld), mietErhGeld(QStringLiteral("Volle 10 DM"), geld)};
}

QString MietErhoehung::ArtAnzeige(int modus, const QString& wert, const QString& geld, const QString& schluessel)
{
    // The key entry without its leading number and " - ".
    QString key = schluessel;
    // Only the first separator is cut, so a key name that itself contains " - " stays whole.
    const qsizetype strich = key.indexOf(QStringLiteral(" - "));
    if (strich >= 0)
        key = key.mid(strich + 3);
    switch (modus) {
    case 0: return QStringLiteral("Erhöhung um: Alter Betrag ± ") + wert + u' ' + geld + QStringLiteral("  pro ") + key;
    case 1: return QStringLiteral("Erhöhung um: Neuer Betrag = ") + wert + u' ' + geld + QStringLiteral("  pro ") + key;
    case 2: return QStringLiteral("Erhöhung um: ") + wert + QStringLiteral(" %");
    case 3: return QStringLiteral("Erhöhung um: ") + wert + u' ' + geld;
    case 4: return QStringLiteral("Neuer Betrag = ") + wert + u' ' + geld;
    default: return QString();
    }
}

QStringList MietErhoehung::Positionen(int onr, bool eigentuemer) const
{
    Query q(m_conn, eigentuemer ? QStringLiteral("select BEZ from VORAUSZ where ONR=:IONR and KKLASSE=15 order by NR")
                                : QStringLiteral("select BEZ from VORAUSZ where ONR=:IONR and KKLASSE<=12 order by NR"));
    q.bind("IONR", onr);
    QStringList out;
    // Stops at eight entries, because payment columns exist only for positions 1..8. The order by
    // NR ties each entry to its column.
    for (q.exec(); q.next() && out.size() < 8;)
        out << q.asString(QStringLiteral("BEZ")).trimmed();
    return out;
}

std::vector<ErhoehungsSchluessel> MietErhoehung::Schluessel(int onr, bool eigentuemer) const
{
    const auto schluessel = LadeUmlageschluessel(m_conn, onr, false);
    std::vector<ErhoehungsSchluessel> out;
    for (int n = eigentuemer ? 50 : 1; n <= (eigentuemer ? 99 : 49); ++n) {
        // The key number is the index into the loaded slots; a slot with Nr 0 is unused and
        // skipped.
        const AllocationKeySlot& s = schluessel[size_t(n)];
        if (s.Nr == 0)
            continue;
        // ArtAnzeige looks for this " - " when it strips the number, so both must change together.
        // Name and unit are filled in by one call, so a percent sign in the name is not taken for
        // a placeholder.
        out.push_back({n, QStringLiteral("%1 - %2 (%3)").arg(n, 2).arg(s.Bez.trimmed(), s.Einheit.trimmed())});
    }
    return out;
}

QString MietErhoehung::DruckSql(bool eigentuemer, int position)
{
    (void)mietErhSpalte("Z", position);
    // The arithmetic keeps only accounts of exactly 200000 + 100 x ENR: for unit 3 that is 200300,
    // while 200301 is left out. The left joins keep a person whose unit or address row is missing.
    if (eigentuemer)
        return QStringLiteral("select E.*, W.EBEZ, A.ENAME as NAME, A.EVNAME as VORNAME from EIGENTUEMER E "
                              "left join WOHNUNG W on W.ONR = E.ONR and W.ENR = E.ENR left join EIGADR A on A.EIGNR = E.EIGNR "
                              "where E.ONR = :ONR and (E.KNR - 200000 - E.ENR * 100) = 0 order by E.ENR");
    // A null STAFFEL must count as not graduated; without coalesce the comparison would be unknown
    // and the row would drop out.
    return QStringLiteral("select B.*, W.EBEZ, B.BNAME as NAME, B.BVNAME as VORNAME from BEWOHNER B "
                          "left join WOHNUNG W on W.ONR = B.ONR and W.ENR = B.ENR "
                          "where B.ONR = :ONR and (B.KNR - 100000 - B.ENR * 100) = 0") +
           (position == 1 ? QStringLiteral(" and coalesce(B.STAFFEL, 'N') <> 'J'") : QString()) + QStringLiteral(" order by B.ENR");
}

std::vector<ErhoehungsPerson> MietErhoehung::Personen(int onr, bool eigentuemer, int position) const
{
    const QString& z = mietErhSpalte("Z", position);
    const QString& zdatum = mietErhSpalte("ZDATUM", position);
    Query q(m_conn, DruckSql(eigentuemer, position));
    q.bind("ONR", onr);
    std::vector<ErhoehungsPerson> out;
    for (q.exec(); q.next();) {
        ErhoehungsPerson p;
        p.onr = int(q.asInt(QStringLiteral("ONR")));
        p.enr = int(q.asInt(QStringLiteral("ENR")));
        p.knr = int(q.asInt(QStringLiteral("KNR")));
        p.einheit = q.asString(QStringLiteral("EBEZ")).trimmed();
        p.name = q.asString(QStringLiteral("NAME")).trimmed();
        p.vorname = q.asString(QStringLiteral("VORNAME")).trimmed();
        p.betrag = moneyOf(q, z);
        // A null date becomes an invalid QDate, which callers can test with isValid.
        p.gueltigAb = q.isNull(zdatum) ? QDate() : q.asDate(zdatum);
        out.push_back(std::move(p));
    }
    return out;
}

void MietErhoehung::NachzahlungSollstellen(const ErhoehungsAuftrag& a, int knr, Money alt, Money neu, const VZArten_Typ& arten)
{
    // Multiplied in whole cents, so nothing is lost to rounding: 400.00 raised to 420.00 over 3
    // months gives 60.00.
    const Money diff = Money::fromCents((neu - alt).cents() * a.monate);
    // The threshold applies to the total over all months, not to the monthly difference, and to
    // decreases as well. Zero is tested separately because a threshold of 0 would let it through.
    if (diff.isZero() || diff.abs() < a.schwelle)
        return;
    std::array<Money, 9> betraege{};
    // Nine slots so that positions 1..8 index directly; slot 0 stays empty. The one filled slot
    // equals the total passed beside it.
    betraege[size_t(a.position)] = diff;
    const int sev = m_u1.GetSEVKontoAtDate(a.onr, knr, a.heute);
    (void)m_dm2.WriteSollstellung(a.onr, knr, a.heute, QString(), 0, diff, QString(), a.text + u' ' + a.zeitraum, -1, arten, betraege,
                                  false, sev, 7);
}

bool MietErhoehung::Erhoehen(const ErhoehungsAuftrag& a)
{
    if (!a.gueltigAb.isValid())
        return false;
    const int n = a.position;
    // The column names are resolved before the unit of work opens, so a bad position throws with
    // nothing written.
    const QString& z = mietErhSpalte("Z", n);
    const QString& za = mietErhSpalte("ZA", n);
    const QString& zdatum = mietErhSpalte("ZDATUM", n);
    const QString& zadatum = mietErhSpalte("ZADATUM", n);
    const QString tabelle = a.eigentuemer ? QStringLiteral("EIGENTUEMER") : QStringLiteral("BEWOHNER");
    // Stays null for modes without a share and for a key that has no share column.
    const QString* anteilSpalte = (a.modus == 0 || a.modus == 1) ? festeSpalte("S", a.schluessel) : nullptr;

    VZArten_Typ bew, eig;
    // The payment kinds are needed only for the retroactive posting; otherwise both stay default
    // and are not read.
    if (a.rueckwirkend)
        LadeVZArten(m_conn, a.onr, bew, eig);
    const VZArten_Typ& arten = a.eigentuemer ? eig : bew;

    // From here on, leaving without commit undoes everything written, including the DRUCKWAS
    // reset.
    db::UnitOfWork einheit(m_conn);
    // Clears the mark for the whole side of the house, so that afterwards only the persons changed
    // by this run carry it.
    Query(m_conn, QStringLiteral("update ") + tabelle + QStringLiteral(" set DRUCKWAS=0 where ONR=:ONR")).bind("ONR", a.onr).exec();

    Query lesen(m_conn, QStringLiteral("select %1, %2 from %3 where ONR=:ONR and KNR=:KNR").arg(z, zdatum, tabelle));
    Query schreiben(m_conn, QStringLiteral("update %1 set %2=:ALT, %3=:ADATUM, %4=:DATUM, %5=:NEU, DRUCKWAS=1 where ONR=:ONR and KNR=:KNR")
                                .arg(tabelle, za, zadatum, zdatum, z));
    // Each unit should be listed once: a repeated one would read its new amount as the old one and
    // be raised again.
    for (int enr : a.einheiten) {
        const int knr = enr * 100 + (a.eigentuemer ? 200000 : 100000);
        lesen.bind("ONR", a.onr).bind("KNR", knr);
        // A unit without a current person on this side is skipped and does not stop the run.
        if (!lesen.execFirst()) {
            lesen.close();
            continue;
        }
        // Old amount and date are taken before the query closes and before the update below
        // overwrites them.
        const Money alt = moneyOf(lesen, z);
        const QDate altDatum = lesen.isNull(zdatum) ? QDate() : lesen.asDate(zdatum);
        lesen.close();

        // Without a share row or column the share stays 0: mode 0 then keeps the old amount apart
        // from rounding, and mode 1 gives 0.
        double anteil = 0;
        if (anteilSpalte) {
            Query s(m_conn, QStringLiteral("select %1 from ANTEILE where ONR=:IONR and KNR=:IKNR").arg(*anteilSpalte));
            s.bind("IONR", a.onr).bind("IKNR", knr);
            if (s.execFirst())
                anteil = s.asDouble(*anteilSpalte);
        }
        const Money neu = Money::fromDouble(NeuerBetrag(a.modus, a.rundung, a.wert, anteil, alt.toDouble()));

        // Runs before anything is written for this person, so an exception thrown here rolls back
        // the earlier persons too.
        if (vorZeile)
            vorZeile(knr);
        if (a.rueckwirkend)
            NachzahlungSollstellen(a, knr, alt, neu, arten);
        // The old amount and date move to the ZA and ZADATUM columns, which hold one earlier state
        // that the next run replaces. If there was no old date, 1 January 1990 is stored instead.
        schreiben.bind("ALT", alt.toDecimal())
            .bind("ADATUM", altDatum.isValid() ? altDatum : QDate(1990, 1, 1))
            .bind("DATUM", a.gueltigAb)
            .bind("NEU", neu.toDecimal())
            .bind("ONR", a.onr)
            .bind("KNR", knr)
            .exec();
    }
    einheit.hausGeaendert(a.onr);
    // Reached even when no chosen unit had a person; the cleared marks are then committed and the
    // run still returns true.
    einheit.commit();
    return true;
}

} // namespace kovaro
