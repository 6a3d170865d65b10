// The monthly letting run on a small book: the ledger rows it writes per contract, its questions,
// the month markers, a second workstation and a failure half-way; the sub-accounts of a house and
// the shared rules of the contract record.
#include "lettingmanagement/sev_sollstellung.h"
#include "lettingmanagement/sev_vertrag.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/progress.h"
#include "foundation/tvars.h"
#include "reports/u1_dm.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

namespace kovaro::test {
namespace {

// Seeds small houses straight into the database tables, drives TSevSollstellung through them and
// compares the rows it leaves with literal expectations. The fixture's static helpers build up in
// order: a house, its units, their contracts, then payments or target postings. Seeds are
// committed before a run starts, then run() fills the order and the tables are read back as
// strings. The tests share the main connection, the recorded message boxes with their queued
// answers, a booking counter and this progress recorder, which keeps the texts and counts the
// steps. The last test checks the pure contract rules and needs no database.
class Fortschritt : public ProgressReporter
{
public:
    QStringList texte;
    int schritte = 0;
    void setText(const QString& t) override { texte << t; }
    void setStep(double) override {}
    void StepIt() override { ++schritte; }
};

class SevSollstellungTest : public AppTest
{
protected:
    // The run is built last because it takes the connection of the base fixture and a reference to
    // u1, so both must exist first.
    void SetUp() override
    {
        AppTest::SetUp();
        u1 = std::make_unique<TU1_DM>(dm());
        // The whole table is cleared so that the two rates set here are the ones the tests can
        // meet. A contract's VERWMWSTSATZ is not the index itself: the contracts that store 2 end
        // up with 19.00 in their fee rows, the rate held in entry 3.
        Vars->MwstSatz.fill(0);
        Vars->MwstSatz[1] = 0.07;
        Vars->MwstSatz[3] = 0.19;
        lauf = std::make_unique<TSevSollstellung>(mainConn(), *u1);
    }
    // Reverse order of SetUp: the run holds a reference to u1, and both must be gone before the
    // base fixture takes its part down.
    void TearDown() override
    {
        lauf.reset();
        u1.reset();
        AppTest::TearDown();
    }

    static void sql(const QString& s) { execSql(mainConn(), s); }
    static QStringList spalte(const QString& s) { return queryColumn(mainConn(), s); }
    static int64_t zahl(const QString& s) { return queryInt(mainConn(), s, -999); }

