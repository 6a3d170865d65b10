/*
 * Carries new monthly amounts from the list `NKANPASS` into the master data of owners (mode 3) or
 * residents (other modes) and can post the difference for past months. The list is shown by a
 * dataset, and its settings are kept per mode in an ini file. `Anpassen` reads the chosen rows,
 * lets the small rule functions work out and judge the difference, posts it through `sollstellen`,
 * then updates the master data and the row's status. Refused postings and missing columns are
 * gathered in an `Ergebnis`, which `SchlussMeldungen` turns into texts. `WeitereZahlungsarten`
 * serves a question to be asked before owners are adjusted.
 */
#include "association/geld_anpassung.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/haus_kontext.h"
#include "foundation/ini_file.h"
#include "foundation/key_tables.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/share_columns.h"
#include "foundation/ueberweisung.h"

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>

namespace kovaro::geldanpassung {

namespace {

const QString kGeldAnpSektion = QStringLiteral("WIPL");

// The mode is appended to the name, so `ABEUR` in mode 3 becomes `ABEUR3` and the modes do not
// overwrite each other's settings.
QString geldAnpSchluessel(const char* name, int modus)
{
    return QString::fromLatin1(name) + QString::number(modus);
}

/// A payment column name (Z, ZA, ZDATUM, ZADATUM with 1..8).
const QString& geldAnpSpalte(const char* prefix, int n)
{
    // Column names cannot be bound as parameters and go into the SQL text, so they are taken from
    // a fixed set and an unknown one stops the work.
    const QString* name = festeSpalte(prefix, n);
    if (!name)
        throw std::out_of_range("payment column outside 1..8");
    return *name;
}

/// Division rounded half away from zero.
int64_t geldAnpTeileGerundet(int64_t zaehler, int64_t nenner)
{
    // Expects a positive divisor. 5 / 2 gives 2 remainder 1, and 2 * 1 >= 2 moves it to 3; -5 / 2
    // gives -2 remainder -1 and moves to -3. 7 / 3 stays at 2, because 2 * 1 is below 3. The sign
    // is taken from the numerator, as the quotient may already be 0.
    int64_t q = zaehler / nenner;
    const int64_t r = zaehler % nenner;
    if (2 * (r < 0 ? -r : r) >= nenner)
        q += zaehler < 0 ? -1 : 1;
    return q;
}

} // namespace

// --- The list -----------------------------------------------------------------------------------------

NKAnpassSet::NKAnpassSet(db::Connection& conn, const QString& betragMaske) : QueryDataset(conn, GrundSql())
{
    // These handlers change the text shown for the column; the statements further down work with
    // the numbers and letters stored in the table.
    setDisplayHandler(QStringLiteral("ART"),
                      [](const ReportDataset&, const db::DbValue& v) { return TMain_DM::NKAnpassIBDataSetARTGetText(v); });
    setDisplayHandler(QStringLiteral("STATUS"),
                      [](const ReportDataset&, const db::DbValue& v) { return TMain_DM::NKAnpassIBDataSetSTATUSGetText(v); });
    setDisplayFormat(QStringLiteral("BETRAG"), betragMaske);
}

// Also used by `Anpassen` and `WeitereZahlungsarten`, so the rows they work on are chosen and
// ordered as in the list on screen.
QString NKAnpassSet::Sql(int modus)
{
    return QStringLiteral("select * from nkanpass where ONR=:IONR ") +
           (modus == 3 ? QStringLiteral("and ART=3") : QStringLiteral("and Art<3")) + QStringLiteral(" order by KNR");
}

void NKAnpassSet::oeffnen(int onr, int modus)
{
    // The statement is set before its parameter, because the mode may have changed it since the
    // last opening.
    setSql(Sql(modus));
    setParam(QStringLiteral("IONR"), db::DbValue(int64_t(onr)));
    open();
}

// --- Settings -----------------------------------------------------------------------------------------

Einstellungen LeseEinstellungen(const IniFile& ini, int modus, const Einstellungen& vorher)
{
    // Starts from the earlier settings, but just the two amounts fall back on them. A missing
    // text, switch or month count takes the default given below.
    Einstellungen e = vorher;
    // A value that cannot be read keeps what the list showed before.
    const auto zahl = [&](const char* key, std::optional<double> alt) -> std::optional<double> {
        const QString text = ini.ReadString(kGeldAnpSektion, geldAnpSchluessel(key, modus), QString()).trimmed();
        bool ok = false;
        // A decimal comma is accepted: `12,50` reads as 12.5. A value with a thousands point, such
        // as `1.234,50`, becomes `1.234.50`, fails to convert and leaves the earlier amount in
        // place.
        const double wert = QString(text).replace(u',', u'.').toDouble(&ok);
        return ok ? std::optional<double>(wert) : alt;
    };
    e.abEur = zahl("ABEUR", vorher.abEur);
    e.anpassAbEur = zahl("ANPASSABEUR", vorher.anpassAbEur);
    e.sollText = ini.ReadString(kGeldAnpSektion, geldAnpSchluessel("SOLLT", modus), QString());
    e.anpass = ini.ReadBool(kGeldAnpSektion, geldAnpSchluessel("ANPASS", modus), false);
    e.spitze = ini.ReadBool(kGeldAnpSektion, geldAnpSchluessel("SPITZEJA", modus), false);
    e.guthabenUndNachz = ini.ReadBool(kGeldAnpSektion, geldAnpSchluessel("GN", modus), false);
    e.anzMonate = ini.ReadInteger(kGeldAnpSektion, geldAnpSchluessel("ANZMONATE", modus), 0);
    return e;
}

void SchreibeEinstellungen(IniFile& ini, int modus, const Einstellungen& e)
{
    // An amount that is not set is not written, so the value already in the file stays.
    if (e.abEur)
        ini.WriteFloat(kGeldAnpSektion, geldAnpSchluessel("ABEUR", modus), *e.abEur);
    if (e.anpassAbEur)
        ini.WriteFloat(kGeldAnpSektion, geldAnpSchluessel("ANPASSABEUR", modus), *e.anpassAbEur);
    ini.WriteString(kGeldAnpSektion, geldAnpSchluessel("SOLLT", modus), e.sollText);
    ini.WriteBool(kGeldAnpSektion, geldAnpSchluessel("ANPASS", modus), e.anpass);
    ini.WriteBool(kGeldAnpSektion, geldAnpSchluessel("SPITZEJA", modus), e.spitze);
    ini.WriteBool(kGeldAnpSektion, geldAnpSchluessel("GN", modus), e.guthabenUndNachz);
    ini.WriteInteger(kGeldAnpSektion, geldAnpSchluessel("ANZMONATE", modus), e.anzMonate);
}

// --- Rules --------------------------------------------------------------------------------------------

int Intervallteiler(int soll)
{
    // Gives the divisor that turns an amount per posting interval into one per month: with code 2,
    // 300.00 becomes 300.00 / 3 = 100.00. Codes not listed count as monthly.
    switch (soll) {
    case 2: return 3;
    case 3: return 6;
    case 4: return 12;
    case 5: return 2;
    default: return 1;
    }
}

Money HausgeldDifferenz(Money alt, Money neu, int monate, int teiler)
{
    // Multiplies before dividing, so rounding happens once. From 300.00 to 350.00 over 4 months
    // with divisor 3 this is 5000 * 4 / 3 = 6666.67 cents, rounded to 66.67. The lower limit of 1
    // keeps a zero divisor from reaching the division.
    return Money::fromCents(geldAnpTeileGerundet((neu - alt).cents() * monate, std::max(teiler, 1)));
}

Money VorauszahlungDifferenz(Money alt, Money neu, int monate)
{
    const int64_t cents = (neu - alt).cents() * monate;
    // Integer division drops the cents towards zero: from 100.00 to 112.35 over 3 months gives
    // 3705 cents and so 37.00, and the same step downwards gives -37.00.
    return Money::fromCents(cents / 100 * 100);
}

bool DifferenzGilt(Money s, int minDiff, bool guthabenUndNachz)
{
    // The minimum is in whole currency units. With a minimum of 5, a credit of -8.00 counts if
    // credits are wanted and is left out otherwise. With a minimum of 0 a zero difference counts
    // too, which `Anpassen` shows without posting it.
    const Money d = Money::fromCents(int64_t(minDiff) * 100);
    return guthabenUndNachz ? s.abs() >= d : s >= d;
}

bool Uebernehmen(Money alt, Money neu, std::optional<Money> schwelle)
{
    // Without a threshold the new amount is taken over in any case, even when it equals the old
    // one.
    if (!schwelle)
        return true;
    // Compares the sizes without their signs, and the threshold itself is not enough: with 5.00,
    // going from 100.00 to 105.00 is refused and to 105.01 is accepted.
    return (alt.abs() - neu.abs()).abs() > *schwelle;
}

QString BetragText(Money betrag, const QString& geldSymbol)
{
    // The trim removes the blank that remains when the currency symbol is empty.
    return QString(FormatFloat(QStringLiteral("#,##0.00"), betrag.toDecimal()) + u' ' + geldSymbol).trimmed();
}

// Finds which payment column holds the operating costs (class 11) and which the heating costs
// (class 12). The n-th row in the order of `NR` stands for column n, so classes 11, 13, 12 give
// columns 1 and 3. Rows of other classes must be counted as well, or the later columns would
// shift.
VZSpalten LeseVZSpalten(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("select KKLASSE from VORAUSZ where ONR=:IONR and KKLASSE<15 order by NR"));
    q.bind("IONR", onr);
    int n = 0, bkAnzahl = 0, hkAnzahl = 0, bk = 0, hk = 0;
    for (q.exec(); q.next() && n < 8;) {
        ++n;
        const int klasse = int(q.asInt("KKLASSE"));
        if (klasse == 11) {
            ++bkAnzahl;
            bk = n;
        } else if (klasse == 12) {
            ++hkAnzahl;
            hk = n;
        }
    }
    VZSpalten s;
    // A class that occurs twice is left unset like one that is missing, because the right column
    // could not be told.
    if (bkAnzahl == 1)
        s.betriebskosten = bk;
    if (hkAnzahl == 1)
        s.heizkosten = hk;
    return s;
}

