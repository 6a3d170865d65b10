// The merge grid: house, resident, owner, contact and owner-address rows, the fills before and
// after the recipient choice, the data source file and the progress window over recipients.
#include "bookkeeping/dm_2.h"
#include "documents/serienbrief_daten.h"
#include "documents/ui/serienbr_splash_form.h"
#include "documents/ui/serienbrief_fenster.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "masterdata/lieferanten.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace kovaro::test {
namespace {

// Today's date for the merge grid, fixed so that values chosen by date stay the same: it lies
// between the two rent steps of 2026-01-01 and 2027-06-01 and before the occupant count that
// starts in 2030.
const QDate kSbHeute(2026, 12, 16);

/// Three houses:
///   1 rental house: landlord address 900, manager 77, direct-debit bank 1 and no other bank;
///     unit 1 resident Müller (graduated rent, VAT slot 1, deposit, notice at year end),
///     unit 2 resident Berger (rent 110, no VAT shown).
///   2 owners' association without landlord address: banks 2, 3 and 4; unit 1 owner Schmidt (901).
///   3 mixed house whose manager row is missing: banks 1 and 3, no second direct-debit bank;
///     unit 1 resident Kraus (100100) and owner Huber (200100, address 902), former resident
///     Alt (100103) with former owner Lang (200103, address 903), former resident Frei (100104)
///     without owner 200104.
class SerienbriefDatenTest : public AppTest
{
protected:
    // Builds settings, master data and two open debts for each test. The order counts: units need
    // their house, the updates of residents and owners need rows that exist once the units are in,
    // and the bookings at the end need the accounts 60000 and 60100.
    void SetUp() override
    {
        AppTest::SetUp();
        m_settings = std::make_unique<QTemporaryDir>();
        e.geldSymbol = QStringLiteral("€");
        // The position is the slot stored in BMWSTSATZ: slot 1 is 19 %, slot 2 is 7 %. The last
        // valid slot is 8.
        e.mwstSatz = {0, 0.19, 0.07, 0, 0, 0, 0, 0, 0};
        e.land = 1;
        // The three fees are not added up. Each goes on the balance by itself, so a debt of 250.00
        // becomes 255.00, 260.00 and 265.00, not 255.00, 265.00 and 280.00.
        e.mahnGeb1 = Money::fromCents(500);
        e.mahnGeb2 = Money::fromCents(1000);
        e.mahnGeb3 = Money::fromCents(1500);
        // The slash at the end is required, because file names are simply appended to this path.
        e.settingsDir = m_settings->path() + u'/';
        e.heute = kSbHeute;

        // Residents and owners of the units are updated, and only the former ones (100103, 100104,
        // 200103) are inserted. Account 200104 is left out on purpose of the pairing test, which
        // needs a resident without an owner.
        for (const char* sql : {
                 "INSERT INTO BANKEN (NR, ART, BEZEICHNUNG, KONTO, BLZ, INHABER) VALUES (1, 0, 'Sparkasse', '111', '70050000', 'Haus Eins')",
                 "INSERT INTO BANKEN (NR, ART, BEZEICHNUNG, KONTO, BLZ, INHABER) VALUES (2, 0, 'Volksbank', '222', '70190000', 'WEG Zwei')",
                 "INSERT INTO BANKEN (NR, ART, BEZEICHNUNG, KONTO, BLZ, INHABER) VALUES (3, 0, 'Postbank', '333', '70010080', 'Rücklage')",
                 "INSERT INTO BANKEN (NR, ART, BEZEICHNUNG, KONTO, BLZ, INHABER) VALUES (4, 0, 'Hypo', '444', '70020270', 'Festgeld')",
                 "INSERT INTO VERWALTER (NR, VERWNAME, VERWFIRMA, VERWSTR, VERWORT, VERWMAIL) VALUES (77, 'Vera Walter', "
                 "'Walter Verwaltung', 'Amtsweg 1', '80331 München', 'vera@walter.de')",
                 "INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ESTR, EPLZORT, EBANK, EKONTO, EBLZ, EKONTOINH, EEMAIL) VALUES "
                 "(900, 'Vermieter', 'Viktor', 'Vermieterweg 9', '81000 München', 'Landesbank', '999', '70050000', 'V. Vermieter', NULL)",
                 "INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ESTR, EPLZORT, EEMAIL) VALUES (901, 'Schmidt', 'Eva', 'Ringstr. 1', "
                 "'82000 Ort', 'eva@schmidt.de')",
                 "INSERT INTO EIGADR (EIGNR, ENAME, EVNAME, ESTR, EPLZORT, EFAX) VALUES (902, 'Huber', 'Hans', 'Bergweg 2', "
                 "'83000 Berg', '089 1')",
                 "INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (903, 'Lang', 'Lea')",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, EIGNR, VERWNR, LEVBANKNR, BKVON, BKBIS, HMNAME, FRINH1) "
                 "VALUES (1, 'Mietshaus', 'Gartenweg 5', '80331 München', 0, 900, 77, 1, '2026-01-01', '2026-12-31', 'Hugo Hausmeister', 'Baujahr 1965')",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, EIGNR, VERWNR, LEVBANKNR, VBR_NAME) "
                 "VALUES (2, 'WEG Ring', 'Ringstr. 1', '82000 Ort', 1, NULL, 77, 2, 'Beate Beirat')",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, EIGNR, VERWNR, LEVBANKNR) "
                 "VALUES (3, 'Gemischt', 'Bergweg 2', '83000 Berg', 2, 902, NULL, 1)",
                 "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (1, 1, 1200)",
                 "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (2, 2, 1200)",
                 "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (2, 3, 1210)",
                 "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (2, 4, 1220)",
                 "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (3, 1, 1200)",
                 "INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (3, 3, 1210)",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ, ART, FRINH1) VALUES (1, 1, 100100, 200100, 'EG links', 'Wohnung', '3 Zimmer')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 2, 100200, 200200, 'EG rechts')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ, ART) VALUES (2, 1, 100100, 200100, '1. OG', 'Wohnung')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (3, 1, 100100, 200100, 'Dach')",
                 "UPDATE BEWOHNER SET BANREDE = 'Herr', BVNAME = 'Max', BNAME = 'Müller', BBRIEFAN = 'Sehr geehrter Herr Müller,', "
                 "BEMAIL = 'max@mueller.de', Z1 = 500, Z2 = 100, Z3 = 20, STAFFEL = 'J', MIETE1 = 600, MIETDATUM1 = '2026-01-01', "
                 "MIETE2 = 700, MIETDATUM2 = '2027-06-01', BMWSTAUSW = 'J', BMWSTSATZ = 1, KAUT_BEZ_KONTO = 'Kaution Müller', "
                 "KAUT_VEREINBART = 1500, VBEGINN = '2020-04-01', VKFRIST = 3, VZUMJAHRESENDE = 'J', ZA1 = 480, "
                 "ZDATUM1 = '2026-01-01' WHERE ONR = 1 AND KNR = 100100",
                 "UPDATE BEWOHNER SET BNAME = 'Berger', Z1 = 110, BMWSTAUSW = 'N' WHERE ONR = 1 AND KNR = 100200",
                 "UPDATE EIGENTUEMER SET EIGNR = 901, Z1 = 320, ZA1 = 300, EZBEGINN = '2018-07-01' WHERE ONR = 2 AND KNR = 200100",
                 "UPDATE BEWOHNER SET BNAME = 'Kraus', BEMAIL = 'k@kraus.de' WHERE ONR = 3 AND KNR = 100100",
                 "UPDATE EIGENTUEMER SET EIGNR = 902, Z1 = 250 WHERE ONR = 3 AND KNR = 200100",
                 "INSERT INTO BEWOHNER (ONR, KNR, ENR, BNAME) VALUES (3, 100103, 1, 'Alt')",
                 "INSERT INTO EIGENTUEMER (ONR, KNR, ENR, EIGNR, Z1) VALUES (3, 200103, 1, 903, 99)",
                 "INSERT INTO BEWOHNER (ONR, KNR, ENR, BNAME) VALUES (3, 100104, 1, 'Frei')",
                 "UPDATE ANTEILE SET S1 = 75.5, S3 = 3 WHERE ONR = 3",
                 "INSERT INTO BUCHKAUT (NR, ONR, KNR, BETRAG, EINZAHLUNG) VALUES (1, 1, 100100, 1000, 'J')",
                 "INSERT INTO BUCHKAUT (NR, ONR, KNR, BETRAG, EINZAHLUNG) VALUES (2, 1, 100100, 500, 'J')",
                 "INSERT INTO BUCHKAUT (NR, ONR, KNR, BETRAG, EINZAHLUNG) VALUES (3, 1, 100100, 200, 'N')",
                 "UPDATE OR INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 60000, 'Miete', 10) MATCHING (ONR, KNR)",
                 "UPDATE OR INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (3, 60000, 'Miete', 10) MATCHING (ONR, KNR)",
                 "UPDATE OR INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (3, 60100, 'Hausgeld', 15) MATCHING (ONR, KNR)",
             })
            execSql(mainConn(), QString::fromUtf8(sql));
        // Müller owes 250.00; Huber owes 80.00.
        zielPosten(1, 100100, 25000);
        zielPosten(3, 200100, 8000);
    }

    void TearDown() override
    {
        // Destroying the QTemporaryDir deletes the folder with the INI file and data source, so no
        // test sees the assignments of another.
        m_settings.reset();
        AppTest::TearDown();
    }

    // Books a debt: the person's account on the debit side, rent or house money on the credit
    // side. Numbers above 199999 are owners, so 200100 is booked against 60100 and 100100 against
    // 60000.
    static void zielPosten(int onr, int knr, int cents)
    {
        TBuchungDaten b;
        b.Onr = onr;
        b.KSoll = knr;
        b.KlasseSoll = knr > 199999 ? 62 : 60;
        b.KHaben = knr > 199999 ? 60100 : 60000;
        b.KlasseHaben = knr > 199999 ? 15 : 10;
        // This uses the machine's clock and not kSbHeute, so the item is 30 days old on whatever
        // day the test runs.
        b.Datum = b.WDatum = QDate::currentDate().addDays(-30);
        b.Mwst = 0;
        b.Betrag = Money::fromCents(cents);
        b.Text = QStringLiteral("Miete");
        // Bank 1 is linked to houses 1 and 3, the only ones booked on in these tests.
        b.LastBank = 1;
        b.Art = 7;
        int opNr = -1;
        // A failed ASSERT leaves only this function. The calling test is marked as failed but runs
        // on, so wrong balances further down can follow from here.
        ASSERT_GT(DM_2->WriteBuchung(b, opNr), 0);
    }

    // Writes position = index pairs into one section of KOVA.INI. Positions not named are left
    // without an entry, which the share tests rely on.
    void anteileZuordnen(const char* abschnitt, std::initializer_list<std::pair<int, int>> indexe)
    {
        IniFile ini(e.settingsDir + QStringLiteral("KOVA.INI"));
        for (const auto& [pos, index] : indexe)
            ini.WriteInteger(QString::fromLatin1(abschnitt), QString::number(pos), index);
    }

    /// The cells of one row by column number.
    static QStringList zellen(const TSerienBrForm& g, int row, std::initializer_list<int> spalten)
    {
        QStringList out;
        for (int c : spalten)
            out << g.text(row, c);
        return out;
    }

    // The settings handed to each grid. A test that needs other values changes a copy.
    SerienbriefEinstellungen e;
    std::unique_ptr<QTemporaryDir> m_settings;
};

