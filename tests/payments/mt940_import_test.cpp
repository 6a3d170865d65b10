// Statement files read into statement lines: the reader's rules on single fields, the file list,
// hand-written files with the edge cases of the format read into the store (every column), the
// balances of the bank scan, and broken files that leave store, banks and folder as they were.

#include "bookkeeping/payment_fixture.h"

#include "foundation/ini_file.h"
#include "payments/mt940_import.h"
#include "payments/mt940_reader.h"
#include "payments_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

QString mt940Data(const QString& name)
{
    return paymentsData(QStringLiteral("mt940/") + name);
}

// The test texts are UTF-8 in the source, but the reader is given bytes in Windows-1252. Passing
// the literal directly would turn each umlaut into two characters.
QByteArray mt940Bytes(const char* text)
{
    return encodeWindows1252(QString::fromUtf8(text));
}

// --- The reader alone -------------------------------------------------------------------------------

TEST(Mt940Reader, Field25CutsTheAccountByBankCodeAndCountry)
{
    struct Fall
    {
        const char* name;
        const char* zeile;
        int land;
        const char* blz;
        const char* konto;
    };
    const Fall faelle[] = {
        {"1 leading zeros go", ":25:12345678/0001234567", 1, "12345678", "1234567"},
        {"2 ten characters stay", ":25:12345678/1234567890EUR", 1, "12345678", "1234567890"},
        {"3 Switzerland keeps fifteen", ":25:12345678/1234567890EUR", 3, "12345678", "1234567890EUR"},
        {"4 this bank code keeps nine", ":25:44070024/1234567890", 1, "44070024", "123456789"},
        {"5 blanks at the ends go", ":25:12345678/ 4711  ", 1, "12345678", "4711"},
    };
    for (const Fall& f : faelle) {
        const Mt940Datei d = LeseMt940(mt940Bytes(f.zeile), f.land, 2026);
        ASSERT_FALSE(d.fehler) << f.name;
        // A lone field 25 already yields one entry, although no field 61 follows. The account can
        // therefore be checked without a full statement.
        ASSERT_EQ(d.eintraege.size(), 1) << f.name;
        EXPECT_EQ(d.eintraege[0].blz, QString::fromUtf8(f.blz)) << f.name;
        EXPECT_EQ(d.eintraege[0].konto, QString::fromUtf8(f.konto)) << f.name;
    }
}

TEST(Mt940Reader, BankNumbersAmountsAndYears)
{
    // For country 1 everything but digits goes, then the leading zeros, so "0004711-9" becomes
    // "47119". A number made of zeros keeps one of them instead of becoming empty. Country 3 keeps
    // its leading zeros.
    EXPECT_EQ(NormalizeBankNumber(QStringLiteral("100 200 30"), 1), QStringLiteral("10020030"));
    EXPECT_EQ(NormalizeBankNumber(QStringLiteral("0004711-9"), 1), QStringLiteral("47119"));
    EXPECT_EQ(NormalizeBankNumber(QStringLiteral("0004711"), 3), QStringLiteral("0004711"));
    EXPECT_EQ(NormalizeBankNumber(QStringLiteral("000"), 1), QStringLiteral("0"));
    // The amount is given in cents as an integer and written with a point and without trailing
    // zeros: 123450 gives "1234.5" and 50000 gives "500".
    EXPECT_EQ(Mt940BetragText(50000), QStringLiteral("500"));
    EXPECT_EQ(Mt940BetragText(123450), QStringLiteral("1234.5"));
    EXPECT_EQ(Mt940BetragText(7), QStringLiteral("0.07"));
    // A two-digit year may lie at most 49 years after the reference year. With 2026, 75 is still
    // 2075, while 76 would be 50 years ahead and falls back to 1976.
    EXPECT_EQ(Mt940Jahr(11, 2026), 2011);
    EXPECT_EQ(Mt940Jahr(76, 2026), 1976);
    EXPECT_EQ(Mt940Jahr(75, 2026), 2075);
}

