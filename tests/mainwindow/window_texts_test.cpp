// Every window built so far, shown offscreen: no caption, header or item text may be cut for want
// of room. The pictures go to build/testwork/screenshots/ for a person to look at.
#include "mainwindow_fixture.h"

#include "bookkeeping/ui/aus_umbu_dlg.h"
#include "bookkeeping/ui/ba_soll_einz_dlg.h"
#include "bookkeeping/ui/be_liste_dlg.h"
#include "bookkeeping/ui/bel_nr_dlg.h"
#include "bookkeeping/ui/bilanz_schweiz_dlg.h"
#include "bookkeeping/ui/bu_vorl_ed_dlg.h"
#include "bookkeeping/ui/anfangsb_dlg.h"
#include "bookkeeping/ui/brenn_m_dlg.h"
#include "bookkeeping/ui/bu_vorlag_dlg.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/datev_be_dlg.h"
#include "bookkeeping/ui/dkto_ed_dlg.h"
#include "bookkeeping/ui/dkto_lis_dlg.h"
#include "bookkeeping/ui/frag_uez_split_dlg.h"
#include "bookkeeping/ui/hd_betrag_edit_dlg.h"
#include "bookkeeping/ui/input_betrag_dlg.h"
#include "bookkeeping/ui/j_abschl_dlg.h"
#include "bookkeeping/ui/journal_ein_aus_dlg.h"
#include "bookkeeping/ui/konten_pflege_befehle.h"
#include "bookkeeping/ui/kto_ed_form.h"
#include "bookkeeping/ui/man_soll_b_dlg.h"
#include "bookkeeping/ui/man_soll_dlg.h"
#include "bookkeeping/ui/onl_split_ed_dlg.h"
#include "bookkeeping/ui/rueck_last_dlg.h"
#include "bookkeeping/ui/slev_edit_dlg.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "bookkeeping/ui/spez_konten_dlg.h"
#include "bookkeeping/ui/stap_ausw_dlg.h"
#include "bookkeeping/ui/stap_bu_dlg.h"
#include "bookkeeping/ui/start_up_form.h"
#include "bookkeeping/ui/umbuch_dlg.h"
#include "bookkeeping/ui/uschlu_dlg.h"
#include "bookkeeping/ui/w_datum_dlg.h"
#include "bookkeeping/ui/wipl_zeit_dlg.h"
#include "bookkeeping/ui/z_prior_dlg.h"
#include "bookkeeping/ui/bank_ed_dlg.h"
#include "bookkeeping/ui/bank_list_dlg.h"
#include "bookkeeping/ui/bank_ort_dlg.h"
#include "bookkeeping/ui/bank_ort_e_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/ant_zu_dlg.h"
#include "foundation/ui/frei_ein_dlg.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/lauf_b_form.h"
#include "foundation/ui/log_in_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/netz_ini_dlg.h"
#include "foundation/ui/new_password_dlg.h"
#include "foundation/ui/num_aus_dlg.h"
#include "foundation/ui/passw_first_dlg.h"
#include "foundation/ui/password_dlg.h"
#include "foundation/ui/splash_screen_form.h"
#include "foundation/ui/tip2_dlg.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "foundation/ui/verw_list_dlg.h"
#include "foundation/ui/waehr_edit_form.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/oberflaeche_neu_alt_form.h"
#include "mainwindow/ui/rechner_wahl_dlg.h"
#include "foundation/ui/ribbon_bar.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/was_ist_neu_dlg.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/ui/alt_p_list_dlg.h"
#include "masterdata/ui/bank_knr_input_dlg.h"
#include "masterdata/ui/betreut_form.h"
#include "masterdata/ui/bew_eig_aus_dlg.h"
#include "masterdata/ui/e_anz_pers_dlg.h"
#include "masterdata/ui/e_pers_edit_dlg.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/eig_list_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/hz_arten_dlg.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "masterdata/ui/lieg_list_dlg.h"
#include "masterdata/ui/mkr_list_dlg.h"
#include "masterdata/ui/tip1_form.h"
#include "masterdata/ui/view_form.h"
#include "masterdata/ui/wechs_inf_dlg.h"
#include "masterdata/ui/zaehler_edit_dlg.h"
#include "reports/ui/bu_such_dlg.h"
#include "reports/ui/e_konten_ausw_dlg.h"
#include "reports/ui/haus_ext_ausw_dlg.h"
#include "reports/ui/pr_status.h"
#include "reports/ui/pr_was3_dlg.h"
#include "reports/ui/qrd_neu_dlg.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "reports/ui/two_opt_dlg.h"
#include "reports/ui/um_kon_was_form.h"
#include "reports/ui/zeitraum_dlg.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <QToolButton>

