// Fuel cost, warm-water share, totals and nets of the internal heating-cost statement, and the
// consumption prefill from the keys.
#include "heating_fixture.h"

#include "bookkeeping/dm_2.h"
#include "heatingcosts/heizkosten_rechnung.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using heating::HeizHaus;
using heating::HeizkostenRechnung;
using heating::Versorgung;
using heating::WarmwasserMethode;

// The two helpers belong together: tankHaus writes the postings of a house to the database, and
// mitTank reads that house's row and lays stock figures over it in memory. A test can therefore
// run many stock cases against one set of postings without storing anything in between.
class HeatingCostsTest : public HeatingTest
{
protected:
    /// House `onr` with tank: opening stock 1000 l for 800.00, deliveries of 3000 l for 2700.00
    /// (March) and 2000 l for 1900.00 (October) on the fuel account 8100, and a delivery valued
    /// after the period that does not count.
    static void tankHaus(int onr)
    {
        haus(onr, 0, 1);
        konto(onr, 8100, 0, true);
        buchung(onr, 8100, 2700, d(2026, 3, 10), 3000);
        buchung(onr, 8100, 1900, d(2026, 10, 5), 2000);
        // If this posting counted, the deliveries would come to 6000 l for 5599.00 instead of 5000
        // l for 4600.00.
        buchung(onr, 8100, 999, d(2027, 1, 2), 1000);
        mainConn().commitRetaining();
    }
    // Returns a changed copy of the stored house row; nothing is written back. The opening unit
    // price is derived here because it values any rest that the deliveries do not cover.
    static HeizHaus mitTank(int onr, double anfMenge, double anfBetrag, double rest)
    {
        HeizHaus h = heizHaus(onr);
        h.versorgung = Versorgung::MitTank;
        h.heizAnfMenge = anfMenge;
        h.heizAnfBetrag = anfBetrag;
        // An empty opening stock has no unit price; 0 avoids the division by zero.
        h.heizAnfPreisEinh = anfMenge > 0 ? anfBetrag / anfMenge : 0;
        h.heizRestMenge = rest;
        // A fixed warm-water share of 0 % keeps warm water out of the fuel figures.
        h.methode = WarmwasserMethode::Prozent;
        h.wwFest = 0;
        return h;
    }
};

TEST_F(HeatingCostsTest, RemainingStockIsValuedFirstInFirstOut)
{
    tankHaus(601);
    struct Fall
    {
        const char* name;
        double anfMenge, anfBetrag, rest;
        double restwert, brennKosten, verbrauch;
    };
    // Stock and deliveries make 6000 l for 5400.00. The rest is valued from the latest delivery
    // backwards: 0.95 a litre for October, 0.90 for March, 0.80 for the opening stock. A rest of
    // 2500 l is 1900 + 500 x 0.90 = 2350, leaving 3050 as fuel cost. A rest of 5500 l is 1900 +
    // 2700 + 500 x 0.80 = 5000. At 7000 l the 2000 l beyond the deliveries also take 0.80, giving
    // 6200 and a cost of -800, which is not cut off at 0.
    const Fall faelle[] = {
        {"rest within the latest delivery", 1000, 800, 1500, 1425, 3975, 4500},
        {"rest reaching into the earlier delivery", 1000, 800, 2500, 2350, 3050, 3500},
        {"rest beyond every delivery at the opening price", 1000, 800, 5500, 5000, 400, 500},
        {"rest above the total: negative consumption", 1000, 800, 7000, 6200, -800, -1000},
        {"rest equal to the latest delivery", 1000, 800, 2000, 1900, 3500, 4000},
    };
    HeizkostenRechnung r;
    // Loaded once for the whole table, so valuing the rest in one case must not use up the
    // deliveries for the next.
    r.LoadBrennstoffBuchungen(mainConn(), heizHaus(601), 8100);
    EXPECT_DOUBLE_EQ(r.LieferMenge, 5000);
    EXPECT_DOUBLE_EQ(r.LieferBetrag, 4600);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A fresh house for each case, because the calculation writes consumption and fuel cost
        // back into it.
        HeizHaus h = mitTank(601, f.anfMenge, f.anfBetrag, f.rest);
        r.BerechneHeizkosten(h, QStringLiteral("19,00"), QStringLiteral("€"));
        EXPECT_NEAR(r.anzeige.restwert, f.restwert, 1e-9);
        EXPECT_NEAR(r.BrennKosten, f.brennKosten, 1e-9);
        EXPECT_DOUBLE_EQ(h.heizVerbrMenge, f.verbrauch);
        EXPECT_DOUBLE_EQ(h.heizBrennK, f.brennKosten);
        // Subtotals before the rest is taken off: 1000 + 5000 litres and 800 + 4600 euros, the
        // same in every case.
        EXPECT_DOUBLE_EQ(r.anzeige.zwischenMenge, 6000);
        EXPECT_DOUBLE_EQ(r.anzeige.zwischenBetrag, 5400);
        EXPECT_EQ(r.anzeige.bewertungsHinweis, QStringLiteral("(Restbewertung nach First in - first out Prinzip)"));
    }
}

