// Reserve positions: the accounts of a new association house, the position list and editor with
// their account boxes, save checks and delete rules, and the reserve numbers on the accounts,
// which after every change are what the repair run makes of them.
#include "rueck_fixture.h"

#include "association/rueck_positionen.h"
#include "association/ui/rueck_ed_dlg.h"
#include "association/ui/rueck_lis_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/tvars.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Adds helpers for the two dialogs to the reserve fixture: reading an account box, filling the
// position list without showing it, and a ready answer for the account picker, so that no test has
// to open the real picker.
class RueckPositionTest : public RueckTest
{
protected:
    /// The entries of an account box.
    static QStringList eintraege(const QComboBox* box)
    {
        QStringList l;
        for (int i = 0; i < box->count(); ++i)
            l << box->itemText(i);
        return l;
    }
    /// The list of a house as showing fills it.
    static std::unique_ptr<TRueckLisDlg> liste(int onr)
    {
        auto dlg = std::make_unique<TRueckLisDlg>();
        dlg->Haus = onr;
        // Haus has to be set before the list is filled, because filling reads the positions of
        // that house. The dialog is never shown here, so the call is made by hand.
        dlg->ListeFuellen();
        return dlg;
    }
    /// A picker answer for the liability account.
    static TKtoAuswDlg::TErgebnis passiv(int knr, int rlpos)
    {
        TKtoAuswDlg::TErgebnis e;
        e.KontoNr = knr;
        e.Klasse = 27;
        e.RLPos = rlpos;
        return e;
    }
};

TEST_F(RueckPositionTest, NewAssociationHouseHasItsPositionWithTheThreeAccounts)
{
    const int onr = wegHaus();
    const int pos = erstePosition(onr);
    // The columns are joined into one string so that a single comparison covers the name, the
    // three account numbers, the first item name and the check flag of the position.
    EXPECT_EQ(text(QStringLiteral("SELECT NAME || ' ' || KZUF || ' ' || KENTN || ' ' || KNRP || ' ' || POS1NAME || ' ' || POS4CHECK "
                                  "FROM RUECKPOS WHERE NR = %1")
                       .arg(pos)),
              QStringLiteral("Rücklagen 30000 30100 840 Zinsen N"));
    // The link is kept twice: the position row names its accounts, and the account rows carry the
    // position's number in RLPOS. Exactly the three accounts of the position may have one.
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || '=' || RLPOS FROM KONTEN WHERE ONR = %1 AND RLPOS IS NOT NULL ORDER BY KNR").arg(onr)),
              (QStringList{QStringLiteral("840=%1").arg(pos), QStringLiteral("30000=%1").arg(pos), QStringLiteral("30100=%1").arg(pos)}));
    rlposWieReparatur(onr);
}

TEST_F(RueckPositionTest, AccountBoxesOfferOnlyAccountsNoOtherPositionUses)
{
    const int onr = wegHaus();
    const int a = erstePosition(onr);
    konto(onr, 950, 1, QStringLiteral("Kleinreparaturen"));
    konto(onr, 31000, 1, QStringLiteral("Zuführung Heizung"));
    konto(onr, 31100, 19, QStringLiteral("Entnahme Heizung"));
    // A position whose accounts are still empty takes nothing away from the others.
    (void)position(onr, QStringLiteral("Leer"), 0, 0, 0);
    // Position B owns 31000 and 31100, while 950 stays free. Editing B must therefore offer 950
    // and its own 31000 for additions, but not 30000, which the first position holds.
    const int b = position(onr, QStringLiteral("Heizung"), 31000, 31100, 0);
    mainConn().commitRetaining();

    TRueckEdDlg dlg;
    dlg.Haus = onr;
    ASSERT_TRUE(dlg.BeginEdit(b));
    EXPECT_EQ(eintraege(dlg.KZufComboBox), (QStringList{QStringLiteral("00950 Kleinreparaturen"), QStringLiteral("31000 Zuführung Heizung")}))
        << "30000 belongs to position A; 840 keeps its leading zeros as 00950 does";
    // 30100 is missing here because it is the first position's withdrawal account; 31100 stays on
    // offer as B's own.
    EXPECT_EQ(eintraege(dlg.KEntnComboBox), QStringList{QStringLiteral("31100 Entnahme Heizung")});
    EXPECT_EQ(dlg.KZufComboBox->currentText(), QStringLiteral("31000 Zuführung Heizung"));

    // The same dialog is loaded again for the other position. BeginEdit has to rebuild the boxes,
    // since what counts as taken depends on the position being edited: now 30000 is on offer and
    // 31000 is not.
    ASSERT_TRUE(dlg.BeginEdit(a));
    EXPECT_TRUE(eintraege(dlg.KZufComboBox).contains(QStringLiteral("30000 Zuführung Rücklagen"))) << "offered again to A itself";
    EXPECT_FALSE(eintraege(dlg.KZufComboBox).contains(QStringLiteral("31000 Zuführung Heizung")));
}

