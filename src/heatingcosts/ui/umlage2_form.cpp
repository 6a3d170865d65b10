/*
 * Lets the user assign one allocation key to heating costs and another to cold-water costs of a
 * house. `Zeigen` is the entry: it loads the available keys, gives up with a message if there are
 * none, and otherwise runs the dialog on the tab that fits the record type. Each change passes
 * through `geaendert`, which keeps the two keys different and notes which side was touched.
 * `ZurueckClick` then requires the key for the current record type and saves the touched sides.
 */
#include "heatingcosts/ui/umlage2_form.h"

#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/ui/look.h"
#include "heatingcosts/ergebnis_uebernahme.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kovaro::heating {

namespace {

// Index 0 is the blank entry, which stands for no key; `geaendert` relies on this when it resets a
// box. findText gives -1 for a key no longer in the list, and max turns that into 0. With entries
// A and B, a stored B gives index 2 and a stored C gives the blank.
QComboBox* kombi(QWidget* parent, const char* name, const QStringList& eintraege, const QString& wahl)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItem(QString()); // no key chosen
    c->addItems(eintraege);
    c->setCurrentIndex(std::max(0, c->findText(wahl)));
    return c;
}

} // namespace

// True only after the keys were saved; a house without keys and a cancelled dialog both give
// false.
bool TForm_Umlage2::Zeigen(int onr, RueckSatz art, QWidget* parent)
{
    const FestbetragsSchluessel f = LeseFestbetragsSchluessel(MainConnection(), onr);
    if (f.eintraege.isEmpty()) {
        MsgDlg(keinFestbetragMeldung(f.eigentuemer), mtInformation, 0, mbOK);
        return false;
    }
    TForm_Umlage2 dlg(onr, art, f.hausZeile, f.eintraege, parent);
    return dlg.exec() == QDialog::Accepted;
}

TForm_Umlage2::TForm_Umlage2(int onr, RueckSatz art, const QString& hausZeile, const QStringList& eintraege, QWidget* parent)
    : QDialog(parent), m_onr(onr), m_art(art)
{
    setWindowTitle(QStringLiteral("Umlageschlüssel"));
    auto* root = new QVBoxLayout(this);
    lbl_Obj = new QLabel(hausZeile, this);
    lbl_Obj->setObjectName(QStringLiteral("lbl_Obj"));
    root->addWidget(lbl_Obj);
    const UmlageWahl wahl = LeseUmlage(MainConnection(), onr);
    Tabs = new QTabWidget(this);
    auto* hk = new QWidget(Tabs);
    auto* hl = new QVBoxLayout(hk);
    hl->addWidget(new QLabel(QStringLiteral("Umlageschlüssel für die Heizkosten (D-Satz):"), hk));
    CmbUmlage = kombi(hk, "CmbUmlage", eintraege, wahl.heizung);
    hl->addWidget(CmbUmlage);
    hl->addStretch();
    auto* wa = new QWidget(Tabs);
    auto* wl = new QVBoxLayout(wa);
    wl->addWidget(new QLabel(QStringLiteral("Umlageschlüssel für die Kaltwasserkosten (W-Satz):"), wa));
    CmbUmlageWasser = kombi(wa, "CmbUmlageWasser", eintraege, wahl.wasser);
    wl->addWidget(CmbUmlageWasser);
    wl->addStretch();
    Tabs->addTab(hk, QStringLiteral("Heizkosten"));
    Tabs->addTab(wa, QStringLiteral("Wasserkosten"));
    // Both tabs stay reachable, so the other key can be changed in the same visit.
    Tabs->setCurrentIndex(art == RueckSatz::W ? 1 : 0);
    root->addWidget(Tabs);
    auto* knoepfe = new QDialogButtonBox(this);
    auto* zurueck = knoepfe->addButton(QStringLiteral("&Zurück"), QDialogButtonBox::AcceptRole);
    zurueck->setObjectName(QStringLiteral("btnZurueck"));
    auto* abbruch = knoepfe->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    abbruch->setObjectName(QStringLiteral("btnAbbruch"));
    disconnect(knoepfe, nullptr, this, nullptr);
    connect(zurueck, &QPushButton::clicked, this, &TForm_Umlage2::ZurueckClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    root->addWidget(knoepfe);
    // Connected after both boxes exist and hold their stored keys: `geaendert` reads both, and the
    // preselection must not count as a change by the user.
    connect(CmbUmlage, &QComboBox::currentIndexChanged, this, [this] { geaendert(CmbUmlage); });
    connect(CmbUmlageWasser, &QComboBox::currentIndexChanged, this, [this] { geaendert(CmbUmlageWasser); });
    ApplyLookAndFeel(this);
    setMinimumWidth(460);
    setFixedHeight(sizeHint().height());
    m_laden = false;
}

void TForm_Umlage2::geaendert(QComboBox* box)
{
    if (m_laden)
        return;
    const bool heizung = box == CmbUmlage;
    // Two blanks are allowed; only the same real key on both sides is refused. The box just
    // changed gives way, the other keeps its key.
    if (!CmbUmlage->currentText().isEmpty() && CmbUmlage->currentText() == CmbUmlageWasser->currentText()) {
        MsgDlg(heizung ? QStringLiteral("Schlüssel nicht zulässig bereits als Kaltwasser-Umlageschlüssel angegeben.")
                       : QStringLiteral("Schlüssel nicht zulässig bereits als Heizkosten-Umlageschlüssel angegeben."),
               mtError, 28, mbOK);
        // Resetting the index emits the signal again at once, and the flag makes that nested call
        // return early. The side still counts as changed afterwards, now with the blank entry: if
        // water holds B and the user picks B for heating, heating ends up blank and marked as
        // touched.
        m_laden = true;
        box->setCurrentIndex(0);
        m_laden = false;
        box->setFocus();
    }
    (heizung ? m_hkGeaendert : m_wasserGeaendert) = true;
}

void TForm_Umlage2::ZurueckClick()
{
    // Only the key for the record type being taken over is mandatory; the other side may stay
    // blank.
    if (m_art == RueckSatz::D && CmbUmlage->currentText().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte geben Sie einen Heizkosten-Umlageschlüssel an."), mtInformation, 28, mbOK);
        return;
    }
    if (m_art == RueckSatz::W && CmbUmlageWasser->currentText().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte geben Sie einen Wasserkosten-Umlageschlüssel an."), mtInformation, 28, mbOK);
        return;
    }
    // Both texts are split even if untouched, so one that cannot be split blocks saving on either
    // side.
    const auto hk = teileSchluessel(CmbUmlage->currentText());
    if (!hk) {
        MsgDlg(QStringLiteral(" Error 0003 : Fehler Umlage : Cmb."), mtError, 0, mbOK);
        return;
    }
    const auto wasser = teileSchluessel(CmbUmlageWasser->currentText());
    if (!wasser) {
        MsgDlg(QStringLiteral(" Error 0002 : Fehler Umlage : Cmb."), mtError, 0, mbOK);
        return;
    }
    try {
        // An untouched side is passed as nullopt instead of its current key. The marks are never
        // cleared, so choosing the old key again still counts as a change. If saving throws, the
        // dialog stays open with the choices intact.
        SpeichereUmlage(MainConnection(), m_onr, m_hkGeaendert ? hk : std::nullopt, m_wasserGeaendert ? wasser : std::nullopt);
    } catch (const std::exception&) {
        MsgDlg(QStringLiteral(" Error 0001 : Fehler Umlage : OK."), mtError, 0, mbOK);
        return;
    }
    accept();
}

} // namespace kovaro::heating
