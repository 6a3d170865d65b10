// Owners' meetings: the texts of a meeting, the typed numbers, the participants with their summed
// shares, deleting and copying meetings, and the list and meeting data dialogs driven headless.
#include "versammlung_fixture.h"

#include "association/ui/ver_liste_dlg.h"
#include "association/ui/vers_dat_dlg.h"
#include "bookkeeping/ui/be_liste_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "support/layout_check.h"

#include <QComboBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <tuple>

namespace kovaro::test {
namespace {

QStringList listenEintraege(const QListWidget* l)
{
    QStringList e;
    for (int i = 0; i < l->count(); ++i)
        e << l->item(i)->text();
    return e;
}

/// Picks the entries of the owner picker whose text contains one of `teile` (all with none).
ModalDriver& waehleEigentuemer(ModalDriver& driver, QStringList teile = {}, QStringList* angeboten = nullptr)
{
    // The step runs later, when the picker opens, so `teile` is captured by value. `angeboten` is
    // a plain pointer and must still be valid then.
    return driver.then<TBEListeDlg>([teile, angeboten](TBEListeDlg& d) {
        // Everything is moved back first, so that the source list holds the whole offer before it
        // is read and picked from.
        d.MoveAll(false);
        if (angeboten)
            *angeboten = listenEintraege(d.BSrcList);
        for (int i = 0; i < d.BSrcList->count(); ++i) {
            const QString text = d.BSrcList->item(i)->text();
            // Entries that do not match are deselected explicitly, so a selection the dialog made
            // itself cannot slip into the choice.
            d.BSrcList->item(i)->setSelected(teile.isEmpty() ||
                                             std::any_of(teile.begin(), teile.end(), [&](const QString& t) { return text.contains(t); }));
        }
        d.MoveSelected(true);
        d.DruckenClick();
    });
}

class VersammlungDatenTest : public VersammlungTest
{
};

TEST_F(VersammlungDatenTest, StatusAndTitleNameOnlyWhatIsGiven)
{
    VersammlungsDaten voll;
    voll.vernr = 3;
    voll.verart = QStringLiteral("außerordentliche Versammlung");
    voll.verstr = QStringLiteral("Saalweg 1");
    voll.verplzort = QStringLiteral("80333 München");
    voll.verdat = QDate(2026, 5, 12);
    voll.verzeit = QTime(18, 30);
    // The two texts differ on purpose: the status line uses a fixed word for the meeting and joins
    // the place with "in", while the title takes the kind from `verart` and joins with a comma.
    EXPECT_EQ(VersammlungStatusText(voll), QStringLiteral("3. Eigentümersammlung, Saalweg 1 in 80333 München, am 12.05.2026 um 18:30 Uhr"));
    EXPECT_EQ(VersammlungTitelText(voll),
              QStringLiteral("3. außerordentliche Versammlung, Saalweg 1, 80333 München, am 12.05.2026 um 18:30 Uhr"));
    // Only the number is set. Date and time stay invalid and the texts empty, and none of them may
    // leave a stray comma, "am" or "um" behind.
    VersammlungsDaten leer;
    leer.vernr = 1;
    EXPECT_EQ(VersammlungStatusText(leer), QStringLiteral("1. Eigentümersammlung"));
    // A place without a street follows directly with "in", with no comma before it.
    leer.verplzort = QStringLiteral("Köln");
    EXPECT_EQ(VersammlungStatusText(leer), QStringLiteral("1. Eigentümersammlung in Köln"));
}

TEST_F(VersammlungDatenTest, TypedNumbersAreJudged)
{
    // Valid numbers run from 1 to 32767. Empty input and zero mean cancel rather than error,
    // surrounding blanks are ignored, and a sign, a decimal comma or trailing letters make the
    // input invalid.
    const struct
    {
        const char* eingabe;
        NummerEingabe art;
        int nr;
    } faelle[] = {{"", NummerEingabe::Abbruch, 0},        {"0", NummerEingabe::Abbruch, 0},     {" 0 ", NummerEingabe::Abbruch, 0},
                  {"abc", NummerEingabe::Ungueltig, 0},   {"12a", NummerEingabe::Ungueltig, 0}, {"-3", NummerEingabe::Ungueltig, 0},
                  {"2,5", NummerEingabe::Ungueltig, 0},   {"32768", NummerEingabe::Ungueltig, 0}, {"1", NummerEingabe::Gueltig, 1},
                  {" 32767", NummerEingabe::Gueltig, 32767}};
    for (const auto& f : faelle) {
        // The number must be 0 after any input that is not valid, so a caller cannot pick up half
        // a number such as the 12 of "12a".
        int nr = 0;
        EXPECT_EQ(PruefeNummerEingabe(QString::fromUtf8(f.eingabe), nr), f.art) << f.eingabe;
        EXPECT_EQ(nr, f.nr) << f.eingabe;
    }
}

TEST_F(VersammlungDatenTest, OwnerOfTwoUnitsIsOneParticipantWithTheSumOfTheShares)
{
    const int onr = wegHaus();
    const int anna = adresse(QStringLiteral("Alt"), QStringLiteral("Anna"));
    const int bernd = adresse(QStringLiteral("Bär"), QStringLiteral("Bernd"));
    // Anna holds two accounts with different S52 shares, 100 and 50.5, and S53 shares of 1 each,
    // so both the summing and the choice of column show in the result.
    const int k1 = eigentuemer(onr, 1, anna, QStringLiteral("Anna Alt"), 100, 1);
    const int k2 = eigentuemer(onr, 2, anna, QStringLiteral("Anna Alt"), 50.5, 1);
    const int k3 = eigentuemer(onr, 3, bernd, QStringLiteral("Bernd Bär"), 80, 1);
    // An account without shares counts for nothing; an owner with only such accounts is left out.
    const int ohne = eigentuemer(onr, 4, adresse(QStringLiteral("Ohne"), QStringLiteral("Olga")), QStringLiteral("Olga Ohne"), 10);
    exec(QStringLiteral("DELETE FROM ANTEILE WHERE ONR = %1 AND KNR = %2").arg(onr).arg(ohne));

    db::Connection& conn = mainConn();
    // The selection comes as "house_account" texts. Bernd's account stands between Anna's two, so
    // the sum has to be built by owner and not merely from neighbouring entries.
    const QList<TeilnehmerAnteil> t52 = TeilnehmerAnteile(conn, onr, KontenAusAuswahl({QStringLiteral("%1_%2").arg(onr).arg(k1),
                                                                                        QStringLiteral("%1_%2").arg(onr).arg(k3),
                                                                                        QStringLiteral("%1_%2").arg(onr).arg(k2),
                                                                                        QStringLiteral("%1_%2").arg(onr).arg(ohne)}),
                                                          52);
    ASSERT_EQ(t52.size(), 2);
    EXPECT_EQ(t52[0].eignr, anna);
    // 100 + 50.5 from accounts 200100 and 200200.
    EXPECT_DOUBLE_EQ(t52[0].mea, 150.5);
    EXPECT_EQ(t52[0].ename, QStringLiteral("Alt"));
    EXPECT_EQ(t52[1].eignr, bernd);
    EXPECT_DOUBLE_EQ(t52[1].mea, 80);
    // The same two accounts under key 53 give 1 + 1.
    EXPECT_DOUBLE_EQ(TeilnehmerAnteile(conn, onr, {k1, k2}, 53).value(0).mea, 2) << "the share column follows the key";
    EXPECT_THROW((void)TeilnehmerAnteile(conn, onr, {k1}, 49), std::invalid_argument) << "only owners' keys weight participants";

    // Adding again adds only the owners not yet present; those present keep their share.
    versammlung(onr, 1);
    // Anna enters with account k1 alone, so her stored share is 100.
    EXPECT_EQ(TeilnehmerHinzufuegen(conn, onr, 1, TeilnehmerAnteile(conn, onr, {k1}, 52)), 1);
    // The list now carries Anna with 150.5 and Bernd with 80. The result is 1 because it counts
    // the owners added, and Anna's 100 is not raised to 150.5.
    EXPECT_EQ(TeilnehmerHinzufuegen(conn, onr, 1, t52), 1);
    EXPECT_EQ(teilnehmerListe(onr, 1),
              (QStringList{QStringLiteral("%1=100.00").arg(anna), QStringLiteral("%1=80.00").arg(bernd)}));
    mainConn().rollbackRetaining();
}

TEST_F(VersammlungDatenTest, DeletingAMeetingTakesEverythingItOwnsInOneUnit)
{
    const int onr = wegHaus();
    const int andere = wegHaus();
    const int eig = adresse(QStringLiteral("Alt"), QStringLiteral("Anna"));
    // Two houses with meetings 1 and 2 each: a delete that looked at the number alone or at the
    // house alone would hit one of the neighbours.
    for (const int haus : {onr, andere}) {
        for (const int nr : {1, 2}) {
            versammlung(haus, nr);
            const int t = thema(haus, nr, 1, 0, QStringLiteral("Dach"), true);
            // The inner call returns the participant's key, which the vote needs. Each meeting
            // ends up with exactly one row in each of the four tables.
            stimme(haus, nr, t, teilnehmer(haus, nr, eig, 10), QStringLiteral("Dach"));
        }
    }
    // The test commits after the call, so the deletion in all the tables stands or falls with that
    // one commit.
    VersammlungLoeschen(mainConn(), onr, 1);
    mainConn().commitRetaining();
    for (const char* table : {"VERSAMMLUNG", "VERTHEMEN", "VEREIG", "VERERG"}) {
        EXPECT_EQ(zeilen(QString::fromLatin1(table), onr, 1), 0) << table;
        EXPECT_EQ(zeilen(QString::fromLatin1(table), onr, 2), 1) << table << " of the other meeting";
        EXPECT_EQ(zeilen(QString::fromLatin1(table), andere, 1), 1) << table << " of the same number in another house";
    }
    // A later meeting of the same number starts empty.
    versammlung(onr, 1);
    // Rows left over from the deleted meeting would turn up here, because agenda and participants
    // are found by house and number.
    EXPECT_EQ(agenda(onr, 1), QStringList());
    EXPECT_EQ(teilnehmerListe(onr, 1), QStringList());

    // Deleting the house takes its meetings along.
    exec(QStringLiteral("DELETE FROM OBJEKTE WHERE ONR = %1").arg(andere));
    // The statement above names the OBJEKTE row alone, so the database itself has to clear the
    // meeting tables. The counts below leave out the number because both meetings of the house
    // must be gone.
    mainConn().commitRetaining();
    for (const char* table : {"VERSAMMLUNG", "VERTHEMEN", "VEREIG", "VERERG"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ONR = %2").arg(QString::fromLatin1(table)).arg(andere)), 0) << table;
}

// --- The list -----------------------------------------------------------------------------------

class VerListeDlgTest : public VersammlungTest
{
protected:
    // Opens the list non-modally, so the test can call the button handlers itself. The dialog
    // shows the current house, which therefore has to be chosen before this call.
    std::unique_ptr<TVerListeDlg> liste()
    {
        auto dlg = std::make_unique<TVerListeDlg>(m_akt);
        dlg->show();
        return dlg;
    }
    // Handed to the dialog, which writes the chosen meeting into it; tests read it afterwards. As
    // a fixture member it outlives the dialogs made in a test.
    AktVersammlungTyp m_akt;
};

TEST_F(VerListeDlgTest, HouseWithoutMeetingsOpensEmptyAndMakesANewMeeting)
{
    const int onr = wegHaus();
    const int anna = adresse(QStringLiteral("Alt"), QStringLiteral("Anna"));
    eigentuemer(onr, 1, anna, QStringLiteral("Anna Alt"), 100);
    auto dlg = liste();
    EXPECT_EQ(dlg->Haus(), onr);
    EXPECT_EQ(dlg->model().rowCount(), 0);
    for (QPushButton* b : {dlg->btnBearbeiten, dlg->btnLoeschen, dlg->btnCopy})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(dlg->StatusLabel->text().isEmpty());
    // The handlers are called directly, which bypasses the disabled state of the delete button, so
    // they have to notice the empty list themselves.
    dlg->OKBtnClick();
    dlg->btnLoeschenClick();
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Die Liste ist leer."), QStringLiteral("Die Liste ist leer.")}));
    EXPECT_TRUE(dlg->isVisible());
    messages->clear();

    {
        ModalDriver driver;
        // Steps are queued before the click because btnNeuClick does not return until the dialog
        // has closed. The owner picker queued below opens inside this step, from
        // TeilnehmerBtnClick.
        driver.then<TVersDatDlg>([](TVersDatDlg& d) {
            EXPECT_TRUE(d.NummerEdit->isEnabled());
            d.NummerEdit->setText(QStringLiteral("4"));
            d.VerstrEdit->setText(QStringLiteral("Saalweg 1"));
            d.VerplzortEdit->setText(QStringLiteral("80333 München"));
            d.VerdatEdit->setDate(QDate(2026, 5, 12));
            d.VerzeitEdit->setText(QStringLiteral("18:30"));
            // Participants come before OK, since OK is refused as long as none have been chosen.
            d.TeilnehmerBtnClick();
            d.OKBtnClick();
        });
        waehleEigentuemer(driver);
        dlg->btnNeuClick();
        // Nothing pending means that both dialogs really opened; otherwise the checks inside the
        // steps would have been skipped silently.
        ASSERT_EQ(driver.pending(), 0);
    }
    // The list passes the new meeting on through the shared record, with the number typed in the
    // inner dialog.
    EXPECT_EQ(m_akt.ONR, onr);
    EXPECT_EQ(m_akt.VERNR, 4);
    ASSERT_EQ(dlg->model().rowCount(), 1);
    for (QPushButton* b : {dlg->btnBearbeiten, dlg->btnLoeschen, dlg->btnCopy})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(dlg->StatusLabel->text(), QStringLiteral("4. Eigentümersammlung, Saalweg 1 in 80333 München, am 12.05.2026 um 18:30 Uhr"));
    // A new meeting starts with one main item and one sub-item, neither of them put to the vote.
    EXPECT_EQ(agenda(onr, 4), (QStringList{QStringLiteral("1.0 Tagesordnungspunkt 1"), QStringLiteral("1.1 Tagesordnungsunterpunkt 1")}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VERTHEMEN WHERE ONR = %1 AND VERNR = 4 AND ABSTIMMUNG = 'N' AND DOPPQUAL = 'N'")
                      .arg(onr)),
              2);
    EXPECT_EQ(teilnehmerListe(onr, 4), QStringList{QStringLiteral("%1=100.00").arg(anna)});
    // The house data is copied from the house into the meeting. Its street carries the house
    // number, unlike the bare "Lindenweg" that versammlung() writes, so the text cannot come from
    // the fixture.
    EXPECT_EQ(text(QStringLiteral("SELECT OBEZ || '|' || OSTR || '|' || OPLZORT || '|' || USCHL FROM VERSAMMLUNG WHERE ONR = %1").arg(onr)),
              QStringLiteral("WEG Linde|Lindenweg %1|80331 München|52").arg(onr));

    dlg->OKBtnClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(VerListeDlgTest, CopyAsksForAFreeNumberAndTakesTheAgendaWithoutResolutionFlags)
{
    const int onr = wegHaus();
    const int ziel = wegHaus();
    // Creating `ziel` made it the current house, so the selection is set back before the list
    // opens.
    Vars->Auswahl().Waehlen(mainConn(), onr);
    const int eig = adresse(QStringLiteral("Alt"), QStringLiteral("Anna"));
    versammlung(onr, 1);
    versammlung(onr, 2);
    const int t = thema(onr, 1, 1, 0, QStringLiteral("Dach"), true);
    thema(onr, 1, 1, 1, QStringLiteral("Angebote"));
    stimme(onr, 1, t, teilnehmer(onr, 1, eig, 10), QStringLiteral("Dach"));
    // thema() writes no text, so one is added here to see that the copy carries the body of an
    // item as well as its heading.
    exec(QStringLiteral("UPDATE VERTHEMEN SET TEXT = '{\\rtf1 Dach}' WHERE ID = %1").arg(t));
    mainConn().commitRetaining();
    auto dlg = liste();
    ASSERT_TRUE(dlg->grid()->locate(QStringLiteral("VERNR"), 1));

    // Runs one copy from confirmation to end: yes to the question, a target house, then one input
    // dialog for each entry of `antworten`. The row to copy must already be current in the grid.
    const auto kopieren = [&](int haus, QStringList antworten) {
        messages->clear();
        // The answer has to be queued before the click, because the question comes up inside
        // btnCopyClick.
        messages->answer(mrYes);
        ModalDriver driver;
        driver.then<THausAuswDlg>([haus](THausAuswDlg& d) {
            EXPECT_TRUE(d.NurWEG) << "only association houses are offered";
            d.grid()->locate(QStringLiteral("ONR"), haus);
            d.AuswahlBtnClick();
        });
        for (const QString& a : antworten)
            driver.then<QInputDialog>([a](QInputDialog& d) {
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Versammlung kopieren"));
                EXPECT_EQ(d.labelText(), QStringLiteral("Geben Sie die neue Versammlungsnummer (Zahl) an:"));
                // A repeated prompt starts empty again and does not offer the rejected number.
                EXPECT_TRUE(d.textValue().isEmpty());
                d.setTextValue(a);
                d.accept();
            });
        dlg->btnCopyClick();
        // Fails when the copy stopped asking before all the answers were used.
        EXPECT_EQ(driver.pending(), 0);
    };
    const QString frage = QStringLiteral("Soll die Versammlung mit der Nummer 1 (einschl. erstellter Themen) wirklich kopiert werden?");
    const QString nochmal =
        QStringLiteral("Die eingegebene Versammlungsnummer ist entweder bereits vergeben oder ungültig. Bitte erneut eingeben.");
    const QString kopiert =
        QStringLiteral("Die Versammlung wurde kopiert. Bearbeiten Sie die kopierte Versammlung und weisen dieser die Teilnehmer zu.");

    // "0" and nothing end the copy without a word.
    for (const QString& nichts : {QStringLiteral("0"), QString()}) {
        // The question is the only message: cancelling gives neither an error nor a success text,
        // and the house keeps its two meetings.
        kopieren(onr, {nichts});
        EXPECT_EQ(messages->texts(), QStringList{frage});
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM VERSAMMLUNG WHERE ONR = %1").arg(onr)), 2);
    }
    // A number in use and letters ask again.
    kopieren(onr, {QStringLiteral("2"), QStringLiteral("abc"), QStringLiteral("5")});
    // 2 is taken and "abc" is no number, which gives the same message twice; 5 is free and ends
    // the loop with the success text.
    EXPECT_EQ(messages->texts(), (QStringList{frage, nochmal, nochmal, kopiert}));
    EXPECT_EQ(dlg->model().rowCount(), 3) << "the copy into the same house shows";
    EXPECT_EQ(agenda(onr, 5), (QStringList{QStringLiteral("1.0 Dach"), QStringLiteral("1.1 Angebote")}));
    // The voting flags J and J are kept, while IMPBESCHL and BESCHLID, which thema() filled, are
    // null in the copy and read as "-". UTP = 0 limits the query to the main item.
    EXPECT_EQ(text(QStringLiteral("SELECT ABSTIMMUNG || DOPPQUAL || COALESCE(IMPBESCHL, '-') || COALESCE(BESCHLID, '-') || "
                                  "CAST(TEXT AS VARCHAR(20)) FROM VERTHEMEN WHERE ONR = %1 AND VERNR = 5 AND UTP = 0")
                       .arg(onr)),
              QStringLiteral("JJ--{\\rtf1 Dach}"));
    // Meeting 1 has a participant and a vote, so zero rows here show that they were left behind
    // and not just missing in the source.
    EXPECT_EQ(zeilen(QStringLiteral("VEREIG"), onr, 5), 0);
    EXPECT_EQ(zeilen(QStringLiteral("VERERG"), onr, 5), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT VERSTR || '|' || USCHL FROM VERSAMMLUNG WHERE ONR = %1 AND VERNR = 5").arg(onr)),
              QStringLiteral("Saalweg 1|52"));

    // Into another house: the number 2 is free there; the list of this house stays as it was.
    ASSERT_TRUE(dlg->grid()->locate(QStringLiteral("VERNR"), 1));
    // The row is located again beforehand, as the copy to number 5 may have moved the cursor.
    // Number 2 is taken in the first house, so it passes only if the check looks at the target
    // house.
    kopieren(ziel, {QStringLiteral("2")});
    EXPECT_EQ(messages->texts(), (QStringList{frage, kopiert}));
    EXPECT_EQ(dlg->model().rowCount(), 3);
    EXPECT_EQ(agenda(ziel, 2), (QStringList{QStringLiteral("1.0 Dach"), QStringLiteral("1.1 Angebote")}));
    // The target house has just this one meeting, so the query needs no number.
    EXPECT_EQ(text(QStringLiteral("SELECT OBEZ || '|' || ONR FROM VERSAMMLUNG WHERE ONR = %1").arg(ziel)),
              QStringLiteral("WEG Linde|%1").arg(ziel));
}

TEST_F(VerListeDlgTest, DeleteAsksFirstNamingWhatGoesAlong)
{
    const int onr = wegHaus();
    versammlung(onr, 1);
    versammlung(onr, 2);
    // A date other than the one the fixture writes shows that the question takes it from the
    // chosen row.
    exec(QStringLiteral("UPDATE VERSAMMLUNG SET VERDAT = '2024-05-14' WHERE ONR = %1 AND VERNR = 2").arg(onr));
    const int t = thema(onr, 2, 1, 0, QStringLiteral("Dach"), true);
    thema(onr, 2, 1, 1, QStringLiteral("Angebote"));
    const int eig = teilnehmer(onr, 2, adresse(QStringLiteral("Alt"), QStringLiteral("Anna")), 1);
    stimme(onr, 2, t, eig, QStringLiteral("Dach"));
    mainConn().commitRetaining();
    auto dlg = liste();
    ASSERT_TRUE(dlg->grid()->locate(QStringLiteral("VERNR"), 2));
    // The counts mix plural and singular: 2 items, but 1 participant and 1 result, each with the
    // matching word form.
    const QString frage = QStringLiteral("Versammlung 2 vom 14.05.2024 wirklich löschen?\n\nMit ihr werden 2 Tagesordnungspunkte, "
                                         "1 Teilnehmer und 1 Abstimmungsergebnis gelöscht.");

    // No keeps everything.
    dlg->btnLoeschenClick();
    // No answer was queued for this click, and the test counts on that being taken as a no.
    EXPECT_EQ(messages->texts(), QStringList{frage});
    EXPECT_EQ(dlg->model().rowCount(), 2);
    EXPECT_EQ(zeilen(QStringLiteral("VERTHEMEN"), onr, 2), 2);

    messages->answer(mrYes);
    dlg->btnLoeschenClick();
    // The message list was not cleared, so the second question stands behind the first.
    EXPECT_EQ(messages->texts(), (QStringList{frage, frage}));
    EXPECT_EQ(dlg->model().rowCount(), 1);
    EXPECT_EQ(zeilen(QStringLiteral("VERTHEMEN"), onr, 2), 0);
    // A deletion that was still open would be undone here and the rows would come back in the
    // counts below.
    mainConn().rollbackRetaining();
    EXPECT_EQ(zeilen(QStringLiteral("VERSAMMLUNG"), onr, 2), 0) << "committed";
    EXPECT_EQ(zeilen(QStringLiteral("VEREIG"), onr, 2), 0);
    EXPECT_EQ(zeilen(QStringLiteral("VERERG"), onr, 2), 0);
}

// --- The meeting data dialog --------------------------------------------------------------------

class VersDatDlgTest : public VersammlungTest
{
protected:
    // House and number are set before show(), so the dialog has them when it fills its fields.
    // Number 0 stands for a new meeting.
    std::unique_ptr<TVersDatDlg> daten(int onr, int vernr)
    {
        auto dlg = std::make_unique<TVersDatDlg>(m_akt);
        dlg->ONR = onr;
        dlg->VerNr = vernr;
        dlg->show();
        return dlg;
    }
    AktVersammlungTyp m_akt;
};

TEST_F(VersDatDlgTest, NewMeetingNeedsAValidFreeNumberAndParticipantsBeforeSaving)
{
    const int onr = wegHaus();
    const int anna = adresse(QStringLiteral("Alt"), QStringLiteral("Anna"));
    const int bernd = adresse(QStringLiteral("Bär"), QStringLiteral("Bernd"));
    eigentuemer(onr, 1, anna, QStringLiteral("Anna Alt"), 100);
    eigentuemer(onr, 2, bernd, QStringLiteral("Bernd Bär"), 60);
    versammlung(onr, 1);
    auto dlg = daten(onr, 0);
    // The box lists keys from 50 upwards, so the index is the key minus 50: index 2 is key 52.
    EXPECT_EQ(dlg->SchluesselCBox->count(), 50);
    // The house has no EUSCHLU rows, so name and unit stay blank and just the frame of the text is
    // left.
    EXPECT_EQ(dlg->SchluesselCBox->itemText(0), QStringLiteral("50 -  () "));
    EXPECT_EQ(dlg->SchluesselCBox->currentIndex(), 2) << "key 52";
    EXPECT_EQ(dlg->ObezLabel->text(), QStringLiteral("WEG Linde"));

    // Three refusals in a row, each for a different reason: OK without participants, the number 0,
    // and number 1, which this house already has. The messages are compared together afterwards,
    // in this order.
    dlg->OKBtnClick();
    dlg->NummerEdit->setText(QStringLiteral("0"));
    dlg->TeilnehmerBtnClick();
    dlg->NummerEdit->setText(QStringLiteral("1"));
    dlg->TeilnehmerBtnClick();
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Klicken Sie auf die Schaltfläche \"Teilnehmer\" um Eigentümer in die Teilnehmerliste einzutragen."),
                           QStringLiteral("Bitte geben Sie eine positive Zahl ein, die grösser als 0 ist."),
                           QStringLiteral("Die Versammlungsnummer \"1\" ist bereits vergeben. Bitte geben Sie eine neue an!")}));
    // None of the refused attempts may have stored a row.
    EXPECT_FALSE(dlg->Gespeichert());

