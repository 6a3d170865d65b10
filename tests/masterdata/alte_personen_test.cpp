// The former residents and owners: the list by period kind, event and unit with its counts, the
// typed date that switches the kind, and the undo of a change with its refusal.
#include "unit_fixture.h"

#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "masterdata/alte_personen.h"
#include "masterdata/person_wechsel.h"
#include "masterdata/ui/alt_p_list_dlg.h"
#include "support/pdf_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Tests the list of former residents on two levels: the reading functions with a filter, and the
// dialog that filters, prints and deletes. dreiFruehere supplies the data for every test: accounts
// and residents first, then the shares, a commit and the recomputed totals. Because that data is
// committed, each test works in a house of its own, 50, 51 or 52, and cannot disturb the others'
// counts. The period kind is a stored setting read by the dialog, so the dialog tests write it
// before they open one.
class AltePersonenTest : public UnitTest
{
protected:
    /// House `onr` with units 1 and 2 and three former residents: unit 1 base + 1 (2018–2019,
    /// "Erster"), base + 2 (2020 – mid 2022, "Zweiter"), unit 2 base + 1 (May 2021 – March 2023,
    /// "Dritter"); a fixed-amount key 4 (summed over every account) with 10 for each and 50 for
    /// the current residents.
    void dreiFruehere(int onr)
    {
        haus(onr, 0);
        einheit(onr, 1, QStringLiteral("EG"));
        einheit(onr, 2, QStringLiteral("OG"));
        schluessel(onr, 4, 3, QStringLiteral("Fest"));
        frueherer(onr, 1, 1, "Erster", "2018-01-01", "2019-12-31");
        frueherer(onr, 1, 2, "Zweiter", "2020-01-01", "2022-06-30");
        frueherer(onr, 2, 1, "Dritter", "2021-05-01", "2023-03-31");
        // Must follow the inserts, since an UPDATE reaches only rows that already exist. Accounts
        // ending in 00 belong to current persons: 100100 and 100200 get 50, while 100101, 100102
        // and 100201 get 10.
        exec(QStringLiteral("UPDATE ANTEILE SET S4 = IIF(MOD(KNR, 100) = 0, 50, 10) WHERE ONR = %1").arg(onr));
        mainConn().commitRetaining();
        aktuell(onr, 0);
        // Comes last because the shares were changed by plain SQL, and the stored totals have to
        // be brought in line with them.
        RecalcGesamtAnteileNow(onr);
    }
    static void frueherer(int onr, int enr, int n, const char* name, const char* von, const char* bis)
    {
        // Unit 1 with n = 2 gives 100102. n has to stay between 1 and 99: 0 is the current
        // resident's account, and 100 would run into the next unit.
        const int knr = 100000 + 100 * enr + n;
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, ENR, KKLASSE, KBEZ, KBEW) VALUES (%1, %2, %3, 60, '%4', 'J')")
                 .arg(onr)
                 .arg(knr)
                 .arg(enr)
                 .arg(QLatin1String(name)));
        // The three single arg calls fill %1 to %3, and the last call fills %4 to %6 in one pass.
        exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, BNAME, BVNAME, VBEGINN, VENDE) VALUES (%1, %2, %3, '%4', 'Vorname', '%5', '%6')")
                 .arg(onr)
                 .arg(knr)
                 .arg(enr)
                 .arg(QLatin1String(name), QLatin1String(von), QLatin1String(bis)));
    }
    static void RecalcGesamtAnteileNow(int onr) { dm().RecalcGesamtAnteile(onr); }

    static QStringList namen(const QList<AltePerson>& liste)
    {
        // Keeps the order of the list, so the comparisons below check the sorting as well as the
        // selection.
        QStringList n;
        for (const AltePerson& p : liste)
            n << p.name;
        return n;
    }
};