// --- The take-over ------------------------------------------------------------------------------------

GeldAnpassung::GeldAnpassung(db::Connection& conn, TDM_2& dm2, std::function<int(int, int, const QDate&)> sevKonto)
    : m_conn(conn), m_dm2(dm2), m_sevKonto(std::move(sevKonto))
{
}

// Posts the difference `s` in the given payment column and, for a credit, creates a transfer order
// for it. Failures are noted in `ergebnis` under name and flat and do not stop the run. The result
// tells whether the posting was made; a failed transfer still returns true.
bool GeldAnpassung::sollstellen(const Vorgaben& v, const Zeile& z, Money s, int spalte, const QString& text, int sevKnr,
                                Ergebnis& ergebnis)
{
    VZArten_Typ bew, eig;
    LadeVZArten(m_conn, v.onr, bew, eig);
    // Nine places, so that the column numbers 1 to 8 serve directly as index; place 0 stays
    // unused.
    std::array<Money, 9> betraege{};
    betraege[size_t(spalte)] = s;
    const QString wer = z.name.trimmed() + QStringLiteral(", ") + z.wohnung.trimmed();
    int bnr = 0;
    {
        // A refused posting is undone alone; the row is still taken over.
        db::UnitOfWork buchung(m_conn);
        // The hook runs inside the `try`, so an exception from it counts as a refused posting as
        // well.
        try {
            if (vorSollstellung)
                vorSollstellung(z.key.knr);
            bnr = m_dm2.WriteSollstellung(v.onr, z.key.knr, v.heute, QString(), 0, s, QString(), text, -1,
                                          v.modus == 3 ? eig : bew, betraege, false, sevKnr, 7);
        } catch (const std::exception&) {
            bnr = 0;
        }
        // An exception and a posting number that is not positive end up in the same branch.
        if (bnr <= 0) {
            buchung.rollback();
            ergebnis.fehlgeschlagen << wer + QStringLiteral(": Sollstellung");
            return false;
        }
        // Closed before the transfer begins its own unit of work, so rolling back a failed
        // transfer leaves the posting standing.
        buchung.commit();
    }
    // A negative difference is money owed to the occupant. The transfer takes it as a positive
    // amount together with the number of the posting just made.
    if (s < Money()) {
        db::UnitOfWork auftrag(m_conn);
        bool ok = false;
        try {
            ok = UeberweisungsAuftraege(m_conn).Erzeugen(v.onr, z.key.knr, s.abs(), text, bnr, v.geldSymbol);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) {
            auftrag.rollback();
            ergebnis.fehlgeschlagen << wer + QStringLiteral(": Überweisung");
        } else {
            auftrag.commit();
        }
    }
    return true;
}

