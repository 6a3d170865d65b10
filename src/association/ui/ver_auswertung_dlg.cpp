/*
 * Records the voting papers of an owners' meeting: one list of participants, and for the chosen
 * one a row of four boxes per vote. The first show brings the vote rows up to date, reads the
 * participants and opens one long unit of work. Choosing a participant reads that person's votes
 * and rebuilds the rows; each tick is written at once as a small step, which only becomes final
 * when the long unit is committed. Saving commits that unit, and closing in another way drops it.
 * m_fuellen is shared by the code that sets widgets itself, so that its signals are not taken for
 * user input.
 */
#include "association/ui/ver_auswertung_dlg.h"

#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

// Only builds and connects the widgets; the list and the vote rows stay empty until the first
// showEvent.
TVerAuswertungDlg::TVerAuswertungDlg(const AktVersammlungTyp& akt, QWidget* parent) : QDialog(parent), m_akt(akt)
{
    setObjectName(QStringLiteral("TVerAuswertungDlg"));
    setWindowTitle(QStringLiteral("Auswertung der Stimmzettel"));
    resize(KleinsteGroesseSetzen(this, QSize(702, 584)));

    auto* root = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    BitBtn1 = AddDialogButton(this, leiste, QStringLiteral("&Ergebnis speichern"), QStringLiteral("BitBtn1"),
                              QKeySequence(QStringLiteral("Ctrl+E")));
    CancelBtn = AddDialogButton(this, leiste, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"), QKeySequence(QStringLiteral("Ctrl+A")));
    leiste->addStretch();
    root->addLayout(leiste);
    TitelLabel = new QLabel(akt.Titel, this);
    TitelLabel->setObjectName(QStringLiteral("TitelLabel"));
    TitelLabel->setWordWrap(true);
    QFont f = TitelLabel->font();
    f.setBold(true);
    TitelLabel->setFont(f);
    root->addWidget(TitelLabel);

    auto* mitte = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    links->addWidget(new QLabel(QStringLiteral("Liste der Eigentümer:"), this));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    links->addWidget(ListBox1, 1);
    mitte->addLayout(links, 2);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(new QLabel(QStringLiteral("Entscheidung laut Stimmzettel:"), this));
    NameLabel = new QLabel(this);
    NameLabel->setObjectName(QStringLiteral("NameLabel"));
    NameLabel->setFont(f);
    rechts->addWidget(NameLabel);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* innen = new QWidget(scroll);
    m_panels = new QVBoxLayout(innen);
    m_panels->setContentsMargins(0, 0, 0, 0);
    m_panels->setSpacing(2);
    // The stretch stays the last item and pushes the rows to the top. zeilenBauen inserts in front
    // of it at count() - 1: with two rows present the count is 3, so the next one goes to index 2.
    m_panels->addStretch();
    scroll->setWidget(innen);
    rechts->addWidget(scroll, 1);
    mitte->addLayout(rechts, 3);
    root->addLayout(mitte, 1);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    panels[0]->setText(QStringLiteral(" Auswertungsergebnisse eingeben"));

    connect(BitBtn1, &QPushButton::clicked, this, &TVerAuswertungDlg::BitBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TVerAuswertungDlg::CancelBtnClick);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_fuellen)
            ListBox1Click(row);
    });
    ApplyLookAndFeel(this);
}

// Defined here because the header only forward-declares UnitOfWork, and the unique_ptr needs the
// complete type to delete it.
TVerAuswertungDlg::~TVerAuswertungDlg() = default;

void TVerAuswertungDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Together with m_geoeffnet this keeps the preparation to a single run, so a later
    // show cannot replace the open unit.
    if (!event->spontaneous() && !m_geoeffnet) {
        m_geoeffnet = true;
        db::Connection& conn = MainConnection();
        try {
            {
                // The rows made for the agenda stay, whatever becomes of the votes.
                db::UnitOfWork abgleich(conn);
                StimmenAbgleichen(conn, m_akt.ONR, m_akt.VERNR);
                abgleich.commit();
            }
            m_teilnehmer = AuswertungsTeilnehmerListe(conn, m_akt.ONR, m_akt.VERNR);
            // Opened last, after the matching has been committed in its own unit; opened earlier,
            // it would include those rows and a cancel would take them back too.
            m_einheit = std::make_unique<db::UnitOfWork>(conn);
        } catch (const std::exception& e) {
            // Without its unit the dialog offers no votes to change.
            m_teilnehmer.clear();
            Vars->ShowDbError(QStringLiteral("Die Stimmen konnten nicht vorbereitet werden."), e);
        }
        m_fuellen = true;
        ListBox1->clear();
        for (const AuswertungsTeilnehmer& t : m_teilnehmer)
            ListBox1->addItem(t.text);
        m_fuellen = false;
        if (!m_teilnehmer.isEmpty()) {
            // With the signal let through, ListBox1Click would run twice, once from here and once
            // from the direct call below, which is needed anyway for the empty list (-1).
            const QSignalBlocker sperre(ListBox1);
            ListBox1->setCurrentRow(0);
        }
        ListBox1Click(m_teilnehmer.isEmpty() ? -1 : 0);
    }
    QDialog::showEvent(event);
}

