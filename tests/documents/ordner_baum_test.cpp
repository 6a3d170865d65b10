/*
 * Exercises the folder tree on database tables: numbering, sorting, deleting and moving. The
 * numbers carry the structure: a multiple of 10000 is a main group, and up to 9999 numbers above
 * it belong to its folders. The archive tests start from tables emptied in SetUp, write their own
 * rows and pass a freshly loaded tree to the delete commands. Answers to the questions are queued
 * in the scripted presenter before the command that asks them, and the tables are then read back.
 */
#include "documents/ordner_baum.h"
#include "foundation/db/query.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

/// A folder table of the test's own making: each test writes the rows it needs.
class OrdnerBaumTest : public SqlTest
{
protected:
    void SetUp() override
    {
        messages = std::make_unique<ScriptedPresenter>();
        exec(QStringLiteral("DELETE FROM NACHWEIS"));
        exec(QStringLiteral("DELETE FROM ARCHIV_TREE"));
    }

    static void ordner(const QList<std::pair<int, QString>>& rows)
    {
        for (const auto& [nr, bez] : rows)
            exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (%1, '%2', NULL)").arg(nr).arg(bez));
    }
    static void nachweise(int folder, int count, int imweb = 0, const QString& dokument = {})
    {
        // Static, so record numbers go on counting across calls and tests; starting again at 1
        // would repeat numbers when one test fills several folders.
        static int nr = 1;
        for (int i = 0; i < count; ++i, ++nr)
            exec(QStringLiteral("INSERT INTO NACHWEIS (NR, ARCHIV_TREE_NR, IMWEB, DOKUMENT, BETREFF) VALUES (%1, %2, %3, '%4', 'x')")
                     .arg(nr)
                     .arg(folder)
                     .arg(imweb)
                     .arg(dokument));
    }
    static QStringList tabelle() { return column(QStringLiteral("SELECT NR || ' ' || BEZ FROM ARCHIV_TREE ORDER BY NR")); }
    static QList<OrdnerKnoten> baum() { return LadeOrdnerBaum(conn(), TreeArt::Archiv); }

    std::unique_ptr<ScriptedPresenter> messages;
};

TEST_F(OrdnerBaumTest, NumberingOfNewGroupsAndFolders)
{
    // An empty table starts at 10000 with its folder 10001.
    OrdnerAnlage a = NeueHauptgruppeAnlegen(conn(), TreeArt::Archiv, QStringLiteral("Erste"), QStringLiteral("Eins"));
    EXPECT_EQ(a.gruppe, 10000);
    EXPECT_EQ(a.ordner, 10001);

    exec(QStringLiteral("DELETE FROM ARCHIV_TREE"));
    ordner({{20000, "B"}, {20001, "b1"}, {20005, "b5"}, {30000, "C"}, {30002, "c2"}});
    a = NeueHauptgruppeAnlegen(conn(), TreeArt::Archiv, QStringLiteral("D"), QStringLiteral("d1"));
    // The highest group is 30000, so the next is 40000 and its first folder 40001.
    EXPECT_EQ(a.gruppe, 40000);
    EXPECT_EQ(a.ordner, 40001);
    // The new number follows the highest folder, 20005; the gap from 20002 to 20004 stays unused.
    EXPECT_EQ(NeuenOrdnerAnlegen(conn(), TreeArt::Archiv, 20000, QStringLiteral("b6")).ordner, 20006);

    // The 1000th folder is a folder, and a name longer than the column is cut to it.
    ordner({{21000, "tausend"}});
    const QList<OrdnerKnoten> b = baum();
    const auto gruppe2 = std::find_if(b.begin(), b.end(), [](const OrdnerKnoten& k) { return k.nr == 20000; });
    ASSERT_NE(gruppe2, b.end());
    EXPECT_EQ(gruppe2->kinder.size(), 4); // 20001, 20005, 20006 and 21000
    // 21000 is now the highest folder of the group, so the next is 21001.
    EXPECT_EQ(NeuenOrdnerAnlegen(conn(), TreeArt::Archiv, 20000, QString(100, u'x')).ordner, 21001);
    EXPECT_EQ(text(QStringLiteral("SELECT CHAR_LENGTH(BEZ) FROM ARCHIV_TREE WHERE NR = 21001")), QStringLiteral("80"));
}

