// The merge fields of the text editor: the field list by group, inserting fields and address
// blocks, names or values, the recipient navigator, the field popup and the guarded deletion.
#include "documents/serienbrief_daten.h"
#include "documents/tx_document.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/tx_editor.h"
#include "documents/ui/tx_tv_dlg.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Ties the merge fields in the text to the columns and the focused row of the recipient grid held
// by AnWenDlg. A group button picks a column range, FillFeldListe lists it and stores FeldOffset,
// and list row plus FeldOffset gives the column that InsertSerienFeld puts into the text. The
// checked state of the ABC action decides between field names and recipient values, and the
// navigator handlers move the focused row before FillSerienFelder rewrites the fields. Mouse
// clicks in the text arrive through eventFilter, which leads to the popup and its delete entry.
// buildSerienfelder must run first, because it creates the panel, button group and menu used
// later, and it needs m_tx to exist.
constexpr SerienFeldGruppe kTxGruppen[] = {SerienFeldGruppe::B, SerienFeldGruppe::E, SerienFeldGruppe::W, SerienFeldGruppe::H,
                                           SerienFeldGruppe::K};

// Shown both when the cursor check finds a field and when InsertSerienFeld reports that it
// inserted nothing.
const QString kTxImDatenfeld = QStringLiteral(
    "Der Cursor befindet sich innerhalb eines Datenfeldes. Bitte zuerst das Datenfeld verlassen (Pfeiltasten Links/rechts).");

} // namespace