TEST_F(HeatingCostsTest, StockWithoutDeliveriesAndEmptyTank)
{
    haus(602, 0, 1);
    konto(602, 8100, 0, true);
    mainConn().commitRetaining();
    HeizkostenRechnung r;
    r.LoadBrennstoffBuchungen(mainConn(), heizHaus(602), 8100);
    EXPECT_TRUE(r.buchungen.empty());

    // With no delivery to value it, the rest takes the opening price: 400 x 0.80 = 320, and 800 -
    // 320 = 480.
    HeizHaus h = mitTank(602, 1000, 800, 400);
    r.BerechneHeizkosten(h, QStringLiteral("19,00"), QStringLiteral("€"));
    EXPECT_DOUBLE_EQ(r.anzeige.restwert, 320) << "the opening unit price values the rest";
    EXPECT_DOUBLE_EQ(r.BrennKosten, 480);
    EXPECT_DOUBLE_EQ(h.heizVerbrMenge, 600);

    // The same calculation object goes on with an empty tank, so the 480 of the run before has to
    // be overwritten, and the note on valuing the rest is hidden.
    h = mitTank(602, 0, 0, 0);
    r.BerechneHeizkosten(h, QStringLiteral("19,00"), QStringLiteral("€"));
    EXPECT_DOUBLE_EQ(r.BrennKosten, 0);
    EXPECT_DOUBLE_EQ(h.heizBrennK, 0);
    EXPECT_FALSE(r.anzeige.bewertungSichtbar);
}

TEST_F(HeatingCostsTest, QuantityZeroCountsInTheSumsButIsNoDeliveryAndNullCountsNowhere)
{
    haus(603, 0, 1);
    konto(603, 8100, 0, true);
    buchung(603, 8100, 1900, d(2026, 3, 1), 2000);
    buchung(603, 8100, 50, d(2026, 11, 1), 0);          // a fee after the delivery: the latest row
    buchung(603, 8100, 100, d(2026, 6, 1), std::nullopt); // no quantity
    mainConn().commitRetaining();
    HeizkostenRechnung r;
    r.LoadBrennstoffBuchungen(mainConn(), heizHaus(603), 8100);
    // The posting without a quantity is not in the list at all. The ASSERT also protects back(),
    // which must not be called on an empty list.
    ASSERT_EQ(r.buchungen.size(), 2u);
    // The postings are in date order: November is last although June was inserted after it.
    EXPECT_EQ(r.buchungen.back().wdatum, d(2026, 11, 1));
    EXPECT_DOUBLE_EQ(r.LieferMenge, 2000);
    // 1900 + 50: the fee raises the amount but not the quantity.
    EXPECT_DOUBLE_EQ(r.LieferBetrag, 1950);

    // The fee is the latest row but has no price per litre, so the rest goes to the March
    // delivery: 500 x 0.95 = 475, and 1950 - 475 = 1475.
    HeizHaus h = mitTank(603, 0, 0, 500);
    r.BerechneHeizkosten(h, QStringLiteral("19,00"), QStringLiteral("€"));
    EXPECT_DOUBLE_EQ(r.anzeige.restwert, 475) << "the fee is not the delivery that values the rest";
    EXPECT_DOUBLE_EQ(r.BrennKosten, 1475);

    // The house still holds a rest of 500 l, but without a tank it is not taken off: the full 1950
    // and 2000 l count.
    h.versorgung = Versorgung::OhneTank;
    r.BerechneHeizkosten(h, QStringLiteral("19,00"), QStringLiteral("€"));
    EXPECT_DOUBLE_EQ(r.BrennKosten, 1950);
    EXPECT_DOUBLE_EQ(h.heizVerbrMenge, 2000);
    EXPECT_TRUE(r.anzeige.bewertungsHinweis.isEmpty());
}

