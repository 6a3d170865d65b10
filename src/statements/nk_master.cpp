// The result row of a statement recipient and its follow-up rows: new prepayments and the credit
// or back payment.
#include "statements/nk_master.h"

#include "foundation/date_routines.h"
#include "foundation/konto_nummer.h"
#include "foundation/db/query.h"
#include "foundation/main_dm_statements.h"
#include "foundation/money.h"
#include "foundation/numbers.h"
#include "foundation/share_columns.h"
#include "statements/abr_lauf.h"
#include "statements/abr_optionen.h"
#include "statements/abr_vorgaben.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace kovaro {

using db::Query;

namespace {

// Amounts go through Money, so the database receives a decimal and not a binary double.
db::DbValue geldWert(double v)
{
    return db::DbValue(Money::fromDouble(v).toDecimal());
}

// A default QDate is invalid, which is how an open begin or end arrives here; it is passed on as
// an empty DbValue instead of a date.
db::DbValue datumOderNull(const QDate& d)
{
    return d.isValid() ? db::DbValue(d) : db::DbValue();
}

/// The columns of one row in the order they are filled; inserted at the end as one statement.
class MasterZeile
{
public:
    // Setting a column a second time replaces its value and keeps its place, because an SQL insert
    // must not name a column twice. Columns that are not set at all stay out of the insert and get
    // the table's default.
    void set(const char* spalte, const db::DbValue& v)
    {
        const QString s = QString::fromLatin1(spalte);
        for (auto& [name, wert] : m_werte)
            if (name == s) {
                wert = v;
                return;
            }
        m_werte.emplace_back(s, v);
    }
    // The text is cut before it is bound, so laenge has to follow the width of the column. It
    // counts QString characters, not bytes.
    void text(const char* spalte, const QString& t, int laenge) { set(spalte, db::DbValue(t.left(laenge))); }
    // Each column name serves both as the name in the column list and, with a colon before it, as
    // the parameter. Names therefore enter the statement text as they stand and must be fixed
    // identifiers; only the values are bound.
    void insert(db::Connection& conn, const QString& tabelle) const
    {
        QStringList namen, platz;
        for (const auto& w : m_werte) {
            namen << w.first;
            platz << u':' + w.first;
        }
        Query q(conn, QStringLiteral("insert into %1 (%2) values (%3)").arg(tabelle, namen.join(u','), platz.join(u',')));
        for (const auto& w : m_werte)
            q.bind(w.first, w.second);
        q.exec();
    }

private:
    std::vector<std::pair<QString, db::DbValue>> m_werte;
};

// A text block with fewer lines than asked for yields empty strings, so callers can fill a fixed
// number of line columns without checking the size.
QString memoZeile(const QStringList& memo, int n)
{
    return n < memo.size() ? memo.at(n) : QString();
}

// Mode 1 covers residents only, while mode 2 mixes both sides and is split by account number:
// accounts below 200000 are residents, those from 200000 on are owners.
bool bewohnerAbrechnung(const AbrLauf& l, int knr)
{
    return l.modus == 1 || (l.modus == 2 && knr < 200000);
}

/// The new monthly prepayment from a share of the recipient's days.
double neueVZ(const AbrLauf& l, int rundenAuf, double anteil, int tage)
{
    // The share is brought to one day, then to a year, then to a month: 600 over 182 days gives
    // 600 / 182 * 365 / 12 = 100.27 before rounding up. An account with no days proposes 0 instead
    // of dividing by zero.
    double b = tage != 0 ? anteil / tage * 365 / 12 : 0.0;
    // Rates of 2006 were raised on 1.1.2007: a statement ending on the last day of 2006 proposes
    // prepayments that already carry the higher rate.
    if (l.land == 1 && l.abrBis == QDate(2006, 12, 31) && std::abs(l.ustSatz) > 0.00001)
        b *= 1.025862;
    return RoundUpToStep(rundenAuf, b);
}

/// An owner's old house money per payment of the first kind: what all his payment kinds ask, each
/// brought to the interval of the first. The owners' statement counts every kind as house money,
/// and the new house money of a budget plan takes the place of all of them.
double hausgeldAlt(const AbrEmpfaengerZeile& e, const std::vector<AbrZahlungsart>& arten)
{
    // Kinds beyond the end of arten count as one month, and max(1, ...) below keeps the divisor
    // above 0. If the first kind is paid every month and another every 3 months, 300 of the latter
    // adds 300 * 1 / 3 = 100.
    const auto monate = [&](size_t i) { return i < arten.size() ? ZahlMonateAusSoll(arten[i].soll, 1) : 1; };
    double summe = 0;
    for (size_t i = 0; i < 8; ++i)
        summe += e.z[i + 1] * monate(0) / std::max(1, monate(i));
    return RoundBetrag(summe);
}

} // namespace