// The column number is the contract here: a field inserted in the middle would shift all later
// ones, and the tests below, which read cells by number, would look at the wrong values.
TEST_F(SerienbriefDatenTest, FieldsKeepTheirColumnsAndHelpLines)
{
    const QStringList& f = SerienbriefFelder();
    // This has to stop the test, because the fixed columns up to 212 are read by index afterwards.
    ASSERT_EQ(f.size(), kSerienbriefFelder);
    ASSERT_EQ(SerienbriefFelderInfo().size(), kSerienbriefFelder);
    // The columns other parts address by number, and the first and last of each block.
    const std::pair<int, const char*> fest[] = {
        {0, "«B-Anrede1»"},       {3, "«B-Name1»"},       {5, "«B-Brief_Anrede1»"}, {18, "«B_Brief_Anrede2»"},
        {19, "«B_Notizen»"},      {20, "«B-Saldo»"},      {32, "«B-SUMVZ»"},        {35, "«B-VZ1_Mwstsatz»"},
        {41, "«B_Kaution_Bez»"},  {51, "«B-Vertr_KüFrist»"}, {52, "«B-Vertr_KüZum»"}, {60, "«B-VZ8_Alt»"},
        {68, "«B-VZ8_Datum»"},    {73, "«B-Anteil5»"},    {77, "«E-Name1»"},        {79, "«E-Brief_Anrede1»"},
        {93, "«E-Notizen»"},      {95, "«E-Saldo+1.Mahng..»"}, {102, "«E-Alt-Hausgeld»"}, {111, "«E-Anteil5»"},
        {112, "«Whg-Nr»"},        {127, "«Whg-Frei12»"},  {128, "«H-Nummer»"},      {137, "«H-Bank_(1)»"},
        {148, "«H-Kto_Inhaber_(3)»"}, {161, "«H-Notizen»"}, {164, "«Verw.-Straße»"}, {173, "«Hausm.-Straße»"},
        {182, "«VBR-Str.»"},      {189, "«Systemdatum»"}, {190, "«Nr.»"},           {194, "«Briefanrede»"},
        {195, "«Name»"},          {199, "«Kategorie»"},   {212, "«Notiz»"}};
    for (const auto& [c, name] : fest)
        EXPECT_EQ(f[c], QString::fromUtf8(name)) << c;
    // Each help line must contain an example, introduced by "z. B.".
    for (const QString& info : SerienbriefFelderInfo())
        EXPECT_TRUE(info.contains(QStringLiteral("z. B."))) << info.toStdString();
}

