// The options, captions and kept settings of the statement choice dialog by mode and house kind.
#include "foundation/ini_file.h"
#include "statements/abr_optionen.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

TEST(FrontEndOptions, EachModeShowsItsOptions)
{
    // Each row holds the mode, house kind and country, then the expected flags in the order of the
    // checks below. Mode 3 depends on the house kind: kind 1 shows opGN, while kind 2 shows hgbVZ,
    // wegBanken and auswahl instead.
    struct Fall
    {
        int modus, hausArt, land;
        bool ust, hgbVZ, opGN, umlZuerst, eigMitBew, wegBanken, rechNr, kostenArt, runden, auswahl;
    } const faelle[] = {
        {1, 0, 1, false, false, false, false, false, false, true, true, true, false},
        {1, 2, 2, true, false, false, false, true, false, true, true, true, false}, // Austria shows VAT
        {2, 2, 1, true, false, false, false, true, false, true, true, true, true},
        {3, 1, 1, true, false, true, true, false, false, true, false, false, false},
        {3, 2, 1, true, true, false, true, false, true, true, false, false, true},
        {4, 1, 1, true, false, false, true, false, false, false, false, true, false},
        {5, 2, 1, true, false, false, false, false, false, false, false, true, false},
    };
    for (const Fall& f : faelle) {
        const AbrSichtbarkeit s = SichtbareOptionen(f.modus, f.hausArt, f.land);
        // The label leaves out the country, which is enough while no two rows share both mode and
        // house kind. A new row that differs only by country would need it added.
        const std::string fall = std::to_string(f.modus) + "/" + std::to_string(f.hausArt);
        EXPECT_EQ(s.ust, f.ust) << fall;
        EXPECT_EQ(s.hgbVZ, f.hgbVZ) << fall;
        EXPECT_EQ(s.opGN, f.opGN) << fall;
        EXPECT_EQ(s.umlZuerst, f.umlZuerst) << fall;
        EXPECT_EQ(s.eigMitBew, f.eigMitBew) << fall;
        EXPECT_EQ(s.wegBanken, f.wegBanken) << fall;
        EXPECT_EQ(s.rechNr, f.rechNr) << fall;
        EXPECT_EQ(s.kostenArt, f.kostenArt) << fall;
        EXPECT_EQ(s.runden, f.runden) << fall;
        EXPECT_EQ(s.auswahl, f.auswahl) << fall;
    }
}

// The house kind changes the title within a mode: modes 3 and 5 say "E/B gemeinsam" for kind 2,
// while for kind 1 mode 3 drops the addition and mode 5 names the owners.
TEST(FrontEndOptions, CaptionsAndTabsByMode)
{
    EXPECT_EQ(ModusTexte(1, 0).titel, QStringLiteral("NK-Abrechnung Bewohner"));
    EXPECT_EQ(ModusTexte(2, 2).titel, QStringLiteral("WEG-Abrechnung (E/B getrennt)"));
    EXPECT_EQ(ModusTexte(3, 2).titel, QStringLiteral("WEG-Abrechnung (E/B gemeinsam)"));
    EXPECT_EQ(ModusTexte(3, 1).titel, QStringLiteral("WEG-Abrechnung"));
    EXPECT_EQ(ModusTexte(5, 1).titel, QStringLiteral("Wirtschaftsplan (Eigentümer)"));
    EXPECT_EQ(ModusTexte(5, 2).titel, QStringLiteral("Wirtschaftsplan (E/B gemeinsam)"));
    const AbrModusTexte m3 = ModusTexte(3, 1);
    EXPECT_TRUE(m3.textEigentuemer);
    EXPECT_FALSE(m3.textBewohner);
    EXPECT_EQ(m3.quelle, QStringLiteral("Eigentümer"));
    EXPECT_EQ(m3.hilfe, 56);
    // Mode 10 has no statement data to show, unlike the statement modes above.
    EXPECT_FALSE(ModusTexte(10, 0).abrechnungsdaten);
}

TEST(FrontEndOptions, InstalmentMonthsPlaceAndRounding)
{
    // Pairs of stored code and months between instalments. Code 9 is unknown and returns the
    // second argument; 7 is used for it because no known code yields 7, so the fallback can't be
    // mistaken for a mapped value.
    const std::pair<int, int> monate[] = {{1, 1}, {2, 3}, {3, 6}, {4, 12}, {5, 2}, {9, 7}};
    for (auto [soll, erwartet] : monate)
        EXPECT_EQ(ZahlMonateAusSoll(soll, 7), erwartet) << soll;
    // A leading postal code is cut off, and a place without one comes back unchanged.
    EXPECT_EQ(AusstellungsortAusIni(QStringLiteral("80331 München")), QStringLiteral("München"));
    EXPECT_EQ(AusstellungsortAusIni(QStringLiteral("Augsburg")), QStringLiteral("Augsburg"));
    EXPECT_EQ(RundenAufStufe(1), 10);
    EXPECT_EQ(RundenAufStufe(3), 1);
    EXPECT_EQ(RundenAufStufe(4), 0);
    // The two periods share July to December 2010, yet an overlap is not enough to count as a
    // common period.
    EXPECT_FALSE(GemeinsamerZeitraum(QDate(2010, 1, 1), QDate(2010, 12, 31), QDate(2010, 7, 1), QDate(2011, 6, 30)));
}