/// The warm-water methods on a house without stock whose fuel postings are given in the values.
TEST_F(HeatingCostsTest, WarmWaterShareByMethod)
{
    // One row per case: first the supply, the deliveries and the dialog inputs, then from
    // einheiten on the expected results. Fields that do not matter to a method stay 0.
    struct Fall
    {
        const char* name;
        Versorgung versorgung;
        const char* einheit;
        WarmwasserMethode methode;
        double lieferMenge, lieferBetrag;
        double heizWert, wwVerbr, wwTemp, energHeiz, energWW, wwFest;
        double einheiten, prozent, wwK, heizK;
        const char* wwText;
    };
    // The §9 rows follow 2.5 x volume x (temperature - 10): 2.5 x 100 x 50 = 12500 kWh. For oil
    // that is divided by the calorific value 10, giving 1250 l or 12.5 % of 10000 l. Fuel booked
    // in kWh, in either spelling, is compared directly: 12500 of 50000 is 25 %. A calorific value
    // of 0 gives a share of 0. With no energies read the share is 0 as well, and the preset 40 %
    // is not used instead. 18 % of 1000.01 is 180.0018, booked as 180.00, and heating takes the
    // other 820.01.
    const Fall faelle[] = {
        {"§9 with heating oil", Versorgung::OhneTank, "Liter", WarmwasserMethode::Paragraf9, 10000, 8000, 10, 100, 60, 0, 0,
         0, 1250, 12.5, 1000, 7000, "(12,50 % der Gesamtheizkosten von 8.000,00 €)"},
        {"§9 district heating in kWh", Versorgung::Fernwaerme, "kWh", WarmwasserMethode::Paragraf9, 100000, 8000, 10, 100,
         60, 0, 0, 0, 12500, 12.5, 1000, 7000, "(12,50 % der Gesamtheizkosten von 8.000,00 €)"},
        {"§9 without tank booked in kWh", Versorgung::OhneTank, "kwh", WarmwasserMethode::Paragraf9, 50000, 8000, 10, 100,
         60, 0, 0, 0, 12500, 25, 2000, 6000, "(25,00 % der Gesamtheizkosten von 8.000,00 €)"},
        {"§9 without calorific value", Versorgung::OhneTank, "Liter", WarmwasserMethode::Paragraf9, 10000, 8000, 0, 100, 60,
         0, 0, 0, 0, 0, 0, 8000, "(0,00 % der Gesamtheizkosten von 8.000,00 €)"},
        {"read energies 30,000 / 10,000", Versorgung::OhneTank, "Liter", WarmwasserMethode::Energie, 10000, 1000, 10, 0, 0,
         30000, 10000, 0, 0, 0, 250, 750, "(25,00 % der Gesamtheizkosten von 1.000,00 €)"},
        {"read energies: none read", Versorgung::OhneTank, "Liter", WarmwasserMethode::Energie, 10000, 1000, 10, 0, 0, 0, 0,
         40, 0, 0, 0, 1000, "(0,00 % der Gesamtheizkosten von 1.000,00 €)"},
        {"fixed 18 % of 1,000.01", Versorgung::OhneTank, "Liter", WarmwasserMethode::Prozent, 10000, 1000.01, 10, 0, 0, 0, 0,
         18, 0, 0, 180, 820.01, "(18,00 % der Gesamtheizkosten von 1.000,01 €)"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The delivery sums are set by hand on a new object, so no postings are read and nothing
        // carries over from the case before.
        HeizkostenRechnung r;
        r.LieferMenge = f.lieferMenge;
        r.LieferBetrag = f.lieferBetrag;
        HeizHaus h;
        h.versorgung = f.versorgung;
        h.heizEinh = QString::fromUtf8(f.einheit);
        h.methode = f.methode;
        h.heizWert = f.heizWert;
        h.warmWassVerbr = f.wwVerbr;
        h.warmWassTemp = f.wwTemp;
        h.energHeiz = f.energHeiz;
        h.energWW = f.energWW;
        h.wwFest = f.wwFest;
        r.BerechneHeizkosten(h, QStringLiteral("19,00"), QStringLiteral("€"));
        // The unit and percentage figures are compared for the §9 rows alone; the other rows leave
        // their expected values at 0.
        if (f.methode == WarmwasserMethode::Paragraf9) {
            EXPECT_DOUBLE_EQ(r.anzeige.wwEinheiten, f.einheiten);
            EXPECT_DOUBLE_EQ(r.anzeige.wwProzent, f.prozent);
            EXPECT_DOUBLE_EQ(r.ProzentParagraf9, f.prozent);
        }
        EXPECT_DOUBLE_EQ(h.wwK, f.wwK);
        EXPECT_DOUBLE_EQ(h.heizK, f.heizK);
        EXPECT_EQ(r.anzeige.warmwasserText, QString::fromUtf8(f.wwText));
    }
    // A missing calorific value and unread energies lead to a share of 0 without a message to the
    // user.
    EXPECT_TRUE(messages->messages().isEmpty());

    // The energies also set the percentages and the total the dialog shows.
    HeizkostenRechnung r;
    // No delivery quantity is set: the split needs just the two energies, 10000 of 40000 being 25
    // %. The result is written to wwFest, the field that holds the input of the percentage method.
    r.LieferBetrag = 1000;
    HeizHaus h;
    h.methode = WarmwasserMethode::Energie;
    h.energHeiz = 30000;
    h.energWW = 10000;
    r.BerechneHeizkosten(h, QStringLiteral("19,00"), QStringLiteral("€"));
    EXPECT_DOUBLE_EQ(h.wwFest, 25);
    EXPECT_DOUBLE_EQ(h.heizBrennKProz, 75);
    EXPECT_EQ(r.anzeige.gesamtverbrauch, QStringLiteral("40.000,00"));
    EXPECT_EQ(r.anzeige.heizungText, QStringLiteral("(75,00 % der Gesamtheizkosten von 1.000,00 €)"));
}

TEST_F(HeatingCostsTest, WarmWaterDemandAboveTheConsumptionIsReportedAndComputedOn)
{
    HeizkostenRechnung r;
    r.LieferMenge = 1000;
    r.LieferBetrag = 800;
    HeizHaus h;
    h.heizEinh = QStringLiteral("Liter");
    h.methode = WarmwasserMethode::Paragraf9;
    h.heizWert = 10;
    h.warmWassVerbr = 100;
    h.warmWassTemp = 60; // 1,250 l of 1,000 l
    r.BerechneHeizkosten(h, QStringLiteral("19,00"), QStringLiteral("€"));
    // Exactly one message, and the calculation still runs to its end. ASSERT, because first()
    // needs an entry.
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->texts().first(),
              QStringLiteral("Der eingegebene Warmwasserverbrauch benötigt mehr Brennstoffeinheiten als unter 2. "
                             "eingegeben. Bitte überprüfen Sie Ihre Daten."));
    // 1250 of 1000 l is 125 %. The share is not capped, so warm water costs 800 x 1.25 = 1000 and
    // heating is left with -200.
    EXPECT_DOUBLE_EQ(r.anzeige.wwProzent, 125);
    EXPECT_DOUBLE_EQ(h.wwK, 1000);
    EXPECT_DOUBLE_EQ(h.heizK, -200);
}

