// Two workstations and the editing windows of the master data, the books and the association: a
// window holds its record while it edits it, so the other workstation is kept out with the in-use
// message and reads, once let in, what the first one saved. Where holding does not fit (a letter
// template open in the editor for hours) the later save is refused and the text kept. Two
// workstations creating a record under the same proposed number both get one.

#include "workstation_fixture.h"

#include "association/beschluss_sammlung.h"
#include "association/rueck_bestandskonten.h"
#include "association/ui/beschluss_dlg.h"
#include "association/ui/rueck_kto_ed_dlg.h"
#include "association/ui/rueck_lis_dlg.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/konto_auswahl.h"
#include "bookkeeping/ui/bank_ed_dlg.h"
#include "bookkeeping/ui/bank_list_dlg.h"
#include "bookkeeping/ui/konten_pflege_befehle.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/kto_ed_form.h"
#include "foundation/ui/data_grid.h"
#include "documents/dokument_vorlagen.h"
#include "documents/tx_bearbeitung.h"
#include "documents/tx_blob.h"
#include "documents/ui/termin_liste_dlg.h"
#include "exchange/ui/dman_list_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/free_numbers.h"
#include "foundation/main_dm.h"
#include "foundation/managers.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "foundation/ui/verw_list_dlg.h"
#include "masterdata/dm_3.h"
#include "masterdata/eig_adressen.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/lieferanten.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/eig_list_dlg.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "masterdata/ui/lieg_list_dlg.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace kovaro::test {
namespace {

/// One editing window as the program opens it on a stored record.
struct Fenster
{
    const char* name;
    // A key of two columns is written with a slash, house first: "1/4000" is account 4000 of house
    // 1. It must be the key under which the window itself holds the record, or the check that the
    // record is held while the window edits would ask about a different lock.
    QString tabelle, schluessel; ///< the record it holds
    // Runs on the other connection and is committed there while that side holds the record.
    QString aendern;             ///< what the other workstation saves meanwhile
    // Has to differ from what was stored before `aendern`, otherwise a window showing an outdated
    // record would pass as well.
    QString erwartet;            ///< the changed field as the window must show it then
    /// Opens the window; `imFenster` runs while it is shown and gets the changed field's text.
    /// True when the window was shown.
    std::function<bool(const std::function<void(const QString& gezeigt)>& imFenster)> oeffnen;
};

/// Opens a dialog of type T through `zeigen` and runs `imFenster` in it; true when it was shown.
/// Without `imFenster` the window is expected to stay shut (any that shows is closed and noted).
template <class T>
bool mitFenster(const std::function<void()>& zeigen, const std::function<QString(T&)>& feld,
                const std::function<void(const QString&)>& imFenster)
{
    // Takes over the modal windows that `zeigen` opens, so the test does not stop in a dialog's
    // event loop.
    ModalDriver driver;
    // An empty function means that no handler is queued. Any dialog that still appears lands in
    // unexpected(), so the result is true exactly when something opened, and the caller expects
    // false.
    if (!imFenster) {
        zeigen();
        return !driver.unexpected().isEmpty();
    }
    // Queued before zeigen(), because the modal call returns after the window has closed. The
    // field is read inside the handler, while the dialog still shows the record.
    driver.then<T>([&](T& dlg) {
        imFenster(feld(dlg));
        // Called through the base class, so it compiles whatever access T gives its own reject(),
        // and the virtual call still reaches T's version. Closing without saving also shows that
        // the record is given back when nothing was written.
        static_cast<QDialog&>(dlg).reject(); // as the close box does
    });
    zeigen();
    // The handler is used up when a window of type T opens. If it is still pending, that window
    // did not appear.
    return driver.pending() == 0;
}

// Supplies one stored record for the windows whose tables need one and the list of windows to try.
// A further window needs an entry in fenster() and, where its table is still empty, a row in
// SetUp().
class BearbeitenWorkstationsTest : public WorkstationTest
{
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME) VALUES (1, 'Berger')"));
        exec(QStringLiteral("INSERT INTO RUECKBKT (NR, ONR, RUECKPOS, KNR, BEZ) VALUES (1, 1, 1, 1820, 'Festgeld')"));
        exec(QStringLiteral("INSERT INTO BESCHLUSS (ONR, LFDNR, THEMA, TEXT) VALUES (1, 1, 'Dach', 'Das Dach wird gedeckt.')"));
        // The other workstation works in a transaction of its own and can see and update these
        // rows after they are committed.
        mainConn().commitRetaining();
    }

    // Each `oeffnen` builds its dialog when it is called, because the test opens every entry
    // twice: once while the record is held elsewhere and once after it is free. The entries run in
    // this order on the same database, so an update stays in force for the entries after it.
    static QList<Fenster> fenster()
    {
        QList<Fenster> f;
        f << Fenster{"Verwalterdaten", QStringLiteral("VERWALTER"), QStringLiteral("1"),
                     QStringLiteral("UPDATE VERWALTER SET VERWNAME = 'Verwalter Neu' WHERE NR = 1"), QStringLiteral("Verwalter Neu"),
                     [](const auto& im) {
                         // The list read the record before the other workstation saved it.
                         ManagerRecord r = *Managers::load(MainConnection(), 1);
                         // Puts an outdated name into the record handed to Edit(), whatever load()
                         // returned. If the window showed what it was given, the field would read
                         // "Verwalter" and not "Verwalter Neu".
                         r.verwName = QStringLiteral("Verwalter");
                         TVerwDatenDlg dlg;
                         return mitFenster<TVerwDatenDlg>([&] { dlg.Edit(r, false); },
                                                          [](TVerwDatenDlg& d) { return d.field(QStringLiteral("VERWNAME"))->text(); }, im);
                     }};
        f << Fenster{"Eigentümer", QStringLiteral("EIGADR"), QStringLiteral("1"),
                     QStringLiteral("UPDATE EIGADR SET ENAME = 'Berger-Lang' WHERE EIGNR = 1"), QStringLiteral("Berger-Lang"),
                     [](const auto& im) {
                         // Number and name are all that is set here, and the name is the old one.
                         // "Berger-Lang" can appear in the field if the dialog reads the record
                         // again by its number.
                         EigAdresse a = EigAdresse::Neu(1);
                         a.setText(QStringLiteral("ENAME"), QStringLiteral("Berger"));
                         TEigEditDlg dlg;
                         return mitFenster<TEigEditDlg>([&] { dlg.Bearbeiten(a); },
                                                        [](TEigEditDlg& d) { return d.edit(QStringLiteral("ENAME"))->text(); }, im);
                     }};
        f << Fenster{"Kontakte/Lieferanten", QStringLiteral("LIEFERAN"), QStringLiteral("1"),
                     QStringLiteral("UPDATE LIEFERAN SET NAME = 'Heizöl Meier KG' WHERE KNR = 1"), QStringLiteral("Heizöl Meier KG"),
                     [](const auto& im) {
                         // As with the owner, the record passed in carries the old name, so the
                         // expected "Heizöl Meier KG" has to come from the database.
                         LiefSatz s = LiefSatz::Neu(1);
                         s.setText(QStringLiteral("NAME"), QStringLiteral("Heizöl Meier"));
                         TLiefEdDlg dlg;
                         dlg.Lieferant = true;
                         return mitFenster<TLiefEdDlg>([&] { dlg.Bearbeiten(s, false); },
                                                       [](TLiefEdDlg& d) { return d.edit(QStringLiteral("NAME"))->text(); }, im);
                     }};
        f << Fenster{"Kontendaten", QStringLiteral("KONTEN"), QStringLiteral("1/4000"),
                     QStringLiteral("UPDATE KONTEN SET KBEZ = 'Hausmeisterdienst' WHERE ONR = 1 AND KNR = 4000"),
                     QStringLiteral("Hausmeisterdienst"), [](const auto& im) {
                         // The account list read the row before the other workstation saved it.
                         reports::QueryDataset& ds = DM_2->KontenIBDataSet;
                         // The dataset belongs to DM_2 and outlives this window, so its selection
                         // is reset and both parameters are set before it is opened again.
                         KontoAuswahl::EinzelkontoZuruecksetzen(ds);
                         ds.setParam(QStringLiteral("IONR"), int64_t(1));
                         ds.setParam(QStringLiteral("IKNR"), int64_t(4000));
                         ds.open();
                         TKtoEdForm dlg;
                         dlg.Haus = 1;
                         dlg.Klasse = 1;
                         // EditKonto() takes no key. House and class are set on the dialog, while
                         // account number 4000 is found nowhere but in the dataset opened above.
                         return mitFenster<TKtoEdForm>([&] { dlg.EditKonto(); }, [](TKtoEdForm& d) { return d.BezEdit->text(); }, im);
                     }};
        f << Fenster{"Bankkonto bearbeiten", QStringLiteral("BANKEN"), QStringLiteral("2"),
                     QStringLiteral("UPDATE BANKEN SET KURZBEZ = 'Reserve' WHERE NR = 2"), QStringLiteral("Reserve"), [](const auto& im) {
                         TBankEdDlg dlg;
                         return mitFenster<TBankEdDlg>([&] { dlg.EditBank(2); }, [](TBankEdDlg& d) { return d.KurzBez->text(); }, im);
                     }};
        // The same bank 2 as in the entry before, which left "Reserve" in KURZBEZ. This update
        // writes another value, so a name left over from there would be noticed.
        f << Fenster{"Bestandskonten", QStringLiteral("BANKEN"), QStringLiteral("2"),
                     QStringLiteral("UPDATE BANKEN SET KURZBEZ = 'Rücklage' WHERE NR = 2"), QStringLiteral("Rücklage"), [](const auto& im) {
                         // "Ändern" in the list of asset accounts opens the same editor on the row.
                         Vars->AktVerwalter = 1;
                         TBankListDlg liste;
                         liste.BankNr = 2;
                         liste.RefreshList();
                         // The handler waits for TBankEdDlg, the editor that the click opens. The
                         // list itself is not run modally and serves to start the editor on the
                         // chosen row.
                         return mitFenster<TBankEdDlg>([&] { liste.AendernClick(); }, [](TBankEdDlg& d) { return d.KurzBez->text(); }, im);
                     }};
        f << Fenster{"Rücklagen-Bankkonto", QStringLiteral("RUECKBKT"), QStringLiteral("1"),
                     QStringLiteral("UPDATE RUECKBKT SET BEZ = 'Festgeld 2' WHERE NR = 1"), QStringLiteral("Festgeld 2"),
                     [](const auto& im) {
                         TRueckKtoEdDlg dlg;
                         dlg.Haus = 1;
                         dlg.RueckPos = 1;
                         return mitFenster<TRueckKtoEdDlg>([&] { dlg.EditBestandskonto(1); },
                                                           [](TRueckKtoEdDlg& d) { return d.BezEdit->text(); }, im);
                     }};
        // House and running number make up the key. The window gets them separately, the house
        // through ONR and the number through ExecuteEdit().
        f << Fenster{"Beschlusssammlung", QStringLiteral("BESCHLUSS"), QStringLiteral("1/1"),
                     QStringLiteral("UPDATE BESCHLUSS SET THEMA = 'Dach und Rinne' WHERE ONR = 1 AND LFDNR = 1"),
                     QStringLiteral("Dach und Rinne"), [](const auto& im) {
                         TBeschlussDlg dlg;
                         dlg.ONR = 1;
                         return mitFenster<TBeschlussDlg>([&] { dlg.ExecuteEdit(1); },
                                                          [](TBeschlussDlg& d) { return d.ThemaEdit->text(); }, im);
                     }};
        return f;
    }
};

