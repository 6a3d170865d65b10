// The VAT-rate changeover: date condition, the new rate, the switch of templates, accounts and
// persons, the list of gross payments and their raise.

#include "erhoehung_fixture.h"

#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "payments/ust_umstellung.h"

#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Checks the move from 16 % to 19 % VAT, first as plain arithmetic and then against the books. The
// database tests share a fixture that prepares residents and owners with different VAT flags,
// rates and payment dates. They follow the data from recording the new rate, through switching the
// stored rates and listing gross payments, to raising those payments. A rollback before the stored
// values are read back makes the assertions see committed data only.
TEST(UstUmstellungRechnung, DateRatesAndGrossAmounts)
{
    // The two dates sit on either side of the limit: the last refused day gives the message, the
    // first allowed day an empty string.
    EXPECT_EQ(UstUmstellung::DatumVerweigert(QDate(2006, 12, 31)),
              QStringLiteral("Diese Funktion ist erst ab 01.01.2007 verfügbar. Ihr Systemdatum: 31.12.2006"));
    EXPECT_EQ(UstUmstellung::DatumVerweigert(QDate(2007, 1, 1)), QString());

    // Results are zero-based positions in this array: 19 % stands at 3 and 6, 16 % at 2 and 5.
    const std::array<double, 9> saetze{0, 0.07, 0.16, 0.19, 0, 0.16, 0.19, 0, 0};
    EXPECT_EQ(UstUmstellung::NeuerSatz(saetze), 6) << "the last rate of 19 % wins";
    EXPECT_EQ(UstUmstellung::AlteSaetze(saetze), (QList<int>{2, 5}));
    // Without a 19 % entry the result is 0, so position 0 doubles as "none found".
    EXPECT_EQ(UstUmstellung::NeuerSatz({0, 0.07, 0.16, 0, 0, 0, 0, 0, 0}), 0);

    struct Fall
    {
        const char* name;
        int rundung;
        double alt, erwartet;
    };
    // The net amount is kept and the tax exchanged: 580 / 1.16 * 1.19 = 595, while 520 gives
    // 533.448 and so 533.45 to the cent.
    const Fall faelle[] = {{"580.00 Ganze", 2, 580, 595}, {"116.00 Nicht Runden", 0, 116, 119},
                           {"0 stays", 2, 0, 0},         {"520.00 to the cent", 0, 520, 533.45}};
    for (const Fall& f : faelle)
        EXPECT_NEAR(UstUmstellung::NeuerBruttobetrag(f.rundung, f.alt), f.erwartet, 1e-9) << f.name;
}

// Gives each test its own settings file in a temporary folder and a changeover object working on
// the main connection.
class UstUmstellungLauf : public ErhoehungTest
{
protected:
    void SetUp() override
    {
        ErhoehungTest::SetUp();
        ini = std::make_unique<IniFile>(dir.filePath(QStringLiteral("KOVA.INI")));
        kern = std::make_unique<UstUmstellung>(mainConn());
        // House 2 is an owners' association; owner Berger of house 1 still has VAT shown.
        exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 1 WHERE ONR = 2"));
        // Z1 and Z2 make up the 696 expected in the list; Z3 is 0 but has a date, to show that a
        // raise leaves such a payment's date alone.
        exec(QStringLiteral("UPDATE BEWOHNER SET Z1 = 580, Z2 = 116, Z3 = 0, ZDATUM3 = '2006-05-01', BMWSTSATZ = 2 "
                            "WHERE ONR = 1 AND KNR = 100100"));
        // Three graduated rent steps, one before 2006, one in 2006 and one in 2007, so that a
        // raise has both steps to change and one to leave.
        exec(QStringLiteral("UPDATE BEWOHNER SET BMWSTAUSW = 'J', Z2 = 100, MIETE1 = 500, MIETDATUM1 = '2005-01-01', MIETE2 = 520, "
                            "MIETDATUM2 = '2006-01-01', MIETE3 = 540, MIETDATUM3 = '2007-01-01' WHERE ONR = 1 AND KNR = 100300"));
        exec(QStringLiteral("UPDATE BEWOHNER SET BMWSTAUSW = 'J', Z1 = 300 WHERE ONR = 2 AND KNR = 100100"));
        owner(1, 200100, 11, "Berger", "EMWSTAUSW = 'J', Z1 = 200");
        // Weber's payment already starts on 01.01.2007, the case that SchonErhoeht has to
        // recognise.
        owner(2, 200100, 21, "Weber", "EMWSTAUSW = 'J', EMWSTSATZ = 5, Z1 = 232, ZDATUM1 = '2007-01-01'");
        mainConn().commitRetaining();
    }
    void TearDown() override
    {
        // Releases the object built on the main connection before the base class tears down.
        kern.reset();
        ErhoehungTest::TearDown();
    }
    // Turns each row into one comparable string; a row without a valid date ends in a blank, as in
    // "1/3 Graf 640,00 ".
    static QStringList zeilen(const std::vector<UstErhZeile>& liste)
    {
        QStringList out;
        for (const UstErhZeile& z : liste)
            out << QStringLiteral("%1/%2 %3 %4 %5").arg(z.onr).arg(z.enr).arg(z.name, z.betrag.toString(), z.ab.toString(Qt::ISODate));
        return out;
    }

