// The house master-data dialog: a new house with its defaults, the save checks as the user meets
// them, a kind-1 house, the sample houses, free-field captions, and pictures of every page.
#include "house_fixture.h"

#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/number_edit.h"
#include "mainwindow/main_selection.h"
#include "masterdata/haus_banken.h"
#include "masterdata/musterkontenrahmen.h"
#include "masterdata/ui/bank_knr_input_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/hz_arten_dlg.h"
#include "masterdata/ui/mkr_list_dlg.h"
#include "support/layout_check.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Keeps the tests that go through NewHaus in a suite with its own database. Within the suite the
// committed rows stay, so each test takes another house number: 5, 8 and 6.
class NewHouseTest : public HouseTest
{
};

/// The asset account "Giro" as the asset-account list returns it.
THStammDlg::BankWahl giro()
{
    // The 1 is the NR of the "Giro" row that SetUp puts into BANKEN, and a saved house is expected
    // to carry it in LEVBANKNR.
    return {1, false, QStringLiteral("Giro"), QStringLiteral("Sparkasse, BLZ 70050000, Kto. 4711, Giro")};
}

// NewHaus runs its dialogs modally, so the whole user session is scripted first: the number
// picker, the house dialog with one refused and one accepted save, and the account number of the
// bank. The database checks follow once NewHaus has returned.
TEST_F(NewHouseTest, WithoutTemplateItGetsDefaultsKindsAndThePreviousHousesKeys)
{
    // The keys belong to house 1, which SetUp has made the current house. House 5 gets none by
    // hand, so finding the same two rows under ONR 5 at the end shows that they were carried over.
    exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ, ART) VALUES (1, 1, 'Wohnfläche', 1)"));
    exec(QStringLiteral("INSERT INTO EUSCHLU (NR, ONR, BEZ, ART) VALUES (50, 1, 'MEA', 1)"));
    Vars->LoadUmlageschluessel(1, false);

    // The steps must be queued before NewHaus is called, because that call returns only after its
    // dialogs are closed. They are used up in the order in which they are queued.
    ModalDriver driver;
    mitNummer(driver, 5);
    driver
        .then<THStammDlg>([this](THStammDlg& dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Neues Haus 5"));
            EXPECT_FALSE(dlg.NeuesWJBtn->isEnabled()) << "no new business year for a new house";
            EXPECT_TRUE(dlg.rbMiete->isChecked());
            EXPECT_EQ(dlg.ArtCBox->currentText(), QStringLiteral("Haus"));
            EXPECT_EQ(dlg.BKVonEdit->date(), QDate(QDate::currentDate().year(), 1, 1));
            adresse(dlg, QStringLiteral("Neues Haus"));
            // The address is complete but no bank is linked yet, so this save must be refused with
            // one message, turn to the bank page and leave the dialog open for the steps below.
            dlg.SpeichernClick();
            ASSERT_EQ(messages->messages().size(), 1);
            EXPECT_TRUE(messages->texts().last().startsWith(QStringLiteral("Bitte eine Bankverbindung für Lastschriften auswählen")));
            EXPECT_EQ(dlg.pcHStamm->currentIndex(), 1) << "the bank page";
            EXPECT_TRUE(dlg.isVisible());

            // Replacing BankWaehlen supplies the bank without a selection list. HinzufuegenClick
            // still opens the account number dialog, so the next queued step runs inside this
            // call, and the bank is already in the combo box when the call returns.
            dlg.BankWaehlen = [] { return std::optional(giro()); };
            dlg.HinzufuegenClick();
            EXPECT_EQ(dlg.LastschriftCBox->count(), 1);
            EXPECT_EQ(dlg.LastschriftCBox->currentIndex(), 0) << "the only bank takes the direct debits";
            dlg.SpeichernClick();
        })
        .then<TBankKNRInputDlg>([](TBankKNRInputDlg& d) {
            EXPECT_EQ(d.KNRCBox->currentText(), QStringLiteral("1200")) << "the first bank of a house";
            d.SpeichernClick();
        });
    THStammDlg dlg;
    // The number goes in as 2 and must come back as 5, which shows that the choice in the picker
    // replaces the caller's value.
    int nummer = 2;
    QString kurz, lang;
    bool angelegt = false;
    dlg.NewHaus(nummer, kurz, angelegt, lang);
    // No pending step means that each scripted dialog did appear; an empty unexpected list means
    // that no other dialog came up. Together they fix the exact sequence of windows.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    ASSERT_TRUE(angelegt);
    EXPECT_EQ(nummer, 5);
    EXPECT_EQ(kurz, QStringLiteral("005  Neues Haus"));
    EXPECT_EQ(lang, QStringLiteral("005  Neues Haus, Lindenweg 3, 80331 München"));
    // The driver has no step for the chart list, so the empty unexpected list above also shows
    // that the list stayed closed after this question.
    EXPECT_TRUE(messages->saw(QStringLiteral("Möchten Sie einen Musterkontenrahmen auswählen und übernehmen?")));
    EXPECT_FALSE(messages->saw(QStringLiteral("Rücklagenkonten"))) << "a rental house has no reserve accounts";

    // Joining the columns lets one comparison cover all these defaults. In SQL a single NULL makes
    // the whole concatenation NULL, so a default that was not written cannot go unnoticed. The
    // casts settle the number of decimals, for example 0.0 for HUWERT and 30 for BUSCHLPROZ1.
    EXPECT_EQ(text(QStringLiteral("SELECT CAST(HUWERT AS NUMERIC(9,1)) || '/' || BELNR || '/' || CAST(BUSCHLPROZ1 AS INTEGER) || '/' || CAST(WUSCHLPROZ2 AS INTEGER) || '/' || HEIZEXTERN || '/' "
                                  "|| ART || '/' || VERWNR || '/' || HFREI1 || '/' || WFREI12 || '/' || BSONST || '/' || LEVBANKNR || "
                                  "'/' || GA99 FROM OBJEKTE WHERE ONR = 5")),
              QStringLiteral("0.0/1/30/70/J/Haus/1/Frei 1/Frei 12/0/1/0.0000"));
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || BEZ FROM VORAUSZ WHERE ONR = 5 ORDER BY NR")),
              (QStringList{"60000 Miete", "60100 Hausgeld"}));
    // The limit of 2000 leaves out the higher account numbers. The one row left is the account
    // 1200 that the number dialog proposed and the script accepted unchanged.
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || KBEZ || ' ' || BANKNR FROM KONTEN WHERE ONR = 5 AND KNR < 2000")),
              QStringList{"1200 Bank 1"});
    EXPECT_EQ(text(QStringLiteral("SELECT BEZ FROM BUSCHLU WHERE ONR = 5 AND NR = 1")), QStringLiteral("Wohnfläche"));
    EXPECT_EQ(text(QStringLiteral("SELECT BEZ FROM EUSCHLU WHERE ONR = 5 AND NR = 50")), QStringLiteral("MEA"));
    EXPECT_EQ(Vars->Schluessel[1].Bez, QStringLiteral("Wohnfläche")) << "the new house's keys are loaded";
}

