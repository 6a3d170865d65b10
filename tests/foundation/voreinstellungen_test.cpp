/*
 * Drives the preferences dialog as a user would and then checks the three places where a setting
 * can end up: the `Vars` members, the STATUS row and the ini file. `run` queues the actions with a
 * `ModalDriver` and calls `Execute`, which blocks until the actions close the dialog again;
 * confirming or closing it is what saves. The currency and chart-of-accounts tests also cover
 * changes that must happen completely or not at all. Suite data is created once and shared, so a
 * test that changes it puts it back, while the ini file and the callbacks are reset before every
 * test.
 */
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/telephony_layer.h"
#include "foundation/tvars.h"
#include "foundation/ui/ant_zu_dlg.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/listen_ed_dlg.h"
#include "foundation/ui/waehr_edit_form.h"
#include "foundation/voreinstellungen.h"
#include "foundation/voreinstellungen_wechsel.h"
#include "support/app_fixture.h"
#include "support/modal_driver.h"
#include "support/layout_check.h"
#include "support/sql_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace kovaro;
using kovaro::test::ModalDriver;

namespace {

const QString kVor = QStringLiteral("Voreinstellungen");

// Layouts live in the separate report database, not on the main connection. A missing layout gives
// an empty text.
QString layoutText(int nr)
{
    db::Query q(Main_DM->IBDatabaseBerichte, QStringLiteral("SELECT REPORT FROM QRREPORT WHERE NR = :NR"));
    q.bind("NR", nr);
    return q.execFirst() ? q.asString("REPORT") : QString();
}

QString statusText(const char* column)
{
    db::Query q(MainConnection(), QStringLiteral("SELECT %1 FROM STATUS").arg(QString::fromLatin1(column)));
    return q.execFirst() ? db::toString(q.value(0)) : QString();
}

// Turns each account into one line of text, ordered by number, so that two charts can be compared
// with a single list comparison. The table name is inserted into the SQL text because an
// identifier cannot be a bound parameter.
QStringList datevRows(const char* table)
{
    QStringList rows;
    db::Query q(MainConnection(), QStringLiteral("SELECT KNR, KONTO, ART, FINANZ, STEXP FROM %1 ORDER BY KNR")
                                      .arg(QString::fromLatin1(table)));
    for (q.exec(); q.next();)
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(q.asInt("KNR"))
                    .arg(q.asString("KONTO"), q.asString("ART"), q.asString("FINANZ"), q.asString("STEXP"));
    return rows;
}

/// The preferences on a database with two layouts in the report database, a contact of category
/// "Maler", a resident, an owner address and a contact with phone numbers.
class VoreinstellungenTest : public kovaro::test::AppTest
{
protected:
    static void SetUpTestSuite()
    {
        AppTest::SetUpTestSuite();
        db::Connection& r = Main_DM->IBDatabaseBerichte;
        // Layouts already present are removed, so the tests work on exactly the two inserted
        // below.
        test::execSql(r, QStringLiteral("DELETE FROM QRREPORT"));
        // The first layout holds the symbol twice and the second once, which shows whether a
        // currency change reaches every occurrence and every layout.
        test::execSql(r, QStringLiteral("INSERT INTO QRREPORT (NR, NAME, REPORT) VALUES (1, 'Eins', "
                                        "'{\"mask\":\"#,##0.00 EUR\",\"b\":\"#,##0.00 EUR\"}')"));
        test::execSql(r, QStringLiteral("INSERT INTO QRREPORT (NR, NAME, REPORT) VALUES (2, 'Zwei', '{\"mask\":\"#,##0.00 EUR\"}')"));
        r.commitRetaining();
        db::Connection& c = mainConn();
        // Categories are lines within one column, separated by CR LF, which SQL has to build from
        // character codes 13 and 10.
        test::execSql(c, QStringLiteral("UPDATE STATUS SET GELDSYMBOL = 'EUR', LAND = 1, KATEGOR = 'Maler' || ASCII_CHAR(13) "
                                        "|| ASCII_CHAR(10) || 'Elektriker'"));
        test::execSql(c, QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME, BRANCHE, TEL1) VALUES (1, 'Pinsel GmbH', 'Maler', '030/123')"));
        test::execSql(c, QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ) VALUES (1, 'Haus')"));
        test::execSql(c, QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR) VALUES (1, 1)"));
        // The phone number has signs and spaces between its digits, and the mobile number has no
        // digit at all; the telephony test depends on both.
        test::execSql(c, QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID, BTEL, BHANDY) "
                                        "VALUES (1, 100101, 1, 7, '+49 (89) 123-45', 'keine')"));
        test::execSql(c, QStringLiteral("INSERT INTO EIGADR (EIGNR, ETEL1) VALUES (3, '0171 555')"));
        c.commitRetaining();
        // Loads the row again, because the members still hold what they had before these updates.
        Vars->LoadStatusSettings();
        // The path ends in a slash, since names such as "Export/" are appended to it directly.
        Vars->ProgDir = s_prog.path() + u'/';
    }

    void SetUp() override
    {
        AppTest::SetUp();
        // Without the ini file each test begins with the defaults and not with what the previous
        // one saved.
        QFile::remove(iniPath(ini::KovaIni));
        Vars->LoadStatusSettings();
        Vars->Telefonie = nullptr;
        // Callbacks set by a test capture its local variables by reference, so they must not
        // outlive that test.
        TListenEdDlg::callSites() = {};
    }

    /// Opens the dialog, runs `act` on it while it is shown, and returns what Execute returned.
    bool run(TListenEdDlg& dlg, const std::function<void(TListenEdDlg&)>& act, int seite = -1, int tab = -1)
    {
        // The action is queued before `Execute`, since that call does not return until the dialog
        // closes. The action itself therefore has to close the dialog.
        ModalDriver driver;
        driver.then<TListenEdDlg>([&](TListenEdDlg& d) { act(d); });
        const bool ok = dlg.Execute(seite, tab);
        // Nothing pending means that the dialog really appeared and the action ran.
        EXPECT_EQ(driver.pending(), 0);
        return ok;
    }

    // The directory is static because `Vars->ProgDir` keeps its path for the whole suite; one
    // owned by a single test would be deleted too early.
    static QTemporaryDir s_prog;
};

