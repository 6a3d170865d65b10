// The reserve posting wizard: where it starts from the posting dialog's accounts, its checks in
// order, the two postings as one unit, and the three ways a posting dialog hands a reserve posting
// over to it and takes its result back. The stored balances are recomputed after every run.
#include "rueck_fixture.h"

#include "association/rueck_buchung.h"
#include "association/ui/ruecklagen_assistent.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/buchen_befehle.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Fixed day for posting, bank and value dates, so expected strings can spell out 2026-05-04
// instead of depending on the day of the run.
const QDate kTag(2026, 5, 4);

class RueckBuchungTest : public RueckTest
{
protected:
    void SetUp() override
    {
        RueckTest::SetUp();
        // BankingModus is a global that a wizard picks up while it is constructed. It is cleared
        // here and again in TearDown, because a test that returns early with it set would turn
        // later wizards into online ones.
        BankingModus = false;
    }
    void TearDown() override
    {
        BankingModus = false;
        RueckTest::TearDown();
    }

    /// A house with its position (30000 / 30100 / 840), the bank 1 (ledger 1200) linked to it and
    /// the reserve bank account 1500 "Festgeld".
    static int haus(int* pos = nullptr, int* rueckbkto = nullptr)
    {
        const int onr = wegHaus();
        // MATCHING on ONR and BANKNR makes this work whether or not the house already has a row
        // for bank 1: an existing link is redirected to ledger 1200, a missing one is inserted.
        exec(QStringLiteral("UPDATE OR INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (%1, 1, 1200) MATCHING (ONR, BANKNR)").arg(onr));
        const int p = erstePosition(onr);
        // The return value is the key that goes into RueckBKto and the RUECKBKTO column, not the
        // account number. Callers use 1500 for the account and `rueckbkto` for this key, so the
        // two must not be swapped.
        const int nr = bestandskonto(onr, p, 1500, QStringLiteral("Festgeld"));
        if (pos)
            *pos = p;
        if (rueckbkto)
            *rueckbkto = nr;
        return onr;
    }

    /// The wizard as a posting dialog prepares it on account `konto`, amount 500,00 on 4 May 2026.
    static std::unique_ptr<TRLBuchenDlg> assistent(int onr, int konto, int klasse = -1, int pos = -1,
                                                   RLRichtung richtung = RLRichtung::Zufuehrung)
    {
        // The public fields are only inputs; Vorbereiten() carries them over to the controls. A
        // test that changes a field after this helper has to call Vorbereiten() again, while
        // changes to the controls themselves take effect directly.
        auto w = std::make_unique<TRLBuchenDlg>();
        w->Haus = onr;
        w->Buchungskonto = konto;
        w->Kontoklasse = klasse;
        w->Position = pos;
        w->Richtung = richtung;
        // Class 22 is the reserve bank account, and a start from there concerns only the transfer,
        // so box 1 begins unticked. The default class -1 and other classes leave it ticked. This
        // mirrors the buch1 values that RLVorwahlAusKonten is expected to return.
        w->Buch1 = klasse != 22;
        w->Banken = {1};
        w->BankNr = 1;
        w->BankKnr = 1200;
        w->Datum = w->WDatum = kTag;
        w->Betrag1 = w->Betrag2 = Money::parse(QStringLiteral("500"));
        w->BelegNr = 17;
        w->Vorbereiten();
        return w;
    }

    /// The postings of a house: debit>credit amount, bank of either side, date, value date.
    static QStringList buchungen(int onr)
    {
        // In SQL a NULL operand turns the whole concatenation into NULL, hence COALESCE to '-' for
        // the nullable bank and voucher columns. A transfer of 500 paid out of bank 1 reads
        // "1500>1200 500.00 b-/1 2026-05-04 2026-05-04 #17 ...". Sorting by BNR puts the postings
        // in the order they were numbered, which lets tests index the list or skip earlier runs
        // with mid(). Only the debit side's house is filtered.
        return column(QStringLiteral("SELECT KSOLL || '>' || KHABEN || ' ' || BETRAG || ' b' || COALESCE(BANKNRSOLL, '-') || '/' || "
                                     "COALESCE(BANKNRHABEN, '-') || ' ' || DATUM || ' ' || WDATUM || ' #' || COALESCE(BELEGNR, '-') || ' ' || TEXT "
                                     "FROM BUCHUNG WHERE ONRSOLL = %1 ORDER BY BNR")
                          .arg(onr));
    }