// The chart templates open on the one that fits the kind the house was given.
TEST_F(NewHouseTest, TheChartListOpensOnTheTemplateOfTheHousesKind)
{
    // UPDATE OR INSERT with MATCHING overwrites a template that already has this number and adds
    // it otherwise, so the test does not depend on which templates the database starts with.
    for (const char* sql : {"UPDATE OR INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (1, 'Mietshaus', 1) MATCHING (MKRNR)",
                            "UPDATE OR INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (3, 'Wohnungseigentümergemeinschaft', 1) MATCHING (MKRNR)",
                            "UPDATE OR INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (4, 'Miet- und WEG-Verwaltung', 1) MATCHING (MKRNR)"})
        exec(QString::fromUtf8(sql));
    Vars->Land = 1;
    ModalDriver driver;
    mitNummer(driver, 8);
    // Starts at a number that no template here has, so a list that never opened cannot be taken
    // for a proposal.
    int vorgeschlagen = -1;
    driver
        .then<THStammDlg>([](THStammDlg& dlg) {
            adresse(dlg, QStringLiteral("Wohnanlage"));
            // click() is used because it also emits clicked(), as a user's click does, whereas
            // setChecked() would only emit toggled(). The choice makes the house kind 1.
            dlg.rbWeg->click();
            dlg.BankWaehlen = [] { return std::optional(giro()); };
            dlg.HinzufuegenClick();
            dlg.SpeichernClick();
        })
        .then<TBankKNRInputDlg>([](TBankKNRInputDlg& d) { d.SpeichernClick(); })
        .then<TMKrListDlg>([&](TMKrListDlg& liste) {
            vorgeschlagen = liste.grid()->currentValue(QStringLiteral("MKRNR")).toInt();
            // Turning the list down gives up the template only: the house must still be created,
            // as the check of angelegt below shows.
            liste.reject();
        });
    messages->answer(mrYes); // a template is wanted
    THStammDlg dlg;
    int nummer = 8;
    QString kurz, lang;
    bool angelegt = false;
    dlg.NewHaus(nummer, kurz, angelegt, lang);
    EXPECT_EQ(driver.pending(), 0) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(angelegt);
    EXPECT_EQ(vorgeschlagen, 3) << "an owners' association, not a rental house";
    // The first argument is matched to Vars->Land, the second to the house kind. For 1 the
    // proposals are template 1 for kind 0, 3 for kind 1 (seen through the dialog above) and 4 for
    // kind 2; other countries have their own numbers.
    EXPECT_EQ(Musterkontenrahmen::Vorschlag(1, 0), 1);
    EXPECT_EQ(Musterkontenrahmen::Vorschlag(1, 2), 4);
    EXPECT_EQ(Musterkontenrahmen::Vorschlag(2, 1), 7);
    EXPECT_EQ(Musterkontenrahmen::Vorschlag(3, 2), 11);
}