// HausWerte holds the columns 128 to 189, so an index is the column minus 128: index 2 is column
// 130, the house name. HausEigWerte holds the owner columns 74 to 111 in the same way, so index 29
// is column 103, the landlord's bank. One grid loads all three houses in turn, so leftovers of the
// previous house would show up.
TEST_F(SerienbriefDatenTest, HouseValuesByKindWithBanksLandlordAndMissingRows)
{
    TSerienBrForm g(mainConn(), *DM_2, e);
    // A single blank is not the same as an empty text here: unused bank slots of house 1 hold
    // blanks, the skipped second bank of house 3 holds empty texts.
    const QString b = QStringLiteral(" ");

    // Rental house: one bank, the other two slots hold single blanks; landlord address and bank.
    g.LoadHausDaten(1);
    ASSERT_EQ(g.HausWerte.size(), 62);
    // The kind is the value of BSONST: 0 rental house, 1 owners' association, 2 mixed.
    EXPECT_EQ(g.HausArt, 0);
    EXPECT_EQ(g.HausWerte.mid(0, 9), (QStringList{"1", "Haus", "Mietshaus", "Gartenweg 5", "80331 München", "01.01.2026",
                                                  "31.12.2026", "", ""}));
    // Each bank takes four cells: name, account, bank code and holder. Three banks fill the
    // indexes 9 to 20.
    EXPECT_EQ(g.HausWerte.mid(9, 12), (QStringList{"Sparkasse", "111", "70050000", "Haus Eins", b, b, b, b, b, b, b, b}));
    EXPECT_EQ(g.HausWerte[21], QStringLiteral("Baujahr 1965"));
    EXPECT_EQ(g.HausWerte.mid(34, 2), (QStringList{"Vera Walter", "Walter Verwaltung"}));
    EXPECT_EQ(g.HausWerte[43], QStringLiteral("Hugo Hausmeister"));
    EXPECT_EQ(g.HausWerte[61], QStringLiteral("16.12.2026"));
    ASSERT_EQ(g.HausEigWerte.size(), 38);
    EXPECT_EQ(g.HausEigWerte.mid(2, 2), (QStringList{"Viktor", "Vermieter"}));
    EXPECT_EQ(g.HausEigWerte.mid(29, 4), (QStringList{"Landesbank", "999", "70050000", "V. Vermieter"}));
    // Indexes 20 to 28 are the columns 94 to 102 with balance and house money, which a landlord
    // does not have.
    EXPECT_TRUE(g.HausEigWerte.mid(20, 9).join(QString()).isEmpty());

    // Association house without landlord address: the house keeps its values and its kind.
    g.LoadHausDaten(2);
    EXPECT_EQ(g.HausArt, 1);
    // House 1 filled this list just before. It must be emptied, or the association's letters would
    // carry the landlord of another house.
    EXPECT_TRUE(g.HausEigWerte.isEmpty());
    EXPECT_EQ(g.HausWerte.mid(0, 3), (QStringList{"2", "Haus", "WEG Ring"}));
    // The banks start at the indexes 9, 13 and 17, with the house's direct-debit bank 2 first.
    EXPECT_EQ(g.HausWerte[9], QStringLiteral("Volksbank"));
    EXPECT_EQ(g.HausWerte[13], QStringLiteral("Postbank"));
    EXPECT_EQ(g.HausWerte[17], QStringLiteral("Hypo"));
    EXPECT_EQ(g.HausWerte[34], QStringLiteral("Vera Walter"));
    EXPECT_EQ(g.HausWerte[52], QStringLiteral("Beate Beirat"));

    // Mixed house whose manager row is missing: manager values empty, house values kept; no second
    // direct-debit bank gives an empty second bank before the further bank.
    g.LoadHausDaten(3);
    EXPECT_EQ(g.HausArt, 2);
    EXPECT_EQ(g.HausWerte.mid(2, 2), (QStringList{"Gemischt", "Bergweg 2"}));
    EXPECT_EQ(g.HausWerte.mid(9, 12), (QStringList{"Sparkasse", "111", "70050000", "Haus Eins", "", "", "", "", "Postbank",
                                                   "333", "70010080", "Rücklage"}));
    // Nine cells belong to the manager. Joining them checks at once that each one is empty.
    EXPECT_TRUE(g.HausWerte.mid(34, 9).join(QString()).isEmpty());
}

