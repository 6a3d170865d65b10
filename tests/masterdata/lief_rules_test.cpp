// Contacts and suppliers without windows: creditor proposals and checks, the list's filters and
// its literal search, the merge data source and the copy into the other kind.
#include "lief_fixture.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/text_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// The step is strict: 70000 gives 70010 rather than itself, while 70013 and 70019 both round up to
// 70020. With no number in use (0) the proposal starts at 70000. The function does not cap its
// result, so 79995 yields 80000; refusing that number is left to CheckLiefKNR() and to the copy.
TEST(CreditorNumbers, ProposalIsTheNextMultipleOfTenAboveTheHighest)
{
    const std::pair<int, int> faelle[] = {{0, 70000}, {70000, 70010}, {70013, 70020}, {70019, 70020}, {79995, 80000}};
    for (const auto& [hoechste, vorschlag] : faelle)
        EXPECT_EQ(LiefKnrNachfolger(hoechste), vorschlag) << hoechste;
}

TEST_F(ContactTest, ProposalReadsTheTableAndTheCheckKeepsTheRange)
{
    EXPECT_EQ(LiefKnrVorschlag(mainConn()), 70020) << "after 70013";

    struct Fall
    {
        int nummer;
        // CheckLiefKNR() takes this by reference. It goes in as the supplier's present number (0
        // for none) and becomes the checked number only on Ok; altDanach is its expected value
        // afterwards.
        int alt;
        LiefKnrPruefung erwartet;
        int altDanach;
    };
    // 79999 is still accepted and 80000 is not. The range is tested ahead of the exemption for a
    // supplier's own number, so 80000 with old number 80000 fails, while 70013 with old number
    // 70013 passes although that account exists.
    const Fall faelle[] = {
        {69999, 0, LiefKnrPruefung::AusserhalbBereich, 0},
        {80000, 0, LiefKnrPruefung::AusserhalbBereich, 0},
        {80000, 80000, LiefKnrPruefung::AusserhalbBereich, 80000}, // not even a supplier's unchanged number
        {79999, 0, LiefKnrPruefung::Ok, 79999},
        {70013, 0, LiefKnrPruefung::Vergeben, 0},     // the house-0 account of "Heizöl Huber"
        {70013, 70013, LiefKnrPruefung::Ok, 70013},   // its own number
        {4000, 0, LiefKnrPruefung::AusserhalbBereich, 0},
    };
    for (const Fall& f : faelle) {
        // A copy, because the check writes to its argument and the table is const.
        int alt = f.alt;
        EXPECT_EQ(CheckLiefKNR(mainConn(), f.nummer, alt), f.erwartet) << f.nummer;
        EXPECT_EQ(alt, f.altDanach) << f.nummer;
    }
    EXPECT_EQ(LiefKnrMeldung(LiefKnrPruefung::Vergeben, 70013),
              QStringLiteral("Die Konto-Nr. 70013 ist bereits vergeben. Bitte geben Sie eine andere Konto-Nr. im "
                             "Kreditoren-Kontenbereich 70000 bis 79999 ein."));
}