QTemporaryDir VoreinstellungenTest::s_prog;

TEST_F(VoreinstellungenTest, AFreshKovaIniOpensWithTheDefaults)
{
    // SetUp removed the file, so every value read here is a default.
    const IniFile empty(iniPath(ini::KovaIni));
    const VoreinstellungenIni v = VoreinstellungenIni::read(empty, QStringLiteral("/opt/kovaro/"), QStringLiteral("/n/"));
    EXPECT_TRUE(v.buchAutoBel);
    EXPECT_TRUE(v.buchWarnDatum);
    EXPECT_EQ(v.bSollText, QStringLiteral("Miete"));
    EXPECT_EQ(v.eSollText, QStringLiteral("Hausgeld"));
    // The setting stores a position in the list of choices, and `suchMonate` turns it into the
    // number of months.
    EXPECT_EQ(VoreinstellungenIni::suchMonate(v.suchMonateIndex), 3);
    EXPECT_EQ(v.maWagnis, 2.0);
    EXPECT_EQ(v.backupTage, 30);
    EXPECT_EQ(v.lastschKey, 1);
    EXPECT_TRUE(v.zahlscheinOrange);
    EXPECT_TRUE(v.zahlscheinBetrag);
    EXPECT_FALSE(v.zahlscheinLoc);
    EXPECT_TRUE(v.textvIntern);
    // The four export formats have settings of their own but start with the same folder below the
    // program directory.
    for (const auto* e : {&v.qif, &v.html, &v.csv, &v.ascii})
        EXPECT_EQ(e->ordner, QStringLiteral("/opt/kovaro/Export/"));
    EXPECT_EQ(v.csvTrennz, QStringLiteral(";"));

    // The second half checks that the widgets show the same defaults that were read above.
    TListenEdDlg dlg;
    EXPECT_TRUE(dlg.AutoBelCheckBox->isChecked());
    EXPECT_TRUE(dlg.WarnDatumCheckBox->isChecked());
    EXPECT_EQ(dlg.SuchMonateCBox->currentText(), QStringLiteral("3"));
    EXPECT_EQ(dlg.neSicherung->value(), 30);
    EXPECT_TRUE(dlg.LastKeyCBox->currentText().startsWith(QStringLiteral("05")));
    EXPECT_TRUE(dlg.rbZSOrange->isChecked());
    EXPECT_TRUE(dlg.RadioButtonTxTv->isChecked());
    EXPECT_EQ(dlg.QIF.pfad->text(), Vars->ProgDir + QStringLiteral("Export/"));
    // Without an export program switched on, its field stays locked.
    EXPECT_FALSE(dlg.QIF.programm->isEnabled());
    EXPECT_EQ(dlg.currentPage(), TListenEdDlg::SeiteArten) << "made on the page of house and unit kinds";
    EXPECT_EQ(dlg.Baum->topLevelItemCount(), 19);
    // There are more pages than top-level entries in the tree, so a page number is not in general
    // the index of a top-level entry.
    EXPECT_EQ(dlg.Seiten->count(), 22);
}

