// The firm's A, D and W files: every check with its protocol line, the outcome rules and the staging.
#include "heatingcosts/exchange_import.h"

#include "foundation/progress.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace kovaro::test {
namespace {

using heating::ExchangeVersion;
using heating::RueckSatz;

/// A record of `length` blanks with the given texts placed from their columns (counted from 1).
QString satz(int length, std::initializer_list<std::pair<int, QString>> fields)
{
    // Columns that are not named stay blank. Each text replaces as many characters as it has, so
    // the record keeps its length as long as the text ends within it.
    QString r(length, u' ');
    for (const auto& [column, text] : fields)
        r.replace(column - 1, text.size(), text);
    return r;
}

// The 2.1 layout: customer number in columns 2 to 8, property key from 9, user number in 22 to 41
// and the billing kind in 42. The defaults form a valid record, so a test names just the field it
// wants to break.
QString a21(const QString& nutzer, const QString& kunde = QStringLiteral("0004711"), const QString& art = QStringLiteral("0"))
{
    return satz(128, {{1, QStringLiteral("A")}, {2, kunde}, {9, QStringLiteral("1234567890010")}, {22, nutzer}, {42, art}});
}

// The 3.0 layout has gross and net amounts of ten digits from columns 58 and 68 and no VAT passed
// in; the reader's VAT is the difference of the two. The length is a parameter so that a record
// one character short can be built.
QString d30(const QString& id, const QString& brutto, const QString& netto, const QString& bis = QStringLiteral("311225"),
            int length = 1024)
{
    return satz(length, {{1, QStringLiteral("D03.00")}, {7, QStringLiteral("0000004711")}, {19, QStringLiteral("1234567890010")},
                         {32, id}, {52, bis}, {58, brutto}, {68, netto}, {201, QStringLiteral("EUR")}});
}

// Unlike the 3.0 record, this one carries the VAT itself, nine digits from column 117, and a
// one-letter currency in column 126. The occupancy end stands before the user id here, at column
// 22.
QString d21(const QString& id, const QString& brutto, const QString& mwst, const QString& waehrung = QStringLiteral("E"))
{
    return satz(128, {{1, QStringLiteral("D")}, {2, QStringLiteral("0004711")}, {9, QStringLiteral("1234567890010")},
                      {22, QStringLiteral("311225")}, {28, id}, {48, brutto}, {117, mwst}, {126, waehrung}});
}

// One layout for both versions: the tests read it as 3.0 and as 2.1. Costs have eleven digits and
// VAT seven, both with two implied decimals; the consumption has nine digits with three, so
// 000012500 means 12.500.
QString w(const QString& id, const QString& kosten, const QString& mwst, const QString& verbrauch)
{
    return satz(128, {{1, QStringLiteral("W")}, {2, QStringLiteral("0004711")}, {12, QStringLiteral("1234567890010")},
                      {25, QStringLiteral("311225")}, {31, id}, {51, kosten}, {98, mwst}, {105, verbrauch},
                      {125, QStringLiteral("E")}});
}

// Builds the expected error line with a record number of at least two digits, counted from 1. The
// text is appended after arg() has run, so a percent sign in it would stay as it is.
QString fehler(int nr, const QString& text)
{
    return QStringLiteral("Satznr.:  %1    -    Fehlerbeschreibung:      ").arg(nr, 2, 10, QChar(u'0')) + text;
}

// Runs the checks and the staging against a database holding one house with two users. The
// database rows are shared by the tests of the suite, while the scripted answers and the collected
// protocols are members and therefore start empty in each test.
class ExchangeImportTest : public SqlTest
{
protected:
    // Runs once for the suite, with the base class first because conn() is used right after it.
    // The two users differ on purpose: 101 lives there the whole year and has a first name, 102
    // moves in on 1 March and has none, which the staged rows must reflect.
    static void SetUpTestSuite()
    {
        SqlTest::SetUpTestSuite();
        for (const char* sql : {
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT) VALUES (1, 'Haus Eins', 'Hauptstraße 1', '12345 Musterstadt')",
                 "INSERT INTO WOHNUNG (ONR, ENR, EBEZ, BKNR, EKNR) VALUES (1, 1, 'EG links', 100100, 200100)",
                 "INSERT INTO WOHNUNG (ONR, ENR, EBEZ, BKNR, EKNR) VALUES (1, 2, 'EG rechts', 100200, 200200)",
                 "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, EBEZ, NAME, VNAME) VALUES "
                 "(1, 1, '2025-01-01', '2025-12-31', '101', '001001.00', 'EG links', 'Müller', 'Eva')",
                 "INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, EBEZ, NAME) VALUES "
                 "(1, 2, '2025-03-01', '2025-12-31', '102', '001002.00', 'EG rechts', 'Schulz')",
             })
            execSql(conn(), QString::fromUtf8(sql));
        // Commits the base rows so that a later rollback cannot take them away.
        conn().commitRetaining();
    }