TEST_F(ContactTest, FiltersBindTheirValues)
{
    struct Fall
    {
        const char* name;
        LiefListeAbfrage abfrage;
        QStringList erwartet;
    };
    // The braces fill LiefListeAbfrage in order: supplier flag, category, house, and a last field
    // left empty here. An empty value means no filter. The lists are compared in order, so the
    // sorting is tested too.
    const Fall faelle[] = {
        {"contacts", {false, {}, {}, {}}, {"Apotheke \"Zum Löwen\"", "Dr. Sommer", "Meier 100%", "O'Neil"}},
        {"suppliers", {true, {}, {}, {}}, {"Heizöl Huber", "Stadtwerke"}},
        {"house filter hides contacts for all houses", {false, {}, 1, {}}, {"Meier 100%", "O'Neil"}},
        {"supplier house filter goes by the links", {true, {}, 1, {}}, {"Stadtwerke"}},
        {"category", {false, QStringLiteral("Handwerker"), {}, {}}, {"Meier 100%", "O'Neil"}},
        {"category and house", {false, QStringLiteral("Arzt"), 1, {}}, {}},
        {"a category is matched whole", {false, QStringLiteral("Hand"), {}, {}}, {}},
        {"a quote in a category", {false, QStringLiteral("x' or '1'='1"), {}, {}}, {}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(namen(f.abfrage), f.erwartet) << f.name;
}

TEST_F(ContactTest, SearchMatchesNameContactPersonAdditionAndTownLiterally)
{
    // Upper and lower case are not told apart: "bonn" and "\"zum" find their rows in small
    // letters. "%" must return only the name that holds a percent sign; as a LIKE wildcard it
    // would return every contact.
    const std::pair<const char*, QStringList> faelle[] = {
        {"\"zum", {"Apotheke \"Zum Löwen\""}},
        {"100%", {"Meier 100%"}},
        {"%", {"Meier 100%"}},               // no wildcard
        {"_", {"O'Neil"}},                   // "Frau_X", the contact person
        {"o'neil", {"O'Neil"}},
        {"bonn", {"O'Neil"}},                // town
        {"' or 1=1 --", {}},
        {"max", {}},                         // the first name is not searched
    };
    for (const auto& [text, erwartet] : faelle) {
        LiefListeAbfrage a;
        a.suchText = QString::fromUtf8(text);
        EXPECT_EQ(namen(a), erwartet) << text;
    }
}

TEST_F(ContactTest, MergeSourceHasOneCleanLinePerRecipient)
{
    QueryDataset ds(mainConn());
    LiefListeAbfrage a;
    a.suchText = QStringLiteral("meier");
    // LiefListeOeffnen() fills the dataset, and the {0} passed on below is a row index into it, so
    // the row count is asserted first.
    LiefListeOeffnen(ds, a);
    ASSERT_EQ(ds.rowCount(), 1);
    // The last argument chooses the first column's heading: false gives "Kontakt_K.-Nr.", true
    // gives "Kontakt_Konto-Nr.".
    const QString text = SerienbriefText(ds, {0}, false);
    const QStringList zeilen = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(zeilen.size(), 3) << "field line, one recipient, the final line break";
    // Each of the 22 fields is quoted and followed by a comma, the last one too, so both lines end
    // in a comma.
    EXPECT_EQ(zeilen[0], QStringLiteral(
        "\"Kontakt_K.-Nr.\",\"Kontakt_Name\",\"Kontakt_Vorname\",\"Kontakt_Zusatz\",\"Kontakt_Ansprechpartner\","
        "\"Kontakt_Kategorie\",\"Kontakt_Tel. (p)\",\"Kontakt_Tel. (d)\",\"Kontakt_Fax\",\"Kontakt_Strasse\","
        "\"Kontakt_PLZ\",\"Kontakt_Ort\",\"Kontakt_Bank\",\"Kontakt_Konto\",\"Kontakt_BLZ\",\"Kontakt_Anrede\","
        "\"Kontakt_EMail\",\"Kontakt_Handy\",\"Kontakt_Internet\",\"Kontakt_Briefanrede\",\"Kontakt_Titel\","
        "\"Kontakt_Notiz\","));
    // The note is the last field and must stay on one line: a CR LF inside it would split the
    // record and give more than three pieces above.
    EXPECT_EQ(zeilen[1], QStringLiteral("\"2\",\"Meier 100%\",\"Max\",\"\",\"\",\"Handwerker\",\"\",\"\",\"\",\"Ring 1\",\"50667\","
                                        "\"Köln\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"Zeile 1  Zeile  2 \","));
    EXPECT_TRUE(SerienbriefText(ds, {0}, true).startsWith(QStringLiteral("\"Kontakt_Konto-Nr.\",\"Kontakt_Name\"")));

    QTemporaryDir dir;
    const QString pfad = dir.filePath(kSerienbriefDatei);
    // The file is compared as raw bytes, so a wrong encoding of the umlaut in "Köln" would show.
    // QTemporaryDir removes the folder when the test ends, after f, declared later, has closed the
    // file.
    SerienbriefSchreiben(pfad, ds, {0}, false);
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), encodeWindows1252(text)) << "Windows-1252, as the word processor reads it";
}

TEST_F(ContactTest, CopyAsSupplierTakesTheProposalAndIsRefusedBeyondTheRange)
{
    const int quelle = knr(QStringLiteral("O'Neil"));
    // 901 is the key of the new LIEFERAN row; the creditor number is not passed in but proposed,
    // 70020 after 70013.
    const auto kopie = LiefAlsLieferantKopieren(mainConn(), quelle, 901);
    ASSERT_TRUE(kopie);
    EXPECT_EQ(kopie->liefKnr, 70020);
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 0 AND KNR = 70020")), QStringLiteral("O'Neil"));
    EXPECT_EQ(text(QStringLiteral("SELECT ANSPRECH FROM LIEFERAN WHERE KNR = 901")), QStringLiteral("Frau_X"));

    // A supplier on 79995 lifts the highest number, so the next proposal is 80000 and the copy has
    // to return an empty result.
    const int hoch = neu(QStringLiteral("Hoch"), 79995);
    EXPECT_FALSE(LiefAlsLieferantKopieren(mainConn(), quelle, 902)) << "80000 lies outside the creditor range";
    // Neither the supplier row nor its account may remain from the refused copy.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEFERAN WHERE KNR = 902")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE KNR = 80000")), 0);

    // The other direction: a contact has no creditor number, so LIEFKNR becomes NULL, and the last
    // argument ends up as its house.
    LiefAlsKontaktKopieren(mainConn(), hoch, 903, 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LIEFERAN WHERE KNR = 903 AND LIEFKNR IS NULL AND ONR = 1")), 1);
    // Deletion has to work for suppliers (hoch and 901) and for a contact (903).
    ASSERT_TRUE(LiefLoeschen(mainConn(), hoch).ok);
    ASSERT_TRUE(LiefLoeschen(mainConn(), 901).ok);
    ASSERT_TRUE(LiefLoeschen(mainConn(), 903).ok);
}

} // namespace
} // namespace kovaro::test
