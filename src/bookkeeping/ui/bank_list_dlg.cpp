/*
 * Shows the accounts of BANKEN in a grid narrowed by house, kind and search text, from which they
 * can be created, changed, deleted or picked. Every read goes through RefreshList, which runs on
 * showing, after a filter change and after an edit or deletion. BankNr names the row to select
 * after a reload and also carries the picked account to the caller. The caption of AuswahlBtn
 * decides whether the dialog acts as a picker or as a plain list. One editor, created in the
 * constructor, serves new and existing accounts, with the row lock taken here.
 */
#include "bookkeeping/ui/bank_list_dlg.h"

#include "bookkeeping/banken.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/bank_ed_dlg.h"
#include "bookkeeping/ui/bank_ort_dlg.h"
#include "bookkeeping/ui/list_dialogs.h"
#include "foundation/such_bedingung.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"
#include "foundation/ui/search_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

using db::Query;

namespace {

const QString kBankListBoundsSection = QStringLiteral("TBankListDlg");
// Doubles as the mode flag: pickerMode compares the button's caption with this text, so the two
// must stay identical.
const QString kBankListAuswahl = QStringLiteral("&Auswahl");
} // namespace

TBankListDlg::TBankListDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BankListDlg"));
    setWindowTitle(QStringLiteral("Bestandskonten"));
    setMinimumSize(919, 495);
    m_model.setCaption(QStringLiteral("KURZBEZ"), QStringLiteral("Kurzbez."));
    m_model.setCaption(QStringLiteral("BEZEICHNUNG"), QStringLiteral("Bezeichnung"));
    m_model.setCaption(QStringLiteral("BLZ"), QStringLiteral("BLZ"));
    m_model.setCaption(QStringLiteral("KONTO"), QStringLiteral("Konto-Nr."));
    m_model.setCaption(QStringLiteral("KSTAND"), QStringLiteral("Kontostand"));
    m_model.setCaption(QStringLiteral("INHABER"), QStringLiteral("Inhaber"));

    auto* root = new QVBoxLayout(this);
    auto* auswahl = new QHBoxLayout;
    HausCombo = new QComboBox(this);
    HausCombo->setObjectName(QStringLiteral("HausCombo"));
    ArtCombo = new QComboBox(this);
    ArtCombo->setObjectName(QStringLiteral("ArtCombo"));
    // The order matters: index 0 and 1 are used directly as the account kind by RefreshList and
    // bearbeiten.
    ArtCombo->addItems({QStringLiteral("Banken"), QStringLiteral("Kassen")});
    auswahl->addWidget(new QLabel(QStringLiteral("Haus:"), this));
    auswahl->addWidget(HausCombo, 1);
    auswahl->addWidget(new QLabel(QStringLiteral("Art:"), this));
    auswahl->addWidget(ArtCombo);
    root->addLayout(auswahl);
    auto* suchZeile = new QHBoxLayout;
    m_search = new SearchBox(this);
    m_search->setObjectName(QStringLiteral("SuchEdit"));
    m_search->setMaxLength(kMaxSuchText);
    m_endSearch = makeDialogButton(this, QStringLiteral("Suche beenden, alle anzeigen"), QKeySequence());
    m_endSearch->hide();
    suchZeile->addWidget(m_search, 1);
    suchZeile->addWidget(m_endSearch);
    root->addLayout(suchZeile);
    m_hint = new QLabel(QStringLiteral("Bitte mindestens 3 Zeichen eingeben. Suche mit <Eingabe> oder <Tab> starten."), this);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->hide();
    root->addWidget(m_hint);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridBankList"));
    m_grid->setModel(&m_model);
    GridLayout layout;
    // Names and widths are parallel arrays, and the loop's 6 must match both. Index i is also the
    // column position: BLZ is entry 2, so it stands third with width 100.
    const char* const sichtbar[] = {"KURZBEZ", "BEZEICHNUNG", "BLZ", "KONTO", "KSTAND", "INHABER"};
    const int breiten[] = {110, 220, 100, 120, 110, 220};
    for (int i = 0; i < 6; ++i)
        layout.columns.push_back({QString::fromLatin1(sichtbar[i]), i, breiten[i], true});
    m_grid->applyLayout(layout);
    root->addWidget(m_grid, 1);

    auto* knoepfe = new QHBoxLayout;
    QPushButton* neu = AddDialogButton(this, knoepfe, QStringLiteral("&Neu"), QStringLiteral("NeuBtn"), QKeySequence(QStringLiteral("Ctrl+N")));
    QPushButton* aendern = AddDialogButton(this, knoepfe, QStringLiteral("&Ändern"), QStringLiteral("AendernBtn"));
    QPushButton* loeschen = AddDialogButton(this, knoepfe, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"));
    knoepfe->addStretch();
    AuswahlBtn = AddDialogButton(this, knoepfe, kBankListAuswahl, QStringLiteral("AuswahlBtn"));
    AbbruchBtn = AddCancelButton(this, knoepfe);
    root->addLayout(knoepfe);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    m_anzahl = panels[0];

    m_editor = new TBankEdDlg(this);
    // The directory opens with the editor as its parent, so it lies above the editor and not just
    // above this list.
    m_editor->BankListeWaehlen = [this](int art, QString& bank, QString& blz) { return BankOrtWaehlen(m_editor, art, bank, blz); };
    // bearbeiten shows the editor only through this function. A replacement may return true only
    // after a successful save, because the editor's number is then taken as the current account.
    EditorZeigen = [](TBankEdDlg& editor) { return editor.exec() == QDialog::Accepted; };

    connect(neu, &QPushButton::clicked, this, &TBankListDlg::NeuClick);
    connect(aendern, &QPushButton::clicked, this, &TBankListDlg::AendernClick);
    connect(loeschen, &QPushButton::clicked, this, &TBankListDlg::LoeschenClick);
    connect(AuswahlBtn, &QPushButton::clicked, this, &TBankListDlg::AuswahlClick);
    // Activating a row does what the current mode is for: it picks the account or opens it for
    // editing.
    connect(m_grid, &DataGrid::rowActivated, this, [this] {
        if (pickerMode())
            AuswahlClick();
        else
            AendernClick();
    });
    // Filling the house box below fires index changes: with houses present it goes from -1 to 0,
    // to 1 when the first entry is inserted, and back to 0. m_bereit keeps these from querying a
    // half-built dialog.
    const auto neuLesen = [this] {
        if (m_bereit)
            RefreshList();
    };
    connect(HausCombo, &QComboBox::currentIndexChanged, this, neuLesen);
    connect(ArtCombo, &QComboBox::currentIndexChanged, this, neuLesen);
    connect(m_search, &SearchBox::entered, this, [this] {
        m_hint->show();
        m_endSearch->show();
    });
    // A request arriving while the dialog is hidden is dropped; showEvent reads the list anyway.
    connect(m_search, &SearchBox::searchRequested, this, [this] {
        if (isVisible())
            RefreshList();
    });
    connect(m_endSearch, &QPushButton::clicked, this, &TBankListDlg::sucheBeenden);

    // The houses with "<alle Häuser>" first and chosen.
    if (DM_2 && Main_DM && MainConnection().isConnected()) {
        QStringList haeuser;
        int akt = Vars ? Vars->AktObjekt : 0;
        DM_2->FillHausList(haeuser, akt, -1, &m_haeuser);
        HausCombo->addItems(haeuser);
    }
    // Inserted after m_haeuser was filled, so the box runs one ahead of that list: box index 3
    // belongs to entry 2. RefreshList subtracts the one again.
    HausCombo->insertItem(0, QStringLiteral("<alle Häuser>"));
    HausCombo->setCurrentIndex(0);
    ApplyLookAndFeel(this);
    RestoreFormBounds(kBankListBoundsSection, this);
    RestoreGridLayout(m_grid);
    // Set last, once the boxes are filled and the layout is restored; from here on a filter change
    // reloads the list.
    m_bereit = true;
}

