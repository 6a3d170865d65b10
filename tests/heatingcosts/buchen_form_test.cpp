// The result take-over dialogs driven headless: the key choice per house with its refusals, and the
// take-over that a house without key blocks.
#include "heating_fixture.h"

#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "heatingcosts/hxv_zustand.h"
#include "heatingcosts/ui/a_lesen_form.h"
#include "heatingcosts/ui/buchen_form.h"
#include "heatingcosts/ui/hxv_main_form.h"
#include "reports/page_renderer.h"
#include "reports/page_set.h"
#include "heatingcosts/ui/umlage2_form.h"
#include "support/layout_check.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <initializer_list>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using namespace heating;

// Drives the key choice, the result take-over and the import window without a user. Handlers are
// called directly, a ScriptedPresenter records the messages and supplies queued answers, and the
// window's file, page and dialog callbacks are replaced by lambdas. A file passes from the import
// window through its check into the staging tables, and from there a take-over dialog writes it to
// the house or its keys. The tests share house 61 and commit what they write, so a test that
// alters its rows has to tidy up for the next one.
class BuchenFormTest : public HeatingTest
{
protected:
    // The record literals below spell this number out, as in 061001.00 or 0000000061001. Changing
    // it here alone would leave the files pointing at another house.
    static constexpr int kOnr = 61;
    // Runs once for the whole suite, not before each test, so these rows are the common starting
    // point of the tests below.
    static void SetUpTestSuite()
    {
        HeatingTest::SetUpTestSuite();
        haus(kOnr, 0, 1);
        // Two keys of kind 3 and one of kind 1. The choice offers kind 3 only, so its box holds
        // three entries: empty, 12 and 13.
        schluessel(kOnr, 12, 3, QStringLiteral("Heizung"));
        schluessel(kOnr, 13, 3, QStringLiteral("Wasser"));
        schluessel(kOnr, 2, 1, QStringLiteral("Fläche"));
        haus(kOnr + 1, 0, 1); // no fixed-amount key
        exec(QStringLiteral("INSERT INTO SET_A (ORDNUNGSBEGRIFF, ONR, ENR, OBEZ) VALUES ('61001', %1, 1, 'Haus')").arg(kOnr));
        // A row without key columns: the house is known but has no key yet, which is the state
        // that blocks the take-over until SpeichereUmlage fills it.
        exec(QStringLiteral("INSERT INTO UMLAGE (ONR) VALUES (%1)").arg(kOnr));
        // The 42.5 comes back in the take-over test as the new house total, read there as 425
        // tenths.
        exec(QStringLiteral("INSERT INTO SET_D (KOVARO_ID, ONR, ENR, GESAMTKOSTEN, GESAMTKOSTENSALDO) VALUES ('0', %1, 1, 42.5, 42.5)")
                 .arg(kOnr));
        // Commits but keeps the transaction usable, so a later rollback cannot take the seeded
        // rows away.
        mainConn().commitRetaining();
    }
};

TEST_F(BuchenFormTest, KeyChoiceRefusesTheSameKeyTwiceAndRequiresTheKeyOfItsKind)
{
    ScriptedPresenter msgs;
    // House 62 has no kind 3 key, so the static entry point reports that and returns false instead
    // of waiting for a choice.
    EXPECT_FALSE(TForm_Umlage2::Zeigen(kOnr + 1, RueckSatz::D));
    EXPECT_TRUE(msgs.saw(QStringLiteral("keinen Umlageschlüssel für Festbeträge.")));

    const FestbetragsSchluessel f = LeseFestbetragsSchluessel(mainConn(), kOnr);
    // Built directly from the house line and the entries, not through Zeigen, which leaves the
    // boxes in the test's hands.
    TForm_Umlage2 dlg(kOnr, RueckSatz::D, f.hausZeile, f.eintraege);
    EXPECT_EQ(dlg.CmbUmlage->count(), 3); // empty and the two fixed-amount keys
    msgs.clear();
    // For D results the heating key is the required one. Both boxes are empty here, yet comparing
    // the whole message list shows that the water key is not asked for.
    dlg.ZurueckClick();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Bitte geben Sie einen Heizkosten-Umlageschlüssel an.")});

    // The water box is set first so that the refusal falls on the heating box. The box changed
    // last is emptied again and the earlier choice stays.
    dlg.CmbUmlageWasser->setCurrentText(QStringLiteral("12 - Heizung"));
    msgs.clear();
    dlg.CmbUmlage->setCurrentText(QStringLiteral("12 - Heizung"));
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Schlüssel nicht zulässig bereits als Kaltwasser-Umlageschlüssel angegeben.")});
    EXPECT_TRUE(dlg.CmbUmlage->currentText().isEmpty());
    EXPECT_EQ(dlg.CmbUmlageWasser->currentText(), QStringLiteral("12 - Heizung"));

    msgs.clear();
    // Two empty boxes also hold equal text, and the comparison must not take that for the same key
    // chosen twice.
    dlg.CmbUmlageWasser->setCurrentIndex(0);
    dlg.CmbUmlage->setCurrentIndex(0); // both empty: no message
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("umlage2_form")));
}