    /// Stored balances of the house's accounts and of bank 1 against plain sums over the postings.
    static QStringList saldenAbweichungen(int onr)
    {
        // Returns only the accounts that disagree, so an empty list means all balances match. The
        // listed classes count debit minus credit, the rest the reverse. For 30000>840 500.00,
        // account 30000 (class 1) gives 1 * (500 - 0) = 500 and 840 (class 27) gives -1 * (0 -
        // 500) = 500. A NULL balance counts as zero.
        const QStringList konten = column(QStringLiteral(
            "SELECT K.KNR || ': ' || COALESCE(K.KBRUTTO, 0) FROM KONTEN K WHERE K.ONR = %1 AND COALESCE(K.KBRUTTO, 0) <> "
            "IIF(K.KKLASSE = 1 OR K.KKLASSE BETWEEN 20 AND 24 OR K.KKLASSE = 30 OR K.KKLASSE BETWEEN 60 AND 64, 1, -1) * "
            "((SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG B WHERE B.ONRSOLL = K.ONR AND B.KSOLL = K.KNR) - "
            " (SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG B WHERE B.ONRHABEN = K.ONR AND B.KHABEN = K.KNR))")
                                              .arg(onr));
        // Debits to the bank raise its balance and credits lower it, so "b-/1 500.00" must leave
        // -500. The sums run over the postings of all houses, because the bank's balance is not
        // kept per house. The formula has no opening balance: it fits only while KSTAND comes from
        // postings alone.
        const QStringList bank = column(QStringLiteral(
            "SELECT 'Bank 1: ' || COALESCE(KSTAND, 0) FROM BANKEN WHERE NR = 1 AND COALESCE(KSTAND, 0) <> "
            "(SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG WHERE BANKNRSOLL = 1) - "
            "(SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG WHERE BANKNRHABEN = 1)"));
        return konten + bank;
    }
};

TEST_F(RueckBuchungTest, ThePostingDialogsAccountsDecideAccountDirectionAndBoxes)
{
    struct Fall
    {
        const char* name;
        int soll, sollKlasse, haben, habenKlasse;
        int konto, klasse;
        RLRichtung richtung;
        bool buch1;
    };
    // Class 1 or 22 on the debit side means an addition, class 19 or 22 on the credit side a
    // withdrawal, and class 22 also switches box 1 off. The last row matches none of these and
    // must fall back to the account passed as fifth argument, with class -1. In the first row that
    // account is 30000 as well, so there the class shows that the debit side was really
    // recognised.
    const Fall faelle[] = {
        {"cost account debit", 30000, 1, 1200, 20, 30000, 1, RLRichtung::Zufuehrung, true},
        {"reserve bank account debit", 1500, 22, 1200, 20, 1500, 22, RLRichtung::Zufuehrung, false},
        {"income account credit", 840, 27, 30100, 19, 30100, 19, RLRichtung::Entnahme, true},
        {"reserve bank account credit", 1200, 20, 1500, 22, 1500, 22, RLRichtung::Entnahme, false},
        {"neither side decides", 840, 27, 1200, 20, 30000, -1, RLRichtung::Zufuehrung, true},
    };
    for (const Fall& f : faelle) {
        const RLVorwahl v = RLVorwahlAusKonten(f.soll, f.sollKlasse, f.haben, f.habenKlasse, 30000);
        EXPECT_EQ(v.buchungskonto, f.konto) << f.name;
        EXPECT_EQ(v.klasse, f.klasse) << f.name;
        EXPECT_EQ(v.richtung, f.richtung) << f.name;
        EXPECT_EQ(v.buch1, f.buch1) << f.name;
        EXPECT_TRUE(v.buch2) << f.name;
    }
}