TEST(Mt940Reader, ControlCharactersInAStatementLineAreReadAsBlanks)
{
    // Control characters sit inside the booking text, the purpose and the name, and one stands
    // directly before the ?21 mark. They must become blanks without disturbing the split into
    // subfields.
    const Mt940Datei d =
        LeseMt940(mt940Bytes(":61:2401050105CR20,00NMSC\n:86:166?00GUT\x1CSCHRIFT?20Miete\x07Jan\x1E?21ar\x01x?32Anna\tM"),
                  1, 2026);
    ASSERT_FALSE(d.fehler);
    ASSERT_EQ(d.eintraege.size(), 1);
    const Mt940Eintrag& e = d.eintraege[0];
    EXPECT_EQ(e.buchungstext, QStringLiteral("GUT SCHRIFT"));
    EXPECT_TRUE(e.zweck.startsWith(QStringLiteral("Miete Jan"))) << e.zweck.toStdString();
    EXPECT_TRUE(e.zweck.contains(QStringLiteral("ar x"))) << e.zweck.toStdString();
    // The two checks above look at certain places only; this loop covers the whole purpose text,
    // in which no character below 0x20 may remain.
    for (const QChar c : e.zweck)
        EXPECT_GE(c.unicode(), 0x20) << e.zweck.toStdString();
    EXPECT_EQ(e.name, QStringLiteral("Anna M"));
}

TEST(Mt940Reader, YearTurnsBackFromJanuaryOfTheCentury)
{
    // The value date is 5 January 2000 and the entry date is 30 December, so the entry belongs to
    // the year before. Counting back from year 00 has to reach 99 and also change the century,
    // giving 1999.
    const Mt940Datei d = LeseMt940(mt940Bytes(":61:0001051230DR20,00NMSC\n:86:805?00ENTGELT"), 1, 2026);
    ASSERT_FALSE(d.fehler);
    EXPECT_EQ(d.eintraege[0].datumText, QStringLiteral("30.12.99"));
    EXPECT_EQ(d.eintraege[0].datum, QDate(1999, 12, 30));
}

// --- The file list ------------------------------------------------------------------------------------

TEST(Mt940Files, ListsByExtensionAndTheStartumsRule)
{
    QTemporaryDir dir;
    // ASSERT_TRUE returns from the lambda only: a file that cannot be opened is reported and not
    // written, but the test goes on.
    const auto schreibe = [&](const char* name, const QByteArray& inhalt) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    };
    // A file whose STARTUMS line ends in a blank is left out, unless it also holds one without the
    // blank, as c_beide.sta does. A file with no such line at all stays in the list.
    schreibe("a_mit_blank.sta", ":20:STARTUMS \r\n:25:1/2\r\n");
    schreibe("b_ohne_blank.sta", ":20:STARTUMS\r\n:25:1/2\r\n");
    schreibe("c_beide.sta", ":20:startums \r\n:20:STARTUMS\r\n");
    schreibe("d_leer.sta", "");
    schreibe("e_notiz.sta", "Hallo");
    schreibe("f_andere.dat", ":20:STARTUMS\r\n");
    QDir(dir.path()).mkdir(QStringLiteral("g_ordner.sta"));

    // The first character of the extension takes the place of the dot, so "xsta" finds the .sta
    // files. The folder g_ordner.sta matches by name but must not appear, as only files are
    // listed.
    const Mt940Dateiliste liste = ListMT940Files(dir.path(), QStringLiteral("xsta"));
    QStringList namen;
    for (const QString& d : liste.dateien)
        namen << QFileInfo(d).fileName();
    EXPECT_EQ(namen, (QStringList{QStringLiteral("b_ohne_blank.sta"), QStringLiteral("c_beide.sta"),
                                  QStringLiteral("d_leer.sta"), QStringLiteral("e_notiz.sta")}));
    // The empty file stays in the list and is reported as well; the message does not replace the
    // entry.
    ASSERT_EQ(liste.meldungen.size(), 1);
    EXPECT_TRUE(liste.meldungen[0].contains(QStringLiteral("d_leer.sta ist leer und enthält keine gültigen Daten.")));

    EXPECT_EQ(Mt940Erweiterung(QString()), QStringLiteral("."));
    EXPECT_EQ(Mt940Erweiterung(QStringLiteral(".txt")), QStringLiteral(".txt"));

    // A missing folder is reported through a message with an empty file list, not through an
    // exception.
    const Mt940Dateiliste weg = ListMT940Files(dir.filePath(QStringLiteral("fehlt")), QStringLiteral(".sta"));
    EXPECT_TRUE(weg.dateien.isEmpty());
    ASSERT_EQ(weg.meldungen.size(), 1);
    EXPECT_TRUE(weg.meldungen[0].startsWith(QStringLiteral("Der Stammordner ")));
}