// Takes one dialog through both states: with an empty key the take-over is refused, and after the
// key is stored and the grid reloaded the same click writes the total.
TEST_F(BuchenFormTest, TakeOverWaitsForTheKeyThenWritesTheHouse)
{
    ScriptedPresenter msgs;
    TForm_Buchen dlg(RueckSatz::D);
    ASSERT_EQ(dlg.Grid->rowCount(), 1);
    // Column 4 shows the key of the house as number and name, and stays blank while there is none.
    EXPECT_TRUE(dlg.Grid->item(0, 4)->text().isEmpty());
    dlg.UebernehmenClick();
    EXPECT_TRUE(msgs.saw(QStringLiteral("Nicht alle Objekte besitzen einen Umlageschlüssel.")));
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("buchen_form")));

    // std::nullopt stands for "leave this key alone", so the water key is not touched.
    SpeichereUmlage(mainConn(), kOnr, Schluessel{12, QStringLiteral("Heizung")}, std::nullopt);
    // The key was stored past the dialog, so the grid has to be read again before it can show it.
    dlg.Laden();
    EXPECT_EQ(dlg.Grid->item(0, 4)->text(), QStringLiteral("12 - Heizung"));
    msgs.clear();
    dlg.UebernehmenClick();
    EXPECT_TRUE(msgs.saw(QStringLiteral("Daten erfolgreich nach Kovaro übergeben.")));
    // The dialog was never executed, so Accepted can only come from the take-over handler itself.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // num() reads whole numbers, so the total is scaled before the cast: 42.5 becomes 425, where a
    // plain cast would lose the half.
    EXPECT_EQ(num(QStringLiteral("SELECT CAST(GA12 * 10 AS INTEGER) FROM OBJEKTE WHERE ONR = %1").arg(kOnr)), 425);
}

/// A W record of `length` characters for user `id` with costs, VAT (two decimals) and currency letter.
QString wSatz(const QString& id, const QString& kosten, const QString& mwst, const QString& waehrung = QStringLiteral("E"))
{
    // Starts as 128 blanks, and each field overwrites its own stretch from a column counted from
    // 1, so column 31 begins at index 30. The length stays 128 as long as a text ends within the
    // record; a longer one would stretch it.
    QString r(128, u' ');
    for (const auto& [column, text] : {std::pair{1, QStringLiteral("W")}, std::pair{2, QStringLiteral("0004711")},
                                       std::pair{12, QStringLiteral("1234567890010")}, std::pair{25, QStringLiteral("311226")},
                                       std::pair{31, id}, std::pair{51, kosten}, std::pair{98, mwst},
                                       std::pair{105, QStringLiteral("000012500")}, std::pair{125, waehrung}})
        r.replace(column - 1, text.size(), text);
    return r;
}

// Joins the lines of the page items with line breaks. A phrase spread over two lines is therefore
// not found by contains() unless the text goes through simplified() first.
QString seitenText(const reports::PageSet& seiten)
{
    QStringList t;
    for (const auto& seite : seiten.pages)
        for (const auto& item : seite.items)
            t << item.lines;
    return t.join(u'\n');
}