TEST_F(RueckBuchungTest, BoxOneAloneAsksOnlyForAnAddition)
{
    const int onr = haus();
    // These two texts belong to the withdrawal account 30100. Together with the default text they
    // make up the three entries expected in the text box below.
    exec(QStringLiteral("UPDATE KONTEN SET BUTEXT1 = 'Entnahme Dach', BUTEXT3 = 'Entnahme Heizung' WHERE ONR = %1 AND KNR = 30100").arg(onr));

    // A withdrawal with box 1 only: reserve account -> withdrawal account, no question.
    auto w = assistent(onr, 30100);
    EXPECT_TRUE(w->EntnRadio->isChecked());
    EXPECT_EQ(w->Buch1CBox->text(), QStringLiteral("Dem Rücklagekonto entnehmen"));
    EXPECT_EQ(w->TextCBox->currentText(), QStringLiteral("Entnahme Rücklagen"));
    EXPECT_EQ(w->TextCBox->count(), 3) << "the first entry and the account's two standard texts";
    EXPECT_EQ(w->Tag1Soll->text(), QStringLiteral("[Abgang]"));
    EXPECT_EQ(w->Tag1Haben->text(), QStringLiteral("[Ertrag]"));
    w->Buch2CBox->setChecked(false);
    EXPECT_FALSE(w->Betrag2Edit->isEnabled());
    // Amount 2 keeps its prepared 500 in the disabled field. The single posting of 250.00 shows
    // that an unticked box contributes nothing.
    w->Betrag1Edit->SetValue(250);
    w->BuchenClick();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // UmbuchungBNR carries the number of the transfer from box 2 only. Without that posting it
    // stays at -1, even though the run was accepted.
    EXPECT_EQ(w->UmbuchungBNR, -1);
    EXPECT_EQ(buchungen(onr), QStringList{QStringLiteral("840>30100 250.00 b-/- 2026-05-04 2026-05-04 #17 Entnahme Rücklagen")});

    // An addition with box 1 only: the question; "Nein" leaves the wizard open, "Ja" books.
    w = assistent(onr, 30000);
    EXPECT_TRUE(w->ZufRadio->isChecked());
    w->Buch2CBox->setChecked(false);
    // The reply has to be set before the click, because BuchenClick() asks and evaluates the
    // question within the same call.
    messages->answer(mrNo);
    w->BuchenClick();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->saw(QStringLiteral("Rücklagen müssen gewinnbringend angelegt werden.")));
    EXPECT_NE(w->result(), QDialog::Accepted);
    // The one posting is the withdrawal from the first half of the test, so the refused question
    // has added nothing.
    EXPECT_EQ(buchungen(onr).size(), 1);
    // The same wizard is clicked again without new input: a "Nein" must keep everything that was
    // entered.
    messages->answer(mrYes);
    w->BuchenClick();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(buchungen(onr).value(1), QStringLiteral("30000>840 500.00 b-/- 2026-05-04 2026-05-04 #17 Zuführung Rücklagen"));
    EXPECT_EQ(saldenAbweichungen(onr), QStringList());
}

TEST_F(RueckBuchungTest, BoxTwoMovesTheMoneyAndNegativeAmountsArePostedAsEntered)
{
    const int onr = haus();

    // Only box 2: a pure transfer from the current account to the reserve bank account.
    auto w = assistent(onr, 30000);
    // With box 1 off, no cost or income account is touched. The credit side is the current account
    // 1200 and carries bank 1, which gives "b-/1".
    w->Buch1CBox->setChecked(false);
    EXPECT_EQ(w->RlbKnr(), 1500) << "the position's only reserve bank account";
    w->BuchenClick();
    EXPECT_TRUE(messages->texts().isEmpty());
    const QStringList nurUmbuchung = buchungen(onr);
    ASSERT_EQ(nurUmbuchung.size(), 1);
    EXPECT_EQ(nurUmbuchung[0], QStringLiteral("1500>1200 500.00 b-/1 2026-05-04 2026-05-04 #17 Zuführung Rücklagen"));
    EXPECT_EQ(w->UmbuchungBNR, int(num(QStringLiteral("SELECT MAX(BNR) FROM BUCHUNG WHERE ONRSOLL = %1").arg(onr))));
    EXPECT_EQ(w->RLBKonto, 1500);

    // A withdrawal of both boxes with a negative amount and a later bank date.
    w = assistent(onr, 30100);
    // The sign is kept and the sides are not swapped: the result is 840>30100 with -80.00, not
    // 30100>840 with 80.00.
    w->Betrag1Edit->SetValue(-80);
    w->Betrag2Edit->SetValue(-80);
    // The bank date belongs to the transfer alone. The first posting keeps 4 May, the second gets
    // 4 May + 3 days = 7 May as its date, and the value date stays 4 May for both.
    w->BBankDatumDateTimePicker->setDate(kTag.addDays(3));
    w->TextCBox->setEditText(QStringLiteral("Korrektur"));
    w->BuchenClick();
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(buchungen(onr).mid(1), (QStringList{QStringLiteral("840>30100 -80.00 b-/- 2026-05-04 2026-05-04 #17 Korrektur"),
                                                  QStringLiteral("1200>1500 -80.00 b1/- 2026-05-07 2026-05-04 #17 Korrektur")}));
    EXPECT_EQ(saldenAbweichungen(onr), QStringList());
}