    // A cancelled picker stores the meeting but does not allow saving yet.
    dlg->NummerEdit->setText(QStringLiteral("2"));
    {
        ModalDriver driver;
        driver.then<TBEListeDlg>([](TBEListeDlg& d) { d.reject(); });
        dlg->TeilnehmerBtnClick();
    }
    // The meeting is stored before the picker opens, because participants refer to it by number.
    // That is why the number field is locked from here on, even though the picker was cancelled.
    EXPECT_TRUE(dlg->Gespeichert());
    EXPECT_FALSE(dlg->NummerEdit->isEnabled());
    EXPECT_FALSE(dlg->SpeichernErlaubt());

    // A second choice adds only the owners not yet present; the shares of those present stay.
    {
        ModalDriver driver;
        waehleEigentuemer(driver, {QStringLiteral("Anna")});
        dlg->TeilnehmerBtnClick();
    }
    // Changing the accounts between the two choices tells old rows from new ones: Anna keeps the
    // 100 read the first time, and Bernd enters with 999.
    exec(QStringLiteral("UPDATE ANTEILE SET S52 = 999 WHERE ONR = %1").arg(onr));
    {
        ModalDriver driver;
        waehleEigentuemer(driver);
        dlg->TeilnehmerBtnClick();
    }
    EXPECT_EQ(teilnehmerListe(onr, 2), (QStringList{QStringLiteral("%1=100.00").arg(anna), QStringLiteral("%1=999.00").arg(bernd)}));
    // Cleared so that the check below sees only what OK itself reports.
    messages->clear();
    dlg->OKBtnClick();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'\n').toStdString();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // Undoes anything left open, so the rows counted next must have been committed by OK.
    mainConn().rollbackRetaining();
    EXPECT_EQ(zeilen(QStringLiteral("VERSAMMLUNG"), onr, 2), 1) << "committed";
    EXPECT_EQ(zeilen(QStringLiteral("VEREIG"), onr, 2), 2);
    EXPECT_EQ(m_akt.VERNR, 2);
}

