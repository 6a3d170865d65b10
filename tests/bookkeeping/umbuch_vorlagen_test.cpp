// The posting dialog's transfer between asset accounts ("Bank umbuchen") and its posting templates
// ("Hi&nzuf.", "W&ählen" with the list and its editor), checked against the store.

#include "books_fixture.h"

#include "bookkeeping/bestandsumbuchung.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/buchungsvorlagen.h"
#include "bookkeeping/ui/bu_vorl_ed_dlg.h"
#include "bookkeeping/ui/bu_vorlag_dlg.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/umbuch_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/number_edit.h"
#include "mainwindow/main_selection.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// The dialog commits: the books are committed and removed again.
class UmbuchVorlagenTest : public BooksTest
{
protected:
    // Adds to the base fixture what the two dialogs need: a cash box as bank 3 with account 1000
    // beside the giro account, a known voucher number and fixed settings. The settings, the
    // selected house and the account picker are globals that outlive a test, so each test sets
    // them anew.
    void SetUp() override
    {
        BooksTest::SetUp();
        // House 1's cash box.
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, KAUSZUGNR, KAUSZUGBLATT) VALUES (3, 1, 'Kasse', 'Kasse', 4, 2)"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (1, 1000, 'Kasse', 20, 3)"));
        exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (1, 3, 1000)"));
        // Statement 7/3 here differs from the cash box's 4/2, so a stored posting shows which of
        // the two banks its numbers came from.
        exec(QStringLiteral("UPDATE BANKEN SET KAUSZUGNR = 7, KAUSZUGBLATT = 3 WHERE NR = 1"));
        // The voucher count starts at 5: a stored transfer must carry 5 and leave the dialog at 6,
        // a cancelled one must leave it at 5.
        exec(QStringLiteral("UPDATE OBJEKTE SET BELNR = 5 WHERE ONR = 1"));
        IniFile ini(iniPath(ini::KovaIni));
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("KauszugNr"), false);
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("Buch-Auto-BEL"), true);
        BuchAnsicht = 0;
        BankingModus = false;
        Vars->Auswahl().Aendern({.objekt = 1});
        KtoAuswDlg = new TKtoAuswDlg;
        // From here the rows survive a rollback, which is why TearDown has to delete them table by
        // table.
        mainConn().commit();
        Vars->UmbuchungsTexte = std::make_unique<QStringList>(QStringList{QStringLiteral("Bareinzahlung"), QStringLiteral("Umbuchung")});
    }
    // The posting dialog goes first, while the global account picker still exists. The rollback
    // then ends whatever a test left open, so that the deletes start from the committed state.
    void TearDown() override
    {
        dlg.reset();
        delete KtoAuswDlg;
        KtoAuswDlg = nullptr;
        mainConn().rollback();
        // Rows that refer to others go before what they refer to: postings, templates and bank
        // links first, accounts and banks last. House 0, which holds the global accounts, keeps
        // its OBJEKTE row.
        for (const char* sql : {"DELETE FROM BUCHUNG", "DELETE FROM BUCHVORL", "DELETE FROM OBJBANKEN", "DELETE FROM OBJEKTE WHERE ONR > 0",
                                "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM KONTEN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        BooksTest::TearDown();
    }

    // Opens a fresh posting dialog in the bank view (0) or the double-entry view (1). A second
    // call builds the new dialog before the old one is destroyed, and hooks such as
    // VorlagenAnzeigen set on the old one are gone with it.
    void oeffnen(int ansicht = 0)
    {
        BuchAnsicht = ansicht;
        dlg = std::make_unique<TBuchenDlg>();
        dlg->BuchenVorbereiten();
        dlg->SetAnsicht(ansicht);
    }
    // Finds the first entry that contains the short name. A name that is not in the list gives -1,
    // which clears the combo box when passed to setCurrentIndex, so a misspelt bank would surface
    // as a refused transfer.
    static int bankIndex(const QComboBox* box, const QString& kurz)
    {
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).contains(kurz))
                return i;
        return -1;
    }

    std::unique_ptr<TBuchenDlg> dlg;
};