namespace kovaro::test {

namespace {

// Builds windows against the fixture's test data, renders them offscreen and fails when a text
// does not fit. A window goes either to expectFits, at the size it has, or to textsFitSmallest,
// which shrinks it as far as it allows. Dialogs that open inside a blocking call such as Edit or
// Execute are reached by callbacks queued on a ModalDriver beforehand. The longer lists of dialogs
// are tables of factories, so those windows are built and destroyed one after another. The main
// window is also checked for ribbon groups that have slid out of view.
class WindowTexts : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Set before a test builds its first window, so that the texts are measured under this
        // style and not under the platform's default.
        ApplyApplicationStyle(12);
    }

    /// Shows the window, saves its picture and expects every text to fit.
    static void expectFits(QWidget& window, const QString& name) { EXPECT_TRUE(textsFit(&window, name)); }

    /// The groups of the ribbon's current tab that lie out of sight, reached only by scrolling the row.
    static QStringList groupsOutOfSight(TMain& main)
    {
        // Positions mean little until the layouts have run, so the window is shown before anything
        // is measured.
        main.show();
        // Qt posts layout requests as events, and handling one can post the next, for example when
        // a resized row moves its children. A single round could leave old positions behind.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QStringList out;
        for (RibbonGroup* g : main.ribbon()->groups(main.ribbon()->currentTab())) {
            // Asks whether the group would be visible if the main window were. A group hidden on
            // purpose is not one that was scrolled away, so it is skipped.
            if (!g->isVisibleTo(&main))
                continue;
            QWidget* p = g->parentWidget();
            // Climbs until the parent is a scroll area, which leaves p at that area's viewport,
            // the part of the row a user can see. Without a scroll area above the group, p ends as
            // null and the group counts as in sight.
            while (p && !qobject_cast<QAbstractScrollArea*>(p->parentWidget()))
                p = p->parentWidget();
            // The whole group must lie inside the viewport; partly visible is not enough. In a
            // viewport 1000 pixels wide, a group at x = 950 with a width of 100 ends at 1049, past
            // the last column 999, and is reported.
            if (p && !p->rect().contains(QRect(g->mapTo(p, QPoint(0, 0)), g->size())))
                out << g->caption();
        }
        return out;
    }
};

TEST_F(WindowTexts, MainWindowInBothInterfacesAtBothScreenSizes)
{
    // Two interfaces at two sizes give four main windows. Each is built anew, so no tab, fold
    // state or size carries over from the combination before.
    for (const bool klassik : {false, true}) {
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
            // A global switch, so it has to be set before the window is constructed and before
            // ApplyOberflaeche is called.
            KlassikStil = klassik;
            TMain main;
            // Qt does not let resize go below a widget's minimum size. Lifting the minimum first
            // keeps the window from staying larger than the 1024x768 screen being tested.
            main.setMinimumSize(0, 0);
            main.resize(size);
            main.setStartupComplete(true);
            main.CountHaeuser();
            main.ApplyOberflaeche();
            main.SelectHaus(7, true);
            const QString base = QStringLiteral("texts_main_%1_%2x%3")
                                     .arg(klassik ? QStringLiteral("classic") : QStringLiteral("ribbon"))
                                     .arg(size.width())
                                     .arg(size.height());
            if (klassik) {
                // The classic interface gets one picture per size; the walk through the tabs below
                // concerns only the ribbon.
                expectFits(main, base);
                continue;
            }
            for (int tab = 0; tab < main.ribbon()->tabCount(); ++tab) {
                main.ribbon()->setCurrentTab(tab);
                // Comparing with an empty list, rather than testing for emptiness, makes a failure
                // print the captions of the groups that are out of sight. The call also shows the
                // window and lets the new tab's layout settle.
                EXPECT_EQ(groupsOutOfSight(main), QStringList()) << base.toStdString() << " tab " << tab;
                expectFits(main, base + QStringLiteral("_tab%1").arg(tab));
                for (RibbonGroup* g : main.ribbon()->groups(tab)) {
                    // An unfolded group was already checked as part of the tab's picture. The
                    // content of a folded one appears only in its popup, which needs a check of
                    // its own.
                    if (!g->isFolded())
                        continue;
                    // The end of this loop body hides the window, so it has to be shown again
                    // before the next group's button is clicked.
                    main.show();
                    g->foldButton()->click();
                    QWidget* popup = QApplication::activePopupWidget();
                    // The popup pointer is null if the click opened nothing. ASSERT leaves the
                    // test here, before the pointer is dereferenced below.
                    ASSERT_TRUE(popup) << g->caption().toStdString();
                    expectFits(*popup, base + QStringLiteral("_tab%1_%2").arg(tab).arg(g->objectName()));
                    main.hide();
                }
            }
        }
    }
    // The switch outlives this test, so it is put back for the tests that run later in the same
    // process.
    KlassikStil = false;
}