TEST(Mt940Files, SettingsDefaultToTheInstallationsFolder)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("KOVA.INI")));
    // The INI file does not exist yet, so this reads the defaults: the folder OnlBanking below the
    // given base path, the extension .dat, and no deletion after the import.
    Mt940Einstellungen e = Mt940Einstellungen::Lesen(ini, QStringLiteral("/opt/kovaro/"));
    EXPECT_EQ(e.verzeichnis, QStringLiteral("/opt/kovaro/OnlBanking"));
    EXPECT_EQ(e.ext, QStringLiteral(".dat"));
    EXPECT_FALSE(e.mtDel);
    e.verzeichnis = QStringLiteral("/daten/bank");
    e.ext = QStringLiteral(".sta");
    e.mtDel = true;
    e.Schreiben(ini);
    // A second IniFile on the same path makes sure that the values come from the written file and
    // not from the first object.
    const Mt940Einstellungen wieder = Mt940Einstellungen::Lesen(IniFile(ini.fileName()), QStringLiteral("/opt/kovaro/"));
    EXPECT_EQ(wieder.verzeichnis, QStringLiteral("/daten/bank"));
    EXPECT_EQ(wieder.ext, QStringLiteral(".sta"));
    EXPECT_TRUE(wieder.mtDel);
}

// --- Import into the store ------------------------------------------------------------------------------