TEST_F(VersDatDlgTest, ParticipantsThenCancelLeaveNothingBehind)
{
    const int onr = wegHaus();
    eigentuemer(onr, 1, adresse(QStringLiteral("Alt"), QStringLiteral("Anna")), QStringLiteral("Anna Alt"), 100);
    // The owner was committed by eigentuemer(), so the dialog's cancel can undo its own rows
    // without taking the test data along.
    auto dlg = daten(onr, 0);
    dlg->NummerEdit->setText(QStringLiteral("3"));
    {
        ModalDriver driver;
        waehleEigentuemer(driver);
        dlg->TeilnehmerBtnClick();
    }
    EXPECT_TRUE(dlg->SpeichernErlaubt());
    // The count sees the row because it is read before the dialog's work has been rolled back.
    EXPECT_EQ(zeilen(QStringLiteral("VEREIG"), onr, 3), 1) << "stored, not committed";
    dlg->CancelBtnClick();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    // Cancel has to take back the meeting itself, the participants and the default agenda items,
    // which were all stored when the picker was opened.
    EXPECT_EQ(zeilen(QStringLiteral("VERSAMMLUNG"), onr, 3), 0);
    EXPECT_EQ(zeilen(QStringLiteral("VEREIG"), onr, 3), 0);
    EXPECT_EQ(zeilen(QStringLiteral("VERTHEMEN"), onr, 3), 0);
}