TEST_F(RueckPositionTest, AccountBelowTenThousandIsSavedFromItsFiveDigitEntry)
{
    const int onr = wegHaus();
    const int pos = erstePosition(onr);
    // Besides the account to choose, the position gets a reserve bank account, because the editor
    // refuses to save a position that has none.
    konto(onr, 950, 1, QStringLiteral("Kleinreparaturen"));
    (void)bestandskonto(onr, pos, 1500, QStringLiteral("Festgeld"));
    TRueckEdDlg dlg;
    dlg.Haus = onr;
    ASSERT_TRUE(dlg.BeginEdit(pos));
    // The box shows account numbers padded to five digits, so the search text must be padded as
    // well. Without a match findText returns -1, which would clear the choice and make the save
    // fail.
    dlg.KZufComboBox->setCurrentIndex(dlg.KZufComboBox->findText(QStringLiteral("00950 Kleinreparaturen")));
    dlg.SpeichernClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << messages->texts().join(u'|').toStdString();
    // The entry "00950 Kleinreparaturen" has to be turned back into the number 950, both in the
    // position row and when the account is marked in KONTEN.
    EXPECT_EQ(num(QStringLiteral("SELECT KZUF FROM RUECKPOS WHERE NR = %1").arg(pos)), 950);
    EXPECT_EQ(num(QStringLiteral("SELECT RLPOS FROM KONTEN WHERE ONR = %1 AND KNR = 950").arg(onr)), pos);
    // The account that was replaced must lose its reserve number; otherwise 30000 would still
    // count as belonging to this position.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KNR = 30000 AND RLPOS IS NULL").arg(onr)), 1);
    rlposWieReparatur(onr);
}

TEST_F(RueckPositionTest, StoredAccountNoLongerOfferedAsksForAChoice)
{
    const int onr = wegHaus();
    const int a = erstePosition(onr);
    (void)bestandskonto(onr, a, 1500, QStringLiteral("Festgeld"));
    // 31000 is free and will be offered for additions. It is there to show that the editor does
    // not quietly put it in place of the stored account.
    konto(onr, 31000, 1, QStringLiteral("Zuführung Heizung"));
    // Position B took A's addition account behind the editor's back.
    (void)position(onr, QStringLiteral("Zweite"), 30000, 0, 0);
    mainConn().commitRetaining();
    TRueckEdDlg dlg;
    dlg.Haus = onr;
    ASSERT_TRUE(dlg.BeginEdit(a));
    // The stored 30000 is now held by B and so missing from the box. The box stays without a
    // selection instead of falling back to the first entry, so a save cannot swap the account
    // unnoticed.
    EXPECT_EQ(dlg.KZufComboBox->currentIndex(), -1);
    EXPECT_EQ(dlg.KEntnComboBox->currentText(), QStringLiteral("30100 Entnahme Rücklagen"));
    dlg.SpeichernClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Wählen Sie bitte ein Konto für Zuführungen und Entnahmen aus. \n"
                                                            "Rücklagenposition kann nicht gespeichert werden.")});
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The refused save must leave the row as it was, still naming 30000.
    EXPECT_EQ(num(QStringLiteral("SELECT KZUF FROM RUECKPOS WHERE NR = %1").arg(a)), 30000);
}