AbrEmpfaengerZeile AbrEmpfaengerZeile::fromQuery(const db::Query& q, bool bewohner)
{
    AbrEmpfaengerZeile e;
    auto s = [&](const char* c) { return q.asString(QString::fromLatin1(c)); };
    e.knr = int(q.asInt(QStringLiteral("KNR")));
    e.enr = int(q.asInt(QStringLiteral("ENR")));
    e.knrStr = s("KNRSTR");
    e.kbez = s("KBEZ");
    e.mawAgnis = s("MAWAGNIS") == QStringLiteral("J");
    e.ihrAbrVon = q.asDate(QStringLiteral("IHRABRVON"));
    e.ihrAbrBis = q.asDate(QStringLiteral("IHRABRBIS"));
    e.mwstAusw = s("MWSTAUSW") == QStringLiteral("J");
    e.mwstSatz = int(q.asInt(QStringLiteral("MWSTSATZ"), 0));
    e.adr = {s("NAME"), s("VNAME"), s("TITEL"), s("ANREDE"), s("BRIEFAN"), s("NAME2"), s("VNAME2"),
             s("TITEL2"), s("ANREDE2"), s("BRIEFAN2"), s("STR"), s("PLZORT")};
    e.eBez = s("EBEZ");
    e.art = s("ART");
    e.email = s("EMAIL");
    e.fax = s("FAX");
    e.emailJa = s("EMAIL_JA") == QStringLiteral("J");
    e.faxJa = s("FAX_JA") == QStringLiteral("J");
    // Index 0 of z stays unused so that the index equals the number in the column name, Z1 to Z8.
    // Code that walks the payment kinds from 0 therefore reads z[i + 1].
    for (int n = 1; n <= 8; ++n)
        e.z[size_t(n)] = q.asDouble(*festeSpalte("Z", n));
    // Only one side's fields are filled: residents get their graduated rent, owners the begin of
    // their ownership. For a resident ezBeginn stays invalid, which later code takes as no late
    // start.
    if (bewohner) {
        e.staffel = StaffelMietRow::fromQuery(q);
    } else {
        e.ezBeginn = q.asDate(QStringLiteral("EZBEGINN"));
    }
    return e;
}

QString AbrEmpfaengerZeile::wohnung() const
{
    return art + u' ' + QString::number(enr) + u' ' + eBez;
}

QString AbrechnungVZText()
{
    return QStringLiteral("select * from ABRECHNUNG_VZ (:IONR,:IKNR,:DTVON,:DTBIS,:BISTVZ)");
}

AbrVZ AbrechnungVZ(db::Connection& conn, int onr, int knr, const QDate& von, const QDate& bis, bool istVZ)
{
    Query q(conn, AbrechnungVZText());
    return AbrechnungVZ(q, onr, knr, von, bis, istVZ);
}

// Every parameter is bound anew on each call, and the query is closed after reading so that the
// next recipient can run it again. An account without a row gets zeros in all fields.
AbrVZ AbrechnungVZ(db::Query& q, int onr, int knr, const QDate& von, const QDate& bis, bool istVZ)
{
    q.bind("IONR", onr).bind("IKNR", knr).bind("DTVON", von).bind("DTBIS", bis);
    q.bind("BISTVZ", istVZ ? QStringLiteral("J") : QStringLiteral("N"));
    AbrVZ v;
    if (q.execFirst()) {
        v.BKVZ = q.asDouble(QStringLiteral("BKVZ"));
        v.BKVZ_NETTO = q.asDouble(QStringLiteral("BKVZ_NETTO"));
        v.HKVZ = q.asDouble(QStringLiteral("HKVZ"));
        v.HKVZ_NETTO = q.asDouble(QStringLiteral("HKVZ_NETTO"));
        v.HAUSGVZ = q.asDouble(QStringLiteral("HAUSGVZ"));
        v.HAUSGVZ_NETTO = q.asDouble(QStringLiteral("HAUSGVZ_NETTO"));
        v.OPGN = q.asDouble(QStringLiteral("OPGN"));
    }
    q.close();
    return v;
}

QString NkErgebnis::LesenText()
{
    return QStringLiteral("select * from NKMASTER where ONR=:IONR and KNR=:IKNR");
}

bool NkErgebnis::Lesen(db::Connection& conn, int onr, int knr)
{
    Query q(conn, LesenText());
    return Lesen(q, onr, knr);
}

