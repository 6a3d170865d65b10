/*
 * Checks how dm2 fills lists, copies template keys and records, and turns stored values into the
 * text shown on screen. The fixture tests change rows or Vars first, then call dm2 or set a
 * dataset's parameters, open it, read the current row and close it again. Vars and the display
 * formats are shared state, so each test sets what it depends on before it calls or opens
 * anything. The last test works on static functions alone and needs no database.
 */
#include "books_fixture.h"

#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using DM2DatasetsTest = BooksTest;

TEST_F(DM2DatasetsTest, HouseComboGetsTheLinesAndTheNumbersAsText)
{
    // Switches off the restriction to one manager's houses, so both houses of the fixture are
    // listed.
    Vars->AlleObjekteZeigen = true;
    QStringList zeilen, nummern;
    int haus = 2;
    EXPECT_EQ(dm2().FillHausCombo(-1, haus, &zeilen, &nummern), 1);
    EXPECT_EQ(zeilen.value(1), QStringLiteral("002 Haus 2, Hauptstraße 2"));
    EXPECT_EQ(nummern, QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    // House 0 is not in the list, so the first line is chosen and haus is changed to its number,
    // 1. Both list pointers may be null when the caller wants just the selection.
    haus = 0;
    EXPECT_EQ(dm2().FillHausBarList(-1, haus, nullptr, nullptr), 0);
    EXPECT_EQ(haus, 1);
}

TEST_F(DM2DatasetsTest, SampleKeysFillAllSlotsOfHouseOrTemplate)
{
    // Empties all slots, so that 1 and 50 are the two filled ones and the rest stand for unused
    // keys.
    Vars->Schluessel = {};
    Vars->Schluessel[1] = {1, 5, QStringLiteral("Wohnfläche"), QStringLiteral("m²"), 1, 0, true, false, true, 0};
    Vars->Schluessel[50] = {50, 0, QStringLiteral("MEA"), QStringLiteral("‰"), 1, 0, false, false, false, 0};
    dm2().CopyMusterSchluessel(2, false);
    // Slot 50 exists in EUSCHLU but not in BUSCHLU, hence 49 rows against 50. The key MEA in slot
    // 50 can therefore be looked up in EUSCHLU alone.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUSCHLU WHERE ONR = 2")), 49);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EUSCHLU WHERE ONR = 2")), 50);
    EXPECT_EQ(text(QStringLiteral("SELECT BEZ || '|' || EINHEIT || '|' || ART || '|' || WEG || '|' || ZAEHLER || '|' || ZSUMME "
                                  "FROM BUSCHLU WHERE ONR = 2 AND NR = 1")),
              QStringLiteral("Wohnfläche|m²|1|J|J|5"));
    EXPECT_EQ(text(QStringLiteral("SELECT BEZ || '|' || WEG FROM EUSCHLU WHERE ONR = 2 AND NR = 50")), QStringLiteral("MEA|N"));
    // An unused slot may hold NULL as its name, and NULL joined with text gives NULL, so the name
    // is replaced by an empty string before the comparison.
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(BEZ, '') || '|' || WEG FROM BUSCHLU WHERE ONR = 2 AND NR = 49")), QStringLiteral("|N"))
        << "unused slots are written too";
    // Every row must get a running number of its own; a repeated one would make this count smaller
    // than 49.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(DISTINCT LFDNR) FROM BUSCHLU WHERE ONR = 2")), 49);

    // With true the number is that of a template: it goes into MKRNR, and ONR stays NULL so that
    // the rows belong to no house.
    dm2().CopyMusterSchluessel(7, true);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUSCHLU WHERE MKRNR = 7 AND ONR IS NULL")), 49);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EUSCHLU WHERE MKRNR = 7")), 50);
}