TEST_F(WindowTexts, TheMainWindowWithoutHouses)
{
    // Both tables are emptied before the window exists, so that CountHaeuser and the rest of the
    // start sequence find no house.
    exec(QStringLiteral("DELETE FROM WOHNUNG"));
    exec(QStringLiteral("DELETE FROM OBJEKTE"));
    KlassikStil = false;
    TMain main;
    main.setMinimumSize(0, 0);
    main.resize(1024, 768);
    main.setStartupComplete(true);
    main.CountHaeuser();
    main.ApplyOberflaeche();
    // With OBJEKTE empty there is no house number to select, hence -1 in place of the 7 used
    // above.
    main.SelectHaus(-1, true);
    expectFits(main, QStringLiteral("texts_main_ribbon_empty"));
}

TEST_F(WindowTexts, DialogsOfTheStart)
{
    TSplashScreenForm splash;
    // The text is set before the check so that a real status line is measured and not just the
    // form's initial state.
    splash.setText(QStringLiteral("Die Datenbank wird angelegt..."));
    expectFits(splash, QStringLiteral("texts_splash"));
    TOberflaecheNeuAltForm oberflaeche;
    expectFits(oberflaeche, QStringLiteral("texts_oberflaeche"));
    TPasswFirstDlg first;
    expectFits(first, QStringLiteral("texts_passw_first"));
    TWasIstNeuDlg wasIstNeu(QDate(2026, 3, 1));
    expectFits(wasIstNeu, QStringLiteral("texts_was_ist_neu"));
    TNetzIniDlg netz(dm());
    expectFits(netz, QStringLiteral("texts_netz_ini"));
    // The same dialog is checked a second time, now at its smallest size, where a caption or the
    // title is most likely to be cut.
    EXPECT_TRUE(textsFitSmallest(&netz, QStringLiteral("small_netz_ini"), true)) << "its title is not cut either";
    TRechnerWahlDlg wahl(QStringLiteral("/home/verwalter/Kovaro/"));
    EXPECT_TRUE(textsFitSmallest(&wahl, QStringLiteral("small_rechner_wahl"), true));

    ModalDriver driver;
    // Queued before Edit is called, because Edit blocks until its dialog closes. The callback must
    // end with reject, or Edit would not return and the test would hang.
    driver.then<TVerwDatenDlg>([](TVerwDatenDlg& d) {
        expectFits(d, QStringLiteral("texts_verw_daten"));
        d.reject();
    });
    TVerwDatenDlg verw;
    ManagerRecord record;
    record.nr = 5;
    record.verwName = QStringLiteral("Hausverwaltung Müller GmbH");
    (void)verw.Edit(record, true);
    driver.then<TLogInDlg>([](TLogInDlg& d) {
        expectFits(d, QStringLiteral("texts_log_in"));
        d.reject();
    });
    TLogInDlg login;
    (void)login.Execute(true);
    // A callback runs only if its dialog opens. Without this check, a dialog that never appeared
    // would leave its texts unmeasured and the test would still pass.
    EXPECT_EQ(driver.pending(), 0);
}

TEST_F(WindowTexts, SharedDialogs)
{
    TVerwListDlg verwList;
    expectFits(verwList, QStringLiteral("texts_verw_list"));
    THausAuswDlg haus;
    expectFits(haus, QStringLiteral("texts_haus_ausw"));
    TLaufBForm lauf;
    lauf.setText(QStringLiteral("Kontostände werden aktualisiert..."));
    expectFits(lauf, QStringLiteral("texts_lauf_b"));
    TNewPasswordDlg newPassword;
    expectFits(newPassword, QStringLiteral("texts_new_password"));
    TPasswordDlg password;
    expectFits(password, QStringLiteral("texts_password"));
    TNumAusDlg numAus;
    expectFits(numAus, QStringLiteral("texts_num_aus"));
    TFreiEinDlg freiEin;
    expectFits(freiEin, QStringLiteral("texts_frei_ein"));
    TAntZuDlg antZu;
    expectFits(antZu, QStringLiteral("texts_ant_zu"));
    TTip2Dlg tip;
    expectFits(tip, QStringLiteral("texts_tip2"));
    TWaehrEditForm waehr;
    expectFits(waehr, QStringLiteral("texts_waehr_edit"));
}