/// Bank 1 "Giro" of the books as 12345678/1234567 (houses 1 and 2), bank 3 as 12345678/1234567890
/// (house 2), bank 4 with the same numbers but linked to no house.
class Mt940ImportTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        // The blanks in the bank code are deliberate. The statement files give it without them, so
        // bank 1 is found only if both sides are normalised before they are compared.
        exec(QStringLiteral("UPDATE BANKEN SET BLZ = '123 456 78', KONTO = '1234567' WHERE NR = 1"));
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) VALUES (3, 0, 'Tagesgeld', "
                            "'Sparkasse', '12345678', '1234567890')"));
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BLZ, KONTO) VALUES (4, 0, 'Alt', '12345678', '99')"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (2, 1220, 'Tagesgeld', 20, 3)"));
        exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (2, 3, 1220)"));
        mainConn().commitRetaining();
        // Loaded after the rows above have been written, so that the lookup knows bank 3 and its
        // link to house 2.
        banken = Mt940BankLookup::Laden(mainConn(), -1, 1);
    }
    void TearDown() override
    {
        // The rollback ends what a test has left open. Rows that are already committed, such as
        // the link added in SetUp, survive it and have to be deleted explicitly.
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM BAUSZUG940", "DELETE FROM OBJBANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        PaymentTest::TearDown();
    }

    /// Every column of every stored line, in the order written; the columns the import leaves
    /// empty are checked to be NULL.
    static QStringList gespeichert()
    {
        // This has to be an EXPECT: the function returns a value, and a fatal ASSERT works only in
        // functions returning void.
        EXPECT_EQ(num(QStringLiteral(
                      "SELECT COUNT(*) FROM BAUSZUG940 WHERE BETRAGOPC IS NOT NULL OR SHC IS NOT NULL OR BKONTOSTRC IS NOT "
                      "NULL OR KNR IS NOT NULL OR KNRSTR IS NOT NULL OR KBEZ IS NOT NULL OR ONR IS NOT NULL OR KOVARO IS "
                      "NOT NULL OR KOVARO2 IS NOT NULL OR RUECKBKTO IS NOT NULL OR OPBNR IS NOT NULL OR GKTOAKT IS NOT "
                      "NULL OR BELNR IS NOT NULL OR MWST IS NOT NULL OR BNR IS NOT NULL OR ART IS NOT NULL OR TEXT IS "
                      "NOT NULL")),
                  0);
        // In SQL, one NULL operand makes the whole concatenation NULL. The expected lines with
        // nothing between two bars therefore also show that these columns hold an empty string and
        // not NULL. Sorting by NR gives the order in which the lines were written.
        return column(QStringLiteral(
            "SELECT STATUS || '|' || DATUM || '|' || BETRAG || '|' || SH || '|' || VERWBLZ || '|' || VERWKONTO || '|' || "
            "NAMEKUNDE || '|' || VZWECK1 || '|' || KUNDEBLZ || '|' || KUNDEKONTO || '|' || UMSINFO || '|' || GVC || '|' || "
            "BKONTOC || '|' || GEBUCHT FROM BAUSZUG940 ORDER BY NR"));
    }

    /// The online columns of a bank.
    static QString online(int nr)
    {
        // COALESCE shows NULL as "-", since a single unset column would otherwise blank out the
        // whole text.
        return text(QStringLiteral("SELECT COALESCE(ONLNEU, '-') || '|' || COALESCE(ONLVON, '-') || '|' || "
                                   "COALESCE(ONLUMSVON, '-') || '|' || COALESCE(ONLBIS, '-') || '|' || COALESCE(ONLUMSBIS, '-') "
                                   "|| '|' || COALESCE(ONLUMS, '-') || '|' || COALESCE(ONLZULVON, '-') || '|' || "
                                   "COALESCE(ONLZULBIS, '-') FROM BANKEN WHERE NR = %1")
                        .arg(nr));
    }

    // Handed to every import and scan in place of the current date, so that the results do not
    // change with the day on which the tests run.
    static const QDate kStichtag;
    Mt940BankLookup banken;
};

const QDate Mt940ImportTest::kStichtag(2026, 12, 15);

