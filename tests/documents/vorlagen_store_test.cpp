/*
 * Checks the store of document templates directly against the database, without a window. The
 * fixture empties the table, and the tests fill it through the store itself. They then compare
 * what the store reports with what plain SQL finds in the rows, so an error made in both writing
 * and reading would still show. The second half covers the documents kept in the rows: their exact
 * bytes, and what stays untouched when loading or saving fails.
 */
#include "documents/dokument_vorlagen.h"
#include "documents/tx_blob.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <QTextCursor>


namespace kovaro::test {
namespace {

class VorlagenStoreTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        u2 = std::make_unique<TDokumentVorlagen>(dm());
        execSql(mainConn(), QStringLiteral("DELETE FROM DOKUMENTVORLAGEN"));
    }

    // Adds a row without a document and returns the number the store gave it. Without a time, the
    // store receives an invalid QDateTime.
    int add(const QString& name, int folder, const QString& zusatz = {}, const QDateTime& when = {})
    {
        DokumentVorlage v;
        v.bezeichnung = name;
        v.zusatz = zusatz;
        v.treeIdx = folder;
        v.datumZeit = when;
        return u2->InsertDokumentVorlage(v);
    }

    // Reads the result set the store holds open, so it reflects the latest call that opened a
    // list. Such a call has to come first.
    QStringList listed() const
    {
        QStringList names;
        for (int r = 0; r < u2->DokumentVorlagen.rowCount(); ++r)
            names << db::toString(u2->DokumentVorlagen.value(r, QStringLiteral("BEZEICHNUNG")));
        return names;
    }

    // Fetches the bytes by SQL, past the store's own loading. A missing row gives "(none)", which
    // keeps it apart from a row whose document is empty.
    QByteArray stored(int nr)
    {
        db::Query q(mainConn(), QStringLiteral("select DATEI from DOKUMENTVORLAGEN where NR = :NR"));
        q.bind("NR", nr);
        return q.execFirst() ? q.asBytes(QStringLiteral("DATEI")) : QByteArray("(none)");
    }

    static TxDocument document(const QString& text)
    {
        TxDocument d;
        d.Body().document().setPlainText(text);
        return d;
    }

    std::unique_ptr<TDokumentVorlagen> u2;
};

