/*
 * Lets the user pick two allocation keys for one house, for the heating area and the warm-water
 * area, and stores them. The constructor fills both boxes from the same list and preselects the
 * stored keys; `ZurueckClick` checks that both are set, splits the texts into number and label,
 * and saves. `wahl()` is meaningful only after the dialog was accepted.
 */
#include "heatingcosts/ui/qm_heiz_form.h"

#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro::heating {

TForm_qmHeiz::TForm_qmHeiz(const ExportObjekt& haus, const QString& hausZeile, QWidget* parent)
    : QDialog(parent), m_haus(haus)
{
    setWindowTitle(QStringLiteral("m² Wohnfläche Heizung/Warmwasser"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(hausZeile, this));
    auto* form = new QFormLayout;
    cmbQmHeiz = new QComboBox(this);
    cmbQmHeiz->setObjectName(QStringLiteral("cmbQmHeiz"));
    cmbQmWarmw = new QComboBox(this);
    cmbQmWarmw->setObjectName(QStringLiteral("cmbQmWarmw"));
    form->addRow(QStringLiteral("m² Wohnfläche Heizung:"), cmbQmHeiz);
    form->addRow(QStringLiteral("m² Wohnfläche Warmwasser:"), cmbQmWarmw);
    root->addLayout(form);
    auto* knoepfe = new QDialogButtonBox(this);
    auto* zurueck = knoepfe->addButton(QStringLiteral("&Zurück"), QDialogButtonBox::AcceptRole);
    zurueck->setObjectName(QStringLiteral("btnZurueck"));
    auto* abbruch = knoepfe->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    abbruch->setObjectName(QStringLiteral("btnAbbruch"));
    // The box must not reach accept() by itself: that would skip the checks and the saving in
    // `ZurueckClick`. The two connections below are the way out.
    disconnect(knoepfe, nullptr, this, nullptr);
    connect(zurueck, &QPushButton::clicked, this, &TForm_qmHeiz::ZurueckClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    root->addWidget(knoepfe);

    db::Connection& conn = MainConnection();
    QStringList liste;
    // A failed read is reported but does not stop the dialog. The boxes then stay empty, and
    // `ZurueckClick` refuses to go on, so only cancelling remains.
    try {
        liste = QmSchluesselListe(conn, haus);
    } catch (const std::exception&) {
        MsgDlg(haus.istWeg() ? QStringLiteral("Error 0002 : Fehler qmHeiz : getEuschlu")
                             : QStringLiteral("Error 0001 : Fehler qmHeiz : getbuschlu"),
               mtInformation, 0, mbOK);
    }
    for (QComboBox* c : {cmbQmHeiz, cmbQmWarmw}) {
        // Filling an empty combo box selects its first entry, so the index is set back to -1;
        // otherwise a key nobody chose would pass the check in `ZurueckClick`.
        c->addItems(liste);
        c->setCurrentIndex(-1);
    }
    if (const std::optional<QmSchluessel> s = LadeQmSchluessel(conn, haus.onr)) {
        // Compares the key number alone, so a key whose label has changed is still found. A number
        // missing from the list leaves the box at -1, and the user must choose anew.
        auto waehle = [](QComboBox* c, int nr) {
            for (int i = 0; i < c->count(); ++i)
                if (schluesselAusText(c->itemText(i)).first == nr)
                    c->setCurrentIndex(i);
        };
        waehle(cmbQmHeiz, s->heiz);
        waehle(cmbQmWarmw, s->warmw);
    }
    ApplyLookAndFeel(this);
    setMinimumWidth(460);
    // Taken after the look is applied, since fonts and margins change the size hint. The width can
    // still grow.
    setFixedHeight(sizeHint().height());
}

void TForm_qmHeiz::ZurueckClick()
{
    if (cmbQmHeiz->currentIndex() < 0) {
        MsgDlg(QStringLiteral("Bitte geben Sie den Umlageschlüssel für die qm Wohnfläche Heizung an."), mtInformation, 28, mbOK);
        return;
    }
    if (cmbQmWarmw->currentIndex() < 0) {
        MsgDlg(QStringLiteral("Bitte geben Sie den Umlageschlüssel für die qm Wohnfläche Warmwasser an."), mtInformation, 28,
               mbOK);
        return;
    }
    // `m_wahl` is filled before the save, so it already holds the new keys when saving fails; the
    // reject() below is what tells the caller not to use them.
    std::tie(m_wahl.heiz, m_wahl.heizBez) = schluesselAusText(cmbQmHeiz->currentText());
    std::tie(m_wahl.warmw, m_wahl.warmwBez) = schluesselAusText(cmbQmWarmw->currentText());
    try {
        SpeichereQmSchluessel(MainConnection(), m_haus.onr, m_wahl);
    } catch (const std::exception&) {
        MsgDlg(QStringLiteral(" Error 0001 : Fehler qm Heiz : OK."), mtInformation, 0, mbOK);
        reject();
        return;
    }
    accept();
}

} // namespace kovaro::heating