TEST_F(RueckBuchungTest, ReserveBankAccountChosenOnShowOnlyWhenThereIsOne)
{
    int pos = 0;
    const int onr = haus(&pos);
    auto w = assistent(onr, 30000);
    EXPECT_EQ(w->RlbKnr(), 1500);
    EXPECT_TRUE(w->RlbKontoLabel->text().startsWith(QStringLiteral("1500  Festgeld")));

    (void)bestandskonto(onr, pos, 1600, QStringLiteral("Sparbuch"));
    // A second reserve bank account makes the choice ambiguous, so a freshly prepared wizard must
    // select none (-1) rather than the first one found, and posting is refused until the user
    // picks one.
    w = assistent(onr, 30000);
    EXPECT_EQ(w->RlbKnr(), -1);
    EXPECT_EQ(w->RlbKontoLabel->text(), QStringLiteral("Noch kein Konto ausgewählt..."));
    EXPECT_TRUE(w->RlbSaldoLabel->text().isEmpty());
    w->BuchenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Bitte wählen Sie ein RLB-Konto aus.")});

    QString titel;
    // KontoWaehlen stands in for the account selection and is called with the house, the position
    // and the title. The returned account number becomes the wizard's choice.
    w->KontoWaehlen = [&](int, int p, const QString& t) -> std::optional<int> {
        EXPECT_EQ(p, pos);
        titel = t;
        return 1600;
    };
    w->KontoClick();
    // The house number is padded with zeros to three digits, so house 7 would appear as "007".
    EXPECT_EQ(titel, QStringLiteral("Rücklagen-Bestandskonten Haus %1 (Rücklagen)").arg(onr, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(w->RlbKnr(), 1600);
    // Recorded messages accumulate, so the earlier refusal has to be cleared before the list can
    // prove that this run raised none.
    messages->clear();
    w->BuchenClick();
    EXPECT_TRUE(messages->texts().isEmpty());
    // Both boxes are ticked, so index 0 is the reserve posting and index 1 the transfer; its first
    // nine characters are the two accounts.
    EXPECT_EQ(buchungen(onr).value(1).left(9), QStringLiteral("1600>1200"));
}

TEST_F(RueckBuchungTest, StartedFromAReserveBankAccount)
{
    int pos = 0;
    const int onr = haus(&pos);
    (void)bestandskonto(onr, pos, 1600, QStringLiteral("Sparbuch"));
    auto w = assistent(onr, 1600, 22, pos);
    EXPECT_FALSE(w->Buch1CBox->isChecked());
    EXPECT_TRUE(w->Buch2CBox->isChecked());
    EXPECT_EQ(w->RCBox->currentText(), QStringLiteral("Rücklagen"));
    EXPECT_EQ(w->AktPosition().nr, pos);
    EXPECT_EQ(w->RlbKnr(), 1600) << "the account started from, though the position has two";
    // Vorbereiten() replaces the reserve bank account 1600 as booking account with the one for the
    // direction: 30000 for an addition, 30100 for a withdrawal. The account started from lives on
    // in RlbKnr().
    EXPECT_EQ(w->Buchungskonto, 30000);
    w->BuchenClick();
    EXPECT_EQ(buchungen(onr), QStringList{QStringLiteral("1600>1200 500.00 b-/1 2026-05-04 2026-05-04 #17 Zuführung Rücklagen")});

    // A withdrawal started from it: the booking account follows the direction.
    w = assistent(onr, 1600, 22, pos, RLRichtung::Entnahme);
    EXPECT_TRUE(w->EntnRadio->isChecked());
    EXPECT_EQ(w->Buchungskonto, 30100);
}

TEST_F(RueckBuchungTest, TheValueDateFollowsThePostingDateUntilItIsFixed)
{
    const int onr = haus();
    auto w = assistent(onr, 30100);
    w->BDatumDateTimePicker->setDate(QDate(2026, 6, 1));
    EXPECT_EQ(w->WertDatum(), QDate(2026, 6, 1));
    EXPECT_EQ(w->WDatumLabel->text(), QStringLiteral("W-Datum = 01.06.2026"));

    QDate gezeigt;
    // Returning true accepts the date written to `wd` and fixes it. The date passed in is the one
    // currently valid, here 1 June, which had followed the posting date.
    w->WDatumWaehlen = [&](int h, const QDate& d, QDate& wd) {
        EXPECT_EQ(h, onr);
        gezeigt = d;
        wd = QDate(2026, 6, 3);
        return true;
    };
    w->WDatumClick();
    EXPECT_EQ(gezeigt, QDate(2026, 6, 1));
    // Moving the posting date to 9 June no longer drags the value date along, so the posting
    // carries 2026-06-09 as its date and 2026-06-03 as its value date.
    w->BDatumDateTimePicker->setDate(QDate(2026, 6, 9));
    EXPECT_EQ(w->WertDatum(), QDate(2026, 6, 3));
    w->Buch2CBox->setChecked(false);
    w->BuchenClick();
    EXPECT_EQ(buchungen(onr), QStringList{QStringLiteral("840>30100 500.00 b-/- 2026-06-09 2026-06-03 #17 Entnahme Rücklagen")});

    // A new run starts unfixed again.
    w->Vorbereiten();
    EXPECT_FALSE(w->WertDatumFest());
    w->BDatumDateTimePicker->setDate(QDate(2026, 7, 1));
    EXPECT_EQ(w->WertDatum(), QDate(2026, 7, 1));
}

TEST_F(RueckBuchungTest, ChecksOfBuchenInOrder)
{
    int pos = 0;
    const int onr = haus(&pos);
    (void)bestandskonto(onr, pos, 1600, QStringLiteral("Sparbuch"));
    struct Fall
    {
        const char* name;
        std::function<void(TRLBuchenDlg&)> eingabe;
        QString meldung;
    };
    // The inputs of the first three cases also violate a later check, so the reported message
    // shows which check comes first. The house has two reserve bank accounts and none is chosen,
    // which is why untouched input in the fourth case ends at the account check.
    const Fall faelle[] = {
        {"no text before zero amounts",
         [](TRLBuchenDlg& w) {
             w.TextCBox->setEditText(QString());
             w.Betrag1Edit->SetValue(0);
             w.Betrag2Edit->SetValue(0);
         },
         QStringLiteral("Bitte geben Sie einen Buchungstext ein.")},
        {"amount 1 before amount 2", [](TRLBuchenDlg& w) { w.Betrag1Edit->SetValue(0); w.Betrag2Edit->SetValue(0); },
         QStringLiteral("Bitte geben Sie einen Betrag ein.")},
        {"amount 2 before the reserve bank account", [](TRLBuchenDlg& w) { w.Betrag2Edit->SetValue(0); },
         QStringLiteral("Bitte geben Sie einen Betrag ein.")},
        {"the reserve bank account", [](TRLBuchenDlg&) {}, QStringLiteral("Bitte wählen Sie ein RLB-Konto aus.")},
        {"neither box",
         [](TRLBuchenDlg& w) {
             w.Buch1CBox->setChecked(false);
             w.Buch2CBox->setChecked(false);
         },
         QStringLiteral("Bitte klicken Sie an, welche Buchung(en) Sie durchführen möchten.")},
    };
    for (const Fall& f : faelle) {
        // A new wizard for each case keeps the changed input of one case from leaking into the
        // next.
        auto w = assistent(onr, 30000);
        f.eingabe(*w);
        messages->clear();
        w->BuchenClick();
        EXPECT_EQ(messages->texts(), QStringList{f.meldung}) << f.name;
        EXPECT_NE(w->result(), QDialog::Accepted) << f.name;
    }
    EXPECT_EQ(buchungen(onr), QStringList());
}

TEST_F(RueckBuchungTest, ARefusedPostingLeavesNothingWritten)
{
    const int onr = haus();
    // GEN_ID with step 0 reads the generator without advancing it. Firebird generators are not
    // subject to transactions, so a number drawn for a posting stays used even after that posting
    // is rolled back.
    const int vorher = int(num(QStringLiteral("SELECT GEN_ID(BUCHUNG_BNR_GEN, 0) FROM RDB$DATABASE")));
    auto w = assistent(onr, 30000);
    int aufrufe = 0;
    // Schreiber replaces the step that writes a posting. The first call really writes through
    // DM_2, the second returns -1 as a refusal, so there is a genuine first posting to take back.
    w->Schreiber = [&](const TBuchungDaten& b) {
        ++aufrufe;
        if (aufrufe == 2)
            return -1;
        int op = -1;
        return DM_2->WriteBuchung(b, op);
    };
    w->BuchenClick();
    EXPECT_EQ(aufrufe, 2);
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(messages->texts()[0],
              QStringLiteral("Die Buchung \"Vom Girokonto (B-Konto) auf Festgeldkonto/Sparbuch (Rücklagen-Bestandskonto RLB-Konto) "
                             "übertragen\" wurde abgelehnt. Es wurde nichts gebucht."));
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->UmbuchungBNR, -1);
    // The commit makes anything still pending permanent. A first posting left in the open
    // transaction would therefore show up in the following check.
    mainConn().commitRetaining();
    EXPECT_EQ(buchungen(onr), QStringList()) << "the first posting went with the refused second";
    EXPECT_EQ(saldenAbweichungen(onr), QStringList());
    // The generator has moved on although no posting exists, which proves that the first one was
    // written and then undone, not merely skipped.
    EXPECT_GT(num(QStringLiteral("SELECT GEN_ID(BUCHUNG_BNR_GEN, 0) FROM RDB$DATABASE")), vorher);

    // The same run again with the writer willing: both postings.
    w->Schreiber = [](const TBuchungDaten& b) {
        int op = -1;
        return DM_2->WriteBuchung(b, op);
    };
    messages->clear();
    // The retry uses the same wizard and its unchanged input, so a refusal must leave it fully
    // usable.
    w->BuchenClick();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(buchungen(onr).size(), 2);
    EXPECT_EQ(saldenAbweichungen(onr), QStringList());
}

TEST_F(RueckBuchungTest, OnlineModeWorksOnTheStatementLine)
{
    int pos = 0, rueckbkto = 0;
    const int onr = haus(&pos, &rueckbkto);
    (void)bestandskonto(onr, pos, 1600, QStringLiteral("Sparbuch"));
    // The mode is needed only while the constructor runs. OnlineModus() stays true after the
    // global has been reset, so the wizard keeps its own copy.
    BankingModus = true;
    auto w = std::make_unique<TRLBuchenDlg>();
    BankingModus = false;
    ASSERT_TRUE(w->OnlineModus());
    w->Haus = onr;
    w->Buchungskonto = 1500;
    // Online, the reserve bank account comes from this key of the statement line. That is why 1500
    // is selected although the position has two accounts, a case in which the normal wizard
    // selects none.
    w->RueckBKto = rueckbkto;
    w->Richtung = RLRichtung::Zufuehrung;
    w->AndereGesperrt = true;
    w->Banken = {1};
    w->BankNr = 1;
    w->BankKnr = 1200;
    w->Datum = w->WDatum = kTag;
    w->Betrag1 = w->Betrag2 = Money::parse(QStringLiteral("1000"));
    w->Text = QStringLiteral("Festgeld Anlage");
    w->Vorbereiten();
    EXPECT_FALSE(w->Buch1CBox->isChecked());
    EXPECT_TRUE(w->Buch2CBox->isChecked());
    EXPECT_FALSE(w->HinweisLabel->isHidden());
    EXPECT_TRUE(w->KBtn->isHidden());
    EXPECT_EQ(w->RCBox->count(), 1);
    EXPECT_FALSE(w->RCBox->isEnabled());
    EXPECT_FALSE(w->BankCBox->isEnabled());
    EXPECT_TRUE(w->Betrag2Edit->isReadOnly());
    EXPECT_FALSE(w->EntnRadio->isEnabled());
    EXPECT_EQ(w->RlbKontoLabel->text(), QStringLiteral("Festgeld"));
    EXPECT_EQ(w->RlbKnr(), 1500) << "the line's reserve bank account, not a choice among two";
    EXPECT_EQ(w->TextCBox->currentText(), QStringLiteral("Festgeld Anlage"));

    // Box 1 already starts unticked, so now neither box is set. Online this gives a message of its
    // own that insists on the transfer, since the statement line is itself that movement.
    w->Buch2CBox->setChecked(false);
    w->BuchenClick();
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Bitte \"Vom Girokonto (B-Konto) auf Festgeldkonto/Sparbuch (Rücklagen-Bestandskonto RLB-Konto) "
                                         "übertragen\" anklicken.")});
    EXPECT_EQ(buchungen(onr), QStringList());
    w->Buch2CBox->setChecked(true);
    w->BuchenClick();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // BelegNr was never set in this test, so the voucher column is empty and prints as "#-".
    EXPECT_EQ(buchungen(onr), QStringList{QStringLiteral("1500>1200 1000.00 b-/1 2026-05-04 2026-05-04 #- Festgeld Anlage")});
}

