// The address import: record splitting (one routine for preview and import), the preview's limits,
// the code pages, the pairing lists and the import into both target tables with its transaction.
#include "exchange/adress_import.h"
#include "exchange/oem850.h"
#include "foundation/datasets/memory_dataset.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <QFile>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Runs the splitter over bytes in memory and returns the decoded records, so a test can compare
// whole lists. The character set goes in twice: into the format and into ImportWert, which turns
// raw bytes into text.
QList<QStringList> saetze(const QByteArray& daten, char feld = ',', char satz = '\r',
                          ImportZeichensatz zs = ImportZeichensatz::WindowsAnsi)
{
    ImportFormat f;
    f.FeldTrenner = feld;
    f.SatzTrenner = satz;
    f.Zeichensatz = zs;
    QList<QStringList> out;
    // The fields arrive as views that own no bytes, so each is decoded into a QString inside the
    // callback and only the texts are kept. Returning true lets the reading go on to the next
    // record.
    ImportSaetzeLesen(daten, f, kImportMaxSatzBytes, [&](const QList<QByteArrayView>& felder) {
        QStringList werte;
        for (const QByteArrayView& roh : felder)
            werte << ImportWert(roh, zs);
        out << werte;
        return true;
    });
    return out;
}

// Each row gives raw bytes, the two separators and the exact records expected, blanks and quotes
// included. SCOPED_TRACE puts the row's name into a failure message, since the comparison is the
// same line for every row.
TEST(AdressImportFormat, SplitsRecordsAndFieldsTableByTable)
{
    struct Fall
    {
        const char* name;
        QByteArray daten;
        char feld;
        char satz;
        QList<QStringList> erwartet;
    };
    // Quotes are stripped per field after splitting and do not protect a separator: "Meier, Hans"
    // is cut at the comma, then the first part loses its opening quote and the second its closing
    // one. In the first row the second field begins with a blank, so its opening quote is no
    // longer at the edge and stays, while the closing one goes.
    const Fall faelle[] = {
        {"the wizard's example line: only the outer quotes go", "\"Name\", \"Vorname\", \"Ort\"\r\n", ',', '\r',
         {{"Name", " \"Vorname", " \"Ort"}}},
        {"CR LF line ends, the last one included", "A,B\r\nc,d\r\ne,f\r\n", ',', '\r', {{"A", "B"}, {"c", "d"}, {"e", "f"}}},
        {"CR-only line ends", "A,B\rc,d\re,f\r", ',', '\r', {{"A", "B"}, {"c", "d"}, {"e", "f"}}},
        {"last line without a line break", "A,B\r\nc,d", ',', '\r', {{"A", "B"}, {"c", "d"}}},
        {"empty fields and blanks stay", "a,,b , \r\n", ',', '\r', {{"a", "", "b ", " "}}},
        {"a separator inside quotes still separates", "\"Meier, Hans\",x\r", ',', '\r', {{"Meier", " Hans", "x"}}},
        {"tab fields and ';' records; a leading LF is dropped", "a\tb;\nc\td", '\t', ';', {{"a", "b"}, {"c", "d"}}},
        {"LF-only ends are no record separator for Enter", "a,b\nc,d\n", ',', '\r', {{"a", "b\nc", "d\n"}}},
        {"a lone quote is removed once", "\",\"\"\r", ',', '\r', {{"", ""}}},
        {"nothing at all", "", ',', '\r', {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(saetze(f.daten, f.feld, f.satz), f.erwartet);
    }
}

// A record without a separator in reach is cut at kImportMaxSatzBytes and no byte is dropped: of
// the limit plus 10 bytes, the first record takes the limit and the second the remaining 10.
TEST(AdressImportFormat, ALongRecordIsCutAndTheRestBeginsTheNextOne)
{
    const QByteArray lang(kImportMaxSatzBytes + 10, 'x');
    const auto s = saetze(lang + "\r\nkurz\r\n");
    // Two input lines give three records. The size is asserted first because the lines below index
    // into the list.
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].front().size(), kImportMaxSatzBytes);
    EXPECT_EQ(s[1].front(), QString(10, u'x'));
    EXPECT_EQ(s[2].front(), QStringLiteral("kurz"));
    // Exactly the most bytes before the line end: the line end still belongs to it.
    EXPECT_EQ(saetze(QByteArray(kImportMaxSatzBytes, 'y') + "\r\nz").size(), 2);
}

