// The merge fields of the letter editor: names or values, the recipient navigator, inserting from
// the field list and as an address block with their guards, headers, the field popup, deleting,
// and the group buttons by recipient group.
#include "documents/dokument_vorlagen.h"
#include "documents/serienbrief_daten.h"
#include "documents/tx_document.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/tx_editor.h"
#include "documents/ui/tx_tv_dlg.h"
#include "support/app_fixture.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTextBlock>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTextCursor>
#include <QToolButton>

namespace kovaro::test {
namespace {

const QString kSfMueller = QStringLiteral("H001 B.001.00 Müller");
const QString kSfBerger = QStringLiteral("H001 B.002.00 Berger");

/// A rental house with the residents Müller and Berger; the letter goes to both.
class TxSerienfelderTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        for (const char* sql : {
                 "INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) VALUES (1, 'Mietshaus', 'Gartenweg 5', 0)",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 1, 100100, 200100, 'EG')",
                 "INSERT INTO WOHNUNG (ONR, ENR, BKNR, EKNR, EBEZ) VALUES (1, 2, 100200, 200200, 'OG')",
                 "UPDATE BEWOHNER SET BNAME = 'Müller' WHERE ONR = 1 AND KNR = 100100",
                 "UPDATE BEWOHNER SET BNAME = 'Berger' WHERE ONR = 1 AND KNR = 100200",
                 "UPDATE KONTEN SET KBEZ = 'Müller' WHERE ONR = 1 AND KNR = 100100",
                 "UPDATE KONTEN SET KBEZ = 'Berger' WHERE ONR = 1 AND KNR = 100200",
             })
            execSql(mainConn(), QString::fromUtf8(sql));
        vorlagen = std::make_unique<TDokumentVorlagen>(dm());
    }

    void TearDown() override
    {
        editor.reset();
        anWen.reset();
        AppTest::TearDown();
    }

    /// The editor of a new letter to both residents, shown.
    TtxTvDlg& zeige(int gruppe = 1)
    {
        anWen = std::make_unique<TAnWenDlg>();
        anWen->Werte.EmpfaengerGruppe = gruppe;
        anWen->ListenVorgegeben = true;
        anWen->SetListen({}, {kSfMueller, kSfBerger});
        editor = std::make_unique<TtxTvDlg>(*vorlagen);
        editor->AnWenDlg = anWen.get();
        editor->show();
        return *editor;
    }

    TxPart& body() { return editor->bearbeitung().Dokument.Body(); }
    QTextEdit* edit() { return editor->editor()->textEdit(); }
    QAction* act(const char* name) { return editor->action(QString::fromLatin1(name)); }

    void setCaret(int pos)
    {
        QTextCursor c = edit()->textCursor();
        c.setPosition(pos);
        edit()->setTextCursor(c);
    }

    /// Inserts column `spalte` of the group's list at the caret, as a double click does.
    void einfuegen(SerienFeldGruppe g, int spalte)
    {
        editor->SetGruppe(g);
        editor->feldListe()->setCurrentRow(spalte - editor->FeldOffset);
        editor->cxListBoxSerienDruckFelderDblClick();
    }

    int ersteFeld() { return body().FieldNext(0, kTxGroupAll); }

    std::unique_ptr<TDokumentVorlagen> vorlagen;
    std::unique_ptr<TAnWenDlg> anWen;
    std::unique_ptr<TtxTvDlg> editor;
};

