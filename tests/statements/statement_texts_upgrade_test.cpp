// A database holding the owners' introduction as delivered before: the upgrade gives the houses
// that still hold it word for word the shorter text, which fits the statement line; edited texts stay.

#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

/// Its own attachment only: another one would count as a workstation and hold the change back.
class StatementTextsUpgrade : public AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        conn().detach();
    }
};

TEST_F(StatementTextsUpgrade, TheOwnersIntroductionDeliveredBeforeIsShortenedWhereUnchanged)
{
    const QString alt = QStringLiteral(
        "anbei erhalten Sie die Hausgeldabrechnung für den oben genannten Abrechnungszeitraum. Die Kosten wurden nach den in der "
        "Gemeinschaftsordnung oder durch Beschluss festgelegten Verteilerschlüsseln verteilt und Ihren Hausgeldvorauszahlungen "
        "gegenübergestellt.");
    const QString geaendert = alt + QStringLiteral(" Mit freundlichen Grüßen");
    execSql(mainConn(), QStringLiteral("UPDATE OR INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (0, 'Vorlage', 1) MATCHING (ONR)"));
    execSql(mainConn(), QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (7, 'WEG 7', 1)"));
    execSql(mainConn(), QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, BSONST) VALUES (8, 'WEG 8', 1)"));
    for (const auto& [onr, text] : {std::pair{0, alt}, std::pair{7, alt}, std::pair{8, geaendert}})
        execSql(mainConn(), QStringLiteral("UPDATE OBJEKTE SET ABRWEGEINLTEXT = '%1' WHERE ONR = %2").arg(text).arg(onr));
    mainConn().commit();
    const auto older = db::ScriptRunner::run(mainConn(), QStringLiteral("DROP TABLE STRUKTURSTAND;\n"));
    ASSERT_TRUE(older.ok()) << older.errors.join(u'\n').toStdString();
    mainConn().commit();

    dm().UpgradeSchemaA();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'\n').toStdString();

    const QStringList texte = queryColumn(mainConn(), QStringLiteral("SELECT ABRWEGEINLTEXT FROM OBJEKTE WHERE ONR IN (0, 7, 8) ORDER BY ONR"));
    ASSERT_EQ(texte.size(), 3);
    for (int i : {0, 1}) {
        EXPECT_LE(texte[i].size(), 250) << texte[i].toStdString();
        EXPECT_TRUE(texte[i].endsWith(QStringLiteral("und Ihren Vorauszahlungen gegenübergestellt."))) << texte[i].toStdString();
    }
    EXPECT_EQ(texte[2], geaendert);
}

} // namespace
} // namespace kovaro::test