// The same umlauts are fed in as two different byte sequences, so a decoder that ignored the
// chosen set would fail one of the two comparisons.
TEST(AdressImportFormat, CodePagesDecodeUmlautsAndCp850IsItsOwnInverse)
{
    EXPECT_EQ(saetze("\x84\x94\x81\xE1,\x8E\r", ',', '\r', ImportZeichensatz::DosAscii),
              QList<QStringList>({{QStringLiteral("äöüß"), QStringLiteral("Ä")}}));
    EXPECT_EQ(saetze("\xE4\xF6\xFC\xDF,\x80\r"), QList<QStringList>({{QStringLiteral("äöüß"), QStringLiteral("€")}}));
    // Going through all 256 byte values shows that no two bytes decode to the same character, as
    // one of them could not then come back unchanged.
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        EXPECT_EQ(ToOem850(FromOem850(byte)), byte) << "byte " << b;
    }
}

TEST(AdressImportFormat, PreviewKeepsToItsLimits)
{
    ImportFormat f;
    // 40 lines: 29 rows are shown.
    QByteArray viele;
    // These 40 lines come to 270 bytes, far below the byte limit, so it is the row limit that ends
    // the preview here.
    for (int i = 0; i < 40; ++i)
        viele += "a" + QByteArray::number(i) + ",b\r\n";
    ImportVorschau v = ImportVorschauBauen(viele, f);
    EXPECT_EQ(v.Zeilen.size(), kImportVorschauZeilen);
    EXPECT_EQ(v.Spalten, 2);

    // 120 cells: 100 columns. A trailing separator leaves no cell.
    QByteArray breit;
    // The numbers 0 to 119 with their commas take 370 bytes on one line, so neither the record
    // length nor the byte limit interferes with the column limit. The short second line shows that
    // rows keep their own length and are not padded to 100 cells.
    for (int i = 0; i < 120; ++i)
        breit += QByteArray::number(i) + ",";
    v = ImportVorschauBauen(QByteArray(breit + "\r\nx,\r\n"), f);
    EXPECT_EQ(v.Spalten, kImportVorschauSpalten);
    EXPECT_EQ(v.Zeilen[0].size(), kImportVorschauSpalten);
    EXPECT_EQ(v.Zeilen[1], QStringList({"x"}));

    // 250 characters: 99, the 100th lost, 99, the 200th lost, 50.
    QByteArray wert;
    // The letters repeat every 26 places, so a cell that started one character too early or late
    // would not match. The characters at index 99 and 199 are the ones missing, and the real next
    // field "z" follows as the fourth cell.
    for (int i = 0; i < 250; ++i)
        wert += char('a' + i % 26);
    v = ImportVorschauBauen(QByteArray(wert + ",z\r\n"), f);
    ASSERT_EQ(v.Zeilen[0].size(), 4);
    EXPECT_EQ(v.Zeilen[0][0], QString::fromLatin1(wert.left(99)));
    EXPECT_EQ(v.Zeilen[0][1], QString::fromLatin1(wert.mid(100, 99)));
    EXPECT_EQ(v.Zeilen[0][2], QString::fromLatin1(wert.mid(200)));
    EXPECT_EQ(v.Zeilen[0][3], QStringLiteral("z"));

    // Only the first 10,001 bytes are read: two cut records of 5,000 bytes, then the 10,001st byte.
    v = ImportVorschauBauen(QByteArray(QByteArray(kImportVorschauBytes - 1, 'a') + "bc"), f);
    // The input is one byte longer than the preview reads: "b" is the last byte inside the limit
    // and "c" the first outside, so the third row holds "b" alone.
    ASSERT_EQ(v.Zeilen.size(), 3);
    EXPECT_EQ(v.Zeilen[2], QStringList({"b"}));
}