// Walks one position through the checks of a save. Before each further click just one more
// condition is met, so the list of messages shows both the order of the checks and that a save
// stops at the first one that fails.
TEST_F(RueckPositionTest, SaveChecksComeInTheirOrder)
{
    const int onr = wegHaus();
    const int pos = position(onr, QStringLiteral("Neu"), 0, 0, 0);
    mainConn().commitRetaining();
    TRueckEdDlg dlg;
    dlg.Haus = onr;
    // The picker answer is put in place early but is not used until KontoAendernClick asks for it,
    // so the saves before that still find no liability account.
    dlg.KontoWaehlen = [](int, int) { return std::optional(passiv(840, -1)); };
    ASSERT_TRUE(dlg.BeginEdit(pos));
    dlg.NameEdit->clear();
    dlg.SpeichernClick();
    dlg.NameEdit->setText(QStringLiteral("Neu"));
    dlg.SpeichernClick(); // 30000 and 30100 belong to the first position: the boxes are empty
    // The new accounts are inserted straight into the database. The boxes were filled by the
    // earlier BeginEdit, so it has to run again before they can offer them.
    konto(onr, 31000, 1, QStringLiteral("Zuführung"));
    konto(onr, 31100, 19, QStringLiteral("Entnahme"));
    ASSERT_TRUE(dlg.BeginEdit(pos));
    dlg.SpeichernClick(); // no entry chosen
    // Each box holds a single entry now, 31000 for additions and 31100 for withdrawals, so index 0
    // is that account.
    dlg.KZufComboBox->setCurrentIndex(0);
    dlg.KEntnComboBox->setCurrentIndex(0);
    dlg.SpeichernClick(); // no reserve bank account
    (void)bestandskonto(onr, pos, 1600, QStringLiteral("Sparbuch"));
    // The reserve bank account was added to the database without loading the position again, and
    // this save already gets past that check.
    dlg.SpeichernClick(); // no liability account
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Bitte geben Sie eine Bezeichnung ein."),
                           QStringLiteral("Sie müssen zuerst ein neues Sachkonto für Zuführungen (Art: K) und Entnahmen (Art: E) unter "
                                          "Haus-Kontenrahmen-Konten anlegen.\nRücklagenposition kann nicht gespeichert werden."),
                           QStringLiteral("Wählen Sie bitte ein Konto für Zuführungen und Entnahmen aus. \nRücklagenposition kann nicht "
                                          "gespeichert werden."),
                           QStringLiteral("Bitte geben Sie mindestens ein Rücklagenbestandskonto ein. (Schalter \"Rücklagen-Bestandskonten "
                                          "(Aktiv) z.B. Festgeld, Sparbuch etc.\" anklicken)"),
                           QStringLiteral("Bitte zuerst ein Rücklagen-Bestandskonto (Passiv) anlegen.")}));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    messages->clear();

    // The liability account of another position is refused; a free one is taken.
    const int erste = erstePosition(onr);
    // 840 is the liability account of the first position, and the answer says so through its
    // position number. The editor being open on another position, it must turn the account down
    // and leave the label empty.
    dlg.KontoWaehlen = [erste](int, int) { return std::optional(passiv(840, erste)); };
    dlg.KontoAendernClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Das Konto 840 wurde bereits einer anderen Rücklagenposition vergeben.")));
    EXPECT_TRUE(dlg.KNRPNrLabel->text().isEmpty());
    konto(onr, 850, 27, QStringLiteral("Rücklage Heizung"));
    dlg.KontoWaehlen = [](int, int) { return std::optional(passiv(850, -1)); };
    dlg.KontoAendernClick();
    // The picker answer holds no name, so the text in the label has to come from the account that
    // was just created.
    EXPECT_EQ(dlg.KNRPLabel->text(), QStringLiteral("Rücklage Heizung"));
    dlg.SpeichernClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(text(QStringLiteral("SELECT KZUF || ' ' || KENTN || ' ' || KNRP FROM RUECKPOS WHERE NR = %1").arg(pos)),
              QStringLiteral("31000 31100 850"));
    // Four accounts carry the number after the save: the three named in the position row and the
    // reserve bank account 1600. KNR sorts as a number, which puts 850 before 1600.
    EXPECT_EQ(column(QStringLiteral("SELECT KNR FROM KONTEN WHERE ONR = %1 AND RLPOS = %2 ORDER BY KNR").arg(onr).arg(pos)),
              (QStringList{QStringLiteral("850"), QStringLiteral("1600"), QStringLiteral("31000"), QStringLiteral("31100")}));
    rlposWieReparatur(onr);
}