TEST_F(VoreinstellungenTest, VatRatesAreStoredAsFractionsAndCheckedOnConfirming)
{
    // An expected value without content means that the text must be refused.
    struct Case
    {
        const char* text;
        std::optional<int64_t> units; // at scale 4
    };
    // Percent becomes a fraction with four decimals: "19,00" is 0.1900 and thus 1900 units, "2,5"
    // is 0.0250 and thus 250. Both 0 and 100 are still valid, while a non-number and an empty text
    // yield no value.
    const Case cases[] = {{"19,00", 1900}, {"7", 700}, {"0", 0}, {"100", 10000}, {"2,5", 250}, {"x", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) {
        const auto a = ProzentZuAnteil(QString::fromUtf8(c.text));
        // Stops the test when just one side has a value, so the dereference of `c.units` below
        // cannot hit an empty one.
        ASSERT_EQ(a.has_value(), c.units.has_value()) << c.text;
        if (a) {
            EXPECT_EQ(a->rescaled(4).units, *c.units) << c.text;
        }
    }

    TListenEdDlg dlg;
    // -1 and 101 are refused with the rate's number; the dialog stays on the rates page.
    for (const char* bad : {"-1", "101"}) {
        messages->clear();
        const bool ok = run(dlg, [bad](TListenEdDlg& d) {
            // The fields count from 0 and the message from 1, so index 2 is reported as rate 3.
            d.MwstEdits[2]->setText(QString::fromLatin1(bad));
            d.ZurueckBtnClick();
            EXPECT_TRUE(d.isVisible()) << bad;
            EXPECT_EQ(d.currentPage(), TListenEdDlg::SeiteMwst);
            // A valid rate is needed before confirming again; otherwise the dialog would stay open
            // and `Execute` would not return.
            d.MwstEdits[2]->setText(QStringLiteral("0"));
            d.ZurueckBtnClick();
        });
        EXPECT_TRUE(ok);
        EXPECT_TRUE(messages->saw(QStringLiteral("Mwst. Satz 3 ungültig."))) << bad;
    }
    ASSERT_TRUE(run(dlg, [](TListenEdDlg& d) {
        d.MwstEdits[0]->setText(QStringLiteral("19,00"));
        d.ZurueckBtnClick();
    }));
    // The column holds the fraction with four decimals, not the percentage that was typed.
    EXPECT_EQ(statusText("MWSTSATZ1"), QStringLiteral("0.1900"));
    EXPECT_EQ(statusText("MWSTSATZ3"), QStringLiteral("0.0000"));
    // `MwstSatz` counts from 1, so the first field, index 0, arrives in element 1.
    EXPECT_DOUBLE_EQ(Vars->MwstSatz[1], 0.19);
}

TEST_F(VoreinstellungenTest, TheChangeoverAsksForExactlyOneRateOf19)
{
    struct Case
    {
        const char* name;
        std::array<const char*, 2> rates; // rates 1 and 2; the others 0
        bool accepted;
    };
    // The third case writes the same rate in two ways, "19" and "19,00", which must count as two
    // rates of 19 %.
    const Case cases[] = {{"none", {"16", "5"}, false}, {"one", {"19", "7"}, true}, {"two", {"19", "19,00"}, false}};
    TListenEdDlg dlg;
    // This switch turns on the extra check; it stays set for all cases because the dialog is
    // reused.
    dlg.UstUmstellung = true;
    for (const Case& c : cases) {
        messages->clear();
        bool stayed = false;
        run(dlg, [&](TListenEdDlg& d) {
            // All rates are cleared first, since the dialog still shows what the previous case
            // entered.
            for (QLineEdit* e : d.MwstEdits)
                e->setText(QStringLiteral("0"));
            d.MwstEdits[0]->setText(QString::fromLatin1(c.rates[0]));
            d.MwstEdits[1]->setText(QString::fromLatin1(c.rates[1]));
            d.ZurueckBtnClick();
            // Whether the dialog is still visible tells if the rates were refused.
            stayed = d.isVisible();
            if (stayed) {
                // In the refused cases a valid pair is entered, 19 and 7, so that the second
                // confirmation can close the dialog.
                d.MwstEdits[0]->setText(QStringLiteral("19"));
                d.MwstEdits[1]->setText(QStringLiteral("7"));
                d.ZurueckBtnClick();
            }
        });
        EXPECT_EQ(stayed, !c.accepted) << c.name;
        EXPECT_EQ(messages->saw(QStringLiteral("Geben Sie in einem Mwst. Satz 19% an.")), !c.accepted) << c.name;
    }
}

TEST_F(VoreinstellungenTest, ClosingTheWindowSavesAndAnInvalidEntryKeepsItOpen)
{
    // The value is set beforehand so that loading it into the radio button and saving it unchanged
    // can both be checked.
    test::execSql(mainConn(), QStringLiteral("UPDATE STATUS SET VERWWWW = 'N'"));
    mainConn().commitRetaining();
    TListenEdDlg dlg;
    bool stayed = false;
    const bool ok = run(dlg, [&](TListenEdDlg& d) {
        EXPECT_TRUE(d.MAWBKHKRButton->isChecked()) << "'N': operating and heating costs";
        d.LiefObjektCheckBox->setChecked(true);
        d.RadioButtonExterneTV->setChecked(true);
        // An external word processor without a path is the invalid entry that must hold the window
        // open.
        d.EnterEdit4->clear();
        // Closing the window takes the same way as the confirm button: it checks, saves, and
        // refuses to close on an error.
        d.close(); // the window's own button
        stayed = d.isVisible();
        d.EnterEdit4->setText(QStringLiteral("/usr/bin/lowriter"));
        // With the path filled in, the same call saves and ends `Execute` with true.
        d.close();
    });
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte den Pfad und den Namen der Textverarbeitung eingeben.")));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Vars->LiefObj);
    EXPECT_TRUE(kovaIni().ReadBool(kVor, QStringLiteral("LiefObj"), false));
    EXPECT_EQ(kovaIni().ReadString(QStringLiteral("TEXTV"), QStringLiteral("PFAD"), QString()), QStringLiteral("/usr/bin/lowriter"));
    EXPECT_EQ(statusText("VERWWWW"), QStringLiteral("N"));
}

TEST_F(VoreinstellungenTest, AppointmentsSwitchToTheCalendarProgramInTheWindow)
{
    TListenEdDlg dlg;
    // Starts as true so that the check for false after the run proves the field was really read
    // while locked.
    bool feldFrei = true;
    const bool ok = run(dlg, [&](TListenEdDlg& d) {
        feldFrei = d.KalenderProgrammEdit->isEnabled();
        // `click()` is used because, unlike `setChecked`, it also sends the `clicked` signal a
        // real user would cause.
        d.CheckBoxTermineOutlook->click();
        EXPECT_TRUE(d.CheckBoxTermineOutlook->isChecked()) << "the box keeps what the user chose";
        EXPECT_TRUE(d.KalenderProgrammEdit->isEnabled());
        d.KalenderProgrammEdit->setText(QStringLiteral("/usr/bin/gnome-calendar"));
        // The layout check returns a list of findings, and an empty text means it found none.
        // Joining them puts the findings into the failure message.
        EXPECT_EQ(test::checkWindow(&d, QStringLiteral("voreinstellungen_kalender")).join(u'\n').toStdString(), "");
        d.close();
    });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(feldFrei) << "the program is chosen only with the box on";
    EXPECT_TRUE(Vars->TermineOutlook);
    EXPECT_TRUE(kovaIni().ReadBool(kVor, QStringLiteral("TermineOutlook"), false));
    EXPECT_EQ(kovaIni().ReadString(kVor, QStringLiteral("Kalenderprogramm"), QString()), QStringLiteral("/usr/bin/gnome-calendar"));

    // A second dialog has to build its state from what was stored, so this covers reading as well
    // as writing.
    TListenEdDlg wieder;
    run(wieder, [&](TListenEdDlg& d) {
        EXPECT_TRUE(d.CheckBoxTermineOutlook->isChecked());
        EXPECT_EQ(d.KalenderProgrammEdit->text(), QStringLiteral("/usr/bin/gnome-calendar"));
        d.CheckBoxTermineOutlook->click();
        d.close();
    });
    EXPECT_FALSE(Vars->TermineOutlook);
}

TEST_F(VoreinstellungenTest, AMarginThatIsNoNumberKeepsBothMarginsAndSavesTheRest)
{
    TListenEdDlg dlg;
    ASSERT_TRUE(run(dlg, [](TListenEdDlg& d) {
        // Margins use the decimal comma and may be negative, so "-2,5" arrives as -2.5.
        d.Edit1->setText(QStringLiteral("-2,5"));
        d.Edit2->setText(QStringLiteral("4"));
        d.ZurueckBtnClick();
    }));
    EXPECT_DOUBLE_EQ(Vars->Druckrand, -2.5) << "in force at once";
    EXPECT_DOUBLE_EQ(kovaIni().ReadFloat(kVor, QStringLiteral("Druckrand"), 0), -2.5);

    ASSERT_TRUE(run(dlg, [](TListenEdDlg& d) {
        // Only the first margin is wrong, but the valid 9 in the second is dropped too: the two
        // are taken over together or not at all. The text entered next is an unrelated setting and
        // must still be saved.
        d.Edit1->setText(QStringLiteral("zwei"));
        d.Edit2->setText(QStringLiteral("9"));
        d.BTExtEnterEdit->setText(QStringLiteral("Nutzungsentgelt"));
        d.ZurueckBtnClick();
    }));
    EXPECT_TRUE(messages->saw(QStringLiteral("'zwei' ist kein gültiger Gleitkommawert.")));
    EXPECT_DOUBLE_EQ(Vars->Druckrand, -2.5);
    // Still the 4 from the first run, in memory here and in the ini file on the next line.
    EXPECT_DOUBLE_EQ(Vars->DruckrandLinks, 4);
    EXPECT_DOUBLE_EQ(kovaIni().ReadFloat(kVor, QStringLiteral("DruckrandLinks"), 0), 4);
    EXPECT_EQ(kovaIni().ReadString(kVor, QStringLiteral("BSOLLTEXT"), QString()), QStringLiteral("Nutzungsentgelt"));
}

TEST_F(VoreinstellungenTest, ARowHeldByAnotherWorkstationIsNotOpened)
{
    // The second connection updates a column to its own value and does not commit. Nothing
    // changes, but the row stays locked.
    auto other = database().connectAgain();
    test::execSql(*other, QStringLiteral("UPDATE STATUS SET VERWTEL2 = VERWTEL2"));
    TListenEdDlg dlg;
    // No step is queued, because the dialog must not appear at all: `Execute` reports the lock and
    // returns false.
    ModalDriver driver;
    EXPECT_FALSE(dlg.Execute());
    EXPECT_TRUE(messages->saw(Vars->MsgInBearbeitung));
    // Releases the lock, without which later tests could not open the dialog either.
    other->rollback();
}

TEST_F(VoreinstellungenTest, CategoriesAreCutTo30AndOneInUseIsNotDeleted)
{
    TListenEdDlg dlg;
    // Replaces the input prompt, so no further window opens. The answer is longer than 30
    // characters and is expected back as "Garten- und Landschaftsbau Mei".
    dlg.TextEingabe = [](const QString& caption, const QString&, const QString&) -> std::optional<QString> {
        EXPECT_EQ(caption, QStringLiteral("Neue Kategorie"));
        return QStringLiteral("Garten- und Landschaftsbau Meisterbetrieb");
    };
    // Picks an entry by its exact text, because the list is sorted and positions move when a
    // category is added. The ASSERT only leaves this lambda, not the test.
    const auto select = [](QListWidget* list, const QString& text) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->setCurrentItem(found.first());
    };
    ASSERT_TRUE(run(dlg, [&](TListenEdDlg& d) {
        d.NeuClick(d.KatListBox);
        // "Maler" is the trade of the contact created for the suite, which is why its deletion
        // must be refused.
        select(d.KatListBox, QStringLiteral("Maler"));
        d.LoeschenClick(d.KatListBox);
        EXPECT_TRUE(messages->saw(QStringLiteral("Diese Kategorie kann nicht gelöscht werden")));
        EXPECT_EQ(d.KatListBox->findItems(QStringLiteral("Maler"), Qt::MatchExactly).size(), 1);
        d.ZurueckBtnClick();
    }));
    EXPECT_EQ(statusText("KATEGOR"),
              QStringLiteral("Elektriker\r\nGarten- und Landschaftsbau Mei\r\nMaler")) << "sorted, cut to 30";
    EXPECT_TRUE(Vars->Kategorien->contains(QStringLiteral("Garten- und Landschaftsbau Mei")));

    // Moves the contact to the other category, so that "Maler" is unused and the same deletion now
    // succeeds.
    test::execSql(mainConn(), QStringLiteral("UPDATE LIEFERAN SET BRANCHE = 'Elektriker' WHERE KNR = 1"));
    mainConn().commitRetaining();
    ASSERT_TRUE(run(dlg, [&](TListenEdDlg& d) {
        select(d.KatListBox, QStringLiteral("Maler"));
        d.LoeschenClick(d.KatListBox);
        d.ZurueckBtnClick();
    }));
    EXPECT_EQ(statusText("KATEGOR"), QStringLiteral("Elektriker\r\nGarten- und Landschaftsbau Mei"));
    // Restores the contact and the category list for the tests that share this database.
    test::execSql(mainConn(), QStringLiteral("UPDATE LIEFERAN SET BRANCHE = 'Maler' WHERE KNR = 1"));
    test::execSql(mainConn(), QStringLiteral("UPDATE STATUS SET KATEGOR = 'Maler' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Elektriker'"));
    mainConn().commitRetaining();
}

