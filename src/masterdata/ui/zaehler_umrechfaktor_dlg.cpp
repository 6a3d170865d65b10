/*
 * Edits the conversion factor of one meter directly in the readings row of the calling dialog. The
 * constructor remembers the value it finds; saving and applying to all run CheckFactor and then
 * set the row, while cancelling runs reject(), which puts the remembered value back. The row is
 * not posted here, so its owner has to store it and has to outlive the dialog.
 */
#include "masterdata/ui/zaehler_umrechfaktor_dlg.h"

#include "foundation/datasets/record_dataset.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "masterdata/zaehler.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

QString faktorSpalte(int meter)
{
    return QStringLiteral("ZUMRECH%1").arg(meter);
}

} // namespace

TZaehler_UmrechfaktorDlg::TZaehler_UmrechfaktorDlg(RecordDataset& wz, int meter, const QString& wohnung,
                                                   const QString& zaehlerCaption, QWidget* parent)
    : QDialog(parent), m_wz(wz), m_meter(meter)
{
    setWindowTitle(QStringLiteral("Umrechnungsfaktor"));
    // Taken before any button can change the row. It is the stored value itself, not the text
    // shown in the field, so restoring it goes through no formatting.
    m_gemerkt = m_wz.value(faktorSpalte(meter));
    auto* root = new QVBoxLayout(this);
    LabelWohnung = new QLabel(wohnung);
    root->addWidget(LabelWohnung);
    // The caption is filled in last, so a percent sign with a digit in it is not taken for a
    // placeholder.
    auto* seite = new QGroupBox(QStringLiteral("Zähler %1: %2").arg(meter).arg(zaehlerCaption));
    auto* sl = new QVBoxLayout(seite);
    auto* erklaerung = new QLabel(QStringLiteral(
        "Der Umrechnungsfaktor (auch Bewertungsfaktor genannt) spiegelt die unterschiedliche Leistung verschiedener "
        "Heizkörperbauformen und Größen wider. Der Umrechnungsfaktor liegt i.d.R. zwischen 0,5 und 5 und wird vom "
        "Hersteller genannt."));
    erklaerung->setWordWrap(true);
    sl->addWidget(erklaerung);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Umrechnungsfaktor:")));
    FaktorEdit = new QLineEdit(ZaehlerWertText(m_wz.decimal(faktorSpalte(meter))));
    FaktorEdit->setMaximumWidth(100);
    zeile->addWidget(FaktorEdit);
    zeile->addStretch();
    sl->addLayout(zeile);
    auto* hinweis = new QLabel(QStringLiteral(
        "Hinweis: Einen Umrechnungsfaktor ungleich 1 nur dann eingeben, wenn es sich um einen Heizkörper handelt. "));
    hinweis->setWordWrap(true);
    sl->addWidget(hinweis);
    auto* alle = new QPushButton(QStringLiteral("Für alle Wohnungen dieses Objekts übernehmen"));
    auto* alleZeile = new QHBoxLayout;
    alleZeile->addWidget(alle);
    alleZeile->addStretch();
    sl->addLayout(alleZeile);
    root->addWidget(seite);

    auto* speichern = makeDialogButton(this, QStringLiteral("&Speichern"), QKeySequence(QStringLiteral("Ctrl+S")));
    auto* abbruch = makeDialogButton(this, QStringLiteral("&Abbruch"), QKeySequence(QStringLiteral("Ctrl+A")));
    root->addLayout(buttonRow({speichern, abbruch, makeHelpButton(this, 508)}));
    connect(speichern, &QPushButton::clicked, this, &TZaehler_UmrechfaktorDlg::SpeichernClick);
    connect(alle, &QPushButton::clicked, this, &TZaehler_UmrechfaktorDlg::FuerAlleClick);
    connect(abbruch, &QPushButton::clicked, this, &TZaehler_UmrechfaktorDlg::AbbruchClick);
    setFixedWidth(520);
    ApplyLookAndFeel(this);
    KeepLayoutMinimum(this);
    FaktorEdit->setFocus();
}

std::optional<db::Decimal> TZaehler_UmrechfaktorDlg::CheckFactor()
{
    const QString text = FaktorEdit->text().trimmed();
    // ZaehlerWertParsen would read an empty text as 0; both cases fail the test below. Values have
    // four decimals: 0,5 gives 5000 units and passes, while 0,00004 leaves no whole unit and is
    // refused like 0.
    const std::optional<db::Decimal> f = text.isEmpty() ? std::nullopt : ZaehlerWertParsen(text);
    if (!f || f->units <= 0) {
        MsgDlg(QStringLiteral("Geben Sie bitte einen Umrechnungsfaktor größer Null ein. Umrechnungsfaktor = 1 für keine Gewichtung."),
               mtWarning, 0, mbOK);
        FaktorEdit->setFocus();
        return std::nullopt;
    }
    return f;
}

void TZaehler_UmrechfaktorDlg::SpeichernClick()
{
    const auto f = CheckFactor();
    if (!f)
        return;
    m_wz.set(faktorSpalte(m_meter), *f);
    accept();
}

void TZaehler_UmrechfaktorDlg::FuerAlleClick()
{
    const auto f = CheckFactor();
    if (!f)
        return;
    // This account gets the factor through its dataset row, because UmrechfaktorFuerAlle leaves it
    // out of the update.
    m_wz.set(faktorSpalte(m_meter), *f);
    try {
        db::UnitOfWork einheit(MainConnection());
        // Keys 0 and 1 are house and account, in the order in which ZaehlerDatensatz lists them.
        UmrechfaktorFuerAlle(MainConnection(), int(m_wz.key(0)), int(m_wz.key(1)), m_meter, *f);
        einheit.hausGeaendert(int(m_wz.key(0)));
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Umrechnungsfaktor kann nicht übernommen werden."), e);
        // The dialog stays open after an error. The new factor is still in the row then, and
        // cancelling takes it back.
        return;
    }
    accept();
}

void TZaehler_UmrechfaktorDlg::AbbruchClick()
{
    reject();
}

// Qt also calls this for Escape and the close box, so they undo the change just as the button
// does.
void TZaehler_UmrechfaktorDlg::reject()
{
    m_wz.set(faktorSpalte(m_meter), m_gemerkt);
    QDialog::reject();
}

} // namespace kovaro
