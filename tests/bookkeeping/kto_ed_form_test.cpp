// The account editor: numbers, shares, keys, the side of a mixed house's account, heating items and
// the DATEV number, each saved into the database as the picker would.

#include "chart_fixture.h"

#include "bookkeeping/konto_auswahl.h"
#include "bookkeeping/ui/kto_ed_form.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"
#include "support/layout_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kovaro::test {
namespace {

// The editor is never executed: tests fill its public fields and widgets, call its handlers
// directly and read the stored row back with SQL.
class KtoEdFormTest : public ChartTest
{
protected:
    /// A new account of `klasse` in house 1 (or template `haus` with `vorlage`) with number and name.
    std::unique_ptr<TKtoEdForm> neu(int klasse, const QString& knr, bool vorlage = false, int haus = 1)
    {
        // With `vorlage` set, `haus` is the number of a template, not of a house. House, class and
        // side are assigned before Vorbereiten, and the texts after it.
        auto ed = std::make_unique<TKtoEdForm>();
        ed->VorlagenModus = vorlage;
        ed->Haus = haus;
        ed->HausArt = 0;
        ed->Klasse = klasse;
        ed->Seite = true;
        ed->Vorbereiten(true);
        ed->KnrEdit->setText(knr);
        ed->BezEdit->setText(QStringLiteral("Gartenpflege"));
        return ed;
    }

    /// The editor on the stored account `knr` of house `onr`, as the picker positions it.
    std::unique_ptr<TKtoEdForm> bearbeiten(int onr, int knr, int hausArt)
    {
        // The editor works on the module's one shared dataset. A second call moves it to another
        // account, so finish with an editor before asking for the next.
        QueryDataset& ds = dm2().KontenIBDataSet;
        // Brings the dataset back to its single-account selection before the two parameters are
        // set; the picker may have left it with another one.
        KontoAuswahl::EinzelkontoZuruecksetzen(ds);
        ds.setParam(QStringLiteral("IONR"), int64_t(onr));
        ds.setParam(QStringLiteral("IKNR"), int64_t(knr));
        ds.open();
        auto ed = std::make_unique<TKtoEdForm>();
        ed->Haus = onr;
        ed->HausArt = hausArt;
        // Class and side come from the stored row, so the test can't contradict the data.
        ed->Klasse = int(db::toInt(ds.fieldValue(QStringLiteral("KKLASSE"))));
        ed->Seite = db::toString(ds.fieldValue(QStringLiteral("KBEW"))).trimmed() == u"J";
        ed->Vorbereiten(false);
        return ed;
    }

    /// Saves; true when the editor closed with OK.
    static bool speichern(TKtoEdForm& ed)
    {
        // A refusal leaves the result code untouched. The return value is thus meaningful on an
        // editor that has not yet saved successfully; after a success it would stay true.
        ed.SpeichernClick();
        return ed.result() == QDialog::Accepted;
    }