    // Reads the lines as if they came from a file and appends each protocol shown to the list.
    // Tests that read more than once must clear that list before counting. The same file name
    // serves A, D and W, since the reading does not judge it; that is the task of dateinameFehler.
    heating::Einlesen lies(RueckSatz art, const QStringList& lines, ExchangeVersion v)
    {
        return heating::LeseRueckSaetze(conn(), art, QStringLiteral("DTTECX"), lines, v,
                                        [this](const heating::ProtokollBericht& b) { protokolle << b; });
    }

    // Answers have to be set with answer() before the reading that asks the question.
    ScriptedPresenter messages;
    QList<heating::ProtokollBericht> protokolle;
};

// The length is a minimum: a 2.1 record needs 128 characters and a 3.0 D record 1024, one fewer is
// an error, and extra characters at the end pass.
TEST_F(ExchangeImportTest, RecordLengths)
{
    struct Case
    {
        const char* name;
        RueckSatz art;
        ExchangeVersion v;
        QString line;
        QString error; ///< empty: passes
    };
    const QString a = a21(QStringLiteral("001001"));
    const Case cases[] = {
        {"A of 128", RueckSatz::A, ExchangeVersion::V21, a, {}},
        {"A of 127", RueckSatz::A, ExchangeVersion::V21, a.left(127), fehler(1, QStringLiteral("Falsche Satzlänge: 127"))},
        {"longer lines pass", RueckSatz::A, ExchangeVersion::V21, a + QStringLiteral("   "), {}},
        {"3.0 D of 1,024", RueckSatz::D, ExchangeVersion::V30,
         d30(QStringLiteral("001001.00"), QStringLiteral("0000010000"), QStringLiteral("0000008403")), {}},
        {"3.0 D of 1,023", RueckSatz::D, ExchangeVersion::V30,
         d30(QStringLiteral("001001.00"), QStringLiteral("0000010000"), QStringLiteral("0000008403"), QStringLiteral("311225"),
             1023),
         fehler(1, QStringLiteral("Falsche Satzlänge: 1023"))},
    };
    for (const Case& c : cases) {
        // Calls the check alone, without protocol or staging. Anything that is not A goes to the D
        // check, so a W case in this table would need its own branch.
        const heating::Pruefung p = c.art == RueckSatz::A ? heating::CheckASaetze(conn(), {c.line}, c.v)
                                                          : heating::CheckDSaetze(conn(), {c.line}, c.v);
        EXPECT_EQ(p.fehler, c.error.isEmpty() ? QStringList() : QStringList{c.error}) << c.name;
    }
}