// The place of issue of a house: its own, else its manager's town, else the last one used, else
// "München"; never with the postal code.
TEST(FrontEndOptions, ThePlaceOfIssueOfAHouse)
{
    // A null place means that the key is not written at all, so the lookup has to move on to the
    // next source. The manager's town is passed as an argument and never stored in the file.
    const struct
    {
        const char* fall;
        const char* eigener;   ///< ORT7, or null
        const char* zuletzt;   ///< ORT, or null
        const char* verwalter; ///< the house's manager's "PLZ Ort"
        const char* erwartet;
    } faelle[] = {
        {"the house's own place", "80331 München", "Augsburg", "04109 Leipzig", "München"},
        {"the manager's town", nullptr, "Augsburg", "04109 Leipzig", "Leipzig"},
        {"the last place used", nullptr, "86150 Augsburg", "", "Augsburg"},
        {"nothing stored", nullptr, nullptr, "", "München"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Each case gets its own directory, since an ORT7 left by the first case would win in all
        // later ones. The directory is declared before the ini file so that it is removed only
        // after the ini object is gone.
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("KOVA.INI")));
        if (f.eigener)
            ini.WriteString(QStringLiteral("ABRAUSW"), QStringLiteral("ORT7"), QString::fromUtf8(f.eigener));
        if (f.zuletzt)
            ini.WriteString(QStringLiteral("ABRAUSW"), QStringLiteral("ORT"), QString::fromUtf8(f.zuletzt));
        // House 7 matches the 7 in the key ORT7 written above.
        EXPECT_EQ(AusstellungsortDesHauses(ini, 7, QString::fromUtf8(f.verwalter)), QString::fromUtf8(f.erwartet));
    }
    EXPECT_EQ(OrtDatumZeile(QStringLiteral("Leipzig"), QDate(2026, 12, 17)), QStringLiteral("Leipzig, den 17.12.2026"));
}

TEST(FrontEndOptions, TheSettingsAreKeptPerHouseWhereTheKeyNamesIt)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("KOVA.INI")));
    AbrOptionen o;
    // The ini file is still empty here, so the values checked next are the defaults for missing
    // keys.
    LadeOptionenBeiAnzeige(ini, 7, SichtbareOptionen(1, 0, 1), 1, o);
    EXPECT_EQ(o.ort, QStringLiteral("München")) << "a missing key";
    EXPECT_EQ(o.bkhk, 1);
    o.bkhk = 2;
    o.istVZ = 2;
    o.ort = QStringLiteral("Augsburg");
    // The house number is part of the key for BKHK, ISTVZ and ORT, whereas VZ-ART in section
    // "Abrechnung" has none and is shared by all houses.
    SpeichereLaufOptionen(ini, 7, o);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ABRAUSW"), QStringLiteral("BKHK7"), 0), 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ABRAUSW"), QStringLiteral("ISTVZ7"), 0), 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Abrechnung"), QStringLiteral("VZ-ART"), 0), 2);

    EXPECT_EQ(ini.ReadString(QStringLiteral("ABRAUSW"), QStringLiteral("ORT7"), QString()), QStringLiteral("Augsburg"));
    AbrOptionen anderes;
    // House 8 has no place of its own, and the save for house 7 has already run on this file. The
    // manager's town must therefore win, and without its postal code.
    LadeOptionenBeiAnzeige(ini, 8, SichtbareOptionen(1, 0, 1), 1, anderes, QStringLiteral("04109 Leipzig"));
    EXPECT_EQ(anderes.ort, QStringLiteral("Leipzig")) << "another house is dated at its manager's town, not at house 7's place";

    // A heating-cost run shows no option: closing writes " Senden an:  " alone.
    AbrOptionen h;
    // These values are set so that a wrongly written option would leave a key behind. An
    // AbrSichtbarkeit with its default values stands for a dialog that shows no option.
    h.sendenAn = 2;
    h.rechNr = true;
    h.wegUst = false;
    SpeichereOptionenBeimSchliessen(ini, 7, AbrSichtbarkeit{}, h);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ABRAUSW"), QStringLiteral("EMAILFAXDRUCK"), 0), 2);
    // The key names are checked instead of the values, because reading a missing key returns the
    // default and would hide the difference.
    EXPECT_FALSE(ini.ReadSection(QStringLiteral("ABRAUSW")).contains(QStringLiteral("RECHNR")));
    EXPECT_FALSE(ini.ReadSection(QStringLiteral("ABRAUSW")).contains(QStringLiteral("WEGUST")));
}

} // namespace
} // namespace kovaro::test
