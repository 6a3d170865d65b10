// The monthly letting run and the month markers.
#include "lettingmanagement/sev_sollstellung.h"

#include "lettingmanagement/sev_vertrag.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/money.h"
#include "foundation/progress.h"
#include "foundation/share_columns.h"
#include "foundation/tvars.h"
#include "reports/u1_dm.h"

#include <QLocale>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kovaro {

using db::Decimal;
using db::Query;

namespace {

// One character per month, January first; month m stands at index m-1, and '0' means not yet
// processed.
const QString kMarkerLeer = QStringLiteral("000000000000");

/// Clears what an earlier run of month `jahrMonat` wrote into a contract's ledger and is still
/// open: its rows of the run's sub-accounts (rent credit, guarantee differences, fee, house money,
/// reserve, shortfall) that are neither posted (`BUCHNR`) nor part of a transfer or debit
/// (`LBNR`, status 2 or more). Returns the sub-accounts whose row stays, for which the new run
/// writes nothing.
std::set<int> LaufZeilenErsetzen(db::Connection& conn, int onr, int sevKnr, int jahrMonat)
{
    // The delete and the query after it must use the same list of accounts, otherwise a kept row
    // could be overlooked and written twice.
    static const QString kLaufKonten = QStringLiteral("KNR in (50, 51, 52, 60, 61, 62, 64)");
    // Status 10 alone does not protect a row: the run writes guarantee differences and reserve
    // rows as already done but without a BUCHNR, and these have to give way as well. The NULL case
    // covers the rent credits.
    static const QString kOffen = QStringLiteral("BUCHNR is null and LBNR is null and (STATUS is null or STATUS = 0 or STATUS = 10)");
    Query weg(conn, QStringLiteral("delete from SEVMIETEN where ONR=:ONR and SEVKNR=:SEVKNR and JAHRMONAT=:JM and ") + kLaufKonten +
                        QStringLiteral(" and ") + kOffen);
    weg.bind("ONR", onr).bind("SEVKNR", sevKnr).bind("JM", jahrMonat).exec();
    std::set<int> bleibt;
    // Has to run after the delete: what the month still holds on these accounts is then what could
    // not be replaced.
    Query rest(conn, QStringLiteral("select distinct KNR from SEVMIETEN where ONR=:ONR and SEVKNR=:SEVKNR and JAHRMONAT=:JM and ") +
                         kLaufKonten);
    rest.bind("ONR", onr).bind("SEVKNR", sevKnr).bind("JM", jahrMonat);
    for (rest.exec(); rest.next();)
        bleibt.insert(int(rest.asInt(QStringLiteral("KNR"))));
    return bleibt;
}

/// An amount computed from rates and areas, exact to 1e-8 until it is written as cents.
struct Genau
{
    // One whole currency unit is 100,000,000 steps and one cent is 1,000,000.
    static constexpr int kScale = 8;
    // Products leave the 64-bit range quickly: 100,000.00 is 10^13 steps, and times a factor with
    // 1,000,000 units that makes 10^19, above the limit of about 9.2 * 10^18.
    __int128 v = 0;

    // Zero or a negative n gives 1.
    static __int128 pow10(int n)
    {
        __int128 p = 1;
        while (n-- > 0)
            p *= 10;
        return p;
    }
    // Expects a positive denominator. C++ division cuts towards zero and the remainder takes the
    // sign of the numerator, so the correction has to follow that sign: -250 / 100 gives -2 with
    // remainder -50, twice 50 reaches 100, and the result is -3.
    static __int128 teile(__int128 zaehler, __int128 nenner) // half away from zero
    {
        __int128 q = zaehler / nenner;
        const __int128 r = zaehler % nenner;
        if (2 * (r < 0 ? -r : r) >= nenner)
            q += zaehler < 0 ? -1 : 1;
        return q;
    }
    // Up to eight decimals the conversion is exact, for example 12.5 (units 125, scale 1) becomes
    // 1,250,000,000; finer values are rounded to the eighth decimal.
    static Genau aus(const Decimal& d)
    {
        return d.scale <= kScale ? Genau{__int128(d.units) * pow10(kScale - d.scale)}
                                 : Genau{teile(d.units, pow10(d.scale - kScale))};
    }
    static Genau aus(Money m) { return Genau{__int128(m.cents()) * pow10(kScale - 2)}; }
    // Dividing by the factor's own scale brings the product back to eight decimals.
    [[nodiscard]] Genau mal(const Decimal& d) const { return Genau{teile(v * d.units, pow10(d.scale))}; }
    /// p percent of this amount.
    [[nodiscard]] Genau prozent(const Decimal& p) const { return Genau{teile(v * p.units, 100 * pow10(p.scale))}; }
    /// Rounded half away from zero to the cent before it is written.
    [[nodiscard]] Money geld() const { return Money::fromCents(int64_t(teile(v, pow10(kScale - 2)))); }
    // Stricter than asking whether the cents are zero: 0.004 is not null here, although geld()
    // makes 0.00 of it.
    [[nodiscard]] bool istNull() const { return v == 0; }
    friend Genau operator-(Genau a, Genau b) { return Genau{a.v - b.v}; }
    friend Genau operator+(Genau a, Genau b) { return Genau{a.v + b.v}; }
    // Comparisons use the unrounded value, so amounts that show the same cents may still differ.
    // Equality is defined separately because a hand-written <=> does not provide ==.
    friend auto operator<=>(Genau a, Genau b) { return a.v <=> b.v; }
    friend bool operator==(Genau a, Genau b) { return a.v == b.v; }
};

/// Character n (0-based) of a marker row; a short row reads '0'.
bool markiert(const QString& smonat, int n)
{
    // Any character other than '0' counts as processed, not just the '1' that the run writes.
    return n < smonat.size() && smonat[n] != u'0';
}

// The same limit of 70 characters that the posting side applies to its texts.
QString cut70(const QString& s)
{
    return s.left(70);
}

// The locale is fixed, so the ledger texts name the month in German whatever the workstation is
// set to.
QString monatsName(int monat)
{
    return QLocale(QLocale::German).monthName(monat, QLocale::LongFormat);
}

/// The contracts read into memory; NULL columns read as 0, as the dialogs store them.
int iv(const Query& q, const char* c)
{
    return int(q.asInt(QLatin1String(c)));
}

/// Appends the terms "(COL=:P1) or (COL=:P2) ..." for the accounts of the kinds in `maske`; the
/// accounts themselves are bound.
QString kontenTerme(const QString& spalte, int maske)
{
    // The placeholder carries the number of the payment kind, not a position: kind 3 yields :KA3.
    // An empty mask would yield an empty term and break the statement, which is why callers return
    // early for mask 0.
    QStringList terme;
    for (int art : sev::zahlartenAus(maske))
        terme << QStringLiteral("(%1=:KA%2)").arg(spalte).arg(art);
    return terme.join(QStringLiteral(" or "));
}

// Counterpart of kontenTerme; it must be given the same mask, or placeholders and values do not
// match.
void bindeKonten(Query& q, int maske)
{
    for (int art : sev::zahlartenAus(maske))
        q.bind(QStringLiteral("KA%1").arg(art), sev::zahlartKonto(art));
}

} // namespace