TEST_F(VorlagenStoreTest, ListOfAFolderOfAllFoldersOfASearchAndOfTheRecentlyUsed)
{
    // The rows are chosen for the cases below: a name with both wildcards of LIKE, a note that
    // contains "Mahnung" where the name does not, and a folder number above 100000.
    const int brief = add(QStringLiteral("Brief"), 10001, QStringLiteral("an Mieter"), QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    const int mahnung = add(QStringLiteral("Mahnung 50%_Rabatt"), 10002, {}, QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
    const int vertrag = add(QStringLiteral("Mietvertrag"), 120001, QStringLiteral("Mahnung beigefügt"));
    // Belongs to folder 0 and is expected in none of the lists, not even in that of all folders.
    add(QStringLiteral("Ohne Ordner"), 0);

    const struct
    {
        const char* name;
        // Filled in the order folder number, node text, search text, recently used numbers. In the
        // table, number 1 goes with "<alle>" and 2 with "<zuletzt verwendet>". The 4711 among the
        // recent ones has no row and simply drops out.
        VorlagenAuswahl auswahl;
        // The search for "r%" shows why wildcards must be escaped: as a LIKE pattern it would find
        // "Brief", but no name or note contains these two characters in a row.
        QStringList wanted;
        // During a search the caption names "<alle>" even though "Briefe" is selected, because the
        // hits come from all the folders.
        QString caption;
    } cases[] = {
        {"one folder", {10002, QStringLiteral("Mahnungen"), {}, {}}, {QStringLiteral("Mahnung 50%_Rabatt")},
         QStringLiteral("Ordner Mahnungen")},
        {"every folder, also above 100000", {1, QStringLiteral("<alle>"), {}, {}},
         {QStringLiteral("Brief"), QStringLiteral("Mahnung 50%_Rabatt"), QStringLiteral("Mietvertrag")},
         QStringLiteral("Ordner <alle>")},
        {"the search box's prompt is no search", {10001, QStringLiteral("Briefe"), TDokumentVorlagen::VorlagenSuchPrompt, {}},
         {QStringLiteral("Brief")}, QStringLiteral("Ordner Briefe")},
        {"a search covers every folder and the additional text", {10001, QStringLiteral("Briefe"), QStringLiteral("mahnung"), {}},
         {QStringLiteral("Mahnung 50%_Rabatt"), QStringLiteral("Mietvertrag")}, QStringLiteral("Ordner <alle>")},
        {"search characters are plain", {1, {}, QStringLiteral("50%_r"), {}}, {QStringLiteral("Mahnung 50%_Rabatt")},
         QStringLiteral("Ordner <alle>")},
        {"a percent sign alone finds only itself", {1, {}, QStringLiteral("r%"), {}}, {}, QStringLiteral("Ordner <alle>")},
        {"a quote is searched for, not run", {1, {}, QStringLiteral("' or 1=1 --"), {}}, {}, QStringLiteral("Ordner <alle>")},
        {"recently used, newest first", {2, QStringLiteral("<zuletzt verwendet>"), {}, {brief, mahnung, 4711}},
         {QStringLiteral("Mahnung 50%_Rabatt"), QStringLiteral("Brief")}, QStringLiteral("Ordner <zuletzt verwendet>")},
        {"nothing recently used", {2, QStringLiteral("<zuletzt verwendet>"), {}, {}}, {},
         QStringLiteral("Ordner <zuletzt verwendet>")},
    };
    for (const auto& c : cases) {
        // The cases run on one store object, so each call also has to replace the list that the
        // case before left open.
        EXPECT_EQ(u2->OpenVorlagenListe(c.auswahl), c.caption) << c.name;
        EXPECT_EQ(listed(), c.wanted) << c.name;
    }
    (void)vertrag;
    // The folder range of the list as it was.
    u2->OpenDokumentVorlagen(10001, 10002);
    // Both ends belong to the range: "Brief" lies in 10001 and the other in 10002.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Brief"), QStringLiteral("Mahnung 50%_Rabatt")}));
}

TEST_F(VorlagenStoreTest, RowsAreWrittenKeyedByTheirNumber)
{
    const int nr = add(QStringLiteral("Brief"), 10001);
    EXPECT_GT(nr, 0);
    EXPECT_GT(add(QStringLiteral("Zweiter"), 10001), nr); // from the generator
    DokumentVorlage v;
    // The number in the record differs from the one passed to the update. The row is looked up by
    // the old number and receives the new one along with the other fields.
    v.nr = 900;
    v.bezeichnung = QStringLiteral("Kündigung");
    v.zusatz = QStringLiteral("fristlos");
    v.bearbeiter = QStringLiteral("Meier");
    v.treeIdx = 30002;
    v.datumZeit = QDateTime(QDate(2026, 12, 14), QTime(10, 30));
    u2->UpdateDokumentVorlage(nr, v);
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("select NR || '|' || BEZEICHNUNG || '|' || ZUSATZ || '|' || "
                                                     "BEARBEITER || '|' || TREE_IDX from DOKUMENTVORLAGEN where NR = 900")),
              QStringList{QStringLiteral("900|Kündigung|fristlos|Meier|30002")});
    u2->DeleteDokumentVorlage(900);
    // Just "Zweiter" is left. Had the update added a row 900 instead of renumbering the old one,
    // "Brief" would still be there and the count would be 2.
    EXPECT_EQ(queryInt(mainConn(), QStringLiteral("select count(*) from DOKUMENTVORLAGEN")), 1);
}