// Sends three unusable files and one good one through the same preview button, and follows the
// good one until the window calls the take-over for W. The failures come first, so the empty
// staging table and the locked button are seen before anything valid arrives.
TEST_F(BuchenFormTest, WaterFileCheckedPreviewedAndHandedToTheTakeOver)
{
    const qint64 id = num(QStringLiteral("SELECT MIN(ID) FROM ANTEILE WHERE ONR = %1").arg(kOnr));
    // The occupancy ties the firm's user id to a share row: ABRFIRMA_ID matches the id in the
    // records and KOVARO_ID is the share's ID. The name in the preview comes from here, as the
    // record holds none.
    exec(QStringLiteral("INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, EBEZ, NAME, VNAME) VALUES "
                        "(%1, 1, '2026-01-01', '2026-12-31', '%2', '061001.00', 'Wohnung 1', 'Berg', 'Ida')")
             .arg(kOnr)
             .arg(id));
    // Emptied beforehand, so that the count of 0 after the bad files shows that they staged
    // nothing.
    exec(QStringLiteral("DELETE FROM SET_W"));
    mainConn().commitRetaining();
    QTemporaryDir dir;
    // Writes the lines with CRLF, also after the last one. Latin-1 gives one byte per character,
    // so columns and byte positions agree. The file closes when the lambda returns, before the
    // window opens it.
    const auto datei = [&](const QString& name, const QStringList& zeilen) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        return f.fileName();
    };
    ScriptedPresenter msgs;
    TMainForm form;
    QString gewaehlt;
    std::vector<std::shared_ptr<reports::PageSet>> gezeigt;
    std::vector<RueckSatz> buchen;
    // Captures gewaehlt by reference, so assigning a new path picks the file for the next click.
    form.DateiOeffnen = [&](const QString&, const QString&, const QString&) { return gewaehlt; };
    form.SeitenZeigen = [&](std::shared_ptr<reports::PageSet> s, bool) { gezeigt.push_back(s); };
    form.BuchenZeigen = [&](RueckSatz art) { buchen.push_back(art); };

    // A wrong name, a file that cannot be read, a file with errors: nothing staged.
    gewaehlt = datei(QStringLiteral("daten.txt"), {wSatz(QStringLiteral("061001.00"), QStringLiteral("00000005000"), QStringLiteral("0000327"))});
    form.Btn_Vorschau_WClick();
    EXPECT_TRUE(msgs.saw(QStringLiteral("daten.txt ist keine gültige DTTECW Datei.")));
    // The name is a valid one but the folder does not exist, so the name check passes and the
    // reading fails.
    gewaehlt = dir.filePath(QStringLiteral("fehlt/DTTECW"));
    form.Btn_Vorschau_WClick();
    EXPECT_TRUE(msgs.saw(QStringLiteral("kann nicht gelesen werden")));
    EXPECT_TRUE(msgs.saw(QDir::toNativeSeparators(gewaehlt)));
    // The lower-case name is accepted, so the check reaches the content, where currency X is the
    // fault.
    gewaehlt = datei(QStringLiteral("dttecw"), {wSatz(QStringLiteral("061001.00"), QStringLiteral("00000005000"), QStringLiteral("0000327"), QStringLiteral("X"))});
    form.Btn_Vorschau_WClick();
    // One page set after three clicks: the wrong name and the unreadable file end in a message,
    // and only the faulty content produces a protocol.
    ASSERT_EQ(gezeigt.size(), 1u);
    EXPECT_TRUE(seitenText(*gezeigt[0]).contains(QStringLiteral("Fehlerprotokoll W-Satz")));
    EXPECT_TRUE(seitenText(*gezeigt[0]).contains(QStringLiteral("Keine gültige Währung: X")));
    EXPECT_TRUE(reports::PageRenderer::writePdf(*gezeigt[0], screenshotDir() + QStringLiteral("/protokoll_w.pdf")));
    reports::PageRenderer::renderImage(*gezeigt[0], 0, 100).save(screenshotDir() + QStringLiteral("/protokoll_w.png"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SET_W")), 0);
    EXPECT_FALSE(form.btnUebernehmenW->isEnabled());

    // A good file: previewed with its sums, the take-over waits, the heating preview with it.
    gezeigt.clear();
    // Amounts carry two decimals without a separator: 00000011900 is 119,00 and 0001900 is 19,00.
    // Where the file system ignores case this replaces dttecw, and WriteOnly cuts the old content
    // off.
    gewaehlt = datei(QStringLiteral("DTTECW"), {wSatz(QStringLiteral("061001.00"), QStringLiteral("00000011900"), QStringLiteral("0001900"))});
    form.Btn_Vorschau_WClick();
    ASSERT_EQ(gezeigt.size(), 1u);
    const QString vorschau = seitenText(*gezeigt[0]);
    EXPECT_TRUE(vorschau.contains(QStringLiteral("119,00 EUR"))) << vorschau.toStdString();
    EXPECT_TRUE(vorschau.contains(QStringLiteral("119,00 / 19,00")));
    EXPECT_TRUE(vorschau.contains(QStringLiteral("Berg Ida")));
    EXPECT_TRUE(reports::PageRenderer::writePdf(*gezeigt[0], screenshotDir() + QStringLiteral("/vorschau_w.pdf")));
    reports::PageRenderer::renderImage(*gezeigt[0], 0, 100).save(screenshotDir() + QStringLiteral("/vorschau_w.png"));
    EXPECT_TRUE(form.btnUebernehmenW->isEnabled());
    // While water results wait for their take-over the heating preview stays locked. The click
    // below releases it and locks the water button in turn.
    EXPECT_FALSE(form.btnVorschauD->isEnabled());
    form.Btn_Uebernehmen_WClick();
    // Comparing the whole vector also proves that the take-over was called exactly once.
    EXPECT_EQ(buchen, std::vector<RueckSatz>{RueckSatz::W});
    EXPECT_TRUE(form.btnVorschauD->isEnabled());
    EXPECT_FALSE(form.btnUebernehmenW->isEnabled());
    // The next test that needs an occupancy inserts the same unit again, so this one must not
    // remain.
    exec(QStringLiteral("DELETE FROM HK_WOHN WHERE ONR = %1").arg(kOnr));
    exec(QStringLiteral("DELETE FROM SET_W"));
    mainConn().commitRetaining();
}

// Follows an A file of the older format from the import window to SET_A. One of its two records is
// invalid, and after Yes the other is staged, listed by the dialog and written.
TEST_F(BuchenFormTest, AFileWithAnInvalidRecordReadAfterYesAndTakenOver)
{
    // The format switch is global, so its former value is kept and put back at the end.
    const bool alt = Vars->KovahkNeuStd;
    Vars->KovahkNeuStd = false;
    // Removes the stored status, so that SOME at the end must come from this run.
    QFile::remove(initstat::pfad(SettingsDir));
    // With the seeded key gone, the single row expected at the end can only stem from the file.
    exec(QStringLiteral("DELETE FROM SET_A WHERE ONR = %1").arg(kOnr));
    mainConn().commitRetaining();
    // The 13 digits of the key fill columns 9 to 21 and the user number follows directly at 22, so
    // a key of another length would leave a gap or be overwritten.
    const auto a21 = [](const QString& ordnung, const QString& nutzer) {
        QString r(128, u' ');
        for (const auto& [column, text] : {std::pair{1, QStringLiteral("A")}, std::pair{2, QStringLiteral("0004711")},
                                           std::pair{9, ordnung}, std::pair{22, nutzer}, std::pair{42, QStringLiteral("0")}})
            r.replace(column - 1, text.size(), text);
        return r;
    };
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("DTTECA")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The second record names unit 009 and is the one rejected, which leaves the count of 1 in the
    // question.
    f.write((a21(QStringLiteral("0000000061001"), QStringLiteral("061001")) + QStringLiteral("\r\n") +
             a21(QStringLiteral("0000000061009"), QStringLiteral("061009")) + QStringLiteral("\r\n"))
                .toLatin1());
    // f lives until the end of the test, so without this the data could still sit in its buffer
    // when the window reads the file.
    f.close();

    ScriptedPresenter msgs;
    // Answers are used up in the order the questions appear, so both must be queued before the
    // click.
    msgs.answer(mrOk);  // the hint
    msgs.answer(mrYes); // read the valid one
    TMainForm form;
    std::vector<std::shared_ptr<reports::PageSet>> gezeigt;
    QStringList kunden;
    form.DateiOeffnen = [&](const QString&, const QString&, const QString&) { return f.fileName(); };
    form.SeitenZeigen = [&](std::shared_ptr<reports::PageSet> s, bool) { gezeigt.push_back(s); };
    form.ALesenZeigen = [&](const QString& kunde) { kunden << kunde; };
    form.Btn_A_einlesenClick();
    ASSERT_FALSE(gezeigt.empty());
    EXPECT_TRUE(seitenText(*gezeigt[0]).contains(QStringLiteral("Fehlerprotokoll A-Satz")));
    EXPECT_TRUE(reports::PageRenderer::writePdf(*gezeigt[0], screenshotDir() + QStringLiteral("/protokoll_a.pdf")));
    EXPECT_TRUE(msgs.saw(QStringLiteral("Sollen die gültigen A-Sätze (Anzahl: 1) trotzdem eingelesen werden?")));
    ASSERT_EQ(kunden.size(), 1);

    // The lambda merely noted the customer number, so the dialog is opened by hand with it and
    // reads the rows that the click staged.
    TForm_A_Lesen dlg(SettingsDir);
    dlg.setKundennr(kunden[0]);
    ASSERT_EQ(dlg.Grid->rowCount(), 1);
    EXPECT_TRUE(dlg.btnUebernehmen->isEnabled());
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("a_lesen_form")));
    dlg.UebernehmenClick();
    EXPECT_TRUE(msgs.saw(QStringLiteral("Daten erfolgreich übernommen.")));
    // The user number is made of house and unit with three digits each: 061 and 001.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT ORDNUNGSBEGRIFF || ':' || NUTZERNR FROM SET_A WHERE ONR = %1").arg(kOnr)),
              QStringList{QStringLiteral("0000000061001:061001")});
    EXPECT_EQ(initstat::dataStat(SettingsDir), QStringLiteral("SOME"));
    Vars->KovahkNeuStd = alt;
}