TEST_F(WindowTexts, AccountDialogs)
{
    // Inserted before the list dialog is built, so that the list has an item with a long holder
    // name to measure and not only its headers.
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) VALUES "
                        "(1, 0, 'Giro', 'Sparkasse Mittelstadt', '37050198', '1234567890', 'Hausverwaltung Müller GmbH')"));
    TBankListDlg banks;
    banks.BankNr = 0;
    expectFits(banks, QStringLiteral("texts_bank_list"));
    TBankEdDlg bankEd;
    expectFits(bankEd, QStringLiteral("texts_bank_ed"));
    TBankOrtDlg bankOrt;
    expectFits(bankOrt, QStringLiteral("texts_bank_ort"));
    TBankOrtEDlg bankOrtE;
    expectFits(bankOrtE, QStringLiteral("texts_bank_ort_e"));
    TKtoAuswDlg konten;
    konten.Haus = 1;
    expectFits(konten, QStringLiteral("texts_kto_ausw"));
}

/// A window of the table below: its name (the picture's) and how it is made.
struct SmallScreenWindow
{
    // Becomes part of the picture's file name, so it has to be unique among the tables: "eig_list"
    // gives small_eig_list.
    const char* name;
    // A factory rather than a finished window, so that filling a table constructs no widget.
    std::function<std::unique_ptr<QWidget>()> make;
};

// Only T is named by the caller; the argument types are deduced, as in made<TManSollDlg>(false,
// -1). The arguments are captured by copy, so temporaries such as a QString in a table entry live
// on until the factory is called. The lambda is not mutable, so T's constructor receives them as
// const values.
template <class T, class... Args>
std::function<std::unique_ptr<QWidget>()> made(Args... args)
{
    return [=] { return std::unique_ptr<QWidget>(new T(args...)); };
}

/// Each window as small as it lets itself be made: no text cut, and that size fits the screen.
void expectFitSmallScreen(std::initializer_list<SmallScreenWindow> windows)
{
    for (const SmallScreenWindow& w : windows) {
        // Owned by the loop body, so each window is gone before the next one is built.
        const std::unique_ptr<QWidget> window = w.make();
        // EXPECT rather than ASSERT: one window with a cut text does not keep the rest of the
        // table from being checked.
        EXPECT_TRUE(textsFitSmallest(window.get(), QStringLiteral("small_%1").arg(QLatin1String(w.name)), true));
    }
}

TEST_F(WindowTexts, MasterDataDialogsOnASmallScreen)
{
    // Selects house 7 first, because the unit dialog below takes its house from Vars->AktObjekt
    // and Vars->AktHausText.
    Vars->Auswahl().Waehlen(mainConn(), 7);
    THStammDlg haus;
    ASSERT_TRUE(haus.Oeffnen(7));
    // A tab widget shows only its current page, so every page has to be brought to the front and
    // measured, each with a picture of its own.
    for (int seite : {0, 1, 2}) {
        haus.pcHStamm->setCurrentIndex(seite);
        EXPECT_TRUE(textsFitSmallest(&haus, QStringLiteral("small_h_stamm_%1").arg(seite), true));
    }

    ModalDriver driver;
    // The unit dialog runs inside EditWohnung, so its three pages are walked in a callback, which
    // then rejects to let the call return.
    driver.then<TEStammDlg>([](TEStammDlg& d) {
        for (int seite : {0, 1, 2}) {
            d.PageControlStammDlg->setCurrentIndex(seite);
            EXPECT_TRUE(textsFitSmallest(&d, QStringLiteral("small_e_stamm_%1").arg(seite), true));
        }
        d.reject();
    });
    TEStammDlg einheit(Vars->AktObjekt, Vars->AktHausText);
    // These fields tell the dialog which unit it shows, so they are set before EditWohnung. Both
    // account numbers are derived from the same unit, 3.
    einheit.HausArt = 2;
    einheit.EinheitNr = 3;
    einheit.BewKNR = BewohnerKonto(3);
    einheit.EigKNR = EigentuemerKonto(3);
    (void)einheit.EditWohnung(Vars->AktHausText);
    EXPECT_EQ(driver.pending(), 0);

    expectFitSmallScreen({
        {"eig_list", made<TEigListDlg>()},
        {"eig_edit", made<TEigEditDlg>()},
        {"alt_p_list", made<TAltPListDlg>()},
        {"bank_knr_input", made<TBankKNRInputDlg>()},
        {"bew_eig_aus", made<TBewEigAusDlg>()},
        {"e_pers_edit", made<TEPersEditDlg>()},
        {"hz_arten", made<THZartenDlg>()},
        {"lief_ed", made<TLiefEdDlg>()},
        {"lief_list", made<TLiefListDlg>()},
        {"betreut", made<TBetreutForm>()},
        {"e_anz_pers", made<TEAnzPersDlg>()},
        {"lieg_list", made<TLiegListDlg>()},
        {"mkr_list", made<TMKrListDlg>()},
        {"tip1", made<TTip1Form>()},
        {"view", made<TViewForm>()},
        {"wechs_inf", made<TWechsInfDlg>()},
        {"zaehler_edit", made<TZaehlerEditDlg>()},
    });
}