// One contract as the run sees it. RunSollstellung fills the terms from SEVERTRAG and later adds
// texts, area and `behalten`; verarbeite reads the voucher counter again just before use.
struct TSevSollstellung::Vertrag
{
    int onr = 0, sevKnr = 0, eigKnr = 0, enr = 0;
    // Kept as the raw database value so that a NULL bank goes into the ledger as NULL and not as
    // bank 0.
    db::DbValue sevBankNr;
    // mietVzArten is a mask of payment kinds, taken apart by zahlartenAus; the same holds for
    // verwVzArten below.
    int mietBerechnung = 0, mietVzArten = 0, mietGarantieArt = 0, uschlQm = 0;
    Decimal mietFestbetrag, mieteQm;
    int verwProzArt = 0, verwVzArten = 0, verwProzArtLs = 0, verwMwstSatz = 0;
    Decimal verwProzDerMiete, verwProzMin, verwProzMax, verwFestbetrag;
    // The fields ending in Ls hold the fee terms for a vacant unit, those without it the terms for
    // a let one.
    Decimal verwProzMieteLs, verwProzMinLs, verwProzMaxLs, verwFestbetragLs;
    int hgWeg = 0, hgSoll = 0, hgMonat = 0, hgAktion = 0;
    Decimal hgBetrag;
    int srlArt = 0;
    Decimal srlProz, srlProzMax, srlFestbetrag;
    Decimal flaeche;           ///< the area share of a guarantee contract
    QString text;              ///< GetSEVEigName
    QString eigentuemerText;   ///< the owner column of the contract list
    // The last number used: it is raised before each row and written back to the contract at the
    // end of verarbeite.
    int belegNr = 0;
    /// Sub-accounts whose row of this month a repeated run keeps (posted or already in a transfer):
    /// the run writes no second row for them.
    std::set<int> behalten;
};

// Values common to the contracts of one run, plus two things that are costly to repeat: the
// houses' payment kinds and the prepared insert.
struct TSevSollstellung::Lauf
{
    int monat = 0;
    QString monatName, jahrText;
    int jahrMonat = 0;
    QDate buchDatum, von, bis;
    /// The owners' payment kind of each house (`VORAUSZ` class 15): kind and start month; none: 0.
    std::map<int, std::pair<int, int>> eigentuemerVz;
    // Optional because it is prepared only after the checks have passed and is released again
    // before the commit.
    std::optional<Query> insert;
};

TSevSollstellung::TSevSollstellung(db::Connection& conn, TU1_DM& u1) : m_conn(conn), m_u1(u1) {}

// Computes the state of each month over the given houses from their marker rows, creating a row
// for a house that has none.
void TSevSollstellung::UpdateMonatsstatus(int jahr, const QList<int>& haeuser)
{
    // Both flags start as true and are disproved house by house: an unmarked month clears `alle`,
    // a marked one clears `keiner`.
    std::array<bool, 12> keiner, alle;
    keiner.fill(true);
    alle.fill(true);
    bool neu = false;
    for (int onr : haeuser) {
        Query q(m_conn, QStringLiteral("select SMONAT from sevsollgest where ONR=:ONR and JAHR=:JAHR"));
        q.bind("ONR", onr).bind("JAHR", jahr);
        if (!q.execFirst()) {
            q.close();
            try {
                Query(m_conn, QStringLiteral("insert into sevsollgest (ONR, JAHR, SMONAT) values (:ONR, :JAHR, :SMONAT)"))
                    .bind("ONR", onr)
                    .bind("JAHR", jahr)
                    .bind("SMONAT", kMarkerLeer)
                    .exec();
                neu = true;
            } catch (const db::DbError&) {
                // Another workstation is creating the same row: the house counts as not processed.
            }
            // A house without a row has processed nothing, so no month can be complete any more;
            // `keiner` is left as it was.
            alle.fill(false);
            continue;
        }
        const QString s = q.asString(QStringLiteral("SMONAT"));
        for (int n = 0; n < 12; ++n) {
            if (!markiert(s, n))
                alle[size_t(n)] = false;
            else
                keiner[size_t(n)] = false;
        }
    }
    // The read alone needs no commit; rows that were just created are kept this way even if no run
    // follows.
    if (neu)
        m_conn.commitRetaining();
    // Example: markers starting "11" and "10", zeros after that, give January processed, February
    // partly processed and the months from March on not processed.
    for (size_t n = 0; n < 12; ++n)
        m_monate[n] = !keiner[n] && !alle[n] ? TeilweiseVerarbeitet : alle[n] ? Verarbeitet : NichtVerarbeitet;
}