// Version 3.0: the A question answered No keeps the staging as it was, and records of a house or unit
// the program does not know are errors of the protocol; a D file carries heating and water together.
TEST_F(BuchenFormTest, Version30FilesThroughTheWindow)
{
    const bool alt = Vars->KovahkNeuStd;
    Vars->KovahkNeuStd = true;
    // Takes the length as a parameter because A records here have 128 characters and D records
    // 1024.
    const auto satz = [](int laenge, std::initializer_list<std::pair<int, QString>> felder) {
        QString r(laenge, u' ');
        for (const auto& [column, text] : felder)
            r.replace(column - 1, text.size(), text);
        return r;
    };
    const auto a30 = [&](const QString& nutzer) {
        return satz(128, {{1, QStringLiteral("A03.01")}, {7, QStringLiteral("0000004711")},
                          {19, QStringLiteral("1234567890010")}, {46, nutzer}});
    };
    QTemporaryDir dir;
    const auto datei = [&](const QString& name, const QStringList& zeilen) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        return f.fileName();
    };
    // Other tests may have left rows in TMP_A, so the count is compared with its value before the
    // run and not with 0.
    const int64_t tmpA = num(QStringLiteral("SELECT COUNT(*) FROM TMP_A"));
    ScriptedPresenter msgs;
    msgs.answer(mrOk); // the hint
    msgs.answer(mrNo); // the valid records are not read
    TMainForm form;
    QString gewaehlt;
    QString filter;
    std::vector<std::shared_ptr<reports::PageSet>> gezeigt;
    QStringList kunden;
    form.DateiOeffnen = [&](const QString&, const QString& f, const QString&) {
        filter = f;
        return gewaehlt;
    };
    form.SeitenZeigen = [&](std::shared_ptr<reports::PageSet> s, bool) { gezeigt.push_back(s); };
    form.ALesenZeigen = [&](const QString& kunde) { kunden << kunde; };
    // The first record is valid, the second names house 099 and the third unit 009 of house 61.
    // Hence the errors at records 02 and 03 and one valid record in the question.
    gewaehlt = datei(QStringLiteral("DTA300_202612011200.DAT"),
                     {a30(QStringLiteral("061001")), a30(QStringLiteral("099001")), a30(QStringLiteral("061009"))});
    form.Btn_A_einlesenClick();
    EXPECT_EQ(filter, QStringLiteral("A-Satz (DTA300_*.DAT)"));
    ASSERT_EQ(gezeigt.size(), 1u);
    const QString protokoll = seitenText(*gezeigt[0]);
    // simplified() turns line breaks and runs of blanks into single blanks, so record number and
    // description can be matched as one phrase.
    EXPECT_TRUE(protokoll.simplified().contains(QStringLiteral("Satznr.: 02 - Fehlerbeschreibung: Keine gültige Nutzernummer: 099001.")))
        << protokoll.toStdString();
    EXPECT_TRUE(protokoll.simplified().contains(QStringLiteral("Satznr.: 03 - Fehlerbeschreibung: Keine gültige Nutzernummer: 061009.")));
    EXPECT_TRUE(msgs.saw(QStringLiteral("(Anzahl: 1)")));
    EXPECT_TRUE(kunden.isEmpty());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM TMP_A")), tmpA);

    // Heating and water in one D file; the water panel is hidden.
    const qint64 id = num(QStringLiteral("SELECT MIN(ID) FROM ANTEILE WHERE ONR = %1").arg(kOnr));
    exec(QStringLiteral("INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, ABRFIRMA_ID, EBEZ, NAME, VNAME) VALUES "
                        "(%1, 1, '2026-01-01', '2026-12-31', '%2', '061001.00', 'Wohnung 1', 'Berg', 'Ida')")
             .arg(kOnr)
             .arg(id));
    mainConn().commitRetaining();
    form.showPage(TMainForm::ImportSeite);
    // isHidden() asks about the panel itself; isVisible() would be false anyway as long as the
    // window is not shown.
    EXPECT_TRUE(form.WasserPanel->isHidden());
    gezeigt.clear();
    // The date 300626 is earlier than the occupancy's end of 2026-12-31, which causes the warning.
    // 0000101234 is 1.012,34 and 0000085070 is 850,70; the preview sets the first beside their
    // difference, 161,64.
    gewaehlt = datei(QStringLiteral("DTD300_202612011200.DAT"),
                     {satz(1024, {{1, QStringLiteral("D03.00")}, {7, QStringLiteral("0000004711")},
                                  {19, QStringLiteral("1234567890010")}, {32, QStringLiteral("061001.00")},
                                  {52, QStringLiteral("300626")}, {58, QStringLiteral("0000101234")},
                                  {68, QStringLiteral("0000085070")}, {201, QStringLiteral("EUR")}})});
    form.Btn_Vorschau_DClick();
    EXPECT_EQ(filter, QStringLiteral("D-Satz (DTD300_*.DAT)"));
    // An occupancy end that differs is a warning: the protocol first, then the file is read.
    ASSERT_EQ(gezeigt.size(), 2u);
    const QString warnung = seitenText(*gezeigt[0]);
    EXPECT_TRUE(warnung.contains(QStringLiteral("Warnmeldung D-Satz"))) << warnung.toStdString();
    EXPECT_TRUE(warnung.contains(QStringLiteral("Kein korrektes Wohnzeitraumende: 30.06.26")));
    EXPECT_TRUE(reports::PageRenderer::writePdf(*gezeigt[0], screenshotDir() + QStringLiteral("/warnung_d30.pdf")));
    reports::PageRenderer::renderImage(*gezeigt[0], 0, 100).save(screenshotDir() + QStringLiteral("/warnung_d30.png"));
    const QString vorschau = seitenText(*gezeigt[1]);
    // Amounts with the thousands separator, as everywhere else.
    EXPECT_TRUE(vorschau.contains(QStringLiteral("1.012,34 / 161,64"))) << vorschau.toStdString();
    EXPECT_TRUE(vorschau.contains(QStringLiteral("1.012,34 EUR"))) << vorschau.toStdString();
    EXPECT_TRUE(reports::PageRenderer::writePdf(*gezeigt[1], screenshotDir() + QStringLiteral("/vorschau_d30.pdf")));
    reports::PageRenderer::renderImage(*gezeigt[1], 0, 100).save(screenshotDir() + QStringLiteral("/vorschau_d30.png"));
    EXPECT_TRUE(form.btnUebernehmenD->isEnabled());
    // Unlike the separate water file above, a D file waiting for its take-over does not lock its
    // own preview.
    EXPECT_TRUE(form.btnVorschauD->isEnabled());

    // The preview staged its own rows in SET_D, so the seeded 42.5 is put back for the take-over
    // test, whichever of the two runs first.
    exec(QStringLiteral("DELETE FROM HK_WOHN WHERE ONR = %1").arg(kOnr));
    exec(QStringLiteral("DELETE FROM SET_D"));
    exec(QStringLiteral("INSERT INTO SET_D (KOVARO_ID, ONR, ENR, GESAMTKOSTEN, GESAMTKOSTENSALDO) VALUES ('0', %1, 1, 42.5, 42.5)")
             .arg(kOnr));
    mainConn().commitRetaining();
    Vars->KovahkNeuStd = alt;
}

} // namespace
} // namespace kovaro::test
