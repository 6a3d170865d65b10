// The owner record dialog: permissions, the name, the duplicate question, the sort-code check,
// pick lists, defaults, clipboard text and a commit that fails.
#include "eig_fixture.h"

#include "foundation/db/db_error.h"
#include "foundation/tvars.h"
#include "masterdata/ui/eig_edit_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Runs the record dialog on the owner estate. One test changes the global Vars->Land, so TearDown
// sets it back to 1 before the base cleans up, whatever the test's outcome.
class OwnerEditTest : public OwnerTest
{
protected:
    void TearDown() override
    {
        Vars->Land = 1;
        OwnerTest::TearDown();
    }
    /// The dialog on a new address (as "&Neu" hands it over) with the name filled in.
    std::unique_ptr<TEigEditDlg> neu(const QString& name, const QString& vname = QString())
    {
        // Neu is set before Laden, and the number is drawn fresh from the generator for every
        // call, so two dialogs never compete for one EIGNR. RDB$DATABASE has exactly one row,
        // which makes the SELECT return one value.
        auto dlg = std::make_unique<TEigEditDlg>();
        dlg->Neu = true;
        dlg->Laden(EigAdresse::Neu(int(num(QStringLiteral("SELECT GEN_ID(EIGADR_EIGNR_GEN, 1) FROM RDB$DATABASE")))));
        dlg->edit(QStringLiteral("ENAME"))->setText(name);
        dlg->edit(QStringLiteral("EVNAME"))->setText(vname);
        return dlg;
    }
    /// Shown and active, so that the focus lands where the dialog puts it.
    static void zeigen(QWidget& w)
    {
        // The order matters: Qt reports a focus widget only for the active window, and without it
        // the focus checks would compare with null.
        w.show();
        QApplication::setActiveWindow(&w);
    }
    static int64_t anzahl(const QString& name)
    {
        // Doubles apostrophes for the SQL literal: O'Brien becomes 'O''Brien'. The count is by
        // last name alone, so it includes rows the fixture has stored.
        return num(QStringLiteral("SELECT COUNT(*) FROM EIGADR WHERE ENAME = '%1'").arg(QString(name).replace(u'\'', QStringLiteral("''"))));
    }
};

// Each case saves a new address with a different mix of permissions and values. A refusal must
// show one message, keep the dialog open, put the focus on the faulty field and write nothing.
TEST_F(OwnerEditTest, SaveChecksPermissionsThenTheName)
{
    struct Fall
    {
        const char* name;
        bool fax;
        QString faxNr;
        bool email;
        QString mail;
        QString meldung; // empty: saved
        const char* fokus;
    };
    // Shared by two cases: an address without @ and an empty one get the same message.
    const QString mailMeldung = QStringLiteral("E-Mail senden erlaubt. Geben Sie bitte eine gültige E-Mail (z.B. "
                                               "max.mustermann@beispiel.de) ein.");
    // The fourth case shows that the contents are checked only when the permission is ticked:
    // "kein mail" is saved because e-mail is not allowed.
    const Fall faelle[] = {
        {"fax allowed without number", true, QString(), false, QString(),
         QStringLiteral("Fax senden erlaubt. Geben Sie bitte eine Fax-Nr. ein."), "EFAX"},
        {"e-mail allowed without @", false, QString(), true, QStringLiteral("info.example.de"), mailMeldung, "EEMAIL"},
        {"e-mail allowed but empty", false, QString(), true, QString(), mailMeldung, "EEMAIL"},
        {"neither allowed: anything goes", false, QString(), false, QStringLiteral("kein mail"), QString(), nullptr},
        {"both allowed and valid", true, QStringLiteral("089 1234"), true, QStringLiteral("a@b.de"), QString(), nullptr},
    };
    for (const Fall& f : faelle) {
        messages->clear();
        // Twelve characters keep saved cases apart ("neither allo", "both allowed"). Both e-mail
        // refusals become "e-mail allow", which does no harm because neither is stored and the
        // expected count stays 0.
        const QString name = QStringLiteral("Prüfung ") + QString::fromLatin1(f.name).left(12);
        auto dlg = neu(name);
        zeigen(*dlg);
        dlg->faxErlaubt()->setChecked(f.fax);
        dlg->edit(QStringLiteral("EFAX"))->setText(f.faxNr);
        dlg->emailErlaubt()->setChecked(f.email);
        dlg->edit(QStringLiteral("EEMAIL"))->setText(f.mail);
        dlg->SpeichernClick();
        if (f.meldung.isEmpty()) {
            EXPECT_EQ(dlg->result(), QDialog::Accepted) << f.name;
            EXPECT_EQ(anzahl(name), 1) << f.name;
        } else {
            // Comparing the whole list also proves that no second message followed the first.
            EXPECT_EQ(messages->texts(), QStringList{f.meldung}) << f.name;
            EXPECT_TRUE(dlg->isVisible()) << f.name;
            EXPECT_EQ(QApplication::focusWidget(), dlg->edit(QString::fromLatin1(f.fokus))) << f.name;
            EXPECT_EQ(anzahl(name), 0) << f.name;
        }
    }
    messages->clear();
    // No permission is ticked here, so the missing name is the one thing left to object to. Saving
    // starts on tab 2, so index 0 afterwards proves that the dialog itself went back to the first
    // tab.
    auto ohneName = neu(QString());
    zeigen(*ohneName);
    ohneName->tabs()->setCurrentIndex(2);
    ohneName->SpeichernClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte einen Namen eingeben.")});
    EXPECT_EQ(ohneName->tabs()->currentIndex(), 0);
}