TEST_F(VorlagenStoreTest, DocumentIsStoredAsItsBytesAndReadBack)
{
    const int nr = add(QStringLiteral("Brief"), 10001);
    // Characters whose WIN1252 bytes (0x80, 0x9C) a text blob would have transliterated.
    const TxDocument doc = document(QStringLiteral("Grüße € œ ß"));
    ASSERT_TRUE(u2->SaveVorlagenDokument(nr, doc));
    // The bytes in the row must equal the serialised document exactly, with no character set
    // conversion on the way.
    EXPECT_EQ(stored(nr), SaveTxToBlob(doc));
    TxDocument loaded;
    ASSERT_TRUE(u2->LoadVorlagenDokument(nr, loaded));
    EXPECT_EQ(loaded.PlainText(), QStringLiteral("Grüße € œ ß"));
    // A row without a document holds the empty one.
    const int leer = add(QStringLiteral("Leer"), 10001);
    // loaded still holds the text from above, so the empty result shows that loading replaces the
    // content instead of leaving it.
    ASSERT_TRUE(u2->LoadVorlagenDokument(leer, loaded));
    EXPECT_EQ(loaded.PlainText(), QString());
    EXPECT_TRUE(messages->messages().isEmpty());
    // The e-mail templates keep their text the same way.
    execSql(mainConn(), QStringLiteral("insert into EMAILVORLAGEN (NR, NAME, ART) values (1, 'Gruß', 0)"));
    ASSERT_TRUE(SaveTxToBlob(doc, mainConn(), kEmailVorlagenText, 1));
    // The assignment empties the document and passes it on in one step, so the text found
    // afterwards can come only from the row.
    ASSERT_TRUE(LoadTxFromBlob(loaded = TxDocument(), mainConn(), kEmailVorlagenText, 1));
    EXPECT_EQ(loaded.PlainText(), QStringLiteral("Grüße € œ ß"));
}

TEST_F(VorlagenStoreTest, ForeignDocumentIsRefusedAndItsRowKept)
{
    const int nr = add(QStringLiteral("Alt"), 10001);
    const QByteArray old("{\\rtf1\\ansi Vorlage des alten Programms \x9c\x81}");
    // qCompress() puts the uncompressed length in four bytes before the zlib data. Cutting them
    // off leaves the bare stream.
    const QByteArray blob = qCompress(old, 9).mid(4); // a plain zlib stream
    db::Query q(mainConn(), QStringLiteral("update DOKUMENTVORLAGEN set DATEI = :DATEI where NR = :NR"));
    q.bind("DATEI", blob).bind("NR", nr);
    q.exec();

    // Stands for a document the user has open. Its text must survive the refused load below.
    TxDocument doc = document(QStringLiteral("offen"));
    EXPECT_FALSE(u2->LoadVorlagenDokument(nr, doc));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("früheren Programm"))) << messages->texts().first().toStdString();
    EXPECT_EQ(doc.PlainText(), QStringLiteral("offen"));
    // The refusal must not touch the row either, so the old document is still there byte for byte.
    EXPECT_EQ(stored(nr), blob);

    messages->clear();
    EXPECT_FALSE(u2->LoadVorlagenDokument(4711, doc)); // no such row
    EXPECT_EQ(messages->messages().size(), 1);
}

TEST_F(VorlagenStoreTest, FailedSaveKeepsThePreviousDocument)
{
    const int nr = add(QStringLiteral("Brief"), 10001);
    const TxDocument before = document(QStringLiteral("Fassung 1"));
    ASSERT_TRUE(u2->SaveVorlagenDokument(nr, before));
    // Another connection can see and change the row only after this commit. It also makes "Fassung
    // 1" the state that the failed save has to leave behind.
    mainConn().commitRetaining();

    // Another workstation holds the row: the save fails.
    auto other = database().connectAgain();
    // Not committed, so the other connection keeps the row locked while the save below is tried.
    execSql(*other, QStringLiteral("update DOKUMENTVORLAGEN set ZUSATZ = 'in Arbeit' where NR = %1").arg(nr));
    EXPECT_FALSE(u2->SaveVorlagenDokument(nr, document(QStringLiteral("Fassung 2"))));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Das Dokument wurde nicht gespeichert")));
    // Releases the row and drops the change to ZUSATZ.
    other->rollback();
    other.reset();

    EXPECT_EQ(stored(nr), SaveTxToBlob(before));
    TxDocument loaded;
    ASSERT_TRUE(u2->LoadVorlagenDokument(nr, loaded));
    EXPECT_EQ(loaded.PlainText(), QStringLiteral("Fassung 1"));
    // A row that is gone is a failure too, not a silent success.
    messages->clear();
    // An update that matches no row is no error in SQL, so the store has to notice it for itself.
    EXPECT_FALSE(u2->SaveVorlagenDokument(4711, before));
    EXPECT_EQ(messages->messages().size(), 1);
}

} // namespace
} // namespace kovaro::test