// Indexes passed to Hinzufuegen are positions in the full lists. A used entry is blanked instead
// of taken out, so the positions of the others stay valid from one call to the next.
TEST(AdressImportPaarung, PairsRemovesAndKeepsPositions)
{
    // The presenter is not handed to the pairing, yet it collects its messages. It has to exist
    // before the first call that may report something.
    ScriptedPresenter meldungen;
    ImportPaarung p;
    // Two fields of one caption, as the contacts have ("Kategorie").
    p.Fuellen({"Name", "Kategorie", "Ort", "Kategorie"}, {"NAME", "BRANCHE", "STADT"});
    EXPECT_FALSE(p.Hinzufuegen(-1, 0));
    // This takes the second "Kategorie", position 3, on purpose: a pairing that looked fields up
    // by caption would blank position 1 instead.
    EXPECT_TRUE(p.Hinzufuegen(3, 1));
    EXPECT_TRUE(p.Hinzufuegen(0, 0));
    EXPECT_FALSE(p.Hinzufuegen(3, 2)); // field used
    EXPECT_FALSE(p.Hinzufuegen(2, 1)); // column used
    EXPECT_EQ(p.Ziele(), QStringList({"", "Kategorie", "Ort", ""}));
    EXPECT_EQ(p.Quellen(), QStringList({"", "", "STADT"}));
    // Pairs are listed in the order they were added, not in field order, and Entfernen takes a
    // position in this list.
    EXPECT_EQ(p.Paare(), QStringList({"Kategorie\tBRANCHE", "Name\tNAME"}));
    // The result has one entry per target field, holding the source column's position or -1 for a
    // field without a source. Field 0 reads column 0 and field 3 reads column 1.
    EXPECT_EQ(p.Zuordnung(), QList<int>({0, -1, -1, 1}));

    EXPECT_FALSE(p.Entfernen(5));
    // Pair 0 is the one added first, "Kategorie" with BRANCHE. Removing it frees both sides, which
    // is why BRANCHE can be paired with "Ort" a few lines further on.
    EXPECT_TRUE(p.Entfernen(0));
    // The removed pair's own field comes back, not the first of its caption.
    EXPECT_EQ(p.Ziele(), QStringList({"", "Kategorie", "Ort", "Kategorie"}));
    EXPECT_EQ(p.Zuordnung(), QList<int>({0, -1, -1, -1}));
    EXPECT_TRUE(p.Hinzufuegen(2, 1));
    EXPECT_EQ(p.Zuordnung(), QList<int>({0, -1, 1, -1}));
    // The first three texts belong to the three refused additions: nothing selected, field used,
    // column used. They share one wording. The fourth comes from removing pair 5, which does not
    // exist.
    EXPECT_EQ(meldungen.texts(), QStringList({"Bitte wählen Sie jeweils ein Feld aus, das Sie kombinieren möchten.",
                                               "Bitte wählen Sie jeweils ein Feld aus, das Sie kombinieren möchten.",
                                               "Bitte wählen Sie jeweils ein Feld aus, das Sie kombinieren möchten.",
                                               "Bitte wählen Sie ein Paar zum Entfernen aus."}));
}

class AdressImportLauf : public SqlTest
{
protected:
    // Looks a target field up by its database column, so the tests do not depend on the order of
    // the fields. The answer is -1 for a column the target does not have.
    static int feld(const ImportZiel& z, const char* spalte)
    {
        for (int i = 0; i < z.Felder.size(); ++i)
            if (z.Felder[i].Spalte == QLatin1String(spalte))
                return i;
        return -1;
    }
    // Builds the same kind of list as ImportPaarung::Zuordnung: one entry per target field, -1
    // where nothing is paired. Each column named must exist in the target, because the result of
    // feld is used as an index unchecked.
    static QList<int> zuordnung(const ImportZiel& z, std::initializer_list<std::pair<const char*, int>> paare)
    {
        QList<int> zu(z.Felder.size(), -1);
        for (const auto& [spalte, quelle] : paare)
            zu[feld(z, spalte)] = quelle;
        return zu;
    }
    ScriptedPresenter m_meldungen;
};