// The dialog is cancelled after a bank has been added, so the counts at the end cover the account
// and the bank link as well as the house row.
TEST_F(NewHouseTest, CancelledNewHouseLeavesNothing)
{
    ModalDriver driver;
    mitNummer(driver, 6);
    driver
        .then<THStammDlg>([](THStammDlg& dlg) {
            dlg.BankWaehlen = [] { return std::optional(giro()); };
            dlg.HinzufuegenClick();
            dlg.reject();
        })
        .then<TBankKNRInputDlg>([](TBankKNRInputDlg& d) { d.SpeichernClick(); });
    // House 1 becomes kind 2 because a new house starts as kind 0: if the new house had
    // overwritten the current context, the check below would read 0. NeuLaden is needed for the
    // selection to pick up the changed row.
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
    Vars->Auswahl().NeuLaden(mainConn());
    THStammDlg dlg;
    int nummer = 6;
    QString kurz, lang;
    // Starts as true, so the false expected below has to be written by NewHaus.
    bool angelegt = true;
    dlg.NewHaus(nummer, kurz, angelegt, lang);
    EXPECT_FALSE(angelegt);
    EXPECT_EQ(Vars->Auswahl().Kontext().hausArt(), 2) << "the current house keeps its kind";
    for (const char* tabelle : {"OBJEKTE", "VORAUSZ", "KONTEN", "OBJBANKEN", "RUECKPOS"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = 6").arg(QLatin1String(tabelle))), 0) << tabelle;
}

// Tests that open houses which already exist. With a database of its own the suite starts from a
// fresh house 1, whatever the new-house tests committed; the tests that need other houses add 999,
// 30 or 31 themselves.
class EditHouseTest : public HouseTest
{
};

// One dialog session holds three refused saves and a fourth that succeeds. The messages are read
// by their index, 0 to 2, so a save added in between would shift the later checks.
TEST_F(EditHouseTest, SaveChecksThenKindOneTakesTheCostPeriodAndOneBank)
{
    // haus() gives house 1 a bank in both columns. The second must be emptied here, otherwise the
    // check for the owners' bank would have nothing to complain about when the kind changes to 2.
    exec(QStringLiteral("UPDATE OBJEKTE SET LEVBANKNR2 = NULL WHERE ONR = 1"));
    mainConn().commitRetaining();
    ModalDriver driver;
    driver.then<THStammDlg>([this](THStammDlg& dlg) {
        // isHidden() asks for the widget's own state. isVisible() would also be false for a widget
        // that is shown but lies on a tab page not in front.
        EXPECT_FALSE(dlg.EigentuemerZeile->isHidden());
        EXPECT_EQ(dlg.EigentuemerLabel->text(), QStringLiteral("Eigentümer: <noch nicht ausgewählt, Schalter \"E\" klicken>"));
        dlg.edit(QStringLiteral("OBEZ"))->clear();
        // Leaves page 0 first, so that the return to it after the refused save can be observed.
        dlg.pcHStamm->setCurrentIndex(3);
        dlg.SpeichernClick();
        EXPECT_EQ(messages->texts().value(0), QStringLiteral("Bitte Hausbezeichnung, Straße und Ort eingeben."));
        EXPECT_EQ(dlg.pcHStamm->currentIndex(), 0);
        dlg.edit(QStringLiteral("OBEZ"))->setText(QStringLiteral("Erstes Haus"));
        // The limit applies to the rounded value: 100.6 counts as 101 and is refused, while 100.4
        // counts as 100 and passes. What is saved is the value as typed, so the row below holds
        // 100.4.
        dlg.HuwertEdit->SetValue(100.6);
        dlg.SpeichernClick();
        EXPECT_EQ(messages->texts().value(1), QStringLiteral("Bitte Wert für \"Gewerblichen Anteil\" zwischen 0 und 100% eingeben."));
        dlg.HuwertEdit->SetValue(100.4);

        // Kind 2 wants the owners' bank as well.
        dlg.rbMietWeg->click();
        EXPECT_FALSE(dlg.Lastschrift2Panel->isHidden());
        EXPECT_TRUE(dlg.EigentuemerZeile->isHidden());
        dlg.SpeichernClick();
        EXPECT_TRUE(messages->texts().value(2).startsWith(QStringLiteral("Bitte eine Bankverbindung für Lastschriften (Eigentümer)")));

        // Kind 1: the heating period is hidden and follows the cost period.
        dlg.rbWeg->click();
        EXPECT_EQ(dlg.HausArt(), 1);
        EXPECT_EQ(Vars->Auswahl().Kontext().hausArt(), 0) << "the current house changes only when saved";
        EXPECT_TRUE(dlg.HKGroup->isHidden());
        EXPECT_TRUE(dlg.BewPanel->isHidden());
        EXPECT_EQ(dlg.LastschriftLabel->text(), QStringLiteral("Bankkonto für Lastschriften (Zahlungen der Eigentümer):"));
        // These dates differ from the cost period on purpose. The saved row must still show
        // 2026-01-01 to 2026-12-31 as heating period, so entries left in the hidden fields do not
        // count for kind 1.
        dlg.HKVonEdit->setDate(QDate(2025, 7, 1));
        dlg.HKBisEdit->setDate(QDate(2026, 6, 30));
        dlg.SpeichernClick();
    });
    THStammDlg dlg;
    QString kurz, lang;
    bool artGeaendert = false, gespeichert = false;
    dlg.EditHaus(Vars->AktObjekt, kurz, lang, artGeaendert, gespeichert);
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_TRUE(gespeichert);
    EXPECT_TRUE(artGeaendert);
    EXPECT_EQ(Vars->Auswahl().Kontext().hausArt(), 1) << "the current house is read as saved";
    // The three messages are the three refusals above, so the last save went through silently.
    EXPECT_EQ(messages->messages().size(), 3) << "no reserve-account message when a house changes its kind";
    // LEVBANKNR2 was emptied at the start and is expected to be 1 here: a kind-1 house has one
    // bank to choose, and it ends up in both columns.
    EXPECT_EQ(text(QStringLiteral("SELECT BSONST || ' ' || HKVON || ' ' || HKBIS || ' ' || LEVBANKNR || ' ' || LEVBANKNR2 || ' ' || "
                                  "CAST(HUWERT AS NUMERIC(9,1)) FROM OBJEKTE WHERE ONR = 1")),
              QStringLiteral("1 2026-01-01 2026-12-31 1 1 100.4"));
    // The number of the reserve position is given by the database, so it is read back instead of
    // being written into the expectation. All three reserve accounts must point to it through
    // RLPOS, and 840 carries the house name entered in the dialog.
    const int64_t pos = num(QStringLiteral("SELECT MIN(NR) FROM RUECKPOS WHERE ONR = 1"));
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || KBEZ || ' ' || KKLASSE || ' ' || RLPOS FROM KONTEN WHERE ONR = 1 AND KNR IN "
                                    "(840, 30000, 30100) ORDER BY KNR")),
              (QStringList{QStringLiteral("840 Rücklagen Erstes Haus 27 %1").arg(pos), QStringLiteral("30000 Zuführung Rücklagen 1 %1").arg(pos),
                           QStringLiteral("30100 Entnahme Rücklagen 19 %1").arg(pos)}));
    EXPECT_FALSE(dlg.BeginnGeaendert);
}