    /// A rental house with its letting bank, the bank account 1200 and one owner address (EIGNR = ONR).
    static void haus(int onr)
    {
        // The house number doubles as number of the bank and of the owner address, so a test needs
        // to remember one number per house. QString::arg fills each %1 in the text with the same
        // value.
        sql(QStringLiteral("insert into OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) values (%1, 'Haus %1', 'Weg %1', 2)").arg(onr));
        sql(QStringLiteral("insert into BANKEN (NR, ART, KURZBEZ) values (%1, 0, 'Bank %1')").arg(onr));
        sql(QStringLiteral("insert into KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) values (%1, 1200, 'Bank', 20, %1)").arg(onr));
        sql(QStringLiteral("insert into EIGADR (EIGNR, ENAME, EVNAME) values (%1, 'Eigner%1', 'Eva')").arg(onr));
    }
    /// Unit `enr` ("Whg <enr>"); `bewohner` sets columns of its current resident row.
    static void einheit(int onr, int enr, const QString& bewohner = QStringLiteral("BEWSTATUS=0"))
    {
        sql(QStringLiteral("insert into WOHNUNG (ONR, ENR, EBEZ) values (%1, %2, 'Whg %2')").arg(onr).arg(enr));
        // An update, not an insert: the resident row has to exist once the unit is there, and
        // without it this statement would change nothing and raise no error. The account follows
        // from the unit, so unit 3 has resident account 100300.
        sql(QStringLiteral("update BEWOHNER set %1 where ONR=%2 and KNR=%3").arg(bewohner).arg(onr).arg(100000 + 100 * enr));
    }
    /// A contract that credits nothing, takes no fee, house money or reserve, valid until the end of
    /// 2012; `spalten` ("COL=value, ...") changes that.
    static void vertrag(int onr, int sevKnr, const QString& spalten = QString())
    {
        // The owner account lies 100000 below the contract account: contract 300100 belongs to
        // owner account 200100.
        const int eigKnr = sevKnr - 100000;
        // Written as "update or insert" so that the call works whether or not the owner account is
        // already in the house.
        sql(QStringLiteral("update or insert into KONTEN (ONR, KNR, KBEZ, KKLASSE) values (%1, %2, 'Eigner', 62) matching (ONR, KNR)")
                .arg(onr)
                .arg(eigKnr));
        // The defaults are chosen so that one column switches one feature on. VERWPROZART 2 is the
        // fixed fee, for example, but its amount stays unset, so VERWFESTBETRAG=20 alone gives a
        // fee of 20.00. The placeholder %1 stands for house, owner address and bank at once, which
        // works because haus() gives all three the same number.
        sql(QStringLiteral("insert into SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, DATUMBIS, MIETBERECHNUNG, MIETGARANTIEART, "
                           "MIETVZARTEN, VERWPROZART, VERWVZARTEN, VERWPROZARTLS, VERWMWSTSATZ, HGWEG, SRLART, SEVBANKNR, BELEGNR) "
                           "values (%1, %2, %3, %1, '1753-01-01', '2012-12-31', 3, 0, 1, 2, 1, 1, -1, 2, 2, %1, 0)")
                .arg(onr)
                .arg(sevKnr)
                .arg(eigKnr));
        // The overrides are applied after the complete row is in place, so a test names just the
        // columns it cares about and they win over the defaults.
        if (!spalten.isEmpty())
            sql(QStringLiteral("update SEVERTRAG set %1 where ONR=%2 and SEVKNR=%3").arg(spalten).arg(onr).arg(sevKnr));
    }
    // Static, so the numbers go on rising from one test to the next and no booking number is used
    // twice in a process. Right after a booking it still holds that booking's number, which some
    // tests use to refer to it.
    static int s_bnr;
    /// A payment of the unit's resident on payment kind `art` (posted `datum`, value date `wdatum`).
    static void zahlung(int onr, int enr, const QString& datum, const QString& wdatum, const QString& betrag, int art = 1)
    {
        // Debits the bank account 1200 and credits the resident; the payment kind goes into KNROP.
        // The three-argument arg() fills %4 to %6 in one pass, leaving %7 for the kind's account.
        sql(QStringLiteral("insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, KNROP, ARTOP) "
                           "values (%1, %2, %2, 1200, %3, '%4', '%5', %6, %7, 0)")
                .arg(++s_bnr)
                .arg(onr)
                .arg(100000 + 100 * enr)
                .arg(datum, wdatum, betrag)
                .arg(sev::zahlartKonto(art)));
    }
    /// A target posting of the unit's resident on payment kind `art`.
    static void soll(int onr, int enr, const QString& datum, const QString& betrag, int art)
    {
        // The mirror image of a payment: here the resident is debited and the account of the
        // payment kind is credited, with the same day as posting and value date.
        sql(QStringLiteral("insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG) "
                           "values (%1, %2, %2, %3, %4, '%5', '%5', %6)")
                .arg(++s_bnr)
                .arg(onr)
                .arg(100000 + 100 * enr)
                .arg(sev::zahlartKonto(art))
                .arg(datum, betrag));
    }
    /// An earlier ledger row of a contract.
    static void vorher(int onr, int sevKnr, int knr, const QString& betrag)
    {
        // Dated before the months the tests run, so it counts towards the contract's balance but
        // belongs to no run. The text 'vorher' is the mark by which zeilen() leaves these rows
        // out.
        sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, KNR, SEVKNR, DATUM, BETRAG, STATUS, TEXT) values "
                           "(gen_id(SEVMIETEN_BNR_GEN, 1), %1, %2, %3, '2010-12-01', %4, 10, 'vorher')")
                .arg(onr)
                .arg(knr)
                .arg(sevKnr)
                .arg(betrag));
    }

    /// "KNR SEVKNR BETRAG STATUS MWST BUCHDATUM BELEGNR | TEXT" of the run's rows of a house.
    static QStringList zeilen(int onr)
    {
        // Nullable columns go through coalesce because in SQL one null operand would turn the
        // whole concatenated line into null; a "-" therefore means null, not zero. Sorting by BNR
        // shows the rows in the order they were written.
        return spalte(QStringLiteral("select KNR || ' ' || SEVKNR || ' ' || BETRAG || ' ' || coalesce(cast(STATUS as varchar(4)), '-') "
                                     "|| ' ' || coalesce(cast(MWST as varchar(8)), '-') || ' ' || "
                                     "coalesce(cast(BUCHDATUM as varchar(10)), '-') || ' ' || BELEGNR || ' | ' || TEXT "
                                     "from SEVMIETEN where ONR=%1 and TEXT<>'vorher' order by BNR")
                          .arg(onr));
    }

    // Returns what the run returns: the number of contracts processed, or -1 when it was declined
    // or could not be carried out.
    int run(int onr, int jahr, int monat, QDate buchDatum = {}, bool nurObjekt = true)
    {
        SevSollstellungAuftrag a;
        a.monat = monat;
        a.jahr = jahr;
        // Without a date the fifth of the month is used, which lies inside the month and so avoids
        // the question about a posting date outside it.
        a.buchDatum = buchDatum.isValid() ? buchDatum : QDate(jahr, monat, 5);
        a.onr = onr;
        a.nurObjekt = nurObjekt;
        return lauf->RunSollstellung(a, fortschritt);
    }

    std::unique_ptr<TU1_DM> u1;
    std::unique_ptr<TSevSollstellung> lauf;
    Fortschritt fortschritt;
};
int SevSollstellungTest::s_bnr = 5000;

// Builds the contract label that ends the texts of fee, house-money and reserve rows. Numbers are
// padded with zeros: c(20, 1) gives "S.001.00 Eigner20 Eva, Whg 1".
QString c(int onr, int enr, int n = 0)
{
    return QStringLiteral("S.%1.%2 Eigner%3 Eva, Whg %4")
        .arg(enr, 3, 10, QChar(u'0'))
        .arg(n, 2, 10, QChar(u'0'))
        .arg(onr)
        .arg(enr);
}

