/*
 * Lets the user pick one billing firm from a table. The constructor loads the firms into
 * `m_firmen` and fills the table so that row r shows `m_firmen[r]`; `AuswahlClick` depends on this
 * match, so the rows must not be sorted or moved. Button and double click both end there, where
 * the dialog is accepted and the firm handed to `BriefZeigen` if one is set.
 */
#include "heatingcosts/ui/abr_adresse.h"

#include "foundation/main_dm.h"
#include "foundation/ui/titel_breite.h"
#include "foundation/messages.h"
#include "foundation/ui/look.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro::heating {

TForm_Abr_Adresse::TForm_Abr_Adresse(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Adressen der Abrechnungsfirmen"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Wählen Sie die entsprechende Abrechnungsfirma:"), this));
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(9);
    Grid->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Firma"), QStringLiteral("Strasse"),
                                     QStringLiteral("PLZ Ort"), QStringLiteral("Tel"), QStringLiteral("Fax"),
                                     QStringLiteral("E-Mail"), QStringLiteral("Standard"), QStringLiteral("Kd.Nr.")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    root->addWidget(Grid, 1);
    auto* zeile = new QHBoxLayout;
    zeile->addStretch();
    auto* auswahl = new QPushButton(QStringLiteral("&Auswahl"), this);
    auswahl->setObjectName(QStringLiteral("btnAuswahl"));
    auto* abbruch = new QPushButton(QStringLiteral("A&bbruch"), this);
    abbruch->setObjectName(QStringLiteral("btnAbbruch"));
    zeile->addWidget(auswahl);
    zeile->addWidget(abbruch);
    root->addLayout(zeile);
    connect(auswahl, &QPushButton::clicked, this, &TForm_Abr_Adresse::AuswahlClick);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, &TForm_Abr_Adresse::AuswahlClick);
    // The cancel button ends the dialog with `mrAbort`, whereas the Escape key goes through
    // `reject`.
    connect(abbruch, &QPushButton::clicked, this, [this] { done(mrAbort); });
    try {
        m_firmen = AbrFirmen(MainConnection());
    } catch (const std::exception&) {
        // The dialog still opens after a failed load, with an empty table in which `AuswahlClick`
        // finds no row to take.
        MsgDlg(QStringLiteral("Error 0001 : Form_Abr_Adresse : FormShow"), mtInformation, 0, mbOK);
    }
    Grid->setRowCount(int(m_firmen.size()));
    for (int r = 0; r < m_firmen.size(); ++r) {
        const AbrFirma& f = m_firmen[r];
        const QStringList werte{QString::number(f.id), f.firma, f.str, f.ort, f.tel, f.fax, f.mail,
                                f.standard ? QStringLiteral("J") : QStringLiteral("N"), f.kundennr};
        for (int c = 0; c < werte.size(); ++c)
            Grid->setItem(r, c, new QTableWidgetItem(werte[c]));
        // With single selection a later standard firm replaces an earlier one, so the last one
        // marked ends up selected.
        if (f.standard)
            Grid->selectRow(r);
    }
    // Without a standard firm the first row is preselected, so the selection button works at once.
    if (Grid->currentRow() < 0 && !m_firmen.isEmpty())
        Grid->selectRow(0);
    Grid->resizeColumnsToContents();
    ApplyLookAndFeel(this);
    TitelRaumGeben(this);
    resize(760, 320);
}

void TForm_Abr_Adresse::AuswahlClick()
{
    const int r = Grid->currentRow();
    if (r < 0 || r >= m_firmen.size())
        return;
    // The firm is copied and the dialog accepted before the callback runs, so `BriefZeigen` works
    // on its own value.
    const AbrFirma firma = m_firmen[r];
    accept();
    if (BriefZeigen)
        BriefZeigen(firma);
}

} // namespace kovaro::heating