TEST_F(DM2DatasetsTest, RecordCopyTakesEveryFieldAndTheCallerSetsTheKey)
{
    // The doubled quote is SQL notation for a single one. The name checks that the copy is written
    // with an apostrophe intact, and the bank code that its blanks survive.
    exec(QStringLiteral("UPDATE BANKEN SET BLZ = '100 200 30', KONTO = '4711', INHABER = 'O''Neil' WHERE NR = 1"));
    TDM_2::QueryDataset& banken = dm2().BankIBDataSet;
    banken.setParam(QStringLiteral("iart"), int64_t(0));
    banken.open();
    ASSERT_TRUE(banken.locate(QStringLiteral("NR"), int64_t(1)));
    // The copy is taken from the row that locate made current. It holds its own values, so the
    // dataset can be closed before the copy is changed and written.
    DatensatzKopie kopie = TDM_2::DuplicateRecord(banken);
    banken.close();
    // Field names are matched without regard to case. The new number must be set before Post, or
    // the copy would still carry the number 1 of its source.
    kopie.set(QStringLiteral("nr"), int64_t(9));
    kopie.set(QStringLiteral("KURZBEZ"), QStringLiteral("Kopie"));
    kopie.Post(mainConn(), QStringLiteral("BANKEN"));
    EXPECT_EQ(text(QStringLiteral("SELECT KURZBEZ || '|' || BEZEICHNUNG || '|' || BLZ || '|' || KONTO || '|' || INHABER FROM BANKEN "
                                  "WHERE NR = 9")),
              QStringLiteral("Kopie|Sparkasse|100 200 30|4711|O'Neil"));
}

TEST_F(DM2DatasetsTest, MoneyFormatsAndDisplayRulesOfTheAccounts)
{
    exec(QStringLiteral("UPDATE BANKEN SET KSTAND = 1234.5 WHERE NR = 1"));
    // Registers a mask for each dataset and field. It has to run before displayText is asked for
    // amounts; the mask is written with a comma for thousands, while the text comes out in German
    // form, 1234.5 as 1.234,50 €.
    dm2().SetMoneyDisplayFormats();
    EXPECT_EQ(dm().displayFormats.mask(QStringLiteral("KontenIBDataSet"), QStringLiteral("OPBETRAG")), QStringLiteral("#,##0.00 €"));
    EXPECT_EQ(dm().displayFormats.mask(QStringLiteral("AktBuchIBQuery"), QStringLiteral("BETRAG")), QStringLiteral("#,##0.00 €"));
    TDM_2::QueryDataset& banken = dm2().BankIBDataSet;
    banken.setParam(QStringLiteral("iart"), int64_t(0));
    banken.open();
    ASSERT_TRUE(banken.locate(QStringLiteral("NR"), int64_t(1)));
    EXPECT_EQ(banken.displayText(banken.fieldIndex(QStringLiteral("KSTAND"))), QStringLiteral("1.234,50 €"));
    EXPECT_EQ(banken.displayText(banken.fieldIndex(QStringLiteral("ONLUMSVON"))), QString()) << "no online banking";
    banken.close();

    TDM_2::QueryDataset& konten = dm2().KontenIBDataSet;
    // What was loaded earlier is dropped and read again, accounts first and balances after them,
    // because the bank's balance was changed above. Account 1200 then shows that 1234.5.
    dm2().KontenInfo.Vergessen();
    dm2().KontenInfo.LadeHaus(mainConn(), 1, false);
    dm2().KontenInfo.LadeSalden(mainConn(), false);
    konten.setParam(QStringLiteral("IONR"), int64_t(1));
    // Each line expects the number as displayed, the letter of the account class and the balance.
    // 840 is filled up to five digits, while the resident's account 100100 appears as B.001.00.
    for (const auto& [knr, erwartet] : std::vector<std::pair<int, QString>>{
             {840, QStringLiteral("00840|P|0,00 €")}, {100100, QStringLiteral("B.001.00|A|0,00 €")},
             {1200, QStringLiteral("01200|A|1.234,50 €")}, {8000, QStringLiteral("08000|E|0,00 €")}}) {
        // The account number is a parameter of the query, so the dataset is closed and opened
        // again for every account.
        konten.setParam(QStringLiteral("IKNR"), int64_t(knr));
        konten.open();
        const auto t = [&](const char* f) { return konten.displayText(konten.fieldIndex(QLatin1String(f))); };
        EXPECT_EQ(t("KNRSTR") + u'|' + t("KKLASSE") + u'|' + t("KBRUTTOWJ"), erwartet) << knr;
        konten.close();
    }
}

TEST_F(DM2DatasetsTest, ChartTemplatesFollowTheCountry)
{
    exec(QStringLiteral("INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (1, 'Deutschland', 1)"));
    exec(QStringLiteral("INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (2, 'Österreich', 2)"));
    // The country is set through a callable held in Vars. The test stops here if nothing has been
    // assigned to it, rather than calling an empty one.
    ASSERT_TRUE(Vars->SetMusterLand);
    // Must come before open, as the query picks up the country there. One row instead of two shows
    // that the template of country 1 was left out.
    Vars->SetMusterLand(2);
    TDM_2::QueryDataset& muster = dm2().MusterIBDataSet;
    muster.open();
    ASSERT_EQ(muster.rowCount(), 1);
    EXPECT_EQ(db::toString(muster.fieldValue(QStringLiteral("NAME"))), QStringLiteral("Österreich"));
    muster.close();
}