// Runs the whole take-over. For each row it reads the old amount, works out and posts the
// difference if wanted, writes the new amount and then marks the row. Posting and take-over are
// decided separately, so a row may get one without the other.
Ergebnis GeldAnpassung::Anpassen(const Vorgaben& v, const std::vector<ZeilenSchluessel>& markiert)
{
    // The rows are collected before any work begins, because the loop below updates the same table
    // that this query reads.
    std::vector<Zeile> zeilen;
    {
        db::Query q(m_conn, NKAnpassSet::Sql(v.modus));
        q.bind("IONR", v.onr);
        for (q.exec(); q.next();) {
            Zeile z;
            z.key = {int(q.asInt("KNR")), int(q.asInt("ART"))};
            z.betrag = moneyOf(q, QStringLiteral("BETRAG"));
            z.name = q.asString("NAME");
            z.wohnung = q.asString("WOHNUNG");
            // One marked row or none: the whole list.
            if (markiert.size() <= 1 || std::find(markiert.begin(), markiert.end(), z.key) != markiert.end())
                zeilen.push_back(std::move(z));
        }
    }

    Ergebnis ergebnis;
    int teiler = 1;
    VZSpalten spalten;
    if (v.modus == 3) {
        VZArten_Typ bew, eig;
        LadeVZArten(m_conn, v.onr, bew, eig);
        // The house money sits in column 1, so the interval of that payment kind sets the divisor.
        teiler = Intervallteiler(eig.Soll[1]);
    } else {
        spalten = LeseVZSpalten(m_conn, v.onr);
    }

    // Spans all rows and is committed once after the loop. The two statements are created outside
    // the loop and bound anew for each row.
    db::UnitOfWork einheit(m_conn);
    db::Query status(m_conn, QStringLiteral("update NKANPASS set STATUS=:STATUS, SOLLGEST=:SOLLGEST where ONR=:ONR and KNR=:KNR "
                                            "and ART=:ART"));
    db::Query sollgest(m_conn, QStringLiteral("update NKANPASS set SOLLGEST=:SOLLGEST where ONR=:ONR and KNR=:KNR and ART=:ART"));
    for (const Zeile& z : zeilen) {
        int spalte = 1;
        if (v.modus != 3) {
            const std::optional<int> s = z.key.art == 1 ? spalten.betriebskosten : spalten.heizkosten;
            // Without a definite column there is nowhere to write the amount: the row is skipped
            // with its status untouched, and the flag lets the caller report it.
            if (!s) {
                (z.key.art == 1 ? ergebnis.bkSpalteFehlt : ergebnis.hkSpalteFehlt) = true;
                continue;
            }
            spalte = *s;
        }
        const QString& zs = geldAnpSpalte("Z", spalte);
        const QString tabelle = v.modus == 3 ? QStringLiteral("eigentuemer") : QStringLiteral("bewohner");

        // The occupant's current amount, read before anything is written.
        Money alt;
        {
            db::Query q(m_conn, QStringLiteral("select %1 from %2 where ONR=:IONR and KNR=:IKNR").arg(zs, tabelle));
            q.bind("IONR", v.onr).bind("IKNR", z.key.knr);
            // If the occupant is not found, the old amount stays zero.
            if (q.execFirst())
                alt = moneyOf(q, zs);
        }

        // Holds the difference to show in `SOLLGEST`. It stays empty when no posting was wanted,
        // when the difference is too small or when the posting was refused; a zero difference is
        // shown but not posted.
        std::optional<Money> gezeigt;
        if (v.spitze) {
            const Money s = v.modus == 3 ? HausgeldDifferenz(alt, z.betrag, v.monate, teiler)
                                         : VorauszahlungDifferenz(alt, z.betrag, v.monate);
            if (DifferenzGilt(s, v.minDiff, v.guthabenUndNachz)) {
                gezeigt = s;
                if (!s.isZero()) {
                    QString text = s > Money() ? QStringLiteral("Nachz. ") : QStringLiteral("Guth. ");
                    if (v.modus != 3)
                        text += z.key.art == 1 ? QStringLiteral("BK ") : QStringLiteral("HK ");
                    text += v.sollText;
                    // The account is looked up for owners, and then just if the caller supplied a
                    // function for it; otherwise 0 is passed on.
                    const int sev = v.modus == 3 && m_sevKonto ? m_sevKonto(v.onr, z.key.knr, v.heute) : 0;
                    // A refused posting must not appear in the list as posted, so the text is
                    // dropped again.
                    if (!sollstellen(v, z, s, spalte, text, sev, ergebnis))
                        gezeigt.reset();
                }
            }
        }

        const bool uebernehmen = Uebernehmen(alt, z.betrag, v.schwelle);
        if (uebernehmen) {
            // Moves the current amount and date to the `ZA` and `ZADATUM` columns before the new
            // ones replace them. For column 2 the statement reads `ZA2=Z2, ZADATUM2=ZDATUM2,
            // Z2=:B, ZDATUM2=:BD`; the old values must be copied ahead of the new ones.
            db::Query u(m_conn, QStringLiteral("update %1 set %2=%3, %4=%5, %3=:B, %5=:BD where ONR=:IONR and KNR=:IKNR")
                                    .arg(tabelle, geldAnpSpalte("ZA", spalte), zs, geldAnpSpalte("ZADATUM", spalte),
                                         geldAnpSpalte("ZDATUM", spalte)));
            u.bind("B", z.betrag.toDecimal()).bind("BD", v.heute).bind("IONR", v.onr).bind("IKNR", z.key.knr);
            u.exec();
            ++ergebnis.uebernommen;
        }
        // Null clears a text left by an earlier run.
        const db::DbValue text = gezeigt ? db::DbValue(BetragText(*gezeigt, v.geldSymbol).left(30)) : db::DbValue();
        // The owners' row keeps its status when it is not taken over.
        if (v.modus == 3 && !uebernehmen) {
            sollgest.bind("SOLLGEST", text).bind("ONR", v.onr).bind("KNR", z.key.knr).bind("ART", z.key.art).exec();
        } else {
            // Reached by rows taken over in any mode and by residents' rows that were not, which
            // are marked `N`.
            status.bind("STATUS", uebernehmen ? QStringLiteral("J") : QStringLiteral("N"))
                .bind("SOLLGEST", text)
                .bind("ONR", v.onr)
                .bind("KNR", z.key.knr)
                .bind("ART", z.key.art)
                .exec();
        }
    }
    // Reported before the commit, so it belongs to the same unit of work as the changed rows.
    einheit.hausGeaendert(v.onr);
    einheit.commit();
    return ergebnis;
}