TEST_F(VoreinstellungenTest, ShareFieldsRewriteTheirLinesOfTheFieldMapping)
{
    QStringList hefelder;
    for (int i = 0; i < 120; ++i)
        hefelder << QStringLiteral("%1;Feld%1;Feld %1;Quelle").arg(i);
    // Names a key by its number, so the expected lines show which key was looked up.
    const auto bez = [](int slot) { return QStringLiteral("Schlüssel %1").arg(slot); };
    // The owners' third field without a key.
    AnteilFelderSetzen(hefelder, false, AnteilCaptions(false, {0, 1, -1, 3, 4}, bez));
    EXPECT_EQ(hefelder[108], QStringLiteral("171;E-Anteil1;50 - Schlüssel 50;Anteil1"));
    // A choice of -1 means no key, and its line gets the hint in place of a key name.
    EXPECT_EQ(hefelder[110], QStringLiteral("173;E-Anteil3;Keine Zuordnung, Schalter Anteile drücken"));
    EXPECT_EQ(hefelder[112], QStringLiteral("175;E-Anteil5;54 - Schlüssel 54;Anteil5"));
    EXPECT_EQ(hefelder[107], QStringLiteral("107;Feld107;Feld 107;Quelle")) << "other lines stay";
    AnteilFelderSetzen(hefelder, true, AnteilCaptions(true, {2, 0, 1, 3, 4}, bez));
    // The residents' keys count from 1 and are written with two digits, so choice 2 becomes "03".
    EXPECT_EQ(hefelder[68], QStringLiteral("166;B-Anteil1;03 - Schlüssel 3;Anteil1"));

    // Through the dialog: the choice is stored in [EAntZu] and the lines in HEFELDER at once.
    TListenEdDlg dlg;
    // Two steps are queued because the assignment window opens from within the dialog: the second
    // step runs while the first is still inside `AnteileZuordnenClick`.
    ModalDriver driver;
    driver.then<TListenEdDlg>([](TListenEdDlg& d) {
        d.AnteileZuordnenClick(false);
        d.ZurueckBtnClick();
    });
    driver.then<TAntZuDlg>([](TAntZuDlg& a) {
        a.ComboBoxes[2]->setCurrentIndex(-1);
        a.OKBtnClick();
    });
    ASSERT_TRUE(dlg.Execute());
    const QStringList stored = Vars->ReadStatusList(QStringLiteral("HEFELDER"));
    ASSERT_GT(stored.size(), 112);
    EXPECT_EQ(stored[110], QStringLiteral("173;E-Anteil3;Keine Zuordnung, Schalter Anteile drücken"));
    // The stored -1 differs from the default of 0, so it was really written.
    EXPECT_EQ(kovaIni().ReadInteger(QStringLiteral("EAntZu"), QStringLiteral("3"), 0), -1);
}