TEST_F(VersDatDlgTest, ExistingMeetingChoosesAnewOnlyAfterTheDeletionQuestion)
{
    const int onr = wegHaus();
    const int anna = adresse(QStringLiteral("Alt"), QStringLiteral("Anna"));
    const int bernd = adresse(QStringLiteral("Bär"), QStringLiteral("Bernd"));
    eigentuemer(onr, 1, anna, QStringLiteral("Anna Alt"), 100);
    eigentuemer(onr, 2, bernd, QStringLiteral("Bernd Bär"), 60);
    versammlung(onr, 1);
    // Key 53 instead of the fixture's 52, so the preselected entry and the shares read later can
    // be told from the defaults.
    exec(QStringLiteral("UPDATE VERSAMMLUNG SET USCHL = 53 WHERE ONR = %1").arg(onr));
    const int t = thema(onr, 1, 1, 0, QStringLiteral("Dach"), true);
    // The stored share 5 differs from the account's 100, so a list that was read anew by mistake
    // would show.
    stimme(onr, 1, t, teilnehmer(onr, 1, anna, 5), QStringLiteral("Dach"));
    auto dlg = daten(onr, 1);
    EXPECT_FALSE(dlg->NummerEdit->isEnabled());
    EXPECT_EQ(dlg->NummerEdit->text(), QStringLiteral("1"));
    // 53 - 50 = 3.
    EXPECT_EQ(dlg->SchluesselCBox->currentIndex(), 3);
    EXPECT_EQ(dlg->VerstrEdit->text(), QStringLiteral("Saalweg 1"));
    EXPECT_EQ(dlg->VerzeitEdit->text(), QStringLiteral("18:30"));
    const QString frage = QStringLiteral("Es existiert bereits eine Liste der Versammlungsteilnehmer. Wollen Sie die Liste löschen und neu "
                                         "anlegen? Die bereits angegeben Ergebnisse der Teilnehmer würde gelöscht werden. Liste löschen?");

    // No: nothing changes, no picker; saving stays allowed.
    dlg->TeilnehmerBtnClick();
    // No driver is waiting here, so the declined question has to end the click without opening the
    // picker.
    EXPECT_EQ(messages->texts(), QStringList{frage});
    EXPECT_EQ(teilnehmerListe(onr, 1), QStringList{QStringLiteral("%1=5.00").arg(anna)});

    // Yes: the participants and their votes go, the new choice comes in under the meeting's key.
    exec(QStringLiteral("UPDATE ANTEILE SET S53 = 7 WHERE ONR = %1").arg(onr));
    // Queued for the next click, which asks the same question again before the picker opens.
    messages->answer(mrYes);
    {
        ModalDriver driver;
        waehleEigentuemer(driver, {QStringLiteral("Bernd")});
        dlg->TeilnehmerBtnClick();
    }
    // Bernd's S52 is 60 and his S53 is now 7, so 7.00 shows that the shares follow the meeting's
    // own key. Anna is gone because the list was replaced, not extended.
    EXPECT_EQ(teilnehmerListe(onr, 1), QStringList{QStringLiteral("%1=7.00").arg(bernd)});
    // The votes go with the participants, as they refer to them by key; the agenda item itself
    // stays, as checked below.
    EXPECT_EQ(zeilen(QStringLiteral("VERERG"), onr, 1), 0);
    dlg->VerartEdit->setText(QStringLiteral("Wiederholungsversammlung"));
    dlg->OKBtnClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(agenda(onr, 1), QStringList{QStringLiteral("1.0 Dach")}) << "no default items for an existing meeting";
    EXPECT_EQ(text(QStringLiteral("SELECT VERART FROM VERSAMMLUNG WHERE ONR = %1").arg(onr)), QStringLiteral("Wiederholungsversammlung"));
}