TEST_F(Mt940ImportTest, EdgeCasesOfTheFormatAreStoredColumnByColumn)
{
    const Mt940ImportErgebnis e = ImportMT940(mainConn(), {mt940Data(QStringLiteral("randfaelle.sta"))}, banken, 1, kStichtag);
    ASSERT_TRUE(e.ok()) << e.fehler.join(u'\n').toStdString();
    EXPECT_EQ(e.verarbeitet, 11);
    EXPECT_EQ(e.importiert, 11);
    EXPECT_EQ(e.banken, (QList<int>{1, 3}));
    EXPECT_TRUE(e.meldungen.isEmpty());
    EXPECT_EQ(e.Abschluss(), QStringLiteral("Es wurden insgesamt 11 Umsätze verarbeitet. Davon wurden 11 Umsätze importiert "
                                            "(bereits importierte Umsätze wurden nicht berücksichtigt)."));
    // The own bank code and account, shared by the nine lines of bank 1. The last two lines belong
    // to bank 3 and spell theirs out.
    const QString eigen = QStringLiteral("12345678|1234567|");
    EXPECT_EQ(gespeichert(),
              (QStringList{
                  // the entry date missing: the value date
                  QStringLiteral("0|2011-01-05|100.00|H|") + eigen
                      + QStringLiteral("Max Mustermann|Miete Januar Whg 1   |10020030|4711|166 GUTSCHRIFT|166|1|N"),
                  // entry 30.12 of a value date in January: the year before
                  QStringLiteral("0|2010-12-30|20.00|S|") + eigen + QStringLiteral("|Kontoführung Dezember   |||805 ENTGELT|805|1|N"),
                  // entry 02.01 of a value date in December: the year after
                  QStringLiteral("0|2011-01-02|30.00|H|") + eigen + QStringLiteral("Eva Schmidt|Nachzahlung    |||166 GUTSCHRIFT|166|1|N"),
                  // entry 30.11 of value date 01.12: the same year
                  QStringLiteral("0|2010-11-30|40.00|H|") + eigen + QStringLiteral("|Kaution    |||166 GUTSCHRIFT|166|1|N"),
                  // entry "30.02", and value date "30.02": 28 February
                  QStringLiteral("0|2011-02-28|50.00|H|") + eigen + QStringLiteral("|Februar    |||166 GUTSCHRIFT|166|1|N"),
                  QStringLiteral("0|2011-02-28|60.00|H|") + eigen + QStringLiteral("|März    |||166 GUTSCHRIFT|166|1|N"),
                  // reversal marks RC and RD
                  QStringLiteral("0|2011-01-07|70.00|H|") + eigen + QStringLiteral("|Storno    |||109 RUECKBUCHUNG|109|1|N"),
                  QStringLiteral("0|2011-01-07|71.50|S|") + eigen + QStringLiteral("|Storno    |||109 RUECKBUCHUNG|109|1|N"),
                  // unstructured with code 999: the whole text; with 166 and without field 86: no row
                  QStringLiteral("0|2011-01-07|1234.50|H|") + eigen
                      + QStringLiteral("|Barauszahlung Automat 4711|||999 Unstrukturiert|999|1|N"),
                  // 1234567890EUR; field 86 over three lines with a code that is no number; twice
                  QStringLiteral("0|2011-01-08|25.00|H|12345678|1234567890|Jürgen Müller|Teil eins  Teil zwei Teil drei  "
                                 "|10020030|987654|999 GUTSCHRIFT|999|3|N"),
                  QStringLiteral("0|2011-01-08|25.00|H|12345678|1234567890|Jürgen Müller|Teil eins  Teil zwei Teil drei  "
                                 "|10020030|987654|999 GUTSCHRIFT|999|3|N"),
              }));
    // Two of the lines are equal in every compared column, so the number alone keeps them apart
    // and must be unique.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(DISTINCT NR) FROM BAUSZUG940")), 11);

    // Reading the same file again stores nothing, because all eleven lines are already there. The
    // first run did keep both equal lines of 25.00, so a repeat within one file counts as two real
    // transactions, while a repeat of stored lines is skipped.
    const Mt940ImportErgebnis zweites =
        ImportMT940(mainConn(), {mt940Data(QStringLiteral("randfaelle.sta"))}, banken, 1, kStichtag);
    EXPECT_EQ(zweites.verarbeitet, 11);
    EXPECT_EQ(zweites.importiert, 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BAUSZUG940")), 11);
}

TEST_F(Mt940ImportTest, ScanKeepsEarliestOpeningAndLatestClosingBalance)
{
    // Bank 4 carries marks of an earlier scan, but neither file has a statement for it. The new
    // scan has to clear them, not just add its own findings.
    exec(QStringLiteral("UPDATE BANKEN SET ONLNEU = 'J', ONLVON = '2001-01-01', ONLBIS = '2001-01-02' WHERE NR = 4"));
    // Two stored lines of bank 1 that differ only in NR and GEBUCHT. The 1 expected in ONLUMS
    // below shows that just one of them enters that column.
    exec(QStringLiteral("INSERT INTO BAUSZUG940 (NR, DATUM, BETRAG, SH, GEBUCHT, BKONTOC) VALUES (-1, '2011-01-01', 1, 'H', 'N', 1)"));
    exec(QStringLiteral("INSERT INTO BAUSZUG940 (NR, DATUM, BETRAG, SH, GEBUCHT, BKONTOC) VALUES (-2, '2011-01-01', 1, 'H', 'J', 1)"));
    mainConn().commitRetaining();
    const Mt940ScanErgebnis s = ScanBanken(
        mainConn(), {mt940Data(QStringLiteral("randfaelle.sta")), mt940Data(QStringLiteral("fremdes_konto.sta"))}, banken, 1,
        kStichtag);
    EXPECT_EQ(online(1), QStringLiteral("J|2011-01-01|900.00|2011-01-10|905.00|1|-|-"));
    // The balances keep their sign, and they fit the lines of this account in the edge case file:
    // -5.00 + 25.00 + 25.00 = 45.00.
    EXPECT_EQ(online(3), QStringLiteral("J|2011-01-03|-5.00|2011-01-08|45.00|-|-|-"));
    EXPECT_EQ(online(4), QStringLiteral("N|-|-|-|-|-|-|-"));
    // An account that matches no bank is collected for the message, with its bank code grouped as
    // 3-3-2 digits.
    EXPECT_EQ(s.fremdeKonten, QStringList{QStringLiteral("BLZ 999 999 99, Konto 4711")});
    EXPECT_TRUE(s.Meldung().startsWith(QStringLiteral("Sie importieren Umsätze von Bankkonten, die noch keinem Haus in Kovaro "
                                                      "zugeordnet sind: \n\nBLZ 999 999 99, Konto 4711\n\nUmsätze für")));

    // The import keeps the scanned period as the previous import's.
    const Mt940ImportErgebnis e = ImportMT940(mainConn(), {mt940Data(QStringLiteral("fremdes_konto.sta"))}, banken, 1, kStichtag);
    ASSERT_TRUE(e.ok());
    // An account without a bank does not stop the import. The line is stored, and a message names
    // the file and the account.
    EXPECT_EQ(e.importiert, 1);
    ASSERT_EQ(e.meldungen.size(), 1);
    EXPECT_TRUE(e.meldungen[0].startsWith(QStringLiteral("Sie lesen Kontoauszugsdaten (Datei fremdes_konto.sta) mit Umsätzen "
                                                         "von\n\nBLZ 99999999   Konto 4711\n\nein. Diese Bank ist")));
    // ONLVON and ONLBIS have been copied to ONLZULVON and ONLZULBIS, even though the imported file
    // is about a different account. The scanned values themselves stay.
    EXPECT_EQ(online(1), QStringLiteral("J|2011-01-01|900.00|2011-01-10|905.00|1|2011-01-01|2011-01-10"));
}

TEST_F(Mt940ImportTest, BrokenFileStopsTheWholeImportBeforeAnythingIsStored)
{
    struct Fall
    {
        const char* datei;
        int zeile;
        const char* grund;
    };
    // Each broken file has to be reported with the exact line and reason. The first case sets a
    // limit to the leniency shown above: "30.02" is read as 28 February, but 31 April is refused.
    const Fall faelle[] = {
        {"defekt_31_april.sta", 6, "Buchungsdatum 31.04.11 ist kein Kalenderdatum"},
        {"defekt_kennzeichen.sta", 6, "unbekannte Soll/Haben-Kennzeichen \"X1\""},
        {"defekt_betrag.sta", 6, "Betrag ohne Ziffern"},
        {"defekt_feld25.sta", 2, "Feld 25 trennt Bankleitzahl und Kontonummer nicht"},
        {"defekt_abgeschnitten.sta", 6, "Feld 61 ist unvollständig"},
        {"defekt_saldo.sta", 3, "Saldo in Feld 60F: \"11AB03\" ist kein Datum"},
    };
    // ONLZULVON gets a different date from ONLVON, so an import that wrongly moved the period
    // forward would be visible in the comparison.
    exec(QStringLiteral("UPDATE BANKEN SET ONLNEU = 'J', ONLVON = '2010-01-01', ONLBIS = '2010-01-31', ONLZULVON = '2009-12-01' "
                        "WHERE NR = 1"));
    mainConn().commitRetaining();
    const QString vorher = online(1);
    for (const Fall& f : faelle) {
        QTemporaryDir dir;
        // The good file comes first in the list, so the test would notice an import that stores
        // file by file and meets the defect only afterwards. Both are copies in a temporary
        // folder, which leaves the test data untouched.
        const QString gut = dir.filePath(QStringLiteral("a_gut.sta"));
        const QString defekt = dir.filePath(QString::fromLatin1(f.datei));
        ASSERT_TRUE(QFile::copy(mt940Data(QStringLiteral("randfaelle.sta")), gut));
        ASSERT_TRUE(QFile::copy(mt940Data(QString::fromLatin1(f.datei)), defekt));

        const Mt940ImportErgebnis e = ImportMT940(mainConn(), {gut, defekt}, banken, 1, kStichtag);
        ASSERT_EQ(e.fehler.size(), 1) << f.datei;
        EXPECT_TRUE(e.fehler[0].contains(QString::fromLatin1(f.datei))) << e.fehler[0].toStdString();
        EXPECT_TRUE(e.fehler[0].contains(QStringLiteral("Zeile %1: ").arg(f.zeile))) << e.fehler[0].toStdString();
        EXPECT_TRUE(e.fehler[0].contains(QString::fromUtf8(f.grund))) << e.fehler[0].toStdString();
        // The list of read files is what is later passed on for deletion. It has to stay empty
        // here, including the good file, or statements that were never stored could be deleted.
        EXPECT_TRUE(e.gelesen.isEmpty()) << f.datei;
        EXPECT_EQ(e.importiert, 0) << f.datei;
        mainConn().rollback();
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BAUSZUG940")), 0) << f.datei;
        EXPECT_EQ(online(1), vorher) << f.datei;
        EXPECT_TRUE(QFile::exists(gut) && QFile::exists(defekt)) << f.datei;

        // The scan takes nothing from the broken file and names it.
        const Mt940ScanErgebnis s = ScanBanken(mainConn(), {defekt}, banken, 1, kStichtag);
        ASSERT_EQ(s.defekteDateien.size(), 1) << f.datei;
        EXPECT_TRUE(s.Meldung().contains(QString::fromLatin1(f.datei))) << f.datei;
        EXPECT_EQ(online(1).left(2), QStringLiteral("N|")) << f.datei;
        // Puts back what the scan has cleared, since the next case compares with the same snapshot
        // taken before the loop. ONLZULVON is not restored here, so the test also relies on the
        // scan leaving it alone.
        exec(QStringLiteral("UPDATE BANKEN SET ONLNEU = 'J', ONLVON = '2010-01-01', ONLBIS = '2010-01-31' WHERE NR = 1"));
        mainConn().commitRetaining();
    }
}

TEST_F(Mt940ImportTest, DeletionRemovesOnlyTheFilesReadAsStatements)
{
    QTemporaryDir dir;
    for (const char* name : {"randfaelle.sta", "fremdes_konto.sta"})
        ASSERT_TRUE(QFile::copy(mt940Data(QString::fromLatin1(name)), dir.filePath(QString::fromLatin1(name))));
    QFile notiz(dir.filePath(QStringLiteral("notiz.sta")));
    ASSERT_TRUE(notiz.open(QIODevice::WriteOnly));
    notiz.write("Einkaufsliste: Milch, Brot");
    // Closing writes out the buffered text. Without it the listing could still see an empty file.
    notiz.close();

    const Mt940Dateiliste liste = ListMT940Files(dir.path(), QStringLiteral(".sta"));
    ASSERT_EQ(liste.dateien.size(), 3);
    // The note matches the extension and is therefore handed to the import, but it holds no
    // statement. That is no error, unlike a damaged statement, which would stop the whole import;
    // the note is merely missing from the files read.
    const Mt940ImportErgebnis e = ImportMT940(mainConn(), liste.dateien, banken, 1, kStichtag);
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e.gelesen.size(), 2);
    // Deletion gets the files read and not the files listed. Passing liste.dateien here would
    // remove the note as well.
    EXPECT_TRUE(DeleteMT940Files(e.gelesen).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("notiz.sta")});
}

} // namespace
} // namespace kovaro::test