TEST_F(SerienbriefDatenTest, RentalResidentRowWithRentVatDepositAndLandlord)
{
    TSerienBrForm g(mainConn(), *DM_2, e);
    // The house must be loaded before the row is filled, since the row takes its house cells and
    // the landlord from these values.
    g.LoadHausDaten(1);
    // The last argument decides about the row: true appends a new one, false refills the present
    // one, as the share test does further down.
    g.FillBewEigZeile(1, 1, 100100, 200100, true);
    ASSERT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.focusedRow(), 0);
    EXPECT_EQ(zellen(g, 0, {0, 2, 3, 5, 12}),
              (QStringList{"Herr", "Max", "Müller", "Sehr geehrter Herr Müller,", "max@mueller.de"}));
    // Balance from the person's side, each fee deepening the debt.
    EXPECT_EQ(zellen(g, 0, {20, 21, 22, 23}), (QStringList{"-250,00 €", "-255,00 €", "-260,00 €", "-265,00 €"}));
    // The graduated rent valid today in place of Z1, the sum over it, VAT at slot 1.
    EXPECT_EQ(zellen(g, 0, {24, 25, 26, 27, 32}), (QStringList{"600,00 €", "100,00 €", "20,00 €", "0,00 €", "720,00 €"}));
    // Only the first payment is split, not the sum of 720.00: 600.00 / 1.19 = 504.20 net, which
    // leaves 95.80 tax.
    EXPECT_EQ(zellen(g, 0, {33, 34, 35}), (QStringList{"504,20 €", "95,80 €", "19,00 %"}));
    // The two amounts agree although their sources differ: 1500 is stored as the agreed deposit,
    // and the payments marked 'J' give 1000 + 500. The 200 marked 'N' enters neither.
    EXPECT_EQ(zellen(g, 0, {36, 40, 41}), (QStringList{"Kaution Müller", "1.500,00 €", "1.500,00 €"}));
    // There is no end of contract, so column 47 is empty. The flag VZUMJAHRESENDE turns into the
    // words "zum Jahresende".
    EXPECT_EQ(zellen(g, 0, {46, 47, 51, 52}), (QStringList{"01.04.2020", "", "3", "zum Jahresende"}));
    // Unset values differ by type: a missing amount prints as "0,00 €", a missing date as an empty
    // text.
    EXPECT_EQ(zellen(g, 0, {53, 54, 61, 62}), (QStringList{"480,00 €", "0,00 €", "01.01.2026", ""}));
    EXPECT_EQ(zellen(g, 0, {112, 113, 114, 116}), (QStringList{"1", "Wohnung", "EG links", "3 Zimmer"}));
    // The owner fields hold the landlord; balance, house money and shares stay empty.
    EXPECT_EQ(zellen(g, 0, {76, 77, 103, 106}), (QStringList{"Viktor", "Vermieter", "Landesbank", "V. Vermieter"}));
    for (int c : {94, 95, 98, 102, 107, 111})
        EXPECT_EQ(g.text(0, c), QString()) << c;
    EXPECT_EQ(zellen(g, 0, {128, 130, 189}), (QStringList{"1", "Mietshaus", "16.12.2026"}));
    // From column 190 on the cells belong to contacts and address numbers, which a resident's row
    // does not fill.
    EXPECT_EQ(g.text(0, 190), QString());
}

// A resident who owes 90.50 and has no letter salutation stored: the balance fields show the debt
// as their help lines promise, in letters and in dunning letters, and the salutation fields name
// the person, built from salutation, title and name.
TEST_F(SerienbriefDatenTest, BalanceAndLetterSalutationOfAResidentWhoOwes)
{
    // The two persons cover two cases. The first has no stored salutation, so the whole text is
    // built. The second has "Sehr geehrter Herr" without a name, which is completed with name and
    // comma.
    execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET BANREDE = 'Frau', BTITEL = 'Dr.', BVNAME = 'Wera', BNAME = 'Wolf', "
                                       "BBRIEFAN = NULL, BANREDE2 = 'Herr', BNAME2 = 'Wolf', BBRIEFAN2 = 'Sehr geehrter Herr' "
                                       "WHERE ONR = 1 AND KNR = 100200"));
    // Booked on top of the base data, where this account has no debt: 9050 cents are the 90.50
    // expected below.
    zielPosten(1, 100200, 9050);
    {
        TSerienBrForm g(mainConn(), *DM_2, e);
        g.LoadHausDaten(1);
        g.FillBewEigZeile(1, 2, 100200, 200200, true);
        EXPECT_EQ(zellen(g, 0, {5, 18}), (QStringList{"Sehr geehrte Frau Dr. Wolf,", "Sehr geehrter Herr Wolf,"}));
        // Outside dunning a debt is negative and the fee deepens it: -90.50 - 5.00 = -95.50.
        EXPECT_EQ(zellen(g, 0, {20, 21}), (QStringList{"-90,50 €", "-95,50 €"}));
        // The landlord's address of the rental house has no letter salutation and no short one.
        EXPECT_EQ(g.text(0, 79), QStringLiteral("Sehr geehrte Damen und Herren,"));
    }
    // Dunning letters as the recipient dialog hands them over: the recipients come from the
    // accounts' open amounts, without a dunning list.
    SerienEmpfaenger emp;
    emp.gruppe = 1;
    // Dunning mode with no list set: the amounts have to come from the account itself.
    emp.mahnModus = true;
    TSerienBrForm g(mainConn(), *DM_2, e);
    g.FillAusListe({QStringLiteral("H001 B.002.00 Wolf")}, emp);
    ASSERT_EQ(g.rowCount(), 1);
    // The same debt as above, now without its sign, so the fee is added: 90.50 + 5.00 = 95.50.
    EXPECT_EQ(zellen(g, 0, {20, 21}), (QStringList{"90,50 €", "95,50 €"}));
    EXPECT_EQ(g.text(0, 5), QStringLiteral("Sehr geehrte Frau Dr. Wolf,"));
}

TEST_F(SerienbriefDatenTest, VatOfTheFirstPaymentByCountry)
{
    struct Fall
    {
        const char* name;
        int land;
        const char* ausweisen;
        // Slot 9 lies behind the last entry of the rate table. It must count as "no VAT" and not
        // be used as an index.
        int slot;
        QStringList erwartet;
    };
    const Fall faelle[] = {
        {"Austria without VAT shown, rent 110", 2, "N", 0, {"100,00 €", "10,00 €", "10,00 %"}},
        {"Austria with VAT shown", 2, "J", 0, {"91,67 €", "18,33 €", "20,00 %"}},
        {"Germany, slot 2", 1, "J", 2, {"102,80 €", "7,20 €", "7,00 %"}},
        {"Germany without VAT shown", 1, "N", 1, {"110,00 €", "0,00 €", "0 %"}},
        {"VAT shown with a slot outside 1..8", 1, "J", 9, {"110,00 €", "0,00 €", "0 %"}},
    };
    for (const Fall& f : faelle) {
        execSql(mainConn(), QStringLiteral("UPDATE BEWOHNER SET BMWSTAUSW = '%1', BMWSTSATZ = %2 WHERE ONR = 1 AND KNR = 100200")
                                .arg(QString::fromLatin1(f.ausweisen))
                                .arg(f.slot));
        // The country is part of the settings, so each case gets its own copy and its own grid,
        // and the shared settings stay German.
        SerienbriefEinstellungen land = e;
        land.land = f.land;
        TSerienBrForm g(mainConn(), *DM_2, land);
        g.LoadHausDaten(1);
        g.FillBewEigZeile(1, 2, 100200, 200200, true);
        // Without VAT the whole amount is net and the rate reads "0 %", without the decimals that
        // real rates have.
        EXPECT_EQ(zellen(g, 0, {33, 34, 35}), f.erwartet) << f.name;
    }
}

