// HAUSABR_EA and USTLISTE on a small book against a recomputation of their rules in C++: income
// and costs per account by cash accounting (posting date, value date) and accrual accounting, with
// and without credits, back payments and rents, for each side of a house, the stock accounts, and
// the VAT per rate with the creditable share.

#include "foundation/db/query.h"
#include "foundation/money.h"
#include "support/app_fixture.h"
#include "support/qt_printers.h"
#include "support/sql_helpers.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace kovaro::test {
namespace {

// One part of a split payment: account and class of the item it settles, its cents and its VAT
// rate. bewegungen() turns an unsplit payment into a single part too, so both follow one sign
// rule.
struct Teil
{
    int knr;
    int klasse;
    int64_t cents;
    double satz;
};

/// One posting of the book; a global account (the supplier) carries house 0.
struct Posting
{
    // Arguments are positional, and those after the amount are optional. Any value for `op` makes
    // the posting an open item, even 0, while {} leaves it unset. Posting 1 passes 0 and is a rent
    // that has been paid, posting 3 passes 15000 and is still open, and posting 2 passes {} and
    // names item 1 as the one it pays.
    Posting(int nr_, int kS, int kH, QDate dt, QDate wdt, int64_t c, double satz = 0, std::optional<int64_t> op = {}, int opNr_ = 0,
            int knrOp_ = 0, int artOp_ = 0, double mwstOp_ = 0, std::vector<Teil> teile_ = {})
        : nr(nr_), kSoll(kS), kHaben(kH), datum(dt), wdatum(wdt), cents(c), mwst(satz), opBetrag(op), opNr(opNr_), knrOp(knrOp_),
          artOp(artOp_), mwstOp(mwstOp_), teile(std::move(teile_))
    {
    }
    int nr;
    int kSoll, kHaben;
    QDate datum, wdatum;
    int64_t cents;
    double mwst;
    std::optional<int64_t> opBetrag; ///< set on an open item
    int opNr;                        ///< the paid item of a payment
    int knrOp, artOp;
    // VAT rate of the paid item. Posting 21 bears 0 itself but pays an invoice with 19 %, so the
    // cash view takes the rate from here.
    double mwstOp;
    std::vector<Teil> teile; ///< a split payment's parts
};

// The class decides how an account counts below: 10 to 19 is income, 1 cost, 20 to 24 bank and
// cash, 60 to 64 residents and owners, 71 the supplier. An account missing here gets class 0 and
// is passed over, so a new one in buch() needs an entry.
const QMap<int, int> kKlasse = {{60000, 10}, {60010, 11}, {60090, 13}, {60100, 15}, {60190, 18}, {8000, 19},
                                {4000, 1},   {4500, 1},   {1200, 20},  {1000, 21},  {100100, 60}, {200100, 62},
                                {70001, 71}};

QDate d(int y, int m, int t)
{
    return QDate(y, m, t);
}

/// The book of every test house: rents and prepayments with their payments (one paid early for the
/// next year, one late for the last one, one refunded, one split), a statement back payment, house
/// money and an owner's statement item, other income with VAT, costs paid at once and through a
/// supplier (one still open), a cost before the period and a cash box.
std::vector<Posting> buch()
{
    std::vector<Posting> b;
    auto p = [&b](Posting x) { b.push_back(std::move(x)); };
    // Item and payment come as a pair, here 1 and 2. Accrual counts the item on its date, cash
    // counts the payment.
    p({1, 100100, 60000, d(2024, 1, 1), d(2024, 1, 1), 50000, 0, 0});
    p({2, 1200, 100100, d(2024, 1, 3), d(2024, 1, 1), 50000, 0, {}, 1, 60000, 10});
    p({3, 100100, 60010, d(2024, 12, 1), d(2024, 12, 1), 15000, 0, 15000});
    p({4, 100100, 60010, d(2023, 12, 1), d(2023, 12, 1), 20000, 0, 0});
    // Paid in January 2024 for December 2023: its 200 fall in the period by posting date but not
    // by value date. Posting 7 is the like case at the end of the year.
    p({5, 1200, 100100, d(2024, 1, 5), d(2023, 12, 1), 20000, 0, {}, 4, 60010, 11});
    p({6, 100100, 60000, d(2025, 1, 1), d(2025, 1, 1), 50000, 0, 0});
    p({7, 1200, 100100, d(2024, 12, 30), d(2025, 1, 1), 50000, 0, {}, 6, 60000, 10});
    p({8, 100100, 60090, d(2024, 3, 1), d(2024, 3, 1), 8000, 0, 0});
    p({9, 1200, 100100, d(2024, 3, 10), d(2024, 3, 10), 8000, 0, {}, 8, 60090, 13});
    p({10, 200100, 60100, d(2024, 2, 1), d(2024, 2, 1), 30000, 0, 0});
    p({11, 1200, 200100, d(2024, 2, 2), d(2024, 2, 1), 30000, 0, {}, 10, 60100, 15});
    p({12, 200100, 60190, d(2024, 4, 1), d(2024, 4, 1), 5000, 0, 0});
    p({13, 1200, 200100, d(2024, 4, 2), d(2024, 4, 2), 5000, 0, {}, 12, 60190, 18});
    // Points to item 1 as payment 2 does, but debits 100100 and credits the bank, so it lowers the
    // rent by 20.
    p({14, 100100, 1200, d(2024, 6, 1), d(2024, 6, 1), 2000, 0, {}, 1, 60000, 10});
    p({15, 1200, 8000, d(2024, 5, 5), d(2024, 5, 5), 11900, 19});
    p({16, 100100, 60000, d(2024, 7, 1), d(2024, 7, 1), 20000, 0, 0});
    p({17, 100100, 60010, d(2024, 7, 1), d(2024, 7, 1), 10000, 0, 0});
    p({18, 1200, 100100, d(2024, 7, 3), d(2024, 7, 1), 30000, 0, {}, 16, 0, 0, 0, {{60000, 10, 20000, 0}, {60010, 11, 10000, 0}}});
    p({19, 4000, 1200, d(2024, 8, 1), d(2024, 8, 1), 59500, 19});
    p({20, 4500, 70001, d(2024, 9, 1), d(2024, 9, 1), 119000, 19, 0});
    p({21, 70001, 1200, d(2024, 9, 15), d(2024, 9, 1), 119000, 0, {}, 20, 4500, 1, 19});
    p({22, 4000, 70001, d(2024, 11, 1), d(2024, 11, 1), 10700, 7, 10700});
    // Lies before the period, so it shows only in the bank's closing balance, which it lowers by
    // 50.
    p({23, 4000, 1200, d(2023, 6, 1), d(2023, 6, 1), 5000});
    p({24, 1000, 1200, d(2024, 10, 1), d(2024, 10, 1), 10000});
    p({25, 4000, 1000, d(2024, 10, 2), d(2024, 10, 2), 3210, 7});
    return b;
}

int64_t rundeHalbWeg(double v)
{
    return std::llround(v);
}

/// The VAT in a gross amount in cents, as a rounded double computation.
int64_t ust(int64_t cents, double satz)
{
    if (satz == 0)
        return 0;
    // 119.00 at 19 % gives 119 - 119 / 1.19 = 19.00, so 1900 cents. A negative amount gives a
    // negative VAT of the same size.
    const double b = double(cents) / 100.0;
    return rundeHalbWeg((b - b / (1 + satz / 100.0)) * 100.0);
}

/// Cents of `u` times a share in hundredths of a per cent: four places cut, then rounded to two.
int64_t anteil(int64_t u, int64_t quoteHundertstel)
{
    // With 190.00 of VAT and a share of 4.98 %: 19000 * 498 / 100 = 94620 in four places, then
    // (94620 + 50) / 100 = 946 cents.
    const int64_t vier = u * quoteHundertstel / 100; // integer division cuts towards zero
    // Adding 50 before a division that cuts towards zero rounds correctly from 0 upwards only. A
    // negative value is rounded by its size and then given its sign back, -94650 to -947.
    return vier >= 0 ? (vier + 50) / 100 : -((-vier + 50) / 100);
}

// The switches of HAUSABR_EA, given alike to eaZeilen() and erwartet(). hausTyp 0 is the
// residents' side, 1 the owners' side and 2 both. The tests name members in designated
// initializers, which C++ accepts in declaration order only, so members must not be reordered.
struct Optionen
{
    bool wdatum = false;
    bool gn = true;
    bool mieteNo = false;
    int hausTyp = 2;
    bool ist = true;
};

// One amount that counts: aus is 1 for a cost and 0 for income, and betrag is signed, so that a
// refund lowers the sum.
struct Bewegung
{
    int aus;
    int knr;
    double satz;
    int64_t betrag;
};

/// The amounts that count, computed from the book by the rules the statement states.
std::vector<Bewegung> bewegungen(const std::vector<Posting>& book, const QDate& von, const QDate& bis, bool wdatum, bool ist)
{
    std::vector<Bewegung> out;
    // Accrual ignores the value date, whatever the option says.
    const bool w = ist && wdatum;
    for (const Posting& p : book) {
        const QDate dt = w ? p.wdatum : p.datum;
        if (dt < von || dt > bis)
            continue;
        for (int seite : {1, 2}) {
            const int knr = seite == 1 ? p.kSoll : p.kHaben;
            const int kl = kKlasse.value(knr);
            const bool ertrag = kl >= 10 && kl <= 19;
            if (kl != 1 && !ertrag)
                continue;
            // Under cash an open item does not count itself; its payment does, further down.
            // Posting 19, a cost paid at once, has no opBetrag and is counted here.
            if (ist && p.opBetrag)
                continue;
            // Plus where the account grows, a cost on the debit side or income on the credit side,
            // and minus on the other side. Posting 15 credits 8000: seite is 2 and kl is 19, both
            // comparisons are false and so equal, and 119 counts as plus.
            const int vz = (seite == 1) == (kl == 1) ? 1 : -1;
            out.push_back({kl == 1 ? 1 : 0, knr, p.mwst, vz * p.cents});
        }
        // What follows are payments of open items, which matter under cash only. Posting 2 touches
        // a bank and a resident's account, so the loop above added nothing for it and it is not
        // counted twice.
        if (!ist || p.opBetrag || !p.opNr)
            continue;
        const int ks = kKlasse.value(p.kSoll), kh = kKlasse.value(p.kHaben);
        // Direction of the money seen from the house: 1 in, -1 out, 0 if it is no payment. A
        // credited resident's or owner's account is money received, a debited one a refund. With
        // the supplier the other side must be bank or cash: posting 21 debits 70001 and credits
        // 1200, so -1.
        int rein = 0;
        if (kh >= 60 && kh <= 64)
            rein = 1;
        else if (ks >= 60 && ks <= 64)
            rein = -1;
        else if (kh == 71 && ks >= 20 && ks <= 24)
            rein = 1;
        else if (ks == 71 && kh >= 20 && kh <= 24)
            rein = -1;
        if (!rein)
            continue;
        std::vector<Teil> teile = p.teile;
        if (teile.empty())
            teile.push_back({p.knrOp, p.artOp, p.cents, p.mwstOp});
        // A cost turns the sign: 1190 paid to the supplier has rein -1 and becomes a cost of
        // +1190, while the refund of 20, also -1, becomes income of -20.
        for (const Teil& t : teile)
            if (t.klasse == 1)
                out.push_back({1, t.knr, t.satz, -rein * t.cents});
            else if (t.klasse >= 10 && t.klasse <= 19)
                out.push_back({0, t.knr, t.satz, rein * t.cents});
    }
    return out;
}

// Decides which classes get a row. Costs and class 19 pass under every switch. It is applied when
// rows are summed and not in bewegungen(), because the creditable share is taken from the income
// of the whole house.
bool zeigen(int kl, const Optionen& o)
{
    if (kl >= 10 && kl <= 14 && o.hausTyp == 1)
        return false;
    if (kl >= 15 && kl <= 18 && o.hausTyp == 0)
        return false;
    if (kl == 10 && o.mieteNo)
        return false;
    if ((kl == 13 || kl == 18) && !o.gn)
        return false;
    return true;
}

// Share of the net income that bears VAT, in hundredths of a per cent. Under cash 100.00 of
// 2010.00 gives 4.975 %, rounded to 498. Without positive income the result is 0 before anything
// is divided, and it is held at 10000 when the taxed part reaches or exceeds the whole.
int64_t quote(const std::vector<Bewegung>& bew)
{
    int64_t steuer = 0, gesamt = 0;
    for (const Bewegung& b : bew)
        if (b.aus == 0) {
            const int64_t netto = b.betrag - ust(b.betrag, b.satz);
            gesamt += netto;
            if (b.satz != 0)
                steuer += netto;
        }
    if (gesamt <= 0 || steuer <= 0)
        return 0;
    if (steuer >= gesamt)
        return 10000;
    return rundeHalbWeg(100.0 * double(steuer) / double(gesamt) * 100.0);
}

QString euro(int64_t cents)
{
    return Money::fromCents(cents).toDecimal().toString();
}

// Compares the stored procedures with a recomputation, both as lists of text. SetUp writes buch()
// for two houses, eaZeilen() reads one of them through the procedure, and erwartet() builds the
// same lines without the database. A new posting in buch() reaches both sides, but the figures
// written out in the tests then have to be worked out again.
class HouseStatementProcedures : public AppTest
{
protected:
    static constexpr int kHaus = 23;