TEST_F(VersDatDlgTest, PickerOffersTheOwnersOfTheMeetingsHouse)
{
    const int onr = wegHaus();
    eigentuemer(onr, 1, adresse(QStringLiteral("Alt"), QStringLiteral("Anna")), QStringLiteral("Anna Alt"), 100);
    // The house created last becomes the current one. The dialog is opened for the other, so an
    // owner list built from the current house would offer Zoe.
    const int aktuell = wegHaus();
    eigentuemer(aktuell, 1, adresse(QStringLiteral("Zander"), QStringLiteral("Zoe")), QStringLiteral("Zoe Zander"), 30);
    // Without this precondition the test would pass even if the picker used the wrong house.
    ASSERT_EQ(Vars->AktObjekt, aktuell);
    auto dlg = daten(onr, 0);
    dlg->NummerEdit->setText(QStringLiteral("1"));
    QStringList angeboten;
    {
        ModalDriver driver;
        waehleEigentuemer(driver, {}, &angeboten);
        dlg->TeilnehmerBtnClick();
    }
    // The house number is padded to three digits, so house 7 reads "H007"; account text and name
    // are those written by eigentuemer().
    EXPECT_EQ(angeboten, QStringList{QStringLiteral("H%1 E.001.00 Anna Alt").arg(onr, 3, 10, QLatin1Char('0'))});
    EXPECT_EQ(zeilen(QStringLiteral("VEREIG"), onr, 1), 1);
    dlg->CancelBtnClick();
}