TEST_F(VoreinstellungenTest, TheFieldMappingFileIsOfferedOnceAndThenGone)
{
    {
        // The button's visibility is settled when the dialog is made, so this one is built before
        // the file exists and another one after it.
        TListenEdDlg without;
        EXPECT_TRUE(without.FeldzuordnungBtn->isHidden());
    }
    QFile file(FeldzuordnungsDatei(Vars->ProgDir));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1;Name;Name;BNAME\r\n2;Vorname;Vorname;BVORNAME\r\n");
    // Closing writes the buffered lines to disk before the dialog looks for the file.
    file.close();
    TListenEdDlg dlg;
    EXPECT_FALSE(dlg.FeldzuordnungBtn->isHidden());
    ASSERT_TRUE(run(dlg, [](TListenEdDlg& d) {
        d.FeldzuordnungClick();
        EXPECT_TRUE(d.FeldzuordnungBtn->isHidden());
        d.ZurueckBtnClick();
    }));
    EXPECT_TRUE(messages->saw(QStringLiteral("Feldzuordnung wurde aktualisiert.")));
    // The file is removed once its lines are in HEFELDER, so the next dialog would not offer it
    // again.
    EXPECT_FALSE(QFile::exists(file.fileName()));
    EXPECT_EQ(Vars->ReadStatusList(QStringLiteral("HEFELDER")),
              (QStringList{QStringLiteral("1;Name;Name;BNAME"), QStringLiteral("2;Vorname;Vorname;BVORNAME")}));
}

TEST_F(VoreinstellungenTest, CountrySwitches)
{
    // 0 means that the callback was not called, as the countries used here start at 1.
    int befehle = 0;
    TListenEdDlg::callSites().LandBefehle = [&](int land) { befehle = land; };
    TListenEdDlg dlg;

    // Germany to Austria: only the hint; the currency stays.
    ASSERT_TRUE(run(dlg, [](TListenEdDlg& d) {
        d.rbLand_A->click();
        d.ZurueckBtnClick();
    }));
    EXPECT_TRUE(messages->saw(QStringLiteral("überprüfen Sie die Mwst.-Sätze für Österreich")));
    EXPECT_EQ(Vars->Land, 2);
    EXPECT_EQ(Vars->GeldSymbol, QStringLiteral("EUR"));
    // Sets the country back in memory, so that the next step begins with Germany again.
    Vars->Land = 1;

    // Switzerland answered No: back on Germany, nothing changed.
    messages->clear();
    // The answer is queued before the click, because the question is asked inside it and has to
    // find its reply.
    messages->answer(mrNo);
    ASSERT_TRUE(run(dlg, [](TListenEdDlg& d) {
        d.rbLand_CH->click();
        // The refusal puts the radio button back at once, before the dialog is confirmed.
        EXPECT_TRUE(d.rbLand_D->isChecked());
        d.ZurueckBtnClick();
    }));
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Umstellung auf \"Schweiz\" ändert:\n\n- Das Währungssymbol in sFr\n"
                                             "- Alle Währungssymbole in den Berichten von EUR in sFr\n\nFortfahren?")));
    EXPECT_EQ(Vars->Land, 1);
    // Still 0: after a No, the country's commands are not adapted either.
    EXPECT_EQ(befehle, 0);
    EXPECT_EQ(layoutText(2), QStringLiteral("{\"mask\":\"#,##0.00 EUR\"}"));

    // Yes and OK with the preset "sFr".
    messages->answer(mrYes);
    // `run` queues a single step, but here the currency window opens above the dialog, so the
    // driver is set up by hand with two steps.
    ModalDriver driver;
    driver.then<TListenEdDlg>([](TListenEdDlg& d) {
        d.rbLand_CH->click();
        d.ZurueckBtnClick();
    });
    driver.then<TWaehrEditForm>([](TWaehrEditForm& f) {
        // The first field is the new symbol, preset by the chosen country, and the second is the
        // symbol being replaced.
        EXPECT_EQ(f.EnterEdit1->text(), QStringLiteral("sFr"));
        EXPECT_EQ(f.EnterEdit2->text(), QStringLiteral("EUR"));
        f.OKBtnClick();
    });
    ASSERT_TRUE(dlg.Execute());
    // Both masks of this layout are changed, not just the first one found.
    EXPECT_EQ(layoutText(1), QStringLiteral("{\"mask\":\"#,##0.00 sFr\",\"b\":\"#,##0.00 sFr\"}"));
    EXPECT_EQ(layoutText(2), QStringLiteral("{\"mask\":\"#,##0.00 sFr\"}"));
    EXPECT_EQ(statusText("GELDSYMBOL"), QStringLiteral("sFr"));
    // The replaced symbol is kept in its own column.
    EXPECT_EQ(statusText("WARGELDSYMBOL"), QStringLiteral("EUR"));
    EXPECT_EQ(statusText("LAND"), QStringLiteral("3"));
    EXPECT_EQ(Vars->Land, 3);
    EXPECT_EQ(Vars->GeldSymbol, QStringLiteral("sFr"));
    // The callback receives the number of the new country, 3.
    EXPECT_EQ(befehle, 3);
    EXPECT_EQ(dlg.Baum->topLevelItem(TListenEdDlg::SeiteLastschriften)->text(0), QStringLiteral("Zahlscheine"));

    // Back to Germany for the other tests.
    VoreinstellungenWechsel::WaehrungUmstellen(*Vars, mainConn(), Main_DM->IBDatabaseBerichte, QStringLiteral("sFr"),
                                               QStringLiteral("EUR"), 1, {});
    // The symbol is converted back above; the country in memory is set here, so later tests find
    // Germany again.
    Vars->Land = 1;
}

