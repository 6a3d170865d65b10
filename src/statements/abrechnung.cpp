// The statement computation run: both sides of a house, their totals and their recipients.
#include "statements/abrechnung.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/main_dm_statements.h"
#include "foundation/numbers.h"
#include "foundation/progress.h"
#include "foundation/share_columns.h"
#include "statements/abr_lauf.h"
#include "statements/abr_umgebung.h"
#include "statements/abr_vorgaben.h"
#include "statements/nk_detail.h"
#include "statements/nk_master.h"

#include <QScopeGuard>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace kovaro {

using db::Query;

namespace {

// The B columns are renamed to the neutral names the owners' query also uses (Name, Str, PLZOrt,
// MWSTSATZ), so AbrEmpfaengerZeile::fromQuery can read both sides. The text stops after the table
// list; the caller adds its own where clause and then kBewohnerBedingung.
const QString kBewohnerFelder = QStringLiteral(
    "select konten.ONR,konten.KNR,konten.MAWAGNIS,KBEZ,KNRSTR,IHRABRVON,IHRABRBIS,"
    "BMWSTAUSW as MWSTAUSW, BMWSTSATZ as MWSTSATZ,"
    "BName as Name, BName2 as Name2, BAnrede as Anrede, BAnrede2 as Anrede2,"
    "BVName as VName, BVName2 as VName2, BStr as Str, BPlzOrt as PLZOrt, BBriefAn as BriefAn,"
    "BBriefAn2 as BriefAn2, BTitel as Titel, BTitel2 as Titel2, EBez, Art,"
    "Z1, Z2, Z3, Z4,Z5,Z6,Z7,Z8, Staffel,"
    "Miete1, Miete2, Miete3, Miete4,Miete5,Miete6,Miete7,Miete8,Miete9,Miete10,"
    "MietDatum1, MietDatum2, MietDatum3, MietDatum4,MietDatum5,MietDatum6,MietDatum7,MietDatum8,MietDatum9,MietDatum10,"
    "wohnung.enr, bewohner.BEMAIL as EMAIL, bewohner.BFAX as FAX, FAX_JA, EMAIL_JA "
    "from konten,bewohner,wohnung ");
// Starts with "and", so it has to follow a where clause. The joins are inner ones: an account
// without a resident record or without a unit returns no row and gets no statement.
const QString kBewohnerBedingung = QStringLiteral(
    "and konten.KNR>=100000 and konten.KNR<200000 "
    "and konten.ONR=bewohner.onr and konten.knr=bewohner.knr "
    "and konten.ONR=wohnung.onr and konten.enr=wohnung.enr "
    "order by konten.ONR,konten.KNR");
// The address hangs on the owner number, not on the account, hence the step from eigentuemer to
// eigadr through `eignr`. The order by account keeps several rows of one account next to each
// other, which the numbering in ordentlicherDurchlauf relies on.
const QString kEigentuemerQuery = QStringLiteral(
    "select konten.ONR,konten.KNR,konten.MAWAGNIS,konten.RLPOS,KBEZ,KNRSTR,IHRABRVON,IHRABRBIS,"
    "EMWSTAUSW as MWSTAUSW, EMWSTSATZ as MWSTSATZ, Z1, Z2, Z3, Z4, Z5, Z6, Z7, Z8,"
    "EName as Name, EName2 as Name2, EAnrede as Anrede, EAnrede2 as Anrede2,"
    "EVName as VName, EVName2 as VName2, EStr as Str, EPlzOrt as PLZOrt, EBriefAn as BriefAn,"
    "EBriefAn2 as BriefAn2, ETitel as Titel, ETitel2 as Titel2, EBez, Art, wohnung.enr, ezbeginn, eigadr.EFAX as FAX, "
    "EEMAIL as EMAIL, FAX_JA, EMAIL_JA "
    "from konten,wohnung,eigentuemer,eigadr "
    "where konten.ONR=:IONR and KABRECHNEN=2 "
    "and konten.KNR>=200000 "
    "and konten.ONR=eigentuemer.onr and konten.knr=eigentuemer.knr "
    "and eigentuemer.eignr=eigadr.eignr "
    "and konten.ONR=wohnung.onr and konten.enr=wohnung.enr "
    "order by konten.ONR,konten.KNR");

int spaltenZahl(const Query& q, const char* spalte, int ifNull)
{
    return int(q.asInt(QString::fromLatin1(spalte), ifNull));
}

// Fills an account from the current row of a "select *" on Konten. Missing RLPOS and key numbers
// become -1 to tell them from a real 0. OPBETRAG and MAW are taken as stored; betraegeDesZeitraums
// later replaces them for accounts whose amounts come from postings.
AbrKostenkonto kostenkonto(const Query& q)
{
    AbrKostenkonto k;
    auto s = [&](const char* c) { return q.asString(QString::fromLatin1(c)); };
    k.knr = spaltenZahl(q, "KNR", 0);
    k.knrStr = s("KNRSTR");
    // Accounts without a display number are shown by their plain account number.
    if (k.knrStr.isEmpty())
        k.knrStr = QString::number(k.knr);
    k.kbez = s("KBEZ");
    k.kklasse = spaltenZahl(q, "KKLASSE", 0);
    k.kbew = s("KBEW");
    k.kkstNr = spaltenZahl(q, "KKSTNR", 0);
    k.bheiz = s("BHEIZ") == QStringLiteral("J");
    k.iheizk = spaltenZahl(q, "IHEIZK", 0);
    k.iheizext = spaltenZahl(q, "IHEIZEXT", 0);
    k.rlpos = spaltenZahl(q, "RLPOS", -1);
    k.kverteilung = s("KVERTEILUNG");
    k.kuschlNr1 = spaltenZahl(q, "KUSCHLNR1", -1);
    k.kuschlProz1 = spaltenZahl(q, "KUSCHLPROZ1", 0);
    k.kuschlNr2 = spaltenZahl(q, "KUSCHLNR2", -1);
    k.kuschlProz2 = spaltenZahl(q, "KUSCHLPROZ2", 0);
    k.festbProz = q.asDouble(QStringLiteral("FESTBPROZ"));
    k.kwBrutto = q.asDouble(QStringLiteral("KWBRUTTO"));
    k.opBetrag = q.asDouble(QStringLiteral("OPBETRAG"));
    k.maw = q.asDouble(QStringLiteral("MAW"));
    return k;
}

/// The run's shared state besides the run context.
struct AbrechnungsLauf
{
    TMain_DM& dm;
    TDM_2& dm2;
    const AbrUmgebung& umgebung;
    const AbrVorgaben& v;
    // Shared with the writers of cost lines and master rows: the passes put account, recipient,
    // period and key values in here before calling them and read the accumulated sums back from
    // it.
    AbrLauf& lauf;
    // May be null; the helpers below test for it, so a run works without a progress display.
    ProgressReporter* progress;
    std::vector<AbrZahlungsart> zahlungsarten;
    /// Statements run once per recipient, made once for the run.
    std::unique_ptr<Query> vzAbfrage;
    /// The key values of every account of the house (ABRANTEILE), read once: the run writes them
    /// before it computes and leaves them alone meanwhile.
    struct KontoAnteile
    {
        std::array<double, 100> werte{};
        double heizk = 0;
    };
    // Without a value the table has not been read yet, which differs from a map that lacks an
    // account. The cache lives as long as this object, that is for one side, and it must not
    // outlive it: the key range it was filled with belongs to that side.
    std::optional<std::map<int, KontoAnteile>> anteile;