// Each window goes through two rounds: shut out while the other side holds the record, then opened
// once it is free. The order matters, because the second round expects the value that the other
// side saved in the first.
TEST_F(BearbeitenWorkstationsTest, EachWindowKeepsTheOtherWorkstationOutAndShowsWhatItSaved)
{
    auto anderer = anotherWorkstation();
    db::Connection& dort = anderer->IBDatabase1;
    for (const Fenster& f : fenster()) {
        SCOPED_TRACE(f.name);
        // The other workstation edits the record and saves while it holds it: this one is kept out
        // with the one in-use message, also after that save.
        {
            // The hold lasts as long as this object, to the end of the block. The commit below
            // must not end it, or the window would open and the first round would fail.
            auto haeltDort = db::Zeilensperre::nehmen(dort, f.tabelle, f.schluessel);
            ASSERT_TRUE(haeltDort);
            execSql(dort, f.aendern);
            dort.commitRetaining();
            messages->clear();
            // The empty function tells mitFenster that no window is expected, so false means that
            // it stayed shut.
            EXPECT_FALSE(f.oeffnen({})) << "the window does not open";
            // An ASSERT, because first() below must not be called on an empty list. A count of one
            // also rules out a second message for the same refusal.
            ASSERT_EQ(messages->messages().size(), 1);
            const MessageRequest& m = messages->messages().first();
            EXPECT_EQ(m.text, Vars->MsgInBearbeitung);
            EXPECT_EQ(m.kind, int(mtInformation));
            EXPECT_EQ(m.title, QStringLiteral("Informationen"));
        }
        // Let go, the window opens here with what the other saved, and holds the record in turn.
        messages->clear();
        // The expectations in the handler would be skipped without a sound if the window did not
        // open, so the flag proves that they ran.
        bool gesehen = false;
        EXPECT_TRUE(f.oeffnen([&](const QString& gezeigt) {
            gesehen = true;
            EXPECT_EQ(gezeigt, f.erwartet) << "the other workstation's save is not lost";
            // Asked from the other connection while the window is still open, because the record
            // is free again as soon as the dialog has closed.
            EXPECT_FALSE(db::Zeilensperre::nehmen(dort, f.tabelle, f.schluessel)) << "held while this window edits";
        }));
        EXPECT_TRUE(gesehen);
        EXPECT_FALSE(messages->saw(Vars->MsgInBearbeitung)) << messages->texts().join(u'|').toStdString();
        // The hold obtained here is a temporary and ends with the statement. The record is
        // therefore free for the next entry, which matters for bank 2, used by two entries in a
        // row.
        EXPECT_TRUE(db::Zeilensperre::nehmen(dort, f.tabelle, f.schluessel)) << "given back when the window closed";
    }
}