TEST_F(EditHouseTest, SampleHouseIsSetBackOnceAndEmptyCaptionsAreBlanks)
{
    haus(999, 2, QStringLiteral("Muster-Miet/WEG Haus"));
    // haus() writes an ordinary address. The one set here is exactly what house 999 is set back
    // to, so that after the first correction the second save finds nothing to change.
    exec(QStringLiteral("UPDATE OBJEKTE SET OSTRASSE = 'Schloßallee 21', OPLZORT = '80100 München' WHERE ONR = 999"));
    mainConn().commitRetaining();
    Vars->Auswahl().Aendern({.objekt = 999});
    // Each call is a complete edit with its own driver and dialog: open the current house, apply
    // the step, save, and hand back the short text. The second call therefore starts from what the
    // first one stored.
    const auto bearbeiten = [](const std::function<void(THStammDlg&)>& schritt) {
        ModalDriver driver;
        driver.then<THStammDlg>([schritt](THStammDlg& dlg) {
            schritt(dlg);
            dlg.SpeichernClick();
        });
        THStammDlg dlg;
        QString kurz, lang;
        bool artGeaendert = false, gespeichert = false;
        dlg.EditHaus(Vars->AktObjekt, kurz, lang, artGeaendert, gespeichert);
        EXPECT_TRUE(gespeichert);
        return kurz;
    };
    const QString kurz = bearbeiten([](THStammDlg& dlg) {
        dlg.edit(QStringLiteral("OSTRASSE"))->setText(QStringLiteral("Neue Straße 5"));
        dlg.SetFreiCaption(3, QString());
        dlg.SetFreiCaption(4, QStringLiteral("Baujahr"));
    });
    EXPECT_EQ(kurz, QStringLiteral("999  Muster-Miet/WEG Haus"));
    EXPECT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Häuser 997, 998 und 999 sind Musterhäuser.")));
    // The new street is thrown away, while the captions changed in the same save are kept, as the
    // next check shows.
    EXPECT_EQ(text(QStringLiteral("SELECT OSTRASSE FROM OBJEKTE WHERE ONR = 999")), QStringLiteral("Schloßallee 21"));
    // The brackets make the blanks visible. Caption 3 was set to an empty string and is stored as
    // blanks, caption 4 takes the new text, and the untouched caption 5 keeps its default.
    EXPECT_EQ(column(QStringLiteral("SELECT '[' || HFREI3 || ']' || HFREI4 || '/' || HFREI5 FROM OBJEKTE WHERE ONR = 999")),
              QStringList{QStringLiteral("[     ]Baujahr/Frei 5")});

    messages->clear();
    bearbeiten([](THStammDlg&) {});
    EXPECT_TRUE(messages->messages().isEmpty()) << "nothing to set back";
}

