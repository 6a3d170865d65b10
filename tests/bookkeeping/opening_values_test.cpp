// Opening values entered from the account picker's opening-balance mode, and the business-year
// periods of a house.

#include "books_fixture.h"

#include "bookkeeping/anfangsbestand.h"
#include "bookkeeping/ui/anfangsb_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/wipl_zeit_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kovaro::test {
namespace {

/// The opening values commit, so every test leaves the database empty again.
class CommittingBooksTest : public BooksTest
{
protected:
    // The commit makes the base rows permanent, so the rollbacks inside the tests go back to this
    // point and not to an empty database.
    void SetUp() override
    {
        BooksTest::SetUp();
        mainConn().commit();
    }
    void TearDown() override
    {
        // The rollback drops what a test left uncommitted, such as the renumbered account, before
        // the deletion starts.
        mainConn().rollback();
        // Payment shares, collectors and postings go before the houses, accounts and banks they
        // name. House rows up to ONR 0 stay, since the opening values post against house 0.
        for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM SLEVBUCH", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG",
                                "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN",
                                "DELETE FROM KONTEN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        // Committed here, so the deletion no longer depends on what happens to the transaction
        // afterwards.
        mainConn().commit();
        BooksTest::TearDown();
    }
};

// Drives the real picker and the real opening-value dialog. A test calls eingeben to pick an
// account and enter an amount, then reads the resulting postings with ebWerte.
class OpeningValueTest : public CommittingBooksTest
{
protected:
    // Puts the picker for house 1 into its opening-balance mode by hand: the button is shown and
    // its handler assigned before Vorbereiten runs, because no calling page does it here.
    void SetUp() override
    {
        CommittingBooksTest::SetUp();
        dm2().KontenInfo.Vergessen();
        picker = std::make_unique<TKtoAuswDlg>();
        picker->Haus = 1;
        picker->AuswahlArt = 18;
        picker->AuswahlBtn->setText(QStringLiteral("&Zurück"));
        picker->EBBtn->show();
        // The picker gets the handling of an opening value as a function. Without this assignment
        // a click on EBBtn would not lead to the dialog that eingeben waits for.
        picker->EBWertAendern = AnfangsbestandAusAuswahl;
        picker->SetBaumAnsicht(false);
        picker->Vorbereiten(0);
    }
    void TearDown() override
    {
        // The picker and its list go first, while the rows they were filled from still exist.
        picker.reset();
        CommittingBooksTest::TearDown();
    }

    /// Chooses the account in the picker and enters `betrag` in the opening-value dialog;
    /// `zeigt` gets the amount the dialog showed. True when the dialog closed with OK.
    bool eingeben(int knr, const QString& betrag, QString* zeigt = nullptr)
    {
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. The
        // click below works on the row made current here.
        EXPECT_TRUE(picker->grid()->locate(QStringLiteral("KNR"), QVariant::fromValue(qlonglong(knr)))) << knr;
        bool ok = false;
        ModalDriver driver;
        // The answer must be registered before the click: the dialog is modal, so click() returns
        // only once the dialog has been closed.
        driver.then<TAnfangsbDlg>([&](TAnfangsbDlg& dlg) {
            if (zeigt)
                *zeigt = dlg.BetragEdit->text();
            dlg.BetragEdit->setText(betrag);
            dlg.BuchenClick();
            ok = dlg.result() == QDialog::Accepted;
            // A refused amount leaves the dialog open. It is closed here, otherwise the modal loop
            // would go on waiting and the click would not return.
            if (!ok)
                dlg.reject();
        });
        picker->EBBtn->click();
        // Shows that the dialog really appeared. Without this check a missing dialog would also
        // give false and look like a refused amount.
        EXPECT_EQ(driver.pending(), 0);
        return ok;
    }

    // One line per posting: debit house/account, credit house/account, amount, bank of the debit
    // side, text. COALESCE is needed because joining a NULL would make the whole line NULL. A bank
    // on the credit side therefore shows as 0.
    static QStringList ebWerte()
    {
        return column(QStringLiteral("SELECT ONRSOLL || '/' || KSOLL || ' ' || ONRHABEN || '/' || KHABEN || ' ' || BETRAG || ' ' || "
                                     "COALESCE(BANKNRSOLL, 0) || ' ' || TEXT FROM BUCHUNG ORDER BY KSOLL"));
    }

