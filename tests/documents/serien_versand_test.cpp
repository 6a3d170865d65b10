// The serial runs' own rules: recipient tags, archive copy names that never overwrite, the run loop's
// stops, the dunning-fee accounts and the dunning level and date of the chosen accounts.
#include "documents/serien_versand.h"
#include "documents/serienbrief_daten.h"
#include "documents/tx_document.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// For groups 1 and 2 the tag is the house followed by the six-digit account built from the entry:
// "B.001.01" gives 1, 001 and 01, so 100101, and "E.003.00" gives 200300. For groups 3 and 5 the
// separate number, trimmed, is the whole tag.
TEST(SerienVersandRegeln, TagsStampsAndCopyNames)
{
    // The 50 seconds matter: the stamp must cut them off and stay at 1432, not round up to 1433.
    const QDateTime jetzt(QDate(2010, 5, 17), QTime(14, 32, 50));
    const struct
    {
        int gruppe;
        const char* zeile;
        // Empty for groups 1 and 2, whose number comes out of the entry itself. The blank in "
        // 901" must not reach a file name.
        const char* nummer;
        const char* kennung;
    } faelle[] = {
        {1, "H001 B.001.01 Müller", "", "H001100101"},
        {2, "H012 E.003.00 Schmidt", "", "H012200300"},
        {3, "Bernd Bau", "12", "12"},
        {5, "Eva Schmidt", " 901", "901"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(SerienEmpfaengerKennung(f.gruppe, QString::fromUtf8(f.zeile), QString::fromLatin1(f.nummer)),
                  QString::fromLatin1(f.kennung))
            << f.zeile;
    // The date is year, month and day with two digits each, so names with the same tag sort by
    // time.
    EXPECT_EQ(NachweisStempel(QStringLiteral("H001100101"), jetzt), QStringLiteral("H001100101_10-05-17_1432"));
    EXPECT_EQ(NachweisKopieName(QStringLiteral("Mahnung"), QStringLiteral("H001100101_10-05-17_1432"), QStringLiteral(".DOC")),
              QStringLiteral("Mahnung_H001100101_10-05-17_1432.DOC"));
    // A name with its own extension loses it; a name with a slash stays in the documents folder.
    EXPECT_EQ(NachweisKopieName(QStringLiteral("brief.txm"), QStringLiteral("S"), QStringLiteral(".PDF")), QStringLiteral("brief_S.PDF"));
    // The slash is dropped without a substitute, so "1/2" becomes "12".
    EXPECT_EQ(NachweisKopieName(QStringLiteral("Miete 1/2"), QStringLiteral("S"), QStringLiteral(".doc")), QStringLiteral("Miete 12_S.doc"));
    // In group 3 the text is a contact's, so even one that looks like a resident entry must not
    // yield an account.
    EXPECT_EQ(SerienEmpfaengerNummern(3, QStringLiteral("H001 B.001.01 Müller")).knr, -1);
    EXPECT_EQ(ZahlungsuebersichtTage(0), 0);
    EXPECT_EQ(ZahlungsuebersichtTage(5), 365);
}

// A name counts as taken if its file exists or if the same NachweisKopien object has already
// handed it out. The search for a free number starts at 2, and the number goes before the
// extension.
TEST(SerienVersandRegeln, CopiesOfTheSameMinuteGetTheNextFreeNumber)
{
    QTemporaryDir dir;
    // The file stays empty, because its existence alone blocks the name.
    QFile alt(dir.filePath(QStringLiteral("Brief_S.PDF")));
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.close();
    NachweisKopien kopien(dir.path());
    // One on disk, one still waiting in the batch: neither is taken again.
    EXPECT_EQ(kopien.reservieren(QStringLiteral("Brief_S.PDF")), dir.filePath(QStringLiteral("Brief_S (2).PDF")));
    // No "(2)" file was ever written, so only the object's own memory can lead to "(3)".
    EXPECT_EQ(kopien.reservieren(QStringLiteral("Brief_S.PDF")), dir.filePath(QStringLiteral("Brief_S (3).PDF")));
    // The numbers count per name: a different name starts without one.
    EXPECT_EQ(kopien.reservieren(QStringLiteral("Brief_T.PDF")), dir.filePath(QStringLiteral("Brief_T.PDF")));
}

/// Counts steps and cancels once `abbrechenNach` recipients are done.
class TestFortschritt : public SerienbriefFortschritt
{
public:
    // The loop sets one text per recipient, so the length of this list is the number of recipients
    // begun.
    void setText(const QString& text) override { texte << text; }
    void setStep(double) override {}
    void StepIt() override {}
    // The comparison is for equality. The default of -1 never equals a list size, so a run without
    // a limit is not cancelled.
    bool Abgebrochen() override { return int(texte.size()) == abbrechenNach; }
    QStringList texte;
    int abbrechenNach = -1;
};

TEST(SerienVersandRegeln, TheEndOfASerialPrintSaysHowManyLettersWentWhere)
{
    const QTime zeit(14, 5);
    const struct
    {
        // If fewer were printed than planned, both numbers appear and the noun changes case: "2
        // von 5 Briefen". Otherwise one number is enough, with the singular for 1.
        int gedruckt, anzahl;
        const char* drucker;
        // In the PDF row the target follows "die" without quotation marks, while a printer name is
        // quoted after "den Drucker".
        const char* text;
    } faelle[] = {
        {3, 3, "Büro-Laser", "Seriendruck 14:05 Uhr: 3 Briefe an den Drucker \"Büro-Laser\" übergeben"},
        {1, 1, "Büro-Laser", "Seriendruck 14:05 Uhr: 1 Brief an den Drucker \"Büro-Laser\" übergeben"},
        {2, 5, "Büro-Laser", "Seriendruck 14:05 Uhr: 2 von 5 Briefen an den Drucker \"Büro-Laser\" übergeben"},
        {3, 3, "PDF-Datei /home/eva/briefe.pdf", "Seriendruck 14:05 Uhr: 3 Briefe an die PDF-Datei /home/eva/briefe.pdf übergeben"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(SeriendruckErgebnis(f.gedruckt, f.anzahl, QString::fromUtf8(f.drucker), zeit).toStdString(), std::string(f.text));
}

TEST(SerienVersandRegeln, TheLoopStopsAtTheFirstFailureAndAfterACancelledRecipient)
{
    TestFortschritt f;
    QList<int> gemacht;
    // Positions start at 1. The step returns false at 2, so 3 is not begun and the result is the
    // failed position, 2.
    EXPECT_EQ(SerienLaufSchleife(3, QStringLiteral("Drucke "), f, [&](int p) { gemacht << p; return p != 2; }), 2);
    EXPECT_EQ(gemacht, (QList<int>{1, 2}));
    EXPECT_EQ(f.texte, (QStringList{QStringLiteral("Drucke Empfänger 1 von 3"), QStringLiteral("Drucke Empfänger 2 von 3")}));

    TestFortschritt c;
    c.abbrechenNach = 1;
    gemacht.clear();
    // The cancel already reads true once the first text is set, yet recipient 1 is still
    // completed. The result is 0, because a cancel is not a failed position.
    EXPECT_EQ(SerienLaufSchleife(3, QStringLiteral("Fax an "), c, [&](int p) { gemacht << p; return true; }), 0);
    EXPECT_EQ(gemacht, QList<int>{1});
}

/// Houses 1 (fee accounts for both sides, key 7 on the residents' one) and 2 (none).
class SerienVersandDbTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The base class must run first, since the statements below need its connection.
        AppTest::SetUp();
        for (const char* sql : {
                 "INSERT INTO OBJEKTE (ONR, OBEZ, BSONST, BKTOMAHN, EKTOMAHN) VALUES (1, 'Eins', 0, 60020, 60030)",
                 "INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (2, 'Zwei', 0)",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 1, 100100, 200100, 'EG')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 2, 100200, 200200, 'OG')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (2, 1, 100100, 200100, 'EG')",
             })
            execSql(mainConn(), QString::fromUtf8(sql));
        // The account may already exist after the inserts above. Both branches end with one row
        // for 60020 that carries key 7.
        if (queryInt(mainConn(), QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 1 AND KNR = 60020")) == 0)
            execSql(mainConn(), QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KUSCHLNR1) VALUES (1, 60020, 'Mahngebühren', 7)"));
        else
            execSql(mainConn(), QStringLiteral("UPDATE KONTEN SET KUSCHLNR1 = 7 WHERE ONR = 1 AND KNR = 60020"));
    }

    // Returns "level|date" for one account. COALESCE is needed because joining a NULL with ||
    // would make the whole text NULL. A missing account gives an empty string.
    QString stand(int onr, int knr)
    {
        return queryColumn(mainConn(), QStringLiteral("SELECT COALESCE(KMAHNSTUFE, 0) || '|' || COALESCE(MAHNDATUM, '-') FROM KONTEN "
                                                      "WHERE ONR = %1 AND KNR = %2")
                                           .arg(onr)
                                           .arg(knr))
            .value(0);
    }
};

TEST_F(SerienVersandDbTest, FeeAccountsByHouseAndSide)
{
    // The account number picks the side: 100100 is a resident and leads to BKTOMAHN, 200100 an
    // owner and leads to EKTOMAHN.
    const auto bew = MahngebuehrKontoLesen(mainConn(), 1, 100100);
    ASSERT_TRUE(bew);
    EXPECT_EQ(bew->konto, 60020);
    EXPECT_EQ(bew->schluessel, 7);
    const auto eig = MahngebuehrKontoLesen(mainConn(), 1, 200100);
    ASSERT_TRUE(eig);
    EXPECT_EQ(eig->konto, 60030);
    // No key was set on 60030, which must read as 0 and not as the 7 of the residents' account.
    EXPECT_EQ(eig->schluessel, 0);
    EXPECT_FALSE(MahngebuehrKontoLesen(mainConn(), 2, 100100));
    // Every house lacking its account is named once, the others still checked after it.
    EXPECT_EQ(HaeuserOhneMahngebuehrKonto(mainConn(), 1,
                                          {QStringLiteral("H002 B.001.00 A"), QStringLiteral("H001 B.001.00 B"),
                                           QStringLiteral("H001 B.002.00 C"), QStringLiteral("H002 B.001.00 D")}),
              QList<int>{2});
}

TEST_F(SerienVersandDbTest, LevelAndDateOfTheChosenAccountsInTheirOwnHouse)
{
    // Without a house in the condition this resets the accounts of both houses, so all three start
    // at level 1 without a date.
    execSql(mainConn(), QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 1, MAHNDATUM = NULL WHERE KNR IN (100100, 100200)"));
    execSql(mainConn(), QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 3 WHERE ONR = 1 AND KNR = 100200"));
    const QMap<int, QList<int>> konten =
        MahnKontenJeHaus({QStringLiteral("H001 B.001.00 A"), QStringLiteral("H001 B.002.00 B"), QStringLiteral("H002 B.001.00 C"),
                          QStringLiteral("kein Konto")});
    // "B.002.00" becomes 100000 + 2 * 100 + 0 = 100200. The entry without an account is left out
    // of the map.
    EXPECT_EQ(konten.value(1), (QList<int>{100100, 100200}));
    EXPECT_EQ(konten.value(2), QList<int>{100100});
    // The level is only ever lifted to 2 here: 1 becomes 2, and the 3 of account 100200 is not
    // lowered.
    MahnstufeErhoehen(mainConn(), konten, 2);
    // The date does not depend on the level, so the account that stays at 3 gets it too.
    MahndatumSetzen(mainConn(), konten, QDate(2024, 5, 3));
    EXPECT_EQ(stand(1, 100100), QStringLiteral("2|2024-05-03"));
    EXPECT_EQ(stand(1, 100200), QStringLiteral("3|2024-05-03")) << "level 3 stays";
    // Account 100100 exists in both houses, so an account is only identified together with its
    // house.
    EXPECT_EQ(stand(2, 100100), QStringLiteral("2|2024-05-03"));
    EXPECT_EQ(MahnstufeFrageText(1), QStringLiteral("Für die ausgedruckten Mahnbriefe der Mahnstufe 1 kann jetzt die nächsthöhere "
                                                    "Mahnstufe eingestellt werden. Mahnstufe erhöhen?"));
}

} // namespace
} // namespace kovaro::test