TEST_F(VoreinstellungenTest, ACurrencyChangeFailingMidwayLeavesEverythingAsItWas)
{
    // The symbol column holds 7 characters: the row fails after the layouts were rewritten.
    EXPECT_ANY_THROW(VoreinstellungenWechsel::WaehrungUmstellen(*Vars, mainConn(), Main_DM->IBDatabaseBerichte,
                                                                QStringLiteral("EUR"), QStringLiteral("Franken!"), 3, {}));
    // The layouts are in another database than the STATUS row, so the failure on the row has to
    // undo the changes on the report connection as well.
    EXPECT_EQ(layoutText(2), QStringLiteral("{\"mask\":\"#,##0.00 EUR\"}"));
    EXPECT_EQ(statusText("GELDSYMBOL"), QStringLiteral("EUR"));
    // The member keeps the old symbol too: it may not run ahead of the row.
    EXPECT_EQ(Vars->GeldSymbol, QStringLiteral("EUR"));

    // The same through the dialog: the error is shown and the old symbol stays in force.
    TListenEdDlg dlg;
    ModalDriver driver;
    driver.then<TListenEdDlg>([](TListenEdDlg& d) {
        // The change reports failure to its caller, and the label must go on showing the symbol
        // that is still valid.
        EXPECT_FALSE(d.ChangeCurrency(1));
        EXPECT_EQ(d.WLabel->text(), QStringLiteral("EUR"));
        d.ZurueckBtnClick();
    });
    driver.then<TWaehrEditForm>([](TWaehrEditForm& f) {
        // "Franken!" has 8 characters, one more than the column takes.
        f.EnterEdit1->setText(QStringLiteral("Franken!"));
        f.OKBtnClick();
    });
    ASSERT_TRUE(dlg.Execute());
    EXPECT_TRUE(messages->saw(QStringLiteral("Das Währungssymbol konnte nicht geändert werden.")));
    EXPECT_EQ(statusText("GELDSYMBOL"), QStringLiteral("EUR"));
    // A rewritten layout still pending on this connection would become permanent with this commit
    // and appear in the check below.
    Main_DM->IBDatabaseBerichte.commitRetaining(); // nothing left pending there
    EXPECT_EQ(layoutText(1), QStringLiteral("{\"mask\":\"#,##0.00 EUR\",\"b\":\"#,##0.00 EUR\"}"));
}