TEST_F(UmbuchVorlagenTest, TheTextListHoldsEachTransferTextOnce)
{
    // The input is unsorted and already has "Umbuchung": the result comes back in alphabetical
    // order, with "Auszahlung" added and "Umbuchung" not doubled.
    EXPECT_EQ(UmbuchungsTextListe({QStringLiteral("Umbuchung"), QStringLiteral("Bareinzahlung")}),
              (QStringList{QStringLiteral("Auszahlung"), QStringLiteral("Bareinzahlung"), QStringLiteral("Umbuchung")}));
    EXPECT_EQ(UmbuchungsTextListe({}), (QStringList{QStringLiteral("Auszahlung"), QStringLiteral("Umbuchung")}));
}

TEST_F(UmbuchVorlagenTest, ATransferToTheCashBoxIsStoredAndACancelledOneLeavesNothing)
{
    oeffnen();
    // 77 stands for an entry half typed when the transfer is opened. The transfer uses its own
    // amount of 100, so finding 77 at the end shows that the two do not mix.
    dlg->SetBetrag(m("77"));
    const int belegVorher = dlg->Beleg().wert();
    ASSERT_EQ(belegVorher, 5);

    // Cancelled: no row, the voucher number as it was.
    dlg->UmbuchAnzeigen = [](TUmbuchDlg&) { return int(QDialog::Rejected); };
    // The hook takes the place of showing the modal dialog, and its return value counts as the
    // dialog's result. Without it the test would wait for a user.
    dlg->UmbuchBitBtnClick();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), 0);
    EXPECT_EQ(dlg->Beleg().wert(), belegVorher);

    QStringList texte;
    // Starts with the value the test does not expect, so the check also fails if the hook never
    // runs.
    bool kauszugSichtbar = true;
    dlg->UmbuchAnzeigen = [&](TUmbuchDlg& d) {
        for (int i = 0; i < d.TextCBox->count(); ++i)
            texte << d.TextCBox->itemText(i);
        // The refusals keep the dialog open.
        d.UmbuchenClick();
        // With an amount the first refusal is passed and the next one appears, since no target
        // account is chosen yet. Each click therefore adds exactly one message until the last
        // click succeeds.
        d.BetragEdit->setText(QStringLiteral("100,00"));
        d.UmbuchenClick();
        d.AufCBox->setCurrentIndex(d.VonCBox->currentIndex());
        d.UmbuchenClick();
        d.AufCBox->setCurrentIndex(bankIndex(d.AufCBox, QStringLiteral("Kasse")));
        // isHidden tells whether the field itself was hidden. isVisible would be false for every
        // field here, because the dialog is never shown.
        kauszugSichtbar = !d.KAuszugNrEdit->isHidden();
        d.UmbuchenClick();
        return d.result();
    };
    dlg->UmbuchBitBtnClick();
    // Three messages for four clicks: the fourth was accepted. The list is not cleared after the
    // cancelled run, so this also shows that cancelling says nothing.
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Bitte geben Sie einen Betrag ein."),
                                              QStringLiteral("Bitte wählen Sie beide Bestandskonten für die Umbuchung aus."),
                                              QStringLiteral("Bitte wählen Sie unterschiedliche Konten aus. Umbuchung nicht möglich.")}));
    EXPECT_EQ(texte, (QStringList{QStringLiteral("Auszahlung"), QStringLiteral("Bareinzahlung"), QStringLiteral("Umbuchung")}));
    EXPECT_FALSE(kauszugSichtbar);
    // The target is debited and the source credited: cash box 1000 with bank 3 on the debit side,
    // giro 1200 with bank 1 on the credit side. The value date equals the posting date and no tax
    // is stored.
    EXPECT_EQ(column(QStringLiteral("SELECT KSOLL || ' ' || BANKNRSOLL || ' ' || KHABEN || ' ' || BANKNRHABEN || ' ' || BETRAG || ' ' || "
                                    "BELEGNR || ' ' || TRIM(TEXT) || ' ' || IIF(WDATUM = DATUM, 'W=D', 'W#D') || ' ' || CAST(MWST AS INTEGER) FROM BUCHUNG")),
              QStringList{QStringLiteral("1000 3 1200 1 100.00 5 Umbuchung W=D 0")});
    EXPECT_EQ(dlg->Beleg().wert(), 6);
    // The entry keeps its amount.
    EXPECT_EQ(dlg->Betrag(), m("77"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(UmbuchVorlagenTest, WithStatementNumbersACashBoxStillStoresItsOwn)
{
    // The setting is switched on in the file and in the shared data module alike, before the
    // dialog is built.
    IniFile(iniPath(ini::KovaIni)).WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("KauszugNr"), true);
    dm2().MitKAuszugNr = true;
    oeffnen();
    bool kasseSichtbar = true, bankSichtbar = false;
    dlg->UmbuchAnzeigen = [&](TUmbuchDlg& d) {
        // First the direction cash box to giro, where the field must show and offer the giro
        // account's number 7; then the reverse, where it must be hidden. For a moment both boxes
        // name the cash box, which does no harm because equal accounts are only refused on the
        // click.
        d.VonCBox->setCurrentIndex(bankIndex(d.VonCBox, QStringLiteral("Kasse")));
        d.AufCBox->setCurrentIndex(bankIndex(d.AufCBox, QStringLiteral("Giro")));
        bankSichtbar = !d.KAuszugNrEdit->isHidden() && d.KAuszugNrEdit->text() == QStringLiteral("7");
        d.AufCBox->setCurrentIndex(bankIndex(d.AufCBox, QStringLiteral("Kasse")));
        d.VonCBox->setCurrentIndex(bankIndex(d.VonCBox, QStringLiteral("Giro")));
        kasseSichtbar = !d.KAuszugNrEdit->isHidden();
        d.BetragEdit->setText(QStringLiteral("20"));
        d.TextCBox->setEditText(QStringLiteral("Auszahlung"));
        d.UmbuchenClick();
        return d.result();
    };
    dlg->UmbuchBitBtnClick();
    EXPECT_TRUE(bankSichtbar);
    EXPECT_FALSE(kasseSichtbar);
    // 4/2 comes from the cash box's own row in BANKEN, although the field was hidden and the giro
    // account stands at 7/3.
    EXPECT_EQ(column(QStringLiteral("SELECT KAUSZUGNR || '/' || KAUSZUGBLATT || ' ' || TRIM(TEXT) FROM BUCHUNG")),
              QStringList{QStringLiteral("4/2 Auszahlung")});
    // The data module outlives this test, so the flag is put back. The checks above are all
    // EXPECT, which carry on after a failure; an ASSERT would return before this line.
    dm2().MitKAuszugNr = false;
}

TEST_F(UmbuchVorlagenTest, TemplatesAddedChosenChangedAndDeletedInBothViews)
{
    // Bank view, expense, no amount: listed by income/expense, never in the double-entry view.
    oeffnen(0);
    dlg->HinzBitBtnClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Diese Buchung kann nicht als Vorlage gespeichert werden. Bitte geben Sie "
                                                            "zuerst Konto und Text ein.")});
    messages->clear();
    dlg->KtoSMaskEdit->setText(QStringLiteral("4000"));
    // setText moves no focus, so the exit handler that takes over the typed account has to be
    // called by hand.
    dlg->KtoSMaskEditOnExit();
    dlg->BTextCBox->setEditText(QStringLiteral("  Hausmeister Mai "));
    dlg->BetragNumberEdit->clear();
    dlg->HinzBitBtnClick();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Buchung wurde in die Liste der Vorlagen gespeichert.\n\nHinweis:")));
    // COALESCE is needed because joining text with a NULL gives NULL for the whole row. An empty
    // amount is stored as NULL, not as 0, and the missing credit account is what marks a template
    // of the bank view.
    EXPECT_EQ(column(QStringLiteral("SELECT TRIM(TEXT) || '|' || KONTOSTR || '|' || COALESCE(KONTOSTRH, 'NULL') || '|' || "
                                    "COALESCE(BETRAG, 'NULL') || '|' || EIN || '|' || MWST || '|' || ONR FROM BUCHVORL")),
              QStringList{QStringLiteral("Hausmeister Mai|4000|NULL|NULL|N|0.00|1")});

    // Double-entry view, with amount.
    oeffnen(1);
    dlg->KtoSMaskEdit->setText(QStringLiteral("4000"));
    dlg->KtoSMaskEditOnExit();
    dlg->KtoHMaskEdit->setText(QStringLiteral("1200"));
    dlg->KtoHMaskEditExit();
    dlg->SetBetrag(m("45,50"));
    dlg->BTextCBox->setEditText(QStringLiteral("Porto"));
    dlg->HinzBitBtnClick();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHVORL WHERE KONTOSTRH IS NOT NULL AND BETRAG = 45.5")), 1);
    // A rate that is no longer among the eight.
    exec(QStringLiteral("INSERT INTO BUCHVORL (NR, TEXT, KONTOSTR, KONTOSTRH, BETRAG, EIN, MWST, ONR) "
                        "VALUES (900, 'Alter Satz', '04000', '01200', 10, 'N', 13.5, 2)"));
    mainConn().commitRetaining();

    // Choosing in the double-entry view lists the two double-entry templates of all houses.
    int zeilen = -1;
    dlg->BMwstCBox->setCurrentIndex(1);
    dlg->VorlagenAnzeigen = [&](TBuVorlagDlg& d) {
        // The first entry stands for all houses. Without it the template of house 2 would not be
        // certain to appear.
        d.HausCBox->setCurrentIndex(0);
        zeilen = d.Grid->dataRowCount();
        d.Grid->locate(QStringLiteral("NR"), QVariant::fromValue(qlonglong(900)));
        d.AuswahlClick();
        return d.result();
    };
    dlg->VorlagenBitBtnClick();
    // "Porto" and "Alter Satz"; the bank view's "Hausmeister Mai" has no credit account and stays
    // out.
    EXPECT_EQ(zeilen, 2);
    EXPECT_EQ(dlg->BTextCBox->currentText(), QStringLiteral("Alter Satz"));
    EXPECT_EQ(dlg->Betrag(), m("10"));
    EXPECT_EQ(dlg->Eingabe().Soll.Knr, 4000);
    EXPECT_EQ(dlg->Eingabe().Haben.Knr, 1200);
    // The rate is no longer offered: the account's own rate stays selected.
    EXPECT_EQ(dlg->BMwstCBox->currentText(), QStringLiteral("0,00"));

    // The bank view's expense template without amount leaves the amount at 0; income lists nothing.
    oeffnen(0);
    // An amount other than 0 beforehand, so that the 0 found after choosing shows that the
    // template replaced it.
    dlg->SetBetrag(m("12"));
    dlg->EinRButton->setChecked(true);
    dlg->VorlagenAnzeigen = [&](TBuVorlagDlg& d) {
        zeilen = d.Grid->dataRowCount();
        return int(QDialog::Rejected);
    };
    dlg->VorlagenBitBtnClick();
    EXPECT_EQ(zeilen, 0);
    dlg->AusgRButton->setChecked(true);
    dlg->VorlagenAnzeigen = [&](TBuVorlagDlg& d) {
        zeilen = d.Grid->dataRowCount();
        // No row is located first: the list has a single row, and that is the one taken.
        d.AuswahlClick();
        return d.result();
    };
    dlg->VorlagenBitBtnClick();
    EXPECT_EQ(zeilen, 1);
    EXPECT_TRUE(dlg->Betrag().isZero());
    EXPECT_EQ(dlg->BTextCBox->currentText(), QStringLiteral("Hausmeister Mai"));

    // Changing: the editor preselects no rate for 13.5 and stores the first rate when saved unchanged.
    TBuVorlagDlg liste;
    // View and house are set before Vorbereiten, which fills the list from them. House 2 leaves
    // only template 900, as "Porto" belongs to house 1.
    liste.Doppelt = true;
    liste.Haus = 2;
    liste.Vorbereiten();
    ASSERT_EQ(liste.Grid->dataRowCount(), 1);
    // Starts at 0, a valid index, so that the -1 expected later can only come from the editor.
    int vorgewaehlt = 0;
    liste.EditorAnzeigen = [&](TBuVorlEdDlg& e) {
        vorgewaehlt = e.MwstCBox->currentIndex();
        EXPECT_FALSE(e.KontoHEdit->isHidden());
        e.TextEdit->setText(QStringLiteral("Neuer Text"));
        e.SpeichernClick();
        return e.result();
    };
    liste.AendernClick();
    EXPECT_EQ(vorgewaehlt, -1);
    EXPECT_EQ(text(QStringLiteral("SELECT TRIM(TEXT) || ' ' || MWST FROM BUCHVORL WHERE NR = 900")), QStringLiteral("Neuer Text 19.00"));

    // Deleting at once; then the empty list refuses.
    liste.LoeschenClick();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHVORL WHERE NR = 900")), 0);
    EXPECT_EQ(liste.AnzahlLabel->text(), QStringLiteral("0 Einträge"));
    messages->clear();
    liste.LoeschenClick();
    liste.AendernClick();
    // One refusal for each of the two clicks, deleting and changing.
    EXPECT_EQ(messages->texts(), QStringList(2, QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
}

// The DISABLED_ prefix makes GoogleTest pass over this test unless disabled tests are asked for.
// It checks nothing and only writes pictures to the temporary directory.
TEST_F(UmbuchVorlagenTest, DISABLED_Screenshot)
{
    exec(QStringLiteral("INSERT INTO BUCHVORL (NR, TEXT, KONTOSTR, KONTOSTRH, BETRAG, EIN, MWST, ONR) "
                        "VALUES (1, 'Porto Hausverwaltung', '04000', '01200', 45.5, 'N', 19, 1)"));
    exec(QStringLiteral("INSERT INTO BUCHVORL (NR, TEXT, KONTOSTR, KONTOSTRH, BETRAG, EIN, MWST, ONR) "
                        "VALUES (2, 'Wartung Heizung', '04100', '70001', NULL, 'N', 0, 1)"));
    mainConn().commitRetaining();
    TBuVorlagDlg liste;
    liste.Doppelt = true;
    liste.Haus = 1;
    liste.Vorbereiten();
    liste.resize(1024, 768);
    liste.show();
    liste.grab().save(QDir::tempPath() + QStringLiteral("/buvorlag.png"));
    TUmbuchDlg u;
    u.Vorbereiten({QStringLiteral("Giro"), QStringLiteral("Kasse")}, {1, 3}, 1, kHeute, 5);
    u.show();
    u.grab().save(QDir::tempPath() + QStringLiteral("/umbuch.png"));
    TBuVorlEdDlg e(true);
    e.Laden(Buchungsvorlage{.Nr = 1, .Text = QStringLiteral("Porto"), .KontoStr = QStringLiteral("04000"),
                            .KontoStrH = QStringLiteral("01200"), .Mwst = 19, .Onr = 1});
    e.show();
    e.grab().save(QDir::tempPath() + QStringLiteral("/buvorled.png"));
}

} // namespace
} // namespace kovaro::test