// --- Further payment kinds of the owners ---------------------------------------------------------------

std::vector<WeitereZahlungsart> WeitereZahlungsarten(db::Connection& conn, int onr, const std::vector<ZeilenSchluessel>& markiert)
{
    // Adds up what the chosen owners pay in columns 2 to 8, beside the house money in column 1,
    // and returns the kinds with a sum as monthly amounts.
    std::vector<int> konten;
    {
        db::Query q(conn, NKAnpassSet::Sql(3));
        q.bind("IONR", onr);
        for (q.exec(); q.next();) {
            const ZeilenSchluessel key{int(q.asInt("KNR")), int(q.asInt("ART"))};
            // Must stay the same rule as in `Anpassen`, or the question would cover other owners
            // than the adjustment.
            if (markiert.size() <= 1 || std::find(markiert.begin(), markiert.end(), key) != markiert.end())
                konten.push_back(key.knr);
        }
    }
    std::vector<WeitereZahlungsart> arten;
    if (konten.empty())
        return arten;
    VZArten_Typ bew, eig;
    LadeVZArten(conn, onr, bew, eig);
    std::array<Money, 9> summe{};
    db::Query z(conn, QStringLiteral("select Z2, Z3, Z4, Z5, Z6, Z7, Z8 from eigentuemer where ONR=:IONR and KNR=:IKNR"));
    for (const int knr : konten) {
        z.bind("IONR", onr).bind("IKNR", knr);
        // An account without an owner row adds nothing.
        if (!z.execFirst())
            continue;
        for (int n = 2; n <= 8; ++n)
            summe[size_t(n)] += moneyOf(z, geldAnpSpalte("Z", n));
        // Closed so that the statement can be bound and run for the next account.
        z.close();
    }
    for (int n = 2; n <= 8; ++n) {
        if (summe[size_t(n)].isZero())
            continue;
        // The sum is divided, not the single amounts: two owners with 100.00 each and divisor 3
        // give 200.00 / 3 = 66.67, where rounding each first would give 66.66.
        const int teiler = Intervallteiler(eig.Soll[size_t(n)]);
        const QString bez = eig.Bez[size_t(n)].trimmed();
        // A kind without a name is called by its column number, for example `Zahlungsart 4`.
        arten.push_back({n, bez.isEmpty() ? QStringLiteral("Zahlungsart %1").arg(n) : bez,
                         Money::fromCents(geldAnpTeileGerundet(summe[size_t(n)].cents(), teiler))});
    }
    return arten;
}