TEST_F(AltePersonenTest, ListFollowsPeriodEventAndUnitWithItsCounts)
{
    dreiFruehere(50);
    // Apart from the house, the filter stays at its defaults, which cover the whole period and all
    // units.
    AltePersonenFilter f;
    f.onr = 50;
    EXPECT_EQ(namen(AltePersonenLesen(mainConn(), f)), (QStringList{"Erster", "Zweiter", "Dritter"})) << "Gesamter Zeitraum";

    f.gesamterZeitraum = false;
    f.von = QDate(2022, 1, 1);
    f.bis = QDate(2022, 12, 31);
    // For the year 2022, "Erster" is out because he left in 2019. "Zweiter" lived there and left
    // on 30 June; "Dritter" lived there all year but left in 2023. Nobody moved in during 2022, so
    // Einzug is empty. EinUndAuszug still finds "Zweiter", who moved in during 2020: one of the
    // two events in the period is enough.
    const struct
    {
        AltePersonenEreignis ereignis;
        QStringList erwartet;
    } faelle[] = {{AltePersonenEreignis::Bewohnt, {"Zweiter", "Dritter"}},
                  {AltePersonenEreignis::Auszug, {"Zweiter"}},
                  {AltePersonenEreignis::Einzug, {}},
                  {AltePersonenEreignis::EinUndAuszug, {"Zweiter"}}};
    for (const auto& fall : faelle) {
        f.ereignis = fall.ereignis;
        EXPECT_EQ(namen(AltePersonenLesen(mainConn(), f)), fall.erwartet) << int(fall.ereignis);
    }
    f.ereignis = AltePersonenEreignis::Bewohnt;
    f.enr = 2;
    EXPECT_EQ(namen(AltePersonenLesen(mainConn(), f)), QStringList{"Dritter"});
    // The totals take no period. Unit 2 has one former resident, and unit 0 stands for all units,
    // which gives 3.
    EXPECT_EQ(AltePersonenGesamt(mainConn(), true, 50, 2), 1);
    EXPECT_EQ(AltePersonenGesamt(mainConn(), true, 50, 0), 3);

    EXPECT_EQ(AltePersonenHinweisText(true, 0, 0).status, QStringLiteral("Keine ausgezogenen Bewohner vorhanden"));
    EXPECT_EQ(AltePersonenHinweisText(false, 2, 2).status, QStringLiteral("Alle früheren Eigentümer werden angezeigt."));
    // Three exist and one is shown, so both texts must report 3 - 1 = 2 outside the period.
    const AltePersonenHinweis h = AltePersonenHinweisText(true, 3, 1);
    EXPECT_EQ(h.label, QStringLiteral("2 Bew. außerhalb des Zeitraums!"));
    EXPECT_EQ(h.status, QStringLiteral("Anzahl ausgezogener Bewohner außerhalb des eingestellten Zeitraums: 2"));
}

TEST_F(AltePersonenTest, DialogFiltersAndATypedDateSwitchesTheKind)
{
    dreiFruehere(51);
    // Written before the dialog is built, so that it opens with the whole period and lists all
    // three.
    Vars->WriteZeitraumArt(QStringLiteral("1"), 8);
    {
        TAltPListDlg dlg;
        dlg.Bewohner = true;
        dlg.resize(1024, 768);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Liste der ausgezogenen Bewohner im Haus ") + Vars->AktHausText);
        EXPECT_EQ(dlg.liste().size(), 3);
        // The choice of event means nothing for the whole period, so the box stays hidden until a
        // limited period is set.
        EXPECT_TRUE(dlg.AuszEinzComboBox->isHidden());
        EXPECT_EQ(dlg.StatusLabel->text(), QStringLiteral("Alle ausgezogenen Bewohner werden angezeigt."));
        dlg.grab().save(bilderOrdner() + QStringLiteral("/ausgezogene_bewohner.png"));

        // Entry 0 stands for all units and entry 1 is the first unit, which has two of the three
        // former residents.
        dlg.CBox1->setCurrentIndex(1);
        EXPECT_EQ(dlg.CBox1->currentText(), QStringLiteral("001  EG"));
        EXPECT_EQ(dlg.liste().size(), 2);

        dlg.CBox1->setCurrentIndex(0);
        dlg.AuszEinzComboBox->setCurrentIndex(0); // "Auszug"
        // Setting a date by hand must move the period box to entry 7 by itself, which also brings
        // the event box into view.
        dlg.VonMEdit->setDate(QDate(2019, 1, 1));
        EXPECT_EQ(dlg.ZeitCBox->currentIndex(), 7) << "Eingegebenes Datum";
        EXPECT_FALSE(dlg.AuszEinzComboBox->isHidden());
        // Move-outs from 2019 to 2022 are those of 31 December 2019 and 30 June 2022. "Dritter"
        // left in March 2023 and is the one counted as outside.
        dlg.BisMEdit->setDate(QDate(2022, 12, 31));
        ASSERT_EQ(dlg.liste().size(), 2);
        EXPECT_EQ(dlg.liste()[0].name, QStringLiteral("Erster"));
        EXPECT_EQ(dlg.LabelAnzAusserhalb->text(), QStringLiteral("1 Bew. außerhalb des Zeitraums!"));

        dlg.DruckenClick();
        const QString druck = shippedLayoutText(QStringLiteral("320.qr2"), bilderOrdner());
        // The printout has to follow the dialog's filter: both listed persons appear, "Zweiter" as
        // B.001.02 for account 100102, and "Dritter" does not.
        for (const char* e : {"Liste der ausgezogenen Bewohner", "Erster Vorname", "31.12.2019", "Zweiter Vorname", "B.001.02"})
            EXPECT_TRUE(druck.contains(QString::fromUtf8(e))) << e << "\n" << druck.toStdString();
        EXPECT_FALSE(druck.contains(QStringLiteral("Dritter")));
        dlg.accept();
    }
    // Read after the dialog has been closed and destroyed, so the 7 comes from the stored setting
    // and replaces the 8 written at the start.
    EXPECT_EQ(Vars->ReadZeitraumArt(QStringLiteral("1")), 7) << "remembered for the next opening";
}

