// The special fee accounts of a house: stored and cleared at once, checked on closing against the
// two switches, and the switches shown ticked when absent.

#include "books_fixture.h"

#include "bookkeeping/ui/spez_konten_dlg.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "support/layout_check.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace kovaro::test {
namespace {

/// House 1 with fee accounts: 4500 and 4600 not allocable, 4700 allocable by the fixed-amount key
/// 10, 4800 allocable by the share key 11. The dialog commits, so every test removes what it wrote.
class SpecialAccountsTest : public BooksTest
{
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE, KKSTNR) VALUES (1, 4500, '04500', 'RL-Gebühren', 1, 3)"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE, KKSTNR) VALUES (1, 4600, '04600', 'Mahngebühren', 1, 3)"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE, KKSTNR, KUSCHLNR1) VALUES (1, 4700, '04700', 'Gebühren', 1, 1, 10)"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE, KKSTNR, KUSCHLNR1) VALUES (1, 4800, '04800', 'Umlage', 1, 1, 11)"));
        // The two keys differ in ART: 3 is the fixed amount, 1 a share. Accounts 4700 and 4800
        // point to them through KUSCHLNR1, and the closing check with an unticked switch depends
        // on that difference.
        exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ, ART) VALUES (10, 1, 'Festbetrag', 3)"));
        exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ, ART) VALUES (11, 1, 'Wohnfläche', 1)"));
        // Committed because the tests roll back on purpose to prove what the dialog stored;
        // uncommitted accounts would vanish with it.
        mainConn().commit();
        // A successful close writes the switches to this file. Removing it brings back the state
        // without stored switches, in which both boxes must show ticked.
        QFile::remove(iniPath(ini::KovaIni));
    }
    void TearDown() override
    {
        dlg.reset();
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM BUSCHLU", "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN",
                                "DELETE FROM KONTEN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        BooksTest::TearDown();
    }
    // Opens the dialog for house 1 with a scripted picker. The lambda reads naechstes at each
    // call, so a test sets the next answer just before choosing; 0 stands for cancelling. The page
    // the dialog asks for is kept in gewaehlteSeite.
    void oeffne()
    {
        dlg = std::make_unique<TSpezKontenDlg>(1);
        dlg->KontoWaehlen = [this](int onr, int, int seite) -> std::optional<std::pair<int, QString>> {
            EXPECT_EQ(onr, 1);
            gewaehlteSeite = seite;
            if (naechstes == 0)
                return std::nullopt;
            return std::make_pair(naechstes, QStringLiteral("0%1 Konto").arg(naechstes));
        };
    }
    // Writes past the dialog and commits. An open dialog is not told about it, so the callers open
    // a new one afterwards.
    static void setze(const char* werte)
    {
        exec(QStringLiteral("UPDATE OBJEKTE SET %1 WHERE ONR = 1").arg(QLatin1String(werte)));
        mainConn().commit();
    }
    /// Closes the dialog; the message of a refusal, empty when it closed.
    QString schliessen()
    {
        messages->clear();
        // Resets the result, so that one dialog can be closed several times in a test and an
        // earlier outcome is not mistaken for the new one. The comparison below ties both signs
        // together: accepted exactly when no message came. Joining with a bar makes a second
        // message visible to the caller.
        dlg->setResult(0);
        dlg->ZurueckBtn->click();
        const QStringList t = messages->texts();
        EXPECT_EQ(dlg->result() == QDialog::Accepted, t.isEmpty());
        return t.join(u'|');
    }
    // Reads with an empty default, so a key that is absent can be told from one stored as false;
    // ReadBool could not show that.
    static bool schalterGeschrieben() { return !kovaIni().ReadString(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTBEWUMLAGE"), QString()).isEmpty(); }

    std::unique_ptr<TSpezKontenDlg> dlg;
    int naechstes = 0;
    int gewaehlteSeite = -1;
};

TEST_F(SpecialAccountsTest, AccountsAreStoredAndClearedAtOnce)
{
    oeffne();
    // A fresh installation shows both switches ticked; a rental house only the residents' tab.
    EXPECT_TRUE(dlg->NichtBewUmlageCheck->isChecked());
    EXPECT_TRUE(dlg->NichtEigUmlageCheck->isChecked());
    EXPECT_TRUE(dlg->Tabs->isTabVisible(0));
    EXPECT_FALSE(dlg->Tabs->isTabVisible(1));
    EXPECT_EQ(dlg->KontoLabels[TSpezKonten::BMahn]->text(), QStringLiteral("Noch nicht zugeordnet..."));

    naechstes = 4500;
    dlg->WaehlenBtns[TSpezKonten::BRueckLas]->click();
    EXPECT_EQ(gewaehlteSeite, 0);
    naechstes = 4600;
    // Called directly, since the owners' tab is not visible for this house. The second page is
    // requested, and the account must land in the owners' column.
    dlg->ChooseSpezKonto(TSpezKonten::EMahn);
    EXPECT_EQ(gewaehlteSeite, 1);
    naechstes = 0; // cancelled
    dlg->ChooseSpezKonto(TSpezKonten::BMahn);
    // Anything the dialog had not committed is undone here, so the values read next prove that
    // each choice was stored at once. The cancelled choice leaves its column empty.
    mainConn().rollback();
    // COALESCE is needed because joining a NULL column would make the whole text NULL.
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(BKTORUECKLAS, 0) || ' ' || COALESCE(BKTOMAHN, 0) || ' ' || COALESCE(EKTORUECKLAS, 0) "
                                  "|| ' ' || COALESCE(EKTOMAHN, 0) FROM OBJEKTE WHERE ONR = 1")),
              QStringLiteral("4500 0 0 4600"));
    EXPECT_EQ(dlg->KontoLabels[TSpezKonten::BRueckLas]->text(), QStringLiteral("04500 Konto"));

    // Clearing writes NULL at once, even when closing is then refused.
    setze("BKTOMAHN = 4700");
    dlg.reset();
    oeffne();
    // On opening, the label is put together from account number and name; after a choice it shows
    // the picker's own text, as with 04500 above.
    EXPECT_EQ(dlg->KontoLabels[TSpezKonten::BMahn]->text(), QStringLiteral("4700 Gebühren"));
    dlg->RueckgaengigBtns[TSpezKonten::BRueckLas]->click();
    EXPECT_EQ(dlg->KontoLabels[TSpezKonten::BRueckLas]->text(), QStringLiteral("Noch nicht zugeordnet..."));
    // Refused because 4700 is allocable while the residents' switch is ticked. The cleared account
    // stays cleared even so, and the switches are not written.
    EXPECT_FALSE(schliessen().isEmpty());
    mainConn().rollback();
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(BKTORUECKLAS, 0) FROM OBJEKTE WHERE ONR = 1")), QStringLiteral("0"));
    EXPECT_FALSE(schalterGeschrieben());

    // Closing with fitting accounts writes both switches.
    dlg->RueckgaengigBtns[TSpezKonten::BMahn]->click();
    // Both residents' accounts are empty now and the owners' 4600 is not allocable, so nothing
    // stands against closing.
    EXPECT_EQ(schliessen(), QString());
    // The default is false, so true can only come from a value the dialog wrote.
    EXPECT_TRUE(kovaIni().ReadBool(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTBEWUMLAGE"), false));
    EXPECT_TRUE(kovaIni().ReadBool(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTEIGUMLAGE"), false));
}

// A fee account with a long name shows it whole, on a second line where the row is too narrow:
// when the dialog opens and when it is chosen. The window keeps its width.
TEST_F(SpecialAccountsTest, ALongAccountNameShowsWhole)
{
    // As long as an account name may be (88 characters).
    const QString name = QStringLiteral("Sonstige nicht umlagefähige Kosten der Verwaltung für Porto, Telefon, Kopien, Bankgebühr");
    // Guards the test data: a shortened name might fit on one line and the wrapping would no
    // longer be tested.
    ASSERT_EQ(name.size(), 88);
    const QString lang = QStringLiteral("42400 ") + name;
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE, KKSTNR) VALUES (1, 42400, '42400', '%1', 1, 3)").arg(name));
    setze("BKTOMAHN = 42400");
    oeffne();
    EXPECT_EQ(dlg->KontoLabels[TSpezKonten::BMahn]->text(), lang);
    // Taken after opening and compared after the choice: the longer label has to grow downwards,
    // not widen the window.
    const int breite = dlg->width();
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("spez_konten_langer_name")));
    // Replaces the scripted picker, whose text would be short, with one that returns the full
    // 88-character name.
    dlg->KontoWaehlen = [&](int, int, int) -> std::optional<std::pair<int, QString>> { return std::make_pair(42400, lang); };
    dlg->ChooseSpezKonto(TSpezKonten::BRueckLas);
    EXPECT_EQ(dlg->KontoLabels[TSpezKonten::BRueckLas]->text(), lang);
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("spez_konten_langer_name_gewaehlt")));
    EXPECT_EQ(dlg->width(), breite);
}