    db::Connection& conn() { return dm.IBDatabase1; }
    Query& vzLeser()
    {
        if (!vzAbfrage)
            vzAbfrage = std::make_unique<Query>(conn(), AbrechnungVZText());
        return *vzAbfrage;
    }
    int onr() const { return umgebung.onr(); }
    void status(const QString& text)
    {
        if (progress)
            progress->setText(text);
    }
    /// Between two recipients the user may stop the run: nothing of it is kept then.
    void abbruchPruefen()
    {
        // An exception, not a return value, ends the run from within the nested loops. It is not
        // caught here, so it passes through ComputeAbrechnung to the caller, who has to discard
        // what was written so far.
        if (progress && progress->Abgebrochen())
            throw AbrechnungAbgebrochen{};
    }
    void schritt()
    {
        if (progress)
            progress->StepIt();
    }

    std::vector<AbrKostenkonto> kostenkonten(bool bewohner);
    void betraegeDesZeitraums(std::vector<AbrKostenkonto>& konten, bool bewohner);
    void summen(bool bewohner);
    void wiplSummen();
    void kontoWerte(int knr);
    void kostenzeilen(const std::vector<AbrKostenkonto>& konten, const QString& knrStr, const QString& kbez);
    void ordentlicherDurchlauf(const std::vector<AbrKostenkonto>& konten);
    void gemeinsamerDurchlauf(const std::vector<AbrKostenkonto>& konten);
};

// Selects the cost accounts of one side, residents' (KBEW 'J') or owners' (KBEW 'N'). The order of
// the result is also the order in which kostenzeilen writes the cost lines of every recipient.
std::vector<AbrKostenkonto> AbrechnungsLauf::kostenkonten(bool bewohner)
{
    QString sql;
    if (bewohner) {
        sql = QStringLiteral("select * from Konten where ONr=:ONR and KKstNr>=:KNRVON and KKstNr<=:KNRBIS "
                             "and KNr<100000 and KBEW='J' order by KNr");
    } else {
        sql = QStringLiteral("select * from Konten where ONr=:ONR and KKstNr=1 and KNr<100000 and KBEW='N' ");
        // In these two cases the distribution kind sorts ahead of the account number, and the
        // option merely turns the direction of that sort; within one kind the accounts stay in
        // number order.
        if (lauf.modus == 4 || (lauf.modus == 3 && lauf.hausArt == 1))
            sql += v.umlageZuerst ? QStringLiteral("order by KVerteilung, KNr") : QStringLiteral("order by KVerteilung Desc, KNr");
        else
            sql += QStringLiteral("order by KNr");
    }
    Query q(conn(), sql);
    q.bind("ONR", onr());
    if (bewohner) {
        // Kinds 1 and 2 ask for exactly that cost group (1 to 1 or 2 to 2), while kind 3 opens the
        // range to 1 to 2 and so takes both.
        q.bind("KNRVON", v.kostenArt == 3 ? 1 : v.kostenArt);
        q.bind("KNRBIS", v.kostenArt == 3 ? 2 : v.kostenArt);
    }
    std::vector<AbrKostenkonto> r;
    for (q.exec(); q.next();)
        r.push_back(kostenkonto(q));
    return r;
}

// Brings the accounts' amounts up to the period, in the vector as well as in the table. The
// owners' call also rebuilds the VAT slots and the VAT table, whereas the residents' call leaves
// both untouched; a run that needs both calls can therefore make the residents' one second without
// losing the owners' rates.
void AbrechnungsLauf::betraegeDesZeitraums(std::vector<AbrKostenkonto>& konten, bool bewohner)
{
    if (!bewohner) {
        lauf.ustTabelle.clear();
        lauf.ustSaetze = LeereUstSlots();
        // The distinct rates of the house's postings, highest first, each found by one descent of
        // the index on (ONRSOLL, MWST) instead of grouping every posting of the house; a rate
        // left empty on postings comes after them all, as 0, as in a grouping. The next lower rate
        // is asked for as "at most a cent below", not "below": the engine bounds a descent of the
        // descending index by an inclusive limit only, and with "<" the last, empty step walked
        // every posting of the house. MWST has two decimals, so both ask for the same rates.
        Query q(conn(), QStringLiteral("with recursive SAETZE (MWST, N) as ("
                                       "select max(MWST), 1 from BUCHUNG where ONRSOLL=:IONR "
                                       "union all select (select max(B.MWST) from BUCHUNG B where B.ONRSOLL=:IONR and "
                                       "B.MWST<=S.MWST-0.01), S.N+1 from SAETZE S where S.MWST is not null and S.N<6) "
                                       "select MWST from SAETZE where MWST is not null"));
        q.bind("IONR", onr());
        // Rates occupy slots 1 to 6. With postings at 19, 7 and 0 percent the loop fills slots 1
        // to 3 and leaves `n` at 4, which is where a missing rate would go next.
        int n = 1;
        for (q.exec(); q.next();)
            if (n <= 6)
                lauf.ustSaetze[size_t(n++)] = q.asDouble(QStringLiteral("MWST"));
        // With all six slots taken there is no room for the empty rate, so the query for it is
        // skipped.
        if (n <= 6) {
            Query leer(conn(), QStringLiteral("select first 1 1 from BUCHUNG where ONRSOLL=:IONR and MWST is null"));
            if (leer.bind("IONR", onr()).execFirst())
                lauf.ustSaetze[size_t(n)] = 0;
        }
        StoreUstSaetze(conn(), lauf.ustSaetze);
    }
    Query upd(conn(), QStringLiteral("update konten set OPBETRAG=:KW1, MAW=:KW2 where ONR=:IONR and KNR=:IKNR"));
    for (AbrKostenkonto& k : konten) {
        lauf.nurSchluessel12 = NurSchluessel12(k, lauf.schluessel);
        // Here the amounts come from the bookkeeping for the period. Accounts that fail this test
        // keep the amounts stored with them, and the branch further down merely enters those of
        // the owners into the VAT table.
        if (lauf.nurSchluessel12) {
            Money saldo, netto;
            if (bewohner) {
                saldo = dm2.GetKontoSaldo(onr(), k.knr, lauf.abrVon, lauf.abrBis, true, netto);
                if (k.kklasse == 19)
                    saldo = -saldo;
            } else {
                const KontoSaldoUst u = dm2.GetKontoSaldoUst(onr(), k.knr, lauf.abrVon, lauf.abrBis, true, lauf.ustSaetze);
                saldo = u.Saldo;
                netto = u.SaldoNetto;
                // Slot numbers in this row match those in `lauf.ustSaetze`, so the net amount in
                // netto[2] belongs to the rate in slot 2.
                AbrUstZeile z;
                z.knr = k.knr;
                for (size_t n = 1; n <= 6; ++n) {
                    z.satz[n] = u.Mwst[n];
                    z.netto[n] = u.Netto[n].toDouble();
                }
                lauf.ustTabelle.push_back(z);
            }
            // Both copies are needed: the cost lines are written from the vector, while summen
            // adds up OPBETRAG and MAW from the table. Updating just one would let the lines and
            // the total drift apart.
            k.opBetrag = saldo.toDouble();
            k.maw = netto.toDouble();
            upd.bind("KW1", saldo.toDecimal()).bind("KW2", netto.toDecimal()).bind("IONR", onr()).bind("IKNR", k.knr);
            upd.exec();
        } else if (!bewohner && k.kkstNr == 1) {
            // A fixed amount has no posting that could have brought its rate into the slots, so
            // the rate is looked up first and otherwise put into the first free slot, marked by
            // -1. With 19 and 7 in slots 1 and 2, an account at 5.5 percent takes slot 3.
            int slot = 0;
            for (int n = 1; n <= 6; ++n)
                if (lauf.ustSaetze[size_t(n)] == k.festbProz)
                    slot = n;
            if (slot == 0) {
                for (int n = 1; n <= 6 && slot == 0; ++n)
                    if (lauf.ustSaetze[size_t(n)] == -1)
                        slot = n;
                if (slot != 0) {
                    lauf.ustSaetze[size_t(slot)] = k.festbProz;
                    // The rates were stored before this loop began, so a slot filled later has to
                    // be written again or the stored set would lack it.
                    StoreUstSaetze(conn(), lauf.ustSaetze);
                }
            }
            if (slot == 0) {
                // A fixed amount whose rate has no slot would be missing from the owners' VAT
                // statement: stop, as for posted amounts.
                if (!Money::fromDouble(k.maw).isZero() || !Money::fromDouble(k.opBetrag).isZero())
                    throw UstSatzNichtZugeordnet(onr(), k.knr, k.festbProz);
                // An account with both amounts at zero loses nothing by staying out of the VAT
                // table, so a rate without a slot does not matter here.
                continue;
            }
            AbrUstZeile z;
            z.knr = k.knr;
            // Every slot starts as unused (-1), and just the account's own rate is entered; the
            // net amount goes to the same index, so the whole account counts under a single rate.
            z.satz.fill(-1);
            z.satz[0] = 0;
            z.satz[size_t(slot)] = k.festbProz;
            z.netto[size_t(slot)] = k.maw;
            lauf.ustTabelle.push_back(z);
        }
    }
}

// Forms the totals from the amounts held in the Konten table, so betraegeDesZeitraums must have
// written them first. Gross goes to BKGes, HKGes or HausgGes depending on the side and mode, net
// to `kostenSumme`.
void AbrechnungsLauf::summen(bool bewohner)
{
    auto summe = [&](const QString& sql, double& brutto, double& netto, const std::optional<int>& kkst) {
        brutto = netto = 0;
        // The two account classes are queried separately and added, and `brutto` and `netto` are
        // cleared beforehand, so the callers can reuse the same variables for the next cost group.
        for (const char* klasse : {"and KKLASSE=1", "and KKLASSE=19"}) {
            Query q(conn(), sql + u' ' + QString::fromLatin1(klasse));
            q.bind("ONR", onr());
            if (kkst)
                q.bind("KKST", *kkst);
            if (q.execFirst()) {
                brutto += q.asDouble(QStringLiteral("ERG"));
                netto += q.asDouble(QStringLiteral("NETTO"));
            }
        }
    };
    // Heating costs from the internal heating-cost statement are not part of the account balances
    // and have to be added on top, unless the run covers operating costs alone.
    const bool heizDazu = !v.nurBetriebskosten && v.heizIntern;
    if (bewohner && (lauf.modus == 1 || lauf.modus == 2)) {
        const QString sql = QStringLiteral("select sum(OPBETRAG) as Erg, Sum(MAW) as Netto from Konten where ONr=:ONR "
                                           "and KKstNr=:KKST and KNr<100000 and KBEW='J'");
        double b = 0, n = 0;
        lauf.kostenSumme = 0;
        // The cost kind decides which groups count. With kind 3, net operating costs of 800 and
        // net heating costs of 300 give a `kostenSumme` of 1100, while the gross amounts stay
        // apart in BKGes and HKGes.
        if (v.kostenArt == 1 || v.kostenArt == 3) {
            summe(sql, b, n, 1);
            lauf.BKGes = Money::fromDouble(b);
            lauf.kostenSumme = n;
        }
        if (v.kostenArt == 2 || v.kostenArt == 3) {
            summe(sql, b, n, 2);
            lauf.HKGes = Money::fromDouble(b);
            lauf.kostenSumme += n;
        }
        if (heizDazu) {
            lauf.HKGes = lauf.HKGes + Money::fromDouble(v.heizKGesamt);
            lauf.kostenSumme += v.heizKNetto;
        }
    } else {
        // For mode 3 and house kind 2 the filter on KBEW is dropped and both cost groups are
        // taken, so the total covers the residents' cost accounts too. ComputeAbrechnungSeite
        // refreshes their amounts before this is called.
        const QString basis = QStringLiteral("select sum(OPBETRAG) as Erg, Sum(MAW) as Netto from Konten where ONr=:ONR ") +
                              (lauf.modus == 3 && lauf.hausArt == 2
                                   ? QStringLiteral("and (KKstNr=1 or KKstNr=2) and KNr<100000")
                                   : QStringLiteral("and KKstNr=1 and KNr<100000 and KBEW='N'"));
        double b = 0, n = 0;
        summe(basis, b, n, std::nullopt);
        if (lauf.land == 1) {
            // Additions to the reserves are shared by their own key, not in the house money total.
            double rb = 0, rn = 0;
            summe(basis + QStringLiteral(" and RLPOS is not null"), rb, rn, std::nullopt);
            b -= rb;
            n -= rn;
        }
        // In mode 2 the heating costs belong to the residents' side, which adds them in the branch
        // above; adding them to the owners' total as well would count them on both sides.
        if (heizDazu && !(lauf.modus == 2 && !bewohner)) {
            b += v.heizKGesamt;
            n += v.heizKNetto;
        }
        lauf.HausgGes = Money::fromDouble(b);
        lauf.kostenSumme = n;
    }
    // For Austria the net total is not taken from the accounts. It starts at 0 for each recipient
    // or owner, and the joint pass adds what has gathered in it to HAUSGES_NETTO.
    if (lauf.land == 2)
        lauf.kostenSumme = 0;
}

// Budget plans are totalled from the planned amounts (KWBRUTTO) instead of period balances, so no
// posting is read. Mode 4 restricts the sum to the owners' accounts, mode 5 takes those of both
// sides.
void AbrechnungsLauf::wiplSummen()
{
    double ges = 0;
    for (const char* klasse : {"and KKLASSE=1", "and KKLASSE=19"}) {
        QString sql = QStringLiteral("select sum(KWBRUTTO) as Erg from Konten where ONr=:ONR and KKstNr<3 and KNr<100000 ") +
                      QString::fromLatin1(klasse);
        if (lauf.modus == 4)
            sql += QStringLiteral(" and KBEW='N'");
        Query q(conn(), sql);
        q.bind("ONR", onr());
        if (q.execFirst())
            ges += q.asDouble(QStringLiteral("ERG"));
    }
    // The internal heating costs join the planned total just for mode 5 with house kind 2 and mode
    // 4 with house kind 1.
    if (!v.nurBetriebskosten && v.heizIntern &&
        ((lauf.modus == 5 && lauf.hausArt == 2) || (lauf.modus == 4 && lauf.hausArt == 1)))
        ges += v.heizKGesamt;
    lauf.HausgGes = Money::fromDouble(ges);
}

// Puts one account's key values and heating share into `lauf` for the cost lines that follow.
// Everything is cleared first, so an account without a row in ABRANTEILE ends up with zeros and
// not with the values of the account before it.
void AbrechnungsLauf::kontoWerte(int knr)
{
    lauf.kontoWerte.fill(0);
    lauf.heizkostenanteil = 0;
    if (!anteile) {
        anteile.emplace();
        Query q(conn(), QStringLiteral("select * from abranteile where ONR=:IONR"));
        q.bind("IONR", onr());
        // Budget plans keep their heating share in a column of their own, so the choice depends on
        // the kind of run.
        const QString heizSpalte = lauf.wiplLauf ? QStringLiteral("WIPLHEIZK") : QStringLiteral("HEIZK");
        bool spaltenGefunden = false;
        int knrSpalte = -1, heizkSpalte = -1;
        std::array<int, 100> wertSpalte{};
        for (q.exec(); q.next();) {
            if (!spaltenGefunden) {
                // Each row has the same columns: their places are looked up once.
                knrSpalte = q.columnIndex(QStringLiteral("KNR"));
                heizkSpalte = q.columnIndex(heizSpalte);
                // Just the key columns of the side being computed are looked up and copied: 1 to
                // 49 for residents, 50 to 99 for owners. The remaining values stay 0.
                for (int n = lauf.schluesselVon; n <= lauf.schluesselBis; ++n)
                    wertSpalte[size_t(n)] = q.columnIndex(*festeSpalte("S", n));
                spaltenGefunden = true;
            }
            auto zahl = [&](int spalte) { return db::toDouble(q.value(spalte)); };
            KontoAnteile& a = (*anteile)[int(db::toInt(q.value(knrSpalte)))];
            for (int n = lauf.schluesselVon; n <= lauf.schluesselBis; ++n)
                a.werte[size_t(n)] = zahl(wertSpalte[size_t(n)]);
            a.heizk = zahl(heizkSpalte);
        }
    }
    const auto a = anteile->find(knr);
    if (a == anteile->end())
        return;
    for (int n = lauf.schluesselVon; n <= lauf.schluesselBis; ++n)
        lauf.kontoWerte[size_t(n)] = a->second.werte[size_t(n)];
    lauf.heizkostenanteil = a->second.heizk;
}

// Writes all cost lines of one recipient. Recipient, period, days and key values must already be
// set in `lauf`, since the writers receive nothing else about the recipient; the current account
// is handed over through `lauf.konto`. The heating line comes once, after the accounts.
void AbrechnungsLauf::kostenzeilen(const std::vector<AbrKostenkonto>& konten, const QString& knrStr, const QString& kbez)
{
    const QString text = QStringLiteral("Abrechnung wird erstellt: ") + knrStr + u' ' + kbez;
    for (const AbrKostenkonto& k : konten) {
        status(text);
        lauf.konto = k;
        WriteKostenanteile(dm, umgebung, lauf);
    }
    WriteHeizkostenzeile(dm, umgebung, lauf);
}

// One statement per recipient: for each row it sets the VAT treatment, period and key values,
// writes the cost lines and closes with the master row. The recipients are read into a list
// beforehand because the numbering at the end of the loop looks at the next one.
void AbrechnungsLauf::ordentlicherDurchlauf(const std::vector<AbrKostenkonto>& konten)
{
    const bool bew = lauf.bewohnerLauf;
    Query q(conn(), bew ? kBewohnerFelder + QStringLiteral("where konten.ONR=:IONR and KABRECHNEN=2 ") + kBewohnerBedingung
                        : kEigentuemerQuery);
    q.bind("IONR", onr());
    std::vector<AbrEmpfaengerZeile> empfaenger;
    for (q.exec(); q.next();)
        empfaenger.push_back(AbrEmpfaengerZeile::fromQuery(q, bew));
    status(QStringLiteral("Abrechnung wird erstellt..."));
    for (size_t i = 0; i < empfaenger.size(); ++i) {
        abbruchPruefen();
        const AbrEmpfaengerZeile& e = empfaenger[i];
        if (lauf.land == 2)
            lauf.kostenSumme = 0;
        // VAT of the recipient.
        const double satz = e.mwstSatz >= 1 && e.mwstSatz <= 8 ? umgebung.mwstSatz[size_t(e.mwstSatz)] : 0.0;
        // Three cases: outside mode 1 the run's VAT option must be on and the recipient's own flag
        // then decides; in mode 1 the recipient's flag decides alone; in the remaining modes
        // without the option no VAT is shown.
        if (v.ustAusweisen && lauf.modus != 1) {
            lauf.mwstAusweis = e.mwstAusw;
            lauf.ustSatz = e.mwstAusw ? satz : 0;
        } else if (lauf.modus == 1) {
            lauf.mwstAusweis = e.mwstAusw;
            if (!e.mwstAusw)
                lauf.ustSatz = 0;
            else if (lauf.land == 2)
                lauf.ustSatz = v.kostenArt == 2 ? lauf.UstAT2 : lauf.UstAT1;
            else
                lauf.ustSatz = satz;
        } else {
            lauf.mwstAusweis = false;
            lauf.ustSatz = 0;
        }
        // German rates kept as the period's: 16 % up to 2006, 19 % from 2007.
        if (lauf.land == 1) {
            // The end of the period decides for the whole of it: one from July 2006 to June 2007
            // is treated as 19 % throughout. The small tolerance is there because the rates are
            // floating-point fractions that need not compare equal.
            if (lauf.abrBis <= QDate(2006, 12, 31) && std::abs(lauf.ustSatz - 0.19) < 0.00001)
                lauf.ustSatz = 0.16;
            else if (lauf.abrBis > QDate(2006, 12, 31) && std::abs(lauf.ustSatz - 0.16) < 0.00001)
                lauf.ustSatz = 0.19;
        }
        lauf.kontoVon = e.ihrAbrVon;
        lauf.kontoBis = e.ihrAbrBis;
        // Both end days count: from 1 January to 31 December 2025 `daysTo` gives 364, plus 1 makes
        // 365.
        lauf.kontoTage = int(e.ihrAbrVon.daysTo(e.ihrAbrBis)) + 1;
        // The sums start afresh for each recipient and have to be cleared before kostenzeilen,
        // whose lines build them up for the master row.
        lauf.summen = AbrLaufsummen{};
        if (lauf.land == 2)
            lauf.kostenSumme = 0;
        kontoWerte(e.knr);
        lauf.empfaenger = {e.knr, e.knrStr, e.kbez, e.adr.Name, e.adr.VName};
        kostenzeilen(konten, e.knrStr, e.kbez);
        // Stays empty for budget plans, which have no payments to set against the costs.
        AbrVZ vz;
        if (!lauf.wiplLauf)
            vz = AbrechnungVZ(vzLeser(), onr(), e.knr, lauf.abrVon, lauf.abrBis, v.istVZ);
        WriteNKMaster(conn(), umgebung, lauf, e, AbrMasterKontext{v, zahlungsarten, vz});
        schritt();
        // The number moves on just when the next row belongs to another account, so several rows
        // of one account share it. It is not advanced after the last recipient; ComputeAbrechnung
        // does that before it starts a second side.
        if (i + 1 < empfaenger.size() && empfaenger[i + 1].knr != e.knr)
            ++lauf.abrNrLauf;
    }
}

// Computes the residents of each owner's unit and folds their sums into the owner's result. The
// owners' pass must have run before, because the NKMASTER row read here and then updated is the
// one it wrote. Mode 5 ends with a new instalment, mode 3 with a settled result.
void AbrechnungsLauf::gemeinsamerDurchlauf(const std::vector<AbrKostenkonto>& konten)
{
    struct Konto
    {
        int knr = 0, enr = 0;
        QDate von, bis;
    };
    auto lesen = [&](const QString& sql) {
        Query q(conn(), sql);
        q.bind("IONR", onr());
        std::vector<Konto> r;
        for (q.exec(); q.next();)
            r.push_back({spaltenZahl(q, "KNR", 0), spaltenZahl(q, "ENR", 0), q.asDate(QStringLiteral("IHRABRVON")),
                         q.asDate(QStringLiteral("IHRABRBIS"))});
        return r;
    };
    const std::vector<Konto> eigentuemer =
        lesen(QStringLiteral("select KNR, ENR, IHRABRVON, IHRABRBIS from konten where ONR=:IONR and KNR>=200000 and "
                             "KABRECHNEN=2 order by KNR"));
    // The residents of every unit read at once, by unit in account order, instead of one query per owner.
    std::map<int, std::vector<Konto>> bewohnerJeEinheit;
    for (const Konto& b : lesen(QStringLiteral("select KNR, ENR, IHRABRVON, IHRABRBIS from konten where ONR=:IONR and "
                                               "(KNR>99999 and KNR<200000) and KABRECHNEN=2 and ENR is not null order by KNR")))
        bewohnerJeEinheit[b.enr].push_back(b);
    // The residents' rows of the statement read at once, as the ordinary pass reads its recipients,
    // instead of one query per resident.
    std::map<int, AbrEmpfaengerZeile> bewohnerZeilen;
    {
        Query r(conn(), kBewohnerFelder + QStringLiteral("where konten.ONR=:IONR and KABRECHNEN=2 ") + kBewohnerBedingung);
        r.bind("IONR", onr());
        for (r.exec(); r.next();) {
            AbrEmpfaengerZeile e = AbrEmpfaengerZeile::fromQuery(r, true);
            const int knr = e.knr;
            // `emplace` keeps the first row should an account come back more than once.
            bewohnerZeilen.emplace(knr, std::move(e));
        }
    }
    // Made once, bound per owner and resident.
    Query artMwst(conn(), QStringLiteral("select * from SOLLBUCH_GET_ART_MWST(:IONR, :IKNR)"));
    Query ergebnis(conn(), NkErgebnis::LesenText());
    Query masterSchreiben(conn(), QStringLiteral("update NKMASTER set HAUSGANT=:HAUSGANT, HAUSGES_NETTO=:HAUSGES_NETTO, HAUSGVZ=:HAUSGVZ, "
                                                 "HAUSGVZUST=:HAUSGVZUST, NKANTUST=:NKANTUST, HAUSGERG=:HAUSGERG, GESERG=:GESERG, "
                                                 "ABSCHL_ZEILE1=:A1, ABSCHL_ZEILE2=:A2, ABSCHL_ZEILE3=:A3 where ONR=:IONR and KNR=:IKNR"));
    for (const Konto& eig : eigentuemer) {
        if (lauf.land == 2)
            lauf.kostenSumme = 0;
        {
            Query& g = artMwst;
            g.bind("IONR", onr()).bind("IKNR", eig.knr);
            // Whether VAT is shown follows from the owner's account here, not from the resident's;
            // without a result row it is off.
            lauf.mwstAusweis = g.execFirst() && g.asString(QStringLiteral("ISGEWERBLICH")) == QStringLiteral("J");
            g.close();
        }
        // Cleared per owner, not per resident: the shares of all residents in the unit have to add
        // up before they are joined to the owner's result.
        lauf.summen.UmlageAnteil = lauf.summen.UmlageAnteilUst = 0;
        lauf.VZGesamt = lauf.VZUst = Money();
        lauf.eigentuemerKnr = eig.knr;
        const auto einheit = bewohnerJeEinheit.find(eig.enr);
        // Stands in for a unit without residents. The inner loop then does nothing, but the
        // owner's result is still completed below.
        const std::vector<Konto> keine;
        for (const Konto& b : einheit != bewohnerJeEinheit.end() ? einheit->second : keine) {
            abbruchPruefen();
            // Copies, because the clipping changes them and the resident's own period is needed
            // again for the next owner. If a unit changes hands on 1 July, a resident of the whole
            // year counts up to 30 June for the first owner and from 1 July for the second;
            // without any overlap the resident is skipped.
            QDate von = b.von, bis = b.bis;
            int tage = 0;
            if (!TMain_DM::ClipToZeitraum(von, bis, eig.von, eig.bis, tage))
                continue;
            lauf.kontoVon = von;
            lauf.kontoBis = bis;
            lauf.kontoTage = tage;
            kontoWerte(b.knr);
            const auto zeile = bewohnerZeilen.find(b.knr);
            if (zeile == bewohnerZeilen.end())
                continue;
            const AbrEmpfaengerZeile& e = zeile->second;
            lauf.empfaenger = {e.knr, e.knrStr, e.kbez, e.adr.Name, e.adr.VName};
            kostenzeilen(konten, e.knrStr, e.kbez);
            schritt();
            if (v.hgbVZ) {
                const AbrVZ vz = AbrechnungVZ(vzLeser(), onr(), b.knr, lauf.abrVon, lauf.abrBis, v.istVZ);
                const double gesamt = vz.BKVZ + vz.HKVZ;
                lauf.VZGesamt = lauf.VZGesamt + Money::fromDouble(gesamt);
                // For Austria the tax is taken out of the gross sum gathered so far, hence the
                // assignment instead of an addition: at a rate of 0.10, a sum of 1100 contains
                // 1100 - 1100 / 1.1 = 100. Elsewhere each resident's difference between gross and
                // net is added.
                if (lauf.land == 2) {
                    const double ges = lauf.VZGesamt.toDouble();
                    lauf.VZUst = Money::fromDouble(ges - ges / (1 + (lauf.mwstAusweis ? lauf.UstAT1 : lauf.UstAT3)));
                } else {
                    lauf.VZUst = lauf.VZUst + Money::fromDouble((vz.BKVZ - vz.BKVZ_NETTO) + (vz.HKVZ - vz.HKVZ_NETTO));
                }
            }
            ++lauf.abrNrLauf;
        }

        NkErgebnis r;
        // Without a master row from the owners' pass there is nothing to join the residents' sums
        // to, so the owner is passed over.
        if (!r.Lesen(ergebnis, onr(), eig.knr))
            continue;
        r.HAUSGANT += lauf.summen.UmlageAnteil;
        if (lauf.modus == 5) {
            // The share is broken down to a day and brought to an average month of 365 / 12 days,
            // then multiplied by the months per instalment. A share of 3650 over 365 days makes
            // about 304.17 a month, or 912.50 for three months, before the rounding step is
            // applied.
            const double neu =
                RoundUpToStep(v.rundenAuf, r.HAUSGANT / lauf.zeitraumTage * 30.416666666666668 * v.zahlMonate);
            Query u(conn(), QStringLiteral("update NKMASTER set HAUSGANT=:HAUSGANT, HGNEUVZ=:HGNEUVZ where ONR=:IONR and KNR=:IKNR"));
            u.bind("HAUSGANT", Money::fromDouble(r.HAUSGANT).toDecimal()).bind("HGNEUVZ", Money::fromDouble(neu).toDecimal());
            u.bind("IONR", onr()).bind("IKNR", eig.knr).exec();
            Query w(conn(), QStringLiteral("select ART, ENR, EBEZ from wohnung where ONR=:IONR and ENR=:IENR"));
            w.bind("IONR", onr()).bind("IENR", eig.enr);
            QString wohnung;
            if (w.execFirst())
                wohnung = w.asString(QStringLiteral("ART")) + u' ' + QString::number(eig.enr) + u' ' +
                          w.asString(QStringLiteral("EBEZ"));
            w.close();
            WriteNKAnpass(conn(), lauf, onr(), 3, eig.knr, neu, r.NAME, wohnung);
            // A plan has no balance to settle, so everything below concerns mode 3.
            continue;
        }
        // Mode 3: the residents' costs and, on request, their prepayments join the owner's result.
        double hausgesNetto = r.HAUSGES_NETTO;
        double hausgvzUst = r.HAUSGVZUST;
        const double entrl = r.ENTRL_ANTEIL;
        if (lauf.land == 2)
            hausgesNetto += lauf.kostenSumme;
        if (v.hgbVZ) {
            r.HAUSGVZ += lauf.VZGesamt.toDouble();
            hausgvzUst += lauf.VZUst.toDouble();
        }
        // The open items the owners' pass settled stay settled in the joint result.
        const double opgn = v.opVerrechnen ? r.OPGN : 0.0;
        double hausgerg = 0;
        // A positive result is a credit. With `entrl` and `opgn` at 0, prepayments of 3000, a
        // share of 2600 and VAT of 190, the first case gives 3000 - 2790 = 210. In the second no
        // VAT is added to the share, which gives 400. The residents' prepayments must be in
        // HAUSGVZ by now.
        if (lauf.mwstAusweis) {
            r.NKANTUST += lauf.summen.UmlageAnteilUst;
            hausgerg = entrl + r.HAUSGVZ - (r.HAUSGANT + r.NKANTUST) - opgn;
        } else if (lauf.land != 2) {
            hausgerg = entrl + r.HAUSGVZ - r.HAUSGANT - opgn;
        } else {
            r.NKANTUST += lauf.summen.UmlageAnteilUst;
            hausgerg = r.HAUSGVZ - (r.HAUSGANT + lauf.summen.UmlageAnteilUst) - opgn;
        }
        r.GESERG = RoundBetrag(hausgerg);
        // The closing text follows the rounded result, and an exact 0 counts as a credit.
        const QStringList& abschl = r.GESERG >= 0 ? v.abschlEigentuemerGuthaben : v.abschlEigentuemerNachzahlung;
        Query& u = masterSchreiben;
        auto g = [](double x) { return Money::fromDouble(x).toDecimal(); };
        u.bind("HAUSGANT", g(r.HAUSGANT)).bind("HAUSGES_NETTO", g(hausgesNetto)).bind("HAUSGVZ", g(r.HAUSGVZ));
        u.bind("HAUSGVZUST", g(hausgvzUst)).bind("NKANTUST", g(r.NKANTUST)).bind("HAUSGERG", g(hausgerg));
        u.bind("GESERG", g(hausgerg));
        // `value` returns an empty string for a missing line, so a memo of fewer than three lines
        // works too; each line is cut to 250 characters.
        u.bind("A1", abschl.value(0).left(250)).bind("A2", abschl.value(1).left(250)).bind("A3", abschl.value(2).left(250));
        u.bind("IONR", onr()).bind("IKNR", eig.knr).exec();
        // WriteNKGutNa receives the same record, so its amounts are rounded after the unrounded
        // values have gone into the result and the update above.
        r.HAUSGANT = RoundBetrag(r.HAUSGANT);
        r.HAUSGVZ = RoundBetrag(r.HAUSGVZ);
        r.NKANTUST = RoundBetrag(r.NKANTUST);
        WriteNKGutNa(conn(), lauf, v.istVZ, r);
    }
}

} // namespace