// Shares are looked up in two steps: KOVA.INI assigns an index to each of the five positions, and
// the index selects the key column in ANTEILE. Residents and owners have separate sections and
// different rules for a missing entry.
TEST_F(SerienbriefDatenTest, MixedHouseRowCarriesResidentAndOwnerWithShareKeys)
{
    // No [BAntZu] entries: all five resident shares are S1. Owners: key 50 + index; position 5 on
    // resident key 2 reads the occupant count valid today.
    anteileZuordnen("EAntZu", {{1, 2}});
    // Index 2 in the owners' section leads to column S52, which is set on the owner's account and
    // not on the resident's.
    execSql(mainConn(), QStringLiteral("UPDATE ANTEILE SET S52 = 12.5 WHERE ONR = 3 AND KNR = 200100"));
    TSerienBrForm g(mainConn(), *DM_2, e);
    g.LoadHausDaten(3);
    g.FillBewEigZeile(3, 1, 100100, 200100, true);
    EXPECT_EQ(g.text(0, 3), QStringLiteral("Kraus"));
    EXPECT_EQ(zellen(g, 0, {69, 70, 71, 72, 73}), (QStringList(5, QStringLiteral("75,50"))));
    // No stored letter salutation: the general one, never an empty line.
    EXPECT_EQ(zellen(g, 0, {76, 77, 79}), (QStringList{"Hans", "Huber", "Sehr geehrte Damen und Herren,"}));
    // Huber's own debt of 80.00 and his house money. In a mixed house the owner has a balance,
    // unlike the landlord of a rental house.
    EXPECT_EQ(zellen(g, 0, {94, 95, 98}), (QStringList{"-80,00 €", "-85,00 €", "250,00 €"}));
    // Position 2 has no entry and gives 0,00, while a resident's position without an entry falls
    // back to S1.
    EXPECT_EQ(zellen(g, 0, {107, 108}), (QStringList{"12,50", "0,00"}));
    EXPECT_EQ(g.text(0, 114), QStringLiteral("Dach"));
    // No manager row: the house still gives its values.
    EXPECT_EQ(g.text(0, 130), QStringLiteral("Gemischt"));

    // Written after the grid was created and after its first fill. The next fill must still see
    // it, so the assignment cannot be kept from the start. Index 1 means key 2 for residents.
    anteileZuordnen("BAntZu", {{5, 1}});
    // On 2026-12-16 the valid count is 2: it replaced the 3 of 2020, and the 7 only starts in
    // 2030. The 9 belongs to another PTNR and must not be added.
    for (const char* sql : {"INSERT INTO PERSONEN (LFNR, ONR, KNR, ANZ, AB, PTNR) VALUES (1, 3, 100100, 3, '2020-01-01', 1)",
                            "INSERT INTO PERSONEN (LFNR, ONR, KNR, ANZ, AB, PTNR) VALUES (2, 3, 100100, 2, '2025-06-01', 1)",
                            "INSERT INTO PERSONEN (LFNR, ONR, KNR, ANZ, AB, PTNR) VALUES (3, 3, 100100, 7, '2030-01-01', 1)",
                            "INSERT INTO PERSONEN (LFNR, ONR, KNR, ANZ, AB, PTNR) VALUES (4, 3, 100100, 9, '2024-01-01', 2)"})
        execSql(mainConn(), QString::fromLatin1(sql));
    // With false the row is overwritten, so the row count stays at 1 while column 73 changes from
    // 75,50 to 2,00.
    g.FillBewEigZeile(3, 1, 100100, 200100, false);
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.text(0, 73), QStringLiteral("2,00"));
}

// The owner that belongs to a resident has the same number plus 100000: 100103 pairs with 200103.
// The entries switch from house 3 to 1 and back to 3, so house values kept from the entry before
// would show up in column 128.
TEST_F(SerienbriefDatenTest, ChosenResidentsPairWithTheirOwnersAndReloadTheHouse)
{
    SerienEmpfaenger emp;
    emp.gruppe = 1;
    TSerienBrForm g(mainConn(), *DM_2, e);
    g.FillAusListe({QStringLiteral("H003 B.001.03 Alt"), QStringLiteral("H003 B.001.04 Frei"),
                    QStringLiteral("H001 B.001.00 Müller"), QStringLiteral("H003 E.001.00 Huber")},
                   emp);
    // One row per entry, in the order of the list.
    ASSERT_EQ(g.rowCount(), 4);
    // B.001.03 with owner 200103.
    EXPECT_EQ(zellen(g, 0, {3, 77, 98, 128}), (QStringList{"Alt", "Lang", "99,00 €", "3"}));
    // B.001.04 without owner 200104: owner fields empty, amounts and balances zero.
    EXPECT_EQ(zellen(g, 1, {3, 77, 94, 97, 98, 107}), (QStringList{"Frei", "", "0,00 €", "0,00 €", "0,00 €", "0,00"}));
    // The next house is loaded for the next entry; an owner entry fills the row of the unit's resident.
    EXPECT_EQ(zellen(g, 2, {3, 77, 128}), (QStringList{"Müller", "Vermieter", "1"}));
    // The entry names only the owner, yet the row also has resident Kraus, because both belong to
    // the same unit.
    EXPECT_EQ(zellen(g, 3, {3, 77, 128}), (QStringList{"Kraus", "Huber", "3"}));
}