TEST_F(TxSerienfelderTest, FieldsShowNamesOrValuesAndTheNavigatorSteps)
{
    TtxTvDlg& d = zeige();
    ASSERT_EQ(anWen->serienBrForm().rowCount(), 2);
    EXPECT_EQ(d.aktuellerEmpfaenger()->text(), QStringLiteral("1"));
    EXPECT_FALSE(act("dxBarButtonSDPriorClick")->isEnabled());
    EXPECT_TRUE(act("dxBarButtonSDLastClick")->isEnabled());

    // From the list: the caption with «abc» up, a protected field for column 3, then a blank.
    einfuegen(SerienFeldGruppe::B, 3);
    const int id = ersteFeld();
    ASSERT_NE(id, 0);
    EXPECT_EQ(body().FieldText(id), QStringLiteral("«B-Name1»"));
    EXPECT_EQ(body().FieldData(id), 4);
    EXPECT_EQ(body().FieldEditAttr(id), kTxEditProtected);
    EXPECT_FALSE(body().FieldChangeable(id));
    EXPECT_EQ(body().PlainText(), QStringLiteral("«B-Name1» "));
    EXPECT_TRUE(d.bearbeitung().Modified);

    act("dxBarButtonABCClick")->setChecked(true);
    EXPECT_EQ(body().FieldText(id), QStringLiteral("Müller"));
    act("dxBarButtonSDNextClick")->trigger();
    EXPECT_EQ(body().FieldText(id), QStringLiteral("Berger"));
    EXPECT_EQ(d.aktuellerEmpfaenger()->text(), QStringLiteral("2"));
    EXPECT_FALSE(act("dxBarButtonSDNextClick")->isEnabled());
    EXPECT_FALSE(act("dxBarButtonSDLastClick")->isEnabled());
    EXPECT_TRUE(act("dxBarButtonSDFirstClick")->isEnabled());
    act("dxBarButtonSDFirstClick")->trigger();
    EXPECT_EQ(body().FieldText(id), QStringLiteral("Müller"));
    // With «abc» down a new field shows its value at once.
    setCaret(body().document().characterCount() - 1);
    einfuegen(SerienFeldGruppe::H, 128);
    EXPECT_EQ(body().PlainText(), QStringLiteral("Müller 1 "));
}

TEST_F(TxSerienfelderTest, FieldDataZeroShowsColumnZeroAndANegativeColumnIsInvalid)
{
    TtxTvDlg& d = zeige();
    const int null = body().FieldInsert(0, QStringLiteral("x"));
    body().SetFieldData(null, 0);
    const int name = body().FieldInsert(body().FieldEnd(null), QStringLiteral("y"));
    body().SetFieldData(name, 4);
    const int falsch = body().FieldInsert(body().FieldEnd(name), QStringLiteral("z"));
    body().SetFieldData(falsch, -3);
    const int link = body().FieldInsert(body().FieldEnd(falsch), QStringLiteral("Link"));
    body().SetFieldType(link, kTxFieldLink);
    d.FillSerienFelder();
    EXPECT_EQ(body().FieldText(null), QStringLiteral("«B-Anrede1»"));
    EXPECT_EQ(body().FieldText(link), QStringLiteral("Link"));

    // The popup: values with «abc» up, captions with it down; invalid columns are reported.
    body().SetFieldCurrent(name);
    ASSERT_TRUE(d.dxRibbonPopupMenuSeriendruckfeldPopup());
    EXPECT_EQ(d.feldMenu()->actions().first()->text(), QStringLiteral("Inhalt: Müller"));
    act("dxBarButtonABCClick")->setChecked(true);
    ASSERT_TRUE(d.dxRibbonPopupMenuSeriendruckfeldPopup());
    EXPECT_EQ(d.feldMenu()->actions().first()->text(), QStringLiteral("Feld: «B-Name1»"));
    for (const int id : {falsch, null}) {
        messages->clear();
        body().SetFieldCurrent(id);
        EXPECT_FALSE(d.dxRibbonPopupMenuSeriendruckfeldPopup());
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral(
                                         "Das ausgewählte Seriendruckfeld ist ungültig. Bitte löschen Sie das Feld und fügen Sie es neu ein!")});
    }
    // "Löschen" of the popup takes the current field.
    messages->clear();
    body().SetFieldCurrent(name);
    d.dxBarButtonSeriendruckfeldDelClick();
    EXPECT_FALSE(body().FieldExists(name));
    EXPECT_TRUE(messages->messages().isEmpty());
    d.dxBarButtonSeriendruckfeldDelClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Fehler beim löschen")});
}

TEST_F(TxSerienfelderTest, AnEmptyRecipientListRefreshesNothing)
{
    TtxTvDlg& d = zeige();
    einfuegen(SerienFeldGruppe::B, 3);
    act("dxBarButtonSDNextClick")->trigger();
    anWen->serienBrForm().clear();
    const int id = ersteFeld();
    act("dxBarButtonABCClick")->setChecked(true);
    EXPECT_EQ(body().FieldText(id), QStringLiteral("«B-Name1»"));
    EXPECT_EQ(d.aktuellerEmpfaenger()->text(), QStringLiteral("2"));
    EXPECT_TRUE(act("dxBarButtonSDFirstClick")->isEnabled());
}

