/*
 * Prepares the master data that the house dialog tests start from and gives them short ways to
 * query it and to operate the dialogs. The rows are created once per database, while the global
 * settings and the selection of house 1 are renewed before each test. The SQL helpers and haus()
 * share the main connection, so rows written by one are seen by the other without a commit.
 * mitNummer only queues a step and must be called before the number picker opens, whereas adresse
 * fills in a dialog that already exists.
 */
#include "house_fixture.h"

#include "foundation/haus_auswahl.h"
#include "foundation/db/connection.h"
#include "foundation/tvars.h"
#include "foundation/ui/num_aus_dlg.h"
#include "mainwindow/main_selection.h"
#include "masterdata/haus_banken.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "support/sql_helpers.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

namespace kovaro::test {

void HouseTest::SetUp()
{
    // The base class comes first, because Vars and the main connection are used right after it.
    AppTest::SetUp();
    Vars->AktVerwalter = 1;
    Vars->Land = 1;
    Vars->AlleObjekteZeigen = true;
    Vars->MwstSatz = {0, 0.19, 0.07, 0.2, 0.1, 0, 0, 0, 0};
    // The manager's row serves as the mark that the data is already there: the first test of a
    // suite creates and commits it, the later ones skip the block.
    if (num(QStringLiteral("SELECT COUNT(*) FROM VERWALTER WHERE NR = 1")) == 0) {
        exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME) VALUES (1, 'Verwalter', 'VW')"));
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) VALUES (1, 0, 'Giro', 'Sparkasse', "
                            "'70050000', '4711')"));
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) VALUES (2, 0, 'Tagesgeld', "
                            "'Volksbank', '70190000', '815')"));
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (3, 1, 'Handkasse', 'Kasse')"));
        haus(1, 0, QStringLiteral("Erstes Haus"));
        mainConn().commitRetaining();
    }
    // Stands outside the block, so each test starts on house 1 even if the one before selected
    // another.
    Vars->Auswahl().Waehlen(mainConn(), 1);
}

void HouseTest::TearDown()
{
    AppTest::TearDown();
}

void HouseTest::exec(const QString& sql)
{
    execSql(mainConn(), sql);
}

int64_t HouseTest::num(const QString& sql)
{
    // The fallback of -999 cannot be confused with a count of 0.
    return queryInt(mainConn(), sql, -999);
}

QString HouseTest::text(const QString& sql)
{
    const QStringList c = queryColumn(mainConn(), sql);
    // The marker tells a missing row from a row with an empty text.
    return c.isEmpty() ? QStringLiteral("<no row>") : c.first();
}

QStringList HouseTest::column(const QString& sql)
{
    return queryColumn(mainConn(), sql);
}

void HouseTest::haus(int onr, int art, const QString& name)
{
    // The row must exist first, since the UPDATE below only changes it.
    NeuesHausEinfuegen(mainConn(), onr, 1);
    // The markers are filled by number, not by position: %1 is the house number, used twice, %2
    // the name and %3 the kind.
    exec(QStringLiteral("UPDATE OBJEKTE SET OBEZ = '%2', OSTRASSE = 'Hauptstraße %1', OPLZORT = '80331 München', BSONST = %3, "
                        "LEVBANKNR = 1, LEVBANKNR2 = 1, BKVON = '2026-01-01', BKBIS = '2026-12-31', HKVON = '2026-01-01', "
                        "HKBIS = '2026-12-31' WHERE ONR = %1")
             .arg(onr)
             .arg(name)
             .arg(art));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (%1, 1200, 'Bank', 20, 1)").arg(onr));
    exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (%1, 1, 1200)").arg(onr));
}

void HouseTest::mitNummer(ModalDriver& driver, int nummer)
{
    driver.then<TNumAusDlg>([nummer](TNumAusDlg& d) {
        // The entries carry three digits, so 5 is looked up as "005".
        const int i = d.comboBox()->findText(QStringLiteral("%1").arg(nummer, 3, 10, QLatin1Char('0')));
        ASSERT_GE(i, 0) << nummer;
        d.comboBox()->setCurrentIndex(i);
        d.OKBtnClick();
    });
}

void HouseTest::adresse(THStammDlg& dlg, const QString& name)
{
    dlg.edit(QStringLiteral("OBEZ"))->setText(name);
    dlg.edit(QStringLiteral("OSTRASSE"))->setText(QStringLiteral("Lindenweg 3"));
    dlg.edit(QStringLiteral("OPLZORT"))->setText(QStringLiteral("80331 München"));
}

QString HouseTest::bilderOrdner()
{
    const QString ordner = workDir() + QStringLiteral("/screenshots");
    QDir().mkpath(ordner);
    return ordner;
}

} // namespace kovaro::test