TEST_F(EditHouseTest, NewBusinessYearRunsForTheEditorAndWaitsOnlyForAnotherWorkstation)
{
    HStammCallSites& sites = THStammDlg::callSites();
    const auto frueher = sites.NeuesWirtschaftsjahr;
    sites.NeuesWirtschaftsjahr = nullptr;
    {
        // Without the window behind it the button is not offered, and nothing claims a lock.
        THStammDlg dlg;
        ASSERT_TRUE(dlg.Oeffnen(1));
        dlg.show();
        QApplication::processEvents();
        EXPECT_FALSE(dlg.NeuesWJBtn->isEnabled());
        EXPECT_EQ(dlg.NeuesWJBtn->toolTip(), QStringLiteral("Noch nicht verfügbar"));
        // Qt ignores click() on a disabled button, so nothing may happen here, not even a message.
        dlg.NeuesWJBtn->click();
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
        dlg.hide();
    }

    int aufrufe = 0;
    // Takes the place of the real handler: it moves the four period dates of the record on by one
    // year, reports success and counts its calls. Locking, saving and refreshing the fields are
    // left to the dialog, which is what the test looks at.
    sites.NeuesWirtschaftsjahr = [&aufrufe](QWidget*, HausSatz& satz, int) {
        ++aufrufe;
        for (const char* spalte : {"BKVON", "BKBIS", "HKVON", "HKBIS"})
            satz.setDate(QLatin1String(spalte), satz.date(QLatin1String(spalte)).addYears(1));
        return true;
    };
    // The start date is read from the row instead of being assumed, because other tests of this
    // suite work on house 1 too.
    const QDate bkVon = QDate::fromString(text(QStringLiteral("SELECT CAST(BKVON AS VARCHAR(10)) FROM OBJEKTE WHERE ONR = 1")), Qt::ISODate);
    THStammDlg dlg;
    ASSERT_TRUE(dlg.Oeffnen(1));
    dlg.show();
    QApplication::processEvents();
    ASSERT_TRUE(dlg.NeuesWJBtn->isEnabled());

    // Another workstation holds the house row: the lock message, and the periods stay.
    TMain_DM zweiterPlatz;
    // A second connection to the same database plays the other workstation. Its UPDATE is not
    // committed, so the row stays locked until the rollback further down.
    zweiterPlatz.Connect(database().path());
    db::Query(zweiterPlatz.IBDatabase1, QStringLiteral("UPDATE OBJEKTE SET NOTIZ = 'anderer Platz' WHERE ONR = :ONR")).bind("ONR", 1).exec();
    dlg.NeuesWJBtn->click();
    // The handler has run although the row is locked, so the dates it moved on in the record must
    // be dropped again: the field still shows the old start.
    EXPECT_EQ(aufrufe, 1);
    EXPECT_EQ(messages->texts(), QStringList{Vars->MsgInBearbeitung});
    EXPECT_EQ(dlg.BKVonEdit->date(), bkVon);
    // The first rollback releases the row, without which the next click would meet the same lock.
    // The second clears what the refused attempt may have left in the transaction of the main
    // connection.
    zweiterPlatz.IBDatabase1.rollback();
    mainConn().rollbackRetaining();

    // The user who has the house open alone moves it on, without any message.
    messages->clear();
    dlg.NeuesWJBtn->click();
    EXPECT_EQ(aufrufe, 2);
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(dlg.BKVonEdit->date(), bkVon.addYears(1));
    // The row already holds the new date although SpeichernClick was never called: a new business
    // year is written at once.
    EXPECT_EQ(QDate::fromString(text(QStringLiteral("SELECT CAST(BKVON AS VARCHAR(10)) FROM OBJEKTE WHERE ONR = 1")), Qt::ISODate), bkVon.addYears(1));
    dlg.hide();
    sites.NeuesWirtschaftsjahr = frueher;
}