TEST_F(ExchangeImportTest, AFileWithErrorsReadsTheValidRecordsOnlyWhenTheUserSaysSo)
{
    QStringList file;
    for (int i = 0; i < 8; ++i)
        file << a21(QStringLiteral("001001"));
    // Records 9 and 10 break two rules each. Record 9 has a wrong kind letter and a letter in its
    // customer number; record 10 names a user that does not exist and a billing kind that is not
    // accepted.
    file << satz(128, {{1, QStringLiteral("X")}, {2, QStringLiteral("00A4711")}, {9, QStringLiteral("1234567890010")},
                       {22, QStringLiteral("001002")}, {42, QStringLiteral("0")}})
         << a21(QStringLiteral("001009"), QStringLiteral("0004711"), QStringLiteral("7"));

    const heating::Pruefung p = heating::CheckASaetze(conn(), file, ExchangeVersion::V21);
    // The check goes on after the first error of a record, so both errors of a record are listed,
    // in file order. The user number is shown with the blanks of its 20-character field, which is
    // why the full stop stands so far away.
    EXPECT_EQ(p.fehler, (QStringList{fehler(9, QStringLiteral("Falsche Satzart: X")),
                                     fehler(9, QStringLiteral("Keine gültige Kundennummer: 00A4711")),
                                     fehler(10, QStringLiteral("Keine gültige Nutzernummer: 001009              .")),
                                     fehler(10, QStringLiteral("Falsche Abrechnungsart: 7"))}));
    // Counts records, not error lines: ten records less the two faulty ones make 8, although there
    // are four lines.
    EXPECT_EQ(p.gueltige(), 8);

    // Compared with a count taken before the reading instead of with zero, so the test does not
    // depend on what the table held earlier.
    const int64_t staged = num(QStringLiteral("SELECT COUNT(*) FROM TMP_A"));
    messages.answer(mrNo);
    EXPECT_FALSE(lies(RueckSatz::A, file, ExchangeVersion::V21).gelesen);
    ASSERT_EQ(protokolle.size(), 1);
    EXPECT_EQ(protokolle[0].titel, QStringLiteral("Fehlerprotokoll A-Satz : "));
    // The protocol shows exactly the lines that the check alone returned above.
    EXPECT_EQ(protokolle[0].zeilen, p.fehler);
    EXPECT_TRUE(messages.saw(QStringLiteral("Sollen die gültigen A-Sätze (Anzahl: 8) trotzdem eingelesen werden?")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM TMP_A")), staged);

    // The same file again, now accepted: the eight valid records are staged and the two faulty
    // ones are left out.
    messages.answer(mrYes);
    const heating::Einlesen e = lies(RueckSatz::A, file, ExchangeVersion::V21);
    EXPECT_TRUE(e.gelesen);
    EXPECT_EQ(e.zeilen, 8);
    // The result keeps the customer number as written in the file, with its leading zeros, while
    // the staged row below holds 4711.
    EXPECT_EQ(e.kundennr, QStringLiteral("0004711"));
    // The record carries just the user number 001001. House 1 and unit 1 come from that number,
    // and the name, street, town and unit label come from the tables.
    EXPECT_EQ(text(QStringLiteral("SELECT ORDNUNGSBEGRIFF || '|' || ONR || '|' || OBEZ || '|' || OSTRASSE || '|' || "
                                  "OPLZORT || '|' || ENR || '|' || EBEZ || '|' || KUNDENNR || '|' || ABRECHNUNGSART "
                                  "FROM TMP_A ROWS 1")),
              QStringLiteral("1234567890010|1|Haus Eins|Hauptstraße 1|12345 Musterstadt|1|EG links|4711|0"));
}

TEST_F(ExchangeImportTest, Version30AFileWithoutErrorsIsReadWhole)
{
    // No billing kind is set in this record, and it still passes under 3.0.
    const QString a = satz(128, {{1, QStringLiteral("A03.01")}, {7, QStringLiteral("0000004711")},
                                 {19, QStringLiteral("1234567890020")}, {46, QStringLiteral("001002")}});
    const heating::Einlesen e = lies(RueckSatz::A, {a}, ExchangeVersion::V30);
    EXPECT_TRUE(e.gelesen);
    EXPECT_TRUE(protokolle.isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT ORDNUNGSBEGRIFF || '|' || ENR FROM TMP_A")), QStringLiteral("1234567890020|2"));

    // Differs from the record above in its version alone. The expected version depends on the kind
    // of record: A files must say 03.01, while the D records of these tests are accepted with
    // 03.00.
    const QString alt = satz(128, {{1, QStringLiteral("A03.00")}, {7, QStringLiteral("0000004711")},
                                   {19, QStringLiteral("1234567890020")}, {46, QStringLiteral("001002")}});
    EXPECT_EQ(heating::CheckASaetze(conn(), {alt}, ExchangeVersion::V30).fehler,
              QStringList{fehler(1, QStringLiteral("Ungültige DTA-Version: 03.00; Schnittstellen-Version in Kovaro: 03.01"))});
}

TEST_F(ExchangeImportTest, Version30DSumsASecondRecordOfTheSameUser)
{
    const heating::Einlesen e = lies(RueckSatz::D,
                                     {d30(QStringLiteral("001001.00"), QStringLiteral("0000010010"), QStringLiteral("0000008412")),
                                      d30(QStringLiteral("001002.00"), QStringLiteral("0000000000"), QStringLiteral("0000000000")),
                                      d30(QStringLiteral("001001.00"), QStringLiteral("0000012345"), QStringLiteral("0000010374"))},
                                     ExchangeVersion::V30);
    EXPECT_TRUE(e.gelesen);
    EXPECT_TRUE(protokolle.isEmpty());
    // Three records give two rows, because the two records of user 101 are merged. The record with
    // zero amounts still gets its row.
    EXPECT_EQ(e.zeilen, 2);
    // 100.10 + 123.45; VAT 15.98 + 19.71.
    EXPECT_EQ(column(QStringLiteral("SELECT KOVARO_ID || '|' || ABRFIRMA_ID || '|' || CAST(GESAMTKOSTEN AS NUMERIC(15,2)) || '|' || "
                                    "CAST(GESAMTKOSTENSALDO AS NUMERIC(15,2)) || '|' || CAST(MWST AS NUMERIC(15,2)) || '|' || "
                                    "TRIM(WAEHRUNG) || '|' || LE_TAG_WOHN || '|' || ABRVON || '|' || NAME || '|' || "
                                    "COALESCE(VNAME, '-') || '|' || OBEZ FROM SET_D ORDER BY KOVARO_ID")),
              (QStringList{QStringLiteral("101|001001.00|223.55|223.55|35.69|EUR|2025-12-31|2025-01-01|Müller|Eva|Haus Eins"),
                           QStringLiteral("102|001002.00|0.00|0.00|0.00|EUR|2025-12-31|2025-03-01|Schulz|-|Haus Eins")}));
    // Reads the column without the cast used above, which would round away a deviation behind the
    // second decimal.
    EXPECT_EQ(queryValue(conn(), QStringLiteral("SELECT GESAMTKOSTEN FROM SET_D WHERE KOVARO_ID = '101'")),
              db::DbValue(223.55))
        << "the amount exactly as the firm sent it";
}

TEST_F(ExchangeImportTest, Version21DSumsASecondRecordAndStoresTheCurrency)
{
    // The gross amounts of user 101 add up to 100.10 + 9.90 = 110.00 and the VAT to 15.98 + 1.58 =
    // 17.56. The letter E is stored as EUR and D as DM, and the DM amount is staged as sent,
    // without conversion.
    const heating::Einlesen e = lies(RueckSatz::D,
                                     {d21(QStringLiteral("001001.00"), QStringLiteral("000010010"), QStringLiteral("000001598")),
                                      d21(QStringLiteral("001001.00"), QStringLiteral("000000990"), QStringLiteral("000000158")),
                                      d21(QStringLiteral("001002.00"), QStringLiteral("000020000"), QStringLiteral("000003193"),
                                          QStringLiteral("D"))},
                                     ExchangeVersion::V21);
    EXPECT_TRUE(e.gelesen);
    EXPECT_EQ(column(QStringLiteral("SELECT KOVARO_ID || '|' || CAST(GESAMTKOSTEN AS NUMERIC(15,2)) || '|' || "
                                    "CAST(MWST AS NUMERIC(15,2)) || '|' || WAEHRUNG FROM SET_D ORDER BY KOVARO_ID")),
              (QStringList{QStringLiteral("101|110.00|17.56|EUR"), QStringLiteral("102|200.00|31.93|DM")}));
}

TEST_F(ExchangeImportTest, WSumsOnlyTheCostsOfASecondRecord)
{
    // The costs add up to 50.00 + 12.34 = 62.34. VAT and consumption stay at the first record's
    // 3.27 and 12.500; adding them too would give 4.08 and 15.500.
    const heating::Einlesen e = lies(RueckSatz::W,
                                     {w(QStringLiteral("001001.00"), QStringLiteral("00000005000"), QStringLiteral("0000327"),
                                        QStringLiteral("000012500")),
                                      w(QStringLiteral("001001.00"), QStringLiteral("00000001234"), QStringLiteral("0000081"),
                                        QStringLiteral("000003000"))},
                                     ExchangeVersion::V30);
    EXPECT_TRUE(e.gelesen);
    EXPECT_EQ(text(QStringLiteral("SELECT CAST(GESAMTKOSTEN AS NUMERIC(15,2)) || '|' || CAST(GESAMTKOSTENSALDO AS NUMERIC(15,2)) "
                                  "|| '|' || CAST(MWST AS NUMERIC(15,2)) || '|' || CAST(VERBRAUCH AS NUMERIC(15,3)) || '|' || "
                                  "WAEHRUNG FROM SET_W")),
              QStringLiteral("62.34|62.34|3.27|12.500|EUR"));
}

TEST_F(ExchangeImportTest, AnOccupancyEndThatDiffersIsAWarningAndTheFileIsRead)
{
    // The record ends the occupancy on 30 June 2025, the stored user on 31 December 2025.
    const heating::Einlesen e = lies(RueckSatz::D,
                                     {d30(QStringLiteral("001001.00"), QStringLiteral("0000010000"), QStringLiteral("0000008403"),
                                          QStringLiteral("300625"))},
                                     ExchangeVersion::V30);
    EXPECT_TRUE(e.gelesen);
    ASSERT_EQ(protokolle.size(), 1);
    // A warning uses the same channel as an error protocol but has its own title, and the record
    // is staged without a question.
    EXPECT_EQ(protokolle[0].titel, QStringLiteral("Warnmeldung D-Satz : "));
    EXPECT_FALSE(protokolle[0].legendeGerahmt);
    EXPECT_EQ(protokolle[0].zeilen,
              QStringList{QStringLiteral("Satznr.:  01    -    Warnung:      Kein korrektes Wohnzeitraumende: 30.06.25 für den "
                                         "Nutzer: 001001.00")});
    // The end date from the file is staged, not the one stored with the user.
    EXPECT_EQ(text(QStringLiteral("SELECT LE_TAG_WOHN FROM SET_D")), QStringLiteral("30.06.2025"));
}

// A version 3.0 file carries a customer number of ten digits and the house's whole street and
// town; the names of the users as the review stored them go along.
TEST_F(ExchangeImportTest, Version30CustomerNumbersAndWholeAddressesAreStaged)
{
    const QString strasse = QStringLiteral("Großherzog-Friedrich-Allee 12a");
    const QString ort = QStringLiteral("76133 Neustadt an der Weinstr.");
    const QString name = QStringLiteral("Mecklenburg-Schwerin-Hohenzollern");
    const QString vname = QStringLiteral("Marie-Charlotte Friederike Luise A.");
    // These three guard the test data: if someone shortens a text, the test would no longer show
    // that 30 characters of street and town and 35 of a first name pass through uncut.
    ASSERT_EQ(strasse.size(), 30);
    ASSERT_EQ(ort.size(), 30);
    ASSERT_EQ(vname.size(), 35);
    exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT) VALUES (2, 'Haus Zwei', '%1', '%2')").arg(strasse, ort));
    exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ, BKNR, EKNR) VALUES (2, 1, 'DG', 100100, 200100)"));
    exec(QStringLiteral("INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, EBEZ, NAME, VNAME) VALUES "
                        "(2, 1, '2025-01-01', '2025-12-31', '201', '002001.00', 'DG', '%1', '%2')")
             .arg(name, vname));

    // The customer number 4000000000 is above 2147483647, so it would not fit a signed 32-bit
    // integer on its way into the table.
    const QString a = satz(128, {{1, QStringLiteral("A03.01")}, {7, QStringLiteral("4000000000")},
                                 {19, QStringLiteral("1234567890030")}, {46, QStringLiteral("002001")}});
    const heating::Einlesen e = lies(RueckSatz::A, {a}, ExchangeVersion::V30);
    EXPECT_TRUE(e.gelesen);
    EXPECT_TRUE(protokolle.isEmpty());
    EXPECT_EQ(e.kundennr, QStringLiteral("4000000000"));
    EXPECT_EQ(text(QStringLiteral("SELECT KUNDENNR || '|' || OSTRASSE || '|' || OPLZORT FROM TMP_A")),
              QStringLiteral("4000000000|") + strasse + u'|' + ort);

    QString d = d30(QStringLiteral("002001.00"), QStringLiteral("0000010000"), QStringLiteral("0000008403"));
    // d30 writes a fixed customer number. Position 6 counted from 0 is column 7, and ten
    // characters are exchanged for ten, so the record keeps its length of 1024.
    d.replace(6, 10, QStringLiteral("4000000000"));
    ASSERT_TRUE(lies(RueckSatz::D, {d}, ExchangeVersion::V30).gelesen);
    EXPECT_TRUE(protokolle.isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT KUNDENNR || '|' || OSTRASSE || '|' || OPLZORT || '|' || NAME || '|' || VNAME "
                                  "FROM SET_D WHERE KOVARO_ID = '201'")),
              QStringLiteral("4000000000|%1|%2|%3|%4").arg(strasse, ort, name, vname));
}