    std::unique_ptr<TKtoAuswDlg> picker;
};

TEST_F(OpeningValueTest, EnteredChangedAndRemovedThroughThePicker)
{
    // A bank account names its bank; a liability is stored with the sign of a credit balance.
    EXPECT_TRUE(eingeben(1200, QStringLiteral("1.500,00")));
    QString gezeigt;
    EXPECT_TRUE(eingeben(840, QStringLiteral("1000"), &gezeigt));
    EXPECT_EQ(gezeigt, QStringLiteral("0,00"));
    // 1000 entered for 840 is stored as -1000.00 because the account stands on the debit side,
    // while 1.500,00 for the bank account 1200 keeps its sign and carries bank 1.
    EXPECT_EQ(ebWerte(), QStringList({QStringLiteral("1/840 0/98000 -1000.00 0 EB-Wert"),
                                      QStringLiteral("1/1200 0/98000 1500.00 1 EB-Wert")}));
    // The opening value belongs to the last day of the previous calendar year, for both the
    // posting date and the value date.
    EXPECT_EQ(text(QStringLiteral("SELECT DATUM || ' ' || WDATUM FROM BUCHUNG WHERE KSOLL = 840")),
              QStringLiteral("%1-12-31 %1-12-31").arg(QDate::currentDate().year() - 1));
    // The balance of 840 is kept positive although its debit posting is negative, so it matches
    // what the user typed.
    EXPECT_EQ(text(QStringLiteral("SELECT KBRUTTO FROM KONTEN WHERE ONR = 1 AND KNR = 840")), QStringLiteral("1000.00"));
    // The list shows the new value after OK.
    const QModelIndex zelle =
        picker->model().index(picker->grid()->currentSourceRow(), picker->model().columnIndex(QStringLiteral("KBRUTTOWJ")));
    // Only the start is compared, so whatever the cell shows after the amount does not matter.
    EXPECT_TRUE(zelle.data().toString().startsWith(QStringLiteral("1.000,00"))) << zelle.data().toString().toStdString();

    // Shown as entered; changed; 0 removes it.
    EXPECT_TRUE(eingeben(840, QStringLiteral("1.200,50"), &gezeigt));
    // The dialog turns the stored -1000.00 back into the entered sign and formats it, so 1000
    // comes back as 1.000,00.
    EXPECT_EQ(gezeigt, QStringLiteral("1.000,00"));
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG FROM BUCHUNG WHERE KSOLL = 840")), QStringLiteral("-1200.50"));
    EXPECT_TRUE(eingeben(840, QStringLiteral("0")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE KSOLL = 840")), 0);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();

    // 0 where there is none writes nothing and keeps the dialog open.
    EXPECT_FALSE(eingeben(1800, QStringLiteral("0")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE KSOLL = 1800")), 0);
    EXPECT_BALANCES_RIGHT();
}

TEST_F(OpeningValueTest, AnOpeningValueWithTheCarryForwardAccountOnTheDebitSideKeepsItsSide)
{
    // Written the other way round (98000 debit, the account credit): 300.00 there lowers the
    // bank's balance by 300.00, so the dialog shows -300,00 and a change keeps that orientation.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BANKNRHABEN, DATUM, WDATUM, BETRAG, MWST, TEXT) "
                        "VALUES (GEN_ID(BUCHUNG_BNR_GEN, 1), 0, 98000, 1, 1200, 1, '2023-12-31', '2023-12-31', 300, 0, 'EB-Wert')"));
    mainConn().commit();
    // Nothing but the INSERT and the commit has run so far, so this balance comes from the
    // database itself and not from the dialog.
    ASSERT_EQ(text(QStringLiteral("SELECT KBRUTTO FROM KONTEN WHERE ONR = 1 AND KNR = 1200")), QStringLiteral("-300.00"));

    QString gezeigt;
    EXPECT_TRUE(eingeben(1200, QStringLiteral("-450"), &gezeigt));
    EXPECT_EQ(gezeigt, QStringLiteral("-300,00"));
    // -450 for the account becomes +450.00, because 98000 stays on the debit side. The 0 is the
    // empty debit bank; the bank of this posting stands on the credit side.
    EXPECT_EQ(ebWerte(), QStringList({QStringLiteral("0/98000 1/1200 450.00 0 EB-Wert")}));
    EXPECT_EQ(text(QStringLiteral("SELECT KBRUTTO FROM KONTEN WHERE ONR = 1 AND KNR = 1200")), QStringLiteral("-450.00"));
    // The balance stored with the bank has to follow the account balance, or the two would drift
    // apart after a change.
    EXPECT_EQ(text(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = 1")), QStringLiteral("-450.00"));
    EXPECT_BALANCES_RIGHT();
}

TEST_F(OpeningValueTest, TheCarryForwardAccountIsRefused)
{
    // The opening-balance list shows balance accounts only; a house account numbered like the
    // carry-forward account stands in for it.
    TAnfangsbestand wert(mainConn(), 1, 1800, 22, -1);
    // Loading for 1 May 2024 looks for the value of 31 December 2023. The date is set even when no
    // posting is found there.
    wert.Laden(QDate(2024, 5, 1));
    EXPECT_FALSE(wert.Vorhanden());
    EXPECT_EQ(wert.Datum(), QDate(2023, 12, 31));
    // The new number is not committed: the list sees it after the refresh because it reads in the
    // same transaction, and the rollback at the end takes it back.
    exec(QStringLiteral("UPDATE KONTEN SET KNR = 98000 WHERE ONR = 1 AND KNR = 1800"));
    picker->RefreshKontenListe();
    ASSERT_TRUE(picker->grid()->locate(QStringLiteral("KNR"), QVariant::fromValue(qlonglong(98000))));
    // No answer is registered with this driver, so a dialog opened by the click would turn up in
    // unexpected(). The refusal has to come as a message before the dialog.
    ModalDriver driver;
    picker->EBBtn->click();
    EXPECT_TRUE(driver.unexpected().isEmpty());
    EXPECT_EQ(messages->texts(), QStringList({QStringLiteral("Die Anfangsbestand/Saldovorträge werden automatisch auf dieses Konto "
                                                             "gebucht. Bitte ein anderes Konto auswählen.")}));
    mainConn().rollback();
}

class BusinessYearTest : public CommittingBooksTest
{
};

TEST_F(BusinessYearTest, DefaultsAreWrittenWithoutShowingAndTheChecksRefuse)
{
    // The dialog is given no house of its own; it works on the one selected here, so the selection
    // has to come first.
    Vars->Auswahl().Aendern({.objekt = 1});
    TWiplZeitDlg dlg;
    // With false nothing is shown and the result is false, yet the missing periods are filled in
    // and stored.
    EXPECT_FALSE(dlg.ShowWiplZeitraum(false));
    const int j = QDate::currentDate().year();
    // The new year is the next calendar year and the old one the current: in 2025 this gives
    // 2026-01-01 to 2026-12-31 and 2025-01-01 to 2025-12-31.
    EXPECT_EQ(text(QStringLiteral("SELECT WIBEGIN || ' ' || WIENDE || ' ' || WIALTBEGIN || ' ' || WIALTENDE FROM OBJEKTE WHERE ONR = 1")),
              QStringLiteral("%1-01-01 %1-12-31 %2-01-01 %2-12-31").arg(j + 1).arg(j));
    EXPECT_TRUE(dlg.BuchungsdatumRadio->isChecked());
    EXPECT_FALSE(dlg.DatenAltCheck->isChecked());

    struct Fall
    {
        const char* name;
        bool datenAlt, spitze;
        // Index in the combo box, where -1 means that nothing is chosen.
        int monate;
        const char *beginn, *ende, *altBeginn, *altEnde;
        const char* meldung; ///< "" saves
    };
    // The four refused entries come first and the two that save come last, so the stored values
    // checked after the loop are those of the last entry. In the overlap the old year ends on
    // 31.12.2025 but the new one begins on 01.06.2025. A reversed old year passes when the old
    // data are not ticked, since its dates are then not checked.
    const Fall faelle[] = {
        {"peak without months", false, true, -1, "01.01.2026", "31.12.2026", "01.01.2025", "31.12.2025",
         "Sie haben \"Abrechnungsspitze ausweisen\" angeklickt. Wählen Sie bitte einen Wert für \"Anzahl Monate rückwirkend\" aus."},
        {"old year overlapping the new", true, false, -1, "01.06.2025", "31.05.2026", "01.01.2025", "31.12.2025",
         "Das alte Wirtschaftsjahr muß vor dem neuen Wirtschaftsjahr liegen. Bitte berichtigen Sie die Eingabe."},
        {"old year reversed", true, false, -1, "01.01.2026", "31.12.2026", "31.12.2025", "01.01.2025",
         "Das \"Ende\"-Datum liegt vor dem \"Beginn\"-Datum. Bitte berichtigen Sie die Eingabe."},
        {"new year reversed", false, false, -1, "31.12.2026", "01.01.2026", "01.01.2025", "31.12.2025",
         "Das \"Ende\"-Datum liegt vor dem \"Beginn\"-Datum. Bitte berichtigen Sie die Eingabe."},
        {"old year reversed, not shown", false, false, -1, "01.01.2026", "31.12.2026", "31.12.2025", "01.01.2025", ""},
        {"by value date with peak", true, true, 2, "01.01.2026", "31.12.2026", "01.01.2025", "31.12.2025", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        messages->clear();
        // The same dialog serves all entries, so an Accepted left from an earlier one must not
        // count for the next.
        dlg.setResult(0);
        dlg.DatenAltCheck->setChecked(f.datenAlt);
        dlg.WiplSpitzeCheckBox->setChecked(f.spitze);
        dlg.WiplSpitzeMonateCBox->setCurrentIndex(f.monate);
        dlg.WertstellungRadio->setChecked(true);
        dlg.cxDateEdit1->setText(QString::fromLatin1(f.beginn));
        dlg.cxDateEdit2->setText(QString::fromLatin1(f.ende));
        dlg.cxDateEdit3->setText(QString::fromLatin1(f.altBeginn));
        dlg.cxDateEdit4->setText(QString::fromLatin1(f.altEnde));
        dlg.SpeichernClick();
        const QString meldung = QString::fromUtf8(f.meldung);
        if (meldung.isEmpty()) {
            EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(messages->texts(), QStringList({meldung}));
            EXPECT_NE(dlg.result(), QDialog::Accepted);
        }
    }
    // The rollback comes before the reading, so the values can only be there if SpeichernClick
    // committed them itself.
    mainConn().rollback();
    // N and J are the stored choices: value date instead of posting date, and the old data ticked.
    EXPECT_EQ(text(QStringLiteral("SELECT WIBDATUM || WIDATENALT || ' ' || WIBEGIN || ' ' || WIALTENDE FROM OBJEKTE WHERE ONR = 1")),
              QStringLiteral("NJ 2026-01-01 2025-12-31"));
    // The peak settings belong to the house in KOVA.INI.
    EXPECT_TRUE(kovaIni().ReadBool(QStringLiteral("WIPL"), QStringLiteral("SPITZE1"), false));
    EXPECT_EQ(kovaIni().ReadInteger(QStringLiteral("WIPL"), QStringLiteral("SPITZEMONATE1"), -1), 2);
}

TEST_F(BusinessYearTest, ReadingThePeriodsHoldsNoHouseRowOfAnotherWorkstation)
{
    Vars->Auswahl().Aendern({.objekt = 1});
    const int j = QDate::currentDate().year();
    const QString vorgaben = QStringLiteral("%1-01-01 %1-12-31 %2-01-01 %2-12-31").arg(j + 1).arg(j);
    const QString perioden =
        QStringLiteral("SELECT WIBEGIN || ' ' || WIENDE || ' ' || WIALTBEGIN || ' ' || WIALTENDE FROM OBJEKTE WHERE ONR = 1");
    // A second connection with its own transaction plays the other workstation; only what
    // mainConn() has committed is visible to it.
    auto andere = database().connectAgain();
    TWiplZeitDlg dlg;

    // The defaults of a house without periods are committed at once: the other workstation sees
    // them and changes and saves the house straight away.
    EXPECT_FALSE(dlg.ShowWiplZeitraum(false));
    EXPECT_EQ(queryColumn(*andere, perioden), QStringList{vorgaben});
    // This update would run into a lock conflict if the dialog had left its own change of the
    // house row uncommitted.
    EXPECT_NO_THROW(execSql(*andere, QStringLiteral("UPDATE OBJEKTE SET OBEZ = 'Haus 1 neu' WHERE ONR = 1")));
    andere->commit();

    // While the other workstation holds the house row, the periods open with the defaults shown,
    // nothing written and nothing said; a date stored meanwhile is kept.
    exec(QStringLiteral("UPDATE OBJEKTE SET WIBEGIN = NULL, WIENDE = NULL, WIALTBEGIN = '2020-01-01', WIALTENDE = NULL WHERE ONR = 1"));
    mainConn().commit();
    // Left uncommitted on purpose: from here until the commit below the other connection holds the
    // house row.
    execSql(*andere, QStringLiteral("UPDATE OBJEKTE SET OBEZ = 'Haus 1' WHERE ONR = 1"));
    messages->clear();
    EXPECT_FALSE(dlg.ShowWiplZeitraum(false));
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    // The default appears in the field although it could not be stored, while the date already in
    // the row is shown as it is.
    EXPECT_EQ(dlg.cxDateEdit1->text(), QStringLiteral("01.01.%1").arg(j + 1));
    EXPECT_EQ(dlg.cxDateEdit3->text(), QStringLiteral("01.01.2020"));
    andere->commit();
    // With the row free again the next call stores the three missing dates. The old year then runs
    // from the kept 2020-01-01 to the default end in the current year.
    EXPECT_FALSE(dlg.ShowWiplZeitraum(false));
    EXPECT_EQ(queryColumn(*andere, perioden), QStringList{QStringLiteral("%1-01-01 %1-12-31 2020-01-01 %2-12-31").arg(j + 1).arg(j)});
    mainConn().rollback();
}

} // namespace
} // namespace kovaro::test
