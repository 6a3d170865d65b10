// The DATEV data carrier: DE001 and DV01 byte for byte against fixtures written from the format's
// rules (data/datev_fixtures.py holds the same cases), and the export run with its refusals, its
// messages and a folder that a failed run leaves as it was.
#include "exchange/datev_export.h"
#include "exchange/oem850.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/progress.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace kovaro::test {
namespace {

// EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void. A
// missing fixture is reported by name and the comparison then runs against empty bytes.
QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(KOVARO_TEST_DATA_DIR "/exchange/data/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Builds a journal row as the export reads it. The sign is held twice: -2550 cents gives
// Vorzeichen "-" and an Umsatz of -25.50. The default kinds 20 and 10 describe an ordinary
// receipt; cases for costs, tax or re-postings pass their own, since the kinds decide how a row
// becomes records.
DatevJournalZeile zeile(QDate datum, int64_t konto, int64_t gegen, const char* beleg, const char* text, int64_t cents,
                        const char* stSatz = "", int artSoll = 20, int artHaben = 10)
{
    DatevJournalZeile z;
    z.Datum = datum;
    z.Konto = konto;
    z.Gegenkonto = gegen;
    z.Belegfeld = QString::fromUtf8(beleg);
    z.TextExp = QString::fromUtf8(text);
    z.Vorzeichen = cents > 0 ? QStringLiteral("+") : QStringLiteral("-");
    z.Umsatz = Money::fromCents(cents);
    z.StSatz = QString::fromUtf8(stSatz);
    z.ArtSoll = artSoll;
    z.ArtHaben = artHaben;
    return z;
}

// The common header of the fixtures. Changing a value here changes the expected bytes of every
// case built on it.
DatevKopf kopf()
{
    DatevKopf k;
    k.Sachbearb = QStringLiteral("AB");
    k.BeraterNr = 1234567;
    k.MandantenNr = 12345;
    k.Steuerberater = QStringLiteral("Steuer Meier");
    k.Von = {2024, 1, 1};
    k.Bis = {2024, 12, 31};
    return k;
}

// The DATEV account that the transit account 99990 carries in these tests. Re-postings are split
// into two records that meet on it.
constexpr int64_t kDurchlauf = 1590;

/// The rows of the 255-block case: one rent per day with growing amounts and vouchers.
std::vector<DatevJournalZeile> viele(int n)
{
    std::vector<DatevJournalZeile> zeilen;
    // The day wraps after 366 rows, the length of the leap year 2024, so dates stay within the
    // header's period. Row 1272 is dated 23 June, with voucher 2272, "Miete Wohnung 32" and
    // 189.04. The varying fields give records of different length, so blocks do not all break at
    // the same place.
    for (int i = 0; i < n; ++i)
        zeilen.push_back(zeile(QDate(2024, 1, 1).addDays(i % 366), 1200, 8400, QByteArray::number(1000 + i).constData(),
                               QByteArray("Miete Wohnung " + QByteArray::number(i % 40)).constData(), 10000 + 7 * i));
    return zeilen;
}

// One export case. The name selects the fixture pair datev_<name>.de001 and .dv01 and labels a
// failure, so it has to match the files on disk.
struct Fall
{
    const char* name;
    DatevKopf kopf;
    std::vector<DatevJournalZeile> zeilen;
    // Expected number of 256-byte blocks in DE001.
    int bloecke;
};

// Each case isolates a rule of the format: "blockgrenze" has five rows where the last ones no
// longer fit into the first block, "cent" has amounts below one euro, "steuer" has the same
// posting with and without a tax key plus an empty voucher, and "text" has umlauts and surrounding
// blanks.
std::vector<Fall> faelle()
{
    DatevKopf text = kopf();
    text.BeraterNr = 12345678; // eight digits: the first seven are written
    text.Steuerberater = QStringLiteral("Schäfer & Partner");
    return {
        {"einzeilig", kopf(), {zeile({2024, 3, 15}, 1200, 8400, "17", "Miete März", 123450)}, 1},
        {"blockgrenze", kopf(),
         {zeile({2024, 4, 1}, 1200, 8400, "1", "Abschlag Strom A", 10000), zeile({2024, 4, 1}, 1200, 8400, "1", "Abschlag Strom B", 10000),
          zeile({2024, 4, 1}, 1200, 8400, "1", "Abschlag Strom C", 10000), zeile({2024, 4, 1}, 1200, 8400, "1", "Abschlag Strom D", 10000),
          zeile({2024, 4, 1}, 1200, 8400, "1", "Abschlag Strom E", 10000)},
         2},
        {"negativ", kopf(), {zeile({2024, 5, 2}, 1200, 8400, "3", "Miete", 1000), zeile({2024, 5, 3}, 1200, 8400, "4", "Rückzahlung", -2550)}, 1},
        {"cent", kopf(), {zeile({2024, 6, 1}, 1200, 8400, "5", "Rundung", 5), zeile({2024, 6, 2}, 1200, 8400, "6", "Rest", 95)}, 1},
        {"steuer", kopf(),
         {zeile({2024, 7, 1}, 4000, 123, "7", "Wartung", 11900, "9", 1, 20), zeile({2024, 7, 1}, 4000, 123, "7", "Wartung", 11900, "", 1, 20),
          zeile({2024, 7, 2}, 1200, 8400, "", "Ohne Beleg", 500)},
         1},
        {"text", text, {zeile({2024, 8, 9}, 1200, 8400, "8", "  Müller·Straße·Hausgeld·Äpfel·Öl·Übergabe 2024  ", 4711)}, 1},
        {"umbuchung", kopf(),
         {zeile({2024, 9, 1}, 4000, 4100, "9", "Umbuchung Kosten", 10000, "", 1, 1),
          zeile({2024, 9, 2}, 10000, 8400, "10", "Gutschrift Mieter", -5000, "", 60, 10)},
         1},
        {"bloecke255", kopf(), viele(1273), 255},
    };
}

TEST(DatevSaetze, ControlCharactersOfTheBooksNeverEndAField)
{
    // Every control character, the field marks 0x1C and 0x1E among them, in text, voucher and header.
    QString alle;
    // Collects the 32 characters from 0x00 to 0x1F.
    for (ushort c = 0; c < 0x20; ++c)
        alle += QChar(c);
    DatevSatz r;
    r.Betrag = Money::fromCents(100);
    r.Gegenkonto = 4100;
    r.Konto = 1590;
    r.Datum = QDate(2024, 1, 9);
    // Three positions matter: two marks side by side within a word, all control characters between
    // letters, and a text made of nothing else.
    const QString texte[] = {QStringLiteral("Miete\x1E\x1CHaus"), QStringLiteral("a") + alle + u'z', alle};
    // The 7 is added separately because a hex escape takes in every hex digit that follows;
    // "\x1C7" would be one different character. The second voucher starts with a line break.
    const QString belege[] = {QStringLiteral("B\x1C") + u'7', QStringLiteral("\n9")};
    for (const QString& text : texte)
        for (const QString& beleg : belege) {
            r.Text = text;
            r.Beleg = beleg;
            const QByteArray s = DatevBuchungssatz(r);
            // One 0x1E and one 0x1C are the marks the record itself writes after text and voucher
            // fields. A further one would come from the input and shift the fields for a reader.
            EXPECT_EQ(s.count('\x1E'), 1) << s.toHex().toStdString();
            EXPECT_EQ(s.count('\x1C'), 1) << s.toHex().toStdString();
            EXPECT_TRUE(s.endsWith("\x1C" "o1y")) << s.toHex().toStdString();
            // The cast is needed where char is signed: umlauts in code page 850 lie above 0x7F,
            // would be negative and would be counted as control characters.
            EXPECT_EQ(std::count_if(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }), 2)
                << s.toHex().toStdString();
        }
    DatevKopf k;
    k.Sachbearb = QStringLiteral("\x1C\x1E");
    k.Steuerberater = QStringLiteral("Kanz\x1Clei");
    k.Von = QDate(2024, 1, 1);
    k.Bis = QDate(2024, 1, 31);
    // Both control characters of the clerk's initials become blanks, one for one, so the
    // two-character field keeps its width and the fields after it stay in place.
    EXPECT_EQ(DatevKopfsatz(k).mid(8, 2), QByteArray("  "));
    EXPECT_TRUE(DatevSteuersatz(k, 1, 0).contains("Kanz lei"));
}

TEST(DatevDateien, AreWrittenByteForByteAsTheFormatSays)
{
    for (const Fall& f : faelle()) {
        SCOPED_TRACE(f.name);
        // Rows go through two stages: DatevSaetze turns them into records, where a re-posting
        // yields two, and DatevDateienBauen packs the records into blocks and writes the control
        // file.
        const DatevDateien d = DatevDateienBauen(f.kopf, DatevSaetze(f.zeilen, kDurchlauf));
        const QString basis = QStringLiteral("datev_") + QLatin1String(f.name);
        EXPECT_EQ(d.De001, fixture(basis + QStringLiteral(".de001")));
        EXPECT_EQ(d.Dv01, fixture(basis + QStringLiteral(".dv01")));
        EXPECT_EQ(d.Bloecke, f.bloecke);
        // The last block is filled up too, so the size is always a multiple of 256.
        EXPECT_EQ(d.De001.size(), 256 * f.bloecke);
        // The control file points at the closing "z"; no block uses its last six bytes.
        EXPECT_EQ(d.De001.at((d.Bloecke - 1) * 256 + d.ZOffset), 'z');
        // Bytes 250 to 255 of a block stay zero, leaving 250 for records. For the second block
        // that is offset 506 to 511.
        for (int b = 0; b < d.Bloecke; ++b)
            EXPECT_EQ(d.De001.mid(b * 256 + 250, 6), QByteArray(6, '\0')) << "block " << b;
    }
}

TEST(DatevDateien, RecordFieldsOfTheEdgeCases)
{
    // Amounts are written in cents without separator or sign and with at least three digits, so 5
    // cents becomes "005". The sign travels in a character of its own.
    EXPECT_EQ(DatevBetrag(Money::fromCents(5)), QByteArray("005"));
    EXPECT_EQ(DatevBetrag(Money::fromCents(-123450)), QByteArray("123450"));
    // The total carries its sign in the leading letter, x for a positive and w for a negative sum,
    // followed by twelve digits.
    EXPECT_EQ(DatevSummensatz(Money::fromCents(100)), QByteArray("x000000000100yz"));
    EXPECT_EQ(DatevSummensatz(Money::fromCents(-1550)), QByteArray("w000000001550yz"));

    const auto faelle255 = DatevDateienBauen(kopf(), DatevSaetze(viele(1273), kDurchlauf));
    // The number of blocks is stored in two bytes, low byte first: 255 is FF 00. The explicit
    // length keeps the zero byte in the expected value.
    EXPECT_EQ(faelle255.Dv01.mid(109, 2), QByteArray("\xFF\x00", 2));

    // A re-posting is two records through the transit account and counts twice; a reversed
    // debtor credit is positive with its accounts exchanged.
    const auto saetze = DatevSaetze({zeile({2024, 9, 1}, 4000, 4100, "9", "U", 10000, "", 1, 1),
                                     zeile({2024, 9, 2}, 10000, 8400, "10", "G", -5000, "", 60, 10)},
                                    kDurchlauf);
    // Two rows become three records; the check stops the test before the indexes below could run
    // past the end.
    ASSERT_EQ(saetze.size(), 3u);
    // Read from left to right: signed cents, a with the contra account, b with the voucher, d with
    // day and month, e with the account. 1 September therefore appears as 0109.
    EXPECT_TRUE(DatevBuchungssatz(saetze[0]).startsWith("+10000a4100b9d0109e1590\x1E"));
    EXPECT_TRUE(DatevBuchungssatz(saetze[1]).startsWith("+10000a1590b9d0109e4000\x1E"));
    EXPECT_TRUE(DatevBuchungssatz(saetze[2]).startsWith("+5000a10000b10d0209e8400\x1E"));
    // The re-posting of 100.00 counts in both of its records and the reversed credit with 50.00:
    // 100 + 100 + 50 = 250.00.
    EXPECT_EQ(DatevDateienBauen(kopf(), saetze).Summe, Money::fromCents(25000));

    // Code page 850 has no euro sign, so it turns into a question mark, whereas Windows 1252 has
    // it at 0x80.
    EXPECT_EQ(ToOem850(u"äöüÄÖÜß·€"), QByteArray("\x84\x94\x81\x8E\x99\x9A\xE1\xFA?"));
    EXPECT_EQ(ToAnsi1252(u"ä€"), QByteArray("\xE4\x80"));
}

// Stands in for the progress window and records what the export reports, so text, step width and
// number of steps can be checked afterwards.
class Fortschritt : public ProgressReporter
{
public:
    void setText(const QString& t) override { text = t; }
    void setStep(double s) override { schritt = s; }
    void StepIt() override { ++schritte; }
    QString text;
    double schritt = 0;
    int schritte = 0;
};

// Runs the real export on a journal in memory and a temporary folder. Tests change the client, the
// rows or the file hook and then call exportiere(); the messages are caught by m_meldungen, which
// also supplies the answers.
class DatevExportLauf : public SqlTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ordner.isValid());
        // Without a DATEV account on 99990 the export refuses to run, so every test starts with a
        // valid one.
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KKLASSE, DATEVKNR) VALUES (0, 99990, 30, 1590)"));
        // The order of the fields is the order in which zeilen() fills a row. BELEGFELD_1 comes
        // before GEGENKONTO here, unlike in the parameters of zeile().
        for (const char* feld : {"DATUM", "KONTO", "BELEGFELD_1", "GEGENKONTO", "TEXT_EXP", "VORZEICHEN", "UMSATZ",
                                    "STSATZ", "ARTSOLL", "ARTHABEN"})
            m_journal.addField(QString::fromLatin1(feld));
        m_mandant.Sachbearb = QStringLiteral("AB");
        m_mandant.BeraterNr = 1234567;
        m_mandant.MandantenNr = 12345;
        m_mandant.Steuerberater = QStringLiteral("Steuer Meier");
        // File names are appended directly to the path, hence the closing slash.
        m_mandant.Pfad = m_ordner.path() + u'/';
    }

    // Replaces the whole journal; values go in by position and must follow the field order set in
    // SetUp.
    void zeilen(const std::vector<DatevJournalZeile>& zeilen)
    {
        m_journal.clearRows();
        for (const DatevJournalZeile& z : zeilen)
            m_journal.appendRow({z.Datum, z.Konto, z.Belegfeld, z.Gegenkonto, z.TextExp, z.Vorzeichen,
                                 z.Umsatz.toDecimal(), z.StSatz, int64_t(z.ArtSoll), int64_t(z.ArtHaben)});
    }

    // Each call uses a fresh export object, so nothing but the folder, the database and the
    // journal carries over between runs. `fehler` holds the equal-account errors found beforehand;
    // a non-empty list makes the export refuse.
    bool exportiere(const QStringList& fehler = {}, QDate von = {2024, 1, 1}, QDate bis = {2024, 12, 31})
    {
        TDatevExport lauf(conn(), &m_fortschritt);
        lauf.DateiAnlegen = DateiAnlegen;
        return lauf.DatevExport(m_mandant, m_journal, m_journal.rowCount(), fehler, von, bis);
    }

    // Hidden files are listed as well, so a temporary file left behind by a failed run would be
    // noticed.
    QStringList dateien() const { return QDir(m_ordner.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QByteArray inhalt(const char* name) const
    {
        QFile f(m_mandant.Pfad + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void lege(const char* name, const QByteArray& daten) const
    {
        QFile f(m_mandant.Pfad + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(daten);
    }

    QTemporaryDir m_ordner;
    MemoryDataset m_journal;
    DatevMandant m_mandant;
    Fortschritt m_fortschritt;
    ScriptedPresenter m_meldungen;
    // Asked with the bare file name whether creating it should succeed; returning false plays a
    // disk failure. While it is empty, files are created normally.
    std::function<bool(const QString&)> DateiAnlegen;
};

TEST_F(DatevExportLauf, WritesBothFilesReportsProgressAndLeavesTheJournalOnItsFirstRow)
{
    // The same two rows as the case "negativ", so the same fixtures apply to the files on disk.
    const std::vector<DatevJournalZeile> z = {zeile({2024, 5, 2}, 1200, 8400, "3", "Miete", 1000),
                                              zeile({2024, 5, 3}, 1200, 8400, "4", "Rückzahlung", -2550)};
    zeilen(z);
    // Moved off the first row so that the check for row 0 at the end can tell a reset from an
    // untouched cursor.
    m_journal.setCurrentRow(1);
    ASSERT_TRUE(exportiere());
    EXPECT_EQ(inhalt("DE001"), fixture(QStringLiteral("datev_negativ.de001")));
    EXPECT_EQ(inhalt("DV01"), fixture(QStringLiteral("datev_negativ.dv01")));
    EXPECT_EQ(dateien(), QStringList({"DE001", "DV01"}));
    EXPECT_EQ(m_meldungen.texts(), QStringList({QString("DATEV-Exportdateien wurden in \"" + m_mandant.Pfad + "\" erstellt.")}));
    EXPECT_EQ(m_fortschritt.text, QStringLiteral("DATEV-Export läuft..."));
    // The step is a percentage: 100 divided by two rows gives 50, followed by one StepIt per row.
    EXPECT_DOUBLE_EQ(m_fortschritt.schritt, 50.0);
    EXPECT_EQ(m_fortschritt.schritte, 2);
    EXPECT_EQ(m_journal.currentRow(), 0);
}

// The steps run in sequence on the same folder and database, each removing the obstacle of the one
// before. Obstacles further down the order are already present, so the single message proves which
// check comes first.
TEST_F(DatevExportLauf, RefusesInItsOrderAndWritesNothing)
{
    const auto eineZeile = std::vector<DatevJournalZeile>{zeile({2024, 3, 15}, 1200, 8400, "17", "Miete", 100)};
    const QString gleich = QStringLiteral("Konto Soll: DATEV 1200 (Kovaro Haus 14 Konto 04300)  Konto Haben: DATEV 1200 "
                                          "(Kovaro Haus 14 Konto 01200)");
    struct Schritt
    {
        // `vorher` changes the state before the run and is not undone; reordering the entries
        // would change what later ones test.
        const char* was;
        std::function<void()> vorher;
        QStringList fehler;
        QDate bis;
        QString meldung;
    };
    // The first step has an empty journal, two calendar years and equal accounts at once, yet only
    // the empty list may be reported. The third queues no answer, and the question about
    // overwriting then ends the run.
    const Schritt schritte[] = {
        {"empty journal", [&] { zeilen({}); }, {gleich}, {2025, 1, 31}, "Kein Eintrag in der Liste. Funktion nicht möglich."},
        {"two calendar years", [&] { zeilen(eineZeile); }, {gleich}, {2025, 1, 31},
         "Der ausgewählte Zeitraum erstreckt sich über mehrere Kalenderjahre. Exportieren Sie bitte jedes Kalenderjahr einzeln."},
        {"existing DE001 answered No", [&] { lege("DE001", "alt"); }, {gleich}, {2024, 12, 31},
         QString("In " + m_mandant.Pfad + " ist bereits eine DATEV-Exportdatei vorhanden. Wollen Sie diese überschreiben?")},
        {"transit account without DATEV account",
         [&] {
             QFile::remove(m_mandant.Pfad + "DE001");
             // Removing DE001 above avoids the overwrite question, so the missing transit account
             // is the next check reached.
             exec(QStringLiteral("UPDATE KONTEN SET DATEVKNR=NULL WHERE ONR=0 AND KNR=99990"));
         },
         {gleich}, {2024, 12, 31},
         "Damit Umbuchungen korrekt exportiert werden können, ist es erforderlich, dem Durchlaufkonto 99990 ein "
         "DATEV-Konto zuzuweisen. Der Export wird abgebrochen."},
        {"equal accounts", [&] { exec(QStringLiteral("UPDATE KONTEN SET DATEVKNR=1590 WHERE ONR=0 AND KNR=99990")); },
         {gleich}, {2024, 12, 31}, DatevKontenFehlerText({gleich})},
    };
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.was);
        s.vorher();
        m_meldungen.clear();
        // Taken after the preparation, so a file laid there by the step itself does not count as
        // written by the export.
        const QStringList vorher = dateien();
        EXPECT_FALSE(exportiere(s.fehler, {2024, 1, 1}, s.bis));
        EXPECT_EQ(m_meldungen.texts(), QStringList({s.meldung}));
        EXPECT_EQ(dateien(), vorher);
    }
    // The messages are cleared in each round, so this looks at the last step, the equal accounts,
    // which has to be a warning.
    EXPECT_EQ(m_meldungen.messages().front().kind, int(mtWarning));
}

TEST_F(DatevExportLauf, AFailureAfterDE001LeavesTheFolderAsItWas)
{
    lege("DE001", "alte Daten");
    lege("DV01", "alte Steuerdatei");
    zeilen({zeile({2024, 3, 15}, 1200, 8400, "17", "Miete", 100)});
    // DE001 can be created and DV01 cannot, which puts the failure in the middle of the run.
    DateiAnlegen = [](const QString& name) { return name != u"DV01"; };
    // Agrees to overwrite the existing DE001; otherwise the run would end at the question and not
    // reach the failure.
    m_meldungen.answer(mrYes);
    EXPECT_FALSE(exportiere());
    // The overwrite question comes first, so the error is the last message.
    EXPECT_EQ(m_meldungen.texts().last(), QString("Fehler: Datei \"" + m_mandant.Pfad + "DV01\" konnte nicht angelegt werden. "
                                                  "Überprüfen Sie den Pfad in den Mandanten-Stammdaten"));
    // Both old files must survive with their content, and no additional file may remain.
    EXPECT_EQ(dateien(), QStringList({"DE001", "DV01"}));
    EXPECT_EQ(inhalt("DE001"), QByteArray("alte Daten"));
    EXPECT_EQ(inhalt("DV01"), QByteArray("alte Steuerdatei"));

    // Answered Ja and nothing in the way, both files are replaced.
    DateiAnlegen = nullptr;
    // DE001 is still there after the failed run, so the question is asked again and needs a new
    // answer.
    m_meldungen.answer(mrYes);
    EXPECT_TRUE(exportiere());
    EXPECT_EQ(dateien(), QStringList({"DE001", "DV01"}));
    EXPECT_EQ(inhalt("DE001").size(), 256);
}

TEST_F(DatevExportLauf, MoreBlocksThanTheControlFileCanCountAreRefusedBeforeWriting)
{
    // Records of 84 bytes: two to a block, so 131,071 rows need 65,536 blocks.
    const DatevJournalZeile lang = zeile({2024, 1, 1}, 987654321, 123456789, "123456789012", "Abschlagszahlung Heizung Haus1",
                                         12345678, "99", 1, 20);
    // Pins the arithmetic of this test: 3 x 84 = 252 exceeds the 250 usable bytes of a block, so
    // only two records fit. If the record length changed, the row count below would no longer hit
    // the limit.
    ASSERT_EQ(DatevBuchungssatz(DatevSaetze({lang}, kDurchlauf).front()).size(), 84);
    // 131,071 is 2 x 65,535 + 1: the last row opens block 65,536, one more than the two-byte count
    // can hold.
    zeilen(std::vector<DatevJournalZeile>(131071, lang));
    EXPECT_FALSE(exportiere());
    EXPECT_EQ(m_meldungen.texts(), QStringList({"Der DATEV-Export umfasst 65536 Blöcke; die Steuerdatei kann höchstens 65.535 "
                                                "Blöcke beschreiben. Exportieren Sie bitte einen kürzeren Zeitraum."}));
    // Not even DE001 was begun, because the number of blocks is checked before a file is created.
    EXPECT_TRUE(dateien().isEmpty());
}

TEST_F(DatevExportLauf, AFolderThatDoesNotExistCannotTakeDE001)
{
    zeilen({zeile({2024, 3, 15}, 1200, 8400, "17", "Miete", 100)});
    // Points to a subfolder that was never made and keeps the closing slash. The final check lists
    // the parent folder, so the files must not have landed there instead.
    m_mandant.Pfad += QStringLiteral("fehlt/");
    EXPECT_FALSE(exportiere());
    EXPECT_EQ(m_meldungen.texts(), QStringList({QString("Fehler beim Anlegen von Datei " + m_mandant.Pfad +
                                                        "DE001. Überprüfen Sie den eingestellten Pfad in den Mandanten-Daten.")}));
    EXPECT_TRUE(dateien().isEmpty());
}

} // namespace
} // namespace kovaro::test
