// Interest postings on a reserve bank account: the posting and its split rows as one unit, the
// refusals, a change that deletes, adds and updates split rows, and the dialog as the interest page
// of the reserve bank account editor opens it.
#include "rueck_fixture.h"

#include "association/rl_zinsen.h"
#include "association/ui/rl_zinsen_dlg.h"
#include "association/ui/rueck_kto_ed_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/number_edit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Drives the dialog without opening it modally: neu fills its public fields and calls BeginNew,
// betraege enters amounts, and OkClick stores or refuses. The static readers then fetch the stored
// rows by SQL, so the checks do not rely on what the dialog displays.
class RLZinsenTest : public RueckTest
{
protected:
    /// A house with its position (reserve account 840) and the reserve bank account 1500.
    int haus(int* pos = nullptr)
    {
        const int onr = wegHaus();
        const int p = erstePosition(onr);
        (void)bestandskonto(onr, p, 1500, QStringLiteral("Festgeld"));
        // Callers that need just the house can leave the position out.
        if (pos)
            *pos = p;
        return onr;
    }
    /// The dialog on a new posting of that account.
    static std::unique_ptr<TBuchRLZinsenDlg> neu(int onr, int pos)
    {
        auto d = std::make_unique<TBuchRLZinsenDlg>(pos);
        // The house, both accounts and the date are set before BeginNew, which starts the posting
        // from them; the value date, for example, is the same as Datum afterwards.
        d->Haus = onr;
        d->Rla = 1500;
        d->Rlp = 840;
        d->Datum = QDate(2026, 12, 31);
        d->BeginNew();
        return d;
    }
    static void betraege(TBuchRLZinsenDlg& d, std::initializer_list<double> werte)
    {
        // The amount fields count from 1, matching the item kinds 1 to 6, so at most six values
        // fit. Fields beyond the end of the list keep what they had: {110, 0, 5} leaves fields 4
        // to 6 alone.
        int i = 1;
        for (double w : werte)
            d.BetragEdit[size_t(i++)]->SetValue(w);
        // Brings the displayed total in line with the new amounts before a test reads it.
        d.UpdateSumme();
    }
    /// The split rows of a posting: kind=amount, by kind.
    static QStringList teile(int bnr)
    {
        // The fourth part is OPNR, in which the split rows carry the house number. Missing values
        // show as a dash, because one NULL would blank the whole line.
        return column(QStringLiteral("SELECT COALESCE(ARTOP, '-') || '=' || BETRAG || ' ' || KNR || ' ' || COALESCE(OPNR, '-') || ' ' || "
                                     "COALESCE(MWSTOP, '-') FROM BUCHZAHL WHERE BNR = %1 ORDER BY ARTOP")
                          .arg(bnr));
    }
    static QString buchung(int bnr)
    {
        // ARTOP, KNROP and MWSTOP are joined without blanks, so 0, 0 and 0.00 read as "000.00". A
        // NULL in any column makes the result NULL and the comparison fails.
        return text(QStringLiteral("SELECT ONRSOLL || '/' || ONRHABEN || ' ' || KSOLL || '>' || KHABEN || ' ' || ARTSOLL || '/' || ARTHABEN "
                                   "|| ' ' || BETRAG || ' ' || ARTOP || KNROP || MWSTOP || ' ' || DATUM || ' ' || WDATUM || ' ' || TEXT "
                                   "FROM BUCHUNG WHERE BNR = %1")
                        .arg(bnr));
    }
    // Recomputes each account's balance from its postings and lists the accounts whose stored
    // KBRUTTO differs, so an empty list means they agree. Classes 1, 20 to 24 and 30 count debit
    // minus credit, the others the reverse: account 840 of class 27 credited with 75.00 gives -1 *
    // (0 - 75.00) = 75.00.
    static QStringList saldenAbweichungen(int onr)
    {
        return column(QStringLiteral(
                          "SELECT K.KNR || ': ' || COALESCE(K.KBRUTTO, 0) FROM KONTEN K WHERE K.ONR = %1 AND COALESCE(K.KBRUTTO, 0) <> "
                          "IIF(K.KKLASSE = 1 OR K.KKLASSE BETWEEN 20 AND 24 OR K.KKLASSE = 30, 1, -1) * "
                          "((SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG B WHERE B.ONRSOLL = K.ONR AND B.KSOLL = K.KNR) - "
                          " (SELECT COALESCE(SUM(BETRAG), 0) FROM BUCHUNG B WHERE B.ONRHABEN = K.ONR AND B.KHABEN = K.KNR))")
                          .arg(onr));
    }
};