TEST_F(VersDatDlgTest, WindowFitsASmallScreen)
{
    // Set up before the dialog is built, so the icons are there when its size is measured.
    EnsureIconTheme();
    const int onr = wegHaus();
    versammlung(onr, 1);
    // Naming std::tuple once fixes the element type; the other two braces are converted to it.
    for (const auto& [nr, bez, einheit] : {std::tuple{50, "Wohnfläche", "m²"}, {51, "Einheiten", "Whg."}, {52, "MEA", "Tsd."}})
        exec(QStringLiteral("INSERT INTO EUSCHLU (NR, ONR, BEZ, EINHEIT, ART) VALUES (%1, %2, '%3', '%4', 1)")
                 .arg(nr)
                 .arg(onr)
                 .arg(QString::fromUtf8(bez), QString::fromUtf8(einheit)));
    auto dlg = daten(onr, 1);
    // Long values with umlauts fill the fields before the texts and the window size are checked.
    dlg->VerbezEdit->setText(QStringLiteral("Gasthaus Zur Linde, Saal"));
    dlg->VlnameEdit->setText(QStringLiteral("Maria Müller-Lüdenscheidt"));
    dlg->PfnameEdit->setText(QStringLiteral("Jörg Öztürk"));
    // With a EUSCHLU row the entry carries name and unit, where a house without such rows shows
    // blanks.
    EXPECT_EQ(dlg->SchluesselCBox->currentText(), QStringLiteral("52 - MEA (Tsd.) "));
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("vers_dat_dlg")));
    EXPECT_LE(dlg->width(), kSmallScreenWidth);
    EXPECT_LE(dlg->height(), kSmallScreenHeight);
    dlg->CancelBtnClick();
}