TEST_F(TxSerienfelderTest, HeaderFieldsShowValuesAndFollowOnlyTheRecipientDialog)
{
    TtxTvDlg& d = zeige();
    TxDocument& doc = d.bearbeitung().Dokument;
    doc.SetHeaderFooter(txHeader);
    d.editor()->refreshParts();
    ASSERT_TRUE(d.editor()->SelectPart(txHeader));
    EXPECT_TRUE(d.HeaderFooterActive());

    // Only house fields go into a header, and they show values although «abc» is up.
    einfuegen(SerienFeldGruppe::B, 3);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("In Kopf/Fusszeilen können nur Haus- und Verwalter-Seriendruckfelder "
                                                            "eingefügt werden. Bitte \"H\" klicken.")});
    EXPECT_EQ(doc.Part(txHeader)->FieldNext(0, kTxGroupAll), 0);
    messages->clear();
    einfuegen(SerienFeldGruppe::H, 128);
    EXPECT_EQ(doc.Part(txHeader)->PlainText(), QStringLiteral("1 "));
    d.dxBarButtonAdressBlockClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("In Kopf/Fusszeilen kann kein Adressblock eingefügt werden.")});

    // A resident's field in the header (as a stored template may hold one): the navigator leaves
    // it, "Empfänger" refreshes it with the first chosen recipient.
    TxPart& kopf = *doc.Part(txHeader);
    const int name = kopf.FieldInsert(0, QStringLiteral("alt"));
    kopf.SetFieldData(name, 4);
    d.UpdateKopfFussFelder();
    EXPECT_EQ(kopf.FieldText(name), QStringLiteral("Müller"));
    d.editor()->SelectPart(txMainText);
    setCaret(0);
    einfuegen(SerienFeldGruppe::B, 3);
    act("dxBarButtonSDNextClick")->trigger();
    EXPECT_EQ(body().FieldText(ersteFeld()), QStringLiteral("«B-Name1»"));
    EXPECT_EQ(kopf.FieldText(name), QStringLiteral("Müller"));

    ModalDriver driver;
    driver.then<TAnWenDlg>([](TAnWenDlg& a) {
        EXPECT_EQ(a.OKBtn->text(), QStringLiteral("&Auswahl"));
        a.MoveSelected(a.BDstList, a.BSrcList, true);
        a.BSrcList->item(1)->setSelected(true);
        a.MoveSelected(a.BSrcList, a.BDstList);
        a.OKBtnClick();
    });
    act("dxBarButtonSDEmpfaengerClick")->trigger();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(anWen->Ausgewaehlt(), QStringList{kSfBerger});
    EXPECT_EQ(kopf.FieldText(name), QStringLiteral("Berger"));
    EXPECT_EQ(d.aktuellerEmpfaenger()->text(), QStringLiteral("1"));
    EXPECT_EQ(d.editor()->selectedPart(), int(txMainText));
}

// The recipient dialog belongs to the window that started the letter. While the editor shows it,
// it stands over the editor (the editor is its transient window), so the editor does not drop
// behind that window; afterwards it belongs to that window again.
TEST_F(TxSerienfelderTest, TheRecipientDialogStandsOverTheEditorWhileItIsOpen)
{
    QWidget hauptfenster;
    hauptfenster.show();
    anWen = std::make_unique<TAnWenDlg>(nullptr, &hauptfenster);
    anWen->Werte.EmpfaengerGruppe = 1;
    anWen->ListenVorgegeben = true;
    anWen->SetListen({}, {kSfMueller, kSfBerger});
    editor = std::make_unique<TtxTvDlg>(*vorlagen, &hauptfenster);
    editor->AnWenDlg = anWen.get();
    editor->show();
    QWidget* ueber = nullptr;
    QWindow* vorne = nullptr;
    ModalDriver driver;
    driver.then<TAnWenDlg>([&](TAnWenDlg& a) {
        ueber = a.parentWidget();
        vorne = a.windowHandle() ? a.windowHandle()->transientParent() : nullptr;
        EXPECT_TRUE(a.isWindow());
        a.OKBtnClick();
    });
    act("dxBarButtonSDEmpfaengerClick")->trigger();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(ueber, editor.get());
    EXPECT_EQ(vorne, editor->windowHandle());
    EXPECT_EQ(anWen->parentWidget(), &hauptfenster);
    EXPECT_TRUE(anWen->isWindow());
    editor.reset();
    anWen.reset();
}