/// Accounts of every heating role with VAT: sums, balances in the accounts and the house row, and
/// nets that stay the same however often the dialog recomputes.
TEST_F(HeatingCostsTest, AccountSumsAndNetsOverRepeatedRecomputes)
{
    const int onr = 604;
    haus(onr, 0, 1);
    konto(onr, 8100, 1, true); // the fuel account, even with a role, stays out of the sums
    // The third argument is the heating role: 1 for ancillary costs, 2 for additional heating
    // costs, 3 for additional warm-water costs and 4 for cold water. Role 1 has two accounts, so
    // its sum has to add across accounts.
    konto(onr, 8200, 1);
    konto(onr, 8210, 1);
    konto(onr, 8300, 2);
    konto(onr, 8400, 3);
    konto(onr, 8500, 4);
    // The last argument is the VAT rate, and the amounts are gross with round nets: 1190 is 1000,
    // 119 and 107 are 100 each, 238 is 200, 59.50 is 50 and 321 is 300.
    buchung(onr, 8100, 1190, d(2026, 2, 1), 1000, 19);
    buchung(onr, 8200, 119, d(2026, 4, 1), std::nullopt, 19);
    buchung(onr, 8210, 107, d(2026, 5, 1), std::nullopt, 7);
    buchung(onr, 8210, 50, d(2027, 1, 5), std::nullopt, 0); // valued after the period
    buchung(onr, 8300, 238, d(2026, 6, 1), std::nullopt, 19);
    buchung(onr, 8400, 59.5, d(2026, 7, 1), std::nullopt, 19);
    buchung(onr, 8500, 321, d(2026, 8, 1), std::nullopt, 7);
    mainConn().commitRetaining();

    HeizHaus h = heizHaus(onr);
    h.versorgung = Versorgung::OhneTank;
    h.methode = WarmwasserMethode::Prozent;
    h.wwFest = 20;
    HeizkostenRechnung r;
    r.LoadHeizKonten(mainConn(), *DM_2, h);
    // 119 + 107. The fuel account would add 1190 and the posting of January 2027 another 50.
    EXPECT_DOUBLE_EQ(r.SummeHeizNebenK, 226);
    EXPECT_DOUBLE_EQ(r.SummeHeizZusatzK, 238);
    EXPECT_DOUBLE_EQ(r.SummeWWZusatzK, 59.5);
    EXPECT_DOUBLE_EQ(r.SummeKaltWasser, 321);
    // Nets of roles 1 to 3. Cold water has a net of its own and must not enter this one.
    EXPECT_DOUBLE_EQ(r.NettoSumme, 100 + 100 + 200 + 50);
    EXPECT_DOUBLE_EQ(r.NettoKaltWasser, 300);
    // Loading also writes to the database: the account receives its balance for the period,
    // without the 50 valued in January, while the fuel account's balance stays NULL.
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT KWERTBRUTTO FROM KONTEN WHERE ONR = %1 AND KNR = 8210").arg(onr)), 107);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KNR = 8100 AND KWERTBRUTTO IS NULL")
                      .arg(onr)),
              1);
    // Read back from the database, to show that the sums were stored in the house row and not just
    // kept in the object.
    const HeizHaus gespeichert = heizHaus(onr);
    EXPECT_DOUBLE_EQ(gespeichert.heizNebenK, 226);
    EXPECT_DOUBLE_EQ(gespeichert.heizZusatzK, 238);
    EXPECT_DOUBLE_EQ(gespeichert.wwZusatzK, 59.5);
    EXPECT_DOUBLE_EQ(gespeichert.gesKWKosten, 321);

    // The fuel postings are loaded separately, since the account sums leave the fuel account out.
    r.LoadBrennstoffBuchungen(mainConn(), h, 8100);
    for (int lauf = 0; lauf < 3; ++lauf) {
        SCOPED_TRACE(lauf);
        r.BerechneHeizkosten(h, QStringLiteral("19,00"), QStringLiteral("€"));
        // Plant 1190 + 226 = 1416; warm water 20 % = 283.20.
        EXPECT_DOUBLE_EQ(h.gesHeizAnlK, 1416);
        // 80 % of 1416 is 1132.80, plus the additional heating costs of 238. Warm water gets the
        // other 283.20 plus its own 59.50.
        EXPECT_DOUBLE_EQ(h.gesHeizK, 1132.80 + 238);
        EXPECT_DOUBLE_EQ(h.gesWWK, 283.20 + 59.5);
        EXPECT_DOUBLE_EQ(h.gesKWKosten, 321);
        EXPECT_DOUBLE_EQ(h.gesKWNetto, 300);
        // The accounts' net of 450 plus the fuel net 1190 / 1.19 = 1000.
        EXPECT_DOUBLE_EQ(h.gesHeizKNetto, 450 + 1000);
        // Were the fuel net added to this member, the second pass would start from 1450 and end at
        // 2450.
        EXPECT_DOUBLE_EQ(r.NettoSumme, 450) << "the accounts' net sum stays for the next recompute";
    }
    // The effective rate over mixed postings: 1713.50 gross on 1450 net is about 18.17 %, between
    // the 7 and 19 % that were booked.
    EXPECT_NEAR(r.UStProzent, ((1370.80 + 342.70) / 1450.0 - 1) * 100, 1e-9);

    // The cold-water net, and a VAT text that is no number.
    ASSERT_TRUE(r.BerechneNetto(true, h, QStringLiteral("19,00")));
    EXPECT_DOUBLE_EQ(r.NettoSumme, 300);
    EXPECT_NEAR(r.UStProzent, 7, 1e-9);
    r.NettoSumme = 450;
    EXPECT_FALSE(r.BerechneNetto(false, h, QStringLiteral("neunzehn")));
    // An empty VAT text counts as invalid too. The calculation carries on, but the fuel net of
    // 1000 is missing from the total.
    r.BerechneHeizkosten(h, QStringLiteral(""), QStringLiteral("€"));
    EXPECT_DOUBLE_EQ(h.gesHeizKNetto, 450) << "no fuel part after an invalid VAT text";
    // One message from each of the two calls with an invalid text.
    EXPECT_EQ(messages->texts().count(QStringLiteral("Geben Sie einen gültigen Wert für die Mwst. ein, z.B. 19")), 2);

    // What the recompute leaves in the house row is stored as it stands.
    heating::SpeichereHeizHaus(mainConn(), h);
    const HeizHaus neu = heizHaus(onr);
    EXPECT_DOUBLE_EQ(neu.gesHeizK, h.gesHeizK);
    EXPECT_DOUBLE_EQ(neu.gesWWK, h.gesWWK);
    EXPECT_DOUBLE_EQ(neu.wwFest, 20);
    EXPECT_EQ(neu.methode, WarmwasserMethode::Prozent);
    EXPECT_EQ(neu.versorgung, Versorgung::OhneTank);
}

