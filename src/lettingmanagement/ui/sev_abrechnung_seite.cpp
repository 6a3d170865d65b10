/*
 * Lets the user choose a period and a recipient, move contracts from the left list to the right
 * one and print the statements of those on the right. A change of period or recipient reads the
 * contracts anew, which empties the right list. The dates of the edits are copied to the global
 * period in `Vars`, where the reports read them. `m_fuellen` marks changes made by the code
 * itself, so that the signal handlers ignore them. Printing borrows the shared datasets of `U1_DM`
 * and the window's report designer, and puts them back afterwards.
 */
#include "lettingmanagement/ui/sev_abrechnung_seite.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/period_edits.h"
#include "lettingmanagement/sev_abrechnung.h"
#include "lettingmanagement/ui/sev_dlg.h"
#include "reports/u1_dm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Positions in the period box that NeueZeitraumGruppe supplies; they must follow the order of its
// entries.
constexpr int kAktuellesJahr = 1;
constexpr int kEingegeben = 7;
constexpr int kGesamt = 8;

// The entries are aligned with blanks, so the font must have a fixed width or the balances would
// not line up. The style hint lets Qt pick another typewriter font where "Monospace" is not
// installed.
QListWidget* liste(QWidget* parent, const QString& name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont f = l->font();
    f.setFamily(QStringLiteral("Monospace"));
    f.setStyleHint(QFont::TypeWriter);
    l->setFont(f);
    return l;
}

/// "Obj.", "Vertrag" and "Saldo" over the columns of the entries.
QWidget* spaltenKopf(QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(4, 0, 4, 0);
    h->addWidget(new QLabel(QStringLiteral("Obj."), w));
    h->addSpacing(16);
    h->addWidget(new QLabel(QStringLiteral("Vertrag"), w), 1);
    h->addWidget(new QLabel(QStringLiteral("Saldo"), w));
    return w;
}

} // namespace