TEST_F(OrdnerBaumTest, AFullGroupTakesTheLowestFreeNumberAndThenRefuses)
{
    ordner({{10000, "G"}});
    {
        db::Query ins(conn(), QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ) VALUES (:NR, 'f')"));
        // Fills 10002 to 19999, which is 9998 folders, and leaves only 10001 free.
        for (int nr = 10002; nr <= 19999; ++nr)
            ins.bind("NR", nr).exec();
    }
    // After 19999 the next number would be 20000, which is a group and not a folder. The search
    // therefore falls back to the lowest gap, 10001.
    EXPECT_EQ(NeuenOrdnerAnlegen(conn(), TreeArt::Archiv, 10000, QStringLiteral("Lücke")).ordner, 10001);
    const OrdnerAnlage voll = NeuenOrdnerAnlegen(conn(), TreeArt::Archiv, 10000, QStringLiteral("zuviel"));
    EXPECT_FALSE(voll.ok());
    EXPECT_EQ(voll.fehler, QStringLiteral("Diese Hauptgruppe enthält bereits 9999 Ordner."));
    // One group and 9999 folders make 10000 rows, so the refused call wrote nothing.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ARCHIV_TREE")), 10000);
}

TEST_F(OrdnerBaumTest, TreeIsSortedByNameOnEveryLevelAndFlattensParentsFirst)
{
    // Number 5 lies below the first group, so it has no parent and appears at the top level among
    // the groups.
    ordner({{5, "lose"}, {10000, "Zebra"}, {10001, "ähnlich"}, {10002, "Akte"}, {20000, "Äpfel"}, {20001, "b"}});
    const QList<OrdnerKnoten> b = baum();
    QStringList flach;
    for (const OrdnerKnoten* k : OrdnerFlach(b))
        flach << k->bez;
    // The top level reads Äpfel, lose, Zebra, with the folders following their group. "ähnlich"
    // comes before "Akte" because ä sorts like a and h comes before k; a comparison by character
    // code would put "Akte" first.
    EXPECT_EQ(flach, (QStringList{"Äpfel", "b", "lose", "Zebra", "ähnlich", "Akte"}));

    const QList<OrdnerWahl> wahl = OrdnerAuswahlListe(conn(), QStringLiteral("< bitte auswählen>"));
    QStringList namen;
    for (const OrdnerWahl& w : wahl)
        namen << QStringLiteral("%1=%2").arg(w.bez).arg(w.nr);
    EXPECT_EQ(namen.first(), QStringLiteral("< bitte auswählen>=0"));
    // The prompt with number 0 plus lose, ähnlich, Akte and b. The folder without a group can be
    // chosen too.
    EXPECT_EQ(namen.size(), 5); // four folders, no group
}