TEST_F(VoreinstellungenTest, TheDatevChartSwitch)
{
    db::Connection& c = mainConn();
    // Without assignments (the shipped accounts carry some): no question, DATEVS04 is exactly the chosen chart.
    test::execSql(c, QStringLiteral("UPDATE KONTEN SET DATEVKNR = NULL"));
    test::execSql(c, QStringLiteral("INSERT INTO SKR03 (KNR, KONTO, ART, FINANZ, STEXP) VALUES (1000, 'Kasse', 'Aktivkonto', 'J', 'N')"));
    test::execSql(c, QStringLiteral("INSERT INTO SKR04 (KNR, KONTO, ART, FINANZ, STEXP) VALUES (1600, 'Kasse', 'Aktivkonto', 'J', 'N')"));
    c.commitRetaining();
    TListenEdDlg dlg;
    ASSERT_TRUE(run(dlg, [](TListenEdDlg& d) {
        // Entry 1 is chart SKR03 and entry 0 is SKR04; VERWTEL2 stores the choice as 3 or 4.
        d.DatevKRCBox->setCurrentIndex(1);
        d.ZurueckBtnClick();
    }));
    EXPECT_FALSE(messages->saw(QStringLiteral("Es wurden bereits Kovaro Konten zugeordnet")));
    EXPECT_TRUE(messages->saw(QStringLiteral("DATEV-Kontenrahmen gewechselt.")));
    // Makes sure the comparison that follows is not between two empty lists.
    EXPECT_FALSE(datevRows("SKR03").isEmpty());
    EXPECT_EQ(datevRows("DATEVS04"), datevRows("SKR03"));
    EXPECT_EQ(statusText("VERWTEL2"), QStringLiteral("3"));

    // With an assignment: No keeps everything, Yes clears the assignment and switches.
    test::execSql(c, QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, DATEVKNR) VALUES (1, 4000, 'Strom', 1000)"));
    c.commitRetaining();
    messages->clear();
    // Two answers wait in order: the first selection below uses up the No and the second the Yes.
    messages->answer(mrNo);
    messages->answer(mrYes);
    ASSERT_TRUE(run(dlg, [](TListenEdDlg& d) {
        d.DatevKRCBox->setCurrentIndex(0);
        EXPECT_EQ(d.DatevKRCBox->currentIndex(), 1) << "No: back on the chart in use";
        // Since the No set the box back to 1, selecting 0 is a change again and brings up the
        // question a second time.
        d.DatevKRCBox->setCurrentIndex(0);
        d.ZurueckBtnClick();
    }));
    // The old account numbers belong to the other chart, so all assignments are cleared along with
    // the switch.
    EXPECT_EQ(test::queryInt(c, QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE DATEVKNR IS NOT NULL")), 0);
    EXPECT_EQ(datevRows("DATEVS04"), datevRows("SKR04"));
    EXPECT_EQ(statusText("VERWTEL2"), QStringLiteral("4"));

    // Failing on the last account: the previous chart, the assignments and the combo stay.
    test::execSql(c, QStringLiteral("UPDATE KONTEN SET DATEVKNR = 1000 WHERE ONR = 1 AND KNR = 4000"));
    test::execSql(c, QStringLiteral("INSERT INTO SKR03 (KNR, KONTO) VALUES (99999, 'Kaputt')"));
    // The trigger divides by zero for account 99999 only, so the copy fails after other rows may
    // already have been written.
    test::execSql(c, QStringLiteral("CREATE TRIGGER DATEVS04_TEST FOR DATEVS04 BEFORE INSERT AS BEGIN "
                                    "IF (NEW.KNR = 99999) THEN NEW.KNR = NEW.KNR / 0; END"));
    c.commitRetaining();
    // Keeps the chart as it is before the failing switch, for an exact comparison afterwards.
    const QStringList before = datevRows("DATEVS04");
    messages->clear();
    messages->answer(mrYes);
    ASSERT_TRUE(run(dlg, [](TListenEdDlg& d) {
        d.DatevKRCBox->setCurrentIndex(1);
        // The box returns to the chart that is still in force, as it did after a No.
        EXPECT_EQ(d.DatevKRCBox->currentIndex(), 0);
        d.ZurueckBtnClick();
    }));
    EXPECT_TRUE(messages->saw(QStringLiteral("Der DATEV-Kontenrahmen konnte nicht gewechselt werden.")));
    EXPECT_EQ(datevRows("DATEVS04"), before);
    // Clearing the assignments belongs to the same unit as copying the chart, so the failure
    // brings the assignment back.
    EXPECT_EQ(test::queryInt(c, QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE DATEVKNR = 1000")), 1);
    EXPECT_EQ(statusText("VERWTEL2"), QStringLiteral("4"));
    // Trigger, broken account and assignment are removed again because the database serves the
    // whole suite.
    test::execSql(c, QStringLiteral("DROP TRIGGER DATEVS04_TEST"));
    test::execSql(c, QStringLiteral("DELETE FROM SKR03 WHERE KNR = 99999"));
    test::execSql(c, QStringLiteral("DELETE FROM KONTEN WHERE ONR = 1 AND KNR = 4000"));
    c.commitRetaining();
}

/// Drivers and phones as a telephony provider lists them.
class ListingTelephony : public UnavailableTelephony
{
public:
    // The order matters: drivers are chosen by position, counted from 0.
    QStringList drivers() const override { return {QStringLiteral("Treiber A"), QStringLiteral("Treiber B")}; }
    QStringList phones() const override { return {QStringLiteral("Telefon 1")}; }
};

TEST_F(VoreinstellungenTest, TelephonyOnFillsTheCallerIndexAndOffEmptiesIt)
{
    // Just the digits count: plus sign, spaces, brackets and dash are dropped.
    EXPECT_EQ(TVars::PhoneToNumber(QStringLiteral("+49 (89) 123-45")), 498912345);
    ListingTelephony telephony;
    Vars->Telefonie = &telephony;
    // Position 1 is the second driver, which the dialog must show as "Treiber B".
    Vars->TapiTreiber = 1;
    bool knopf = false;
    bool geladen = false;
    // The two callbacks stand in for the main window: one receives the visibility of the
    // recent-calls button, the other the request to load the calls.
    TListenEdDlg::callSites().LetzteAnrufeKnopf = [&](bool on) { knopf = on; };
    TListenEdDlg::callSites().LetzteAnrufeLaden = [&] { geladen = true; };
    TListenEdDlg dlg;
    ASSERT_TRUE(run(dlg, [](TListenEdDlg& d) {
        d.cbTapiAktiv->setChecked(true);
        EXPECT_EQ(d.cxCBTAPITreiber->count(), 2);
        EXPECT_EQ(d.cxCBTAPITreiber->currentText(), QStringLiteral("Treiber B"));
        d.ZurueckBtnClick();
    }));
    EXPECT_TRUE(Vars->TapiTelefonie);
    EXPECT_TRUE(knopf);
    EXPECT_TRUE(geladen);
    EXPECT_TRUE(kovaIni().ReadBool(kVor, QStringLiteral("TAPITelefonie"), false));
    EXPECT_EQ(kovaIni().ReadInteger(kVor, QStringLiteral("TAPITreiber"), 0), 1);
    db::Connection& c = mainConn();
    // Resident 7 is found under BID, and the number is compared as digits without its signs.
    EXPECT_EQ(test::queryInt(c, QStringLiteral("SELECT CAST(TEL1 AS BIGINT) FROM TAPITEL WHERE BID = 7")), 498912345);
    EXPECT_EQ(test::queryInt(c, QStringLiteral("SELECT CAST(TEL3 AS BIGINT) FROM TAPITEL WHERE BID = 7")), 0)
        << "no digits";
    // Stored as a number, '0171 555' loses its leading zero and becomes 171555; the contact's
    // '030/123' likewise becomes 30123. A caller's number must be converted the same way to match.
    EXPECT_EQ(test::queryInt(c, QStringLiteral("SELECT CAST(TEL1 AS BIGINT) FROM TAPITEL WHERE EID = 3")), 171555);
    EXPECT_EQ(test::queryInt(c, QStringLiteral("SELECT CAST(TEL1 AS BIGINT) FROM TAPITEL WHERE LIEFID = 1")), 30123);

    ASSERT_TRUE(run(dlg, [](TListenEdDlg& d) {
        d.cbTapiAktiv->setChecked(false);
        d.ZurueckBtnClick();
    }));
    EXPECT_FALSE(Vars->TapiTelefonie);
    EXPECT_FALSE(knopf);
    // Switching off removes all rows, not just those of one kind of person.
    EXPECT_EQ(test::queryInt(c, QStringLiteral("SELECT COUNT(*) FROM TAPITEL")), 0);
    // `telephony` is a local object, so the global pointer has to let go of it before the test
    // ends.
    Vars->Telefonie = nullptr;
}

TEST_F(VoreinstellungenTest, TheOutsideLinePrefix)
{
    struct Case
    {
        const char* text;
        int stored;
        bool message;
    };
    // "0" and "x" both store 0, and only the message tells a real zero from an entry that is no
    // number.
    const Case cases[] = {{"0", 0, false}, {"x", 0, true}, {"9", 9, false}};
    TListenEdDlg dlg;
    for (const Case& c : cases) {
        messages->clear();
        // Starts from 5, a value no case expects, so a result of 0 must come from the dialog.
        Vars->TapiAmtsvorwahlNr = 5;
        ASSERT_TRUE(run(dlg, [&c](TListenEdDlg& d) {
            d.cbAmtsvorwahl->setChecked(true);
            d.AmtsvorwahlEdit->setText(QString::fromLatin1(c.text));
            // Called directly, because setting the text from code does not make the field lose the
            // focus.
            d.AmtsvorwahlExit();
            d.ZurueckBtnClick();
        }));
        EXPECT_EQ(Vars->TapiAmtsvorwahlNr, c.stored) << c.text;
        // The prefix stays switched on even when the entry was refused and replaced by 0.
        EXPECT_TRUE(Vars->TapiAmtsvorwahl);
        // The default of -1 sets a stored 0 apart from a missing entry.
        EXPECT_EQ(kovaIni().ReadInteger(kVor, QStringLiteral("TAPIAmtsvorwahlNR"), -1), c.stored) << c.text;
        EXPECT_EQ(messages->saw(QStringLiteral("Die eingegebene Amtskennziffer ist keine Zahl.")), c.message) << c.text;
    }
}

TEST_F(VoreinstellungenTest, CallersBringAPageAndTabToFront)
{
    TListenEdDlg dlg;
    ASSERT_TRUE(run(
        dlg,
        [](TListenEdDlg& d) {
            // Page and tab are handed to `Execute` through `run`; the heading must follow the page
            // as it would after a click in the tree.
            EXPECT_EQ(d.currentPage(), TListenEdDlg::SeiteBuchhaltung);
            EXPECT_EQ(d.BuchhaltungTabs->currentIndex(), 1);
            EXPECT_EQ(d.BereichLabel->text(), QStringLiteral("Einstellungen -> Buchhaltung:"));
            d.ZurueckBtnClick();
        },
        TListenEdDlg::SeiteBuchhaltung, 1));
    EXPECT_EQ(Vars->IstBuchhaltung, 1) << "NULL is shown as Ist and stored so";
}

TEST_F(VoreinstellungenTest, ThreeAreasShowTheirTextsUncut)
{
    TListenEdDlg dlg;
    // The size is fixed, because whether a text fits depends on the width of the window.
    dlg.resize(1024, 768);
    const std::pair<int, const char*> areas[] = {{TListenEdDlg::SeiteBuchhaltung, "voreinstellungen_buchhaltung"},
                                                 {TListenEdDlg::SeiteOptionen, "voreinstellungen_optionen"},
                                                 {TListenEdDlg::SeiteTextverarbeitung, "voreinstellungen_textverarbeitung"}};
    for (const auto& [seite, name] : areas) {
        // The pages are switched without `Execute`, so no modal loop and no driver are needed.
        dlg.ShowPage(seite);
        EXPECT_TRUE(test::textsFit(&dlg, QString::fromLatin1(name)));
    }
}

} // namespace

// Covers the holder of the shared dialog: it makes the window on first use, returns the same one
// afterwards, notices when it is deleted elsewhere, and makes no new one after `destroy`.
TEST_F(VoreinstellungenTest, TheSharedWindowIsMadeOnItsFirstUseAndKeptToTheEndOfTheRun)
{
    int made = 0;
    // Only stores how to make the window; the counter shows when the function is really called.
    ListenEdDlg.install([&made] {
        ++made;
        return new TListenEdDlg;
    });
    EXPECT_TRUE(ListenEdDlg) << "there is one to use";
    EXPECT_EQ(made, 0) << "asking whether there is one makes none";

    TListenEdDlg* first = ListenEdDlg();
    ASSERT_NE(first, nullptr);
    // The box is set to the opposite of its present state, so the later check cannot pass by
    // matching the default.
    const bool klassisch = !first->CheckBoxAlteOberflaeche->isChecked();
    first->CheckBoxAlteOberflaeche->setChecked(klassisch);
    EXPECT_EQ(ListenEdDlg(), first);
    EXPECT_EQ(ListenEdDlg()->CheckBoxAlteOberflaeche->isChecked(), klassisch) << "what was set stays between uses";
    EXPECT_EQ(made, 1);

    // Deletes the window directly and not through the holder, which has to notice this and must
    // not keep a dangling pointer.
    delete first;
    EXPECT_FALSE(ListenEdDlg.made()) << "a window that went away is not handed out";
    ListenEdDlg.destroy();
    // After `destroy` the holder answers "none to use", where before the first use it answered yes
    // without having made one.
    EXPECT_FALSE(ListenEdDlg);
    EXPECT_EQ(ListenEdDlg(), nullptr) << "at the end of the run none is made any more";
    // Still 1: neither the deletion nor the call after `destroy` ran the function again.
    EXPECT_EQ(made, 1);
}