// A broken file shows its error protocol and leaves the staged rows of the previous reading and
// the users as they were.
TEST_F(ExchangeImportTest, BrokenFilesStageNothing)
{
    // A good reading first, so that there are staged rows which the broken files could damage.
    ASSERT_TRUE(lies(RueckSatz::D, {d21(QStringLiteral("001002.00"), QStringLiteral("000020000"), QStringLiteral("000003193"))},
                     ExchangeVersion::V21)
                    .gelesen);
    const QStringList vorher = column(QStringLiteral("SELECT KOVARO_ID || CAST(GESAMTKOSTEN AS NUMERIC(15,2)) FROM SET_D"));
    // The users are compared as well, because a failed reading must not touch their ids either.
    const QStringList nutzer = column(QStringLiteral("SELECT ABRFIRMA_ID || KOVARO_ID FROM HK_WOHN ORDER BY 1"));
    // Drops whatever the good reading reported.
    protokolle.clear();

    struct Case
    {
        const char* name;
        QString line;
        ExchangeVersion v;
        QString error;
    };
    QString falscheArt = d21(QStringLiteral("001001.00"), QStringLiteral("000010000"), QStringLiteral("000001597"));
    // Changes the kind letter and nothing else, so exactly one error is expected.
    falscheArt[0] = u'W';
    // Each line breaks a single rule and therefore yields a single error line. Two amounts hold
    // the letter O or a comma among the digits. The user id with quotes must be treated as plain
    // text: it matches no user and appears unchanged in the message, filled to 20 characters.
    const Case cases[] = {
        {"currency X", d21(QStringLiteral("001001.00"), QStringLiteral("000010000"), QStringLiteral("000001597"), QStringLiteral("X")),
         ExchangeVersion::V21, fehler(1, QStringLiteral("Keine gültige Währung: X"))},
        {"wrong kind letter", falscheArt, ExchangeVersion::V21, fehler(1, QStringLiteral("Falsche Satzart: W"))},
        {"letters in an amount", d21(QStringLiteral("001001.00"), QStringLiteral("0000100O0"), QStringLiteral("000001597")),
         ExchangeVersion::V21, fehler(1, QStringLiteral("Keine gültigen Gesamtkosten: 0000100O0"))},
        {"letters in the VAT", d21(QStringLiteral("001001.00"), QStringLiteral("000010000"), QStringLiteral("0000015,9")),
         ExchangeVersion::V21, fehler(1, QStringLiteral("Keine gültige MwSt: 0000015,9"))},
        {"3.0 gross amount", d30(QStringLiteral("001001.00"), QStringLiteral("00000100,0"), QStringLiteral("0000008403")),
         ExchangeVersion::V30, fehler(1, QStringLiteral("Keine gültigen Gesamtkosten: 00000100,0"))},
        {"quotes and SQL in the user id", d21(QStringLiteral("1' OR '1'"), QStringLiteral("000010000"), QStringLiteral("000001597")),
         ExchangeVersion::V21, fehler(1, QStringLiteral("Keine gültige Nutzernummer: 1' OR '1'           ."))},
    };
    for (const Case& c : cases) {
        protokolle.clear();
        EXPECT_FALSE(lies(RueckSatz::D, {c.line}, c.v).gelesen) << c.name;
        ASSERT_EQ(protokolle.size(), 1) << c.name;
        EXPECT_EQ(protokolle[0].titel, QStringLiteral("Fehlerprotokoll D-Satz : "));
        EXPECT_EQ(protokolle[0].zeilen, QStringList{c.error}) << c.name;
        // The staged rows must equal those of the good reading after each case, not just at the
        // end, so a failure names the case that caused it.
        EXPECT_EQ(column(QStringLiteral("SELECT KOVARO_ID || CAST(GESAMTKOSTEN AS NUMERIC(15,2)) FROM SET_D")), vorher) << c.name;
        EXPECT_EQ(column(QStringLiteral("SELECT ABRFIRMA_ID || KOVARO_ID FROM HK_WOHN ORDER BY 1")), nutzer) << c.name;
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << "no question after a D error protocol";

    // A W file with a wrong kind letter and letters in its consumption.
    QString bruch = w(QStringLiteral("001001.00"), QStringLiteral("00000005000"), QStringLiteral("0000327"), QStringLiteral("0000125OO"));
    bruch[0] = u'D';
    // The W check takes no version, in line with the single record layout. Both errors of the one
    // record are listed, the kind letter first.
    const heating::Pruefung p = heating::CheckWSaetze(conn(), {bruch});
    EXPECT_EQ(p.fehler, (QStringList{fehler(1, QStringLiteral("Falsche Satzart: D")),
                                     fehler(1, QStringLiteral("Kein gültiger Verbrauch: 0000125OO"))}));
}

TEST(ExchangeProtocol, RecordNumbersAndFileNames)
{
    // The first argument is an index counted from 0 and is printed one higher, so 8 becomes 09.
    // Numbers are filled to two digits but never cut: 110 gives 111. The last argument chooses
    // between the warning and the error wording.
    EXPECT_EQ(heating::protokollZeile(8, QStringLiteral("x"), false), QStringLiteral("Satznr.:  09    -    Fehlerbeschreibung:      x"));
    EXPECT_EQ(heating::protokollZeile(9, QStringLiteral("x"), true), QStringLiteral("Satznr.:  10    -    Warnung:      x"));
    EXPECT_EQ(heating::protokollZeile(110, QStringLiteral("x"), false).left(14), QStringLiteral("Satznr.:  111 "));

    // An empty text means that the name is accepted. Lower case passes here.
    EXPECT_EQ(heating::dateinameFehler(RueckSatz::D, ExchangeVersion::V30, QStringLiteral("dtd300_202601011200.dat")), QString());
    // Under 3.0 an arbitrary name is accepted, while 2.1 insists on the name belonging to the
    // kind: DTTECD is refused when a W file is wanted.
    EXPECT_EQ(heating::dateinameFehler(RueckSatz::A, ExchangeVersion::V30, QStringLiteral("beliebig.txt")), QString());
    EXPECT_EQ(heating::dateinameFehler(RueckSatz::A, ExchangeVersion::V21, QStringLiteral("beliebig.txt")),
              QStringLiteral("beliebig.txt ist keine gültige DTTECA Datei. Wählen Sie eine Datei vom Typ DTTECA aus."));
    EXPECT_EQ(heating::dateinameFehler(RueckSatz::W, ExchangeVersion::V21, QStringLiteral("DTTECD")),
              QStringLiteral("DTTECD ist keine gültige DTTECW Datei. Wählen Sie eine Datei vom Typ DTTECW aus."));
}

} // namespace
} // namespace kovaro::test