TEST_F(EditHouseTest, PagesOfAKindTwoHouse)
{
    haus(30, 2, QStringLiteral("Wohnanlage am Park"));
    exec(QStringLiteral("UPDATE OBJEKTE SET HMNAME = 'Huber', HMSTR = 'Hauptstraße 30', VBR_NAME = 'Frau Berger', "
                        "NOTIZ = 'Dach 2019 erneuert.' WHERE ONR = 30"));
    exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR) VALUES (30, 'Betriebskosten', 11, 1, 1, 2, "
                        "60010)"));
    mainConn().commitRetaining();
    Vars->Auswahl().Waehlen(mainConn(), 30);
    THStammDlg dlg;
    ASSERT_TRUE(dlg.Oeffnen(30));
    dlg.resize(1024, 768);
    dlg.show();
    QApplication::processEvents();
    EXPECT_TRUE(dlg.rbMietWeg->isChecked());
    // haus() links one bank and enters it in both direct-debit columns, so both combo boxes stand
    // on their first entry.
    EXPECT_EQ(dlg.LastschriftCBox->currentIndex(), 0);
    EXPECT_EQ(dlg.Lastschrift2CBox->currentIndex(), 0);
    EXPECT_TRUE(dlg.pcHStamm->isTabEnabled(6)) << "advisory board of an owners' association";
    const QString ordner = bilderOrdner();
    for (int seite = 0; seite < dlg.pcHStamm->count(); ++seite) {
        dlg.pcHStamm->setCurrentIndex(seite);
        // Pending events are handled before the grab, so that the page just brought to the front
        // is laid out and painted in its picture. The files are numbered from 0 like the pages.
        QApplication::processEvents();
        const QString datei = QStringLiteral("%1/haus_stammdaten_%2.png").arg(ordner).arg(seite);
        EXPECT_TRUE(dlg.grab().save(datei)) << datei.toStdString();
    }
    dlg.hide();
}