// Returns the number of contracts handled, or -1 when the user declines, nothing matches or an
// error occurs. From the marker locks to the commit there is one transaction, so a run takes
// effect as a whole or leaves nothing behind.
int TSevSollstellung::RunSollstellung(const SevSollstellungAuftrag& a, ProgressReporter& fortschritt)
{
    Lauf lauf;
    lauf.monat = a.monat;
    lauf.monatName = monatsName(a.monat);
    lauf.jahrText = QString::number(a.jahr);
    // March 2024 becomes 202403, a number that sorts by time.
    lauf.jahrMonat = a.jahr * 100 + a.monat;
    lauf.buchDatum = a.buchDatum;
    lauf.von = QDate(a.jahr, a.monat, 1);
    // Going one month on and one day back finds the last day without a table of month lengths:
    // February 2024 ends on the 29th.
    lauf.bis = lauf.von.addMonths(1).addDays(-1);

    // Only the month is compared, as the page always asked.
    if (a.buchDatum.month() != a.monat &&
        MsgDlg(QStringLiteral("Das Datum der zu erzeugenden Sollbuchungen liegt nicht im Monat der Sollstellung. Fortfahren?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return -1;

    // Gives back the marker locks and undoes the writes so far. An error in the rollback itself is
    // swallowed so that the caller can still show its message; the -1 allows "return scheitern()".
    const auto scheitern = [this] {
        try {
            m_conn.rollbackRetaining();
        } catch (const std::exception&) {
        }
        return -1;
    };

    // Declared outside the try block because the closing report needs the count.
    std::vector<Vertrag> vertraege;
    try {
        // --- The contracts of the run -------------------------------------------------------------------
        {
            QString sql;
            // A single contract is taken by its key alone, without asking whether it is valid in
            // the month.
            if (a.einzeln)
                sql = QStringLiteral("select * from severtrag where ONR=:ONR and SEVKNR=:SEVKNR");
            else {
                // Drops contracts that lie wholly before or wholly after the month. One from 15
                // January to 10 March is therefore part of the March run.
                sql = QStringLiteral("select * from severtrag where (not ((DATUMBIS<:DTVON1 and DatumVon<:DTVON2) or "
                                     "(DATUMBIS>:DTBIS1 and DatumVon>:DTBIS2)))");
                if (a.nurObjekt)
                    sql += QStringLiteral(" and ONR=:ONR");
                // The sort by house is a requirement, not a convenience: the house list and the
                // setting of the markers both compare neighbouring contracts.
                sql += QStringLiteral(" order by ONR, EIGKNR");
            }
            Query q(m_conn, sql);
            if (a.einzeln)
                q.bind("ONR", a.onr).bind("SEVKNR", a.sevKnr);
            else {
                // Each date is compared twice under its own parameter name, so both are bound
                // twice.
                q.bind("DTVON1", lauf.von).bind("DTVON2", lauf.von).bind("DTBIS1", lauf.bis).bind("DTBIS2", lauf.bis);
                if (a.nurObjekt)
                    q.bind("ONR", a.onr);
            }
            for (q.exec(); q.next();) {
                Vertrag v;
                v.onr = iv(q, "ONR");
                v.sevKnr = iv(q, "SEVKNR");
                v.eigKnr = iv(q, "EIGKNR");
                bool sub = false;
                // Derives the unit number from the owner's account; the second output is not
                // needed here.
                TVars::KontoNrToEinheit(v.eigKnr, sub, v.enr);
                v.sevBankNr = q.value(QStringLiteral("SEVBANKNR"));
                v.mietBerechnung = iv(q, "MIETBERECHNUNG");
                v.mietVzArten = iv(q, "MIETVZARTEN");
                v.mietFestbetrag = q.asDecimal(QStringLiteral("MIETFESTBETRAG"));
                v.mietGarantieArt = iv(q, "MIETGARANTIEART");
                v.mieteQm = q.asDecimal(QStringLiteral("MIETEQM"));
                v.uschlQm = iv(q, "USCHLQM");
                v.verwProzArt = iv(q, "VERWPROZART");
                v.verwVzArten = iv(q, "VERWVZARTEN");
                v.verwProzDerMiete = q.asDecimal(QStringLiteral("VERWPROZDERMETE"));
                v.verwProzMin = q.asDecimal(QStringLiteral("VERWPROZMINBETRAG"));
                v.verwProzMax = q.asDecimal(QStringLiteral("VERWPROZMAXBETRAG"));
                v.verwFestbetrag = q.asDecimal(QStringLiteral("VERWFESTBETRAG"));
                v.verwProzArtLs = iv(q, "VERWPROZARTLS");
                v.verwProzMieteLs = q.asDecimal(QStringLiteral("VERWPROZMIETELS"));
                v.verwProzMinLs = q.asDecimal(QStringLiteral("VERWPROZMINLS"));
                v.verwProzMaxLs = q.asDecimal(QStringLiteral("VERWPROZMAXLS"));
                v.verwFestbetragLs = q.asDecimal(QStringLiteral("VERWFESTBETRAGLS"));
                v.verwMwstSatz = iv(q, "VERWMWSTSATZ");
                v.hgWeg = iv(q, "HGWEG");
                v.hgBetrag = q.asDecimal(QStringLiteral("HGBETRAG"));
                v.hgSoll = iv(q, "HGSOLL");
                v.hgMonat = iv(q, "HGMONAT");
                v.hgAktion = iv(q, "HGAKTION");
                v.srlArt = iv(q, "SRLART");
                v.srlProz = q.asDecimal(QStringLiteral("SRLPROZ"));
                v.srlProzMax = q.asDecimal(QStringLiteral("SRLPROZMAXBETRAG"));
                v.srlFestbetrag = q.asDecimal(QStringLiteral("SRLFESTBETRAG"));
                vertraege.push_back(std::move(v));
            }
        }
        // Nothing has been locked or written at this point, so no rollback is needed.
        if (vertraege.empty()) {
            MsgDlg(QStringLiteral("Für den Zeitraum ") + lauf.von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" bis ") +
                       lauf.bis.toString(QStringLiteral("dd.MM.yyyy")) +
                       QStringLiteral(" sind keine Verträge vorhanden. Keine automatische Sollstellung möglich."),
                   mtInformation, 0, mbOK);
            return -1;
        }

        // --- Take the marker rows of the houses first ----------------------------------------------------
        // Holding them (nowait) keeps a second workstation from running the same houses at the same
        // time, which would pay fees and house money twice; the markers are read only afterwards.
        std::vector<int> haeuser;
        // Comparing with the last entry is enough to list each house once, as the contracts come
        // sorted by house.
        for (const Vertrag& v : vertraege)
            if (haeuser.empty() || haeuser.back() != v.onr)
                haeuser.push_back(v.onr);
        std::map<int, QString> marker;
        try {
            for (int onr : haeuser) {
                // Setting the column to itself changes nothing but locks the row until the commit
                // or rollback.
                Query upd(m_conn, QStringLiteral("update sevsollgest set SMONAT=SMONAT where ONR=:ONR and JAHR=:JAHR"));
                upd.bind("ONR", onr).bind("JAHR", a.jahr).exec();
                // The house has no row for this year yet. If another workstation inserts it at the
                // same moment, the unique violation is handled like a lock conflict.
                if (upd.rowsAffected() == 0)
                    Query(m_conn, QStringLiteral("insert into sevsollgest (ONR, JAHR, SMONAT) values (:ONR, :JAHR, :SMONAT)"))
                        .bind("ONR", onr)
                        .bind("JAHR", a.jahr)
                        .bind("SMONAT", kMarkerLeer)
                        .exec();
                Query q(m_conn, QStringLiteral("select SMONAT from sevsollgest where ONR=:ONR and JAHR=:JAHR"));
                q.bind("ONR", onr).bind("JAHR", a.jahr);
                marker[onr] = q.execFirst() ? q.asString(QStringLiteral("SMONAT")) : kMarkerLeer;
            }
        } catch (const db::DbError& e) {
            // Just these two errors mean that somebody else is working on the houses; others go on
            // to the general handler further down.
            if (!e.isLockConflict() && !e.isUniqueViolation())
                throw;
            // Rolls back before the message appears, so the locks already taken are not held while
            // the dialog waits.
            scheitern();
            if (Vars)
                Vars->ShowInBearbeitung();
            return -1;
        }

        // --- Start guard ------------------------------------------------------------------------------------
        if (!a.einzeln) {
            // The same evaluation as in UpdateMonatsstatus, but on the locked markers of the
            // houses in this run, since the displayed state may be out of date.
            bool keiner = true, alle = true;
            for (const auto& [onr, s] : marker) {
                if (!markiert(s, a.monat - 1))
                    alle = false;
                else
                    keiner = false;
            }
            const MonatsZustand zustand = !keiner && !alle ? TeilweiseVerarbeitet : alle ? Verarbeitet : NichtVerarbeitet;
            // Declining has to go through scheitern, as the marker rows are locked by now.
            if (zustand == Verarbeitet &&
                MsgDlg(QStringLiteral("Die Sollstellungen für diesen Monat wurden bereits durchgeführt. Sind Sie sicher, dass "
                                      "Sie die Sollstellung erneut durchführen wollen?"),
                       mtWarning, 0, mbYesNo) != mrYes)
                return scheitern();
            if (zustand == TeilweiseVerarbeitet) {
                MsgDlg(QStringLiteral("Die Sollstellung für diesen Monat wurden bereits für einige Häuser durchgeführt "
                                      "(siehe Schalter \"?\")."),
                       mtInformation, 0, mbOK);
                if (MsgDlg(QStringLiteral("Wollen Sie die Sollstellung für die noch nicht sollgestellten Häuser durchführen?"),
                           mtInformation, 0, mbYesNo) == mrYes) {
                    // Leaves the contracts of houses not yet marked. In this state at least one
                    // such house exists, so the list does not become empty and the progress step
                    // below has a divisor; the sort order is kept too.
                    std::erase_if(vertraege, [&](const Vertrag& v) { return markiert(marker[v.onr], a.monat - 1); });
                } else if (MsgDlg(QStringLiteral("Sind Sie sicher, dass Sie alle Häuser erneut sollstellen möchten?"), mtWarning, 0,
                                  mbYesNo) != mrYes)
                    return scheitern();
            }
        }

        // --- A month run again -------------------------------------------------------------------------------
        // The first run's rows that nobody has posted or sent yet give way to the new ones, so that the
        // house money and the fees stand once; posted rows and rows in a transfer stay as they are.
        if (!a.einzeln) {
            // Only houses already marked can have rows of an earlier full run. The deletions
            // belong to the same transaction, so an error later in the run brings the old rows
            // back.
            for (Vertrag& v : vertraege)
                if (markiert(marker[v.onr], a.monat - 1))
                    v.behalten = LaufZeilenErsetzen(m_conn, v.onr, v.sevKnr, lauf.jahrMonat);
        }

        // --- Area check of the guarantee contracts ---------------------------------------------------------
        for (Vertrag& v : vertraege) {
            // The name text starts with the contract number. Cutting off that length and putting
            // the owner's account in front gives the owner text without a second lookup.
            m_u1.GetSEVEigName(v.onr, v.sevKnr, v.text);
            const QString vertragsText = TVars::KontoNrToText(v.sevKnr);
            v.eigentuemerText = TVars::KontoNrToText(v.eigKnr) + v.text.mid(vertragsText.size());
            // The area matters just for contracts whose rent is guaranteed per square metre.
            if (v.mietGarantieArt <= 0)
                continue;
            // USCHLQM counts from 0 and the columns from 1, so 0 selects number 1. Without a
            // column the area stays 0 and the check below stops the run.
            const QString* spalte = festeSpalte("S", v.uschlQm + 1);
            if (spalte) {
                // A column name cannot be bound as a parameter, so it is put into the statement
                // text; house and account are bound.
                Query q(m_conn, QStringLiteral("select %1 as QM from anteile where ONR=:ONR and KNR=:KNR").arg(*spalte));
                // The unit's account number: unit 12 gives 101200.
                q.bind("ONR", v.onr).bind("KNR", 100000 + 100 * v.enr);
                if (q.execFirst())
                    v.flaeche = q.asDecimal(QStringLiteral("QM"));
            }
            // One contract without an area stops the run for all. It is rolled back before the
            // message, which also restores the rows removed for a repeated month.
            if (v.flaeche.units <= 0) {
                scheitern();
                MsgDlg(QStringLiteral("Automatische Sollstellung kann nicht durchgeführt werden.\n\nFür den Vertrag ") + vertragsText +
                           u' ' + v.eigentuemerText + QStringLiteral(" wurde Garantiemiete/m² vereinbart.\nBitte geben Sie für Haus ") +
                           QString::number(v.onr) + QStringLiteral(", Wohnung ") + QString::number(v.enr) +
                           QStringLiteral(" unter Register Verwaltung -> Gruppe Wohnung -> Schalter Daten -> Register Anteile die "
                                          "m² der Wohnung ein!"),
                       mtInformation, 0, mbOK);
                return -1;
            }
        }

        // --- The contracts ------------------------------------------------------------------------------------
        lauf.insert.emplace(m_conn, QStringLiteral(
                                        "insert into sevmieten (BNR, ONR, KNR, SEVKNR, DATUM, BELEGNR, BETRAG, TEXT, JAHRMONAT, STATUS, "
                                        "SEVBANKNR, MWST, BUCHDATUM) values (:BNR, :ONR, :KNR, :SEVKNR, :DATUM, :BELEGNR, :BETRAG, "
                                        ":TEXT, :JAHRMONAT, :STATUS, :SEVBANKNR, :MWST, :BUCHDATUM)"));
        // Each contract advances the display by its share of 100 percent.
        fortschritt.setStep(100.0 / double(vertraege.size()));
        // Sets one character and leaves the other months alone: for March "110000000000" becomes
        // "111000000000". Padding to twelve makes sure that a short stored value has the position
        // to write to.
        const auto markiere = [&](int onr) {
            QString s = marker[onr].leftJustified(12, u'0');
            s[a.monat - 1] = u'1';
            Query(m_conn, QStringLiteral("update sevsollgest set SMONAT=:SMONAT where ONR=:ONR and JAHR=:JAHR"))
                .bind("SMONAT", s)
                .bind("ONR", onr)
                .bind("JAHR", a.jahr)
                .exec();
        };
        for (size_t i = 0; i < vertraege.size(); ++i) {
            Vertrag& v = vertraege[i];
            fortschritt.StepIt();
            fortschritt.setText(QStringLiteral("Vertrag %1 - ").arg(v.onr, 3, 10, QChar(u'0')) + TVars::KontoNrToText(v.sevKnr) + u' ' +
                                v.eigentuemerText);
            // Called inside the transaction and the try block, so a standard exception thrown here
            // cancels the whole run.
            if (vorVertrag)
                vorVertrag(v.onr, v.sevKnr);
            verarbeite(lauf, v);
            // A house is marked once its last contract is done, which the sort by house makes
            // visible in the next entry. A single contract does not mark its house, as the others
            // may still be due.
            const bool letzter = i + 1 == vertraege.size();
            if (!a.einzeln && (letzter || vertraege[i + 1].onr != v.onr))
                markiere(v.onr);
        }
        lauf.insert.reset();
        // Ledger rows, markers, voucher counters and last months become valid together, and the
        // marker locks end here.
        m_conn.commitRetaining();
    } catch (const std::exception&) {
        // Undoes the work before the message, so other workstations are not blocked while it is
        // shown.
        scheitern();
        MsgDlg(QStringLiteral("Ein Fehler ist aufgetreten. Automatische Sollstellung kann nicht durchgeführt werden."), mtInformation,
               0, mbOK);
        return -1;
    }

    const int n = int(vertraege.size());
    // Reached only after the commit, so a failed run does not change the displayed month.
    if (!a.einzeln)
        m_monate[size_t(a.monat - 1)] = Verarbeitet;
    QString bericht;
    if (n == 0)
        bericht = QStringLiteral("Es wurden keine Verträge sollgestellt.");
    else {
        bericht = n == 1 || a.einzeln ? QStringLiteral("Es wurde 1 Vertrag sollgestellt.")
                                      : QStringLiteral("Es wurden %1 Verträge sollgestellt.").arg(n);
        bericht += QStringLiteral("\n\nSie können jetzt zur weiteren Verarbeitung in das Register \"Überweisungen/Lastschriften\"\n"
                                  "wechseln oder \"Sollstellungen buchen.\"");
    }
    MsgDlg(bericht, mtInformation, 0, mbOK);
    return n;
}

// Works through seven steps whose order matters. `u` carries the rent credit from step 1 through
// the guarantee to the fee, the house money and the reserve, and step 5 sums the contract's ledger
// including rows that the earlier steps have just inserted. Nothing is committed here; that is
// left to RunSollstellung.
void TSevSollstellung::verarbeite(Lauf& lauf, Vertrag& v)
{
    // The counter as stored now: a rent credit of an earlier contract of the run may have used it.
    {
        Query q(m_conn, QStringLiteral("select BELEGNR from severtrag where ONR=:ONR and SEVKNR=:SEVKNR"));
        q.bind("ONR", v.onr).bind("SEVKNR", v.sevKnr);
        v.belegNr = q.execFirst() ? int(q.asInt(QStringLiteral("BELEGNR"))) : 0;
    }
    const QString mj = lauf.monatName + u' ' + lauf.jahrText;

    // The one place that inserts ledger rows. The prepared statement is reused, so each parameter
    // is bound on each call, with NULL where no value applies; otherwise the value of the previous
    // row could remain.
    const auto schreibe = [&](int onr, int sevKnr, const db::DbValue& bank, int knr, Money betrag, const QString& text,
                              std::optional<int> status, bool gebucht, int belegNr, const db::DbValue& mwst) {
        // Holds back a row whose account already has a kept one this month. The test is limited to
        // the contract being processed, so a credit to another contract passes.
        if (sevKnr == v.sevKnr && v.behalten.contains(knr))
            return;
        Query& q = *lauf.insert;
        q.bind("BNR", m_conn.nextGeneratorValue(QStringLiteral("SEVMIETEN_BNR_GEN"), 1))
            .bind("ONR", onr)
            .bind("KNR", knr)
            .bind("SEVKNR", sevKnr)
            .bind("DATUM", lauf.buchDatum)
            .bind("BELEGNR", belegNr)
            .bind("BETRAG", betrag.toDecimal())
            .bind("TEXT", cut70(text))
            .bind("JAHRMONAT", lauf.jahrMonat)
            .bind("STATUS", status ? db::DbValue(int64_t(*status)) : db::DbValue())
            .bind("SEVBANKNR", bank)
            .bind("MWST", mwst)
            .bind("BUCHDATUM", gebucht ? db::DbValue(lauf.buchDatum) : db::DbValue())
            .exec();
    };
    // Writes for the contract itself, to its bank and with the next voucher number: a stored
    // counter of 17 makes the first row 18. The number is raised before `schreibe` runs, so a row
    // held back there uses one up as well.
    const auto zeile = [&](int knr, Money betrag, const QString& text, std::optional<int> status, bool gebucht,
                           const db::DbValue& mwst = {}) {
        schreibe(v.onr, v.sevKnr, v.sevBankNr, knr, betrag, text, status, gebucht, ++v.belegNr, mwst);
    };

    // Rent paid on the kinds of `maske`; with `gutschreiben` a payment whose value date belongs to
    // another contract of the unit is credited to that one (once per run: only the rent credit does).
    const auto istMiete = [&](int maske, bool gutschreiben) -> Money {
        // Mask 0 selects no payment kind, and the statements below would be left with an empty
        // pair of brackets.
        if (maske == 0)
            return {};
        struct Zahlung
        {
            Money betrag;
            QDate wdatum;
        };
        // Payments are collected first, because evaluating them runs further queries and may write
        // rows.
        std::vector<Zahlung> zahlungen;
        // Postings that name the payment kind themselves in KNROP. The division turns the resident
        // accounts 101200 to 101299 into unit 12.
        const QString direkt = QStringLiteral("select bnr, betrag, datum, wdatum from buchung where ONRSOLL=:IONR and "
                                              "(Datum>=:DTVON and Datum<=:DTBIS) and ((khaben-100000) / 100)=:ENR and (") +
                               kontenTerme(QStringLiteral("KNROP"), maske) + u')';
        // Payments split over several kinds: the parts stand in BUCHZAHL, so the amount comes from
        // there while the dates come from the posting.
        const QString geteilt = QStringLiteral("select buchung.bnr, buchzahl.betrag, buchung.datum, WDatum from buchung,buchzahl "
                                               "where buchung.bnr=buchzahl.bnr and ONRSOLL=:IONR and (Datum>=:DTVON and "
                                               "Datum<=:DTBIS) and buchung.ARTOP=0 and ((khaben-100000) / 100)=:ENR and (") +
                                kontenTerme(QStringLiteral("buchzahl.KNR"), maske) + u')';
        // Both statements use the same parameter names, so one set of binds serves them.
        for (const QString& sql : {direkt, geteilt}) {
            Query q(m_conn, sql);
            q.bind("IONR", v.onr).bind("DTVON", lauf.von).bind("DTBIS", lauf.bis).bind("ENR", v.enr);
            bindeKonten(q, maske);
            for (q.exec(); q.next();) {
                // A posting without a value date is judged by its posting date.
                const QDate w = q.isNull(QStringLiteral("WDATUM")) ? q.asDate(QStringLiteral("DATUM")) : q.asDate(QStringLiteral("WDATUM"));
                zahlungen.push_back({Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG"))), w});
            }
        }
        Money summe;
        for (const Zahlung& z : zahlungen) {
            // Posted in this month but dated later, so it does not count in this run.
            if (z.wdatum > lauf.bis)
                continue;
            // The value date lies within the month, so the payment belongs to this contract
            // without a further question.
            if (z.wdatum >= lauf.von) {
                summe += z.betrag;
                continue;
            }
            // For an older value date the contract of the unit valid on that day decides. A
            // payment posted on 5 March with value date 28 February goes to whoever held the
            // contract on 28 February.
            Query q(m_conn, QStringLiteral("select sevknr, sevbanknr, belegnr from severtrag where ONR=:ONR and (SEVKNR>=:SEVKNRVON "
                                           "and SEVKNR<=:SEVKNRBIS) and (DATUMVON<=:DT1 and DatumBis>=:DT2)"));
            q.bind("ONR", v.onr)
                .bind("SEVKNRVON", sev::vertragsNr(v.enr, 0))
                .bind("SEVKNRBIS", sev::vertragsNr(v.enr, 99))
                .bind("DT1", z.wdatum)
                .bind("DT2", z.wdatum);
            // No contract covered that day, so the payment is credited to nobody.
            if (!q.execFirst())
                continue;
            const int andererKnr = int(q.asInt(QStringLiteral("SEVKNR")));
            // The same contract was already running then, so the late payment counts in this
            // month's sum.
            if (andererKnr == v.sevKnr) {
                summe += z.betrag;
                continue;
            }
            // The fee calculation passes false: it leaves such payments out of its base but must
            // not write the credit a second time.
            if (!gutschreiben)
                continue;
            // Bank and counter are copied out before the query is closed.
            const db::DbValue andereBank = q.value(QStringLiteral("SEVBANKNR"));
            // The counter comes from the database and not from the list of contracts, as the other
            // contract may be handled before or after this one, or not be part of the run at all.
            const int beleg = int(q.asInt(QStringLiteral("BELEGNR"))) + 1;
            q.close();
            QString andererText;
            m_u1.GetSEVEigName(v.onr, andererKnr, andererText);
            // Written like the contract's own credit: no status, but with a BUCHDATUM.
            schreibe(v.onr, andererKnr, andereBank, sev::KtoMietgutschrift, z.betrag,
                     QStringLiteral("Mietgutschrift für Monat ") + z.wdatum.toString(QStringLiteral("MM.yy")) + u' ' + andererText, {},
                     true, beleg, {});
            // Stored at once, so a second payment for the same contract, or that contract's own
            // turn in the run, continues from the raised number.
            Query(m_conn, QStringLiteral("update severtrag set BELEGNR=:BELEGNR where ONR=:ONR and SEVKNR=:SEVKNR"))
                .bind("BELEGNR", beleg)
                .bind("ONR", v.onr)
                .bind("SEVKNR", andererKnr)
                .exec();
        }
        return summe;
    };
    // Sums what was charged rather than what was paid: postings that debit a resident account of
    // the unit and credit an account of the wanted kinds. It takes the posting date alone and
    // needs no split by value date.
    const auto sollMiete = [&](int maske) -> Money {
        if (maske == 0)
            return {};
        // The range of the unit's resident accounts lets the posting index narrow the search.
        Query q(m_conn, QStringLiteral("select sum(betrag) as betrag from buchung where ONRSOLL=:IONR and (KSOLL>=:KVON and "
                                       "KSOLL<=:KBIS) and (Datum>=:DTVON and Datum<=:DTBIS) and ((ksoll-100000) / 100)=:ENR and (") +
                            kontenTerme(QStringLiteral("KHABEN"), maske) + u')');
        q.bind("IONR", v.onr).bind("DTVON", lauf.von).bind("DTBIS", lauf.bis).bind("ENR", v.enr);
        // For unit 12 this is the range 101200 to 101299.
        q.bind("KVON", 100000 + 100 * v.enr).bind("KBIS", 100000 + 100 * v.enr + 99);
        bindeKonten(q, maske);
        return q.execFirst() ? Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG"))) : Money();
    };

    // 1. Rent credit.
    Genau u;
    // The istMiete call with true is the one that also writes credits to other contracts, so it
    // must run once per contract. A value outside the three cases leaves the credit at 0.
    switch (v.mietBerechnung) {
    case sev::IstMiete: u = Genau::aus(istMiete(v.mietVzArten, true)); break;
    case sev::SollMiete: u = Genau::aus(sollMiete(v.mietVzArten)); break;
    case sev::MieteFestbetrag: u = Genau::aus(v.mietFestbetrag); break;
    default: break;
    }

    // 2. Guarantee: the credit becomes the guaranteed rent, the difference goes to 61 or 62.
    if (v.mietGarantieArt > 0) {
        // Rate times area, for example 8.50 * 62.40 = 530.40. The rounding to cents waits until
        // the amount is written.
        const Genau g = Genau::aus(v.mieteQm).mal(v.flaeche);
        const Genau d = u - g;
        // The limit is 10^4 steps, that is 0.0001; a smaller difference is treated as none.
        if ((d.v < 0 ? -d.v : d.v) > Genau::pow10(Genau::kScale - 4)) {
            // The sign stays in the amount: rent of 500.00 against a guarantee of 530.40 gives a
            // row of -30.40 with the shortfall text.
            const Money betrag = d.geld();
            const bool plus = d.v >= 0;
            if (v.mietGarantieArt == sev::Garantiemiete)
                zeile(sev::KtoMehrerloes, betrag,
                      (plus ? QStringLiteral("Mehrerlös über Garantiemiete  für Monat ")
                            : QStringLiteral("Fehlbetrag aus Garantiemiete  für Monat ")) + mj,
                      int(sev::StatusGebucht), true);
            else
                zeile(sev::KtoMietzuschuss, betrag,
                      (plus ? QStringLiteral("Mietzuschuß über Mindestmietgarantie  für Monat ")
                            : QStringLiteral("Fehlbetrag aus Mindestmietgarantie  für Monat ")) + mj,
                      int(sev::StatusGebucht), true);
        }
        // From here on `u` is the guaranteed rent, whatever was paid or charged.
        u = g;
    }

    // 3. The credit itself.
    if (!u.geld().isZero())
        zeile(sev::KtoMietgutschrift, u.geld(),
              (v.mietGarantieArt >= 1 ? QStringLiteral("Mietgutschrift Garantiemiete für Monat ")
                                      : QStringLiteral("Mietgutschrift für Monat ")) + mj,
              std::nullopt, true);

    // 4. Management fee: let or vacant by the occupancy of the unit in the month.
    bool vermietet = false;
    // Target rent of a vacant unit, summed only if the vacancy fee is a percentage of it.
    Money leerstandsSoll;
    {
        // One column list for both queries below, including the steps of a graduated rent, which
        // StaffelMietRow reads from the same record.
        const QString felder = QStringLiteral("select VBEGINN, VENDE, BEWSTATUS, STAFFEL, Z1, Z2, Z3, Z4, Z5, Z6, Z7, Z8, Miete1, Miete2, "
                                              "Miete3, Miete4, Miete5, Miete6, Miete7, Miete8, Miete9, Miete10, MietDatum1, MietDatum2, "
                                              "MietDatum3, MietDatum4, MietDatum5, MietDatum6, MietDatum7, MietDatum8, MietDatum9, "
                                              "MietDatum10, KNR from BEWOHNER where ONR=:ONR");
        const auto ueberlappt = [&](const Query& q) {
            const QDate beginn = q.asDate(QStringLiteral("VBEGINN"));
            // An occupancy without an end is open and gets a date far in the future, so the
            // comparison needs no special case.
            const QDate ende = q.isNull(QStringLiteral("VENDE")) ? QDate(9999, 1, 1) : q.asDate(QStringLiteral("VENDE"));
            // An occupancy without a start began long ago.
            return (!beginn.isValid() || beginn <= lauf.bis) && ende >= lauf.von;
        };
        // Takes the decision from one occupancy record: BEWSTATUS 0 means let, anything else
        // vacant.
        const auto entscheide = [&](const Query& q) {
            // With no occupancy overlapping the month the unit counts as vacant.
            vermietet = q.asInt(QStringLiteral("BEWSTATUS")) == 0;
            if (vermietet || v.verwProzArtLs != sev::ProzentSollMieteStammdaten)
                return;
            for (int art : sev::zahlartenAus(v.verwVzArten)) {
                // Kind 1 with a graduated rent takes the step valid on the booking date; otherwise
                // kind n is read from column Zn, so kind 3 comes from Z3.
                if (art == 1 && q.asString(QStringLiteral("STAFFEL")) == u"J")
                    leerstandsSoll += Money::fromDouble(TMain_DM::GetStaffelMiete(StaffelMietRow::fromQuery(q), lauf.buchDatum));
                else
                    leerstandsSoll += Money::fromDecimal(q.asDecimal(QStringLiteral("Z%1").arg(art)));
            }
        };
        // The account ending in 00 is tried first. Only if it does not exist or does not overlap
        // the month are the other occupancies of the unit searched.
        Query q(m_conn, felder + QStringLiteral(" and KNR=:IKNR"));
        q.bind("ONR", v.onr).bind("IKNR", 100000 + 100 * v.enr);
        if (q.execFirst() && ueberlappt(q))
            entscheide(q);
        else {
            q.close();
            Query alle(m_conn, felder + QStringLiteral(" and ENR=:ENR"));
            alle.bind("ONR", v.onr).bind("ENR", v.enr);
            for (alle.exec(); alle.next();)
                if (ueberlappt(alle)) {
                    entscheide(alle);
                    // The first overlapping occupancy decides; going on would add the target rents
                    // of several.
                    break;
                }
        }
    }
    // Example: a fee of 18.00 with minimum 20.00 and maximum 15.00 gives 20.00, because the
    // minimum returns first.
    const auto mitGrenzen = [](Genau f, const Decimal& min, const Decimal& max) {
        // The minimum first; the maximum only when the minimum did not apply (a maximum of 0 makes
        // every positive fee 0, as the contracts have always been computed).
        if (Genau::aus(min) > f)
            return Genau::aus(min);
        if (Genau::aus(max) < f)
            return Genau::aus(max);
        return f;
    };
    // Stays zero when no rule applies, and then no fee row is written.
    Genau f;
    if (vermietet) {
        if (v.verwProzArt == sev::VerwFestbetrag)
            f = Genau::aus(v.verwFestbetrag);
        else {
            Genau basis;
            // The credit can serve as the base if it was computed from payments of the same kinds.
            // A guarantee rules this out, since `u` then holds the guaranteed rent.
            if (v.mietBerechnung == sev::IstMiete && v.mietGarantieArt == 0 && v.mietVzArten == v.verwVzArten)
                basis = u;
            else if (v.mietBerechnung == sev::MieteFestbetrag)
                basis = Genau::aus(v.mietFestbetrag);
            else
                basis = Genau::aus(v.verwProzArt == sev::ProzentSollMiete ? sollMiete(v.verwVzArten) : istMiete(v.verwVzArten, false));
            // Without a base or a percentage the limits are not applied either, so the minimum fee
            // is not charged on a month without rent.
            if (!basis.istNull() && v.verwProzDerMiete.units != 0)
                f = mitGrenzen(basis.prozent(v.verwProzDerMiete), v.verwProzMin, v.verwProzMax);
        }
    } else if (v.verwProzArtLs == sev::VerwFestbetragLeerstand)
        f = Genau::aus(v.verwFestbetragLs);
    else if (!leerstandsSoll.isZero() && v.verwProzMieteLs.units != 0)
        f = mitGrenzen(Genau::aus(leerstandsSoll).prozent(v.verwProzMieteLs), v.verwProzMinLs, v.verwProzMaxLs);
    if (!f.istNull()) {
        db::DbValue mwst;
        // Rates 0 to 7 stand for entries 1 to 8 of the rate table. Outside that range no tax is
        // added and MWST stays NULL, which differs from a rate of 0.
        if (v.verwMwstSatz >= 0 && v.verwMwstSatz < 8) {
            const double satz = Vars ? Vars->MwstSatz[size_t(v.verwMwstSatz + 1)] : 0.0;
            // The rate as a percentage with two decimals, as the ledger stores it.
            const Decimal prozent = Decimal::fromDouble(satz * 100.0, 2);
            // Tax goes on top of the unrounded fee: 25.00 at 19 percent gives 29.75, rounded once
            // when it is written.
            f = f + f.prozent(prozent);
            mwst = prozent;
        }
        zeile(sev::KtoVerwalterverguetung, f.geld(),
              QStringLiteral("Verwaltervergütung für Monat ") + mj + u' ' + v.text, int(sev::StatusOffen), false, mwst);
    }

    // 5. House money.
    Genau hg;
    // Tells "this contract pays no house money through the run" from "the amount is zero": only
    // the first skips the whole block below.
    bool mitHausgeld = true;
    if (v.hgWeg == sev::HgSollsaldoWeg) {
        // The payment kind is the same for the whole house, so it is read once per house and run.
        // A house without a record is remembered as 0, 0 and not asked for again.
        auto it = lauf.eigentuemerVz.find(v.onr);
        if (it == lauf.eigentuemerVz.end()) {
            Query q(m_conn, QStringLiteral("select SOLL, MONAT from vorausz where ONR=:ONR and KKLASSE=15"));
            q.bind("ONR", v.onr);
            std::pair<int, int> vz{0, 0};
            if (q.execFirst())
                vz = {int(q.asInt(QStringLiteral("SOLL"))), int(q.asInt(QStringLiteral("MONAT")))};
            it = lauf.eigentuemerVz.emplace(v.onr, vz).first;
        }
        // Whether anything is due depends on the payment kind and start month of the house; in
        // other months `hg` stays 0.
        if (sev::istFaellig(it->second.first, it->second.second, lauf.monat)) {
            Query q(m_conn, QStringLiteral("select Z1 from EIGENTUEMER where ONR=:ONR and KNR=:KNR"));
            q.bind("ONR", v.onr).bind("KNR", v.eigKnr);
            if (q.execFirst())
                hg = Genau::aus(q.asDecimal(QStringLiteral("Z1")));
        }
    } else if (v.hgWeg == sev::HgFestbetragExtern) {
        // The contract's kind and month are passed one higher, unlike the values from VORAUSZ: a
        // stored HGMONAT of 0 is handed over as 1.
        if (sev::istFaellig(v.hgSoll + 1, v.hgMonat + 1, lauf.monat))
            hg = Genau::aus(v.hgBetrag);
    } else
        mitHausgeld = false;
    if (mitHausgeld) {
        // Rounded once here, so the shortfall test and the rows below use the same cents.
        const Money d = hg.geld();
        bool unterdeckung = false;
        // The balance is looked up only if this month's rent does not cover the house money. Under
        // a guarantee there is no such test.
        if (v.mietGarantieArt == 0 && u < hg) {
            Money ein, aus;
            Query q(m_conn, QStringLiteral("select SUM(BETRAG) as EIN from SEVMIETEN where ONR=:ONR and SEVKNR=:SEVKNR and "
                                           "(KNR=60 or KNR=64)"));
            q.bind("ONR", v.onr).bind("SEVKNR", v.sevKnr);
            if (q.execFirst())
                ein = Money::fromDecimal(q.asDecimal(QStringLiteral("EIN")));
            Query q2(m_conn, QStringLiteral("select SUM(BETRAG) as AUS from SEVMIETEN where ONR=:ONR and SEVKNR=:SEVKNR and "
                                            "(KNR>=50 and KNR<=54)"));
            q2.bind("ONR", v.onr).bind("SEVKNR", v.sevKnr);
            if (q2.execFirst())
                aus = Money::fromDecimal(q2.asDecimal(QStringLiteral("AUS")));
            // The balance covers all months, including the rows this run has just added. With
            // 5,000.00 in and 4,600.00 out, 400.00 remain, and house money of 450.00 is a
            // shortfall.
            unterdeckung = ein - aus < d;
        }
        const QString hgText = QStringLiteral("Hausgeld an WEG für Monat ") + mj + u' ' + v.text;
        if (unterdeckung) {
            // Two rows of the same amount: one collects the money as income, the other pays it
            // out, so together they do not change the balance.
            if (v.hgAktion == sev::HgUeberweisenUndEinziehen) {
                zeile(sev::KtoSonstigeEinnahmen, d,
                      QStringLiteral("Hausgeld WEG für Monat ") + mj + QStringLiteral(" (Unterdeckung) ") + v.text, int(sev::StatusOffen),
                      false);
                zeile(sev::KtoHausgeld, d, hgText, int(sev::StatusOffen), false);
            } else if (v.hgAktion == sev::HgAusSonderruecklage) {
                // Deposits are positive and withdrawals negative on this account, so the plain sum
                // is what the reserve holds.
                Query q(m_conn, QStringLiteral("select SUM(BETRAG) as SALDO from SEVMIETEN where ONR=:ONR and SEVKNR=:SEVKNR and KNR=52"));
                q.bind("ONR", v.onr).bind("SEVKNR", v.sevKnr);
                const Money ruecklage = q.execFirst() ? Money::fromDecimal(q.asDecimal(QStringLiteral("SALDO"))) : Money();
                q.close();
                // The reserve has to cover the full amount. If it does not, or if another action
                // is set for a shortfall, no house-money row is written this month.
                if (ruecklage >= d) {
                    zeile(sev::KtoSonderruecklage, -d,
                          QStringLiteral("Entnahme aus Sonderrücklage für Zahlung Hausgeld Monat ") + mj + u' ' + v.text,
                          int(sev::StatusGebucht), true);
                    zeile(sev::KtoHausgeld, d, hgText, int(sev::StatusOffen), false);
                }
            }
        } else if (!d.isZero())
            zeile(sev::KtoHausgeld, d, hgText, int(sev::StatusOffen), false);
    }

    // 6. Special reserve.
    Genau r;
    // A percentage needs a positive rent credit; without one the reserve starts at 0.
    if (v.srlArt == sev::SrlProzent) {
        if (v.srlProz.units > 0 && u.v > 0)
            r = u.prozent(v.srlProz);
        // The maximum applies without an exception for 0, so a maximum of 0 leaves no reserve.
        if (Genau::aus(v.srlProzMax) < r)
            r = Genau::aus(v.srlProzMax);
    } else if (v.srlArt == sev::SrlFestbetrag)
        r = Genau::aus(v.srlFestbetrag);
    // The rent credit must be larger than the reserve; at 100.00 each no row is written. A
    // negative fixed amount passes this test as a withdrawal and gets the other text.
    if (!r.istNull() && u > r)
        zeile(sev::KtoSonderruecklage, r.geld(),
              (r.v > 0 ? QStringLiteral("Sonderrücklage für Monat ")
                       : QStringLiteral("Entnahme aus Sonderrücklage für Zahlung Hausgeld Monat ")) + mj + u' ' + v.text,
              int(sev::StatusGebucht), true);

    // 7. The contract's counter and last month.
    Query(m_conn, QStringLiteral("update severtrag set BELEGNR=:BELEGNR, LETZTJAHRMON=:LETZTJAHRMON where ONR=:ONR and SEVKNR=:SEVKNR"))
        .bind("BELEGNR", v.belegNr)
        .bind("LETZTJAHRMON", lauf.jahrMonat)
        .bind("ONR", v.onr)
        .bind("SEVKNR", v.sevKnr)
        .exec();
}

} // namespace kovaro