TEST_F(SpecialAccountsTest, ClosingChecksEachSideAndEachAccountAgainstItsSwitch)
{
    const QString gleich = QStringLiteral("Bitte wählen Sie unterschiedliche Konten für Rücklastschrift- und Mahngebühren aus.");
    // One combination of stored accounts and switches, with the message closing must give and the
    // tab that has to be in front after a refusal.
    struct Fall
    {
        const char* name;
        const char* werte;
        bool nichtBew, nichtEig;
        QString meldung; ///< empty: closes
        int tab;
    };
    // A ticked switch demands an account that is not allocable; an unticked one demands a
    // fixed-amount key, so 4700 with key 10 passes and 4800 with key 11 does not. Account 4999 has
    // no row, so its message carries the placeholder of the label instead of a name.
    const Fall faelle[] = {
        {"residents' pair equal", "BKTORUECKLAS = 4500, BKTOMAHN = 4500", true, true, gleich, 0},
        {"owners' pair equal, stored before, residents different", "BKTORUECKLAS = 4500, BKTOMAHN = 4600, EKTORUECKLAS = 4600, EKTOMAHN = 4600",
         true, true, gleich, 1},
        {"allocable account with the switch ticked", "BKTORUECKLAS = 4500, BKTOMAHN = 4700", true, true,
         QStringLiteral("Bitte wählen Sie für \"4700 Gebühren\" ein nicht umlagefähiges Konto aus bzw. ändern Sie das Konto auf "
                        "\"Nicht umlagefähig\"."),
         0},
        {"fixed-amount key with the switch unticked", "BKTOMAHN = 4700", false, true, QString(), 0},
        {"share key with the switch unticked", "BKTOMAHN = 4800", false, true,
         QStringLiteral("Bitte wählen Sie für 4800 Umlage ein Konto mit einem Festbetrags-Umlageschlüssel aus."), 0},
        {"owners' account checked by the owners' switch", "EKTOMAHN = 4700", true, true,
         QStringLiteral("Bitte wählen Sie für \"4700 Gebühren\" ein nicht umlagefähiges Konto aus bzw. ändern Sie das Konto auf "
                        "\"Nicht umlagefähig\"."),
         1},
        {"deleted account", "BKTOMAHN = 4999", false, true,
         QStringLiteral("Bitte wählen Sie für Noch nicht zugeordnet... ein Konto mit einem Festbetrags-Umlageschlüssel aus."), 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The values are committed and a case names only some of the four columns, so the accounts
        // of the previous case would otherwise take part in the check.
        setze("BKTORUECKLAS = NULL, BKTOMAHN = NULL, EKTORUECKLAS = NULL, EKTOMAHN = NULL");
        setze(f.werte);
        oeffne();
        dlg->NichtBewUmlageCheck->setChecked(f.nichtBew);
        dlg->NichtEigUmlageCheck->setChecked(f.nichtEig);
        // Starts on the opposite tab, so the expected one can only be in front if the refusal
        // switched to it.
        dlg->Tabs->setCurrentIndex(1 - f.tab);
        EXPECT_EQ(schliessen(), f.meldung);
        if (!f.meldung.isEmpty()) {
            EXPECT_EQ(dlg->Tabs->currentIndex(), f.tab);
        }
        dlg.reset();
    }
}

} // namespace
} // namespace kovaro::test