// The heating page's explanations go with their billing choice; the window opens at the size it
// was left with.
TEST_F(EditHouseTest, HeatingMemosFollowTheBillingAndTheWindowKeepsItsSize)
{
    haus(31, 0, QStringLiteral("Haus am See"));
    mainConn().commitRetaining();
    Vars->Auswahl().Waehlen(mainConn(), 31);
    QSize gelassen;
    {
        THStammDlg dlg;
        ASSERT_TRUE(dlg.Oeffnen(31));
        dlg.Vorbereiten();
        // The choice goes there and back, so both directions of the switch are checked.
        // setChecked() emits toggled() but not clicked(), so the four widgets have to follow the
        // state of the buttons, not a mouse click.
        for (const bool intern : {true, false, true}) {
            (intern ? dlg.rbIntern : dlg.rbFremd)->setChecked(true);
            EXPECT_EQ(dlg.HeizungMemo->isEnabled(), intern);
            EXPECT_EQ(dlg.FremdMemo->isEnabled(), !intern);
            EXPECT_EQ(dlg.ExtHeizLabel->isEnabled(), !intern);
            EXPECT_EQ(dlg.ExtHeizCBox->isEnabled(), !intern);
        }
        EXPECT_TRUE(dlg.HeizungMemo->isReadOnly());
        EXPECT_FALSE(dlg.HeizungMemo->toPlainText().isEmpty());
        EXPECT_FALSE(dlg.FremdMemo->toPlainText().isEmpty());
        dlg.resize(790, 560);
        dlg.show();
        QApplication::processEvents();
        dlg.pcHStamm->setCurrentIndex(3);
        EXPECT_TRUE(textsFit(&dlg, QStringLiteral("haus_stammdaten_heizung")));
        // The odd offsets give a size that differs from the one set above and is unlikely to be a
        // default. The dialog is destroyed at the end of the block, before the next one is
        // created, so the size has to survive the object.
        dlg.resize(dlg.width() + 7, dlg.height() + 5);
        gelassen = dlg.size();
    }
    // This dialog is neither opened on a house nor shown, so the remembered size must be applied
    // during construction.
    THStammDlg wieder;
    EXPECT_EQ(wieder.size(), gelassen);
}

TEST_F(EditHouseTest, PicturesOfTheSmallDialogs)
{
    const QString ordner = bilderOrdner();
    // The dialogs are shown without being executed, so no driver is needed and none of them waits
    // for an answer.
    const auto bild = [&ordner](QWidget& w, const char* name) {
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(ordner + u'/' + QLatin1String(name) + QStringLiteral(".png")));
        w.hide();
    };
    TBankKNRInputDlg knr;
    knr.BankLabel->setText(QStringLiteral("Sparkasse, BLZ 70050000, Kto. 4711, Giro"));
    knr.Belegt = {1200};
    bild(knr, "bank_knr_input");

    // Set before the dialog is created, so that it is built for this country. Vars is global, so
    // the value goes back to 1 before the template list, whose rows below belong to LAND 1.
    Vars->Land = 2;
    THZartenDlg zahlung;
    zahlung.Residents = true;
    zahlung.Art.bez = QStringLiteral("Betriebskosten");
    zahlung.Art.kklasse = 11;
    zahlung.Art.soll = 2;
    zahlung.Art.monat = 2;
    bild(zahlung, "zahlungsart");
    Vars->Land = 1;

    exec(QStringLiteral("UPDATE OR INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (1, 'Mietshaus (Standard)', 1) MATCHING (MKRNR)"));
    exec(QStringLiteral("UPDATE OR INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (2, 'WEG (Standard)', 1) MATCHING (MKRNR)"));
    TMKrListDlg liste;
    liste.Verwalten = true;
    liste.resize(1024, 768);
    bild(liste, "musterkontenrahmen");
}

} // namespace
} // namespace kovaro::test