    void SetUp() override
    {
        AppTest::SetUp();
        exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME) VALUES (1, 70001, 'Dach & Rinne GmbH')"));
        for (int onr : {kHaus, kHaus + 1}) {
            exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (%1, 'Haus %1', 2)").arg(onr));
            exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, KNR) VALUES (%1, 'Betriebskosten', 11, 60010)").arg(onr));
            exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR) VALUES (%1, 1, 100100, 200100)").arg(onr));
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE) VALUES (%1, 8000, '8000', 'Werbefläche', 19)").arg(onr));
            // KBEW and KVERTEILUNG are set opposite ways on 4000 and 4500, so a row that shows the
            // wrong one of the two is noticed.
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE, KBEW, KVERTEILUNG) "
                                "VALUES (%1, 4000, '4000', 'Hausmeister', 1, 'J', 'N')")
                     .arg(onr));
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE, KBEW, KVERTEILUNG) "
                                "VALUES (%1, 4500, '4500', 'Dachreparatur', 1, 'N', 'J')")
                     .arg(onr));
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE) VALUES (%1, 1200, '1200', 'Girokonto', 20)").arg(onr));
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE) VALUES (%1, 1000, '1000', 'Kasse', 21)").arg(onr));
        }
        // The second house has the same book: a run over one house must not see it.
        for (int onr : {kHaus, kHaus + 1})
            for (const Posting& p : buch())
                insert(onr, p);
    }

    static void exec(const QString& sql) { execSql(mainConn(), sql); }

    static void insert(int onr, const Posting& p)
    {
        // Posting 7 of house 23 becomes 2307. The numbers of the two houses cannot meet while the
        // book stays below 100 postings. The OPNR of a payment is built in the same way and must
        // follow a change.
        const int bnr = onr * 100 + p.nr;
        db::Query q(mainConn(), QStringLiteral(
                                    "INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, MWST, "
                                    "OPBETRAG, OPNR, KNROP, ARTOP, MWSTOP) VALUES (:BNR, :OS, :OH, :KS, :KH, :DATUM, :WDATUM, "
                                    ":BETRAG, :MWST, :OPBETRAG, :OPNR, :KNROP, :ARTOP, :MWSTOP)"));
        q.bind("BNR", bnr).bind("OS", p.kSoll == 70001 ? 0 : onr).bind("OH", p.kHaben == 70001 ? 0 : onr);
        q.bind("KS", p.kSoll).bind("KH", p.kHaben).bind("DATUM", p.datum).bind("WDATUM", p.wdatum);
        q.bind("BETRAG", Money::fromCents(p.cents).toDecimal()).bind("MWST", db::Decimal::fromDouble(p.mwst, 2));
        // An open item names itself in OPNR and carries what is still owed; a payment has no
        // OPBETRAG and names the item in its own house; other postings have NULL in both.
        if (p.opBetrag)
            q.bind("OPBETRAG", Money::fromCents(*p.opBetrag).toDecimal()).bind("OPNR", bnr);
        else
            q.bindNull("OPBETRAG").bind("OPNR", p.opNr ? DbValue(int64_t(onr * 100 + p.opNr)) : DbValue());
        q.bind("KNROP", p.opNr && p.teile.empty() ? DbValue(int64_t(p.knrOp)) : DbValue());
        q.bind("ARTOP", p.opNr && p.teile.empty() ? DbValue(int64_t(p.artOp)) : DbValue());
        q.bind("MWSTOP", db::Decimal::fromDouble(p.mwstOp, 2));
        q.exec();
        for (const Teil& t : p.teile) {
            db::Query z(mainConn(), QStringLiteral("INSERT INTO BUCHZAHL (NR, BNR, KNR, BETRAG, OPNR, ARTOP, MWSTOP) "
                                                   "VALUES (GEN_ID(BUCHZAHL_NR_GEN, 1), :BNR, :KNR, :BETRAG, :OPNR, :ARTOP, :MWSTOP)"));
            z.bind("BNR", bnr).bind("KNR", t.knr).bind("BETRAG", Money::fromCents(t.cents).toDecimal());
            z.bind("OPNR", bnr).bind("ARTOP", t.klasse).bind("MWSTOP", db::Decimal::fromDouble(t.satz, 2)).exec();
        }
    }

    using DbValue = db::DbValue;

    /// "AUS/KNR: SEIN SAUS SALDO UST_E UST_A UST_AANRECH KVERTEILUNG" per EA 1 row of the house,
    /// and its surplus last.
    static QStringList eaZeilen(const Optionen& o, const QDate& von, const QDate& bis)
    {
        // The order by AUS and KNR has to match the key order of the map in erwartet(), as the
        // lists are compared line by line.
        db::Query q(mainConn(), QStringLiteral("SELECT * FROM HAUSABR_EA (:DTVON, :DTBIS, :VON_ONR, :BIS_ONR, :IS_WDATUM, :IS_GN, "
                                               ":IS_BANKEN, :IS_MIETE_NO, :IS_HAUSTYP, :DTBISPLUS, :IST_BUCHHALTUNG) "
                                               "ORDER BY EA, AUS, KNR"));
        q.bind("DTVON", von).bind("DTBIS", bis).bind("VON_ONR", kHaus).bind("BIS_ONR", kHaus);
        q.bind("IS_WDATUM", o.wdatum ? "J" : "N").bind("IS_GN", o.gn ? "J" : "N").bind("IS_BANKEN", "N");
        q.bind("IS_MIETE_NO", o.mieteNo ? "J" : "N").bind("IS_HAUSTYP", o.hausTyp).bind("DTBISPLUS", bis.addDays(1));
        q.bind("IST_BUCHHALTUNG", o.ist ? "J" : "N");
        QStringList rows;
        QString gesamt;
        for (q.exec(); q.next();) {
            rows << QStringLiteral("%1/%2: %3 %4 %5 %6 %7 %8 %9")
                        .arg(q.asInt(QStringLiteral("AUS")))
                        .arg(q.asInt(QStringLiteral("KNR")))
                        .arg(q.asDecimal(QStringLiteral("SEIN")).toString(), q.asDecimal(QStringLiteral("SAUS")).toString(),
                             q.asDecimal(QStringLiteral("SALDO")).toString(), q.asDecimal(QStringLiteral("UST_E")).toString(),
                             q.asDecimal(QStringLiteral("UST_A")).toString(), q.asDecimal(QStringLiteral("UST_AANRECH")).toString(),
                             q.asString(QStringLiteral("KVERTEILUNG")));
            gesamt = QStringLiteral("gesamt %1").arg(q.asDecimal(QStringLiteral("SALDOGES_EK")).toString());
        }
        rows << gesamt;
        return rows;
    }

    /// The same rows from the recomputation.
    static QStringList erwartet(const Optionen& o, const QDate& von, const QDate& bis)
    {
        const std::vector<Bewegung> bew = bewegungen(buch(), von, bis, o.wdatum, o.ist);
        // Taken from the movements before zeigen() leaves anything out, so hiding rents or one
        // side does not change the share.
        const int64_t q = quote(bew);
        QMap<QPair<int, int>, QPair<int64_t, int64_t>> summe;
        for (const Bewegung& b : bew)
            if (zeigen(kKlasse.value(b.knr), o)) {
                auto& s = summe[{b.aus, b.knr}];
                s.first += b.betrag;
                // VAT is rounded for each movement and then added: account 4000 under accrual has
                // 95.00 + 7.00 + 2.10 = 104.10.
                s.second += ust(b.betrag, b.satz);
            }
        QStringList rows;
        int64_t gesamt = 0;
        for (auto it = summe.cbegin(); it != summe.cend(); ++it) {
            const auto [aus, knr] = it.key();
            const auto [betrag, u] = it.value();
            if (betrag == 0 && u == 0)
                continue;
            const QString verteilung = knr == 4500 ? QStringLiteral("J") : QStringLiteral("N");
            // The last column. A cost shows its KVERTEILUNG on the owners' side and its KBEW
            // otherwise. Income is 'N' on the owners' side; otherwise classes below 15 are 'J' and
            // the rest 'N'.
            const QString flag = kKlasse.value(knr) == 1 ? (o.hausTyp == 1 ? verteilung : (knr == 4000 ? "J" : "N"))
                                                          : (o.hausTyp == 1 ? "N" : (kKlasse.value(knr) < 15 ? "J" : "N"));
            rows << QStringLiteral("%1/%2: %3 %4 %5 %6 %7 %8 %9")
                        .arg(aus)
                        .arg(knr)
                        .arg(euro(aus == 0 ? betrag : 0), euro(aus == 1 ? betrag : 0), euro(aus == 0 ? betrag : -betrag),
                             euro(aus == 0 ? u : 0), euro(aus == 1 ? u : 0), euro(aus == 1 ? anteil(u, q) : 0), flag);
            gesamt += aus == 0 ? betrag : -betrag;
        }
        rows << QStringLiteral("gesamt %1").arg(euro(gesamt));
        return rows;
    }
};

