/*
 * Lists the houses that have staged results of one kind, with the allocation key chosen for each,
 * and then has the results written. The kind given to the constructor picks the houses, the labels
 * and what TakeOver transfers. The usual path is Laden, then UmlageClick per house to choose a
 * key, which loads the list again, then UebernehmenClick. Grid rows and m_haeuser run in parallel:
 * the row number is the index of the house.
 */
#include "heatingcosts/ui/buchen_form.h"

#include "foundation/db/connection.h"
#include "foundation/ui/titel_breite.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/lauf_b_form.h"
#include "foundation/ui/look.h"
#include "foundation/wait_cursor.h"
#include "heatingcosts/ui/umlage2_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro::heating {

TForm_Buchen::TForm_Buchen(RueckSatz art, QWidget* parent) : QDialog(parent), m_art(art)
{
    setWindowTitle(QStringLiteral("Eintragen der einzelnen Kosten in die Wohnungsanteile in Kovaro"));
    auto* root = new QVBoxLayout(this);
    auto* memo = new QLabel(QStringLiteral("Die Schnittstelle überträgt die von der Abrechnungsfirma übermittelten Werte jedes "
                                           "Bewohners oder Eigentümers in Kovaro. Geben Sie für jedes Objekt den "
                                           "Festbetrags-Umlageschlüssel an, in den die Kosten eingetragen werden. Ein falscher "
                                           "Schlüssel führt zu falschen Einträgen, die von Hand berichtigt werden müssen."),
                            this);
    memo->setWordWrap(true);
    root->addWidget(memo);
    Grid = new QTableWidget(0, 5, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Obj."), QStringLiteral("Bezeichnung"), QStringLiteral("Straße"),
                                     QStringLiteral("Ort"),
                                     art == RueckSatz::W ? QStringLiteral("Wasser-Schlüssel") : QStringLiteral("HK-Schlüssel")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(Grid, 1);
    auto* knoepfe = new QHBoxLayout;
    btnUebernehmen = new QPushButton(art == RueckSatz::W ? QStringLiteral("W-Satz übernehmen") : QStringLiteral("D-Satz übernehmen"),
                                     this);
    btnUebernehmen->setObjectName(QStringLiteral("btnUebernehmen"));
    btnUmlage = new QPushButton(QStringLiteral("&Umlageschlüssel angeben"), this);
    btnUmlage->setObjectName(QStringLiteral("btnUmlage"));
    btnAbbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    btnAbbruch->setObjectName(QStringLiteral("btnAbbruch"));
    knoepfe->addWidget(btnUmlage);
    knoepfe->addStretch();
    knoepfe->addWidget(btnUebernehmen);
    knoepfe->addWidget(btnAbbruch);
    root->addLayout(knoepfe);
    connect(btnUebernehmen, &QPushButton::clicked, this, &TForm_Buchen::UebernehmenClick);
    connect(btnUmlage, &QPushButton::clicked, this, &TForm_Buchen::UmlageClick);
    connect(btnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { UmlageClick(); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+D")), this, [this] { UebernehmenClick(); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+U")), this, [this] { UmlageClick(); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+A")), this, [this] { reject(); });
    ApplyLookAndFeel(this);
    TitelRaumGeben(this);
    // The long note wraps into more lines the narrower the window: its least height follows.
    KeepLayoutMinimum(this);
    resize(760, 420);
    Laden();
}

// Fills the grid again from the database and keeps the selected row number. An empty or unselected
// grid reports row -1, which counts as row 0 here.
void TForm_Buchen::Laden()
{
    const int zeile = std::max(0, Grid->currentRow());
    m_haeuser = BuchenHaeuser(MainConnection(), m_art);
    Grid->setRowCount(int(m_haeuser.size()));
    for (int r = 0; r < int(m_haeuser.size()); ++r) {
        const BuchenHaus& h = m_haeuser[size_t(r)];
        // A house without a key, stored as 0 or less, gets an empty cell instead of a number.
        const QString schl = h.schluessel > 0 ? QString::number(h.schluessel) + QStringLiteral(" - ") + h.bezeichnung : QString();
        const QStringList werte{QString::number(h.onr), h.obez, h.ostrasse, h.oplzort, schl};
        for (int c = 0; c < werte.size(); ++c)
            Grid->setItem(r, c, new QTableWidgetItem(werte[c]));
    }
    Grid->resizeColumnsToContents();
    // The list may have become shorter, so the old row is capped: with row 4 selected before and 3
    // houses now, row 2 is selected. With no houses there is nothing to select.
    if (!m_haeuser.empty())
        Grid->selectRow(std::min(zeile, int(m_haeuser.size()) - 1));
}

void TForm_Buchen::UmlageClick()
{
    const int r = Grid->currentRow();
    // Ctrl+U reaches this method without a selected row too; -1 must not become an index into
    // m_haeuser.
    if (r < 0 || r >= int(m_haeuser.size()))
        return;
    // The list is read again only when the key dialog reports true.
    if (TForm_Umlage2::Zeigen(m_haeuser[size_t(r)].onr, m_art, this))
        Laden();
}

void TForm_Buchen::UebernehmenClick()
{
    try {
        // The result is declared outside the inner block because the block's end destroys the
        // progress window and the wait cursor. The messages below then appear without either of
        // them.
        bool fertig = false;
        {
            WaitCursor warten;
            TLaufBForm fortschritt(this);
            fortschritt.setText(QStringLiteral("Bitte warten . . ."));
            fortschritt.show();
            fertig = TakeOver(MainConnection(), m_art, &fortschritt);
        }
        // A false result keeps this dialog open, so the keys can be completed and the transfer
        // started again.
        if (!fertig) {
            MsgDlg(keinSchluesselMeldung(), mtInformation, 27, mbOK);
            return;
        }
        MsgDlg(QStringLiteral("Daten erfolgreich nach Kovaro übergeben."), mtInformation, 0, mbOK);
        accept();
    } catch (const std::exception&) {
        // Ends the dialog as rejected before the message is shown, so the caller never sees a
        // failed transfer as accepted.
        reject();
        MsgDlg(QStringLiteral("Error 0005 : Fehler Buchen : Übernahme."), mtError, 0, mbOK);
    }
}

} // namespace kovaro::heating