    // Declared before the INI object, so it is destroyed after it and the folder outlasts its
    // user.
    QTemporaryDir dir;
    std::unique_ptr<IniFile> ini;
    std::unique_ptr<UstUmstellung> kern;
};

TEST_F(UstUmstellungLauf, StepOneRecordsTheRateAndStepTwoMovesEverythingToIt)
{
    const std::array<double, 9> saetze{0, 0.07, 0.16, 0, 0, 0.16, 0.19, 0, 0};
    ASSERT_TRUE(UstUmstellung::SatzFestlegen(*ini, saetze, QDate(2007, 1, 2)));
    EXPECT_EQ(UstNeuStand::lesen(*ini).neuMwStSatz, 6);
    EXPECT_EQ(UstNeuStand::lesen(*ini).mwStSatzDat, QStringLiteral("02.01.2007"));

    // Templates and accounts store the percentage itself, whereas persons store a position in the
    // rate array; hence 16 here and 2 or 5 below.
    exec(QStringLiteral("INSERT INTO BUCHVORL (NR, TEXT, MWST) VALUES (1, 'Wartung', 16)"));
    exec(QStringLiteral("INSERT INTO BUCHVORL (NR, TEXT, MWST) VALUES (2, 'Bücher', 7)"));
    exec(QStringLiteral("UPDATE KONTEN SET USTVOR = 16 WHERE ONR = 1 AND KNR = 4000"));
    // Holds an old rate with the VAT flag off, the counter-case that must stay at 5.
    exec(QStringLiteral("UPDATE BEWOHNER SET BMWSTAUSW = 'N', BMWSTSATZ = 5 WHERE ONR = 1 AND KNR = 100200"));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EMWSTSATZ = 2 WHERE ONR = 1 AND KNR = 200100"));
    mainConn().commitRetaining();

    kern->KontenUmstellen(*ini, saetze, QDate(2007, 1, 3));
    // Discards anything left uncommitted, so the checks below fail if the switch did not commit
    // its own work.
    mainConn().rollback();
    EXPECT_EQ(column(QStringLiteral("SELECT MWST FROM BUCHVORL ORDER BY NR")), (QStringList{"19.00", "7.00"}));
    EXPECT_EQ(text(QStringLiteral("SELECT USTVOR FROM KONTEN WHERE ONR = 1 AND KNR = 4000")), QStringLiteral("19.00"));
    // Rates 2 and 5 move to 6 where VAT is shown.
    EXPECT_EQ(person(1, 100100, "BMWSTSATZ"), QStringLiteral("6"));
    EXPECT_EQ(person(1, 100200, "BMWSTSATZ"), QStringLiteral("5")) << "no VAT shown";
    EXPECT_EQ(person(1, 200100, "EMWSTSATZ", "EIGENTUEMER"), QStringLiteral("6"));
    EXPECT_EQ(person(2, 200100, "EMWSTSATZ", "EIGENTUEMER"), QStringLiteral("6"));
    EXPECT_EQ(ini->ReadString(QStringLiteral("INTHK"), QStringLiteral("1"), QString()), QStringLiteral("19,00"));
    EXPECT_EQ(ini->ReadString(QStringLiteral("INTHK"), QStringLiteral("2"), QString()), QStringLiteral("19,00"));
    EXPECT_EQ(UstNeuStand::lesen(*ini).mwStKonten, QStringLiteral("03.01.2007"));
}