// Runs one side from cost accounts to recipients. `lauf` must have been started by
// ComputeAbrechnung, and where the residents are computed jointly with the owners, the owners'
// side has to come first. The object holding caches and prepared queries is created anew for each
// call.
void ComputeAbrechnungSeite(TMain_DM& dm, TDM_2& dm2, const AbrUmgebung& u, const AbrVorgaben& vorgaben,
                            AbrLauf& lauf, ProgressReporter* progress, bool bewohnerLauf)
{
    AbrechnungsLauf run{dm, dm2, u, vorgaben, lauf, progress, {}, {}, {}};
    {
        // The payment kinds of the side the run is for: the residents' for their rent line, the
        // owners' for their old house money.
        Query z(dm.IBDatabase1, bewohnerLauf ? QStringLiteral("select * from VORAUSZ where ONR=:IONR and KKLASSE<15 order by NR")
                                             : QStringLiteral("select * from VORAUSZ where ONR=:IONR and KKLASSE>=15 order by NR"));
        z.bind("IONR", u.onr());
        for (z.exec(); z.next();)
            run.zahlungsarten.push_back({z.asString(QStringLiteral("BEZ")), spaltenZahl(z, "KKLASSE", 0), spaltenZahl(z, "SOLL", 0)});
    }
    lauf.bewohnerLauf = bewohnerLauf;
    lauf.schluesselVon = bewohnerLauf ? 1 : 50;
    lauf.schluesselBis = bewohnerLauf ? 49 : 99;
    // Totals of the other side must not linger, since summen and wiplSummen fill just the ones
    // that belong to their case.
    lauf.BKGes = lauf.HKGes = lauf.HausgGes = Money();
    lauf.kostenSumme = 0;
    lauf.nurSchluessel12 = false;

    std::vector<AbrKostenkonto> konten = run.kostenkonten(bewohnerLauf);
    if (lauf.wiplLauf) {
        run.wiplSummen();
    } else {
        run.betraegeDesZeitraums(konten, bewohnerLauf);
        if (!bewohnerLauf && lauf.modus == 3 && lauf.hausArt == 2) {
            // The owners' total of a mixed house includes the residents' cost accounts, whose
            // amounts of this period the residents' pass would write only afterwards.
            std::vector<AbrKostenkonto> bewohnerKonten = run.kostenkonten(true);
            run.betraegeDesZeitraums(bewohnerKonten, true);
        }
        // Has to follow the updates above, because it reads the amounts back from the table.
        run.summen(bewohnerLauf);
    }
    // House kind 2 in mode 3, and mode 5 for every house kind, have no separate result for the
    // residents: their costs go into the owners' rows.
    const bool gemeinsam = bewohnerLauf && (lauf.modus == 5 || (lauf.modus == 3 && lauf.hausArt == 2));
    if (gemeinsam)
        run.gemeinsamerDurchlauf(konten);
    else
        run.ordentlicherDurchlauf(konten);
}