TEST_F(SerienbriefDatenTest, DunningModeTakesTheDunningList)
{
    // Puts Müller on the dunning list. Huber's account is left as it is, so his debt of 80.00 does
    // not appear there.
    execSql(mainConn(), QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 1 WHERE ONR = 1 AND KNR = 100100"));
    reports::QueryDataset liste(mainConn(), QStringLiteral("select * from GET_MAHNLISTE(:ONRVON,:ONRBIS,:MAHNST,:RMAHNAB) "
                                                           "where KONTO>100000 and Betrag<>0 order by haus, konto"));
    liste.setParam(QStringLiteral("ONRVON"), db::DbValue(int64_t(1)));
    liste.setParam(QStringLiteral("ONRBIS"), db::DbValue(int64_t(3)));
    liste.setParam(QStringLiteral("MAHNST"), db::DbValue(int64_t(4)));
    liste.setParam(QStringLiteral("RMAHNAB"), db::DbValue(int64_t(0)));
    liste.open();
    // Reads the rows of the query, so it must be open by now. The single entry expected is
    // Müller's.
    const MahnlisteBetraege betraege = MahnlisteAus(liste);
    ASSERT_EQ(betraege.size(), 1u);

    SerienEmpfaenger emp;
    emp.gruppe = 1;
    emp.mahnModus = true;
    // Only a pointer is handed over: the amounts must live until the grid is filled.
    emp.mahnliste = &betraege;
    TSerienBrForm g(mainConn(), *DM_2, e);
    g.FillAusListe({QStringLiteral("H001 B.001.00 Müller"), QStringLiteral("H003 B.001.00 Kraus")}, emp);
    // The list amount of 250.00 is shown without a sign, and each fee is added to it by itself.
    EXPECT_EQ(zellen(g, 0, {20, 21, 22, 23}), (QStringList{"250,00 €", "255,00 €", "260,00 €", "265,00 €"}));
    // Not on the list: zero, and the fees alone, for resident and owner alike (Huber owes, but is
    // not on this list).
    EXPECT_EQ(zellen(g, 1, {20, 21, 22, 23}), (QStringList{"0,00 €", "5,00 €", "10,00 €", "15,00 €"}));
    // Huber really owes 80.00. With a list given, the list decides and not the account, so he
    // shows zero plus the fees.
    EXPECT_EQ(zellen(g, 1, {94, 95, 96, 97}), (QStringList{"0,00 €", "5,00 €", "10,00 €", "15,00 €"}));
    // The fields' hints say so, for residents and owners: negative is owed, a dunning letter drops the sign.
    for (int feld : {20, 21, 22, 23, 94, 95, 96, 97}) {
        const QString info = SerienbriefFelderInfo().value(feld);
        EXPECT_TRUE(info.contains(QStringLiteral("z. B. -2")) && info.contains(QStringLiteral("im Mahnbrief")) &&
                    info.endsWith(QStringLiteral("ohne Vorzeichen")))
            << feld << qPrintable(info);
    }
}

TEST_F(SerienbriefDatenTest, ContactsInEMailModeWithTheirListsAndUnitContext)
{
    // Four contacts for the filters: 11 and 13 have a mail address, 12 has none, and 14 has a mail
    // address but also a LIEFKNR, which makes it a supplier.
    for (const char* sql : {"INSERT INTO LIEFERAN (KNR, NAME, ZUSATZ, STRASSE, PLZ, ORT, EMAIL, BRANCHE, ONR) VALUES "
                            "(11, 'Anna Arzt', 'Praxis', 'Weg 1', '80000', 'München', 'anna@arzt.de', 'Ärzte', 3)",
                            "INSERT INTO LIEFERAN (KNR, NAME, ORT) VALUES (12, 'Bernd Bau', 'Ulm')",
                            "INSERT INTO LIEFERAN (KNR, NAME, EMAIL) VALUES (13, 'Carla Chemie', 'c@chemie.de')",
                            "INSERT INTO LIEFERAN (KNR, LIEFKNR, NAME, EMAIL) VALUES (14, 70001, 'Dora Dach', 'd@dach.de')"})
        execSql(mainConn(), QString::fromUtf8(sql));
    SerienEmpfaenger emp;
    emp.gruppe = 3;
    // Output 18 is the mail mode, which keeps only contacts with a mail address. Further down, 44
    // does the same for fax numbers, and 3 asks for neither.
    emp.berichtAusgabe = 18;
    emp.onr = 3;
    // The two accounts give the unit that the letter is about. They fill the resident and owner
    // cells of each contact's row.
    emp.bewKnr = 100100;
    emp.eigKnr = 200100;
    // The contact already chosen. Its entry goes to the list of recipients (BDstList), the others
    // to the list to choose from (BSrcList).
    emp.kontaktKnr = 13;
    TSerienBrForm g(mainConn(), *DM_2, e);
    g.FillEmpfaenger(emp);
    // True because no contacts were handed over and the grid had to read them itself. With a given
    // list it is false.
    EXPECT_TRUE(g.KontakteGeoeffnet);
    // Only contacts with an address, suppliers (group 4) left out.
    ASSERT_EQ(g.rowCount(), 2);
    ASSERT_EQ(emp.BSrcList.size(), 1);
    ASSERT_EQ(emp.BDstList.size(), 1);
    const QString anna = QStringLiteral("Anna Arzt Praxis, Weg 1, 80000 München <anna@arzt.de>");
    // The visible text is padded to 300 characters and the number follows, so the choice can be
    // traced back to its record without reading the text.
    EXPECT_EQ(emp.BSrcList[0], anna.leftJustified(300) + QStringLiteral("11"));
    EXPECT_EQ(emp.BDstList[0], QStringLiteral("Carla Chemie <c@chemie.de>").leftJustified(300) + QStringLiteral("13"));
    EXPECT_EQ(zellen(g, 0, {190, 191, 195, 199, 204}), (QStringList{"11", "3", "Anna Arzt", "Ärzte", "anna@arzt.de"}));
    // The contact's row carries the unit of the letter and the house.
    EXPECT_EQ(zellen(g, 0, {3, 77, 130}), (QStringList{"Kraus", "Huber", "Gemischt"}));

    // After the choice: exactly the chosen entries, located by their numbers.
    g.FillAusListe({emp.BDstList[0], emp.BSrcList[0]}, emp);
    // The rows follow the order of the choice, Carla before Anna, not the order in which the
    // contacts were read.
    ASSERT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.text(0, 195), QStringLiteral("Carla Chemie"));
    EXPECT_EQ(g.text(1, 195), QStringLiteral("Anna Arzt"));

    // Contacts the windows show come from the caller, in their order; fax mode needs a fax number.
    emp.kontakte = QList<int>{14, 12};
    emp.berichtAusgabe = 3;
    g.FillEmpfaenger(emp);
    EXPECT_FALSE(g.KontakteGeoeffnet);
    // Supplier 14 stays in although the group is 3: a list from the caller is neither filtered by
    // group nor sorted again.
    EXPECT_EQ(zellen(g, 0, {195}) + zellen(g, 1, {195}), (QStringList{"Dora Dach", "Bernd Bau"}));
    // Without a street its part is left out. The empty postcode still leaves its blank, hence two
    // blanks before "Ulm". Since contact 13 is not in the list, nothing is preselected and both
    // entries are in the source list.
    EXPECT_EQ(emp.BSrcList[1], QStringLiteral("Bernd Bau,  Ulm").leftJustified(300) + QStringLiteral("12"));
    // Neither 14 nor 12 has a fax number, so no row remains, and the entries of the previous fill
    // must be gone too.
    emp.berichtAusgabe = 44;
    g.FillEmpfaenger(emp);
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_TRUE(emp.BSrcList.isEmpty());
}