TEST_F(OwnerEditTest, DuplicateNamesAreQuestionedAndNullFirstNamesNotMatched)
{
    const QString frage = QStringLiteral("Ein Eigentümer mit dem Vornamen \"Anna\" und dem Namen \"O'Brien\" ist bereits "
                                         "vorhanden! Trotzdem neu anlegen?");
    // Matches the fixture's Anna O'Brien in both names, so the question must appear. After "No"
    // the count is still 1, the stored row.
    auto nein = neu(QStringLiteral("O'Brien"), QStringLiteral("Anna"));
    nein->show();
    messages->answer(mrNo);
    nein->SpeichernClick();
    EXPECT_EQ(messages->texts(), QStringList{frage});
    EXPECT_TRUE(nein->isVisible());
    EXPECT_EQ(anzahl(QStringLiteral("O'Brien")), 1);

    messages->clear();
    // The same dialog is saved again: the earlier "No" is not remembered, the question comes once
    // more, and "Yes" raises the count from 1 to 2.
    messages->answer(mrYes);
    nein->SpeichernClick();
    EXPECT_EQ(messages->texts(), QStringList{frage});
    EXPECT_EQ(nein->result(), QDialog::Accepted);
    EXPECT_EQ(anzahl(QStringLiteral("O'Brien")), 2);

    messages->clear();
    auto schulz = neu(QStringLiteral("Schulz")); // the stored Schulz has a NULL first name
    schulz->show();
    // The new Schulz has an empty first name and the stored one NULL. The two do not count as
    // equal, so the address is saved without a question and the count becomes 2.
    schulz->SpeichernClick();
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(anzahl(QStringLiteral("Schulz")), 2);

    messages->clear();
    auto bestehend = std::make_unique<TEigEditDlg>();
    // Neu is left unset. The loaded record has the same names as its own stored row, so a
    // duplicate check here would find the address itself.
    bestehend->Laden(*EigAdresse::Lesen(mainConn(), eig(QStringLiteral("Müller"))));
    bestehend->show();
    bestehend->SpeichernClick();
    EXPECT_TRUE(messages->texts().isEmpty()) << "editing an address asks no duplicate question";
}