// Sets up the run once and then computes the sides its mode asks for. Nothing is caught here, so
// an abort or a rate without a slot ends the whole run.
void ComputeAbrechnung(TMain_DM& dm, TDM_2& dm2, const AbrUmgebung& u, const AbrVorgaben& vorgaben, AbrLauf& lauf,
                       ProgressReporter* progress)
{
    lauf.Beginne(u.modus, vorgaben.abrVon, vorgaben.abrBis, u.land);
    lauf.mawProzent = u.mawProzent;
    lauf.heizUstSatz = u.heizUstSatz;
    {
        Query s(dm.IBDatabase1, QStringLiteral("select VERWWWW from STATUS"));
        lauf.mawNurBK = s.execFirst() && s.asString(QStringLiteral("VERWWWW")) == QStringLiteral("J");
    }
    lauf.hausArt = u.haus.hausArt();
    // The options are copied into `lauf` because the writers of cost and heating lines are given
    // `lauf` and not the front end's settings.
    lauf.ustAusweisen = vorgaben.ustAusweisen;
    lauf.nullwerteUnterdruecken = vorgaben.nullwerte;
    lauf.nullPositionenUnterdruecken = vorgaben.nullpositionen;
    lauf.kostenArt = vorgaben.kostenArt;
    lauf.heizIntern = vorgaben.heizIntern;
    lauf.heizKGesamt = vorgaben.heizKGesamt;
    lauf.heizKNetto = vorgaben.heizKNetto;
    lauf.heizKonto = vorgaben.heizKonto;

    // One prepared insert for all cost lines of the run.
    NkDetailSchreiber schreiber(dm.IBDatabase1);
    lauf.nkDetail = &schreiber;
    // `lauf` belongs to the caller and outlives the local writer, so its pointer is cleared on
    // every way out, exceptions included. Being declared after the writer, the guard runs before
    // the writer is destroyed.
    const auto ohneSchreiber = qScopeGuard([&lauf] { lauf.nkDetail = nullptr; });
    auto seite = [&](bool bewohner) { ComputeAbrechnungSeite(dm, dm2, u, vorgaben, lauf, progress, bewohner); };
    switch (lauf.modus) {
    case 1:
        seite(true);
        break;
    case 2:
        seite(false);
        // The residents' statements are numbered on after the owners' last one.
        ++lauf.abrNrLauf;
        seite(true);
        break;
    case 3:
        // The owners go first because, with house kind 2, the residents' pass completes the result
        // rows written here. For other house kinds the owners' statements are all there is.
        seite(false);
        if (lauf.hausArt == 2) {
            ++lauf.abrNrLauf;
            seite(true);
        }
        break;
    case 4:
        seite(false);
        break;
    case 5:
        seite(false);
        ++lauf.abrNrLauf;
        seite(true);
        break;
    default:
        break;
    }
}

} // namespace kovaro