// Contracts of every credit, fee, house-money and reserve kind in one house, March 2011.
TEST_F(SevSollstellungTest, LedgerRowsOfEveryKindOfContract)
{
    haus(20);
    // SOLL 2 with MONAT 3 is quarterly from the third month, so it falls due in March, June,
    // September and December. A March run must therefore book the amount set on the owner row
    // below.
    sql(QStringLiteral("insert into VORAUSZ (NR, ONR, BEZ, KKLASSE, KNR, SOLL, MONAT) values (9001, 20, 'Hausgeld', 15, 60000, 2, 3)"));
    for (int e = 1; e <= 6; ++e)
        einheit(20, e);
    // 1: rent paid on kind 1, 4.25 % fee with minimum 30.00 and 19 % VAT, owners' house money due
    //    quarterly in the third month, 5 % reserve up to 50.00.
    vertrag(20, 300100, QStringLiteral("MIETBERECHNUNG=0, VERWPROZART=0, VERWPROZDERMETE=4.25, VERWPROZMINBETRAG=30, "
                                       "VERWPROZMAXBETRAG=60, VERWMWSTSATZ=2, HGWEG=0, SRLART=0, SRLPROZ=5, SRLPROZMAXBETRAG=50"));
    sql(QStringLiteral("update EIGENTUEMER set Z1=120 where ONR=20 and KNR=200100"));
    zahlung(20, 1, QStringLiteral("2011-03-03"), QStringLiteral("2011-03-03"), QStringLiteral("600"));
    // MIETVZARTEN is a bit mask with kind 1 as the lowest bit. The default 1 admits kind 1 alone,
    // so these 50.00 must stay out of the 600.00 credited.
    zahlung(20, 1, QStringLiteral("2011-03-03"), QStringLiteral("2011-03-03"), QStringLiteral("50"), 2); // another kind
    // 2: fixed rent; a fee above the minimum with a maximum of 0, and a reserve maximum of 0.
    vertrag(20, 300200, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=600, VERWPROZART=0, VERWPROZDERMETE=10, "
                                       "VERWPROZMINBETRAG=30, VERWPROZMAXBETRAG=0, SRLART=0, SRLPROZ=5, SRLPROZMAXBETRAG=0"));
    // 3: vacant with a graduated rent (500.00 since January), 5 % of it; a fixed reserve above the credit.
    sql(QStringLiteral("update BEWOHNER set BEWSTATUS=1, STAFFEL='J', Z1=400, Z2=100, MIETE1=500, MIETDATUM1='2011-01-01' "
                       "where ONR=20 and KNR=100300"));
    // Five per cent of 500.00 is 25.00, which lies between the limits 10 and 30 and is booked as
    // it is. The contract credits nothing, so the fixed reserve of 100.00 has nothing to come from
    // and no row is expected for it.
    vertrag(20, 300300, QStringLiteral("VERWPROZARTLS=0, VERWPROZMIETELS=5, VERWPROZMINLS=10, VERWPROZMAXLS=30, SRLART=1, "
                                       "SRLFESTBETRAG=100"));
    // 4: no occupancy row at all: vacant, the fixed vacancy fee (not the fee while let).
    sql(QStringLiteral("delete from BEWOHNER where ONR=20 and ENR=4"));
    vertrag(20, 300400, QStringLiteral("VERWPROZARTLS=1, VERWFESTBETRAGLS=15, VERWFESTBETRAG=99"));
    // 5: rent due on kinds 1 and 2, fixed fee with VAT, external house money not due in March, fixed reserve.
    soll(20, 5, QStringLiteral("2011-03-01"), QStringLiteral("450"), 1);
    soll(20, 5, QStringLiteral("2011-03-01"), QStringLiteral("80"), 2);
    // Kind 3 would need the mask value 4, and contract 300500 has MIETVZARTEN=3, kinds 1 and 2.
    // Its credit is thus 450.00 + 80.00 = 530.00, without this posting and without the April one.
    soll(20, 5, QStringLiteral("2011-03-01"), QStringLiteral("30"), 3);
    soll(20, 5, QStringLiteral("2011-04-01"), QStringLiteral("450"), 1);
    vertrag(20, 300500, QStringLiteral("MIETBERECHNUNG=1, MIETVZARTEN=3, VERWFESTBETRAG=20, VERWMWSTSATZ=2, HGWEG=1, HGSOLL=1, "
                                       "HGMONAT=0, HGBETRAG=75, SRLART=1, SRLFESTBETRAG=100"));
    // 6: external house money due in the third month of each quarter.
    vertrag(20, 300600, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=200, HGWEG=1, HGSOLL=1, HGMONAT=2, HGBETRAG=75"));
    mainConn().commitRetaining();

    // Contracts are counted, not rows or credits: the two vacant units add to the six although
    // they receive a fee row and no credit.
    EXPECT_EQ(run(20, 2011, 3), 6);
    const QString mj = QStringLiteral("März 2011");
    // Fee of 300100: 4.25 % of 600.00 is 25.50, raised to the minimum 30.00, plus 19 % VAT makes
    // 35.70. Its reserve is 5 % of 600.00 = 30.00, below the cap of 50.00. For 300200 a maximum of
    // 0 is a real cap and not "no limit", so neither fee nor reserve appears. Fee and house-money
    // rows start open, with status 0 and no booking date.
    EXPECT_EQ(zeilen(20),
              (QStringList{
                  "60 300100 600.00 - - 2011-03-05 1 | Mietgutschrift für Monat " + mj,
                  "50 300100 35.70 0 19.00 - 2 | Verwaltervergütung für Monat " + mj + u' ' + c(20, 1),
                  "51 300100 120.00 0 - - 3 | Hausgeld an WEG für Monat " + mj + u' ' + c(20, 1),
                  "52 300100 30.00 10 - 2011-03-05 4 | Sonderrücklage für Monat " + mj + u' ' + c(20, 1),
                  "60 300200 600.00 - - 2011-03-05 1 | Mietgutschrift für Monat " + mj,
                  "50 300300 25.00 0 - - 1 | Verwaltervergütung für Monat " + mj + u' ' + c(20, 3),
                  "50 300400 15.00 0 - - 1 | Verwaltervergütung für Monat " + mj + u' ' + c(20, 4),
                  "60 300500 530.00 - - 2011-03-05 1 | Mietgutschrift für Monat " + mj,
                  "50 300500 23.80 0 19.00 - 2 | Verwaltervergütung für Monat " + mj + u' ' + c(20, 5),
                  "52 300500 100.00 10 - 2011-03-05 3 | Sonderrücklage für Monat " + mj + u' ' + c(20, 5),
                  "60 300600 200.00 - - 2011-03-05 1 | Mietgutschrift für Monat " + mj,
                  "51 300600 75.00 0 - - 2 | Hausgeld an WEG für Monat " + mj + u' ' + c(20, 6),
              }));
    // BELEGNR on the contract is the last number given out, and each contract counts for itself:
    // the four rows of 300100 leave 4. LETZTJAHRMON is year times 100 plus month.
    EXPECT_EQ(spalte(QStringLiteral("select SEVKNR || ' ' || BELEGNR || ' ' || LETZTJAHRMON from SEVERTRAG where ONR=20 order by SEVKNR")),
              (QStringList{"300100 4 201103", "300200 1 201103", "300300 1 201103", "300400 1 201103", "300500 3 201103",
                           "300600 2 201103"}));
    // One character per month, so the third one stands for March.
    EXPECT_EQ(spalte(QStringLiteral("select SMONAT from SEVSOLLGEST where ONR=20 and JAHR=2011")), QStringList{"001000000000"});
    EXPECT_EQ(messages->texts().value(0), QStringLiteral("Es wurden 6 Verträge sollgestellt.\n\nSie können jetzt zur weiteren "
                                                         "Verarbeitung in das Register \"Überweisungen/Lastschriften\"\nwechseln "
                                                         "oder \"Sollstellungen buchen.\""));
    // One step per contract, so the caller can size a progress bar by the number of contracts.
    EXPECT_EQ(fortschritt.schritte, 6);
    EXPECT_TRUE(fortschritt.texte.value(0).startsWith(QStringLiteral("Vertrag 020 - S.001.00 ")));
}