TEST_F(UstUmstellungLauf, TheListShowsGrossPaymentsOfPersonsWithVat)
{
    exec(QStringLiteral("UPDATE BEWOHNER SET Z4 = NULL WHERE ONR = 1 AND KNR = 100100"));
    mainConn().commitRetaining();
    kern->ListeVorbereiten(true);
    mainConn().rollback();
    // Berger owns in a rental house: his flag goes. Empty payments become 0.
    EXPECT_EQ(person(1, 200100, "EMWSTAUSW", "EIGENTUEMER"), QStringLiteral("N"));
    EXPECT_EQ(person(2, 100100, "BMWSTAUSW"), QStringLiteral("N")) << "a resident of an owners' association";
    EXPECT_EQ(person(1, 100100, "Z4"), QStringLiteral("0.00"));

    // The graduated rent in force (540 from 2007) and the other kinds of the house (Z2).
    const auto liste = kern->Liste(QDate(2008, 1, 1));
    // The sums are 580 + 116 = 696 and 540 + 100 = 640; Graf's Z1 of 500 is not counted, as the
    // step in force replaces it.
    EXPECT_EQ(zeilen(liste), (QStringList{"1/1 Mustermann 696,00 2006-05-01", "1/3 Graf 640,00 ", "2/1 Weber 232,00 2007-01-01"}));
    EXPECT_FALSE(UstUmstellung::SchonErhoeht(liste[0]));
    EXPECT_TRUE(UstUmstellung::SchonErhoeht(liste[2])) << "raised from 01.01.2007 on already";
}

TEST_F(UstUmstellungLauf, TheRaiseTakesGrossPaymentsAndGraduatedStepsToNineteenPercent)
{
    kern->ListeVorbereiten(true);
    const auto liste = kern->Liste(QDate(2008, 1, 1));
    // Stops here on a wrong count, because the rows are accessed by index next.
    ASSERT_EQ(liste.size(), 3u);
    // Weber is passed in although his payment counts as raised already, and he is raised again:
    // 232 becomes 238. Leaving such rows out is therefore up to the caller.
    kern->Erhoehen({liste[0], liste[1], liste[2]}, 0);
    mainConn().rollback();

    // 580 → 595, 116 → 119; 0 stays 0 and keeps its date.
    EXPECT_EQ(person(1, 100100, "Z1 ZA1 ZDATUM1 ZADATUM1 Z2 Z3 ZA3 ZDATUM3 DRUCKWAS"),
              QStringLiteral("595.00 580.00 2007-01-01 1990-01-01 119.00 0.00 0.00 2006-05-01 1"));
    // Steps of 2006 and 2007 raised once each, 2005 left; the rent column itself stays.
    EXPECT_EQ(person(1, 100300, "MIETE1 MIETE2 MIETE3 Z1 Z2 ZA2 ZDATUM2 DRUCKWAS"),
              QStringLiteral("500.00 533.45 553.97 500.00 102.59 100.00 2007-01-01 1"));
    EXPECT_EQ(person(2, 200100, "Z1 ZA1 ZADATUM1 DRUCKWAS", "EIGENTUEMER"), QStringLiteral("238.00 232.00 2007-01-01 1"));
    EXPECT_EQ(person(1, 100200, "DRUCKWAS"), QStringLiteral("1")) << "a person not raised keeps its flag";
}

TEST_F(UstUmstellungLauf, AFailureOnTheSecondRowTakesBackTheFirst)
{
    kern->ListeVorbereiten(true);
    const auto liste = kern->Liste(QDate(2008, 1, 1));
    ASSERT_EQ(liste.size(), 3u);
    // The hook throws on Graf, who is second in the list, when Mustermann's row has already been
    // handled.
    kern->vorZeile = [](int, int knr) {
        if (knr == 100300)
            throw std::runtime_error("forced");
    };
    EXPECT_THROW(kern->Erhoehen(liste, 2), std::runtime_error);
    mainConn().rollback();
    // The old amounts of both persons show that the rows are raised together or not at all.
    EXPECT_EQ(person(1, 100100, "Z1 Z2 DRUCKWAS"), QStringLiteral("580.00 116.00 1"));
    EXPECT_EQ(person(1, 100300, "MIETE3 Z2"), QStringLiteral("540.00 100.00"));
}

} // namespace
} // namespace kovaro::test