// A suite of its own has its own database, so the rows deleted here are not missed by the tests of
// the editing windows.
class LoeschenWorkstationsTest : public WorkstationTest
{
};

TEST_F(LoeschenWorkstationsTest, ARecordTheOtherWorkstationEditsIsNotDeletedFromItsListUnderIt)
{
    // The records are new and nothing in this test books on them or refers to them. What keeps one
    // from being deleted is therefore the other workstation's hold.
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (9, 0, 'Frei', 'Postbank')"));
    exec(QStringLiteral("INSERT INTO LIEFERAN (KNR, NAME) VALUES (9, 'Kunz')"));
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME) VALUES (9, 'Frei')"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 4999, 'Frei', 1)"));
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (9, 'Frei')"));
    exec(QStringLiteral("INSERT INTO TERMINE (NR, DATUM, ZEIT, BETREFF, ERLEDIGT) VALUES (9, '2027-01-04', '10:00', 'Dach', 'N')"));
    exec(QStringLiteral("INSERT INTO DATEVMAN (NR, NAME, OBJEKTE, PFAD) VALUES (9, 'Frei', '1', '')"));
    exec(QStringLiteral("INSERT INTO LIEGEN (NR, ONR, BEZEICHNUNG) VALUES (9, 1, 'Heizkessel')"));
    // Position 9 is the one deleted; 8 stays, so house 1 still has a position afterwards. arg()
    // replaces both places of %1, which gives "Position 8" and "Position 9".
    for (int nr : {8, 9})
        exec(QStringLiteral("INSERT INTO RUECKPOS (NR, ONR, NAME) VALUES (%1, 1, 'Position %1')").arg(nr));
    mainConn().commitRetaining();
    Vars->AktVerwalter = 1;
    // `loeschen` is called twice for each entry, first refused and then carried out. It builds its
    // list anew each time, so nothing selected in the first run is carried into the second.
    struct Liste
    {
        const char* name;
        QString tabelle, schluessel, satz; ///< the record and the query that finds it
        std::function<void()> loeschen; ///< "Löschen" on the record in its list, answered "Ja"
    };
    const QList<Liste> listen = {
        {"Bestandskonten", QStringLiteral("BANKEN"), QStringLiteral("9"), QStringLiteral("SELECT NR FROM BANKEN WHERE NR = 9"),
         [] {
             TBankListDlg liste;
             liste.BankNr = 9;
             liste.RefreshList();
             liste.LoeschenClick();
         }},
        {"Kontakte", QStringLiteral("LIEFERAN"), QStringLiteral("9"), QStringLiteral("SELECT KNR FROM LIEFERAN WHERE KNR = 9"),
         [] {
             TLiefListDlg liste;
             liste.LoadList();
             // Makes sure that the click meets supplier 9 and not whichever row happens to be
             // current. A failed ASSERT leaves just this lambda; the checks in the loop below
             // still run.
             ASSERT_TRUE(liste.locate(QStringLiteral("KNR"), 9));
             liste.LoeschenClick();
         }},
        {"Eigentümer", QStringLiteral("EIGADR"), QStringLiteral("9"), QStringLiteral("SELECT EIGNR FROM EIGADR WHERE EIGNR = 9"),
         [] {
             TEigListDlg liste;
             liste.LoadList();
             liste.LocateEigNr(9);
             liste.LoeschenClick();
         }},
        {"Konten", QStringLiteral("KONTEN"), QStringLiteral("1/4999"), QStringLiteral("SELECT KNR FROM KONTEN WHERE ONR = 1 AND KNR = 4999"),
         [] {
             TKtoAuswDlg konten;
             // The commands for maintaining accounts are installed on the selection dialog from
             // outside, so this has to come before the click on its delete button.
             InstallKontenPflege(konten, {});
             konten.Haus = 1;
             konten.AuswahlArt = 0;
             konten.AuswahlBtn->setText(QStringLiteral("&Zurück"));
             konten.SetBaumAnsicht(true);
             konten.Vorbereiten(0);
             // The tree decides which accounts the grid shows. The node has to be chosen before
             // locate() can find account 4999, which was stored with KKLASSE 1.
             konten.WaehleKnoten(QStringLiteral("Betriebsausgaben"));
             ASSERT_TRUE(konten.grid()->locate(QStringLiteral("KNR"), QVariant::fromValue(qlonglong(4999))));
             konten.LoeschenBtn->click();
         }},
        {"Verwalter", QStringLiteral("VERWALTER"), QStringLiteral("9"), QStringLiteral("SELECT NR FROM VERWALTER WHERE NR = 9"),
         [] {
             // Only the manager who is logged in deletes himself.
             Vars->AktVerwalter = 9;
             TVerwListDlg liste;
             ModalDriver driver;
             // This list runs modally, so the selection and the deletion happen in a handler
             // queued before Execute().
             driver.then<TVerwListDlg>([](TVerwListDlg& d) {
                 d.selectVerwalter(9);
                 d.LoeschenClick();
                 // After a refusal the list is still open and has to be closed here, or Execute()
                 // would not return. If the deletion has already closed it, there is nothing left
                 // to reject.
                 if (d.isVisible())
                     d.reject();
             });
             liste.Execute();
             // Set back, because the entries that follow would otherwise run as manager 9, whom
             // the second run has deleted.
             Vars->AktVerwalter = 1;
         }},
        {"Rücklagenpositionen", QStringLiteral("RUECKPOS"), QStringLiteral("9"), QStringLiteral("SELECT NR FROM RUECKPOS WHERE NR = 9"),
         [] {
             TRueckLisDlg liste;
             liste.Haus = 1;
             liste.ListeFuellen();
             // Nummern() runs parallel to the rows of RCBox, so the index of number 9 is also its
             // row. A missing number gives -1, which the next line catches before it is used as a
             // row.
             const qsizetype zeile = liste.Nummern().indexOf(9);
             ASSERT_GE(zeile, 0);
             liste.RCBox->setCurrentRow(int(zeile));
             liste.LoeschenClick();
         }},
        {"Geräte", QStringLiteral("LIEGEN"), QStringLiteral("9"), QStringLiteral("SELECT NR FROM LIEGEN WHERE NR = 9"),
         [this] {
             // Declared before the list and so destroyed after it, which keeps the data module
             // alive as long as the dialog exists.
             TDM_3 dm3(dm());
             TLiegListDlg liste;
             liste.Vorbereiten();
             ASSERT_TRUE(liste.Grid->locate(QStringLiteral("NR"), QVariant(qlonglong(9))));
             liste.LoeschenClick();
         }},
        {"Termine", QStringLiteral("TERMINE"), QStringLiteral("9"), QStringLiteral("SELECT NR FROM TERMINE WHERE NR = 9"),
         [] {
             TTerminListeDlg liste;
             liste.VorgabeZeitraum = 8; // all
             // Queued before Execute(), whose event loop then runs it and closes the list at once.
             // The filled list stays usable afterwards, so waehle() and LoeschenClick() work on it
             // without a window on screen. With &liste as context the call is dropped if the
             // dialog is destroyed first.
             QTimer::singleShot(0, &liste, [&liste] { liste.accept(); });
             liste.Execute();
             ASSERT_TRUE(liste.waehle(9));
             liste.LoeschenClick();
         }},
        {"DATEV-Mandanten", QStringLiteral("DATEVMAN"), QStringLiteral("9"), QStringLiteral("SELECT NR FROM DATEVMAN WHERE NR = 9"),
         [] {
             TDManListDlg liste;
             liste.RefreshList(9);
             // LoeschenClick() takes no number and works on the current client, so the test first
             // makes sure that 9 is the current one.
             ASSERT_EQ(liste.AktMandant(), 9);
             liste.LoeschenClick();
         }},
    };
    auto anderer = anotherWorkstation();
    for (const Liste& l : listen) {
        SCOPED_TRACE(l.name);
        {
            auto haeltDort = db::Zeilensperre::nehmen(anderer->IBDatabase1, l.tabelle, l.schluessel);
            ASSERT_TRUE(haeltDort);
            messages->clear();
            // The answer is laid ready before the click, because the question is put while
            // LoeschenClick() is running.
            messages->answer(mrYes); // "wirklich löschen?"
            l.loeschen();
            // Looks for the message among all that were shown and does not count them, since the
            // question about deleting may be in the list as well.
            EXPECT_TRUE(messages->saw(Vars->MsgInBearbeitung)) << messages->texts().join(u'|').toStdString();
            EXPECT_EQ(queryColumn(mainConn(), l.satz).size(), 1) << "kept while the other workstation edits it";
        }
        messages->clear();
        messages->answer(mrYes);
        l.loeschen();
        EXPECT_FALSE(messages->saw(Vars->MsgInBearbeitung));
        EXPECT_TRUE(queryColumn(mainConn(), l.satz).isEmpty()) << "deleted once let go";
    }

    // "Alle in der Liste" of the appointments: what the other workstation edits stays and is named
    // after the rest went.
    for (const auto& [nr, betreff] : {std::pair{7, "Heizung"}, std::pair{8, "Fenster"}})
        exec(QStringLiteral("INSERT INTO TERMINE (NR, DATUM, ZEIT, BETREFF, ERLEDIGT) VALUES (%1, '2027-01-05', '09:00', '%2', 'N')")
                 .arg(nr)
                 .arg(QString::fromUtf8(betreff)));
    mainConn().commitRetaining();
    // Both appointments are listed and closed with the timer as above, then the deletion is
    // applied to everything in the list. The period has to cover all dates, or 7 and 8 in January
    // 2027 might not be listed.
    const auto alleLoeschen = [] {
        TTerminListeDlg liste;
        liste.VorgabeZeitraum = 8; // all
        QTimer::singleShot(0, &liste, [&liste] { liste.accept(); });
        liste.Execute();
        liste.AlleLoeschenClick();
    };
    const QString termine = QStringLiteral("SELECT NR FROM TERMINE WHERE NR IN (7, 8) ORDER BY NR");
    {
        // Holds 8 and leaves 7 free, so a single run has to delete "Heizung" and pass over
        // "Fenster".
        auto haeltDort = db::Zeilensperre::nehmen(anderer->IBDatabase1, QStringLiteral("TERMINE"), QStringLiteral("8"));
        ASSERT_TRUE(haeltDort);
        messages->clear();
        // This question is answered with OK, the one for a single record with Yes.
        messages->answer(mrOk); // "alle angezeigten Einträge wirklich löschen?"
        alleLoeschen();
        EXPECT_TRUE(messages->saw(Vars->MsgInBearbeitung + QStringLiteral("\n\nNicht gelöscht: Fenster")))
            << messages->texts().join(u'|').toStdString();
        // Read through the other connection, for which row 7 disappears once the deletion is
        // committed. The program's own connection would already miss the row before that.
        EXPECT_EQ(queryColumn(anderer->IBDatabase1, termine), QStringList{QStringLiteral("8")}) << "the free one deleted and committed";
    }
    messages->clear();
    messages->answer(mrOk);
    alleLoeschen();
    EXPECT_FALSE(messages->saw(Vars->MsgInBearbeitung));
    EXPECT_TRUE(queryColumn(mainConn(), termine).isEmpty()) << "deleted once let go";
}

