// A new house from a chart template of each kind, and copying a house: what the copy takes along,
// what starts from zero, and a copy that fails half-way leaving nothing.
#include "house_fixture.h"

#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "mainwindow/main_selection.h"
#include "masterdata/haus_anlage.h"
#include "masterdata/haus_banken.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/mkr_list_dlg.h"
#include "support/sql_helpers.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Creates houses through THStammDlg, either from a chart template or as a copy of another house,
// and compares the resulting rows table by table. Dialog answers wait in a ModalDriver queue,
// filled in the order in which the dialogs open, before NewHaus or CopyHaus is called. Both calls
// report through a flag whether the house was made. The source data carry amounts other than zero,
// so a value that was taken along can be told from one that was reset.
class TemplateHouseTest : public HouseTest
{
protected:
    void SetUp() override
    {
        HouseTest::SetUp();
        // The template is committed once and then found again by later tests, so a second insert
        // is avoided.
        if (num(QStringLiteral("SELECT COUNT(*) FROM MUSTERKR WHERE MKRNR = 12")) == 0) {
            exec(QStringLiteral("INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (12, 'Eigene Vorlage', 1)"));
            // Each string fills four columns of the insert: number, name, class and KBEW, which is
            // 'J', 'N' or NULL. ONR holds the template's number here. The added 99.50 must not
            // reach a house, whereas the 7 in IFREI1 does for some kinds.
            const char* konten[] = {"4000, 'Hausmeister', 1, 'J'", "4100, 'Verwaltung', 1, 'N'", "4200, 'Versicherung', 1, NULL",
                                    "60000, 'Miete Vorlage', 10, 'J'", "100100, 'Bewohner', 60, 'J'"};
            for (const char* k : konten)
                exec(QStringLiteral("INSERT INTO STAMMKTO (ONR, KNR, KBEZ, KKLASSE, KBEW, KBRUTTO, IFREI1) VALUES (12, %1, 99.50, 7)")
                         .arg(QLatin1String(k)));
            exec(QStringLiteral("INSERT INTO BUSCHLU (NR, MKRNR, BEZ, ART) VALUES (1, 12, 'Fläche Vorlage', 1)"));
            exec(QStringLiteral("INSERT INTO EUSCHLU (NR, MKRNR, BEZ, ART) VALUES (50, 12, 'MEA Vorlage', 1)"));
            mainConn().commitRetaining();
        }
    }

    /// Creates house `onr` of kind `art` from template 12.
    void ausVorlage(int onr, int art)
    {
        messages->answer(mrYes); // take a template
        ModalDriver driver;
        // The queue follows the order of the dialogs: number, house data, then the list of
        // templates.
        mitNummer(driver, onr);
        driver
            .then<THStammDlg>([onr, art](THStammDlg& dlg) {
                adresse(dlg, QStringLiteral("Vorlagenhaus"));
                (art == 0 ? dlg.rbMiete : art == 1 ? dlg.rbWeg : dlg.rbMietWeg)->click();
                // The link goes past the dialog into the database. LoadHausBanken makes it
                // selectable, and only then do the two combos have an entry 0 to choose before
                // saving.
                ASSERT_TRUE(BankVerknuepfen(mainConn(), onr, 1, 1200, QStringLiteral("Giro"), false));
                dlg.LoadHausBanken();
                dlg.LastschriftCBox->setCurrentIndex(0);
                dlg.Lastschrift2CBox->setCurrentIndex(0);
                dlg.SpeichernClick();
            })
            .then<TMKrListDlg>([](TMKrListDlg& liste) {
                EXPECT_FALSE(liste.BearbeitenBtn->isVisibleTo(&liste)) << "selection mode";
                // OKClick takes the current row, so template 12 has to be located first.
                ASSERT_TRUE(liste.grid()->locate(QStringLiteral("MKRNR"), qlonglong(12)));
                liste.OKClick();
            });
        THStammDlg dlg;
        int nummer = onr;
        QString kurz, lang;
        // Starts as false, so the true expected below can only come from NewHaus.
        bool angelegt = false;
        dlg.NewHaus(nummer, kurz, angelegt, lang);
        EXPECT_EQ(driver.pending(), 0) << art;
        EXPECT_TRUE(angelegt) << art;
    }
};

