/*
 * Shows the occupant counts of one account in a modal dialog with three pages, one for each key.
 * Vorbereiten stores the house and account numbers and has to run before the lists mean anything.
 * After that OpenList rereads the page shown on page changes and after entries, edits and
 * deletions, so m_liste and the current page's grid hold the same rows in the same order. Entering
 * and changing a row is left to a TEPersEditDlg, which the caller may share. Closing goes through
 * done, which keeps the dialog open while the list has a repeated date.
 */
#include "masterdata/ui/e_anz_pers_dlg.h"

#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "masterdata/ui/e_pers_edit_dlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro {

TEAnzPersDlg::TEAnzPersDlg(TEPersEditDlg* editDlg, QWidget* parent)
    : QDialog(parent)
    , HausText(Vars ? Vars->AktHausText : QString())
    , EditDlg(editDlg)
{
    // A copy, so a caller can put in another house's keys before Vorbereiten without touching the
    // shared ones.
    if (Vars)
        Schluessel = Vars->Schluessel;
    // The fallback dialog has this dialog as its Qt parent and is deleted with it; one passed in
    // stays with its owner.
    if (!EditDlg)
        EditDlg = m_eigenerEditDlg = new TEPersEditDlg(this);
    auto* root = new QVBoxLayout(this);
    HausLabel = new QLabel;
    OLabel = new QLabel;
    QFont f = HausLabel->font();
    f.setBold(true);
    HausLabel->setFont(f);
    root->addWidget(HausLabel);
    root->addWidget(OLabel);
    Seiten = new QTabWidget;
    for (size_t p = 0; p < 3; ++p) {
        auto* seite = new QWidget;
        auto* sl = new QVBoxLayout(seite);
        SchluesselLabel[p] = new QLabel;
        sl->addWidget(SchluesselLabel[p]);
        auto* t = new QTableWidget(0, 2);
        t->setHorizontalHeaderLabels({QStringLiteral("Anzahl"), QStringLiteral("Ab Datum")});
        t->verticalHeader()->hide();
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        connect(t, &QTableWidget::cellDoubleClicked, this, [this] { BearbeitenClick(); });
        Listen[p] = t;
        sl->addWidget(t);
        Seiten->addTab(seite, QString());
    }
    root->addWidget(Seiten, 1);
    // Connected only after the pages are added: adding the first tab already emits currentChanged,
    // which would read a list before Vorbereiten has set an account.
    connect(Seiten, &QTabWidget::currentChanged, this, [this] { OpenList(); });

    auto* neu = makeDialogButton(this, QStringLiteral("&Neu"), QKeySequence(QStringLiteral("Ctrl+N")));
    auto* bearbeiten = makeDialogButton(this, QStringLiteral("&Bearbeiten"), QKeySequence(QStringLiteral("Ctrl+B")));
    auto* loeschen = makeDialogButton(this, QStringLiteral("&Löschen"), QKeySequence(QStringLiteral("Ctrl+L")));
    auto* zurueck = makeDialogButton(this, QStringLiteral("&Zurück"), QKeySequence(QStringLiteral("Ctrl+Z")));
    auto* knoepfe = new QHBoxLayout;
    for (QPushButton* b : {neu, bearbeiten, loeschen})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    knoepfe->addWidget(zurueck);
    knoepfe->addWidget(makeHelpButton(this, 163));
    root->addLayout(knoepfe);
    connect(neu, &QPushButton::clicked, this, &TEAnzPersDlg::NeuClick);
    connect(bearbeiten, &QPushButton::clicked, this, &TEAnzPersDlg::BearbeitenClick);
    connect(loeschen, &QPushButton::clicked, this, &TEAnzPersDlg::LoeschenClick);
    connect(zurueck, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(520, 420);
    ApplyLookAndFeel(this);
}

void TEAnzPersDlg::Vorbereiten(int onr, int enr, const QString& name, bool bewohner, int knr)
{
    m_onr = onr;
    m_knr = knr;
    // The name goes in last, so a "%1" inside it is shown as it stands and not replaced.
    OLabel->setText(QStringLiteral("Wohnung %1->%2").arg(enr).arg(name));
    setWindowTitle(bewohner ? QStringLiteral("Personenzahl Bewohner") : QStringLiteral("Personenzahl Eigentümer"));
    HausLabel->setText(QStringLiteral("Haus ") + HausText);
    // The three key numbers belong to the side chosen by bewohner and are used as an index into
    // Schluessel, so they must lie within 0..99.
    const std::array<int, 3> keys = PersonenSchluessel(bewohner);
    for (size_t p = 0; p < 3; ++p) {
        Seiten->setTabText(int(p), QStringLiteral("Schlüssel %1").arg(keys[p]));
        SchluesselLabel[p]->setText(QStringLiteral("%1 - %2").arg(keys[p]).arg(Schluessel[size_t(keys[p])].Bez));
    }
    // Called directly, because currentChanged does not fire when the page stays the same while the
    // account changes.
    OpenList();
}

bool TEAnzPersDlg::Execute(int onr, int enr, const QString& name, bool bewohner, int knr)
{
    Vorbereiten(onr, enr, name, bewohner, knr);
    exec();
    return m_gespeichert;
}

// HausText is public and can change after Vorbereiten, so the caption is set again whenever the
// dialog becomes the active window.
void TEAnzPersDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        HausLabel->setText(QStringLiteral("Haus ") + HausText);
}