// The first line of the file holds the captions and is not imported, so three lines give two
// contacts. Their keys come back in file order, which the later "order by KNR" relies on.
TEST_F(AdressImportLauf, ContactsGetKeysTheCategoryAndTextsCutToTheirColumns)
{
    const ImportZiel& z = ImportZielFuer(0);
    const int vorher = int(num("select count(*) from LIEFERAN"));
    // The file's bytes are Windows ANSI, as the character set chosen says.
    const QByteArray datei = "Name;Ort;Haus;Kat\r\n"
                             "M\xFCller;K\xF6ln;3;Egal\r\n"
                             "Schmidt-Wagenknecht-Obermeier-Hausverwaltungen GmbH & Co. KG;" + QByteArray(40, 'O') + ";;x\r\n";
    ImportFormat f;
    f.FeldTrenner = ';';
    // KATEGORIE is paired with the file's fourth column as well, but the category passed as the
    // last argument wins: "Egal" and "x" do not reach the table.
    const ImportErgebnis e = AdressenImportieren(conn(), z, datei, f,
                                                 zuordnung(z, {{"NAME", 0}, {"ORT", 1}, {"ONR", 2}, {"KATEGORIE", 3}}),
                                                 QStringLiteral("Handwerker"));
    ASSERT_TRUE(e.Ok);
    ASSERT_EQ(e.Schluessel.size(), 2);
    EXPECT_LT(e.Schluessel[0], e.Schluessel[1]);
    EXPECT_EQ(num("select count(*) from LIEFERAN"), vorher + 2);
    // The long name is cut to 50 characters, ending in "Gmb", and the 40 letters O to 30. The
    // empty house number is stored as null, which coalesce shows as -1; a null would otherwise
    // turn the whole joined string into null.
    EXPECT_EQ(column(QStringLiteral("select NAME || '|' || ORT || '|' || coalesce(ONR, -1) || '|' || KATEGORIE from LIEFERAN "
                                    "where KNR in (%1, %2) order by KNR").arg(e.Schluessel[0]).arg(e.Schluessel[1])),
              QStringList({"Müller|Köln|3|Handwerker",
                           "Schmidt-Wagenknecht-Obermeier-Hausverwaltungen Gmb|" + QString(30, u'O') + "|-1|Handwerker"}));
    const auto zeilen = ImportierteZeilen(conn(), z, e.Schluessel);
    EXPECT_EQ(zeilen->rowCount(), 2);
    EXPECT_GE(zeilen->fieldIndex(QStringLiteral("KATEGORIE")), 0);
}

TEST_F(AdressImportLauf, TwelveThousandLinesGiveNineThousandNineHundredNinetyNineOwners)
{
    const ImportZiel& z = ImportZielFuer(1);
    QByteArray datei = "Name,Vorname\r\n";
    // With the caption line this makes 12,000 lines, the last one numbered 11999.
    for (int i = 1; i < 12000; ++i)
        datei += "Eigent\xFCmer " + QByteArray::number(i) + ",Vorname\r\n";
    const int vorher = int(num("select count(*) from EIGADR"));
    const ImportErgebnis e = AdressenImportieren(conn(), z, datei, ImportFormat(), zuordnung(z, {{"ENAME", 0}}), QString());
    // Reaching the record limit is not an error: the import ends there and still reports success.
    EXPECT_TRUE(e.Ok);
    // The caption line counts towards kImportMaxSaetze, hence one address fewer than the limit.
    // The last one stored is number 9999.
    EXPECT_EQ(e.Schluessel.size(), kImportMaxSaetze - 1);
    EXPECT_EQ(num("select count(*) from EIGADR"), vorher + kImportMaxSaetze - 1);
    EXPECT_EQ(text(QStringLiteral("select ENAME from EIGADR where EIGNR=%1").arg(e.Schluessel.last())),
              QStringLiteral("Eigentümer 9999"));
}