TEST_F(WindowTexts, BookkeepingDialogsOnASmallScreen)
{
    Vars->Auswahl().Waehlen(mainConn(), 7);
    // Its least size holds for both pages (the open items' page is checked with its rows in the
    // bookkeeping tests).
    TBuchenDlg buchen;
    EXPECT_TRUE(textsFitSmallest(&buchen, QStringLiteral("small_buchen"), true));
    // Entries whose constructor needs values pass them through made; TAnfangsbDlg, for instance,
    // gets 7, 840, 27, -1 and the account text. Where a house number is passed it is 7, the house
    // selected above.
    expectFitSmallScreen({
        {"aus_umbu", made<TAusUmbuDlg>()},
        {"ba_soll_einz", made<TBASollEinzDlg>()},
        {"be_liste", made<TBEListeDlg>()},
        {"bel_nr", made<TBelNrDlg>()},
        {"bilanz_schweiz", made<TBilanzSchweizDlg>()},
        {"bu_vorl_ed", made<TBuVorlEdDlg>(true)},
        {"bu_vorlag", made<TBuVorlagDlg>()},
        {"brenn_m", made<TBrennMDlg>()},
        {"anfangsb", made<TAnfangsbDlg>(7, 840, 27, -1, QStringLiteral("00840 Instandhaltungsrücklage"))},
        {"uschlu_ed", made<TUschluEdDlg>(SchluesselOrt{false, false, 7}, 5, QStringLiteral("Wasser"), QStringLiteral("m³"), 4, 32771)},
        {"datev_be", made<TDatevBEDlg>()},
        {"dkto_ed", made<TDKtoEdDlg>()},
        {"dkto_lis", made<TDKtoLisDlg>()},
        {"frag_uez_split", made<TFragUEZSplitDlg>()},
        {"hd_betrag_edit", made<THDBetragEditDlg>()},
        {"input_betrag", made<TInputBetragDlg>()},
        {"j_abschl", made<TJAbschlDlg>()},
        {"journal_ein_aus", made<TJournalEinAusDlg>()},
        {"kto_ein_aus", made<TKtoEinAusDlg>()},
        {"kto_ed", made<TKtoEdForm>()},
        {"man_soll_b", made<TManSollBDlg>()},
        {"man_soll", made<TManSollDlg>(false, -1)},
        {"onl_split_ed", made<TOnlSplitEdDlg>()},
        {"rueck_last", made<TRueckLastDlg>()},
        {"slev_edit", made<TSLEVEditDlg>()},
        {"slev_zeig", made<TSLEVZeigForm>()},
        {"spez_konten", made<TSpezKontenDlg>(7)},
        {"stap_ausw", made<TStapAuswDlg>()},
        {"stap_bu", made<TStapBuDlg>()},
        {"start_up", made<TStartUpForm>()},
        {"umbuch", made<TUmbuchDlg>()},
        {"uschlu", made<TUschluDlg>()},
        {"w_datum", made<TWDatumDlg>()},
        {"wipl_zeit", made<TWiplZeitDlg>()},
        {"z_prior", made<TZPriorDlg>()},
    });
}

TEST_F(WindowTexts, ReportDialogsOnASmallScreen)
{
    // Has to come before the table is worked through, since the dialogs are constructed inside
    // expectFitSmallScreen and then find house 7 selected.
    Vars->Auswahl().Waehlen(mainConn(), 7);
    expectFitSmallScreen({
        {"bu_such", made<TBuSuchDlg>()},
        {"e_konten_ausw", made<TEKontenAuswDlg>()},
        {"haus_ext_ausw", made<THausExtAuswDlg>()},
        {"pr_status", made<TPrStatus>()},
        {"pr_was3", made<TPrWas3Dlg>()},
        {"qrd_neu", made<TQRDNeuDlg>()},
        {"qrd_pr_was", made<TQRDPrWasDlg>()},
        {"two_opt", made<TTwoOptDlg>()},
        {"um_kon_was", made<TUmKonWasForm>()},
        {"zeitraum", made<TZeitraumDlg>()},
    });
}

} // namespace

} // namespace kovaro::test