// The number of the page shown, counted from 1: tab index 0 gives 1, index 2 gives 3.
int TEAnzPersDlg::ptnr() const
{
    return Seiten->currentIndex() + 1;
}

void TEAnzPersDlg::OpenList()
{
    QTableWidget* t = Listen[size_t(Seiten->currentIndex())];
    try {
        m_liste = PersonenListe(MainConnection(), m_onr, m_knr, ptnr());
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Personenzahlen können nicht gelesen werden."), e);
        // An empty list after a failed read gives the grid zero rows, so no rows of another page
        // or account remain selectable.
        m_liste.clear();
    }
    const QLocale de(QLocale::German);
    t->setRowCount(int(m_liste.size()));
    for (int r = 0; r < m_liste.size(); ++r) {
        const PersonenZeile& z = m_liste[r];
        // A row without a count gets an empty cell, which keeps it distinct from a stored 0; 1.5
        // appears as "1,5".
        auto* anz = new QTableWidgetItem(z.anz ? de.toString(*z.anz, 'g', 12) : QString());
        anz->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(r, 0, anz);
        t->setItem(r, 1, new QTableWidgetItem(z.ab.toString(QStringLiteral("dd.MM.yyyy"))));
    }
    // Selects the first row when none is current, so that editing and deleting have a target at
    // once.
    if (!m_liste.isEmpty() && t->currentRow() < 0)
        t->setCurrentCell(0, 0);
}

// Maps the grid row to m_liste by index, which holds as long as the grid is not sorted on its own.
// The pointer goes into m_liste and is valid only until the next OpenList.
const PersonenZeile* TEAnzPersDlg::fokusZeile() const
{
    const int r = Listen[size_t(Seiten->currentIndex())]->currentRow();
    return r >= 0 && r < m_liste.size() ? &m_liste[r] : nullptr;
}

void TEAnzPersDlg::NeuClick()
{
    // The entry dialog may be shared, so the flag it clears on saving is pointed at this dialog's
    // own before use.
    EditDlg->KeinePersonenzahl = &m_keinePersonenzahl;
    EditDlg->NeueZeile(m_onr, m_knr, ptnr());
    if (EditDlg->exec() == QDialog::Accepted)
        m_gespeichert = true;
    OpenList();
}

void TEAnzPersDlg::BearbeitenClick()
{
    const PersonenZeile* z = fokusZeile();
    if (!z) {
        MsgDlg(QStringLiteral("Kein Eintrag ausgewählt."), mtInformation, 0, mbOK);
        return;
    }
    EditDlg->KeinePersonenzahl = &m_keinePersonenzahl;
    // ZeileBearbeiten copies the row, so the later OpenList can replace m_liste although z pointed
    // into it.
    EditDlg->ZeileBearbeiten(*z);
    if (EditDlg->exec() == QDialog::Accepted)
        m_gespeichert = true;
    OpenList();
}

void TEAnzPersDlg::LoeschenClick()
{
    const PersonenZeile* z = fokusZeile();
    if (!z) {
        MsgDlg(QStringLiteral("Kein Eintrag ausgewählt."), mtInformation, 0, mbOK);
        return;
    }
    try {
        PersonenZeileLoeschen(MainConnection(), z->lfnr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Personenzahl kann nicht gelöscht werden."), e);
    }
    // Runs after a failed deletion too, so the grid shows what is really stored.
    OpenList();
}

// Accept, reject, Esc and the window's close button all end here. Returning without calling the
// base class keeps the dialog open, so the user can correct the date first.
void TEAnzPersDlg::done(int result)
{
    OpenList();
    if (HatGleichesDatum(m_liste)) {
        MsgDlg(QStringLiteral("Es sind Einträge mit dem selben Datum vorhanden.  Bitte ändern Sie das Datum."), mtWarning, 0, mbOK);
        return;
    }
    QDialog::done(result);
}

} // namespace kovaro