TEST_F(AltePersonenTest, UndoDeletesTheFormerPersonWithItsRowsOrRefusesForCollectivePostings)
{
    dreiFruehere(52);
    // Taken while all accounts still exist, as the base for the comparison after the deletion.
    const double vorher = ga(52, 4);
    // The two postings differ in what matters here: 52001 on "Erster" has no LBNR, while 52002 on
    // "Zweiter" carries LBNR 77 and so belongs to a collective posting.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, DATUM) VALUES (52001, 52, 100101, 52, 8000, 300, "
                        "'2019-01-01')"));
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG, DATUM, LBNR) VALUES (52002, 52, 1200, 52, 100102, "
                        "300, '2021-01-01', 77)"));
    exec(QStringLiteral("INSERT INTO PERSONEN (ONR, KNR, PTNR, ANZ, AB) VALUES (52, 100101, 1, 2, '2018-01-01')"));
    exec(QStringLiteral("UPDATE WZAEHLER SET ZENDE1 = 55 WHERE ONR = 52 AND KNR = 100101"));
    mainConn().commitRetaining();
    Vars->WriteZeitraumArt(QStringLiteral("1"), 8);

    TAltPListDlg dlg;
    dlg.Bewohner = true;
    dlg.show();
    ASSERT_EQ(dlg.liste().size(), 3);

    // Rows follow the list order, so row 1 is account 100102. The refusal must come without a
    // question and leave the account in place.
    dlg.setAktRow(1); // "Zweiter", paid through a collector
    dlg.LoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList{SammlerVorhandenText()});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 52 AND KNR = 100102")), 1);

    messages->clear();
    // The answer is queued before the click, because the question is asked and answered inside
    // LoeschenClick.
    messages->answer(mrYes);
    dlg.setAktRow(0); // "Erster" with a plain posting
    dlg.LoeschenClick();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].endsWith(QStringLiteral("rückgängig machen und \"Erster Vorname\" löschen?")));
    // Discards whatever is not committed. Rows still missing afterwards prove that LoeschenClick
    // committed the deletion itself.
    mainConn().rollbackRetaining();
    for (const char* tabelle : {"KONTEN", "BEWOHNER", "ANTEILE", "WZAEHLER", "PERSONEN"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = 52 AND KNR = 100101").arg(QLatin1String(tabelle))), 0) << tabelle;
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE BNR = 52001")), 0);
    // The deleted account held a share of 10 in key 4, so the total must drop by exactly that.
    EXPECT_DOUBLE_EQ(ga(52, 4), vorher - 10) << "key totals recomputed without the deleted account";
    EXPECT_EQ(dlg.liste().size(), 2);
}

} // namespace
} // namespace kovaro::test