// Which contracts a month takes, and payments by their value date.
TEST_F(SevSollstellungTest, ContractsByOverlapAndPaymentsByValueDate)
{
    haus(21);
    for (int e = 1; e <= 3; ++e)
        einheit(21, e);
    // Unit 1 changed its contract on 1 March.
    vertrag(21, 300100, QStringLiteral("MIETBERECHNUNG=0, DATUMBIS='2011-02-28', BELEGNR=7"));
    // Both contracts share unit 1 and therefore the resident account 100100. Nothing on a payment
    // names the contract, so the value date has to decide which of the two it belongs to.
    vertrag(21, 300101, QStringLiteral("MIETBERECHNUNG=0, DATUMVON='2011-03-01'"));
    // Posted in March but with a value date in February, when 300100 was still valid. The March
    // run has to credit it to the ended contract and name the month 02.11 in the text.
    zahlung(21, 1, QStringLiteral("2011-03-02"), QStringLiteral("2011-02-15"), QStringLiteral("500")); // for February
    zahlung(21, 1, QStringLiteral("2011-03-03"), QStringLiteral("2011-03-03"), QStringLiteral("600"));
    zahlung(21, 1, QStringLiteral("2011-03-30"), QStringLiteral("2011-04-02"), QStringLiteral("700")); // for April
    // A split payment: its part on kind 1 counts.
    sql(QStringLiteral("insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, KNROP, ARTOP) values "
                       "(%1, 21, 21, 1200, 100100, '2011-03-10', '2011-03-10', 70, 0, 0)")
            .arg(++s_bnr));
    // The split booking carries KNROP 0 and its kinds stand here instead, tied to it by BNR.
    // Account 60000 is kind 1 and 60010 kind 2, so 40.00 of the 70.00 count as rent.
    sql(QStringLiteral("insert into BUCHZAHL (NR, BNR, KNR, BETRAG) values (1, %1, 60000, 40)").arg(s_bnr));
    sql(QStringLiteral("insert into BUCHZAHL (NR, BNR, KNR, BETRAG) values (2, %1, 60010, 30)").arg(s_bnr));
    // A contract starting on the 20th is processed; one that ended the day before the month is not.
    vertrag(21, 300200, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=100, DATUMVON='2011-03-20'"));
    vertrag(21, 300300, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=100, DATUMBIS='2011-02-28'"));
    mainConn().commitRetaining();

    // The late credit for the ended contract 300100 writes a row but does not count as a processed
    // contract, so three contracts have rows and the result is 2.
    EXPECT_EQ(run(21, 2011, 3), 2);
    // 300101 receives 600.00 + 40.00 = 640.00; the 700.00 with the April value date are left out.
    // The row for 300100 takes number 8 because seven were already used.
    EXPECT_EQ(zeilen(21), (QStringList{
                              "60 300100 500.00 - - 2011-03-05 8 | Mietgutschrift für Monat 02.11 " + c(21, 1),
                              "60 300101 640.00 - - 2011-03-05 1 | Mietgutschrift für Monat März 2011",
                              "60 300200 100.00 - - 2011-03-05 1 | Mietgutschrift für Monat März 2011",
                          }));
    EXPECT_EQ(zahl(QStringLiteral("select BELEGNR from SEVERTRAG where ONR=21 and SEVKNR=300100")), 8);
    // The contract that ended before the month has a fixed rent, so no late payment can bring it
    // in and its last processed month stays empty.
    EXPECT_EQ(zahl(QStringLiteral("select coalesce(LETZTJAHRMON, 0) from SEVERTRAG where ONR=21 and SEVKNR=300300")), 0);
    EXPECT_EQ(messages->texts().value(0).section(u'\n', 0, 0), QStringLiteral("Es wurden 2 Verträge sollgestellt."));
}

TEST_F(SevSollstellungTest, GuaranteedRentAndItsDifferences)
{
    haus(22);
    for (int e = 1; e <= 3; ++e)
        einheit(22, e);
    // The guaranteed rent is MIETEQM times the unit's area, taken from S1 when USCHLQM is 0 and
    // from S2 when it is 1. Unit 1 gives 52 x 10 = 520.00, unit 2 gives 2000.0002 x 0.25 =
    // 500.00005.
    sql(QStringLiteral("update or insert into ANTEILE (ONR, KNR, S1) values (22, 100100, 52) matching (ONR, KNR)"));
    sql(QStringLiteral("update or insert into ANTEILE (ONR, KNR, S1) values (22, 100300, 52) matching (ONR, KNR)"));
    sql(QStringLiteral("update or insert into ANTEILE (ONR, KNR, S2) values (22, 100200, 2000.0002) matching (ONR, KNR)"));
    // 520.00 guaranteed against 500.00; 500.00005 against 500.00; a minimum of 520.00 against 600.00.
    vertrag(22, 300100, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=500, MIETGARANTIEART=1, MIETEQM=10, USCHLQM=0"));
    vertrag(22, 300200, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=500, MIETGARANTIEART=1, MIETEQM=0.25, USCHLQM=1"));
    vertrag(22, 300300, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=600, MIETGARANTIEART=2, MIETEQM=10, USCHLQM=0"));
    mainConn().commitRetaining();

    EXPECT_EQ(run(22, 2011, 3), 3);
    // Difference and credit add up to the rent itself: -20.00 + 520.00 = 500.00 and 80.00 + 520.00
    // = 600.00. The difference of 300200 is a fraction of a cent, so no row for it may appear
    // beside the credit of 500.00.
    EXPECT_EQ(zeilen(22), (QStringList{
                              "61 300100 -20.00 10 - 2011-03-05 1 | Fehlbetrag aus Garantiemiete  für Monat März 2011",
                              "60 300100 520.00 - - 2011-03-05 2 | Mietgutschrift Garantiemiete für Monat März 2011",
                              "60 300200 500.00 - - 2011-03-05 1 | Mietgutschrift Garantiemiete für Monat März 2011",
                              "62 300300 80.00 10 - 2011-03-05 1 | Mietzuschuß über Mindestmietgarantie  für Monat März 2011",
                              "60 300300 520.00 - - 2011-03-05 2 | Mietgutschrift Garantiemiete für Monat März 2011",
                          }));

    // A guarantee without the unit's area stops the whole run before anything is written.
    haus(23);
    einheit(23, 1);
    einheit(23, 2);
    // This contract has no guarantee and could be processed. It comes first so that a check made
    // contract by contract would already have written its row when the second one fails.
    vertrag(23, 300100, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=500"));
    vertrag(23, 300200, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=500, MIETGARANTIEART=1, MIETEQM=10, USCHLQM=0"));
    mainConn().commitRetaining();
    messages->clear();
    EXPECT_EQ(run(23, 2011, 3), -1);
    EXPECT_TRUE(zeilen(23).isEmpty());
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Automatische Sollstellung kann nicht durchgeführt werden.\n\n"
                                                               "Für den Vertrag S.002.00 ")));
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte geben Sie für Haus 23, Wohnung 2 unter Register Verwaltung")));
    // Not even an empty marker row is left for the house, so the month still counts as not run.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVSOLLGEST where ONR=23")), 0);
}

// Rent 300.00, house money 400.00 and a contract balance of 350.00 with each shortfall action.
TEST_F(SevSollstellungTest, HouseMoneyShortfall)
{
    haus(24);
    for (int e = 1; e <= 4; ++e)
        einheit(24, e);
    // Ends in "HGAKTION=" so that each contract appends its own action digit; HGSOLL=0 makes the
    // house money due monthly.
    const QString basis = QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=300, HGWEG=1, HGSOLL=0, HGBETRAG=400, HGAKTION=");
    vertrag(24, 300100, basis + u'0');
    vorher(24, 300100, 60, QStringLiteral("50"));
    vertrag(24, 300200, basis + u'1');
    vorher(24, 300200, 60, QStringLiteral("50"));
    vertrag(24, 300300, basis + u'2');
    vorher(24, 300300, 60, QStringLiteral("550"));
    // The reserve lowers what is free on the contract: 550.00 - 500.00 + 300.00 rent leaves the
    // same 350.00 as in the two contracts above, while the reserve itself can cover the 400.00.
    vorher(24, 300300, 52, QStringLiteral("500")); // the reserve
    // Enough on the contract: no shortfall although the rent alone does not cover it.
    vertrag(24, 300400, basis + u'0');
    vorher(24, 300400, 60, QStringLiteral("200"));
    mainConn().commitRetaining();

    EXPECT_EQ(run(24, 2011, 1), 4);
    const QString mj = QStringLiteral("Januar 2011");
    // Action 0 books the full 400.00 as income on 64 and pays the house money. Action 1 leaves the
    // house money out altogether. Action 2 takes 400.00 out of the reserve as a negative row on 52
    // and then pays. Contract 300400 has 200.00 + 300.00 = 500.00, so it pays without a balancing
    // row.
    EXPECT_EQ(zeilen(24),
              (QStringList{
                  "60 300100 300.00 - - 2011-01-05 1 | Mietgutschrift für Monat " + mj,
                  "64 300100 400.00 0 - - 2 | " + QString("Hausgeld WEG für Monat " + mj + " (Unterdeckung) " + c(24, 1)).left(70),
                  "51 300100 400.00 0 - - 3 | Hausgeld an WEG für Monat " + mj + u' ' + c(24, 1),
                  "60 300200 300.00 - - 2011-01-05 1 | Mietgutschrift für Monat " + mj,
                  "60 300300 300.00 - - 2011-01-05 1 | Mietgutschrift für Monat " + mj,
                  "52 300300 -400.00 10 - 2011-01-05 2 | " +
                      QString("Entnahme aus Sonderrücklage für Zahlung Hausgeld Monat " + mj + u' ' + c(24, 3)).left(70),
                  "51 300300 400.00 0 - - 3 | Hausgeld an WEG für Monat " + mj + u' ' + c(24, 3),
                  "60 300400 300.00 - - 2011-01-05 1 | Mietgutschrift für Monat " + mj,
                  "51 300400 400.00 0 - - 2 | Hausgeld an WEG für Monat " + mj + u' ' + c(24, 4),
              }));
    // Texts are cut to 70 characters: the shortfall text of 300100 would have 78. The maximum is
    // compared for equality, so a shorter cut would fail as well.
    EXPECT_EQ(zahl(QStringLiteral("select max(char_length(TEXT)) from SEVMIETEN where ONR=24")), 70);
}

TEST_F(SevSollstellungTest, StartGuardAndMonthMarkers)
{
    // 2030 holds only these two houses' contracts.
    for (int onr : {30, 31}) {
        haus(onr);
        einheit(onr, 1);
        vertrag(onr, 300100, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=100, DATUMVON='2030-01-01', DATUMBIS='2030-12-31'"));
    }
    // House 30 counts as done for March although it has no ledger row, since the run goes by the
    // marker and not by the rows.
    sql(QStringLiteral("insert into SEVSOLLGEST (ONR, JAHR, SMONAT) values (30, 2030, '001000000000')"));
    mainConn().commitRetaining();
    const auto anzahl = [] { return zahl(QStringLiteral("select count(*) from SEVMIETEN where ONR in (30, 31)")); };

    // A posting date outside the month, declined.
    EXPECT_EQ(run(30, 2030, 3, QDate(2030, 4, 1), false), -1);
    EXPECT_TRUE(messages->saw(QStringLiteral("liegt nicht im Monat der Sollstellung. Fortfahren?")));
    EXPECT_EQ(anzahl(), 0);

    // Partly processed, answered Yes: only the house not yet marked.
    messages->clear();
    // Two boxes come up before the result and take these answers in turn, which is why the result
    // text is found at index 2 below.
    messages->answer(mrOk);
    messages->answer(mrYes);
    EXPECT_EQ(run(30, 2030, 3, {}, false), 1);
    EXPECT_TRUE(messages->saw(QStringLiteral("wurden bereits für einige Häuser durchgeführt")));
    EXPECT_EQ(messages->texts().value(2).section(u'\n', 0, 0), QStringLiteral("Es wurde 1 Vertrag sollgestellt."));
    // The order names house 30, but with nurObjekt false the run goes over all houses and skips
    // the marked one.
    EXPECT_EQ(spalte(QStringLiteral("select distinct ONR from SEVMIETEN where ONR in (30, 31)")), QStringList{"31"});
    EXPECT_EQ(spalte(QStringLiteral("select SMONAT from SEVSOLLGEST where JAHR=2030 order by ONR")),
              (QStringList{"001000000000", "001000000000"}));

    // Processed: the warning, declined, leaves everything as it was.
    messages->clear();
    // No answer is queued this time, and the open question then counts as declined. Both houses
    // are marked by now, so the wording is the one for a finished month, not for a partly finished
    // one.
    EXPECT_EQ(run(30, 2030, 3, {}, false), -1);
    EXPECT_TRUE(messages->saw(QStringLiteral("wurden bereits durchgeführt. Sind Sie sicher")));
    EXPECT_EQ(anzahl(), 1);

    // One chosen contract asks nothing and marks nothing.
    messages->clear();
    SevSollstellungAuftrag a;
    a.monat = 4;
    a.jahr = 2030;
    a.buchDatum = QDate(2030, 4, 5);
    // A single contract must not set the house's April marker: the other contracts of the house
    // would then look processed too. The one message expected is the result itself.
    a.einzeln = true;
    a.onr = 30;
    a.sevKnr = 300100;
    EXPECT_EQ(lauf->RunSollstellung(a, fortschritt), 1);
    EXPECT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(anzahl(), 2);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVSOLLGEST where JAHR=2030 and SMONAT<>'001000000000'")), 0);
}

// A month run again: the first run's open rows give way to the new ones, a posted row stays and
// gets no second row beside it, so every amount stands once.
TEST_F(SevSollstellungTest, AMonthRunAgainReplacesItsOpenRowsAndKeepsPostedOnes)
{
    haus(25);
    for (int e = 1; e <= 2; ++e) {
        einheit(25, e);
        vertrag(25, 300000 + 100 * e,
                QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=600, VERWFESTBETRAG=20, HGWEG=1, HGSOLL=0, HGBETRAG=300"));
    }
    mainConn().commitRetaining();
    // Count and sum are both in the line, so a doubled row shows as 2 and a replaced amount shows
    // in the sum.
    const auto jeKonto = [] {
        return spalte(QStringLiteral("select SEVKNR || ' ' || KNR || ' ' || count(*) || ' ' || sum(BETRAG) from SEVMIETEN "
                                     "where ONR=25 group by SEVKNR, KNR order by SEVKNR, KNR"));
    };
    ASSERT_EQ(run(25, 2011, 5), 2);
    const QStringList einmal{"300100 50 1 20.00", "300100 51 1 300.00", "300100 60 1 600.00",
                             "300200 50 1 20.00", "300200 51 1 300.00", "300200 60 1 600.00"};
    ASSERT_EQ(jeKonto(), einmal);

    // The second contract's house money was posted in between.
    zahlung(25, 2, QStringLiteral("2011-05-06"), QStringLiteral("2011-05-06"), QStringLiteral("300")); // stands for the posting
    // Puts the row into the state of a posted one: status 10 and a link to the booking just made,
    // whose number s_bnr still holds.
    sql(QStringLiteral("update SEVMIETEN set STATUS=10, BUCHNR=%1, BUCHDATUM='2011-05-06' where ONR=25 and SEVKNR=300200 and KNR=51")
            .arg(s_bnr));
    // Remembered before the second run. Count and sum could not tell a kept row from one deleted
    // and written again with the same amount; its number can.
    const int64_t gebucht = zahl(QStringLiteral("select BNR from SEVMIETEN where ONR=25 and SEVKNR=300200 and KNR=51"));
    mainConn().commitRetaining();

    messages->clear();
    messages->answer(mrYes);
    EXPECT_EQ(run(25, 2011, 5), 2);
    EXPECT_TRUE(messages->saw(QStringLiteral("wurden bereits durchgeführt. Sind Sie sicher")));
    EXPECT_EQ(jeKonto(), einmal);
    EXPECT_EQ(zahl(QStringLiteral("select BNR from SEVMIETEN where ONR=25 and SEVKNR=300200 and KNR=51")), gebucht)
        << "the posted row is the one that stays";
    // The one open house-money row is the new one of 300100; that of 300200 kept status 10.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where ONR=25 and KNR=51 and STATUS=0")), 1);
}

TEST_F(SevSollstellungTest, MonthStates)
{
    for (int onr : {50, 51})
        sql(QStringLiteral("insert into OBJEKTE (ONR, OBEZ, BSONST) values (%1, 'Haus', 2)").arg(onr));
    sql(QStringLiteral("insert into SEVSOLLGEST (ONR, JAHR, SMONAT) values (50, 2031, '110000000000')"));
    mainConn().commitRetaining();
    using Z = TSevSollstellung;
    // The status array starts with January at index 0. January is marked in house 50 and not in
    // 51, hence partly processed; March is marked in neither.
    lauf->UpdateMonatsstatus(2031, {50, 51});
    EXPECT_EQ(lauf->Monatsstatus()[0], Z::TeilweiseVerarbeitet);
    EXPECT_EQ(lauf->Monatsstatus()[2], Z::NichtVerarbeitet);
    // Asking for the state creates the missing marker row of a house, with all twelve months
    // unset.
    EXPECT_EQ(spalte(QStringLiteral("select SMONAT from SEVSOLLGEST where ONR=51 and JAHR=2031")), QStringList{"000000000000"});
    // The states are worked out anew for the houses given: with house 50 alone February is fully
    // processed, and nothing of house 51 carries over.
    lauf->UpdateMonatsstatus(2031, {50});
    EXPECT_EQ(lauf->Monatsstatus()[1], Z::Verarbeitet);
    EXPECT_EQ(lauf->Monatsstatus()[2], Z::NichtVerarbeitet);
}

// Two workstations: the one that holds a house's marker row keeps the other from running it.
TEST_F(SevSollstellungTest, HouseHeldByAnotherWorkstation)
{
    haus(40);
    einheit(40, 1);
    vertrag(40, 300100, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=100, VERWFESTBETRAG=10"));
    // The marker row has to exist and be committed before the other connection can see and hold
    // it.
    sql(QStringLiteral("insert into SEVSOLLGEST (ONR, JAHR, SMONAT) values (40, 2011, '000000000000')"));
    mainConn().commitRetaining();

    // The update changes no value, but as long as its transaction is open the database keeps the
    // row locked against writers on other connections.
    execSql(conn(), QStringLiteral("update SEVSOLLGEST set SMONAT=SMONAT where ONR=40 and JAHR=2011"));
    EXPECT_EQ(run(40, 2011, 3), -1);
    EXPECT_EQ(messages->texts(), QStringList{Vars->MsgInBearbeitung});
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where ONR=40")), 0);
    // Ending the transaction releases the row; until then each attempt on the main connection
    // would meet the same lock.
    conn().rollback();

    // Once the other is done the run goes ahead.
    messages->clear();
    EXPECT_EQ(run(40, 2011, 3), 1);
    // One credit of 100.00 and one fee of 10.00.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where ONR=40")), 2);
}

TEST_F(SevSollstellungTest, FailureHalfWayLeavesNoRow)
{
    haus(41);
    einheit(41, 1);
    einheit(41, 2);
    vertrag(41, 300100, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=100, VERWFESTBETRAG=10"));
    vertrag(41, 300200, QStringLiteral("MIETBERECHNUNG=2, MIETFESTBETRAG=100, VERWFESTBETRAG=10"));
    mainConn().commitRetaining();
    // The database refuses a statement while the second contract is written.
    lauf->vorVertrag = [](int, int sevKnr) {
        // The failure comes at the second contract on purpose: the rows of the first have been
        // written by then, so the checks below prove an undo and not merely an early stop. The
        // null key makes the database itself raise the error.
        if (sevKnr == 300200)
            db::Query(mainConn(), QStringLiteral("insert into SEVMIETEN (BNR) values (null)")).exec();
    };

    EXPECT_EQ(run(41, 2011, 3), -1);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Ein Fehler ist aufgetreten. Automatische Sollstellung kann nicht durchgeführt werden.")});
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where ONR=41")), 0);
    // The contract's own counters must go back together with the rows, or the next run would leave
    // a gap in the voucher numbers.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVERTRAG where ONR=41 and (LETZTJAHRMON is not null or BELEGNR<>0)")), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVSOLLGEST where ONR=41")), 0);
}

TEST_F(SevSollstellungTest, SubAccountsOfTheFirstContract)
{
    sql(QStringLiteral("insert into OBJEKTE (ONR, OBEZ, BSONST) values (60, 'Haus', 2)"));
    EXPECT_TRUE(sev::legeUnterkontenAn(mainConn(), 60));
    // Expense accounts 50 to 54 have class 1 and EA 1, income accounts 60 to 64 class 19 and EA 2.
    // The run books to these numbers, so they have to be the same in each house.
    EXPECT_EQ(spalte(QStringLiteral("select KNR || ' ' || KKLASSE || ' ' || EA || ' ' || SEV || ' ' || KKSTNR || ' ' || KBEZ from KONTEN "
                                    "where ONR=60 and KNR<100 order by KNR")),
              (QStringList{"50 1 1 1 3 Verwaltervergütung", "51 1 1 1 3 Hausgeld an WEG", "52 1 1 1 3 Zuführung Sonderrücklage",
                           "53 1 1 1 3 Entnahmen (Miete an Eigentümer)", "54 1 1 1 3 Sonstige Ausgaben", "60 19 2 1 3 Mietgutschrift",
                           "61 19 2 1 3 Mehrerlös (Garantiemiete)", "62 19 2 1 3 Mietzuschuß (Mindestmietgarantie)",
                           "63 19 2 1 3 Garantiegeber (Mindestmietgarantie)", "64 19 2 1 3 Sonstige Einnahmen"}));
    // The second contract of the house adds none.
    EXPECT_FALSE(sev::legeUnterkontenAn(mainConn(), 60));
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from KONTEN where ONR=60 and KNR<100")), 10);

    // One row that cannot be written: none of the ten stays, and the caller hears of it.
    sql(QStringLiteral("insert into OBJEKTE (ONR, OBEZ, BSONST) values (61, 'Haus', 2)"));
    // A single existing account 53 is not taken for the complete set, so the call goes on to
    // insert and collides with it.
    sql(QStringLiteral("insert into KONTEN (ONR, KNR, KBEZ, KKLASSE) values (61, 53, 'Alt', 1)"));
    EXPECT_THROW(sev::legeUnterkontenAn(mainConn(), 61), db::DbError);
    // The account that was there before survives, so the undo covers the call's own inserts and
    // nothing else.
    EXPECT_EQ(spalte(QStringLiteral("select KNR from KONTEN where ONR=61 and KNR<100")), QStringList{"53"});

    sql(QStringLiteral("insert into KONTEN (ONR, KNR, KBEZ, KKLASSE) values (60, 200300, 'Eigner', 62)"));
    // Links the owner account back to its contract, the opposite direction of EIGKNR in the
    // contract row.
    sev::setzeVertragAmEigentuemerkonto(mainConn(), 60, 200300, 300300);
    EXPECT_EQ(zahl(QStringLiteral("select SEVKNR from KONTEN where ONR=60 and KNR=200300")), 300300);
}

TEST(SevRegeln, DueMonthsKindsDirectionAndOpenDates)
{
    const struct
    {
        // Start months count from 1 here. The kinds covered are monthly, quarterly, half-yearly,
        // yearly and every second month; kind 0 is never due.
        int art, start;
        QList<int> monate;
    } faellig[] = {
        {1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {2, 1, {1, 4, 7, 10}}, // quarterly, "im Monat" 1
        {2, 3, {3, 6, 9, 12}}, // quarterly, "im Monat" 3
        {3, 6, {6, 12}},
        {4, 2, {2}},
        {5, 2, {2, 4, 6, 8, 10, 12}},
        {0, 1, {}},
    };
    for (const auto& f : faellig) {
        // Collects all due months of the year before comparing, so a month too many fails just
        // like a missing one.
        QList<int> monate;
        for (int m = 1; m <= 12; ++m)
            if (sev::istFaellig(f.art, f.start, m))
                monate << m;
        EXPECT_EQ(monate, f.monate) << f.art << '/' << f.start;
    }
    // Kind k sets bit k-1: kinds 1 and 3 give 1 + 4 = 5, and 255 has eight bits set and so yields
    // eight kinds. Their accounts lie ten apart from 60000, which puts kind 8 at 60070.
    EXPECT_EQ(sev::zahlartenMaske({1, 3}), 5);
    EXPECT_EQ(sev::zahlartenAus(255).size(), 8);
    EXPECT_EQ(sev::zahlartKonto(8), 60070);

    // The sign turns the direction round. On expense accounts zero still counts as money going out
    // and minus one cent does not; on income accounts it is the reverse, minus one cent goes out
    // and zero does not.
    EXPECT_TRUE(sev::istAuszahlung(50, Money::fromCents(0)));
    EXPECT_FALSE(sev::istAuszahlung(54, Money::fromCents(-1)));
    EXPECT_TRUE(sev::istAuszahlung(60, Money::fromCents(-1)));
    EXPECT_FALSE(sev::istAuszahlung(64, Money::fromCents(0)));

    // Open dates are stored as far-off limits instead of null, so a plain comparison of dates also
    // works for contracts without start or end. For display the upper limit turns back into an
    // empty date, while ordinary dates pass unchanged.
    EXPECT_EQ(sev::speicherDatumVon(QDate()), QDate(1753, 1, 1));
    EXPECT_EQ(sev::speicherDatumBis(QDate()), QDate(5000, 12, 31));
    EXPECT_FALSE(sev::anzeigeDatum(QDate(5000, 12, 31)).isValid());
    EXPECT_EQ(sev::anzeigeDatum(QDate(2011, 3, 1)), QDate(2011, 3, 1));
}

} // namespace
} // namespace kovaro::test