// The resolution numbers 1, 2 and 3 expected below need a house without resolutions, so this suite
// does not share the fixture that stores number 1.
class NummernWorkstationsTest : public WorkstationTest
{
};

TEST_F(NummernWorkstationsTest, TwoWorkstationsCreatingUnderTheSameNumberEachGetOne)
{
    auto anderer = anotherWorkstation();
    db::Connection& dort = anderer->IBDatabase1;

    // A new resolution is open here (its number taken, not yet committed) when the other
    // workstation starts one of the same house: it gets the next number, not the engine's refusal.
    Beschluss hier;
    hier.onr = 1;
    hier.thema = QStringLiteral("Dach");
    BeschlussAnlegen(mainConn(), hier);
    Beschluss dortNeu;
    dortNeu.onr = 1;
    dortNeu.thema = QStringLiteral("Heizung");
    // The other side cannot see the uncommitted number 1 and would arrive at 1 itself. The
    // conflict on inserting is what reveals that it is taken; BeschlussAnlegen has to deal with
    // it, move on to 2 and write that number into lfdnr.
    ASSERT_NO_THROW(BeschlussAnlegen(dort, dortNeu));
    EXPECT_EQ(hier.lfdnr, 1);
    EXPECT_EQ(dortNeu.lfdnr, 2);
    dort.commitRetaining();
    // Committed there first, the next one here passes over it too.
    Beschluss nochEiner;
    nochEiner.onr = 1;
    nochEiner.thema = QStringLiteral("Fenster");
    BeschlussAnlegen(mainConn(), nochEiner);
    EXPECT_EQ(nochEiner.lfdnr, 3);
    mainConn().commitRetaining();
    EXPECT_EQ(queryColumn(dort, QStringLiteral("SELECT THEMA FROM BESCHLUSS WHERE ONR = 1 ORDER BY LFDNR")),
              (QStringList{QStringLiteral("Dach"), QStringLiteral("Heizung"), QStringLiteral("Fenster")}));

    // Two new suppliers offered the same creditor account: the later one takes the next free number,
    // and the dialog can say so.
    const int vorschlag = LiefKnrVorschlag(mainConn());
    // The two suppliers have different KNR, 10 and 11, so LIEFKNR is the one number on which they
    // collide.
    LiefSatz erster = LiefSatz::Neu(10);
    erster.setText(QStringLiteral("NAME"), QStringLiteral("Dachdecker Kunz"));
    erster.setZahl(QStringLiteral("LIEFKNR"), vorschlag);
    erster.NeuSpeichern(mainConn());
    LiefSatz zweiter = LiefSatz::Neu(11);
    zweiter.setText(QStringLiteral("NAME"), QStringLiteral("Glaserei Roth"));
    // Asked while the first supplier is still uncommitted, so this connection is offered the same
    // number again.
    zweiter.setZahl(QStringLiteral("LIEFKNR"), LiefKnrVorschlag(dort));
    ASSERT_NO_THROW(zweiter.NeuSpeichern(dort));
    EXPECT_EQ(erster.zahl(QStringLiteral("LIEFKNR")), vorschlag);
    // The number actually taken is written back into the record. A caller can compare it with the
    // one it offered and tell the user about the change.
    EXPECT_EQ(zweiter.zahl(QStringLiteral("LIEFKNR")), vorschlag + 1);
    mainConn().commitRetaining();
    dort.commitRetaining();
    // Saving a supplier also creates an account under LIEFKNR in house 0, named after the
    // supplier. Each name therefore has to stand under its own number.
    EXPECT_EQ(queryColumn(dort, QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = 0 AND KNR IN (%1, %2) ORDER BY KNR").arg(vorschlag).arg(vorschlag + 1)),
              (QStringList{QStringLiteral("Dachdecker Kunz"), QStringLiteral("Glaserei Roth")}));
    // A new house and a new unit under the number both workstations chose: the later takes the next.
    struct Neu
    {
        const char* was;
        // The number both sides ask for, and the highest one that NummerNehmen may move up to.
        int nummer, hoechste;
        std::function<void(db::Connection&, int)> anlegen;
        // Counts the wanted number and the one after it, for houses 5 and 6. A result of 2 means
        // that both records were stored.
        QString zaehlen;
    };
    const Neu neue[] = {
        {"Haus", 5, MaxNeueHausNr, [](db::Connection& c, int nr) { NeuesHausEinfuegen(c, nr, 1); },
         QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR IN (5, 6)")},
        {"Einheit", 3, MaxWohnungNr, [](db::Connection& c, int nr) { NeueEinheitEinfuegen(c, 1, nr); },
         QStringLiteral("SELECT COUNT(*) FROM WOHNUNG WHERE ONR = 1 AND ENR IN (3, 4)")},
    };
    for (const Neu& n : neue) {
        SCOPED_TRACE(n.was);
        // NummerNehmen passes the number to the insert function and returns the one under which
        // the insert succeeded. Here 5 is free and stays 5; below, the other side meets the
        // uncommitted 5 and ends at 6.
        EXPECT_EQ(NummerNehmen(mainConn(), n.nummer, n.hoechste, [&](int nr) { n.anlegen(mainConn(), nr); }), n.nummer);
        // Declared before the macro, because ASSERT_NO_THROW puts its statement in a block of its
        // own and the result is needed after it.
        int dortGenommen = 0;
        ASSERT_NO_THROW(dortGenommen = NummerNehmen(dort, n.nummer, n.hoechste, [&](int nr) { n.anlegen(dort, nr); }));
        EXPECT_EQ(dortGenommen, n.nummer + 1);
        mainConn().commitRetaining();
        dort.commitRetaining();
        EXPECT_EQ(queryInt(dort, n.zaehlen), 2);
    }
    // A new reserve bank account whose typed account number the other workstation is creating: told
    // in German, the window stays open with what was typed.
    RueckBestandskonto dortKonto;
    dortKonto.onr = 1;
    dortKonto.rueckpos = 1;
    // The number is typed by the user and not proposed by the program. On a collision it is
    // therefore not moved up to the next one, as happened above, but reported.
    dortKonto.knr = 1830;
    dortKonto.bez = QStringLiteral("Sparbuch");
    (void)NeuesBestandskonto(dort, dortKonto);
    {
        TRueckKtoEdDlg ed;
        ed.Haus = 1;
        ed.RueckPos = 1;
        ed.BeginNew();
        ed.BezEdit->setText(QStringLiteral("Festgeld"));
        ed.KnrEdit->setText(QStringLiteral("1830"));
        messages->clear();
        // The other side's row with 1830 is inserted but not committed, so the dialog learns of it
        // when its own insert fails.
        ed.SpeichernClick();
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Die Konto-Nr. 1830 wurde inzwischen an einem anderen Arbeitsplatz "
                                                                "angelegt. Bitte geben Sie eine andere Konto-Nr. ein.")});
        // The dialog is never shown modally, so its result becomes Accepted if saving closes it as
        // successful and keeps its starting value otherwise.
        EXPECT_NE(ed.result(), int(QDialog::Accepted));
        EXPECT_EQ(ed.BezEdit->text(), QStringLiteral("Festgeld"));
    }
    dort.commitRetaining();
    // With the other side committed, "Sparbuch" is the single row under 1830, so the refused save
    // left nothing of "Festgeld" behind.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT BEZ FROM RUECKBKT WHERE KNR = 1830")), QStringList{QStringLiteral("Sparbuch")});

    // The text is built from the number asked for and the number received, here the pair 5 and 6
    // from the house case above.
    EXPECT_EQ(HausNrAusgewichenMeldung(5, 6), QStringLiteral("Die Haus-Nr. 5 wurde inzwischen an einem anderen Arbeitsplatz vergeben. "
                                                             "Das neue Haus erhält die nächste freie Nr. 6."));

    EXPECT_EQ(LiefKnrAusgewichenMeldung(70002, 70003),
              QStringLiteral("Die Konto-Nr. 70002 wurde inzwischen an einem anderen Arbeitsplatz vergeben. Der Lieferant "
                             "wurde unter der nächsten freien Konto-Nr. 70003 gespeichert."));
}