TEST_F(TemplateHouseTest, EachKindTakesItsAccountsAndTheTemplatesKeys)
{
    struct Fall
    {
        int onr;
        int art;
        QStringList konten;
        const char* ifrei;
    };
    // KBEW decides who gets an account: kind 0 takes 'J' and NULL, kind 1 takes 'N' and NULL, kind
    // 2 takes all three. So 4000 goes to houses 40 and 42, 4100 to 41 and 42, and 4200 to each of
    // them. IFREI1 keeps the template's 7 for kinds 0 and 1 but is 0 for kind 2.
    const Fall faelle[] = {
        {40, 0, {"4000 Hausmeister 0.00", "4200 Versicherung 0.00"}, "7"},
        {41, 1, {"4100 Verwaltung 0.00", "4200 Versicherung 0.00"}, "7"},
        {42, 2, {"4000 Hausmeister 0.00", "4100 Verwaltung 0.00", "4200 Versicherung 0.00"}, "0"},
    };
    for (const Fall& f : faelle) {
        // The check for the reserve message searches everything recorded, so a message from the
        // previous house would count for this one.
        messages->clear();
        ausVorlage(f.onr, f.art);
        EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || KBEZ || ' ' || KBRUTTO FROM KONTEN WHERE ONR = %1 AND KNR BETWEEN 4000 AND "
                                        "4999 ORDER BY KNR")
                             .arg(f.onr)),
                  f.konten)
            << f.art;
        EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = %1 AND KNR = 60000").arg(f.onr)), QStringLiteral("Miete"))
            << "the payment kind's account stays; the template's is skipped";
        // The template contains account 100100, which must not arrive in the house.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KNR >= 100000").arg(f.onr)), 0);
        EXPECT_EQ(text(QStringLiteral("SELECT IFREI1 FROM KONTEN WHERE ONR = %1 AND KNR = 4200").arg(f.onr)), QString::fromLatin1(f.ifrei));
        EXPECT_EQ(text(QStringLiteral("SELECT BEZ FROM BUSCHLU WHERE ONR = %1 AND NR = 1").arg(f.onr)), QStringLiteral("Fläche Vorlage"));
        EXPECT_EQ(text(QStringLiteral("SELECT BEZ FROM EUSCHLU WHERE ONR = %1 AND NR = 50").arg(f.onr)), QStringLiteral("MEA Vorlage"));
        // Kinds 1 and 2 get the three reserve accounts and the message about them, kind 0 gets
        // neither.
        const bool ruecklagen = f.art != 0;
        EXPECT_EQ(messages->saw(QStringLiteral("Rücklagenkonten wurden automatisch angelegt.")), ruecklagen) << f.art;
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KNR IN (840, 30000, 30100)").arg(f.onr)),
                  ruecklagen ? 3 : 0);
    }
}

// Sets up a source house and copies the current house through the dialog. The source must be
// selected in Vars first, because kopieren takes its number from there.
class CopyHouseTest : public HouseTest
{
protected:
    /// House 10: kind 2, a 27-character name, three payment kinds (one with Austrian rates), keys,
    /// a cost account with a balance, a reserve position with figures and its bank account.
    void quelle(int onr = 10)
    {
        // The house brings two payment kinds and a reserve position with it. That is why only one
        // more payment kind is inserted below and the position is merely updated.
        haus(onr, 2, QStringLiteral("Wohnanlage Am Lindenpark 12"));
        // The order matters for the last statement, which looks up the number of the reserve
        // position to tie the bank account to it.
        const QStringList sql{
            QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR, MWSTSATZ_G, MWSTSATZ_P) VALUES (%1, "
                           "'Betriebskosten', 11, 2, 3, 2, 60010, 0.2, 0.1)"),
            QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ, ART, ZSUMME) VALUES (1, %1, 'Wohnfläche', 1, 0)"),
            QStringLiteral("INSERT INTO EUSCHLU (NR, ONR, BEZ, ART, ZSUMME) VALUES (50, %1, 'MEA', 1, 0)"),
            QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KBRUTTO, KBRUTTOWJ, OPBETRAG, KUST) VALUES (%1, 4000, "
                           "'Hausmeister', 1, 'J', 150, 150, 20, 3)"),
            QStringLiteral("UPDATE RUECKPOS SET ANFSTAND = 500, ZUF = 20 WHERE ONR = %1"),
            QStringLiteral("INSERT INTO RUECKBKT (ONR, RUECKPOS, KNR, BEZ, ANFSTAND, ZUF, ENDSTAND, POS1) SELECT %1, NR, 1800, "
                           "'Sparbuch', 300, 20, 320, 5 FROM RUECKPOS WHERE ONR = %1"),
        };
        // Each %1 in a statement is replaced by the same house number, also where it occurs twice.
        for (const QString& s : sql)
            exec(s.arg(onr));
        mainConn().commitRetaining();
        Vars->Auswahl().Aendern({.objekt = onr});
    }
    bool kopieren(int nummer, const std::function<void(THStammDlg&)>& imDialog)
    {
        ModalDriver driver;
        mitNummer(driver, nummer);
        // Without a step no house dialog is expected; the failing copy passes an empty function
        // for this reason.
        if (imDialog)
            driver.then<THStammDlg>(imDialog);
        THStammDlg dlg;
        QString kurz, lang;
        bool angelegt = false;
        dlg.CopyHaus(Vars->AktObjekt, nummer, kurz, angelegt, lang);
        EXPECT_EQ(driver.pending(), 0);
        return angelegt;
    }
};