TSEVAbrechnungSeite::TSEVAbrechnungSeite(TSEVDlg& sev, QWidget* parent) : QWidget(parent), m_sev(sev)
{
    setObjectName(QStringLiteral("SEVAbrechnungSeite"));
    auto* root = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    const ZeitraumGruppe z = NeueZeitraumGruppe(this);
    ZeitCBox = z.art;
    VonMaskEdit = z.von;
    BisMaskEdit = z.bis;
    m_vonLabel = z.vonLabel;
    m_bisLabel = z.bisLabel;
    oben->addWidget(z.box, 1);
    auto* fuer = new QGroupBox(QStringLiteral("Abrechnung"), this);
    auto* fv = new QVBoxLayout(fuer);
    RadioButtonEig = new QRadioButton(QStringLiteral("Für Eigentümer"), fuer);
    RadioButtonEig->setObjectName(QStringLiteral("RadioButtonEig"));
    RadioButtonVerw = new QRadioButton(QStringLiteral("Für den Verwalter"), fuer);
    RadioButtonVerw->setObjectName(QStringLiteral("RadioButtonVerw"));
    fv->addWidget(RadioButtonEig);
    fv->addWidget(RadioButtonVerw);
    oben->addWidget(fuer);
    root->addLayout(oben);

    auto* listen = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    links->addWidget(new QLabel(QStringLiteral("Nicht ausgewählte Eigentümer:"), this));
    links->addWidget(spaltenKopf(this));
    SrcList = liste(this, QStringLiteral("SrcList"));
    links->addWidget(SrcList, 1);
    LabelKeineAbrechnungen = new QLabel(QStringLiteral("Keine gültigen Verträge im Abrechnungszeitraum!"), this);
    LabelKeineAbrechnungen->setObjectName(QStringLiteral("LabelKeineAbrechnungen"));
    LabelKeineAbrechnungen->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    LabelKeineAbrechnungen->hide();
    links->addWidget(LabelKeineAbrechnungen);
    listen->addLayout(links, 1);
    auto* mitte = new QVBoxLayout;
    mitte->addStretch();
    IncludeBtn = AddDialogButton(this, mitte, QStringLiteral(">"), QStringLiteral("IncludeBtn"));
    IncAllBtn = AddDialogButton(this, mitte, QStringLiteral(">>"), QStringLiteral("IncAllBtn"));
    ExcludeBtn = AddDialogButton(this, mitte, QStringLiteral("<"), QStringLiteral("ExcludeBtn"));
    ExAllBtn = AddDialogButton(this, mitte, QStringLiteral("<<"), QStringLiteral("ExAllBtn"));
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        b->setFixedWidth(48);
    mitte->addStretch();
    listen->addLayout(mitte);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(new QLabel(QStringLiteral("Ausgewählte Eigentümer:"), this));
    rechts->addWidget(spaltenKopf(this));
    DstList = liste(this, QStringLiteral("DstList"));
    rechts->addWidget(DstList, 1);
    listen->addLayout(rechts, 1);
    root->addLayout(listen, 1);

    auto* knoepfe = new QHBoxLayout;
    BitBtnAbrechnen = AddDialogButton(this, knoepfe, QStringLiteral("&Abrechnung starten"), QStringLiteral("BitBtnAbrechnen"));
    knoepfe->addStretch();
    QPushButton* auszug = AddDialogButton(this, knoepfe, QStringLiteral("&Kontoauszug"), QStringLiteral("BitBtnAbrechnungKontoauszug"));
    QPushButton* daten = AddDialogButton(this, knoepfe, QStringLiteral("&Vertragsdaten"), QStringLiteral("BitBtnAbrechnungVertragsdaten"));
    AddHelpButton(this, knoepfe, 464);
    root->addLayout(knoepfe);

    // Set before the signals are connected, so restoring the saved choice neither writes the
    // setting again nor fills the list.
    RadioButtonEig->setChecked(m_sev.einstellungen().abrEig);
    RadioButtonVerw->setChecked(!m_sev.einstellungen().abrEig);

    // The new dates must be in the edits before the list is filled, because FillAbrechnungsliste
    // takes the period from them.
    connect(ZeitCBox, &QComboBox::currentIndexChanged, this, [this](int art) {
        if (m_fuellen)
            return;
        zeitraumSetzen(art);
        FillAbrechnungsliste();
    });
    connect(VonMaskEdit, &QDateEdit::dateChanged, this, &TSEVAbrechnungSeite::datumGeaendert);
    connect(BisMaskEdit, &QDateEdit::dateChanged, this, &TSEVAbrechnungSeite::datumGeaendert);
    // The two radio buttons exclude each other, so watching one of them catches both directions
    // and fills the list once per switch.
    connect(RadioButtonVerw, &QRadioButton::toggled, this, [this] {
        if (m_fuellen)
            return;
        m_sev.einstellungenAendern().abrEig = RadioButtonEig->isChecked();
        FillAbrechnungsliste();
    });
    connect(IncludeBtn, &QPushButton::clicked, this, &TSEVAbrechnungSeite::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TSEVAbrechnungSeite::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TSEVAbrechnungSeite::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TSEVAbrechnungSeite::ExAllBtnClick);
    connect(BitBtnAbrechnen, &QPushButton::clicked, this, &TSEVAbrechnungSeite::AbrechnenClick);
    // With both lists empty there is no contract to pass on, and the statement opens for the house
    // of the window with contract 0.
    connect(auszug, &QPushButton::clicked, this, [this] {
        const auto [onr, sevKnr] = gewaehlterVertrag();
        if (sevKnr > 0)
            m_sev.ShowKontoauszug(onr, sevKnr);
        else
            m_sev.ShowKontoauszug(m_sev.Haus(), 0);
    });
    connect(daten, &QPushButton::clicked, this, [this] {
        const auto [onr, sevKnr] = gewaehlterVertrag();
        m_sev.ShowVertragsdaten(onr, sevKnr);
    });
    knoepfeSetzen();
    // Setup is over: from here on the handlers connected above react to changes.
    m_fuellen = false;
}

TSEVAbrechnungSeite::~TSEVAbrechnungSeite() = default;