// Rows are written one by one, so a bad value ends the import without taking back the rows before
// it. Their keys are still returned, and "Dritter" after the bad line is not read in.
TEST_F(AdressImportLauf, TextForANumberColumnStopsNamingLineAndFieldAndKeepsWhatCameBefore)
{
    const ImportZiel& z = ImportZielFuer(1);
    const QByteArray datei = "Name,Alt\r\nErster,12\r\nZweiter,zw\xF6lf\r\nDritter,3\r\n";
    const ImportErgebnis e =
        AdressenImportieren(conn(), z, datei, ImportFormat(), zuordnung(z, {{"ENAME", 0}, {"LFALTNR", 1}}), QString());
    EXPECT_FALSE(e.Ok);
    ASSERT_EQ(e.Schluessel.size(), 1);
    EXPECT_EQ(text(QStringLiteral("select ENAME || '/' || LFALTNR from EIGADR where EIGNR=%1").arg(e.Schluessel[0])),
              QStringLiteral("Erster/12"));
    EXPECT_EQ(m_meldungen.texts(),
              QStringList({"Zeile 3: \"zwölf\" ist keine gültige Zahl für das Feld \"LFALTNR\". Der Import wird abgebrochen."}));
}

// The import reports the unreadable file with a message and a failed result; the preview of the
// same path simply has no rows.
TEST_F(AdressImportLauf, AFileThatCannotBeReadIsNamed)
{
    const QString pfad = QStringLiteral("/nirgends/adressen.csv");
    const ImportErgebnis e = AdressDateiImportieren(conn(), ImportZielFuer(0), pfad, ImportFormat(), {}, QString());
    EXPECT_FALSE(e.Ok);
    EXPECT_EQ(m_meldungen.texts(),
              QStringList({"Die Datei \"/nirgends/adressen.csv\" kann nicht gelesen werden. Der Import wird abgebrochen."}));
    EXPECT_TRUE(ImportDateiVorschau(pfad, ImportFormat()).Zeilen.isEmpty());
}

TEST_F(AdressImportLauf, ARepeatedImportReplacesThePreviousOneAndOnlyFinishingKeepsIt)
{
    const ImportZiel& z = ImportZielFuer(0);
    const QByteArray datei = "Name\r\nEins\r\nZwei\r\n";
    const QList<int> zu = zuordnung(z, {{"NAME", 0}});
    const int vorher = int(num("select count(*) from LIEFERAN"));
    {
        // The import leaves the commit to this object. The inner block ends its life before a
        // second one is made on the same connection.
        ImportTransaktion t(conn());
        t.NeuerImport();
        ASSERT_TRUE(AdressenImportieren(conn(), z, datei, ImportFormat(), zu, QString()).Ok);
        // Starting again takes back the two rows of the first run. Without that the count below
        // would be four higher than at the start, not two.
        t.NeuerImport(); // back from the result page and forward again
        ASSERT_TRUE(AdressenImportieren(conn(), z, datei, ImportFormat(), zu, QString()).Ok);
        EXPECT_EQ(num("select count(*) from LIEFERAN"), vorher + 2);
        // Discarding also removes the rows of the latest run, which brings the table back to its
        // count at the start.
        t.Verwerfen();
        EXPECT_EQ(num("select count(*) from LIEFERAN"), vorher);
    }
    ImportTransaktion t(conn());
    t.NeuerImport();
    ASSERT_TRUE(AdressenImportieren(conn(), z, datei, ImportFormat(), zu, QString()).Ok);
    t.NeuerImport();
    ASSERT_TRUE(AdressenImportieren(conn(), z, datei, ImportFormat(), zu, QString()).Ok);
    t.Uebernehmen();
    // Rows that were merely pending would vanish with this rollback, so finding them afterwards
    // proves that Uebernehmen committed them.
    conn().rollbackRetaining();
    EXPECT_EQ(num("select count(*) from LIEFERAN"), vorher + 2);
}

} // namespace
} // namespace kovaro::test