TEST_F(RLZinsenTest, ANewPostingIsOnePostingWithItsSplitRows)
{
    int pos = 0;
    const int onr = haus(&pos);
    auto d = neu(onr, pos);
    EXPECT_EQ(d->NameLabel[1]->text(), QStringLiteral("Zinsen"));
    EXPECT_EQ(d->NameLabel[3]->text(), QStringLiteral("Solidaritätszuschlag"));
    EXPECT_TRUE(d->BetragEdit[1]->text().isEmpty()) << "amounts start empty";
    d->TextCBox->setEditText(QStringLiteral("Zinsen 2026"));
    // Kind 2 is a deduction and is entered negative, so the total is 100 - 25 = 75,00.
    betraege(*d, {100, -25});
    EXPECT_EQ(d->SummeEdit->text().trimmed(), QStringLiteral("75,00"));
    d->OkClick();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    const int bnr = d->Bnr();
    // Both sides belong to the same house: the bank account 1500 is debited and the reserve
    // account 840 credited with the total, not with the single amounts.
    EXPECT_EQ(buchung(bnr), QStringLiteral("%1/%1 1500>840 22/27 75.00 000.00 2026-12-31 2026-12-31 Zinsen 2026").arg(onr));
    // The four fields left empty produce no split rows, and the two rows add up to the 75.00 of
    // the posting.
    EXPECT_EQ(teile(bnr), (QStringList{QStringLiteral("1=100.00 1500 %1 -").arg(onr), QStringLiteral("2=-25.00 1500 %1 -").arg(onr)}));
    EXPECT_EQ(saldenAbweichungen(onr), QStringList());
    EXPECT_EQ(text(QStringLiteral("SELECT KBRUTTO FROM KONTEN WHERE ONR = %1 AND KNR = 840").arg(onr)), QStringLiteral("75.00"));
}

TEST_F(RLZinsenTest, RefusalsWriteNothing)
{
    int pos = 0;
    const int onr = haus(&pos);
    struct Fall
    {
        const char* name;
        QString text;
        std::initializer_list<double> werte;
        QString meldung;
    };
    const QString betragFehlt = QStringLiteral("Bitte einen Betrag eingeben (\"B\" klicken).");
    const Fall faelle[] = {
        {"no text, before the amounts", QString(), {}, QStringLiteral("Bitte einen Text eingeben.")},
        {"all six amounts 0", QStringLiteral("Zinsen"), {0, 0, 0, 0, 0, 0}, betragFehlt},
        {"a total of 0", QStringLiteral("Zinsen"), {100, -100}, betragFehlt},
    };
    for (const Fall& f : faelle) {
        auto d = neu(onr, pos);
        d->TextCBox->setEditText(f.text);
        betraege(*d, f.werte);
        // Drops the messages of the case before, so the comparison sees what this case reported.
        messages->clear();
        d->OkClick();
        EXPECT_EQ(messages->texts(), QStringList{f.meldung}) << f.name;
        EXPECT_NE(d->result(), QDialog::Accepted) << f.name;
    }
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ONRSOLL = %1").arg(onr)), 0);
}