// Puts the dates of period kind `art` into the edits without filling the list; that is left to the
// callers.
void TSEVAbrechnungSeite::zeitraumSetzen(int art)
{
    if (!Vars)
        return;
    // Writing the dates fires dateChanged, which without the guard would switch the box to the
    // entered period and refill the list. The former value is restored instead of false, so a
    // caller that has already set the guard keeps it.
    const bool vorher = m_fuellen;
    m_fuellen = true;
    ShowZeitraumEdits(art, VonMaskEdit, m_vonLabel, m_bisLabel, BisMaskEdit);
    QString vonText, bisText;
    try {
        // An error is reported and not passed on, so the guard below is restored in that case too.
        // The two texts are only needed for the call.
        SetZeitraumDateEdit(*Vars, art, vonText, kGesamt, BisMaskEdit, VonMaskEdit, m_sev.Haus(), bisText);
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    m_fuellen = vorher;
}

// A date changed by hand no longer fits the chosen kind of period, so the box moves to the entry
// for an entered one. The guard keeps the box's own handler from running zeitraumSetzen over the
// dates just typed.
void TSEVAbrechnungSeite::datumGeaendert()
{
    if (m_fuellen || !Vars)
        return;
    m_fuellen = true;
    ZeitCBox->setCurrentIndex(kEingegeben);
    m_fuellen = false;
    Vars->ZeitraumVon = QDateTime(VonMaskEdit->date(), QTime(0, 0));
    Vars->ZeitraumBis = QDateTime(BisMaskEdit->date(), QTime(0, 0));
    FillAbrechnungsliste();
}

void TSEVAbrechnungSeite::Betreten()
{
    // The preset is applied on the first visit only; later visits keep the period the user has
    // set. The box is changed under the guard and zeitraumSetzen called directly, so the list is
    // filled just once, below.
    if (m_erstesMal) {
        m_erstesMal = false;
        m_fuellen = true;
        ZeitCBox->setCurrentIndex(kAktuellesJahr);
        m_fuellen = false;
        zeitraumSetzen(kAktuellesJahr);
    }
    // Runs on each visit, so changes made on other pages show up, at the price of the selection in
    // the right list.
    FillAbrechnungsliste();
}

void TSEVAbrechnungSeite::FillAbrechnungsliste()
{
    if (!Vars)
        return;
    // The period of the edits is the global one (the statement and its layouts read it there).
    Vars->ZeitraumVon = QDateTime(VonMaskEdit->date(), QTime(0, 0));
    Vars->ZeitraumBis = QDateTime(BisMaskEdit->date(), QTime(0, 0));
    // With a single house both limits are its number; otherwise the range is 1 to 999, the house
    // numbers with three digits. AbrechnenClick must use the same limits.
    const bool objekt = m_sev.NurObjekt();
    QStringList eintraege;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        eintraege = sev::FillAbrechnungsliste(MainConnection(), objekt ? m_sev.Haus() : 1, objekt ? m_sev.Haus() : 999,
                                              Vars->ZeitraumVon.date(), Vars->ZeitraumBis.date(), RadioButtonVerw->isChecked());
    } catch (const std::exception& e) {
        // Override cursors form a stack: the wait cursor is taken off while the message is shown
        // and put back, so that the one restore after the block fits both paths. `eintraege` stays
        // empty after an error.
        QApplication::restoreOverrideCursor();
        Vars->ShowDbError(QStringLiteral("Die Verträge des Abrechnungszeitraums können nicht gelesen werden."), e);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    SrcList->clear();
    DstList->clear();
    for (const QString& e : eintraege) {
        // The entry keeps its text; the list shows name and balance in two columns.
        const int tab = int(e.indexOf(u'\t'));
        // The text before the tab is padded or cut to 29 characters; the balance has its
        // underscores turned into blanks and is set flush right in 10, so "__12,50" ends in the
        // same column as "1.200,00". A longer balance is not cut.
        auto* item = new QListWidgetItem(e.left(tab).leftJustified(29, u' ', true) + u' ' + e.mid(tab + 1).replace(u'_', u' ').rightJustified(10));
        // The shown text may be shortened, so the full entry is kept with the item; the contract
        // number and the selection for printing are taken from it. The tooltip shows the name in
        // full.
        item->setData(Qt::UserRole, e);
        item->setToolTip(e.left(tab));
        SrcList->addItem(item);
    }
    if (SrcList->count() > 0)
        SrcList->setCurrentRow(0);
    LabelKeineAbrechnungen->setVisible(SrcList->count() == 0);
    knoepfeSetzen();
}

// The buttons depend on whether their source list has entries, not on a selection, so a click with
// nothing selected simply moves nothing.
void TSEVAbrechnungSeite::knoepfeSetzen()
{
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
}

// takeItem releases an item from its list and addItem hands it to the other, so each item has one
// owner again and keeps its entry text.
void TSEVAbrechnungSeite::verschiebe(QListWidget* von, QListWidget* nach, bool alle)
{
    if (alle) {
        // Taking the first row each time keeps the order of the entries.
        while (von->count() > 0)
            nach->addItem(von->takeItem(0));
    } else {
        int erste = -1;
        QList<QListWidgetItem*> gewaehlt;
        // The selected items are collected before any is moved, because taking one shifts the
        // rows. Going upwards leaves the topmost selected row in `erste`; the items therefore
        // arrive in the other list bottom row first.
        for (int i = von->count() - 1; i >= 0; --i)
            if (von->item(i)->isSelected()) {
                gewaehlt << von->item(i);
                erste = i;
            }
        for (QListWidgetItem* item : gewaehlt) {
            item->setSelected(false);
            nach->addItem(von->takeItem(von->row(item)));
        }
        // The cursor goes to the row that moved up into the gap, so repeated clicks work down the
        // list. With rows 3 and 4 of five moved, three remain and the smaller of 3 and 2 selects
        // the new last row.
        if (von->count() > 0 && erste >= 0)
            von->setCurrentRow(std::min(erste, von->count() - 1));
    }
    knoepfeSetzen();
}

void TSEVAbrechnungSeite::IncludeBtnClick()
{
    verschiebe(SrcList, DstList, false);
}

void TSEVAbrechnungSeite::IncAllBtnClick()
{
    verschiebe(SrcList, DstList, true);
}

void TSEVAbrechnungSeite::ExcludeBtnClick()
{
    verschiebe(DstList, SrcList, false);
}

void TSEVAbrechnungSeite::ExAllBtnClick()
{
    verschiebe(DstList, SrcList, true);
}

// The contract the data buttons refer to: a selected one on the right, then a selected one on the
// left, then the first entry on the right, then the first on the left. A pair of zeros means that
// both lists are empty.
std::pair<int, int> TSEVAbrechnungSeite::gewaehlterVertrag() const
{
    const auto gewaehlt = [](QListWidget* l) -> QListWidgetItem* {
        const QList<QListWidgetItem*> s = l->selectedItems();
        return s.isEmpty() ? nullptr : s.first();
    };
    QListWidgetItem* item = gewaehlt(DstList);
    if (!item)
        item = gewaehlt(SrcList);
    if (!item && DstList->count() > 0)
        item = DstList->item(0);
    if (!item && SrcList->count() > 0)
        item = SrcList->item(0);
    return item ? sev::eintragVertrag(item->data(Qt::UserRole).toString()) : std::pair{0, 0};
}

void TSEVAbrechnungSeite::AbrechnenClick()
{
    if (!U1_DM || !Vars)
        return;
    if (DstList->count() == 0) {
        MsgDlg(QStringLiteral("Keine Verträge im rechten Auswahlfenster ausgewählt."), mtInformation, 0, mbOK);
        return;
    }
    // The period of the edits: a window opened meanwhile (the contract statement) may have moved the global one.
    Vars->ZeitraumVon = QDateTime(VonMaskEdit->date(), QTime(0, 0));
    Vars->ZeitraumBis = QDateTime(BisMaskEdit->date(), QTime(0, 0));
    reports::BerichtKopf kopf;
    // The whole period is printed without dates, since its limits say nothing to the reader; the
    // other kinds name both days.
    kopf.zeitraum = ZeitCBox->currentIndex() == kGesamt
                        ? QStringLiteral("Abrechnungszeitraum: Gesamter Zeitraum")
                        : QStringLiteral("Abrechnungszeitraum von ") + Vars->ZeitraumVon.date().toString(QStringLiteral("dd.MM.yyyy")) +
                              QStringLiteral(" bis ") + Vars->ZeitraumBis.date().toString(QStringLiteral("dd.MM.yyyy"));
    QStringList eintraege;
    for (int i = 0; i < DstList->count(); ++i)
        eintraege << DstList->item(i)->data(Qt::UserRole).toString();
    const bool objekt = m_sev.NurObjekt();
    const int onrVon = objekt ? m_sev.Haus() : 1;
    const int onrBis = objekt ? m_sev.Haus() : 999;
    const QDate von = Vars->ZeitraumVon.date();
    const QDate bis = Vars->ZeitraumBis.date();
    // The chosen contracts are stored before RefilterSEV is called, which takes no arguments; they
    // are cleared again at the end.
    U1_DM->SEVAuswahl = sev::auswahlAusEintraegen(eintraege);
    U1_DM->RefilterSEV();
    U1_DM->SEVIBDataSet.close();
    QueryDataset& master = U1_DM->SEVAbrMasterIBDataSet;
    try {
        master.close();
        master.setParam(QStringLiteral("ONRVON"), int64_t(onrVon));
        master.setParam(QStringLiteral("ONRBIS"), int64_t(onrBis));
        master.setParam(QStringLiteral("DTVON"), von);
        master.setParam(QStringLiteral("DTBIS"), bis);
        master.open();
        // Reads the detail rows of the whole house range once; the callback below then narrows
        // them to one contract at a time without another query.
        sev::oeffneAbrechnungsZeilen(U1_DM->SEVAbrDetailIBQuery, onrVon, onrBis, von, bis, RadioButtonEig->isChecked());
        // Each contract's letter lists its own rows; its pages count from its first.
        sev::SevBerichtDesigner& d = m_sev.berichtDesigner();
        // Identifies the contract at the master's current row, for example "12;3" for house 12 and
        // contract 3.
        d.aktuellerVertrag = [&master]() -> QString {
            return db::toString(master.fieldValue(QStringLiteral("ONR"))) + u';' + db::toString(master.fieldValue(QStringLiteral("SEVKNR")));
        };
        // The numbers are copied into the filter, so it keeps comparing with this contract however
        // the master moves on. A contract number may recur in another house, so both parts are
        // compared.
        d.vorAbrechnungsvertrag = [&master] {
            const int64_t onr = db::toInt(master.fieldValue(QStringLiteral("ONR")));
            const int64_t sevKnr = db::toInt(master.fieldValue(QStringLiteral("SEVKNR")));
            U1_DM->SEVAbrDetailIBQuery.setFilter([onr, sevKnr](const MemoryDataset& t, const MemoryDataset::Row& row) {
                return db::toInt(t.valueIn(row, QStringLiteral("ONR"))) == onr && db::toInt(t.valueIn(row, QStringLiteral("SEVKNR"))) == sevKnr;
            });
        };
        // Must come before printing, since the designer belongs to the window and is used again
        // from one run to the next.
        d.zuruecksetzen();
        // The print function is optional; without one nothing is printed and only the cleanup
        // below follows. The two recipients have layouts of their own.
        if (m_sev.BerichtDrucken)
            m_sev.BerichtDrucken(RadioButtonEig->isChecked() ? QStringLiteral("TSEVAbrechnungEig") : QStringLiteral("TSEVAbrechnungVerw"),
                                 kopf);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Abrechnung kann nicht gedruckt werden."), e);
    }
    // From here on the cleanup also runs after an error, because the block above catches it. The
    // callbacks are replaced so that a later report does not filter the detail rows or read the
    // closed master; the key comes from the contract list again.
    m_sev.berichtDesigner().vorAbrechnungsvertrag = {};
    m_sev.berichtDesigner().aktuellerVertrag = []() -> QString {
        return db::toString(U1_DM->SEVIBDataSet.fieldValue(QStringLiteral("ONR"))) + u';' +
               db::toString(U1_DM->SEVIBDataSet.fieldValue(QStringLiteral("SEVKNR")));
    };
    // The filter of the last contract would otherwise still hide the rows of the others the next
    // time the query is opened.
    U1_DM->SEVAbrDetailIBQuery.setFilter({});
    U1_DM->SEVAbrDetailIBQuery.close();
    U1_DM->SEVAbrMasterIBDataSet.close();
    U1_DM->SEVAuswahl.clear();
    // Comes last: the contract list was closed before printing, and it should open again without
    // the selection that has just been cleared.
    m_sev.OpenVertragsliste();
}

} // namespace kovaro