/// The posting dialog's hand-overs, installed as the program installs them for every posting dialog.
class RueckBuchungUebergabeTest : public RueckBuchungTest
{
protected:
    void SetUp() override
    {
        RueckBuchungTest::SetUp();
        // The hook is global to the program. The previous one is saved and put back in TearDown so
        // that other tests get their posting dialogs unchanged.
        m_vorher = BuchenDlgErweitern();
        // The hook must be in place before a TBuchenDlg is constructed, since the tests expect
        // both callbacks to be set right after construction.
        BuchenDlgErweitern() = [](TBuchenDlg& b) { RuecklagenAssistentEinrichten(b); };
    }
    void TearDown() override
    {
        BuchenDlgErweitern() = m_vorher;
        RueckBuchungTest::TearDown();
    }

private:
    std::function<void(TBuchenDlg&)> m_vorher;
};

TEST_F(RueckBuchungUebergabeTest, TheReservesButtonAndTheReserveAccountRuleReachTheWizard)
{
    const int onr = haus();
    TBuchenDlg dlg;
    ASSERT_TRUE(dlg.RuecklagenAssistent);
    ASSERT_TRUE(dlg.Ruecklagen);
    dlg.BuchenVorbereiten();
    dlg.SetAnsicht(1);
    EXPECT_TRUE(dlg.RuecklagenBtn->isEnabled());

    // The button without a reserve account in the entry: the wizard on 30000.
    {
        // The driver has to be armed before the click, because the click blocks while the modal
        // wizard is open. pending() == 0 afterwards proves that the wizard did appear and the step
        // ran.
        ModalDriver driver;
        driver.then<TRLBuchenDlg>([&](TRLBuchenDlg& w) {
            EXPECT_EQ(w.Haus, onr);
            EXPECT_TRUE(w.ZufRadio->isChecked());
            EXPECT_EQ(w.Buchungskonto, 30000);
            EXPECT_TRUE(w.Buch1CBox->isChecked());
            w.Betrag1Edit->SetValue(300);
            w.Betrag2Edit->SetValue(300);
            w.BelegSpin->setValue(40);
            w.BuchenClick();
        });
        dlg.RuecklagenBtn->click();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty());
    }
    const int umbuchung = int(num(QStringLiteral("SELECT MAX(BNR) FROM BUCHUNG WHERE ONRSOLL = %1").arg(onr)));
    EXPECT_EQ(buchungen(onr).size(), 2);
    EXPECT_EQ(dlg.Letzte().Haus.value(0), umbuchung) << "posting 2 heads the recent postings";
    // The wizard posted under voucher 40, so the dialog takes that number back and moves on to 41.
    // The next run is then expected to use "#41" without further input.
    EXPECT_EQ(dlg.Beleg().wert(), 41);

    // Saving an entry on the withdrawal account: the question, then the wizard on a withdrawal.
    dlg.KtoSMaskEdit->setText(QStringLiteral("840"));
    // Setting text from code does not move the focus, so the exit handlers that take over accounts
    // and amount are called by hand.
    dlg.KtoSMaskEditOnExit();
    dlg.KtoHMaskEdit->setText(QStringLiteral("30100"));
    dlg.KtoHMaskEditExit();
    dlg.BTextCBox->setEditText(QStringLiteral("Dachreparatur"));
    dlg.BetragNumberEdit->setText(QStringLiteral("120,00"));
    dlg.BetragExit();
    messages->clear();
    // The reply to the question raised by OKBtnClick() is set beforehand, as the question comes
    // before the wizard opens.
    messages->answer(mrYes);
    {
        ModalDriver driver;
        driver.then<TRLBuchenDlg>([&](TRLBuchenDlg& w) {
            EXPECT_TRUE(w.EntnRadio->isChecked());
            EXPECT_EQ(w.Buchungskonto, 30100);
            EXPECT_EQ(w.TextCBox->currentText(), QStringLiteral("Dachreparatur"));
            EXPECT_DOUBLE_EQ(w.Betrag1Edit->Value(), 120);
            w.BuchenClick();
        });
        dlg.OKBtnClick();
        EXPECT_EQ(driver.pending(), 0);
    }
    // The dates come from the dialog here, not from kTag. QString::arg() replaces both occurrences
    // of %1, so date and value date are expected to be equal.
    EXPECT_EQ(buchungen(onr).mid(2), (QStringList{QStringLiteral("840>30100 120.00 b-/- %1 %1 #41 Dachreparatur").arg(dlg.BuchDatum().toString(Qt::ISODate)),
                                                  QStringLiteral("1200>1500 120.00 b1/- %1 %1 #41 Dachreparatur").arg(dlg.BuchDatum().toString(Qt::ISODate))}));
    EXPECT_TRUE(dlg.KtoSMaskEdit->text().isEmpty()) << "the entry is reset";
    EXPECT_EQ(saldenAbweichungen(onr), QStringList());

    // Cancelled: nothing comes back, the entry stays.
    {
        ModalDriver driver;
        driver.then<TRLBuchenDlg>([](TRLBuchenDlg& w) { w.reject(); });
        dlg.RuecklagenBtn->click();
    }
    EXPECT_EQ(buchungen(onr).size(), 4);
}