TEST_F(TxSerienfelderTest, AddressBlocksAndTheGuardsOfInserting)
{
    TtxTvDlg& d = zeige(2);
    body().InsertText(0, QStringLiteral("An:"));
    setCaret(3);
    act("dxBarButtonABCClick")->setChecked(true);
    // Owners: six fields with the separators of their row, all with captions («abc» goes up),
    // after a paragraph break because the caret did not stand at a line's start.
    EXPECT_TRUE(d.gruppenKnopf(SerienFeldGruppe::E)->isChecked());
    d.dxBarButtonAdressBlockClick();
    EXPECT_FALSE(act("dxBarButtonABCClick")->isChecked());
    const QStringList& f = SerienbriefFelder();
    // Line breaks inside the paragraph, paragraph breaks after the street and the town.
    EXPECT_EQ(body().PlainText(), QStringLiteral("An:\n") + f[74] + u' ' + f[75] + u'\n' + f[76] + u' ' + f[77] + u'\n' + f[80] +
                                      u'\n' + f[81] + u'\n');
    EXPECT_EQ(body().document().blockCount(), 4);
    EXPECT_EQ(body().document().findBlockByNumber(1).text().count(QChar::LineSeparator), 2);
    QList<int> daten;
    for (int id = body().FieldNext(0, kTxGroupAll); id != 0; id = body().FieldNext(id, kTxGroupAll))
        daten << body().FieldData(id);
    EXPECT_EQ(daten, (QList<int>{75, 76, 77, 78, 81, 82}));
    EXPECT_TRUE(messages->messages().isEmpty());

    // The caret in a field: neither a field nor a block goes in.
    const QString vorher = body().PlainText();
    setCaret(body().FieldStart(ersteFeld()) + 2);
    einfuegen(SerienFeldGruppe::E, 77);
    d.dxBarButtonAdressBlockClick();
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Der Cursor befindet sich innerhalb eines Datenfeldes. Bitte zuerst das Datenfeld verlassen "
                                          "(Pfeiltasten Links/rechts)."),
                           QStringLiteral("Der Cursor befindet sich innerhalb eines Datenfeldes. Bitte zuerst das Datenfeld verlassen "
                                          "(Pfeiltasten links/rechts).")}));
    // No address block for a unit or the house.
    setCaret(0);
    for (SerienFeldGruppe g : {SerienFeldGruppe::W, SerienFeldGruppe::H}) {
        messages->clear();
        d.SetGruppe(g);
        d.dxBarButtonAdressBlockClick();
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Wählen Sie zuerst \"B\", \"E\" oder \"K\" aus, um einen "
                                                                "Bewohner/Eigentümer/Kontakt Adressblock einfügen zu können.")});
    }
    EXPECT_EQ(body().PlainText(), vorher);
}

TEST_F(TxSerienfelderTest, DeletingFromTheEditGroup)
{
    TtxTvDlg& d = zeige();
    body().InsertText(0, QStringLiteral("Hallo "));
    setCaret(6);
    einfuegen(SerienFeldGruppe::B, 3);
    body().InsertText(body().document().characterCount() - 1, QStringLiteral("Ende"));
    ASSERT_EQ(body().PlainText(), QStringLiteral("Hallo «B-Name1» Ende"));

    // A selection over the field: refused with the hint, nothing deleted.
    QTextCursor c = edit()->textCursor();
    c.setPosition(2);
    c.setPosition(18, QTextCursor::KeepAnchor);
    edit()->setTextCursor(c);
    d.dxBarButtonLoeschenClick();
    EXPECT_EQ(body().PlainText(), QStringLiteral("Hallo «B-Name1» Ende"));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Ein Objekt (z.B. Seriendruckfeld) befindet sich innerhalb des "
                                                            "markierten Texts.\nKlicken Sie zuerst das Objekt an und löschen Sie das Objekt.")});
    // Plain text goes.
    messages->clear();
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    edit()->setTextCursor(c);
    d.dxBarButtonLoeschenClick();
    EXPECT_EQ(body().PlainText(), QStringLiteral("llo «B-Name1» Ende"));
    EXPECT_TRUE(messages->messages().isEmpty());
    // In the field with a selection: the hint, and the selection goes.
    c.setPosition(6);
    c.setPosition(8, QTextCursor::KeepAnchor);
    edit()->setTextCursor(c);
    d.dxBarButtonLoeschenClick();
    EXPECT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Bitte ein Seriendruckfeld oder Objekt nicht markieren")));
    EXPECT_FALSE(edit()->textCursor().hasSelection());
    // In the field without a selection: the field goes whole.
    d.dxBarButtonLoeschenClick();
    EXPECT_EQ(body().PlainText(), QStringLiteral("llo  Ende"));
    EXPECT_EQ(ersteFeld(), 0);
}