TEST_F(CopyHouseTest, CopyTakesKindsKeysAccountsReservesAndLinks)
{
    quelle();
    const int64_t altePos = num(QStringLiteral("SELECT NR FROM RUECKPOS WHERE ONR = 10"));
    ASSERT_TRUE(kopieren(11, [](THStammDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Neues Haus 11"));
        EXPECT_TRUE(dlg.rbMietWeg->isChecked());
        // The copied bank link is preselected, so saving needs no choice of a bank as it does for
        // a new house.
        EXPECT_EQ(dlg.Lastschrift2CBox->currentIndex(), 0);
        dlg.SpeichernClick();
    }));
    // "Kopie " plus 27 characters would make 33; the name is cut to 27 and loses "ark 12".
    EXPECT_EQ(text(QStringLiteral("SELECT OBEZ FROM OBJEKTE WHERE ONR = 11")), QStringLiteral("Kopie Wohnanlage Am Lindenp"));
    // Sorted by NR, so 60010, which was inserted last, stands last. Its rate of 0.2 is not taken
    // along: the -1 comes from COALESCE and means NULL.
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || BEZ || ' ' || KKLASSE || ' ' || SOLL || ' ' || MONAT || ' ' || PRIOR || ' ' || "
                                    "COALESCE(MWSTSATZ_G, -1) FROM VORAUSZ WHERE ONR = 11 ORDER BY NR")),
              (QStringList{"60000 Miete 10 1 1 1 -1.0000", "60100 Hausgeld 15 1 1 1 -1.0000", "60010 Betriebskosten 11 2 3 2 -1.0000"}));
    // Account 4000 had 150, 150, 20 and 3 in the source; the copy takes number and name and starts
    // at zero.
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || KBEZ || ' ' || KBRUTTO || ' ' || KBRUTTOWJ || ' ' || OPBETRAG || ' ' || KUST "
                                    "FROM KONTEN WHERE ONR = 11 AND KNR IN (4000, 60010, 60090) ORDER BY KNR")),
              (QStringList{"4000 Hausmeister 0.00 0.00 0.00 0.00", "60010 Betriebskosten 0.00 0.00 0.00 0.00",
                           "60090 Sollstellungen Bewohner 0.00 0.00 0.00 0.00"}));
    EXPECT_EQ(column(QStringLiteral("SELECT NR || ' ' || BEZ FROM BUSCHLU WHERE ONR = 11 UNION ALL SELECT NR || ' ' || BEZ FROM EUSCHLU "
                                    "WHERE ONR = 11")),
              (QStringList{"1 Wohnfläche", "50 MEA"}));
    // The copy needs a position number of its own. The links checked below must use it, or the
    // copy's bank account would point into the source house.
    const int64_t neuePos = num(QStringLiteral("SELECT NR FROM RUECKPOS WHERE ONR = 11"));
    EXPECT_NE(neuePos, altePos);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM RUECKPOS WHERE ONR = 11")), 1) << "no second position from the data layer";
    // The position keeps its 500 and 20, while the figures of its bank account, 300, 20, 320 and
    // 5, start again from zero.
    EXPECT_EQ(text(QStringLiteral("SELECT NAME || ' ' || ANFSTAND || ' ' || ZUF FROM RUECKPOS WHERE ONR = 11")),
              QStringLiteral("Rücklagen 500.00 20.00"));
    EXPECT_EQ(text(QStringLiteral("SELECT BEZ || ' ' || KNR || ' ' || ANFSTAND || ' ' || ZUF || ' ' || ENDSTAND || ' ' || POS1 || ' ' || "
                                  "RUECKPOS FROM RUECKBKT WHERE ONR = 11")),
              QStringLiteral("Sparbuch 1800 0.00 0.00 0.00 0.00 %1").arg(neuePos));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = 11 AND KNR = 1800")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT RLPOS FROM KONTEN WHERE ONR = 11 AND KNR = 1800")), neuePos);
    EXPECT_EQ(num(QStringLiteral("SELECT RLPOS FROM KONTEN WHERE ONR = 10 AND KNR = 1800")), altePos) << "the source keeps its position";
    EXPECT_EQ(column(QStringLiteral("SELECT BANKNR || ' ' || KNR FROM OBJBANKEN WHERE ONR = 11")), QStringList{"1 1200"});
    // The context variable belongs to the transaction and reads as NULL when unset. Left on, it
    // would also affect the next house inserted in the same transaction.
    EXPECT_TRUE(queryValue(mainConn(), QStringLiteral("SELECT RDB$GET_CONTEXT('USER_TRANSACTION', 'KOVARO_NO_OBJEKTE_AI') FROM "
                                                      "RDB$DATABASE")).index() == 0)
        << "the data layer's switch is off again";
}