// For owner addresses, column 190 takes the address number. The house cells come from the house of
// the letter, which need not be one the owner belongs to: Huber appears with house 2.
TEST_F(SerienbriefDatenTest, OwnerAddressRowsCarryTheirNumber)
{
    SerienEmpfaenger emp;
    emp.gruppe = 5;
    emp.onr = 2;
    emp.eigNr = 902;
    // Fax mode: 902 is the only address with a fax number, so one of four remains.
    emp.berichtAusgabe = 44;
    TSerienBrForm g(mainConn(), *DM_2, e);
    g.FillEmpfaenger(emp);
    EXPECT_TRUE(g.EigAdrGeoeffnet);
    ASSERT_EQ(g.rowCount(), 1);
    EXPECT_EQ(zellen(g, 0, {76, 77, 80, 190, 130}), (QStringList{"Hans", "Huber", "Bergweg 2", "902", "WEG Ring"}));
    // Address 902 was given as chosen, so its entry is in the recipients' list. The fax number is
    // shown in place of a mail address.
    EXPECT_EQ(emp.BDstList, QStringList{QStringLiteral("Huber Hans, Bergweg 2, 83000 Berg <Fax: 089 1>").leftJustified(300) +
                                        QStringLiteral("902")});

    emp.berichtAusgabe = 3;
    // Restricts the rows to the one address in eigNr. Without it output 3, which has no filter,
    // would bring all addresses.
    emp.einzelEigAdr = true;
    emp.eigNr = 901;
    g.FillEmpfaenger(emp);
    ASSERT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.text(0, 77), QStringLiteral("Schmidt"));
    // The first 300 characters are blank on purpose: only the number behind them may be used to
    // find the address.
    g.FillAusListe({QString(300, u' ') + QStringLiteral("903"), QString(300, u' ') + QStringLiteral("900")}, emp);
    EXPECT_EQ(zellen(g, 0, {77, 190}) + zellen(g, 1, {77, 190}), (QStringList{"Lang", "903", "Vermieter", "900"}));
}

// No open window and an empty list are different answers. Without a window there is no value, and
// the grid then reads the contacts from the database.
TEST_F(SerienbriefDatenTest, ContactsOfTheOpenWindows)
{
    // Neither window shows: the merge grid reads the contacts itself.
    EXPECT_FALSE(SerienbriefKontakteDerFenster().has_value());
    TLiefEdDlg ed;
    ed.Laden(LiefSatz::Neu(42), false);
    // Only a visible window counts: the record is loaded before, and after hide() the same window
    // no longer supplies its contact.
    ed.show();
    EXPECT_EQ(SerienbriefKontakteDerFenster(), std::optional<QList<int>>(QList<int>{42}));
    ed.hide();
    EXPECT_FALSE(SerienbriefKontakteDerFenster().has_value());
}

/// A progress stand-in that answers "cancel" after `abbruchNach` recipients.
class SbFortschrittProbe : public SerienbriefFortschritt
{
public:
    // Keeps a reference to the log, which has to outlive the probe because the destructor still
    // writes to it.
    SbFortschrittProbe(QStringList& log, int abbruchNach) : m_log(log), m_abbruchNach(abbruchNach) {}
    // The entry "fertig" marks the moment at which the run lets go of its progress window.
    ~SbFortschrittProbe() override { m_log << QStringLiteral("fertig"); }
    void setText(const QString& text) override { m_log << text; }
    void setStep(double) override {}
    void StepIt() override { ++m_schritte; }
    // A limit of 0 means that the run is not cancelled.
    bool Abgebrochen() override { return m_abbruchNach > 0 && m_schritte >= m_abbruchNach; }

private:
    QStringList& m_log;
    int m_abbruchNach;
    int m_schritte = 0;
};

// The start function is called only for six or more recipients and gets their number. It hands
// over ownership, so the progress object ends with the run.
TEST_F(SerienbriefDatenTest, ProgressFromSixRecipientsUpAndCancelBetweenThem)
{
    SerienEmpfaenger emp;
    emp.gruppe = 1;
    TSerienBrForm g(mainConn(), *DM_2, e);
    QStringList log;
    QList<int> gezeigt;
    const auto starter = [&](int abbruchNach) {
        // The limit is captured by value, because the outer parameter no longer exists when the
        // grid calls the inner function. The log and the counts are captured by reference to be
        // checked afterwards.
        return [&, abbruchNach](int anzahl) -> std::unique_ptr<SerienbriefFortschritt> {
            gezeigt << anzahl;
            return std::make_unique<SbFortschrittProbe>(log, abbruchNach);
        };
    };
    const QStringList fuenf(5, QStringLiteral("H001 B.001.00 Müller"));
    g.FillAusListe(fuenf, emp, starter(0));
    // With five recipients the start function must not be called at all, though the rows are still
    // filled.
    EXPECT_TRUE(gezeigt.isEmpty());
    EXPECT_EQ(g.rowCount(), 5);

    g.FillAusListe(fuenf + QStringList{QStringLiteral("H001 B.002.00 Berger")}, emp, starter(0));
    EXPECT_EQ(gezeigt, QList<int>{6});
    EXPECT_EQ(g.rowCount(), 6);
    // An empty text is set before the first recipient's name.
    EXPECT_EQ(log.first(), QString());
    // The last recipient's text comes right before "fertig", so the progress object is already
    // gone when the call returns.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"H001 B.002.00 Berger", "fertig"}));

    // A cancel is read after the current recipient.
    log.clear();
    // Ten recipients, cancelled after the second: the two finished rows stay in the grid.
    g.FillAusListe(fuenf + fuenf, emp, starter(2));
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(log.last(), QStringLiteral("fertig"));
}