TEST(DM2DisplayRules, CodedColumnsAsShown)
{
    // Each pair holds the computed text and the expected one. The meter sum is a bit mask: 5 = 1 +
    // 4 gives Z1+Z3, and nothing is shown when the key has no meters. Decimal{750, 2} stands for
    // 7.50 and loses its last zero as 7,5%. For status 2 the sign of the amount chooses between
    // direct debit and transfer.
    const std::pair<QString, QString> faelle[] = {
        {TDM_2::KNrStrText(QStringLiteral("840")), QStringLiteral("00840")},
        {TDM_2::KNrStrText(QStringLiteral("12345")), QStringLiteral("12345")},
        {TDM_2::KNrStrText(QStringLiteral("B.001.01")), QStringLiteral("B.001.01")},
        {TDM_2::SchluesselArtText(1), QStringLiteral("Anteilig")},
        {TDM_2::SchluesselArtText(2), QStringLiteral("x Tage")},
        {TDM_2::SchluesselArtText(3), QStringLiteral("Festbetrag")},
        {TDM_2::SchluesselArtText(4), QStringLiteral("Zähler")},
        {TDM_2::SchluesselZaehlerText(QStringLiteral("J"), 5), QStringLiteral("Z1+Z3")},
        {TDM_2::SchluesselZaehlerText(QStringLiteral("N"), 5), QString()},
        {TDM_2::MwstText(db::DbValue()), QString()},
        {TDM_2::MwstText(db::Decimal{1900, 2}), QStringLiteral("19%")},
        {TDM_2::MwstText(db::Decimal{750, 2}), QStringLiteral("7,5%")},
        {TDM_2::SonUmlStatusText(1, Money()), QStringLiteral("Sollgestellt")},
        {TDM_2::SonUmlStatusText(2, Money::fromCents(100)), QStringLiteral("Sollg./Lastschr. erstellt")},
        {TDM_2::SonUmlStatusText(2, Money::fromCents(-100)), QStringLiteral("Sollg./Überw. erstellt")},
        {TDM_2::SonUmlStatusText(60, Money()), QStringLiteral("Nicht sollgestellt")},
        {TDM_2::NKGuthNaStatusText(1, true), QStringLiteral("Sollgestellt/Überw. erstellt")},
        {TDM_2::NKGuthNaStatusText(2, true), QStringLiteral("Sollgestellt/Überw. nicht erst.")},
        {TDM_2::NKGuthNaStatusText(2, false), QStringLiteral("Sollgestellt/Last. nicht erstellt")},
        {TDM_2::NKGuthNaStatusText(3, false), QString()},
        {TDM_2::NKGuthNaStatusText(4, true), QStringLiteral("Ausgezogen")},
        {TDM_2::NKGuthNaStatusText(0, false), QStringLiteral("Nicht sollgestellt")},
        {TDM_2::DatevFinanzText(QStringLiteral("J")), QStringLiteral("J")},
        {TDM_2::DatevFinanzText(QStringLiteral("N")), QString()},
        {TDM_2::OnlZeitraumText(QDate(2024, 3, 1), QDate(2024, 12, 31)), QStringLiteral("01.03 - 31.12")},
        {TDM_2::OnlZeitraumText(QDate(), QDate(2024, 12, 31)), QString()},
        {TDM_2::DateiText(QStringLiteral("C:\\Nachweise\\Brief 1.doc")), QStringLiteral("Brief 1.doc")},
        {TDM_2::DateiText(QStringLiteral("/home/a/rechnung.pdf")), QStringLiteral("rechnung.pdf")},
        {TDM_2::AuftragDruckenText(QStringLiteral("J")), QString()},
        {TDM_2::AuftragDruckenText(QStringLiteral("N")), QStringLiteral("J")},
    };
    int i = 0;
    for (const auto& [ist, soll] : faelle)
        EXPECT_EQ(ist, soll) << "case " << i++;
}

} // namespace
} // namespace kovaro::test