// Land 1 demands a complete sort code, looks up the bank and stores the code in groups. Lands 2
// and 3 accept the text as typed and fill in no bank.
TEST_F(OwnerEditTest, SortCodeIsCheckedForGermanyOnly)
{
    // Provides the bank-code lookup, which the suites otherwise run without.
    MitListenModul listen;
    // The code is stored without blanks, while the field shows and saves it grouped; the lookup
    // has to bridge the two forms.
    exec(QStringLiteral("UPDATE OR INSERT INTO ONLBBLZ (BLZ, BANK) VALUES (99912345, 'Testbank Nord') MATCHING (BLZ)"));
    mainConn().commitRetaining();
    struct Fall
    {
        int land;
        QString eingabe;
        bool unvollstaendig;
        QString bank;
        QString gespeichert; // EBLZ as stored; "<null>" for NULL
    };
    // "999 1 345" and "999 123 4" both have seven digits and are refused. Eight digits, 99912345,
    // are stored as "999 123 45", in groups of 3, 3 and 2. An empty field is complete and becomes
    // NULL.
    const Fall faelle[] = {
        {1, QString(), false, QString(), QStringLiteral("<null>")},
        {1, QStringLiteral("12"), true, QString(), QString()},
        {1, QStringLiteral("999 1 345"), true, QString(), QString()},
        {1, QStringLiteral("999 123 4"), true, QString(), QString()},
        {1, QStringLiteral("99912345"), false, QStringLiteral("Testbank Nord"), QStringLiteral("999 123 45")},
        {2, QStringLiteral("AT 12 000"), false, QString(), QStringLiteral("AT 12 000")},
        {3, QStringLiteral("80-2"), false, QString(), QStringLiteral("80-2")},
    };
    int i = 0;
    for (const Fall& f : faelle) {
        messages->clear();
        // Set before the dialog is built, so that the dialog meets the right country from its
        // constructor on.
        Vars->Land = f.land;
        const QString name = QStringLiteral("BLZ-Fall %1").arg(++i);
        auto dlg = neu(name);
        zeigen(*dlg);
        dlg->tabs()->setCurrentIndex(1);
        QLineEdit* blz = dlg->edit(QStringLiteral("EBLZ"));
        blz->setFocus();
        blz->setCursorPosition(0);
        // insert() at position 0 behaves like typing and has the result validated by QLineEdit;
        // setText() would bypass a validator.
        blz->insert(f.eingabe);
        const bool angenommen = dlg->BlzVerlassen();
        const QString label = QStringLiteral("%1 %2").arg(f.land).arg(f.eingabe);
        EXPECT_EQ(angenommen, !f.unvollstaendig) << label.toStdString();
        if (f.unvollstaendig) {
            EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Die Bankleitzahl ist unvollständig.")}) << label.toStdString();
            EXPECT_EQ(QApplication::focusWidget(), blz) << label.toStdString();
            // A refused code is not saved, so the table leaves its bank and stored value empty and
            // they are never compared.
            continue;
        }
        EXPECT_TRUE(messages->texts().isEmpty()) << label.toStdString();
        EXPECT_EQ(dlg->edit(QStringLiteral("EBANK"))->text(), f.bank) << label.toStdString();
        dlg->SpeichernClick();
        // COALESCE turns NULL into a visible "<null>", so a stored empty string cannot pass for
        // NULL.
        EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(EBLZ, '<null>') FROM EIGADR WHERE ENAME = '%1'").arg(name)), f.gespeichert)
            << label.toStdString();
    }
}