// Saving rewrites the reserve numbers of the accounts when an account of the position has changed,
// not when the name alone has. The stray number on account 1200, which belongs to no position,
// serves as the marker for whether a rewrite took place.
TEST_F(RueckPositionTest, UnchangedSaveLeavesTheReserveNumbersAlone)
{
    const int onr = wegHaus();
    const int pos = erstePosition(onr);
    (void)bestandskonto(onr, pos, 1500, QStringLiteral("Festgeld"));
    // A stray number only a rewrite would clear.
    exec(QStringLiteral("UPDATE KONTEN SET RLPOS = 4711 WHERE ONR = %1 AND KNR = 1200").arg(onr));
    mainConn().commitRetaining();
    TRueckEdDlg dlg;
    dlg.Haus = onr;
    ASSERT_TRUE(dlg.BeginEdit(pos));
    dlg.NameEdit->setText(QStringLiteral("Instandhaltung"));
    dlg.SpeichernClick();
    EXPECT_EQ(text(QStringLiteral("SELECT NAME FROM RUECKPOS WHERE NR = %1").arg(pos)), QStringLiteral("Instandhaltung"));
    // The name was stored, yet 4711 is still there: the save did not touch the account rows.
    EXPECT_EQ(num(QStringLiteral("SELECT RLPOS FROM KONTEN WHERE ONR = %1 AND KNR = 1200").arg(onr)), 4711);

    konto(onr, 31000, 1, QStringLiteral("Zuführung"));
    ASSERT_TRUE(dlg.BeginEdit(pos));
    // Changing the addition account from 30000 to 31000 is what makes the next save rewrite the
    // numbers.
    dlg.KZufComboBox->setCurrentIndex(dlg.KZufComboBox->findText(QStringLiteral("31000 Zuführung")));
    dlg.SpeichernClick();
    // A cleared number is NULL in the table, so COALESCE turns it into a 0 that can be compared.
    EXPECT_EQ(num(QStringLiteral("SELECT COALESCE(RLPOS, 0) FROM KONTEN WHERE ONR = %1 AND KNR = 1200").arg(onr)), 0);
    rlposWieReparatur(onr);
}

