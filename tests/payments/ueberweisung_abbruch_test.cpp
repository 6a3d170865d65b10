// A DTAUS run of the transfer list whose program is killed (kill -9) right before or right after the
// commit of its orders' flags: once the program has started again, and after a run on a later day,
// every order is either flagged (done, with its UEBDTA row) and in exactly one file, or open and in
// no file. The killed program is this test program started again on a database of its own.
#include "ueberweisung_fixture.h"

#include "payments/ueb_liste.h"
#include "support/abbruch_kind.h"

namespace kovaro::test {
namespace {

/// The amounts of the fixture's three orders, in cents.
const QList<qint64> kBetraege{12345, 5000, 100000};

class UeberweisungAbbruchTest : public UeberweisungTest
{
protected:
    void TearDown() override
    {
        getoetete.aufraeumen();
        UeberweisungTest::TearDown();
    }

    static QList<qint64> betraege(const char* sql)
    {
        QList<qint64> out;
        for (const QString& b : column(QString::fromLatin1(sql)))
            out << b.toLongLong();
        return out;
    }
    /// Every order flagged, with its UEBDTA row, and in exactly one file, or open, without a row, and
    /// in none.
    static void stimmig(const QString& ordner, const char* wann)
    {
        SCOPED_TRACE(wann);
        const QMap<qint64, int> dateien = BetraegeInBankdateien(ordner);
        const QList<qint64> flags = betraege("SELECT CAST(BETRAG * 100 AS BIGINT) FROM AUFTRAG WHERE DRUCKEN = 'N'");
        const QList<qint64> zeilen = betraege("SELECT CAST(BETRAG * 100 AS BIGINT) FROM UEBDTA WHERE ART <> 3");
        for (const qint64 b : kBetraege) {
            const int soll = flags.contains(b) ? 1 : 0;
            EXPECT_EQ(dateien.value(b), soll) << b << (soll ? " flagged" : " open") << " in "
                                              << QDir(ordner).entryList(QDir::Files).join(u',').toStdString();
            EXPECT_EQ(zeilen.count(b), soll) << b;
        }
    }
    static UebDtausLauf lauf(const QDate& tag)
    {
        UebDtausLauf l;
        l.ausfuehrung = l.heute = tag;
        l.waehrung = QStringLiteral("€");
        return l;
    }
    static QList<UebAuftrag> offene()
    {
        UebListeAuswahl auswahl;
        auswahl.bankNummern = {1, 2};
        return LeseUebListe(mainConn(), auswahl, true);
    }

    GetoeteteDatenbanken getoetete;
};

/// The killed program's part: the run of the fixture's three orders, stopped at its hook.
TEST_F(UeberweisungAbbruchTest, DISABLED_RunToBeKilled)
{
    const QString ordner = qEnvironmentVariable("KOVARO_ABBRUCH_ORDNER");
    ASSERT_FALSE(ordner.isEmpty());
    kovaIni().WriteString(kDtausIniSection, kDtausKeyTransfers, ordner);
    dreiAuftraege();
    AbbruchDatenbankNennen(database().path());
    UebDtausLauf l = lauf(QDate(2024, 3, 15));
    (qEnvironmentVariable("KOVARO_ABBRUCH_HAKEN") == QStringLiteral("vor") ? l.vorDemFestschreiben : l.nachDemFestschreiben) =
        AbbruchHalten();
    messages->answer(mrNo); // no cover sheet
    (void)UebDtausSchreiben(mainConn(), offene(), l);
}

TEST_F(UeberweisungAbbruchTest, AfterAKillEveryOrderIsFlaggedAndInOneFileOrOpenAndInNone)
{
    for (const char* haken : {"vor", "nach"}) {
        SCOPED_TRACE(haken);
        QTemporaryDir ordnerDir;
        const QString ordner = ordnerDir.path();
        messages->clear();
        ASSERT_TRUE(getoetete.neuGestartet(QStringLiteral("UeberweisungAbbruchTest.DISABLED_RunToBeKilled"),
                                           QString::fromLatin1(haken), ordner));
        stimmig(ordner, "after the start");
        EXPECT_EQ(TemporaereBankdateien(ordner), QStringList()) << "the start leaves no temporary file";
        EXPECT_EQ(messages->texts(), qstrcmp(haken, "nach") == 0
                                         ? QStringList{QStringLiteral("Die Überweisungsdatei %1/DTAUS1 eines Laufs, der vor dem "
                                                                      "Anlegen der Datei abgebrochen wurde, ist jetzt angelegt.")
                                                           .arg(QFileInfo(ordner).absoluteFilePath())}
                                         : QStringList());

        // A run on a later day over whatever is still open.
        const QList<UebAuftrag> noch = offene();
        EXPECT_EQ(noch.size(), qstrcmp(haken, "vor") == 0 ? 3 : 0);
        if (!noch.isEmpty()) {
            kovaIni().WriteString(kDtausIniSection, kDtausKeyTransfers, ordner);
            messages->answer(mrNo); // no cover sheet
            EXPECT_EQ(UebDtausSchreiben(mainConn(), noch, lauf(QDate(2024, 3, 18))).ergebnis, DtausFileResult::Created);
        }
        mainConn().rollback();
        stimmig(ordner, "after a run on a later day");
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG WHERE DRUCKEN = 'N'")), 3) << "every order is made once";
        getoetete.zurueck();
    }
}

} // namespace
} // namespace kovaro::test