// Builds the text alone, with one line per kind; asking and acting on the answer are left to the
// caller.
QString WeitereZahlungsartenFrage(const std::vector<WeitereZahlungsart>& arten, const QString& geldSymbol)
{
    QStringList zeilen;
    for (const WeitereZahlungsart& a : arten)
        zeilen << QStringLiteral("\"") + a.bez + QStringLiteral("\": ") + BetragText(a.monatlich, geldSymbol) + QStringLiteral(" monatlich");
    return QStringLiteral("Neben dem Hausgeld werden diesen Eigentümern noch weitere Zahlungsarten sollgestellt:\n\n") +
           zeilen.join(u'\n') +
           QStringLiteral("\n\nDas neue Hausgeld aus dem Wirtschaftsplan enthält diese Beträge bereits (z. B. die Zuführung zur "
                          "Rücklage). Angepasst wird nur das Hausgeld; die weiteren Zahlungsarten liefen daneben weiter und würden "
                          "doppelt sollgestellt. Bitte setzen Sie ihre Beträge in den Stammdaten der Eigentümer auf 0,00.\n\n"
                          "Trotzdem anpassen?");
}

// --- Single rows --------------------------------------------------------------------------------------

void BetragAendern(db::Connection& conn, int onr, const ZeilenSchluessel& zeile, Money betrag)
{
    // Changes the proposed amount in the list, not the master data. House, account and kind
    // together pick the row, since an account can have a row for each kind.
    db::UnitOfWork einheit(conn);
    db::Query q(conn, QStringLiteral("update NKANPASS set BETRAG=:BETRAG where ONR=:ONR and KNR=:KNR and ART=:ART"));
    q.bind("BETRAG", betrag.toDecimal()).bind("ONR", onr).bind("KNR", zeile.knr).bind("ART", zeile.art).exec();
    einheit.commit();
}