void TtxTvDlg::buildSerienfelder()
{
    m_feldPanel = new QWidget(this);
    m_feldPanel->setObjectName(QStringLiteral("PanelSerienfelder"));
    m_feldPanel->setFixedWidth(250);
    auto* v = new QVBoxLayout(m_feldPanel);
    v->setContentsMargins(6, 6, 6, 6);
    auto* titel = new QLabel(QStringLiteral("Seriendruckfelder"));
    QFont f = titel->font();
    f.setBold(true);
    titel->setFont(f);
    v->addWidget(titel);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(2);
    m_gruppen = new QButtonGroup(this);
    m_gruppen->setExclusive(true);
    for (SerienFeldGruppe g : kTxGruppen) {
        const SerienFeldGruppenInfo& info = SerienFeldGruppenDaten(g);
        auto* b = new QToolButton;
        b->setText(QString::fromLatin1(info.knopf));
        b->setToolTip(QString::fromUtf8(info.hinweis));
        b->setCheckable(true);
        b->setFixedSize(34, 26);
        // The button id is the enum value itself, so other methods find a button with
        // button(int(g)) and need no lookup table.
        m_gruppen->addButton(b, int(g));
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch(1);
    v->addLayout(knoepfe);
    // Checking a button in code does not emit idClicked, so the list stays empty here.
    // dxBarButtonSDFeldClick fills it when the panel is first opened.
    m_gruppen->button(int(SerienFeldGruppe::B))->setChecked(true);
    connect(m_gruppen, &QButtonGroup::idClicked, this, [this] { dxBarButtonBSerienfelderClick(); });

    m_feldListe = new QListWidget;
    m_feldListe->setObjectName(QStringLiteral("cxListBoxSerienDruckFelder"));
    v->addWidget(m_feldListe, 1);
    connect(m_feldListe, &QListWidget::itemClicked, this, [this] { cxListBoxSerienDruckFelderClick(); });
    connect(m_feldListe, &QListWidget::itemDoubleClicked, this, [this] { cxListBoxSerienDruckFelderDblClick(); });

    m_feldInfo = new QLabel;
    m_feldInfo->setWordWrap(true);
    m_feldInfo->setMinimumHeight(48);
    m_feldInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    v->addWidget(m_feldInfo);

    auto* unten = new QHBoxLayout;
    auto* einf = new QToolButton;
    einf->setText(QStringLiteral("Einf"));
    einf->setToolTip(QStringLiteral("Seriendruckfeld einfügen"));
    // The button has two parts: a click on its face inserts the selected field, while the arrow
    // opens the menu with the address block.
    einf->setPopupMode(QToolButton::MenuButtonPopup);
    einf->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* einfMenu = new QMenu(einf);
    QAction* adressblock = einfMenu->addAction(QStringLiteral("Adressblock"));
    adressblock->setObjectName(QStringLiteral("dxBarButtonAdressBlockClick"));
    connect(adressblock, &QAction::triggered, this, [this] { dxBarButtonAdressBlockClick(); });
    einf->setMenu(einfMenu);
    connect(einf, &QToolButton::clicked, this, [this] { dxBarButtonEinfgSerienBriefFeldClick(); });
    auto* schliessen = new QPushButton(QStringLiteral("Schliessen"));
    // Push buttons in a QDialog are auto-default, so without this the Enter key could close the
    // panel.
    schliessen->setAutoDefault(false);
    connect(schliessen, &QPushButton::clicked, this, [this] { dxBarButtonCloseSerienfelderClick(); });
    unten->addWidget(einf);
    unten->addStretch(1);
    unten->addWidget(schliessen);
    v->addLayout(unten);
    m_feldPanel->hide();

    m_feldMenu = new QMenu(this);
    m_feldMenu->setObjectName(QStringLiteral("dxRibbonPopupMenuSeriendruckfeld"));
    m_feldMenuInfo = m_feldMenu->addAction(QStringLiteral("Info"));
    // Disabled because the entry serves as a caption. dxRibbonPopupMenuSeriendruckfeldPopup sets
    // its text before the menu opens.
    m_feldMenuInfo->setEnabled(false);
    QAction* del = m_feldMenu->addAction(ThemeIcon(QStringLiteral("edit-delete"), QStyle::SP_TrashIcon), QStringLiteral("Löschen"));
    del->setObjectName(QStringLiteral("dxBarButtonSeriendruckfeldDelClick"));
    connect(del, &QAction::triggered, this, [this] { dxBarButtonSeriendruckfeldDelClick(); });

    // Both objects need the filter: mouse events of a text edit go to its viewport, key events to
    // the edit itself. eventFilter tells them apart by the watched object.
    m_tx->textEdit()->viewport()->installEventFilter(this);
    m_tx->textEdit()->installEventFilter(this);
}

// Looks at keys and mouse releases without consuming them, so the text edit still does its own
// cursor and selection work. Links react in every mode, while merge fields need an AnWenDlg and a
// letter that is not in FileMode.
bool TtxTvDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the key before the text edit does. The queued call runs after the new
    // paragraph exists; a direct call would still work on the old one.
    if (watched == m_tx->textEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A new paragraph starts not bold, whatever the one before ended with.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            QMetaObject::invokeMethod(this, [this] { enterOhneFett(); }, Qt::QueuedConnection);
    }
    if (watched == m_tx->textEdit()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        TxPart* part = aktuellerTeil();
        // A release that ends a drag leaves a selection behind and must not count as a click on
        // the field.
        if (part && me->button() == Qt::LeftButton && !m_tx->textEdit()->textCursor().hasSelection()) {
            const int pos = m_tx->textEdit()->cursorForPosition(me->position().toPoint()).position();
            // FieldEnd is the position just behind the field. With a field from 10 to 15, a click
            // at 14 hits it, while 15 is already outside.
            const int id = part->FieldAt(pos);
            if (id != 0 && pos < part->FieldEnd(id) && part->FieldType(id) == kTxFieldLink) {
                TXFieldLinkClicked(id);
                // Leaves before the merge field branch below, so a link click is handled once.
                // False passes the event on to the viewport.
                return false;
            }
        }
    }
    if (watched == m_tx->textEdit()->viewport() && event->type() == QEvent::MouseButtonRelease && !m_b.FileMode && AnWenDlg) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && !m_tx->textEdit()->textCursor().hasSelection()) {
            if (TxPart* part = aktuellerTeil()) {
                const int pos = m_tx->textEdit()->cursorForPosition(me->position().toPoint()).position();
                const int id = part->FieldAt(pos);
                // Only a click on the field's own characters, not just behind it.
                if (id != 0 && pos < part->FieldEnd(id))
                    TXFieldClicked(id, me->globalPosition().toPoint());
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- State ---------------------------------------------------------------------------------------

TSerienBrForm* TtxTvDlg::grid() const
{
    // Null as long as there is no AnWenDlg. Callers must check the result before they read a row
    // or a text.
    return AnWenDlg ? &AnWenDlg->serienBrForm() : nullptr;
}

TxPart* TtxTvDlg::aktuellerTeil() const
{
    return m_tx->currentPart();
}

// Does more than read: it also copies the cursor position into the part. FieldAtInputPos answers
// for that stored position, so this call has to come before it.
int TtxTvDlg::eingabePosition() const
{
    const int pos = m_tx->textEdit()->textCursor().position();
    if (TxPart* part = aktuellerTeil())
        part->SetInputPos(pos);
    return pos;
}

// Moves the visible cursor and the part's input position together, so the next insertion starts
// from the same place in both. Any selection is dropped, as the position is set without keeping
// the anchor.
void TtxTvDlg::setEingabePosition(int pos)
{
    QTextCursor c = m_tx->textEdit()->textCursor();
    c.setPosition(pos);
    m_tx->textEdit()->setTextCursor(c);
    if (TxPart* part = aktuellerTeil())
        part->SetInputPos(pos);
}

bool TtxTvDlg::HeaderFooterActive() const
{
    return m_tx->selectedPart() != txMainText;
}

// True means the fields show recipient values, false that they show their names. The checked state
// of the action is the single place where this is kept; a missing action counts as names.
bool TtxTvDlg::WerteAnzeigen() const
{
    const QAction* abc = action(QStringLiteral("dxBarButtonABCClick"));
    return abc && abc->isChecked();
}

void TtxTvDlg::SetWerteAnzeigen(bool werte)
{
    QAction* abc = action(QStringLiteral("dxBarButtonABCClick"));
    // Setting a check state that is already set triggers no handler, so in that case the refresh
    // has to be called directly.
    if (abc->isChecked() == werte)
        FillSerienFelder();
    else
        abc->setChecked(werte); // refreshes through its handler
}

QToolButton* TtxTvDlg::gruppenKnopf(SerienFeldGruppe g) const
{
    return qobject_cast<QToolButton*>(m_gruppen->button(int(g)));
}

// The group is exclusive, so at most one button matches. If none is checked the answer is K.
SerienFeldGruppe TtxTvDlg::AktiveGruppe() const
{
    for (SerienFeldGruppe g : kTxGruppen)
        if (m_gruppen->button(int(g))->isChecked())
            return g;
    return SerienFeldGruppe::K;
}

// Since setChecked does not emit idClicked, the list must be refilled here, or it would still show
// the columns of the previous group.
void TtxTvDlg::SetGruppe(SerienFeldGruppe g)
{
    m_gruppen->button(int(g))->setChecked(true);
    FillFeldListe();
}

// Sets which groups can be chosen and which one is preselected: 1 gives B, 2 and 5 give E, 3 and 4
// give K, and other values leave the choice alone. It touches the buttons only; the list keeps its
// content until FillFeldListe runs.
void TtxTvDlg::SetGruppenKnoepfe(int gruppe)
{
    // An earlier call with 5 may have disabled B, K and W, so every call starts again from all
    // buttons enabled.
    for (SerienFeldGruppe g : kTxGruppen)
        m_gruppen->button(int(g))->setEnabled(true);
    QAbstractButton* e = m_gruppen->button(int(SerienFeldGruppe::E));
    e->setEnabled(gruppe == 1 || gruppe == 2 || gruppe == 5);
    switch (gruppe) {
    case 1:
        m_gruppen->button(int(SerienFeldGruppe::B))->setChecked(true);
        break;
    case 2:
        m_gruppen->button(int(e->isEnabled() ? SerienFeldGruppe::E : SerienFeldGruppe::B))->setChecked(true);
        break;
    case 3:
    case 4:
        m_gruppen->button(int(SerienFeldGruppe::K))->setChecked(true);
        break;
    case 5:
        e->setChecked(true);
        for (SerienFeldGruppe g : {SerienFeldGruppe::B, SerienFeldGruppe::K, SerienFeldGruppe::W})
            m_gruppen->button(int(g))->setEnabled(false);
        break;
    default:
        break;
    }
}

// --- Refreshing the fields --------------------------------------------------------------------------

void TtxTvDlg::FillSerienFelder()
{
    // Brings the navigator and the fields of the current part in line with the focused recipient.
    // Without a grid, a focused row or any rows it returns early and leaves number, buttons and
    // fields as they were.
    TSerienBrForm* g = grid();
    if (!g)
        return;
    const int r = g->focusedRow();
    const int n = g->rowCount();
    if (r < 0 || n == 0)
        return;
    // The user sees rows counted from 1. With three recipients, row 0 shows "1" with First and
    // Prior disabled; row 2 shows "3", and since 3 < 3 is false, Next is disabled, as is Last.
    m_aktEmpfaenger->setText(QString::number(r + 1));
    action(QStringLiteral("dxBarButtonSDFirstClick"))->setEnabled(r > 0);
    action(QStringLiteral("dxBarButtonSDPriorClick"))->setEnabled(r + 1 > 1);
    action(QStringLiteral("dxBarButtonSDNextClick"))->setEnabled(r + 1 < n);
    action(QStringLiteral("dxBarButtonSDLastClick"))->setEnabled(r + 1 != n);
    if (TxPart* part = aktuellerTeil()) {
        // Refilling the fields rewrites text in the document. The flag is saved and put back so
        // that merely looking at another recipient does not mark the letter as changed.
        const bool modified = m_b.Modified;
        // The namespace is required: inside the class the plain name finds the member function and
        // hides the free one.
        kovaro::FillSerienFelder(*part, *g, r, WerteAnzeigen());
        setModified(modified);
    }
}

// Variant for headers and footers: it passes true instead of asking WerteAnzeigen, so the fields
// get recipient values even while the main text shows names. The navigator is left alone.
void TtxTvDlg::UpdateKopfFussFelder()
{
    TSerienBrForm* g = grid();
    if (!g)
        return;
    const int r = g->focusedRow();
    if (r < 0 || g->rowCount() == 0)
        return;
    if (TxPart* part = aktuellerTeil()) {
        const bool modified = m_b.Modified;
        kovaro::FillSerienFelder(*part, *g, r, true);
        setModified(modified);
    }
}

// UpdateKopfFussFelder works on the current part, so each header or footer that exists must be
// selected before it is refreshed. Afterwards the main text is selected, not the part that was
// active before.
void TtxTvDlg::refreshKopfFuss()
{
    const TxDocument* doc = m_tx->document();
    if (!doc)
        return;
    bool gewechselt = false;
    for (int flag : {int(txFooter), int(txHeader), int(txFirstHeader)}) {
        if (doc->Part(flag) && m_tx->SelectPart(flag)) {
            UpdateKopfFussFelder();
            gewechselt = true;
        }
    }
    if (gewechselt)
        m_tx->SelectPart(txMainText);
}

// Lists the columns of the active group, both ends included, and stores the first one in
// FeldOffset. If a group began at column 20, list row 3 would stand for column 23. Range and
// offset must change together, or clicks would insert the wrong field. Clearing the list also
// drops the current row.
void TtxTvDlg::FillFeldListe()
{
    m_feldListe->clear();
    const SerienFeldGruppenInfo& info = SerienFeldGruppenDaten(AktiveGruppe());
    for (int c = info.ersteSpalte; c <= info.letzteSpalte; ++c)
        m_feldListe->addItem(SerienbriefFelder().value(c));
    FeldOffset = info.ersteSpalte;
}

// --- The field list ---------------------------------------------------------------------------------

void TtxTvDlg::cxListBoxSerienDruckFelderClick()
{
    const int i = m_feldListe->currentRow();
    if (i >= 0)
        m_feldInfo->setText(SerienbriefFelderInfo().value(i + FeldOffset));
    // The focus returns to the text even if no row is current, so the user can go on typing at
    // once.
    m_tx->textEdit()->setFocus();
}

// Inserts the selected field at the cursor. It also serves the insert button, so it cannot rely on
// a double click having happened and checks the current row itself.
void TtxTvDlg::cxListBoxSerienDruckFelderDblClick()
{
    m_tx->textEdit()->setFocus();
    TxPart* part = aktuellerTeil();
    const int i = m_feldListe->currentRow();
    if (!part || i < 0)
        return;
    // Must precede the next check, which asks the part about the position stored by this call.
    const int pos = eingabePosition();
    if (part->FieldAtInputPos() != 0) {
        MsgDlg(kTxImDatenfeld, mtInformation, 0, mbOK);
        return;
    }
    const bool kopfFuss = HeaderFooterActive();
    // Headers and footers take fields of group H only; with another group active nothing is
    // inserted.
    if (kopfFuss && AktiveGruppe() != SerienFeldGruppe::H) {
        MsgDlg(QStringLiteral("In Kopf/Fusszeilen können nur Haus- und Verwalter-Seriendruckfelder eingefügt werden. "
                              "Bitte \"H\" klicken."),
               mtInformation, 0, mbOK);
        return;
    }
    const int c = i + FeldOffset;
    const TSerienBrForm* g = grid();
    // In headers and footers the value is inserted even while names are shown, matching
    // UpdateKopfFussFelder. Without a grid the text is empty.
    const QString text = (WerteAnzeigen() || kopfFuss) ? (g ? g->text(g->focusedRow(), c) : QString())
                                                      : m_feldListe->item(i)->text();
    const int id = InsertSerienFeld(*part, pos, c, text);
    if (id == 0) {
        MsgDlg(kTxImDatenfeld, mtInformation, 0, mbOK);
        return;
    }
    // The space goes directly behind the field and the cursor behind the space, so further typing
    // stays outside the field. If the field ends at 15, the space takes 15 and the cursor moves to
    // 16.
    const int ende = part->FieldEnd(id);
    part->InsertText(ende, QStringLiteral(" "));
    setEingabePosition(ende + 1);
    setModified(true);
    m_tx->textEdit()->setFocus();
}

void TtxTvDlg::dxBarButtonEinfgSerienBriefFeldClick()
{
    if (m_feldListe->currentRow() >= 0)
        cxListBoxSerienDruckFelderDblClick();
}

// Inserts one field of an address block with its separator and leaves the cursor behind both, so
// that successive calls line up the block. If the field cannot be inserted, the cursor stays put.
// Setting the modified flag is left to the caller.
void TtxTvDlg::InsertAdressFeld(int row, int column, AdressTrenner trenner)
{
    TxPart* part = aktuellerTeil();
    const TSerienBrForm* g = grid();
    if (!part)
        return;
    const QString text = WerteAnzeigen() ? (g ? g->text(row, column) : QString()) : SerienbriefFelder().value(column);
    const int id = InsertSerienFeld(*part, eingabePosition(), column, text);
    if (id == 0)
        return;
    int ende = part->FieldEnd(id);
    const QString trennText = AdressTrennerText(trenner);
    // The end moves on only if the separator was really inserted. With a field ending at 40 and a
    // separator of two characters the cursor lands on 42.
    if (!trennText.isEmpty() && part->InsertText(ende, trennText))
        ende += int(trennText.size());
    setEingabePosition(ende);
}

void TtxTvDlg::dxBarButtonAdressBlockClick()
{
    TxPart* part = aktuellerTeil();
    if (!part)
        return;
    if (HeaderFooterActive()) {
        MsgDlg(QStringLiteral("In Kopf/Fusszeilen kann kein Adressblock eingefügt werden."), mtInformation, 0, mbOK);
        return;
    }
    const int pos = eingabePosition();
    if (part->FieldAtInputPos() != 0) {
        MsgDlg(QStringLiteral("Der Cursor befindet sich innerhalb eines Datenfeldes. Bitte zuerst das Datenfeld verlassen "
                              "(Pfeiltasten links/rechts)."),
               mtInformation, 0, mbOK);
        return;
    }
    // An empty result means that the active group has no address block, so the user is asked to
    // choose another one.
    const std::vector<AdressFeld> felder = AdressBlockFelder(AktiveGruppe());
    if (felder.empty()) {
        MsgDlg(QStringLiteral("Wählen Sie zuerst \"B\", \"E\" oder \"K\" aus, um einen Bewohner/Eigentümer/Kontakt Adressblock "
                              "einfügen zu können."),
               mtInformation, 0, mbOK);
        return;
    }
    // The block is inserted with field names: InsertAdressFeld asks WerteAnzeigen for each field,
    // so the switch has to happen before the loop.
    if (WerteAnzeigen())
        SetWerteAnzeigen(false);
    // The block should begin on a line of its own. If the paragraph starts at 100 and the cursor
    // is at 112, a line break goes in at 112 and the block starts at 113; at 100 nothing is added.
    if (pos != part->document().findBlock(pos).position()) {
        part->InsertText(pos, QStringLiteral("\n"));
        setEingabePosition(pos + 1);
    }
    const TSerienBrForm* g = grid();
    const int row = g ? g->focusedRow() : -1;
    for (const AdressFeld& f : felder)
        InsertAdressFeld(row, f.spalte, f.trenner);
    setModified(true);
    m_tx->textEdit()->setFocus();
}

void TtxTvDlg::dxBarButtonSDFeldClick()
{
    SetWerteAnzeigen(false);
    // An already filled list is kept, so closing and reopening the panel preserves the selected
    // row.
    if (m_feldListe->count() == 0)
        FillFeldListe();
    m_feldPanel->show();
}

void TtxTvDlg::dxBarButtonCloseSerienfelderClick()
{
    m_feldPanel->hide();
}

void TtxTvDlg::dxBarButtonBSerienfelderClick()
{
    FillFeldListe();
}

// --- Recipients --------------------------------------------------------------------------------------

void TtxTvDlg::dxBarButtonABCClick()
{
    // The action already has its new check state here, so a refresh is enough to switch between
    // names and values.
    FillSerienFelder();
}

void TtxTvDlg::dxBarButtonSDFirstClick()
{
    if (TSerienBrForm* g = grid(); g && g->rowCount() > 0)
        g->setFocusedRow(0);
    FillSerienFelder();
}

void TtxTvDlg::dxBarButtonSDPriorClick()
{
    // The focused row is moved in the grid itself, since FillSerienFelder reads the recipient from
    // there. On the first row nothing moves and the fields are just refreshed.
    if (TSerienBrForm* g = grid(); g && g->focusedRow() > 0)
        g->setFocusedRow(g->focusedRow() - 1);
    FillSerienFelder();
}

void TtxTvDlg::dxBarButtonSDNextClick()
{
    // With rows present but none focused (-1), this moves to row 0.
    if (TSerienBrForm* g = grid(); g && g->focusedRow() + 1 < g->rowCount())
        g->setFocusedRow(g->focusedRow() + 1);
    FillSerienFelder();
}

void TtxTvDlg::dxBarButtonSDLastClick()
{
    if (TSerienBrForm* g = grid(); g && g->rowCount() > 0)
        g->setFocusedRow(g->rowCount() - 1);
    FillSerienFelder();
}

// Needs a valid AnWenDlg, which the caller has checked. Exceptions from Execute pass through to
// the caller.
bool TtxTvDlg::empfaengerDialog()
{
    // The dialog belongs to the window that started the letter; shown over that window the editor
    // would drop behind it. While it is open it stands over the editor, then goes back to its owner.
    const QPointer<QWidget> eigner = AnWenDlg->parentWidget();
    // setParent without flags would turn the dialog into an embedded child widget, so its window
    // flags are kept and passed along both times.
    const Qt::WindowFlags art = AnWenDlg->windowFlags();
    AnWenDlg->setParent(this, art);
    // The guard also runs when Execute throws, so the dialog is back with its owner before the
    // caller reports the error. If the owner was destroyed meanwhile, the QPointer is null and the
    // dialog ends up without a parent.
    const auto zurueck = qScopeGuard([&] { AnWenDlg->setParent(eigner, art); });
    return AnWenDlg->Execute();
}

void TtxTvDlg::dxBarButtonSDEmpfaengerClick()
{
    if (!AnWenDlg)
        return;
    // A reference, so the assignments below change the dialog's own values and must come before it
    // is executed.
    Korrespondenz& k = AnWenDlg->Werte;
    k.BerichtAusgabe = kBerichtDruck;
    k.EinzelEmpfaenger = false;
    AnWenDlg->NurAuswahl = true;
    AnWenDlg->HelpContext = 482;
    AnWenDlg->VorlageName = m_b.DocName;
    AnWenDlg->VorlageZusatz = m_b.Zusatz;
    bool ok = false;
    try {
        ok = empfaengerDialog();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Empfänger können nicht gelesen werden."), e);
        return;
    }
    if (!ok)
        return;
    // Refreshing the fields and switching parts can move the cursor. Anchor and position are saved
    // separately so that a selection also gets its direction back.
    const QTextCursor auswahl = m_tx->textEdit()->textCursor();
    const int anker = auswahl.anchor();
    const int position = auswahl.position();
    FillSerienFelder();
    refreshKopfFuss();
    m_tx->SelectPart(txMainText);
    QTextCursor c = m_tx->textEdit()->textCursor();
    // characterCount includes the closing paragraph mark, so the last valid position is one less.
    // With a count of 11 the limit is 10, and a saved position of 14 from a formerly longer text
    // becomes 10.
    const int letzte = std::max(0, m_tx->textEdit()->document()->characterCount() - 1);
    c.setPosition(std::min(anker, letzte));
    c.setPosition(std::min(position, letzte), QTextCursor::KeepAnchor);
    m_tx->textEdit()->setTextCursor(c);
}

// --- The field popup and deleting ------------------------------------------------------------------

void TtxTvDlg::TXFieldClicked(int id, const QPoint& global)
{
    TxPart* part = aktuellerTeil();
    if (!part || !part->FieldExists(id))
        return;
    // The popup text and the delete entry both work on the part's current field, so it has to be
    // set before the menu opens. Fields of other types become current too but get no menu.
    part->SetFieldCurrent(id);
    if (part->FieldType(id) != kTxFieldMerge)
        return;
    if (dxRibbonPopupMenuSeriendruckfeldPopup())
        m_feldMenu->popup(global);
}

bool TtxTvDlg::dxRibbonPopupMenuSeriendruckfeldPopup()
{
    TxPart* part = aktuellerTeil();
    if (!part || part->FieldCurrent() == 0)
        return false;
    // The field stores its column plus one. Data 8 means column 7, while 0 gives -1 and marks a
    // field without a column, for which no menu is opened.
    const int c = part->FieldData(part->FieldCurrent()) - 1;
    if (c < 0) {
        MsgDlg(QStringLiteral("Das ausgewählte Seriendruckfeld ist ungültig. Bitte löschen Sie das Feld und fügen Sie es neu ein!"),
               mtError, 0, mbOK);
        return false;
    }
    const int spalte = c;
    const TSerienBrForm* g = grid();
    // The caption shows what the text does not: the name when values are displayed, the
    // recipient's value when names are. The navigator counts from 1, hence the minus one for the
    // grid row.
    if (WerteAnzeigen())
        m_feldMenuInfo->setText(QStringLiteral("Feld: ") + SerienbriefFelder().value(spalte));
    else
        m_feldMenuInfo->setText(QStringLiteral("Inhalt: ") + (g ? g->text(m_aktEmpfaenger->text().toInt() - 1, spalte) : QString()));
    return true;
}

void TtxTvDlg::dxBarButtonSeriendruckfeldDelClick()
{
    TxPart* part = aktuellerTeil();
    // Acts on the current field, which TXFieldClicked has set, not on the one at the cursor.
    if (!part || !part->FieldDeleteCurrent()) {
        MsgDlg(QStringLiteral("Fehler beim löschen"), mtError, 0, mbOK);
        return;
    }
    setModified(true);
}

void TtxTvDlg::dxBarButtonLoeschenClick()
{
    TxPart* part = aktuellerTeil();
    if (!part)
        return;
    QTextCursor c = m_tx->textEdit()->textCursor();
    // Length of the selection before anything is deleted. It separates a plain click from a marked
    // range and is compared again after the removal.
    const int l = int(c.selectionEnd() - c.selectionStart());
    (void)eingabePosition();
    const int feld = part->FieldAtInputPos();
    if (feld == 0) {
        // Like the text control's delete command, it takes text only: a selection holding a field
        // stays as it is.
        const int von = c.selectionStart();
        const int bis = c.selectionEnd();
        bool mitFeld = false;
        // Tests for overlap with both ends exclusive. For a selection from 10 to 20, a field from
        // 18 to 25 counts as touched, while one from 20 to 25 does not.
        for (const int id : part->FieldIds())
            mitFeld = mitFeld || (part->FieldStart(id) < bis && part->FieldEnd(id) > von);
        if (l > 0 && !mitFeld && part->RemoveText(von, bis))
            setModified(true);
        // Reads the cursor anew to see whether the text went away. An unchanged selection length
        // means that nothing was removed, and the user is told how to delete the object.
        const QTextCursor nachher = m_tx->textEdit()->textCursor();
        if (l > 0 && nachher.selectionEnd() - nachher.selectionStart() == l)
            MsgDlg(QStringLiteral("Ein Objekt (z.B. Seriendruckfeld) befindet sich innerhalb des markierten Texts.\n"
                                  "Klicken Sie zuerst das Objekt an und löschen Sie das Objekt."),
                   mtInformation, 0, mbOK);
    } else if (l == 0) {
        // Without a selection the whole field around the cursor is deleted, not a single character
        // of it.
        if (part->FieldDelete(feld))
            setModified(true);
    } else {
        MsgDlg(QStringLiteral("Bitte ein Seriendruckfeld oder Objekt nicht markieren sondern nur einfach anklicken zum löschen.\n"
                              "Normalen Text bitte getrennt markieren und löschen."),
               mtInformation, 0, mbOK);
        // textCursor returns a copy, so the cleared selection takes effect only once the cursor is
        // set back into the editor.
        c.clearSelection();
        m_tx->textEdit()->setTextCursor(c);
    }
}

} // namespace kovaro