namespace kovaro::test {
namespace {

TEST_F(ExchangeImportTest, AFileWithoutRecordsIsRefusedBeforeAnythingChanges)
{
    ASSERT_TRUE(lies(RueckSatz::D, {d21(QStringLiteral("001001.00"), QStringLiteral("000010010"), QStringLiteral("000001598"))},
                     ExchangeVersion::V21)
                    .gelesen);
    const QStringList vorher = column(QStringLiteral("SELECT KOVARO_ID FROM SET_D"));
    // Without a staged row the comparison below would hold even if the reading had emptied the
    // table.
    ASSERT_FALSE(vorher.isEmpty());
    // One file has no lines at all, the other just an empty line, blanks and a tab. Lines of white
    // space do not count as records.
    for (const QStringList& datei : {QStringList{}, QStringList{QString(), QStringLiteral("   "), QStringLiteral("\t")}}) {
        EXPECT_FALSE(lies(RueckSatz::D, datei, ExchangeVersion::V21).gelesen);
        EXPECT_TRUE(messages.saw(QStringLiteral("Die Datei DTTECX enthält keine Datensätze.\rEs wird nichts eingelesen.")));
        EXPECT_EQ(column(QStringLiteral("SELECT KOVARO_ID FROM SET_D")), vorher);
    }
}

TEST_F(ExchangeImportTest, RecordsOfAHouseRemovedSinceTheExportAreSkippedIntoOneProtocol)
{
    // The export staged users of house 9, which has been deleted since.
    for (int enr = 1; enr <= 3; ++enr)
        execSql(conn(), QStringLiteral("INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, NAME) VALUES "
                                       "(9, %1, '2025-01-01', '2025-12-31', '90%1', '00900%1.00', 'Weg')")
                            .arg(enr));
    conn().commitRetaining();
    // Records 1, 3 and 4 belong to the removed house; record 2 is good and must be read although
    // its neighbours are skipped.
    const heating::Einlesen e = lies(RueckSatz::D,
                                     {d21(QStringLiteral("009001.00"), QStringLiteral("000001000"), QStringLiteral("000000100")),
                                      d21(QStringLiteral("001001.00"), QStringLiteral("000010010"), QStringLiteral("000001598")),
                                      d21(QStringLiteral("009002.00"), QStringLiteral("000001000"), QStringLiteral("000000100")),
                                      d21(QStringLiteral("009003.00"), QStringLiteral("000001000"), QStringLiteral("000000100"))},
                                     ExchangeVersion::V21);
    // The rows were committed and would outlive this test. They are deleted before the
    // expectations, because a failing ASSERT leaves the function at once and would skip a clean-up
    // at the end.
    execSql(conn(), QStringLiteral("DELETE FROM HK_WOHN WHERE ONR = 9"));
    conn().commitRetaining();
    EXPECT_TRUE(e.gelesen);
    EXPECT_EQ(e.zeilen, 1);
    EXPECT_TRUE(messages.messages().isEmpty()) << "no message box per skipped record";
    ASSERT_EQ(protokolle.size(), 1);
    EXPECT_EQ(protokolle[0].titel, QStringLiteral("Nicht übernommene D-Sätze : "));
    // One line per skipped record, in file order and with the record's number in the file. The
    // third line is therefore record 4, unit 3.
    ASSERT_EQ(protokolle[0].zeilen.size(), 3);
    EXPECT_TRUE(protokolle[0].zeilen[0].startsWith(QStringLiteral("Satznr.:  01")));
    EXPECT_TRUE(protokolle[0].zeilen[2].contains(QStringLiteral("Für das Objekt : 009 Einheit: 003")));
}

/// What a run showed of its progress.
struct Fortschritt : ProgressReporter
{
    QStringList texte;
    double position = 0;
    double schritt = 0;
    void setText(const QString& t) override { texte << t; }
    void setStep(double s) override { schritt = s; }
    // Adds the step set last, so the position is the sum of the steps taken; setting a new step
    // does not move it.
    void StepIt() override { position += schritt; }
};

// The gauge runs through the check and the staging once: half each, full at the end; a file that
// stops after its check leaves it at half.
TEST_F(ExchangeImportTest, ProgressRunsThroughCheckAndStaging)
{
    // The last two records belong to the same user. The gauge must still reach its end, although
    // three records give two rows.
    const QStringList datei{w(QStringLiteral("001001.00"), QStringLiteral("00000005000"), QStringLiteral("0000327"),
                              QStringLiteral("000012500")),
                            w(QStringLiteral("001002.00"), QStringLiteral("00000001234"), QStringLiteral("0000081"),
                              QStringLiteral("000003000")),
                            w(QStringLiteral("001002.00"), QStringLiteral("00000001000"), QStringLiteral("0000081"),
                              QStringLiteral("000003000"))};
    Fortschritt f;
    // The receiver for protocols is left empty here, and so it is in the failing run below, so the
    // reading has to manage without one.
    EXPECT_TRUE(heating::LeseRueckSaetze(conn(), RueckSatz::W, QStringLiteral("DTTECW"), datei, ExchangeVersion::V21, {}, &f).gelesen);
    // Compared with a tolerance because 100 is reached by adding fractional steps.
    EXPECT_NEAR(f.position, 100, 1e-9);
    EXPECT_EQ(f.texte, (QStringList{QStringLiteral("Datensätze werden geprüft . . ."),
                                    QStringLiteral("Datensätze werden eingelesen . . .")}));

    Fortschritt stopp;
    QStringList fehlerhaft = datei;
    // Index 124 is column 125, the currency of the W record. The list is a copy, so the good
    // records above stay unchanged.
    fehlerhaft[1][124] = u'X';
    EXPECT_FALSE(heating::LeseRueckSaetze(conn(), RueckSatz::W, QStringLiteral("DTTECW"), fehlerhaft, ExchangeVersion::V21, {}, &stopp)
                     .gelesen);
    // The check has run through the whole file, which fills its half, and the staging has added
    // nothing.
    EXPECT_NEAR(stopp.position, 50, 1e-9);
}

} // namespace
} // namespace kovaro::test