TEST_F(RLZinsenTest, AChangeDeletesAddsAndUpdatesSplitRowsAndLeavesOtherKindsAlone)
{
    int pos = 0;
    const int onr = haus(&pos);
    auto d = neu(onr, pos);
    d->TextCBox->setEditText(QStringLiteral("Zinsen"));
    betraege(*d, {100, -25});
    d->OkClick();
    const int bnr = d->Bnr();
    // Kind 7 lies outside the six kinds the dialog edits, so the row has to be put in by SQL. It
    // stands for a split row that a change must neither show nor touch.
    exec(QStringLiteral("INSERT INTO BUCHZAHL (BNR, KNR, BETRAG, OPNR, ARTOP) VALUES (%1, 1500, 9.99, %2, 7)").arg(bnr).arg(onr));
    mainConn().commitRetaining();

    auto e = std::make_unique<TBuchRLZinsenDlg>(pos);
    e->Haus = onr;
    ASSERT_TRUE(e->BeginEdit(bnr));
    EXPECT_EQ(e->TextCBox->currentText(), QStringLiteral("Zinsen"));
    EXPECT_DOUBLE_EQ(e->BetragEdit[1]->Value(), 100);
    EXPECT_DOUBLE_EQ(e->BetragEdit[2]->Value(), -25);
    EXPECT_EQ(e->SummeEdit->text().trimmed(), QStringLiteral("75,00")) << "the kind outside 1..6 is not shown";
    // One save covers the three paths: kind 1 is updated from 100 to 110, kind 2 set to 0 loses
    // its row, and kind 3 with 5 gains one.
    betraege(*e, {110, 0, 5});
    e->DatumEdit->setDate(QDate(2026, 12, 30));
    e->OkClick();
    ASSERT_EQ(e->result(), QDialog::Accepted);
    EXPECT_EQ(teile(bnr), (QStringList{QStringLiteral("1=110.00 1500 %1 -").arg(onr), QStringLiteral("3=5.00 1500 %1 -").arg(onr),
                                      QStringLiteral("7=9.99 1500 %1 -").arg(onr)}));
    // The new total is 110 + 5 = 115.00, without the 9.99 of kind 7. The value date has followed
    // the changed posting date.
    EXPECT_EQ(buchung(bnr), QStringLiteral("%1/%1 1500>840 22/27 115.00 000.00 2026-12-30 2026-12-30 Zinsen").arg(onr));
    EXPECT_EQ(saldenAbweichungen(onr), QStringList());
}

TEST_F(RLZinsenTest, AFailingSplitRowLeavesNeitherPostingNorRows)
{
    int pos = 0;
    const int onr = haus(&pos);
    // Makes the house permanent, so the rollback in the clean-up below cannot take it away, and
    // ends the transaction before the trigger is created.
    mainConn().commit();
    exec(QStringLiteral("CREATE EXCEPTION RLZINS_TEST_FEHLER 'split row refused'"));
    // Refuses the amount -25 and nothing else, so the posting and the row of 100 can be written
    // before the second row fails. That is the half-finished state the dialog has to undo.
    exec(QStringLiteral("CREATE TRIGGER RLZINS_TEST_BI FOR BUCHZAHL BEFORE INSERT POSITION 99 AS BEGIN IF (NEW.BETRAG = -25) THEN "
                        "EXCEPTION RLZINS_TEST_FEHLER; END"));
    mainConn().commit();
    // Runs on an early return from an ASSERT as well, so the trigger cannot disturb later tests.
    // The trigger goes before the exception because it refers to it.
    const auto aufraeumen = qScopeGuard([] {
        mainConn().rollback();
        exec(QStringLiteral("DROP TRIGGER RLZINS_TEST_BI"));
        exec(QStringLiteral("DROP EXCEPTION RLZINS_TEST_FEHLER"));
        mainConn().commit();
    });

    auto d = neu(onr, pos);
    d->TextCBox->setEditText(QStringLiteral("Zinsen"));
    betraege(*d, {100, -25});
    d->OkClick();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Die Zinsbuchung konnte nicht gespeichert werden.")));
    EXPECT_NE(d->result(), QDialog::Accepted);
    // Anything the dialog had left pending would become permanent here and be counted below,
    // instead of disappearing with a later rollback.
    mainConn().commitRetaining();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ONRSOLL = %1").arg(onr)), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHZAHL WHERE KNR = 1500 AND OPNR = %1").arg(onr)), 0);
    EXPECT_EQ(saldenAbweichungen(onr), QStringList());
}

TEST_F(RLZinsenTest, DatesFollowThePostingDateAndTheValueDateDialog)
{
    int pos = 0;
    const int onr = haus(&pos);
    auto d = neu(onr, pos);
    EXPECT_EQ(d->WertDatum(), QDate(2026, 12, 31));
    // The replaceable function stands in for the value date dialog: it receives the house and the
    // current posting date, writes the choice to its last argument and returns whether it was
    // confirmed.
    d->WDatumWaehlen = [&](int h, const QDate& datum, QDate& w) {
        EXPECT_EQ(h, onr);
        EXPECT_EQ(datum, QDate(2026, 12, 31));
        w = QDate(2027, 1, 2);
        return true;
    };
    d->WDatumClick();
    EXPECT_EQ(d->WDatumLabel->text(), QStringLiteral("02.01.2027"));
    d->WDatumWaehlen = [](int, const QDate&, QDate&) { return false; };
    d->WDatumClick();
    EXPECT_EQ(d->WertDatum(), QDate(2027, 1, 2)) << "cancel leaves it";
    // Overrides even the value date picked by hand above, so a user who wants a different one has
    // to choose it after the posting date.
    d->DatumEdit->setDate(QDate(2026, 12, 28));
    EXPECT_EQ(d->WertDatum(), QDate(2026, 12, 28)) << "every change of the posting date sets it";
}