TEST_F(RueckBuchungUebergabeTest, AnOnlineStatementLineReachesTheWizard)
{
    int pos = 0, rueckbkto = 0;
    const int onr = haus(&pos, &rueckbkto);
    // Unlike in the wizard-only test, the mode stays on: the wizard is created later, inside
    // BookOnlineUmsatz(), and must find it set then. TearDown clears it.
    BankingModus = true;
    TBuchenDlg dlg;
    dlg.OnlineBankNr = 1;
    dlg.OnlineBankKnr = 1200;
    dlg.OnlineBankText = QStringLiteral("Giro");
    dlg.BuchenVorbereiten();
    dlg.OnlineLaufBeginnen();
    exec(QStringLiteral("INSERT INTO BAUSZUG940 (NR, STATUS, DATUM, BETRAG, SH, NAMEKUNDE, VZWECK1, BKONTOC, ONR, KNR, RUECKBKTO, GEBUCHT) "
                        "VALUES (9001, 6, '2026-05-04', 750, 'S', 'Sparkasse', 'Festgeld Anlage', 1, %1, 1500, %2, 'N')")
             .arg(onr)
             .arg(rueckbkto));
    mainConn().commitRetaining();
    reports::QueryDataset& ds = DM_2->MT940IBDataSet;
    ds.open();
    // BookOnlineUmsatz() receives no line number, so the shared dataset has to stand on row 9001
    // before the call.
    ASSERT_TRUE(ds.locate(QStringLiteral("NR"), db::DbValue(int64_t(9001))));
    bool gebucht = false;
    {
        ModalDriver driver;
        driver.then<TRLBuchenDlg>([&](TRLBuchenDlg& w) {
            EXPECT_TRUE(w.OnlineModus());
            EXPECT_FALSE(w.Buch1CBox->isChecked());
            EXPECT_TRUE(w.ZufRadio->isChecked());
            EXPECT_EQ(w.RlbKnr(), 1500);
            // Online only the transfer is ticked at first. Adding box 1 yields two postings from
            // the single line of 750: the reserve posting and the transfer.
            w.Buch1CBox->setChecked(true);
            w.BuchenClick();
        });
        gebucht = dlg.BookOnlineUmsatz(false, 6);
        EXPECT_EQ(driver.pending(), 0);
    }
    // Cleaning up comes before the assertions, because a failing ASSERT leaves the test at once
    // and would keep the committed row 9001 in the table.
    ds.close();
    exec(QStringLiteral("DELETE FROM BAUSZUG940 WHERE NR = 9001"));
    mainConn().commitRetaining();
    ASSERT_TRUE(gebucht);
    const QStringList b = buchungen(onr);
    ASSERT_EQ(b.size(), 2);
    const int beleg = dlg.Beleg().wert();
    // The voucher number depends on the dialog's counter, so it is read from there; zero or less
    // is expected as an empty column, printed as "-".
    EXPECT_EQ(b[0], QStringLiteral("30000>840 750.00 b-/- 2026-05-04 2026-05-04 #%1 Festgeld Anlage")
                        .arg(beleg > 0 ? QString::number(beleg) : QStringLiteral("-")));
    // The 22 characters cover accounts, amount and banks up to the following blank, leaving dates,
    // voucher and text out of the comparison.
    EXPECT_EQ(b[1].left(22), QStringLiteral("1500>1200 750.00 b-/1 "));
    // The dialog gets the transfer's number back as its last posting, not that of the reserve
    // posting; the transfer is written second and so has the highest BNR.
    EXPECT_EQ(dlg.LetzteBnr, int(num(QStringLiteral("SELECT MAX(BNR) FROM BUCHUNG WHERE ONRSOLL = %1").arg(onr))));
    EXPECT_EQ(dlg.OnlineText, QStringLiteral("Festgeld Anlage"));
    EXPECT_EQ(dlg.OnlineGegenkonto, 1500);
    EXPECT_EQ(saldenAbweichungen(onr), QStringList());
}