TEST_F(OrdnerBaumTest, DeletingFolders)
{
    ordner({{10000, "A"}, {10001, "a1"}});
    // a1 is the last folder of the only group, so deleting it would leave an empty tree.
    EXPECT_FALSE(ordner_befehle::OrdnerLoeschen(conn(), TreeArt::Archiv, baum(), 10001));
    EXPECT_TRUE(messages->saw(QStringLiteral("Mindestens eine Hauptgruppe mit einem Ordner ist erforderlich")));
    EXPECT_FALSE(ordner_befehle::OrdnerLoeschen(conn(), TreeArt::Archiv, baum(), ordner_befehle::kAlle));
    EXPECT_TRUE(messages->saw(QStringLiteral("<alle> kann nicht gelöscht werden.")));

    // The last folder of a group takes its group along; No keeps everything.
    ordner({{20000, "B"}, {20001, "b1"}});
    nachweise(20001, 2);
    messages->answer(mrNo);
    EXPECT_FALSE(ordner_befehle::OrdnerLoeschen(conn(), TreeArt::Archiv, baum(), 20001));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS")), 2);
    messages->clear();
    messages->answer(mrYes);
    EXPECT_TRUE(ordner_befehle::OrdnerLoeschen(conn(), TreeArt::Archiv, baum(), 20001));
    EXPECT_TRUE(messages->texts().last().startsWith(QStringLiteral("Es sind noch 2 Nachweise/Dokumente in b1 vorhanden")));
    // Only 20001 was named, but group 20000 is gone as well because it had no other folder.
    EXPECT_EQ(tabelle(), (QStringList{"10000 A", "10001 a1"}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS")), 0);
}

TEST_F(OrdnerBaumTest, DeletingAGroupNamesItsRecordsOnceMarksPortalRecordsAndKeepsTheFiles)
{
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("brief.pdf"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF");
    f.close();
    ordner({{10000, "A"}, {10001, "a1"}, {20000, "Verträge"}, {20001, "v1"}, {20002, "v2"}});
    // Folder 20001 gets 7 records and 20002 gets 5 + 2, so the group holds 14; the one in 10001
    // makes 15 in all. The two with IMWEB = 1 are the portal records.
    nachweise(20001, 7, 0, datei);
    nachweise(20002, 5);
    nachweise(20002, 2, 1);
    nachweise(10001, 1);

    messages->answer(mrYes);
    messages->answer(mrNo); // the portal question: nothing is deleted
    // 20002 is a folder, not the group. The command works out group 20000 from it, so the first
    // question names "Verträge" and counts both folders.
    EXPECT_FALSE(ordner_befehle::HauptgruppeLoeschen(conn(), TreeArt::Archiv, baum(), 20002));
    ASSERT_EQ(messages->texts().size(), 2);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("14 Nachweise/Dokumente in Verträge vorhanden")));
    EXPECT_TRUE(messages->texts()[1].contains(QStringLiteral("(Anz: 2)")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS")), 15);

    messages->clear();
    messages->answer(mrYes);
    messages->answer(mrYes);
    EXPECT_TRUE(ordner_befehle::HauptgruppeLoeschen(conn(), TreeArt::Archiv, baum(), 20002));
    EXPECT_EQ(tabelle(), (QStringList{"10000 A", "10001 a1"}));
    // The portal records are not deleted but marked with status 4 and SYNC 1. They keep folder
    // number 20002 although that folder no longer exists.
    EXPECT_EQ(column(QStringLiteral("SELECT ARCHIV_TREE_NR || ':' || PORTALSTATUS || ':' || SYNC FROM NACHWEIS "
                                    "WHERE IMWEB = 1")),
              (QStringList{"20002:4:1", "20002:4:1"}));
    // Of 15 records, the 12 ordinary ones in the group are gone; the two marked ones and the one
    // in folder 10001 remain.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS")), 3);
    EXPECT_TRUE(QFile::exists(datei));

    // The only group cannot go.
    EXPECT_FALSE(ordner_befehle::HauptgruppeLoeschen(conn(), TreeArt::Archiv, baum(), 10000));
    EXPECT_TRUE(messages->saw(QStringLiteral("Mindestens eine Hauptgruppe ist erforderlich. Löschen nicht möglich.")));
}

TEST_F(OrdnerBaumTest, MovingAndRenaming)
{
    ordner({{10000, "A"}, {10001, "Quelle"}, {10002, "Ziel"}});
    nachweise(10001, 3);
    EXPECT_FALSE(ordner_befehle::DokumenteVerschieben(conn(), TreeArt::Archiv, 10001, "Quelle", 10001, "Quelle"));
    EXPECT_TRUE(messages->saw(QStringLiteral("\"Von Ordner\" und \"In Ordner\" sind gleich.")));
    // The numbers decide which records move; the names passed along appear in the closing message.
    EXPECT_TRUE(ordner_befehle::DokumenteVerschieben(conn(), TreeArt::Archiv, 10001, "Quelle", 10002, "Ziel"));
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("Die Dokumente/Nachweise aus Ordner Quelle wurden in den Ordner Ziel verschoben."));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE ARCHIV_TREE_NR = 10001")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NACHWEIS WHERE ARCHIV_TREE_NR = 10002")), 3);

    OrdnerUmbenennen(conn(), TreeArt::Archiv, 10000, QStringLiteral("Hauptgruppe neu"));
    EXPECT_EQ(tabelle().first(), QStringLiteral("10000 Hauptgruppe neu"));
}

TEST_F(OrdnerBaumTest, TemplateTreeHidesRowOneAndMovesTemplates)
{
    // SetUp does not touch the template table, so this test relies on rows that the test database
    // already holds.
    const QList<OrdnerKnoten> b = LadeOrdnerBaum(conn(), TreeArt::Vorlagen);
    ASSERT_FALSE(b.isEmpty());
    EXPECT_EQ(b.first().bez, QStringLiteral("Schriftverkehr"));
    exec(QStringLiteral("INSERT INTO DOKUMENT_TREE (NR, BEZ) VALUES (1, 'verborgen')"));
    for (const OrdnerKnoten* k : OrdnerFlach(LadeOrdnerBaum(conn(), TreeArt::Vorlagen)))
        EXPECT_NE(k->nr, 1);
    // The extra row 1 does not disturb the numbering, which goes by the groups already in the
    // table.
    EXPECT_EQ(NaechsteHauptgruppeNr(conn(), TreeArt::Vorlagen), 40000);
    // The added row has to be removed here, because SetUp does not empty this table for the next
    // test.
    exec(QStringLiteral("DELETE FROM DOKUMENT_TREE WHERE NR = 1"));
}

} // namespace
} // namespace kovaro::test