// Also callable directly with a row, in which case the list selection is moved along with signals
// blocked. A row out of range, or votes that cannot be read, leaves m_stimmen empty, and
// zeilenBauen then clears the old rows.
void TVerAuswertungDlg::ListBox1Click(int row)
{
    // Every change is written as it is made, so choosing another owner leaves nothing pending.
    m_stimmen.clear();
    if (row >= 0 && row < m_teilnehmer.size()) {
        if (ListBox1->currentRow() != row) {
            const QSignalBlocker sperre(ListBox1);
            ListBox1->setCurrentRow(row);
        }
        NameLabel->setText(m_teilnehmer[row].text);
        try {
            m_stimmen = StimmenVon(MainConnection(), m_akt.ONR, m_akt.VERNR, m_teilnehmer[row].nr);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Stimmen konnten nicht gelesen werden."), e);
        }
    } else {
        NameLabel->clear();
    }
    zeilenBauen();
}

// Rebuilds the rows so that m_zeilen[i] belongs to m_stimmen[i]; gewaehlt uses one index for both.
// Deleting a panel also deletes its label and boxes and takes it out of the layout.
void TVerAuswertungDlg::zeilenBauen()
{
    m_fuellen = true;
    for (const Zeile& z : m_zeilen)
        delete z.panel;
    m_zeilen.clear();
    static const char* const kTexte[4] = {"Ja", "Nein", "Enthaltung", "nicht anwesend"};
    for (int i = 0; i < m_stimmen.size(); ++i) {
        const Stimme& s = m_stimmen[i];
        Zeile z;
        z.panel = new QFrame;
        z.panel->setFrameShape(QFrame::StyledPanel);
        z.panel->setFixedHeight(66);
        z.panel->setAutoFillBackground(true);
        auto* v = new QVBoxLayout(z.panel);
        z.name = new QLabel(s.name, z.panel);
        v->addWidget(z.name);
        auto* h = new QHBoxLayout;
        const bool werte[4] = {s.ja, s.nein, s.enthaltung, s.abwesend};
        for (int k = 0; k < 4; ++k) {
            z.felder[k] = new QCheckBox(QString::fromUtf8(kTexte[k]), z.panel);
            // Set before the connect, so showing a stored vote does not write it again.
            z.felder[k]->setChecked(werte[k]);
            h->addWidget(z.felder[k]);
            // The cast needs the values of StimmWahl to follow the order of kTexte and werte: the
            // third box, k = 2, is "Enthaltung" and passes StimmWahl(2).
            connect(z.felder[k], &QCheckBox::toggled, this, [this, i, k](bool an) { gewaehlt(i, StimmWahl(k), an); });
        }
        h->addStretch();
        v->addLayout(h);
        m_panels->insertWidget(m_panels->count() - 1, z.panel);
        m_zeilen.append(z);
    }
    m_fuellen = false;
    markieren(m_zeilen.isEmpty() ? -1 : 0);
}

// Paints the row at index white and gives the others the dialog's background; -1 highlights none.
// The colour shows because the panels have autoFillBackground set.
void TVerAuswertungDlg::markieren(int index)
{
    for (int i = 0; i < m_zeilen.size(); ++i) {
        QPalette p = m_zeilen[i].panel->palette();
        p.setColor(QPalette::Window, i == index ? QColor(Qt::white) : palette().color(QPalette::Window));
        m_zeilen[i].panel->setPalette(p);
    }
}

void TVerAuswertungDlg::gewaehlt(int index, StimmWahl wahl, bool an)
{
    if (m_fuellen || index < 0 || index >= m_stimmen.size())
        return;
    // Works on a copy, which replaces the entry in m_stimmen only after the step is committed. If
    // writing throws, the old vote is still there to be shown again.
    Stimme neu = m_stimmen[index];
    StimmeSetzen(neu, wahl, an);
    try {
        db::Connection& conn = MainConnection();
        db::UnitOfWork schritt(conn);
        SchreibeStimme(conn, neu);
        schritt.commit();
        m_stimmen[index] = neu;
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Stimme konnte nicht gespeichert werden."), e);
    }
    // The boxes show the vote as it is written; one that could not be written shows as before.
    const Stimme& s = m_stimmen[index];
    // All four boxes are set, since a change to one choice may alter the others. Without the flag
    // each setChecked that changes a box would call this method again. The boxes are updated in
    // place because a rebuild would delete the one whose signal is still running.
    m_fuellen = true;
    const bool werte[4] = {s.ja, s.nein, s.enthaltung, s.abwesend};
    for (int k = 0; k < 4; ++k)
        m_zeilen[index].felder[k]->setChecked(werte[k]);
    m_fuellen = false;
    markieren(index);
}

void TVerAuswertungDlg::BitBtn1Click()
{
    try {
        // There is no unit when the preparation failed; the dialog then just closes. If the commit
        // throws, the dialog stays open.
        if (m_einheit)
            m_einheit->commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Ergebnis konnte nicht gespeichert werden."), e);
        return;
    }
    m_einheit.reset();
    accept();
}

void TVerAuswertungDlg::CancelBtnClick()
{
    reject();
}

// The cancel button, Esc and the window's close button all end here, as QDialog routes the last
// two to reject().
void TVerAuswertungDlg::reject()
{
    // Takes back the votes changed since opening, and nothing another window wrote.
    m_einheit.reset();
    QDialog::reject();
}

} // namespace kovaro