TEST_F(RueckPositionTest, NewPositionSavedOrCancelledFromTheList)
{
    const int onr = wegHaus();
    konto(onr, 31000, 1, QStringLiteral("Zuführung Heizung"));
    konto(onr, 31100, 19, QStringLiteral("Entnahme Heizung"));
    konto(onr, 850, 27, QStringLiteral("Rücklage Heizung"));
    mainConn().commitRetaining();
    auto dlg = liste(onr);
    ASSERT_EQ(dlg->RCBox->count(), 1);
    int neu = -1;
    {
        // Saved: the new position's accounts carry its number.
        ModalDriver driver;
        // The steps are handed to the driver before NeuClick, because they have to run while the
        // editor opened by that click is on screen. The position's number is kept in neu for the
        // queries afterwards.
        driver.then<TRueckEdDlg>([&](TRueckEdDlg& d) {
            neu = d.Nummer();
            EXPECT_EQ(d.KZufComboBox->currentText(), QStringLiteral("31000 Zuführung Heizung")) << "first entry";
            d.NameEdit->setText(QStringLiteral("Heizung"));
            d.KontoWaehlen = [](int, int) { return std::optional(passiv(850, -1)); };
            d.KontoAendernClick();
            // Stands in for the dialog of the reserve bank accounts. It is given the number of the
            // new position before anything has been saved, so the bank account can already point
            // at it.
            d.BestandskontenZeigen = [&](int h, int p, const QString&) { (void)bestandskonto(h, p, 1600, QStringLiteral("Sparbuch")); };
            d.BestandskontenClick();
            d.SpeichernClick();
        });
        dlg->NeuClick();
    }
    EXPECT_EQ(dlg->RCBox->count(), 2);
    // After a saved editor the list is filled again and the new position is the current one.
    EXPECT_EQ(dlg->RCBox->currentItem()->text(), QStringLiteral("Heizung"));
    EXPECT_EQ(column(QStringLiteral("SELECT KNR FROM KONTEN WHERE ONR = %1 AND RLPOS = %2 ORDER BY KNR").arg(onr).arg(neu)),
              (QStringList{QStringLiteral("850"), QStringLiteral("1600"), QStringLiteral("31000"), QStringLiteral("31100")}));
    rlposWieReparatur(onr);

    {
        // Cancelled after a reserve bank account was added: the row goes, the bank account stays.
        ModalDriver driver;
        // By now 31000 and 31100 belong to the position just saved, so this new one has no free
        // accounts to choose from. That does not matter, since it is cancelled.
        driver.then<TRueckEdDlg>([&](TRueckEdDlg& d) {
            neu = d.Nummer();
            d.BestandskontenZeigen = [&](int h, int p, const QString&) { (void)bestandskonto(h, p, 1700, QStringLiteral("Tagesgeld")); };
            d.BestandskontenClick();
            d.AbbruchClick();
        });
        dlg->NeuClick();
    }
    EXPECT_EQ(dlg->RCBox->count(), 2);
    // After cancelling, the selection falls back to the first row, the new position no longer
    // being there.
    EXPECT_EQ(dlg->RCBox->currentRow(), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM RUECKPOS WHERE NR = %1").arg(neu)), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM RUECKBKT WHERE RUECKPOS = %1 AND KNR = 1700").arg(neu)), 1);
    rlposWieReparatur(onr);
}