const QDate kVon(2024, 1, 1);
const QDate kBis(2024, 12, 31);

TEST_F(HouseStatementProcedures, IncomeAndCostsAgreeWithTheRecomputation)
{
    struct Fall
    {
        const char* name;
        Optionen o;
    };
    const Fall faelle[] = {
        {"cash by posting date, both sides", {}},
        {"cash by value date", {.wdatum = true}},
        {"accrual (the value date does not apply)", {.wdatum = true, .ist = false}},
        {"without credits and back payments", {.gn = false}},
        {"without rents", {.mieteNo = true}},
        {"residents' side", {.hausTyp = 0}},
        {"owners' side", {.hausTyp = 1}},
        {"accrual, residents' side without rents", {.mieteNo = true, .hausTyp = 0, .ist = false}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(eaZeilen(f.o, kVon, kBis), erwartet(f.o, kVon, kBis));
    }
}

TEST_F(HouseStatementProcedures, CashAndAccrualCountWhatTheyShould)
{
    // Rent by cash and posting date: January, the payment in December for next January, the
    // refund and the split's part: 500 + 500 - 20 + 200.
    const QStringList ist = eaZeilen({}, kVon, kBis);
    EXPECT_TRUE(ist.contains(QStringLiteral("0/60000: 1180.00 0.00 1180.00 0.00 0.00 0.00 J"))) << ist.join(u'\n').toStdString();
    // The same by value date: the early payment belongs to next year.
    const QStringList wert = eaZeilen({.wdatum = true}, kVon, kBis);
    EXPECT_TRUE(wert.contains(QStringLiteral("0/60000: 680.00 0.00 680.00 0.00 0.00 0.00 J"))) << wert.join(u'\n').toStdString();
    // Accrual: the targets of January and July, the open prepayment of December counts as well.
    const QStringList soll = eaZeilen({.ist = false}, kVon, kBis);
    EXPECT_TRUE(soll.contains(QStringLiteral("0/60000: 700.00 0.00 700.00 0.00 0.00 0.00 J"))) << soll.join(u'\n').toStdString();
    EXPECT_TRUE(soll.contains(QStringLiteral("0/60010: 250.00 0.00 250.00 0.00 0.00 0.00 J"))) << soll.join(u'\n').toStdString();
    // The supplier's open invoice is a cost only under accrual; the paid one under both. Creditable
    // share: under accrual 100 of 1480 net income bears VAT (6.76 %), under cash 100 of 2010 (4.98 %).
    EXPECT_TRUE(soll.contains(QStringLiteral("1/4000: 0.00 734.10 -734.10 0.00 104.10 7.04 J"))) << soll.join(u'\n').toStdString();
    EXPECT_TRUE(ist.contains(QStringLiteral("1/4500: 0.00 1190.00 -1190.00 0.00 190.00 9.46 N"))) << ist.join(u'\n').toStdString();
}

TEST_F(HouseStatementProcedures, StockAccountsShowTheirMovesAndBalanceAtTheEnd)
{
    // The literals follow the order used in eaZeilen(): posting date, with credits, with stock
    // accounts, rents kept, both sides, and cash as the last one. :H fills both house bounds.
    db::Query q(mainConn(), QStringLiteral("SELECT KNR, SEIN, SAUS, SALDO, SALDOGES_AP, SALDOGES_EK FROM HAUSABR_EA "
                                           "(:V, :B, :H, :H, 'N', 'J', 'J', 'N', 2, :BP, 'J') WHERE EA = 2 ORDER BY KNR"));
    q.bind("V", kVon).bind("B", kBis).bind("H", kHaus).bind("BP", kBis.addDays(1));
    QStringList rows;
    for (q.exec(); q.next();)
        rows << QStringLiteral("%1: %2 %3 %4 %5")
                    .arg(q.asInt(QStringLiteral("KNR")))
                    .arg(q.asDecimal(QStringLiteral("SEIN")).toString(), q.asDecimal(QStringLiteral("SAUS")).toString(),
                         q.asDecimal(QStringLiteral("SALDO")).toString(), q.asDecimal(QStringLiteral("SALDOGES_AP")).toString());
    // Recomputed: the asset accounts' debits and credits in the period, the balance from everything
    // dated up to its end.
    QStringList expected;
    int64_t gesamt = 0;
    // Held back until both balances are known, because each line ends with their total, 67.90 +
    // 94.00 = 161.90.
    QList<QPair<int, QString>> einzeln;
    for (int konto : {1000, 1200}) {
        int64_t ein = 0, aus = 0, saldo = 0;
        for (const Posting& p : buch()) {
            const int64_t s = p.kSoll == konto ? p.cents : 0, h = p.kHaben == konto ? p.cents : 0;
            // No lower limit here, so the posting of 2023 counts in the balance, while the moves
            // below need both limits.
            if (p.datum <= kBis)
                saldo += s - h;
            if (p.datum >= kVon && p.datum <= kBis)
                ein += s, aus += h;
        }
        gesamt += saldo;
        einzeln.append({konto, QStringLiteral("%1 %2 %3").arg(euro(ein), euro(aus), euro(saldo))});
    }
    for (const auto& [konto, text] : einzeln)
        expected << QStringLiteral("%1: %2 %3").arg(konto).arg(text, euro(gesamt));
    EXPECT_EQ(rows, expected);
    // Before the period the bank paid the cost of 2023: the balance is the moves less 50.00.
    EXPECT_EQ(rows.value(1), QStringLiteral("1200: 2049.00 1905.00 94.00 161.90"));
}

TEST_F(HouseStatementProcedures, CollectiveRunsCarryEveryHouseAndTheirMark)
{
    db::Query q(mainConn(), QStringLiteral("SELECT ONR, MIN(ISAMMEL), MIN(SALDOGES_EK), COUNT(*) FROM HAUSABR_EA "
                                           "(:V, :B, :A, :Z, 'N', 'J', 'N', 'N', 2, :BP, 'J') GROUP BY ONR ORDER BY ONR"));
    q.bind("V", kVon).bind("B", kBis).bind("A", kHaus).bind("Z", kHaus + 1).bind("BP", kBis.addDays(1));
    QStringList rows;
    for (q.exec(); q.next();)
        rows << QStringLiteral("%1 %2 %3").arg(db::toString(q.value(0)), db::toString(q.value(1)), db::toString(q.value(2)));
    // mid(7) cuts 'gesamt ' off the last line. Both houses have the same book, so one amount
    // serves for both, and it is the surplus of one house, not their sum.
    const QString gesamt = erwartet({}, kVon, kBis).last().mid(7);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("23 1 %1").arg(gesamt), QStringLiteral("24 1 %1").arg(gesamt)}));
}