void Loeschen(db::Connection& conn, int onr, const std::vector<ZeilenSchluessel>& zeilen)
{
    // One unit of work for all the rows, so they are committed together; an empty list deletes
    // nothing.
    db::UnitOfWork einheit(conn);
    db::Query q(conn, QStringLiteral("delete from NKANPASS where ONR=:ONR and KNR=:KNR and ART=:ART"));
    for (const ZeilenSchluessel& z : zeilen)
        q.bind("ONR", onr).bind("KNR", z.knr).bind("ART", z.art).exec();
    einheit.commit();
}

QString LoeschFrage(const QString& name, const QString& wohnung, Money betrag, const QString& geldSymbol)
{
    return name.trimmed() + QStringLiteral(", ") + wohnung.trimmed() + u' ' + BetragText(betrag, geldSymbol) +
           QStringLiteral(" wirklich löschen?");
}

// The hints follow the two flags passed in, which cover the time since the list was opened, and
// not those in `e`, which belong to a single run.
Meldungen SchlussMeldungen(int modus, const Ergebnis& e, bool bkFehltSeitOeffnen, bool hkFehltSeitOeffnen)
{
    Meldungen m;
    if (modus != 3) {
        if (bkFehltSeitOeffnen)
            m.hinweise << QStringLiteral("Die Betriebsk.-VZ können nicht automatisch übernommen werden, da keine bzw. mehrere "
                                         "Betriebsk.-VZ definiert wurden. Bitte führen Sie die Anpassung manuell in den "
                                         "Stammdaten der Wohnung durch.");
        if (hkFehltSeitOeffnen)
            m.hinweise << QStringLiteral("Die Heizk.-VZ können nicht automatisch übernommen werden, da keine bzw. mehrere "
                                         "Heizk.-VZ definiert wurden. Bitte führen Sie die Anpassung manuell in den Stammdaten "
                                         "der Wohnung durch.");
    }
    // The success text appears when there is neither an error nor a hint, so it does not stand
    // beside a message that contradicts it.
    if (!e.fehlgeschlagen.isEmpty())
        m.fehler = QStringLiteral("Die Zahlungen wurden angepasst, aber bei folgenden Positionen konnte die Differenz nicht "
                                  "sollgestellt bzw. die Überweisung nicht erstellt werden:\n") +
                   e.fehlgeschlagen.join(u'\n');
    else if (m.hinweise.isEmpty())
        m.hinweise << QStringLiteral("Die neuen Vorauszahlungen wurden in den Stammdaten der Wohnungen angepasst.");
    return m;
}

} // namespace kovaro::geldanpassung