TBankListDlg::~TBankListDlg()
{
    // The search box is a child widget and is destroyed only after this class's members. Cutting
    // its connections first keeps a late signal from running a handler on a partly destroyed
    // dialog.
    m_search->disconnect(this);
    SaveGridLayout(m_grid);
}

// A caller chooses the mode by setting the caption, and has to do so before showing, since
// showEvent derives the Cancel button from it.
bool TBankListDlg::pickerMode() const
{
    return AuswahlBtn->text() == kBankListAuswahl;
}

void TBankListDlg::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; they neither reload the list nor move the focus.
    if (!event->spontaneous()) {
        AbbruchBtn->setVisible(pickerMode());
        RefreshList();
        m_grid->setFocus();
    }
    QDialog::showEvent(event);
}

// accept and reject both end here, so the window bounds are kept however the dialog is closed.
void TBankListDlg::done(int result)
{
    SaveFormBounds(kBankListBoundsSection, this);
    QDialog::done(result);
}

void TBankListDlg::keyPressEvent(QKeyEvent* event)
{
    // F4 jumps to the search box and is not passed on to QDialog.
    if (event->key() == Qt::Key_F4) {
        m_search->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TBankListDlg::sucheBeenden()
{
    m_hint->hide();
    m_endSearch->hide();
    // Must come before the reload, which takes its filter from the search box.
    m_search->showPlaceholder();
    RefreshList();
}

void TBankListDlg::RefreshList()
{
    // Any index but 1, including -1 for no selection, counts as bank accounts.
    const int art = ArtCombo->currentIndex() == 1 ? 1 : 0;
    BankListeFilter filter;
    filter.art = art;
    if (NurBLZ)
        filter.blz = FilterBLZ;
    filter.suchText = m_search->searchText();
    // A chosen house filters by its number. With all houses chosen, the list is limited to the
    // current Verwalter instead, but only if there are houses at all; otherwise neither filter is
    // set.
    const int hausIndex = HausCombo->currentIndex();
    if (hausIndex > 0)
        filter.onr = m_haeuser.value(hausIndex - 1);
    else if (!m_haeuser.isEmpty())
        filter.verwalter = Vars ? Vars->AktVerwalter : -1;
    m_model.setDisplayFormat(QStringLiteral("KSTAND"), QStringLiteral("#,##0.00 ") + (Vars ? Vars->GeldSymbol : QString()));
    // After a database error the message is shown and the rest still runs, so columns, count and
    // selection match whatever rows the model holds.
    try {
        Query q = Banken::listQuery(MainConnection(), filter);
        m_model.load(q);
    } catch (const db::DbError& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    // For a cash box the editor stores just "0" in these two columns, so they are hidden.
    m_grid->setColumnVisible(QStringLiteral("BLZ"), art != 1);
    m_grid->setColumnVisible(QStringLiteral("KONTO"), art != 1);
    m_anzahl->setText(QStringLiteral("Anzahl: %1").arg(m_model.rowCount()));
    // -1 means no account is wanted. The first row is also taken when the wanted one is filtered
    // out or was deleted.
    if (BankNr == -1 || !m_grid->locate(QStringLiteral("NR"), QVariant::fromValue(qlonglong(BankNr))))
        m_grid->goToFirstRow();
}

void TBankListDlg::bearbeiten(bool neu)
{
    // An account edited here is held for as long as the editor is open: another window of this or
    // another workstation is kept out, and the editor shows what the last one saved.
    std::unique_ptr<db::Zeilensperre> sperre;
    if (neu) {
        m_editor->BeginNew(ArtCombo->currentIndex() == 1 ? 1 : 0);
    } else {
        const int nr = int(m_grid->currentValue(QStringLiteral("NR")).toLongLong());
        // Assigned to the variable declared outside the branch: a lock local to this block would
        // be released before the editor is shown.
        sperre = SatzHalten(MainConnection(), QStringLiteral("BANKEN"), QString::number(nr),
                            QStringLiteral("Das Konto konnte nicht gelesen werden."));
        if (!sperre)
            return;
        m_editor->BeginEdit(nr);
    }
    // After a cancel nothing was written, so neither the selection nor the list changes.
    if (!EditorZeigen(*m_editor))
        return;
    // Set before the reload so that RefreshList selects the saved account, including one that has
    // just received its number.
    BankNr = m_editor->Nr();
    RefreshList();
}

void TBankListDlg::NeuClick()
{
    bearbeiten(true);
}

void TBankListDlg::AendernClick()
{
    if (!KeinEintrag(m_grid))
        bearbeiten(false);
}

void TBankListDlg::LoeschenClick()
{
    if (KeinEintrag(m_grid))
        return;
    // Number and name are read before the question, so the row the user confirms is the one
    // deleted.
    const int nr = int(m_grid->currentValue(QStringLiteral("NR")).toLongLong());
    const QString name = m_grid->currentValue(QStringLiteral("BEZEICHNUNG")).toString().trimmed();
    if (MsgDlg(QStringLiteral("Ausgewähltes Bestandskonto \"") + name + QStringLiteral("\" wirklich löschen?"), mtConfirmation, 0,
               mbYesNo) != mrYes)
        return;
    if (Banken::hausZugeordnet(MainConnection(), nr)) {
        showInformation(QStringLiteral("Das Bestandskonto kann nicht gelöscht werden, da es für mindestens ein Objekt (siehe Register Listen "
                            "-> Bereich Buchhaltung -> Finanzstatus) ausgewählt wurde."));
        return;
    }
    // Used for two refusals, existing postings and a database error during deletion, which is why
    // the text names both possible reasons.
    const QString abgelehnt = QStringLiteral("Das Bestandskonto kann nicht gelöscht werden, da es für mindestens ein bestehendes Haus "
                                             "(Register Listen -> Bereich Buchhaltung -> Finanzstatus) ausgewählt oder noch Buchungen "
                                             "vorhanden sind.");
    // An account another window of this or another workstation edits is not deleted under it.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten(MainConnection(), QStringLiteral("BANKEN"), QString::number(nr), QStringLiteral("Das Konto konnte nicht gelesen werden."));
    if (!sperre)
        return;
    // Asked only once the row is held, directly before the deletion.
    if (Banken::hatBuchungen(MainConnection(), nr)) {
        showInformation(abgelehnt);
        return;
    }
    // If remove throws, the commit is not reached and the refusal is shown. The list is reloaded
    // in either case.
    try {
        db::UnitOfWork einheit(MainConnection());
        Banken::remove(MainConnection(), nr);
        einheit.commit();
    } catch (const db::DbError&) {
        showInformation(abgelehnt);
    }
    RefreshList();
}

void TBankListDlg::AuswahlClick()
{
    // Outside picker mode the button merely closes the dialog and leaves the result fields as they
    // were.
    if (!pickerMode()) {
        accept();
        return;
    }
    const int row = m_grid->currentSourceRow();
    // An empty selection still ends with OK. Callers must therefore test BankNr for -1, as the
    // other result fields keep their earlier values.
    if (row < 0) {
        BankNr = -1;
        accept();
        return;
    }
    const auto text = [&](const char* spalte) { return db::toString(m_model.value(row, QLatin1String(spalte))).trimmed(); };
    BankNr = int(db::toInt(m_model.value(row, QStringLiteral("NR")), -1));
    KurzBez = text("KURZBEZ");
    // Every kind other than 0 counts as not being a bank, investment accounts as well as cash
    // boxes.
    IstKeineBank = db::toInt(m_model.value(row, QStringLiteral("ART"))) != 0;
    const QString name = text("BEZEICHNUNG");
    // Both forms have four fields separated by tabs: name, sort code, account number and short
    // name. Without a bank the middle two are 13 blanks each, so the short name stays in fourth
    // place.
    if (IstKeineBank)
        AuswahlText = name + u'\t' + QString(13, u' ') + u'\t' + QString(13, u' ') + u'\t' + KurzBez;
    else
        AuswahlText = name + u'\t' + text("BLZ") + u'\t' + text("KONTO") + u'\t' + KurzBez;
    // The same data as one readable line, such as "Bank A, BLZ 123 456 78, Kto. 4711, Giro".
    AuswahlZeile = name + QStringLiteral(", BLZ ") + text("BLZ") + QStringLiteral(", Kto. ") + text("KONTO") + QStringLiteral(", ") + KurzBez;
    accept();
}

} // namespace kovaro