// Letter templates are not held while they are open. Both sides may edit the same one, and the
// conflict is settled when the later side saves.
class VorlageWorkstationsTest : public WorkstationTest
{
};

TEST_F(VorlageWorkstationsTest, ASaveOverWhatTheOtherWorkstationSavedIsRefusedAndTheTextKept)
{
    TDokumentVorlagen vorlagenHier(dm());
    DokumentVorlage v;
    v.bezeichnung = QStringLiteral("Mieterbrief");
    v.treeIdx = 1;
    // Creates the template and returns its number; the text is stored separately under that number
    // by SaveVorlagenDokument().
    const int nr = vorlagenHier.InsertDokumentVorlage(v);
    {
        TxDocument doc;
        doc.Body().InsertText(0, QStringLiteral("Sehr geehrte Damen und Herren,"));
        ASSERT_TRUE(vorlagenHier.SaveVorlagenDokument(nr, doc));
    }
    mainConn().commitRetaining();
    // Runs a new query on each call and returns the stored bytes. A missing row gives an empty
    // array, so a lost template would fail the comparisons below.
    const auto gespeichert = [&] {
        db::Query q(mainConn(), QStringLiteral("select DATEI from DOKUMENTVORLAGEN where NR = :NR"));
        q.bind("NR", nr);
        return q.execFirst() ? q.asBytes(QStringLiteral("DATEI")) : QByteArray();
    };

    auto anderer = anotherWorkstation();
    TDokumentVorlagen vorlagenDort(*anderer);
    TxBearbeitung hier(vorlagenHier);
    TxBearbeitung dort(vorlagenDort);
    // Both sides load the same state before either changes it. The later refusal rests on this:
    // `hier` still starts from the text as it was before the other side saved.
    ASSERT_TRUE(hier.LadeVorlage(nr));
    ASSERT_TRUE(dort.LadeVorlage(nr));

    // The other workstation saves twice: its own saves never stand in each other's way.
    for (const char* text : {"Dort 1: ", "Dort 2: "}) {
        // Inserted at the front each time, so the text after the second save begins with "Dort 2:
        // Dort 1: ".
        dort.Dokument.Body().InsertText(0, QString::fromUtf8(text));
        // The text goes straight into the document, so the mark for unsaved changes is set by
        // hand.
        dort.Modified = true;
        ASSERT_TRUE(dort.SaveDokument(true)) << messages->texts().join(u'|').toStdString();
    }
    // The last saved state in the form in which it is stored, so that it can be compared with
    // DATEI byte for byte.
    const QByteArray dortGespeichert = SaveTxToBlob(dort.Dokument);

    // This one saves over it: refused with the message, the text stays in the editor, nothing the
    // other saved is lost.
    hier.Dokument.Body().InsertText(0, QStringLiteral("Hier: "));
    hier.Modified = true;
    messages->clear();
    EXPECT_FALSE(hier.SaveDokument(true));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages().first().text, VorlageGeaendertMeldung(QStringLiteral("Mieterbrief")));
    // The text still counts as unsaved after the refusal, so it can be saved elsewhere.
    EXPECT_TRUE(hier.Modified);
    // The start of the text has no "Dort" in it, which shows that the refusal did not load the
    // other side's version over this one.
    EXPECT_TRUE(hier.Dokument.PlainText().startsWith(QStringLiteral("Hier: Sehr geehrte")));
    EXPECT_EQ(gespeichert(), dortGespeichert);

    // Kept as a new template, the text is saved; the other's template stays as it saved it.
    messages->clear();
    // Stands in for the dialog that asks for name and place, and returns its answer without
    // opening a window.
    hier.SaveAsDialog = [](const QString&, const QString&, int) {
        return std::optional<VorlageSpeichernAls>(VorlageSpeichernAls{QStringLiteral("Mieterbrief neu.txm"), QString(), 1});
    };
    ASSERT_TRUE(hier.SpeichernUnter()) << messages->texts().join(u'|').toStdString();
    // The editor now belongs to the new template, so a later save goes there and no longer meets
    // the other workstation's text.
    EXPECT_NE(hier.VorlageNr, nr);
    EXPECT_EQ(gespeichert(), dortGespeichert);
}

} // namespace
} // namespace kovaro::test