    QString konto(int onr, int knr, const char* spalten)
    {
        // `spalten` is pasted into the statement as it is, so it may be an SQL expression that
        // joins several columns into one text.
        return text(QStringLiteral("SELECT %1 FROM KONTEN WHERE ONR = %2 AND KNR = %3").arg(QString::fromLatin1(spalten)).arg(onr).arg(knr));
    }
};

TEST_F(KtoEdFormTest, NumbersOfANewAccount)
{
    struct Fall
    {
        const char* name;
        const char* knr;
        bool vorlage;
        const char* meldung; // "" accepted
    };
    // Template 7 holds 1200; house 1 holds 1200 and 4000; 98000 is global.
    exec(QStringLiteral("INSERT INTO MUSTERKR (MKRNR, NAME, LAND) VALUES (7, 'Muster', 1)"));
    exec(QStringLiteral("INSERT INTO STAMMKTO (ONR, KNR, KBEZ, KKLASSE) VALUES (7, 1200, 'Bank', 20)"));
    // Committed so that the rollback after each case takes back the accounts saved in it but
    // leaves the template.
    mainConn().commit();
    // For the reserved number the expected text is just the start of the message; the full list is
    // checked after the loop. Number 4000 is taken in house 1 yet accepted for template 7, as each
    // chart is checked on its own.
    const Fall faelle[] = {
        {"reserved", "60040", false, "Die Kontonummern: \n60000\n60010\n"},
        {"between reserved", "60045", false, ""},
        {"below range", "99", false, "Kontonummer muß im Bereich 100 bis 99999 liegen."},
        {"empty", "", false, "Keine Kontonummer eingegeben."},
        {"in the house", "1200", false, "Kontonummer 1200 ist bereits im Kontenrahmen vorhanden."},
        {"in the template", "1200", true, "Kontonummer 1200 ist bereits im Kontenrahmen vorhanden."},
        {"house account unknown to the template", "4000", true, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        messages->clear();
        auto ed = neu(1, QString::fromLatin1(f.knr), f.vorlage, f.vorlage ? 7 : 1);
        // An allocable account needs a key, and with one chosen the number alone decides the case.
        // setCurrentIndex doesn't emit activated, the signal of a user's choice, so the test emits
        // it by hand.
        ed->SchlCombo[1]->setCurrentIndex(1);
        ed->SchlCombo[1]->activated(1);
        const bool ok = speichern(*ed);
        EXPECT_EQ(ok, QByteArray(f.meldung).isEmpty()) << messages->texts().join(u'|').toStdString();
        if (!ok) {
            EXPECT_TRUE(messages->saw(QString::fromUtf8(f.meldung))) << messages->texts().join(u'|').toStdString();
        }
        // An accepted case has stored its account; undoing it keeps the cases independent.
        mainConn().rollbackRetaining();
    }
    // The reserved numbers are listed in full: the 20 positions and the two global accounts.
    auto ed = neu(1, QStringLiteral("99990"));
    EXPECT_FALSE(speichern(*ed));
    const QString meldung = messages->texts().last();
    // One line break after the heading, one behind each of the 22 numbers and one more make 24.
    EXPECT_EQ(meldung.count(u'\n'), 24);
    for (const char* n : {"60190", "98000", "99990"})
        EXPECT_TRUE(meldung.contains(QString::fromLatin1(n))) << n;

    // Six digits cannot be typed.
    ed->KnrEdit->clear();
    // The field takes five characters, so the last zero is dropped.
    QTest::keyClicks(ed->KnrEdit, QStringLiteral("100000"));
    EXPECT_EQ(ed->KnrEdit->text(), QStringLiteral("10000"));
}

TEST_F(KtoEdFormTest, NewExpenseAccountIsStoredWithItsDefaults)
{
    auto ed = neu(1, QStringLiteral("60045"));
    ed->SchlCombo[1]->setCurrentIndex(1);
    ed->SchlCombo[1]->activated(1);
    ASSERT_TRUE(speichern(*ed)) << messages->texts().join(u'|').toStdString();
    // Index 1 of the key list is key 2, and 10000 stands for 100 %, as shares are stored in
    // hundredths of a percent.
    EXPECT_EQ(konto(1, 60045, "KNRSTR || ' ' || KBEZ || ' ' || KKLASSE || ' ' || KBEW || ' ' || EA || ' ' || KKSTNR || ' ' || KUSCHLNR1 || "
                              "' ' || KUSCHLPROZ1 || ' ' || KUSCHLPROZ2 || ' ' || BFREI1 || ' ' || MAWAGNIS || ' ' || USTVOR || ' ' || IHEIZK"),
              QStringLiteral("60045 Gartenpflege 1 J 1 1 2 10000 0 N N 0.00 0"));
    // Asked separately because joining a NULL would make the whole text NULL. The -7 shows that
    // the second key is NULL, not the -1 stored for accounts that are not allocable.
    EXPECT_EQ(konto(1, 60045, "COALESCE(KUSCHLNR2, -7)"), QStringLiteral("-7"));
}

TEST_F(KtoEdFormTest, SharesAreKeptBetweenZeroAndHundred)
{
    auto ed = bearbeiten(1, 4000, 0);
    EXPECT_EQ(ed->ProzEdit[1]->text(), QStringLiteral("100"));
    ed->ProzEdit[1]->setText(QStringLiteral("150"));
    // Stands for leaving the field. The handler checks the share and sets the other one to the
    // rest: 150 is refused and the second share stays 0, while 30 gives 70.
    ed->ProzentVerlassen(1);
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte einen Wert zwischen 1 und 100 % eingeben.")));
    EXPECT_EQ(ed->ProzEdit[2]->text(), QStringLiteral("0"));
    ed->ProzEdit[1]->setText(QStringLiteral("30"));
    ed->ProzentVerlassen(1);
    EXPECT_EQ(ed->ProzEdit[2]->text(), QStringLiteral("70"));
    // The arrows step by ten and stop at the ends.
    for (int i = 0; i < 5; ++i)
        ed->ProzentPfeil(1, -10);
    // Starting at 30, five steps of ten run 20, 10, 0 and then stay at 0; the second share follows
    // up to 100.
    EXPECT_EQ(ed->ProzEdit[1]->text() + u'/' + ed->ProzEdit[2]->text(), QStringLiteral("0/100"));

    // 30/70 on keys 1 and 2 are stored as hundredths.
    ed->ProzEdit[1]->setText(QStringLiteral("30"));
    ed->ProzentVerlassen(1);
    ed->SchlCombo[2]->setCurrentIndex(1);
    ed->SchlCombo[2]->activated(1);
    ASSERT_TRUE(speichern(*ed)) << messages->texts().join(u'|').toStdString();
    // 30 % and 70 % arrive as 3000 and 7000.
    EXPECT_EQ(konto(1, 4000, "KUSCHLNR1 || '/' || KUSCHLPROZ1 || ' ' || KUSCHLNR2 || '/' || KUSCHLPROZ2"), QStringLiteral("1/3000 2/7000"));
}

TEST_F(KtoEdFormTest, UndoingTheSecondKeyAndTheChecksOfTheKeys)
{
    exec(QStringLiteral("UPDATE KONTEN SET KUSCHLNR2 = 2, KUSCHLPROZ1 = 6000, KUSCHLPROZ2 = 4000 WHERE ONR = 1 AND KNR = 4000"));
    auto ed = bearbeiten(1, 4000, 0);
    EXPECT_EQ(ed->SchlCombo[2]->currentIndex(), 1);
    // Undoing the second key puts the first share to 100 but leaves the 40 in the second field. A
    // share without a key is then refused on saving, until leaving the first field recalculates
    // the second to 0.
    ed->AuswahlRueckgaengig(2);
    EXPECT_EQ(ed->SchlCombo[2]->currentIndex(), -1);
    EXPECT_EQ(ed->ProzEdit[1]->text(), QStringLiteral("100"));
    EXPECT_EQ(ed->ProzEdit[2]->text(), QStringLiteral("40"));
    EXPECT_FALSE(speichern(*ed));
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte wählen Sie den 2. Umlageschlüssel aus.")));
    ed->ProzentVerlassen(1);
    EXPECT_EQ(ed->ProzEdit[2]->text(), QStringLiteral("0"));

    // Two equal keys; a first share of 0; a second key without share.
    ed->ProzEdit[1]->setText(QStringLiteral("50"));
    ed->ProzentVerlassen(1);
    // Index 0 is key 1, the one the first list already holds.
    ed->SchlCombo[2]->setCurrentIndex(0);
    ed->SchlCombo[2]->activated(0);
    messages->clear();
    EXPECT_FALSE(speichern(*ed));
    EXPECT_TRUE(messages->saw(QStringLiteral("Sie haben zwei gleiche Umlageschlüssel ausgewählt. Bitte ändern.")));
    ed->SchlCombo[2]->setCurrentIndex(1);
    ed->SchlCombo[2]->activated(1);
    // A first share of 100 leaves 0 for the second key, which is still chosen; the check names
    // that key.
    ed->ProzEdit[1]->setText(QStringLiteral("100"));
    ed->ProzentVerlassen(1);
    messages->clear();
    EXPECT_FALSE(speichern(*ed));
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Verteilung der Kosten ist Null für Umlageschlüssel 2.")));
    // Now the first key is gone and its share is 0, but the account still counts as allocable, so
    // the missing first key is reported.
    ed->AuswahlRueckgaengig(1);
    ed->ProzEdit[1]->setText(QStringLiteral("0"));
    ed->ProzentVerlassen(1);
    messages->clear();
    EXPECT_FALSE(speichern(*ed));
    EXPECT_TRUE(messages->saw(QStringLiteral("Das Konto ist umlagefähig. Der erste Umlageschlüssel muss ausgewählt werden")));
}

TEST_F(KtoEdFormTest, NotAllocableClearsTheKeysAndStoresMinusOne)
{
    auto ed = bearbeiten(1, 4000, 0);
    ASSERT_EQ(ed->KostCombo->count(), 3);
    // The third entry is the cost circle that is not allocable. It takes the keys away, so saving
    // must succeed without one.
    ed->KostCombo->setCurrentIndex(2);
    ed->KostCombo->activated(2);
    EXPECT_EQ(ed->SchlCombo[1]->currentIndex(), -1);
    EXPECT_FALSE(ed->SchlCombo[1]->isEnabled());
    EXPECT_TRUE(ed->SchlBtn[1]->isHidden());
    ASSERT_TRUE(speichern(*ed)) << messages->texts().join(u'|').toStdString();
    // Both key columns hold -1, also the second one, which had no key before.
    EXPECT_EQ(konto(1, 4000, "KKSTNR || ' ' || KUSCHLNR1 || ' ' || KUSCHLNR2"), QStringLiteral("3 -1 -1"));
}

TEST_F(KtoEdFormTest, MixedHouseSwitchesTheSideOfAnExpenseAccount)
{
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
    // The editor takes the kind of house from its caller, so the 2 has to match the BSONST written
    // above.
    auto ed = bearbeiten(1, 4000, 2);
    EXPECT_FALSE(ed->UmlageMieterCheck->isHidden());
    EXPECT_TRUE(ed->UmlageMieterCheck->isChecked());
    EXPECT_FALSE(ed->HeizCombo->isHidden());
    ed->UmlageMieterCheck->setChecked(false);
    EXPECT_TRUE(messages->saw(QStringLiteral("Sie haben \"Umlage auf Mieter\" deaktiviert.")));
    // The owners' side has its own cost circles and keys: two entries instead of three, and a key
    // list that begins at 50. The old key doesn't exist there, so the choice is emptied and has to
    // be made anew before saving.
    EXPECT_EQ(ed->KostCombo->count(), 2);
    EXPECT_EQ(ed->KostCombo->currentText(), QStringLiteral("Hausgeldabrechnung"));
    EXPECT_EQ(ed->SchlCombo[1]->count(), 50);
    EXPECT_EQ(ed->SchlCombo[1]->itemText(0), QStringLiteral("50 - MEA (E50) Eig."));
    EXPECT_EQ(ed->SchlCombo[1]->currentIndex(), -1);
    // The heating item belongs to the residents' side only.
    EXPECT_TRUE(ed->HeizCombo->isHidden());
    ed->SchlCombo[1]->setCurrentIndex(0);
    ed->SchlCombo[1]->activated(0);
    ASSERT_TRUE(speichern(*ed)) << messages->texts().join(u'|').toStdString();
    // The side turns to N, index 0 is stored as key 50, and the hidden heating item as -1.
    EXPECT_EQ(konto(1, 4000, "KBEW || ' ' || KVERTEILUNG || ' ' || KKSTNR || ' ' || KUSCHLNR1 || ' ' || IHEIZK"),
              QStringLiteral("N N 1 50 -1"));
}

TEST_F(KtoEdFormTest, HeatingItemsLockTheCostCircleAndAreStored)
{
    auto ed = bearbeiten(1, 4000, 0);
    EXPECT_EQ(ed->HeizLabel->text(), QStringLiteral("Interne Heizkostenabrechnung:"));
    // A heating item forces the account to "Nicht umlagefähig" and locks that choice; the first
    // entry, chosen below, releases it.
    ed->HeizCombo->setCurrentIndex(1);
    ed->HeizCombo->activated(1);
    EXPECT_EQ(ed->KostCombo->currentText(), QStringLiteral("Nicht umlagefähig"));
    EXPECT_FALSE(ed->KostCombo->isEnabled());
    EXPECT_FALSE(ed->HeizHinweis->isHidden());
    ed->HeizCombo->setCurrentIndex(0);
    ed->HeizCombo->activated(0);
    EXPECT_TRUE(ed->KostCombo->isEnabled());
    ed->HeizCombo->setCurrentIndex(3);
    ed->HeizCombo->activated(3);
    ASSERT_TRUE(speichern(*ed));
    // Item 3 is stored together with cost circle 3, which the item has set itself.
    EXPECT_EQ(konto(1, 4000, "IHEIZK || ' ' || KKSTNR"), QStringLiteral("3 3"));

    // External billing: the items store their own codes.
    exec(QStringLiteral("UPDATE OBJEKTE SET HEIZEXTERN = 'J' WHERE ONR = 1"));
    // Each expected pair is IHEIZK followed by IHEIZEXT; "Nicht benötigt" resets them to 0 and -1.
    const std::pair<QString, const char*> faelle[] = {{QStringLiteral("Zusatzkosten Heizung"), "3 50"},
                                                      {QStringLiteral("Zusatzkosten Warmwasser"), "4 30"},
                                                      {QStringLiteral("Nicht benötigt"), "0 -1"}};
    for (const auto& [eintrag, gespeichert] : faelle) {
        // A new editor for each case has to load what the case before stored and overwrite it.
        auto ext = bearbeiten(1, 4000, 0);
        EXPECT_EQ(ext->HeizLabel->text(), QStringLiteral("Externe Heizkostenabrechnung:"));
        // Found by its text, so the case doesn't depend on the order of the entries.
        const int i = ext->HeizCombo->findText(eintrag);
        ext->HeizCombo->setCurrentIndex(i);
        ext->HeizCombo->activated(i);
        EXPECT_TRUE(ext->HeizHinweis->isHidden());
        // With external billing the test picks the cost circle itself, and the hint for internal
        // billing stays hidden.
        ext->KostCombo->setCurrentIndex(2);
        ext->KostCombo->activated(2);
        ASSERT_TRUE(speichern(*ext)) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(konto(1, 4000, "IHEIZK || ' ' || IHEIZEXT"), QString::fromLatin1(gespeichert)) << eintrag.toStdString();
    }
}

TEST_F(KtoEdFormTest, DatevNumberOutsideTheChartIsRefusedFirst)
{
    // The number 99 is out of range as well. Exactly one message, the one about DATEV, shows that
    // this check comes first and ends the saving.
    auto ed = neu(1, QStringLiteral("99"));
    ed->DatevEdit->setText(QStringLiteral("4711"));
    EXPECT_FALSE(speichern(*ed));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->texts().first(), QStringLiteral("Die eingegebene DATEV-Kontonummer 4711 ist im DATEV-Kontenrahmen nicht enthalten. "
                                                        "Geben Sie  bitte ein anderes Konto ein."));
    // The same editor can go on after a refusal: with a DATEV number from the chart and a free
    // account number it saves.
    ed->DatevEdit->setText(QStringLiteral("4200"));
    ed->KnrEdit->setText(QStringLiteral("4300"));
    ed->SchlCombo[1]->setCurrentIndex(0);
    ed->SchlCombo[1]->activated(0);
    ASSERT_TRUE(speichern(*ed));
    EXPECT_EQ(konto(1, 4300, "DATEVKNR"), QStringLiteral("4200"));
}

TEST_F(KtoEdFormTest, WindowsShowTheirTextsUncut)
{
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
    auto ed = bearbeiten(1, 4000, 2);
    // Checked before the second editor is made, which moves the shared dataset on to account 840.
    EXPECT_TRUE(textsFit(ed.get(), QStringLiteral("kto_ed_form_gemischt")));
    auto bilanz = bearbeiten(1, 840, 0);
    EXPECT_TRUE(textsFit(bilanz.get(), QStringLiteral("kto_ed_form_passiv")));
}

} // namespace
} // namespace kovaro::test