TEST_F(RLZinsenTest, TheEditorsInterestPageOpensTheDialog)
{
    int pos = 0;
    const int onr = haus(&pos);
    // haus created one reserve bank account for this new house, so the highest NR is that
    // account's row.
    const int nr = int(num(QStringLiteral("SELECT MAX(NR) FROM RUECKBKT WHERE ONR = %1").arg(onr)));
    TRueckKtoEdDlg ed;
    ed.Haus = onr;
    ed.RueckPos = pos;
    ed.AbrechnenModus = true;
    ed.Zeitraum = QStringLiteral("01.01.2026 bis 31.12.2026");
    ASSERT_TRUE(ed.BeginEdit(nr));
    EXPECT_TRUE(ed.ZinsNeuBtn->isEnabled());

    QDate start;
    // The action is queued first because ZinsNeuClick returns only after the modal dialog has
    // closed. A pending count of 0 afterwards proves that the dialog really opened; the start date
    // is noted before the action changes it.
    const auto buchen = [&](const char* text, double betrag, const QDate& datum) {
        ModalDriver driver;
        driver.then<TBuchRLZinsenDlg>([&](TBuchRLZinsenDlg& d) {
            start = d.DatumEdit->date();
            EXPECT_EQ(d.OkBtn->text(), QStringLiteral("&Buchen"));
            EXPECT_TRUE(d.KopfLabel->text().contains(QStringLiteral("Abrechnungszeitraum 01.01.2026 bis 31.12.2026")));
            d.DatumEdit->setDate(datum);
            d.TextCBox->setEditText(QString::fromUtf8(text));
            betraege(d, {betrag});
            d.OkClick();
        });
        ed.ZinsNeuClick();
        EXPECT_EQ(driver.pending(), 0);
    };
    buchen("Zinsen I", 40, QDate(2026, 6, 30));
    EXPECT_EQ(start, QDate(2026, 12, 31)) << "the first new posting starts on the end of the period";
    buchen("Zinsen II", 60, QDate(2026, 12, 31));
    EXPECT_EQ(start, QDate(2026, 6, 30)) << "later ones on the last date used";
    EXPECT_EQ(ed.zinsen().rowCount(), 2);
    EXPECT_EQ(ed.SummeLabel->text(), QStringLiteral("100,00 €"));
    EXPECT_TRUE(ed.Geaendert);

    {
        ModalDriver driver;
        driver.then<TBuchRLZinsenDlg>([&](TBuchRLZinsenDlg& d) {
            EXPECT_EQ(d.OkBtn->text(), QStringLiteral("&Speichern"));
            EXPECT_EQ(d.TextCBox->currentText(), QStringLiteral("Zinsen I"));
            // Turns the first posting into 40 - 10 = 30, which with the 60 of the second gives the
            // 90,00 € expected below.
            betraege(d, {40, -10});
            d.OkClick();
        });
        // Picks by the row of the underlying data; the text check inside the action confirms that
        // row 0 is "Zinsen I".
        ed.zinsGrid()->setCurrentSourceRow(0);
        ed.ZinsBearbeitenClick();
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(ed.SummeLabel->text(), QStringLiteral("90,00 €"));
    EXPECT_EQ(saldenAbweichungen(onr), QStringList());
}

// Checks nothing by itself: it saves a picture of the filled dialog, with a total of 100 - 25 -
// 1.37 = 73,63, for a person to look at.
TEST_F(RLZinsenTest, Screenshot)
{
    int pos = 0;
    const int onr = haus(&pos);
    auto d = neu(onr, pos);
    d->SetKopf(QStringLiteral("Festgeld"), QStringLiteral("Sparkasse München"), QStringLiteral("700 500 00"), QStringLiteral("4711"),
               QStringLiteral("01.01.2026 bis 31.12.2026"));
    d->TextCBox->setEditText(QStringLiteral("Zinsen (abzgl. ZASt., Soli)"));
    betraege(*d, {100, -25, -1.37});
    d->show();
    d->grab().save(bilderOrdner() + QStringLiteral("/rl_zinsen_dlg.png"));
    d->hide();
}

} // namespace
} // namespace kovaro::test