TEST_F(HouseStatementProcedures, VatListPerRateWithTheCreditableShare)
{
    for (const bool ist : {true, false}) {
        SCOPED_TRACE(ist ? "cash" : "accrual");
        db::Query q(mainConn(), QStringLiteral("SELECT AUS, UST_PROZ, KNRSTR, BRUTTO, NETTO, UST, ANRECH_PROZ, UST_ANRECH, ISAMMEL "
                                               "FROM USTLISTE (:V, :B, :H, :H, :IST) ORDER BY ONR, AUS, UST_PROZ, KNRSTR"));
        q.bind("V", kVon).bind("B", kBis).bind("H", kHaus).bind("IST", ist ? "J" : "N");
        QStringList rows;
        for (q.exec(); q.next();) {
            QStringList f;
            for (int i = 0; i < q.columnCount(); ++i)
                f << db::toString(q.value(i));
            rows << f.join(u' ');
        }
        const std::vector<Bewegung> bew = bewegungen(buch(), kVon, kBis, false, ist);
        const int64_t qu = quote(bew);
        // The rate is kept in whole hundredths, 7 % as 700, so that no doubles are compared as
        // keys, and euro() turns it back into '7.00'. Cost flag, rate and account follow the
        // query's ORDER BY.
        QMap<std::tuple<int, int64_t, int>, QPair<int64_t, int64_t>> summe;
        for (const Bewegung& b : bew)
            if (b.satz != 0) {
                auto& s = summe[{b.aus, std::llround(b.satz * 100), b.knr}];
                s.first += b.betrag;
                s.second += ust(b.betrag, b.satz);
            }
        QStringList expected;
        for (auto it = summe.cbegin(); it != summe.cend(); ++it) {
            const auto [aus, satz, knr] = it.key();
            const auto [brutto, u] = it.value();
            // Net is the gross sum less the summed VAT, without rounding again. Share and
            // creditable VAT are 0 on income rows.
            expected << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 0")
                            .arg(aus)
                            .arg(euro(satz))
                            .arg(knr)
                            .arg(euro(brutto), euro(brutto - u), euro(u), euro(aus == 1 ? qu : 0), euro(aus == 1 ? anteil(u, qu) : 0));
        }
        EXPECT_EQ(rows, expected);
        // Two empty lists would agree as well, so rows are demanded.
        EXPECT_FALSE(rows.isEmpty());
    }
}

} // namespace
} // namespace kovaro::test