/// Keys 3 and 7 are fixed amounts, 1 a share and 2 share times days; resident 100300 moved out
/// before the period.
TEST_F(HeatingCostsTest, ConsumptionPrefillTakesTheSecondKeyFirstAndOnlyUsableKinds)
{
    const int onr = 605;
    haus(onr, 0, 3);
    // The third argument is the kind of key: 1 for a share, 2 for share times days, 3 for a fixed
    // amount.
    schluessel(onr, 1, 1, QStringLiteral("Wohnfläche"));
    schluessel(onr, 2, 2, QStringLiteral("Personen"));
    schluessel(onr, 3, 3, QStringLiteral("Heizzähler"));
    schluessel(onr, 7, 3, QStringLiteral("Wärmemenge"));
    // An empty end date means the resident still lives there. 100200 moves in halfway through the
    // period.
    belegt(onr, 100100, d(2020, 1, 1), QDate());
    belegt(onr, 100200, d(2026, 7, 1), QDate());
    belegt(onr, 100300, d(2020, 1, 1), d(2025, 12, 31));
    // S3 and S7 hold a resident's values for keys 3 and 7.
    anteile(onr, 100100, QStringLiteral("S3 = 1000, S7 = 10"));
    anteile(onr, 100200, QStringLiteral("S3 = 500, S7 = 5"));
    anteile(onr, 100300, QStringLiteral("S3 = 9000, S7 = 90"));
    exec(QStringLiteral("UPDATE OBJEKTE SET BUSCHL1 = 3, BUSCHL2 = 7, WUSCHL1 = 1, WUSCHL2 = 2, KWUSCHL = 6 "
                        "WHERE ONR = %1").arg(onr));
    mainConn().commitRetaining();

    HeizHaus h = heizHaus(onr);
    // A value that the prefill has to overwrite.
    h.energHeiz = 123;
    ASSERT_TRUE(heating::VerbrauchVorbelegen(mainConn(), umgebung(onr), h, heating::Vorbelegung::Heizung));
    // Both keys are added over the residents of the period: 1000 + 10 + 500 + 5. The fixed amounts
    // of 100200 count in full despite the half year, and 100300 would have added 9090.
    EXPECT_DOUBLE_EQ(h.energHeiz, 1515);
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("Gesamtverbrauch wurde aufgrund des Verteilerschlüssels für Heizkosten (siehe 5.) vorbelegt:"
                             "\n\n 7 - Wärmemenge (qm) Bew.\n 3 - Heizzähler (qm) Bew."));
    // The prefill also marks the residents to be settled. Two are marked, so 100300 is not among
    // them.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KABRECHNEN = 1").arg(onr)), 2);
    // The settlement period of 100200 starts on the day of moving in, not at the start of the
    // year.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KNR = 100200 AND IHRABRVON = '2026-07-01' "
                                 "AND IHRABRBIS = '2026-12-31'")
                      .arg(onr)),
              1);

    // Warm water takes fixed amounts and meters only: a share and share times days do not serve.
    h.warmWassVerbr = 42;
    EXPECT_FALSE(heating::VerbrauchVorbelegen(mainConn(), umgebung(onr), h, heating::Vorbelegung::Warmwasser));
    EXPECT_DOUBLE_EQ(h.warmWassVerbr, 42);
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("Verbrauch kann nicht berechnet werden. Stellen Sie bitte zuerst unter \"5.\" den "
                             "Verteilerschlüssel (Zähler) für Warmwasserkosten ein."));

    // Heating takes every kind but the plain share.
    h.buschl1 = 1;
    h.buschl2 = 2;
    ASSERT_TRUE(heating::VerbrauchVorbelegen(mainConn(), umgebung(onr), h, heating::Vorbelegung::Heizung));
    // The blank line directly before key 2 shows that it is the sole key listed; key 1, the plain
    // share, was passed over without failing the call.
    EXPECT_TRUE(messages->texts().last().endsWith(QStringLiteral("\n\n 2 - Personen (qm) Bew.")));
}

} // namespace
} // namespace kovaro::test