// The fields are touched only once a row has been found; on false the object keeps what it held
// before, so the caller has to look at the return value.
bool NkErgebnis::Lesen(db::Query& q, int onr, int knr)
{
    q.bind("IONR", onr).bind("IKNR", knr);
    if (!q.execFirst())
        return false;
    ONR = onr;
    KNR = knr;
    IHRABRVON = q.asDate(QStringLiteral("IHRABRVON"));
    IHRABRBIS = q.asDate(QStringLiteral("IHRABRBIS"));
    auto d = [&](const char* c) { return q.asDouble(QString::fromLatin1(c)); };
    GESERG = d("GESERG");
    BKANT = d("BKANT");
    HKANT = d("HKANT");
    HAUSGANT = d("HAUSGANT");
    NKANTUST = d("NKANTUST");
    ENTRL_ANTEIL = d("ENTRL_ANTEIL");
    BKVZ = d("BKVZ");
    HKVZ = d("HKVZ");
    HAUSGVZ = d("HAUSGVZ");
    OPGN = d("OPGN");
    HAUSGES_NETTO = d("HAUSGES_NETTO");
    HAUSGVZUST = d("HAUSGVZUST");
    KBEZ = q.asString(QStringLiteral("KBEZ"));
    KNRSTR = q.asString(QStringLiteral("KNRSTR"));
    NAME = q.asString(QStringLiteral("NAME"));
    q.close();
    return true;
}

void WriteNKAnpass(db::Connection& conn, const AbrLauf& lauf, int onr, int art, int knr, double betrag,
                   const QString& name, const QString& wohnung)
{
    // The last two digits of an account number tell former persons apart: 100100 is written,
    // 100101 is skipped.
    if (knr % 100 != 0)
        return;
    Query q(conn, QStringLiteral("update or insert into NKANPASS (ONR, KNR, ART, BETRAG, ABRVON, ABRBIS, STATUS, NAME, "
                                 "WOHNUNG) values (:ONR, :KNR, :ART, :BETRAG, :ABRVON, :ABRBIS, 'N', :NAME, :WOHNUNG) "
                                 "matching (ONR, KNR, ART)"));
    q.bind("ONR", onr).bind("KNR", knr).bind("ART", art).bind("BETRAG", geldWert(betrag));
    q.bind("ABRVON", lauf.abrVon).bind("ABRBIS", lauf.abrBis);
    q.bind("NAME", name.left(30)).bind("WOHNUNG", wohnung.left(36));
    q.exec();
}

// The function reads the account's rows, deletes surplus open ones, subtracts what is already
// posted and then offers the rest. With a result of 120 and 100 posted, a row over 20 is written;
// if the result falls to 70, the row carries -30.
void WriteNKGutNa(db::Connection& conn, const AbrLauf& lauf, bool istVZ, const NkErgebnis& r)
{
    // The account's rows of this run's period (its own part lies inside the period): what of them
    // was posted already, and the row still offered. A posted row keeps its amount, so a repeated
    // run offers only the difference; rows of other periods stay as they are.
    Money gebucht;
    std::optional<int> offen;
    std::vector<int> doppelt;
    int naechste = 0;
    {
        Query q(conn, QStringLiteral("select LFD, GESERG, coalesce(STATUS, 0) as STATUS, ABRVON, ABRBIS from NKGUTNA "
                                     "where ONR=:ONR and KNR=:KNR order by LFD"));
        q.bind("ONR", r.ONR).bind("KNR", r.KNR);
        for (q.exec(); q.next();) {
            const int lfd = int(q.asInt(QStringLiteral("LFD")));
            // Counted before the period check, so rows of other periods take part. The write below
            // matches on LFD, and a number already used by another period would overwrite that
            // row.
            naechste = std::max(naechste, lfd + 1);
            const QDate von = q.asDate(QStringLiteral("ABRVON"));
            const QDate bis = q.asDate(QStringLiteral("ABRBIS"));
            // A row without dates counts as belonging to this period; a row that reaches beyond
            // either end of the run is left alone.
            if ((von.isValid() && von < lauf.abrVon) || (bis.isValid() && bis > lauf.abrBis))
                continue;
            // A status from 1 up means posted. Both 0 and -1, the two values written below, count
            // as still open, so the next run replaces such a row. The first open row by LFD is
            // reused and further ones are collected for deletion.
            if (q.asInt(QStringLiteral("STATUS")) >= 1)
                gebucht += moneyOf(q, QStringLiteral("GESERG"));
            else if (!offen)
                offen = lfd;
            else
                doppelt.push_back(lfd);
        }
    }
    Query d(conn, QStringLiteral("delete from NKGUTNA where ONR=:ONR and KNR=:KNR and LFD=:LFD"));
    // This happens after the reading query has gone out of scope, and before the check for a zero
    // rest, so that at most one open row of the period is left in either case.
    for (const int lfd : doppelt)
        d.bind("ONR", r.ONR).bind("KNR", r.KNR).bind("LFD", lfd).exec();
    const Money rest = Money::fromDouble(r.GESERG) - gebucht;
    // Everything is already posted, or the result itself is 0: the row still on offer no longer
    // applies and is removed, while posted rows remain.
    if (rest.isZero()) {
        if (offen)
            d.bind("ONR", r.ONR).bind("KNR", r.KNR).bind("LFD", *offen).exec();
        return;
    }
    const bool bew = bewohnerAbrechnung(lauf, r.KNR);
    // KOSTEN and VZ describe the whole result even when GESERG holds only the unposted rest, so
    // the three need not add up after a partial posting. For owners the withdrawal from the
    // reserve lowers the costs, just as it raises the result in WriteNKMaster.
    const double kosten = bew ? r.BKANT + r.HKANT : r.HAUSGANT + r.NKANTUST - r.ENTRL_ANTEIL;
    const double vz = bew ? r.BKVZ + r.HKVZ : r.HAUSGVZ;
    Query q(conn, QStringLiteral("update or insert into NKGUTNA (ONR, KNR, LFD, ABRVON, ABRBIS, GESERG, KOSTEN, VZ, SOLLG, OPGN, "
                                 "KBEZ, KNRSTR, STATUS) values (:ONR, :KNR, :LFD, :ABRVON, :ABRBIS, :GESERG, :KOSTEN, :VZ, 'N', "
                                 ":OPGN, :KBEZ, :KNRSTR, :STATUS) matching (ONR, KNR, LFD)"));
    // The open row's number is reused, which turns the statement into an update; without one, the
    // next free number makes it an insert.
    q.bind("ONR", r.ONR).bind("KNR", r.KNR).bind("LFD", offen.value_or(naechste));
    q.bind("ABRVON", datumOderNull(r.IHRABRVON)).bind("ABRBIS", datumOderNull(r.IHRABRBIS));
    q.bind("GESERG", rest.toDecimal()).bind("KOSTEN", geldWert(kosten)).bind("VZ", geldWert(vz)).bind("OPGN", geldWert(r.OPGN));
    q.bind("KBEZ", r.KBEZ.left(25)).bind("KNRSTR", r.KNRSTR.left(8)).bind("STATUS", istVZ ? -1 : 0);
    q.exec();
}