// A double qualified majority needs more than three quarters of all owners by head and, besides
// that, a majority of all shares. Both are measured against the whole association, not against
// those present.
TEST_F(VersammlungTest, ADoubleQualifiedMajorityCountsEveryOwnerAndEveryShareOfTheAssociation)
{
    // Eight owners; the meeting's participants are the first `anwesend`, voting as `stimmen` says.
    struct Fall
    {
        const char* name;
        double anteilDesAchten; // the others share the rest of 100 equally
        int anwesend;
        const char* stimmen;
        const char* ergebnis;
    };
    // By head, 5 of 8 is 62.5 %, although 5 of the 6 present would be 83 %; 6 of 8 is exactly 75 %
    // and not enough; 7 of 8 is 87.5 %. In the last case the heads suffice, but 40 of 100 shares
    // do not, even though every share present votes yes.
    const Fall faelle[] = {
        {"5 yes of 8 owners, 6 present", 12.5, 6, "JJJJJN", "abgelehnt"},
        {"exactly three quarters", 12.5, 6, "JJJJJJ", "abgelehnt"},
        {"7 yes of 8 owners with most shares", 12.5, 7, "JJJJJJJ", "angenommen"},
        {"7 yes of 8 owners with 40 of 100 shares", 60, 7, "JJJJJJJ", "abgelehnt"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case gets its own house, so meeting number 1 can be used again and owners of
        // earlier cases do not count.
        const int onr = wegHaus();
        versammlung(onr, 1);
        // (100 - 12.5) / 7 = 12.5 makes all eight equal; (100 - 60) / 7 is about 5.71, which gives
        // seven yes votes roughly 40 shares.
        const double anteil = (100 - f.anteilDesAchten) / 7;
        QList<int> eigentuemerNr;
        for (int enr = 1; enr <= 8; ++enr) {
            const int eignr = adresse(QStringLiteral("Eigner%1").arg(enr), QStringLiteral("Eva"));
            // All eight owners get an account, including those who stay away, because they belong
            // to the total the votes are measured against.
            eigentuemer(onr, enr, eignr, QStringLiteral("Eigner%1").arg(enr), enr == 8 ? f.anteilDesAchten : anteil);
            eigentuemerNr << eignr;
        }
        const int id = thema(onr, 1, 1, 0, QStringLiteral("Dach"), true);
        exec(QStringLiteral("UPDATE VERTHEMEN SET DOPPQUAL = 'J' WHERE ID = %1").arg(id));
        // `stimmen` holds one letter for each participant, so its length must equal `anwesend`.
        // The eighth owner attends in none of the cases, which is why the common share fits every
        // participant.
        for (int i = 0; i < f.anwesend; ++i) {
            const int teil = teilnehmer(onr, 1, eigentuemerNr[i], anteil);
            stimme(onr, 1, id, teil, QStringLiteral("Eigner"));
            // stimme() has written a yes, so a no has to switch both columns; otherwise the row
            // would count on both sides.
            if (f.stimmen[i] == 'N')
                exec(QStringLiteral("UPDATE VERERG SET SJA = 'N', SNEIN = 'J' WHERE THEMAID = %1 AND EIGID = %2").arg(id).arg(teil));
        }
        // Commits the last changed votes too, which were written after stimme() had made its own
        // commit.
        mainConn().commitRetaining();
        // The meeting has a single item, so the procedure's result can be read as one text.
        EXPECT_EQ(text(QStringLiteral("SELECT ERGEBNIS FROM VERSAMMLUNG_ERG(%1, 1)").arg(onr)), QString::fromLatin1(f.ergebnis));
    }
}

} // namespace
} // namespace kovaro::test