TEST_F(RueckBuchungTest, Screenshot)
{
    int pos = 0;
    const int onr = haus(&pos);
    auto w = assistent(onr, 30000);
    // The field is set after the helper has already prepared the wizard, so a second Vorbereiten()
    // is needed for it to take effect.
    w->MitKAuszugNr = true;
    w->Vorbereiten();
    w->show();
    // The house caption begins with the house's kind: "Haus" stands once.
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Buchungsassistent Haus %1").arg(onr, 3, 10, QChar(u'0'))))
        << w->windowTitle().toStdString();
    EXPECT_FALSE(w->windowTitle().contains(QStringLiteral("Haus Haus"))) << w->windowTitle().toStdString();
    w->grab().save(bilderOrdner() + QStringLiteral("/rl_buchen_dlg.png"));
    // Positions are mapped to the wizard's own coordinates, since the y of a widget is relative to
    // its parent and would not compare across different containers.
    const auto hoehe = [&](QWidget* x) { return x->mapTo(w.get(), QPoint(0, 0)).y(); };
    EXPECT_LT(hoehe(w->RlbKontoLabel), hoehe(w->BankCBox)) << "an addition moves money onto the reserve bank account";
    // Switching the direction must rearrange the visible wizard at once: the source of the money
    // stands above its destination, so the two accounts trade places.
    w->EntnRadio->setChecked(true);
    EXPECT_GT(hoehe(w->RlbKontoLabel), hoehe(w->BankCBox)) << "a withdrawal moves it onto the current account";
    w->grab().save(bilderOrdner() + QStringLiteral("/rl_buchen_dlg_entnahme.png"));
    w->hide();
}

} // namespace
} // namespace kovaro::test