// Covers the rules in turn: the last position of a house stays, postings on its three accounts
// block the deletion, while postings of another house or on its reserve bank account do not.
TEST_F(RueckPositionTest, DeleteRules)
{
    const int onr = wegHaus();
    const int a = erstePosition(onr);
    auto dlg = liste(onr);
    dlg->LoeschenClick();
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Die WEG-Verwaltung muß mindestens eine Rücklagenposition enthalten. Löschen nicht möglich.")});
    messages->clear();

    konto(onr, 31000, 1, QStringLiteral("Zuführung Heizung"));
    konto(onr, 31100, 19, QStringLiteral("Entnahme Heizung"));
    konto(onr, 850, 27, QStringLiteral("Rücklage Heizung"));
    const int b = position(onr, QStringLiteral("Heizung"), 31000, 31100, 850);
    (void)bestandskonto(onr, b, 1600, QStringLiteral("Sparbuch"));
    // Brings the numbers on the accounts into line with the new position, so that the later count
    // of accounts still carrying its number checks something the deletion had to undo.
    RuecklagenKontenZuordnen(mainConn(), onr);
    mainConn().commitRetaining();
    // Postings on any of the three accounts, on either side, keep the position.
    struct Fall { int soll, haben; };
    // 31000 is tried on the debit side, 31100 on the credit side and 850 on both. Each posting is
    // deleted before the next is made, so every case has to be recognised by itself.
    for (const Fall f : {Fall{31000, 1200}, Fall{1200, 31100}, Fall{850, 1200}, Fall{1200, 850}}) {
        const int bnr = buchung(onr, f.soll, f.haben, QStringLiteral("10"), QDate(2026, 3, 1));
        EXPECT_TRUE(RuecklagenPositionHatBuchungen(mainConn(), onr, b)) << f.soll << " an " << f.haben;
        exec(QStringLiteral("DELETE FROM BUCHUNG WHERE BNR = %1").arg(bnr));
    }
    // A posting between this house and another whose account of the same number stands on the
    // other house's side does not touch the position.
    {
        const int andere = wegHaus();
        konto(andere, 850, 27, QStringLiteral("Rücklage anderes Haus"));
        konto(andere, 31000, 1, QStringLiteral("Zuführung anderes Haus"));
        for (const bool hierSoll : {true, false}) {
            // The row is inserted by hand because the two sides belong to different houses,
            // whereas buchung takes a single one.
            const int bnr = int(mainConn().nextGeneratorValue(QStringLiteral("BUCHUNG_BNR_GEN")));
            exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG) "
                                "VALUES (%1, %2, %3, %4, %5, '2026-03-01', '2026-03-01', 10)")
                     .arg(bnr)
                     .arg(hierSoll ? onr : andere)
                     .arg(hierSoll ? andere : onr)
                     .arg(hierSoll ? 1200 : 31000)
                     .arg(hierSoll ? 850 : 1200));
            EXPECT_FALSE(RuecklagenPositionHatBuchungen(mainConn(), onr, b)) << (hierSoll ? "credit" : "debit") << " in the other house";
            exec(QStringLiteral("DELETE FROM BUCHUNG WHERE BNR = %1").arg(bnr));
        }
    }
    // B was created after the list was filled. Without a refill there would be no row 1 to select.
    dlg->ListeFuellen();
    (void)buchung(onr, 31000, 1200, QStringLiteral("10"), QDate(2026, 3, 1));
    dlg->RCBox->setCurrentRow(1);
    dlg->LoeschenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Für diese Rücklagenposition wurden bereits Buchungen eingegeben. Löschen nicht möglich.")));
    // Removes the blocking posting, so that the next attempt depends on the bank account's posting
    // alone.
    exec(QStringLiteral("DELETE FROM BUCHUNG WHERE ONRSOLL = %1").arg(onr));

    // Postings only on its reserve bank account do not; the bank account row stays.
    (void)buchung(onr, 1600, 1200, QStringLiteral("500"), QDate(2026, 3, 1));
    messages->clear();
    messages->answer(mrYes);
    dlg->RCBox->setCurrentRow(1);
    dlg->LoeschenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Die Rücklagenposition \"Heizung\" wirklich löschen?")});
    EXPECT_EQ(dlg->RCBox->count(), 1);
    EXPECT_EQ(dlg->Nummern(), QList<int>{a});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM RUECKPOS WHERE NR = %1").arg(b)), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM RUECKBKT WHERE RUECKPOS = %1").arg(b)), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE RLPOS = %1").arg(b)), 0);
    // The remaining position keeps its own three accounts, 840, 30000 and 30100, so clearing the
    // numbers was limited to the deleted one.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND RLPOS = %2").arg(onr).arg(a)), 3);
    rlposWieReparatur(onr);
}