// Columns are gathered in z and inserted in section 12, while NKANPASS rows go out earlier, during
// sections 7 and 8. The sections build on each other: section 4 raises the house money share that
// the results and the new prepayments use afterwards.
void WriteNKMaster(db::Connection& conn, const AbrUmgebung& u, AbrLauf& lauf, const AbrEmpfaengerZeile& e,
                   const AbrMasterKontext& ctx)
{
    const AbrVorgaben& v = ctx.vorgaben;
    AbrLaufsummen& s = lauf.summen;
    const int m = lauf.modus;
    const int knr = e.knr;
    const bool bew = lauf.bewohnerLauf;
    const bool oesterreich = lauf.oesterreichAbrechnung();
    const bool deutschWeg = lauf.land == 1 && (m == 2 || m == 3);
    MasterZeile z;

    // 1, 2: identity, periods and unit.
    bool sub = false;
    int enr = 0;
    // Fills sub and enr from the account number. The ENR column takes this value, whereas the unit
    // text and the owner lookup use the unit of the recipient row, e.enr.
    KontoNrToEinheit(knr, sub, enr);
    z.set("ONR", db::DbValue(int64_t(u.onr())));
    z.set("KNR", db::DbValue(int64_t(knr)));
    z.text("ALT", sub ? QStringLiteral("J") : QStringLiteral("N"), 1);
    z.set("ENR", db::DbValue(int64_t(enr)));
    z.text("ORT_DATUM", OrtDatumZeile(v.ausstellungsort, v.erstelltAm), 80);
    z.set("ERSTELLTAM", datumOderNull(v.erstelltAm));
    z.set("IHRABRVON", datumOderNull(e.ihrAbrVon));
    z.set("IHRABRBIS", datumOderNull(e.ihrAbrBis));
    if (e.emailJa)
        z.text("EMAIL", e.email, 80);
    if (e.faxJa)
        z.text("FAX", e.fax, 30);
    z.set("HGALT", geldWert(knr >= 200000 ? hausgeldAlt(e, ctx.zahlungsarten) : e.z[1]));
    if (lauf.wiplLauf) {
        z.text("SPITZEAUSW", v.spitzeAusweisen ? QStringLiteral("J") : QStringLiteral("N"), 1);
        int monate = v.spitzeMonate;
        if (e.ezBeginn.isValid() && e.ezBeginn > lauf.abrVon) {
            // An owner who came later owes the months back from his own first month on, counted
            // across a change of year; one who came after them owes none.
            const int spaeter = (e.ezBeginn.year() - lauf.abrVon.year()) * 12 + e.ezBeginn.month() - lauf.abrVon.month();
            monate = std::max(0, monate - spaeter);
        }
        z.set("SPITZEMONATE", db::DbValue(int64_t(monate)));
    }
    z.set("ABRVON", datumOderNull(lauf.abrVon));
    z.set("ABRBIS", datumOderNull(lauf.abrBis));
    z.set("ABRTAGE", db::DbValue(int64_t(lauf.zeitraumTage)));
    z.set("IHRABRTAGE", db::DbValue(int64_t(lauf.kontoTage)));
    z.text("HAUS_WOHNUNG", v.hausAnschrift + QStringLiteral("   ") + e.art + u' ' + QString::number(e.enr) +
                               QStringLiteral("   ") + e.eBez,
           200);

    // 3: risk surcharge and shares.
    double maw = 0;
    // The surcharge is a percentage of the recipient's share, with or without heating. For shares
    // of 800 and 400 at 2 percent it is 24, or 16 when mawNurBK is set. Budget plans and owners
    // have none.
    if (e.mawAgnis && knr < 200000 && !lauf.wiplLauf)
        maw = (lauf.mawNurBK ? s.BKAnteil : s.BKAnteil + s.HKAnteil) * lauf.mawProzent / 100;
    z.set("MAWAGNIS", geldWert(maw));
    z.set("BKGES", geldWert(lauf.BKGes.toDouble()));
    z.set("HKGES", geldWert(lauf.HKGes.toDouble()));
    double hausgant = s.UmlageAnteil;
    const double bkant = s.BKAnteil;
    const double hkant = s.HKAnteil;
    z.set("BKANT", geldWert(bkant));
    z.set("HKANT", geldWert(hkant));

    // 4: the owner's planned, paid and missing reserve share.
    if (deutschWeg) {
        double soll = 0, ist = 0, fehl = 0;
        for (const RLAnteil& a : lauf.rlAnteile) {
            if (a.KNR != knr)
                continue;
            // The planned contribution is reduced to the owner's days, and the paid part follows
            // the ratio of paid to planned house money, capped at the plan. With 730 planned, 183
            // of 365 days and 900 of 1200 paid: sz = 366, ist = 274.50, fehl = 91.50. Without
            // planned house money the whole amount counts as missing.
            const double sz = RoundBetrag(double(lauf.kontoTage) / lauf.zeitraumTage * a.SollZufuehrung);
            soll = sz;
            if (a.SollHausgeld != 0 && sz * a.IstHausgeld / a.SollHausgeld > sz) {
                ist = sz;
                fehl = 0;
            } else if (a.SollHausgeld != 0) {
                ist = sz * a.IstHausgeld / a.SollHausgeld;
                fehl = sz - ist;
            } else {
                ist = 0;
                fehl = sz;
            }
            // The full planned amount is charged, not only the paid part. This changes the running
            // sums of lauf, so the function must run once per recipient and the sums must start
            // afresh for the next; the break keeps a second entry from being added.
            s.UmlageAnteil += sz;
            hausgant = s.UmlageAnteil;
            break;
        }
        z.set("WEG_ZUF_GES_SOLL", geldWert(soll));
        z.set("WEG_ZUF_GES_IST", geldWert(ist));
        z.set("WEG_ZUF_ANTEIL_FEHLBETRAG", geldWert(fehl));
    } else {
        z.set("WEG_ZUF_GES_SOLL", geldWert(0));
        z.set("WEG_ZUF_GES_IST", geldWert(0));
        z.set("WEG_ZUF_ANTEIL_FEHLBETRAG", geldWert(0));
    }
    z.set("HAUSGANT", geldWert(hausgant));

    // 5, 6: VAT of the share, net total, rate shown.
    double nkantust = 0;
    // Austrian runs keep net sums, so a resident's VAT is gross less net. Otherwise it is taken
    // out of the gross share by the rate, which is a fraction: 1190 at 0.19 gives 1190 - 1190 /
    // 1.19 = 190. Without mwstAusweis it stays 0 there.
    if (oesterreich)
        nkantust = bew ? s.BKAnteil + s.HKAnteil - (s.BKAnteilNetto + s.HKAnteilNetto) : s.UmlageAnteilUst;
    else if (lauf.mwstAusweis && bew && m != 3)
        nkantust = (s.BKAnteil + s.HKAnteil) - (s.BKAnteil + s.HKAnteil) / (lauf.ustSatz + 1);
    else if (lauf.mwstAusweis && !bew)
        nkantust = s.UmlageAnteilUst;
    z.set("NKANTUST", geldWert(nkantust));
    z.set("HAUSGES_NETTO", geldWert(lauf.kostenSumme));
    double mwstaus = 0;
    if (oesterreich)
        mwstaus = lauf.ustAusweisen ? 100 * (lauf.mwstAusweis ? lauf.UstAT1 : lauf.UstAT3) : 0;
    else
        mwstaus = lauf.mwstAusweis ? 100 * lauf.ustSatz : 0;
    z.set("MWSTAUS", geldWert(mwstaus));
    z.text("WSYMBOL", u.geldSymbol, 5);
    NkMasterAnschrift adr;
    BuildAnschrift(e.adr, adr);
    z.text("STRASSE", adr.STRASSE, 30);
    z.text("PLZ_ORT", adr.PLZ_ORT, 30);
    z.text("ADR_1", adr.ADR_1, 110);
    z.text("ADR_2", adr.ADR_2, 110);
    z.text("ANREDE", adr.ANREDE, 60);
    z.text("NAME", adr.NAME, 61);
    z.text("NAME_2", adr.NAME_2, 61);
    z.text("BRIEF_ANREDE", adr.BRIEF_ANREDE, 160);

    // 7, 8: prepayments and results.
    const AbrVZ& vz = ctx.vz;
    double bkvz = 0, hkvz = 0, bkerg = 0, hkerg = 0, geserg = 0, hausgvz = 0, opgn = 0, hausgerg = 0;
    double entrl = 0;
    // In country 2 the VAT contained in a prepayment is worked out from the rate, 110 at 0.10
    // giving 10, and mwstAusweis picks which of the two rates applies. Elsewhere the net amount
    // from the prepayment query decides.
    auto ustIn = [&](double brutto, double netto, double atMit, double atOhne) {
        if (lauf.land == 2)
            return brutto != 0 ? brutto - brutto / (1 + (lauf.mwstAusweis ? atMit : atOhne)) : 0.0;
        return brutto - netto;
    };
    // Kind 1 bills operating costs, 2 heating costs and 3 both; a part not billed stays 0 in the
    // result. Results are prepayment less costs, so a positive amount is a credit and a negative
    // one a back payment.
    if (bew) {
        if (v.kostenArt == 1 || v.kostenArt == 3) {
            bkvz = vz.BKVZ;
            z.set("BKVZUST", geldWert(ustIn(bkvz, vz.BKVZ_NETTO, lauf.UstAT1, lauf.UstAT3)));
            bkerg = bkvz - (bkant + maw);
            const double neu = neueVZ(lauf, v.rundenAuf, bkant, lauf.kontoTage);
            z.set("BKNEUVZ", geldWert(neu));
            WriteNKAnpass(conn, lauf, u.onr(), 1, knr, neu, adr.NAME, e.wohnung());
        }
        if (v.kostenArt == 2 || v.kostenArt == 3) {
            hkvz = vz.HKVZ;
            z.set("HKVZUST", geldWert(ustIn(hkvz, vz.HKVZ_NETTO, lauf.UstAT2, lauf.UstAT4)));
            // The surcharge must be charged once. With both kinds it is already in bkerg, so
            // heating carries it only when billed alone and not limited to operating costs.
            // Prepaid 500, share 450, surcharge 9: 41 for kind 2, 50 for kind 3.
            hkerg = v.kostenArt != 2 || lauf.mawNurBK ? hkvz - hkant : hkvz - (hkant + maw);
            const double neu = neueVZ(lauf, v.rundenAuf, hkant, lauf.kontoTage);
            z.set("HKNEUVZ", geldWert(neu));
            WriteNKAnpass(conn, lauf, u.onr(), 2, knr, neu, adr.NAME, e.wohnung());
        }
        geserg = bkerg + hkerg;
        z.set("BKERG", geldWert(bkerg));
        z.set("HKERG", geldWert(hkerg));
    } else {
        if (lauf.wiplLauf) {
            // The share is spread over the days of the whole period, not the account's own days,
            // then scaled to a month of 365 / 12 days and to the payment interval. 3650 over 365
            // days paid every 3 months gives 912.50 before rounding up.
            const double neu = RoundUpToStep(v.rundenAuf, hausgant / lauf.zeitraumTage * 30.416666666666668 * v.zahlMonate);
            z.set("HGNEUVZ", geldWert(neu));
            // Mode 5 shows the new house money on the row but proposes no change of the payments.
            if (m != 5)
                WriteNKAnpass(conn, lauf, u.onr(), 3, knr, neu, adr.NAME, e.wohnung());
        } else {
            hausgvz = vz.HAUSGVZ;
            if (lauf.land == 2 && (m == 2 || m == 3)) {
                z.set("HAUSGVZUST", geldWert(ustIn(hausgvz, vz.HAUSGVZ_NETTO, lauf.UstAT1, lauf.UstAT3)));
                // On these owners' rows BKVZUST and HKVZUST carry the run's two VAT sums, not the
                // VAT of prepayments as on a resident's row. Whoever reads the columns has to know
                // the side.
                if (lauf.hausArt == 1) {
                    z.set("BKVZUST", geldWert(s.UstSumme10));
                    z.set("HKVZUST", geldWert(s.UstSumme20));
                }
            } else {
                z.set("HAUSGVZUST", geldWert(hausgvz - vz.HAUSGVZ_NETTO));
            }
            if (v.opVerrechnen) {
                // Open items are asked for from a very early date up to the end of the period,
                // because ctx.vz covers the period alone and would miss older arrears.
                const AbrVZ alt = AbrechnungVZ(conn, u.onr(), knr, QDate(1970, 1, 1), lauf.abrBis, v.istVZ);
                if (alt.OPGN != 0)
                    opgn = alt.OPGN;
            }
        }
        const bool atFall = oesterreich;
        // Where VAT is shown it is added to the share: 2000 paid, share 1800, VAT 100 and open
        // items 50 leave 50. Without VAT, an owner who paid nothing owes just the share; open
        // items then count only in mode 3 for house kind 1 with opVerrechnen. A budget plan has no
        // payments and ends at minus the share.
        if (atFall || lauf.mwstAusweis)
            hausgerg = hausgvz - (hausgant + nkantust) - opgn;
        else if (!Money::fromDouble(hausgvz).isZero() || (m == 3 && lauf.hausArt == 1 && v.opVerrechnen))
            hausgerg = hausgvz - opgn - hausgant;
        else
            hausgerg = -hausgant;
        if (deutschWeg && !atFall) {
            // The owner's gross part of a withdrawal from the reserve is credited on top of the
            // result. It is kept in entrl so that the credit row can lower its costs by the same
            // amount.
            hausgerg += s.EntnahmeAnteilBrutto;
            entrl = s.EntnahmeAnteilBrutto;
            z.set("ENTRL_ANTEIL", geldWert(entrl));
            z.set("ENTRL_ANTEIL_UST", geldWert(s.EntnahmeAnteilBrutto - s.EntnahmeAnteil));
        }
        geserg = hausgerg;
        z.set("HAUSGVZ", geldWert(hausgvz));
        z.set("OPGN", geldWert(opgn));
        z.set("HAUSGERG", geldWert(hausgerg));
    }
    z.set("BKVZ", geldWert(bkvz));
    z.set("HKVZ", geldWert(hkvz));
    z.set("GESERG", geldWert(geserg));

    // 9: sender and invoice number.
    bool eigentuemerAbsender = false;
    if (bewohnerAbrechnung(lauf, knr) && v.imAuftragEigentuemer) {
        Query o(conn, QStringLiteral("select eigentuemer.EIGNR, EZBEGINN, EZENDE, RECHNR, RECHNRSTR, USTID, EName, EVName, "
                                     "EName2, EVName2, EStr, EPLZOrt, ETel1, EFax, EBank, EBLZ, EKonto "
                                     "from eigentuemer, eigadr where ONR=:IONR and ENR=:IENR "
                                     "and eigentuemer.eignr = eigadr.eignr"));
        o.bind("IONR", u.onr()).bind("IENR", e.enr);
        for (o.exec(); o.next();) {
            QDate von = o.asDate(QStringLiteral("EZBEGINN"));
            QDate bis = o.asDate(QStringLiteral("EZENDE"));
            if (!von.isValid())
                von = lauf.abrVon;
            if (!bis.isValid())
                bis = lauf.abrBis;
            int tage = 0;
            // Missing ownership dates were filled with the run's period above; an owner whose time
            // does not meet the recipient's own part is skipped. The first one that does becomes
            // the sender, and the loop ends there.
            if (!TMain_DM::ClipToZeitraum(von, bis, e.ihrAbrVon, e.ihrAbrBis, tage))
                continue;
            auto t = [&](const char* c) { return o.asString(QString::fromLatin1(c)).trimmed(); };
            z.text("VERW_NAME", QString(t("EVNAME") + u' ' + t("ENAME") + u' ' + t("EVNAME2") + u' ' + t("ENAME2")).trimmed(), 130);
            z.text("VERW_ZUSATZ", QString(), 60);
            z.text("VERW_STRASSE", t("ESTR"), 60);
            z.text("VERW_PLZ_ORT", t("EPLZORT"), 60);
            z.text("VERW_TEL", t("ETEL1"), 30);
            z.text("VERW_FAX", t("EFAX"), 30);
            z.text("VERW_BANK", t("EBANK") + QStringLiteral(", Konto ") + t("EKONTO") + QStringLiteral(", BLZ ") + t("EBLZ"), 200);
            z.text("UST_ID", t("USTID"), 30);
            // The number printed is the owner's stored one plus 1. The manager's counter
            // lauf.rechNr is not touched on this path.
            if (v.rechNrUebernehmen)
                z.text("RECHNR", t("RECHNRSTR") + QString::number(o.asInt(QStringLiteral("RECHNR")) + 1), 40);
            eigentuemerAbsender = true;
            o.close();
            break;
        }
    }
    // Also reached when the owner was wanted as sender but none matched the recipient's time, so
    // the row always has a sender.
    if (!eigentuemerAbsender) {
        const AbrBriefkopf& b = u.briefkopf;
        z.text("VERW_NAME", b.name, 130);
        z.text("VERW_ZUSATZ", b.firma, 60);
        z.text("VERW_STRASSE", b.strasse, 60);
        z.text("VERW_PLZ_ORT", b.ort, 60);
        z.text("VERW_TEL", b.tel, 30);
        z.text("VERW_FAX", b.fax, 30);
        z.text("UST_ID", b.ustId, 30);
        z.text("VERW_BANK", bew ? v.bankText1 : v.bankText2, 200);
        if (v.rechNrUebernehmen) {
            // Raised before use: a counter at 41 prints 42, and the next row in the manager's name
            // prints 43.
            ++lauf.rechNr;
            z.text("RECHNR", b.rechNrStr + QString::number(lauf.rechNr), 40);
        }
    }

    // 10: texts.
    const QStringList* einl = &v.einlWipl;
    const QStringList* abschl = &v.abschlWipl;
    // The budget plan texts chosen above stay in place for the remaining modes. A result of
    // exactly 0 gets the credit text.
    if (bewohnerAbrechnung(lauf, knr)) {
        einl = &v.einlBewohner;
        abschl = geserg >= 0 ? &v.abschlBewohnerGuthaben : &v.abschlBewohnerNachzahlung;
    } else if (m == 3 || m == 2) {
        einl = &v.einlEigentuemer;
        abschl = geserg >= 0 ? &v.abschlEigentuemerGuthaben : &v.abschlEigentuemerNachzahlung;
    }
    static const char* const einlSp[] = {"EINL_ZEILE1", "EINL_ZEILE2", "EINL_ZEILE3"};
    static const char* const abschlSp[] = {"ABSCHL_ZEILE1", "ABSCHL_ZEILE2", "ABSCHL_ZEILE3"};
    for (int n = 0; n < 3; ++n) {
        z.text(einlSp[n], memoZeile(*einl, n), 250);
        z.text(abschlSp[n], memoZeile(*abschl, n), 250);
    }

    // 11: rent line of a resident.
    if ((m == 1 || m == 2) && knr < 200000) {
        QString text;
        double miete = 0;
        int anzahl = 0;
        const QDate stichtag = v.erstelltAm.isValid() ? v.erstelltAm : QDate::currentDate();
        // Only kinds of class 10 with soll 1 count as rent. The first payment kind comes from the
        // graduated rent valid on the day of issue, the others from the agreed payments.
        for (size_t i = 0; i < ctx.zahlungsarten.size() && i < 8; ++i) {
            const AbrZahlungsart& a = ctx.zahlungsarten[i];
            if (a.kklasse != 10 || a.soll != 1)
                continue;
            const double betrag = i == 0 ? TMain_DM::GetStaffelMiete(e.staffel, stichtag) : e.z[i + 1];
            // Amounts of 0 or less are not named in the text, yet they still enter the total, so a
            // deduction lowers MIETE without appearing in the line.
            if (betrag > 0) {
                text += a.bez + u' ' + FormatBetrag(betrag) + u' ' + u.geldSymbol + u' ';
                ++anzahl;
            }
            miete += betrag;
        }
        // A single rent needs no amount in the text because MIETE already holds it: "Miete"
        // followed by amount and currency is cut at the first space and becomes "Miete ".
        if (anzahl < 2 && text.contains(u' '))
            text = text.left(text.indexOf(u' ')) + u' ';
        z.text("MIETTEXT", text, 250);
        z.set("MIETE", geldWert(miete));
    }

    // 12: the recipient, the side's total; the row is complete.
    z.text("KNRSTR", e.knrStr, 15);
    z.text("KBEZ", e.kbez, 88);
    z.set("HAUSGGES", geldWert(lauf.HausgGes.toDouble()));
    // From here on the row is fixed; a column set on z after this call would not reach the table.
    z.insert(conn, QStringLiteral("NKMASTER"));

    // 13: the credit or back payment.
    if (m == 1 || m == 2 || (m == 3 && lauf.hausArt == 1)) {
        NkErgebnis r;
        r.ONR = u.onr();
        r.KNR = knr;
        r.IHRABRVON = e.ihrAbrVon;
        r.IHRABRBIS = e.ihrAbrBis;
        // Amounts are rounded before they are handed over, since WriteNKGutNa adds and compares
        // them against posted cents. NAME, HAUSGES_NETTO and HAUSGVZUST stay at their defaults
        // because that function does not read them.
        r.GESERG = RoundBetrag(geserg);
        r.BKANT = RoundBetrag(bkant);
        r.HKANT = RoundBetrag(hkant);
        r.HAUSGANT = RoundBetrag(hausgant);
        r.NKANTUST = RoundBetrag(nkantust);
        r.ENTRL_ANTEIL = RoundBetrag(entrl);
        r.BKVZ = RoundBetrag(bkvz);
        r.HKVZ = RoundBetrag(hkvz);
        r.HAUSGVZ = RoundBetrag(hausgvz);
        r.OPGN = RoundBetrag(opgn);
        r.KBEZ = e.kbez;
        r.KNRSTR = e.knrStr;
        WriteNKGutNa(conn, lauf, ctx.vorgaben.istVZ, r);
    }
}

} // namespace kovaro
