// A letting-management DTAUS run whose program is killed (kill -9) right before or right after the
// commit of its rows' statuses: once the program has started again, and after a run on a later day
// (whose file has another name), every ledger row is either created and in exactly one file, or open
// and in no file. The killed program is this test program started again on a database of its own.
#include "sev_ueb_last_fixture.h"

#include "support/abbruch_kind.h"
#include "support/sql_helpers.h"

#include <QFileInfo>

namespace kovaro::test {
namespace {

class SevDtausAbbruchTest : public SevUebLastFixture
{
protected:
    void TearDown() override
    {
        getoetete.aufraeumen();
        SevUebLastFixture::TearDown();
    }

    /// Every row of the ledger created and in exactly one file, or open and in none.
    static void stimmig(const QString& ordner, const char* wann)
    {
        SCOPED_TRACE(wann);
        const QMap<qint64, int> dateien = BetraegeInBankdateien(ordner);
        for (const QString& z : spalte(QStringLiteral("select cast(abs(BETRAG) * 100 as bigint) || ':' || STATUS from SEVMIETEN "
                                                      "order by BNR"))) {
            const qint64 betrag = z.section(u':', 0, 0).toLongLong();
            const bool erstellt = z.section(u':', 1).toInt() >= 2;
            EXPECT_EQ(dateien.value(betrag), erstellt ? 1 : 0) << z.toStdString() << " in "
                                                               << QDir(ordner).entryList(QDir::Files).join(u',').toStdString();
        }
    }

    GetoeteteDatenbanken getoetete;
};

/// The killed program's part: the transfers of the fixture's ledger, stopped at the run's hook.
TEST_F(SevDtausAbbruchTest, DISABLED_RunToBeKilled)
{
    const QString ordner = qEnvironmentVariable("KOVARO_ABBRUCH_ORDNER");
    ASSERT_FALSE(ordner.isEmpty());
    kovaIni().WriteString(kDtausIniSection, kDtausKeyLetting, ordner);
    AbbruchDatenbankNennen(database().path());
    sev::SevDtausAuftrag a = auftrag(true);
    (qEnvironmentVariable("KOVARO_ABBRUCH_HAKEN") == QStringLiteral("vor") ? a.vorDemFestschreiben : a.nachDemFestschreiben) =
        AbbruchHalten();
    messages->answer(mrNo); // no cover sheet
    (void)sev::schreibeSevDtausDatei(mainConn(), liste(true), a);
}

TEST_F(SevDtausAbbruchTest, AfterAKillEveryRowIsCreatedAndInOneFileOrOpenAndInNone)
{
    for (const char* haken : {"vor", "nach"}) {
        SCOPED_TRACE(haken);
        QTemporaryDir ordnerDir;
        const QString ordner = ordnerDir.path();
        messages->clear();
        ASSERT_TRUE(getoetete.neuGestartet(QStringLiteral("SevDtausAbbruchTest.DISABLED_RunToBeKilled"), QString::fromLatin1(haken),
                                           ordner));
        stimmig(ordner, "after the start");
        EXPECT_EQ(TemporaereBankdateien(ordner), QStringList()) << "the start leaves no temporary file";
        EXPECT_EQ(messages->texts(),
                  qstrcmp(haken, "nach") == 0
                      ? QStringList{QStringLiteral("Die Überweisungsdatei %1/DTAUS1_UEBERW_HAUSGELD_VVERG_2024_03_15 eines Laufs, der "
                                                   "vor dem Anlegen der Datei abgebrochen wurde, ist jetzt angelegt.")
                                        .arg(QFileInfo(ordner).absoluteFilePath())}
                      : QStringList());

        // A run on a later day over whatever is still open.
        const QList<sev::UebLastZeile> noch = liste(true);
        EXPECT_EQ(noch.size(), qstrcmp(haken, "vor") == 0 ? 4 : 0);
        if (!noch.isEmpty()) {
            kovaIni().WriteString(kDtausIniSection, kDtausKeyLetting, ordner);
            sev::SevDtausAuftrag a = auftrag(true);
            a.heute = a.ausfuehrung = QDate(2024, 3, 18);
            messages->answer(mrNo); // no cover sheet
            EXPECT_TRUE(sev::schreibeSevDtausDatei(mainConn(), noch, a));
        }
        mainConn().rollback();
        stimmig(ordner, "after a run on a later day");
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where STATUS >= 2")), 4) << "every transfer is made once";
        getoetete.zurueck();
    }
}

} // namespace
} // namespace kovaro::test