// Runs the assignment for one house, for a rental house and with -1 for all houses. Both
// association houses start without numbers, so the counts show which of them a run has reached.
TEST_F(RueckPositionTest, RuleForOneHouseLeavesTheOthers)
{
    const int eins = wegHaus();
    const int zwei = wegHaus();
    const int miete = wegHaus(0);
    exec(QStringLiteral("UPDATE KONTEN SET RLPOS = NULL WHERE ONR IN (%1, %2)").arg(eins).arg(zwei));
    // The number 99 is a leftover on an account of a house that has no reserve positions. The run
    // for that house has to clear it, not just add missing numbers.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, RLPOS) VALUES (%1, 840, 'Alt', 27, 99)").arg(miete));
    RuecklagenKontenZuordnen(mainConn(), eins);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND RLPOS IS NOT NULL").arg(eins)), 3);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND RLPOS IS NOT NULL").arg(zwei)), 0);
    RuecklagenKontenZuordnen(mainConn(), miete);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND RLPOS IS NOT NULL").arg(miete)), 0)
        << "a rental house's accounts carry no reserve";
    // -1 stands for all houses: the second association house, left alone until now, gets its three
    // numbers.
    RuecklagenKontenZuordnen(mainConn(), -1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND RLPOS IS NOT NULL").arg(zwei)), 3);
    mainConn().commitRetaining();
}

TEST_F(RueckPositionTest, BalanceAndOpeningBalanceOfTheLiabilityAccount)
{
    const int onr = wegHaus();
    const int pos = erstePosition(onr);
    exec(QStringLiteral("UPDATE KONTEN SET KBRUTTO = 1234.5 WHERE ONR = %1 AND KNR = 840").arg(onr));
    TRueckEdDlg dlg;
    dlg.Haus = onr;
    ASSERT_TRUE(dlg.BeginEdit(pos));
    EXPECT_EQ(dlg.KontoStandLabel->text(), QStringLiteral("1.234,50 €"));
    // -1 is no account number, so it would show that the callback was not reached.
    int gezeigt = -1;
    // Takes the place of the opening balance dialog and changes the stored balance as that would.
    // The label can show 10,00 € afterwards only if the editor reads the balance again once the
    // callback returns.
    dlg.AnfangsbestandZeigen = [&](int, int knr, const QString&) {
        gezeigt = knr;
        exec(QStringLiteral("UPDATE KONTEN SET KBRUTTO = 10 WHERE ONR = %1 AND KNR = 840").arg(onr));
    };
    dlg.AnfangsbestandClick();
    EXPECT_EQ(gezeigt, 840);
    EXPECT_EQ(dlg.KontoStandLabel->text(), QStringLiteral("10,00 €"));

    // A position without a liability account shows a balance of zero, and the button answers with
    // a message, there being no account whose opening balance could be shown.
    const int ohne = position(onr, QStringLiteral("Ohne"), 0, 0, 0);
    ASSERT_TRUE(dlg.BeginEdit(ohne));
    EXPECT_EQ(dlg.KontoStandLabel->text(), QStringLiteral("0,00 €"));
    dlg.AnfangsbestandClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte zuerst ein Rücklagen-Bestandskonto (Passiv) anlegen.")});
    mainConn().commitRetaining();
}

TEST_F(RueckPositionTest, Screenshots)
{
    const int onr = wegHaus();
    const int pos = erstePosition(onr);
    (void)bestandskonto(onr, pos, 1500, QStringLiteral("Festgeld"));
    auto dlg = liste(onr);
    dlg->show();
    dlg->grab().save(bilderOrdner() + QStringLiteral("/rueck_lis_dlg.png"));
    dlg->hide();
    TRueckEdDlg ed;
    ed.Haus = onr;
    ASSERT_TRUE(ed.BeginEdit(pos));
    ed.show();
    ed.grab().save(bilderOrdner() + QStringLiteral("/rueck_ed_dlg.png"));
    // The editor has to fit a screen of 1024 by 768 pixels, which is checked after showing it,
    // when its layout has set the size.
    EXPECT_LE(ed.width(), 1024);
    EXPECT_LE(ed.height(), 768);
    ed.hide();
    mainConn().commitRetaining();
}

} // namespace
} // namespace kovaro::test