TEST_F(TxSerienfelderTest, GroupButtonsFollowTheRecipientGroup)
{
    const struct
    {
        int gruppe;
        SerienFeldGruppe unten;
        bool b, e, w, k;
        int offset;
    } faelle[] = {
        {1, SerienFeldGruppe::B, true, true, true, true, 0},    {2, SerienFeldGruppe::E, true, true, true, true, 74},
        {3, SerienFeldGruppe::K, true, false, true, true, 190}, {4, SerienFeldGruppe::K, true, false, true, true, 190},
        {5, SerienFeldGruppe::E, false, true, false, false, 74},
    };
    for (const auto& f : faelle) {
        TtxTvDlg& d = zeige(f.gruppe);
        EXPECT_TRUE(d.gruppenKnopf(f.unten)->isChecked()) << f.gruppe;
        EXPECT_EQ(d.gruppenKnopf(SerienFeldGruppe::B)->isEnabled(), f.b) << f.gruppe;
        EXPECT_EQ(d.gruppenKnopf(SerienFeldGruppe::E)->isEnabled(), f.e) << f.gruppe;
        EXPECT_EQ(d.gruppenKnopf(SerienFeldGruppe::W)->isEnabled(), f.w) << f.gruppe;
        EXPECT_EQ(d.gruppenKnopf(SerienFeldGruppe::K)->isEnabled(), f.k) << f.gruppe;
        EXPECT_EQ(d.FeldOffset, f.offset) << f.gruppe;
        EXPECT_EQ(d.feldListe()->item(0)->text(), SerienbriefFelder()[f.offset]);
        editor.reset();
        anWen.reset();
    }
    // The panel: "Seriendruckfeld einfügen" puts «abc» up and shows it; a click shows the help line.
    TtxTvDlg& d = zeige();
    act("dxBarButtonABCClick")->setChecked(true);
    act("dxBarButtonSDFeldClick")->trigger();
    EXPECT_FALSE(act("dxBarButtonABCClick")->isChecked());
    EXPECT_TRUE(d.feldPanel()->isVisible());
    d.feldListe()->setCurrentRow(3);
    d.cxListBoxSerienDruckFelderClick();
    EXPECT_EQ(d.feldInfo()->text(), SerienbriefFelderInfo()[3]);
}

TEST_F(TxSerienfelderTest, LetterWithNamesAndWithValuesFitsTheScreen)
{
    TtxTvDlg& d = zeige();
    body().InsertText(0, QStringLiteral("Sehr geehrte Damen und Herren,\n\nmit freundlichen Grüßen"));
    setCaret(0);
    d.SetGruppe(SerienFeldGruppe::B);
    d.dxBarButtonAdressBlockClick();
    act("dxBarButtonSDFeldClick")->trigger();
    d.setWindowState(Qt::WindowNoState);
    d.resize(1024, 768);
    // Shown once: a second showing would load the letter anew.
    EXPECT_EQ(checkWindow(&d, QStringLiteral("tx_tv_dlg_namen")), QStringList());
    act("dxBarButtonABCClick")->setChecked(true);
    EXPECT_TRUE(body().PlainText().startsWith(QStringLiteral(" \n Müller\n")));
    EXPECT_TRUE(textsFit(&d, QStringLiteral("tx_tv_dlg_werte")));
}

} // namespace
} // namespace kovaro::test