TEST_F(SerienbriefDatenTest, DataSourceFileByteForByte)
{
    // The values contain what could break a file separated by semicolons: a semicolon, quotation
    // marks and a line break inside a field, besides umlauts and the euro sign.
    execSql(mainConn(), QString::fromUtf8("INSERT INTO LIEFERAN (KNR, NAME, ZUSATZ, ORT, NOTIZ) VALUES (21, 'Ärger & Co; \"Zentrale\"', "
                                          "'Kosten in €', 'Köln', 'Zeile 1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Zeile 2')"));
    SerienEmpfaenger emp;
    emp.gruppe = 4;
    emp.kontakte = QList<int>{21};
    TSerienBrForm g(mainConn(), *DM_2, e);

    // No rows: the header alone.
    g.clear();
    ASSERT_TRUE(g.WriteDatenquelle());
    QFile leer(e.settingsDir + QStringLiteral("serienbr.doc"));
    ASSERT_TRUE(leer.open(QIODevice::ReadOnly));
    const QByteArray kopf = leer.readAll();
    // Closed before the second write, which has to replace the file at the same path.
    leer.close();

    emp.onr = -1;
    g.FillEmpfaenger(emp);
    ASSERT_EQ(g.rowCount(), 1);
    ASSERT_TRUE(g.WriteDatenquelle());
    QFile datei(e.settingsDir + QStringLiteral("serienbr.doc"));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray bytes = datei.readAll();
    QFile fixture(testDataPath(QStringLiteral("documents/data/serienbr_kontakt.doc")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray erwartet = fixture.readAll();
    // Compares raw bytes, so encoding, quoting and line ends count as well as the text. It also
    // fails if the second write appended to the header file instead of replacing it.
    EXPECT_EQ(bytes, erwartet);
    // The header reaches up to the first CRLF, and the 2 includes that line end. An empty grid
    // must write exactly the same header as a filled one.
    EXPECT_EQ(kopf, erwartet.left(erwartet.indexOf("\r\n") + 2));
    // « and » as single bytes, no byte-order mark.
    EXPECT_TRUE(kopf.startsWith("\xAB" "B-Anrede1" "\xBB;"));
}

TEST_F(SerienbriefDatenTest, UnwritableDataSourceShowsTheMessageAndKeepsTheGrid)
{
    // The file's place is taken by a folder: it cannot be replaced, also not by an administrator.
    ASSERT_TRUE(QDir(e.settingsDir).mkpath(QStringLiteral("serienbr.doc/belegt")));
    SerienEmpfaenger emp;
    emp.gruppe = 1;
    TSerienBrForm g(mainConn(), *DM_2, e);
    g.FillAusListe({QStringLiteral("H001 B.001.00 Müller")}, emp);
    // Taken before the failing write, to compare the cells afterwards.
    const QStringList davor = zellen(g, 0, {3, 20, 128});
    EXPECT_FALSE(g.WriteDatenquelle());
    // One failure, one message. It must name the full path, so that the user can find the folder
    // concerned.
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages().first().text,
              QStringLiteral("Datenquelle ") + e.settingsDir +
                  QStringLiteral("serienbr.doc konnte nicht erstellt werden. Bitte stellen Sie sicher, dass Sie Schreibrechte "
                                 "in den angegebenen Ordner haben."));
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(zellen(g, 0, {3, 20, 128}), davor);
}

TEST_F(SerienbriefDatenTest, ProgressWindowCancelsBetweenRecipientsAndShowsMailStatus)
{
    SerienEmpfaenger emp;
    emp.gruppe = 1;
    TSerienBrForm g(mainConn(), *DM_2, e);
    QStringList status;
    const SerienbriefFortschrittStart fenster = TSerienbrSplashForm::starter();
    // The user clicks "Abbruch" while the first recipient is filled.
    const SerienbriefFortschrittStart mitKlick = [&](int anzahl) {
        // The real window is created first and then checked inside the callback, since it exists
        // only while the run lasts.
        std::unique_ptr<SerienbriefFortschritt> f = fenster(anzahl);
        auto* w = TSerienbrSplashForm::aktuell();
        // Compared as pointers to the common interface: the window is also a widget, and the
        // address of its interface part may differ from that of the whole object.
        EXPECT_EQ(static_cast<SerienbriefFortschritt*>(w), f.get());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Bitte warten..."));
        // The total comes from the number handed to the start function, here seven entries.
        EXPECT_EQ(w->LabelMax->text(), QStringLiteral("von 7"));
        EXPECT_EQ(w->cxLabelUeberschrift->text(), QStringLiteral("Datenquelle wird erstellt:"));
        // The mail component's status lines show in the open window.
        Vars->SMTPStatus(QStringLiteral("Error: 550 mailbox unavailable"));
        EXPECT_EQ(w->LabelSendStatus->text(), QStringLiteral("Error: 550 mailbox unavailable"));
        // Saves a picture to the folder in KOVARO_SCREENSHOTS, or to the temporary folder if that
        // is not set. The result is not checked, so a failed save does not fail the test.
        w->grab().save(qEnvironmentVariable("KOVARO_SCREENSHOTS", QDir::tempPath()) + QStringLiteral("/serienbr_splash_form.png"));
        // The click is only queued here and arrives once the run lets Qt handle events. Clicking
        // directly would cancel before the first recipient was begun.
        QTimer::singleShot(0, w->cxButtonAbbruch, &QPushButton::click);
        return f;
    };
    g.FillAusListe(QStringList(7, QStringLiteral("H001 B.001.00 Müller")), emp, mitKlick);
    // One of seven rows: the recipient in progress is finished, and the cancel takes effect after
    // it.
    EXPECT_EQ(g.rowCount(), 1);
    // Closed at the end, and the status hook with it.
    EXPECT_EQ(TSerienbrSplashForm::aktuell(), nullptr);
    // A hook left in place would send later mail status texts to a window that no longer exists.
    EXPECT_FALSE(bool(Vars->SerienbriefStatus));
    // The status text sent above is kept in the shared Vars object, so it is removed for whatever
    // runs next.
    Vars->SmtpStatusListe.clear();
}

} // namespace
} // namespace kovaro::test