TEST_F(OwnerEditTest, PickListsDefaultsHeadingsAndClipboard)
{
    // Replaced before the dialog is built, so its pick lists start from these two entries.
    Vars->Anreden = std::make_unique<QStringList>(QStringList{QStringLiteral("Herr"), QStringLiteral("Frau")});
    auto dlg = neu(QStringLiteral("Berg"), QStringLiteral("Eva"));
    dlg->show();
    dlg->combo(QStringLiteral("EANREDE"))->setCurrentText(QStringLiteral("Frau Dr."));
    // Leaving the box with an unknown text adds it to the shared list and to the second salutation
    // box. Leaving it again below must find it there, so the count stays 1.
    dlg->ComboVerlassen(QStringLiteral("EANREDE"));
    EXPECT_GE(dlg->combo(QStringLiteral("EANREDE2"))->findText(QStringLiteral("Frau Dr.")), 0) << "the twin grows too";
    EXPECT_TRUE(Vars->Anreden->contains(QStringLiteral("Frau Dr.")));
    dlg->ComboVerlassen(QStringLiteral("EANREDE"));
    EXPECT_EQ(Vars->Anreden->count(QStringLiteral("Frau Dr.")), 1);

    // The account holder is proposed as last name, blank, first name: "Berg Eva". The proposal
    // fills an empty field only, so renaming to "Anders" leaves it alone.
    dlg->NameVerlassen();
    EXPECT_EQ(dlg->edit(QStringLiteral("EKONTOINH"))->text(), QStringLiteral("Berg Eva"));
    dlg->edit(QStringLiteral("ENAME"))->setText(QStringLiteral("Anders"));
    dlg->NameVerlassen();
    EXPECT_EQ(dlg->edit(QStringLiteral("EKONTOINH"))->text(), QStringLiteral("Berg Eva")) << "a holder once set stays";

    dlg->edit(QStringLiteral("EPLZORT"))->setText(QStringLiteral("12345 Dorf"));
    dlg->tabs()->setCurrentIndex(2);
    // The heading joins name, street and town with commas; without a street a single comma
    // remains, not two in a row.
    EXPECT_EQ(dlg->ueberschrift(1)->text(), QStringLiteral("Anders Eva, 12345 Dorf")) << "a NULL street adds nothing";

    dlg->combo(QStringLiteral("ETITEL"))->setCurrentText(QStringLiteral("Dr."));
    dlg->edit(QStringLiteral("ESTR"))->setText(QStringLiteral("Weg 1"));
    dlg->ZwischenablageClick(1);
    // Salutation "Frau Dr." and title "Dr." share the first line, which explains the double "Dr.".
    // The first name comes before the last name here, an empty line precedes the street, and the
    // lines are separated by a bare carriage return.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Frau Dr. Dr.\rEva Anders\r\rWeg 1\r12345 Dorf"));
}

TEST_F(OwnerEditTest, AFailingCommitIsShownAndKeepsTheDialogOpen)
{
    auto dlg = neu(QStringLiteral("Commitfehler"));
    // Replaces the commit step, so the record is written first and the failure strikes at the very
    // end of saving.
    dlg->Festschreiben = [] { throw db::DbError(QStringLiteral("lock conflict on no wait transaction")); };
    dlg->show();
    dlg->SpeichernClick();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("nicht gespeichert")));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(anzahl(QStringLiteral("Commitfehler")), 0) << "the write was rolled back";

    messages->clear();
    // Puts a working commit in place on the same dialog. The count of 1 shows that the failed
    // attempt left neither a second row nor a blocked number behind.
    dlg->Festschreiben = [this] { mainConn().commitRetaining(); };
    dlg->SpeichernClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted) << "a second try saves";
    EXPECT_EQ(anzahl(QStringLiteral("Commitfehler")), 1);
}

TEST_F(OwnerEditTest, WithoutCommitTheCallerKeepsTheTransaction)
{
    auto dlg = neu(QStringLiteral("Ohnecommit"));
    dlg->OhneCommit = true;
    bool festgeschrieben = false;
    // Would record a call to the commit step. With OhneCommit the dialog must accept without
    // making it.
    dlg->Festschreiben = [&] { festgeschrieben = true; };
    dlg->show();
    dlg->SpeichernClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(festgeschrieben);
    // The caller can still undo the write: after the rollback the row is gone, which proves that
    // it was pending and not committed.
    mainConn().rollbackRetaining();
    EXPECT_EQ(anzahl(QStringLiteral("Ohnecommit")), 0);
}

} // namespace
} // namespace kovaro::test