TEST_F(CopyHouseTest, CancelledCopyIsDeletedAgain)
{
    quelle(14);
    EXPECT_FALSE(kopieren(15, [](THStammDlg& dlg) { dlg.reject(); }));
    // The dependent tables are checked one by one, because a row left in one of them would not
    // show in OBJEKTE.
    for (const char* tabelle : {"OBJEKTE", "VORAUSZ", "KONTEN", "BUSCHLU", "EUSCHLU", "RUECKPOS", "RUECKBKT", "OBJBANKEN"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = 15").arg(QLatin1String(tabelle))), 0) << tabelle;
}

// A class of its own makes this a separate suite for GoogleTest, with its own run of the suite
// set-up. The test creates house 10 again and leaves a trigger behind in the database.
class FailingCopyTest : public CopyHouseTest
{
};

TEST_F(FailingCopyTest, ACopyThatFailsHalfWayLeavesNothing)
{
    quelle();
    // The bank links are the last thing the copy writes.
    mainConn().executeImmediate(QStringLiteral("CREATE EXCEPTION TEST_KEINE_LINKS 'Bankverbindungen gesperrt'"));
    // The exception is committed before the trigger that names it, and the trigger before the copy
    // that is to run into it. It fires for house 12 only, so the source and house 13 are not
    // affected.
    mainConn().commit();
    mainConn().executeImmediate(QStringLiteral("CREATE TRIGGER TEST_OBJBANKEN_BI FOR OBJBANKEN BEFORE INSERT AS BEGIN IF (NEW.ONR = 12) "
                                               "THEN EXCEPTION TEST_KEINE_LINKS; END"));
    mainConn().commit();

    // The copy fails before the house dialog opens, so only the number is answered.
    EXPECT_FALSE(kopieren(12, {}));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Das Haus konnte nicht kopiert werden.")));
    for (const char* tabelle : {"OBJEKTE", "VORAUSZ", "KONTEN", "BUSCHLU", "EUSCHLU", "RUECKPOS", "RUECKBKT", "OBJBANKEN"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = 12").arg(QLatin1String(tabelle))), 0) << tabelle;

    // Within the same transaction the data layer works again for the next house.
    NeuesHausEinfuegen(mainConn(), 13, 1);
    // The two payment kinds come from the data layer. If the failed copy had left its switch on,
    // house 13 would have none.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VORAUSZ WHERE ONR = 13")), 2);
}

} // namespace
} // namespace kovaro::test
