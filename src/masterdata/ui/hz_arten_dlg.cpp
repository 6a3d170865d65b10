/*
 * Edits one payment kind of a house and writes it to the database. NewZahlungsart or
 * EditZahlungsart sets up Art and the priority list and runs the dialog; showing it calls
 * Vorbereiten, which fills the fields from Art, and SpeichernClick reads them back into Art and
 * stores it. Residents must be set before either call, because it decides which classes, fields
 * and messages appear. The combo boxes count from 0 while the stored values count from 1 or 10, so
 * each transfer shifts the number.
 */
#include "masterdata/ui/hz_arten_dlg.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kovaro {

namespace {

bool oesterreich()
{
    // Without Vars the country counts as not Austria, which keeps the VAT fields hidden and out of
    // the saving.
    return Vars && Vars->Land == 2;
}

QString satzText(double satz)
{
    // Rates are stored as fractions: 0.2 becomes 20, is printed with two decimals and gets a
    // decimal comma, giving "20,00 %".
    return QString::number(satz * 100, 'f', 2).replace(u'.', u',') + QStringLiteral(" %");
}

int satzIndex(const db::DbValue& v)
{
    // A missing rate shows the first entry of the list, just as an unknown one does at the end.
    if (db::isNull(v) || !Vars)
        return 0;
    const double wert = db::toDouble(v);
    // The rates sit in slots 1 to 8 and the combo entries start at 0, so a rate found in slot 3
    // gives index 2. The comparison allows a difference below 0.0001, since a stored decimal
    // turned into a double need not match exactly.
    for (int i = 1; i <= 8; ++i)
        if (std::abs(Vars->MwstSatz[size_t(i)] - wert) < 0.0001)
            return i - 1;
    return 0;
}

} // namespace

THZartenDlg::THZartenDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Zahlung"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    BezEdit = new QLineEdit(this);
    BezEdit->setObjectName(QStringLiteral("BezEdit"));
    BezEdit->setMaxLength(15);
    form->addRow(QStringLiteral("Bezeichnung:"), BezEdit);
    ZArtCBox = new QComboBox(this);
    ZArtCBox->setObjectName(QStringLiteral("ZArtCBox"));
    form->addRow(QStringLiteral("Zahlungsart:"), ZArtCBox);
    SollCBox = new QComboBox(this);
    SollCBox->setObjectName(QStringLiteral("SollCBox"));
    SollCBox->addItems(Zahlungsarten::Intervalle());
    auto* sollZeile = new QHBoxLayout;
    sollZeile->addWidget(SollCBox);
    MonatLabel = new QLabel(QStringLiteral("im Monat"), this);
    sollZeile->addWidget(MonatLabel);
    MonatCBox = new QComboBox(this);
    MonatCBox->setObjectName(QStringLiteral("MonatCBox"));
    sollZeile->addWidget(MonatCBox);
    sollZeile->addStretch();
    form->addRow(QStringLiteral("Sollstellung:"), sollZeile);
    PrioLabel = new QLabel(QStringLiteral("Priorität:"), this);
    cbDBPrio = new QComboBox(this);
    cbDBPrio->setObjectName(QStringLiteral("cbDBPrio"));
    form->addRow(PrioLabel, cbDBPrio);
    root->addLayout(form);

    MwstPanel = new QWidget(this);
    auto* mwst = new QFormLayout(MwstPanel);
    mwst->setContentsMargins(0, 0, 0, 0);
    GMwstCBox = new QComboBox(MwstPanel);
    PMwstCBox = new QComboBox(MwstPanel);
    mwst->addRow(QStringLiteral("MwSt. gewerblich:"), GMwstCBox);
    mwst->addRow(QStringLiteral("MwSt. nicht gewerblich:"), PMwstCBox);
    root->addWidget(MwstPanel);

    QPushButton* speichern = AddSaveCancelRow(this, root);
    connect(speichern, &QPushButton::clicked, this, &THZartenDlg::SpeichernClick);
    connect(SollCBox, &QComboBox::currentIndexChanged, this, [this] {
        // Vorbereiten also changes this combo box. Until it has finished, the signal must not
        // reach sollGeaendert, which would overwrite Art.soll with a half-filled state.
        if (m_vorbereitet)
            sollGeaendert();
    });
    for (QWidget* w : {static_cast<QWidget*>(BezEdit), static_cast<QWidget*>(ZArtCBox), static_cast<QWidget*>(SollCBox),
                       static_cast<QWidget*>(MonatCBox), static_cast<QWidget*>(cbDBPrio)})
        InstallEnterToNextControl(w);
    // The dialog keeps the size its layout asks for, so it shrinks or grows when the priority,
    // month or VAT fields are hidden or shown.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLookAndFeel(this);
}

void THZartenDlg::fuellePrioritaeten(int n)
{
    // The entries run from 1 to n without gaps, so an entry's index plus 1 is its priority. With n
    // = 0 the list stays empty.
    cbDBPrio->clear();
    for (int i = 1; i <= n; ++i)
        cbDBPrio->addItem(QString::number(i));
}

bool THZartenDlg::NewZahlungsart(int haus, int count)
{
    m_count = count;
    cbDBPrio->setVisible(true);
    PrioLabel->setVisible(true);
    // A new kind may also go behind the stored ones: with three stored, the list offers 1 to 4 and
    // 4 is preselected through Art.prior.
    fuellePrioritaeten(count + 1);
    // The dialog is used repeatedly, so everything left in Art from the previous kind is dropped
    // first.
    Art = Zahlungsart{};
    Art.onr = haus;
    Art.kklasse = Residents ? 10 : 15;
    Art.soll = 1;
    Art.monat = 1;
    Art.prior = count + 1;
    ZArtCBox->setEnabled(true);
    return exec() == QDialog::Accepted;
}

bool THZartenDlg::EditZahlungsart(int count)
{
    m_count = count;
    // Only residents' kinds have a priority to choose when editing. The list is filled for owners
    // too, so that Vorbereiten can still select the stored value and saving keeps it.
    cbDBPrio->setVisible(Residents);
    PrioLabel->setVisible(Residents);
    fuellePrioritaeten(count);
    // Postings refer to the kind through its account: its class must stay what they were made with.
    const bool gebucht = Zahlungsarten::ZaehleBuchungen(MainConnection(), Art.onr, Art.knr) > 0;
    ZArtCBox->setEnabled(!gebucht);
    if (gebucht && Residents)
        MsgDlg(QStringLiteral("Für diese Zahlungsart wurden bereits Buchungen/Sollstellungen eingegeben. Die Zahlungsart "
                              "kann deshalb nicht mehr geändert werden.\nBezeichnung, Sollstellung und Priorität können "
                              "geändert werden."),
               mtInformation, 0, mbOK);
    if (!Residents)
        MsgDlg(QStringLiteral("Für die Zahlungsart Hausgeld kann die Bezeichnung und der Zeitraum der Sollstellung geändert "
                              "werden."),
               mtInformation, 0, mbOK);
    return exec() == QDialog::Accepted;
}

void THZartenDlg::Vorbereiten()
{
    m_vorbereitet = false;
    ZArtCBox->clear();
    ZArtCBox->addItems(Zahlungsarten::KlassenAuswahl(Residents));
    // Residents' classes 10, 11 and 12 map to entries 0, 1 and 2, and values outside that range
    // are pulled to the nearest end. Owners get the first entry.
    ZArtCBox->setCurrentIndex(Residents ? std::clamp(Art.kklasse - 10, 0, 2) : 0);
    BezEdit->setText(Art.bez);
    SollCBox->setCurrentIndex(std::clamp(Art.soll, 1, 5) - 1);
    MonatCBox->clear();
    MonatCBox->addItems(Zahlungsarten::Monate(Art.soll));
    MonatCBox->setCurrentIndex(std::clamp(Art.monat, 1, int(MonatCBox->count())) - 1);
    // A list with a single entry offers no choice, so the month and its label disappear.
    MonatCBox->setVisible(MonatCBox->count() > 1);
    MonatLabel->setVisible(MonatCBox->count() > 1);
    // std::clamp needs an upper bound not below the lower one, so an empty priority list counts as
    // having one entry here.
    cbDBPrio->setCurrentIndex(std::clamp(Art.prior, 1, std::max(1, int(cbDBPrio->count()))) - 1);
    MwstPanel->setVisible(oesterreich());
    if (oesterreich()) {
        GMwstCBox->clear();
        PMwstCBox->clear();
        // Both boxes get all eight rates in slot order, which satzIndex and SpeichernClick rely
        // on.
        for (int i = 1; i <= 8; ++i) {
            GMwstCBox->addItem(satzText(Vars->MwstSatz[size_t(i)]));
            PMwstCBox->addItem(satzText(Vars->MwstSatz[size_t(i)]));
        }
        GMwstCBox->setCurrentIndex(satzIndex(Art.mwstG));
        PMwstCBox->setCurrentIndex(satzIndex(Art.mwstP));
    }
    m_vorbereitet = true;
}

void THZartenDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Refilling the fields then would throw away what the user has typed.
    if (!event->spontaneous()) {
        Vorbereiten();
        BezEdit->setFocus();
    }
    QDialog::showEvent(event);
}

void THZartenDlg::sollGeaendert()
{
    Art.soll = SollCBox->currentIndex() + 1;
    // The month is remembered before the list is replaced and kept if the new interval has that
    // many entries. With the fifth entry chosen, a list of twelve keeps it, while a list of three
    // falls back to the first.
    const int monat = MonatCBox->currentIndex() + 1;
    MonatCBox->clear();
    MonatCBox->addItems(Zahlungsarten::Monate(Art.soll));
    MonatCBox->setCurrentIndex(0);
    if (monat <= MonatCBox->count())
        MonatCBox->setCurrentIndex(monat - 1);
    MonatCBox->setVisible(MonatCBox->count() > 1);
    MonatLabel->setVisible(MonatCBox->count() > 1);
}

void THZartenDlg::SpeichernClick()
{
    const QString bez = BezEdit->text().trimmed();
    if (bez.isEmpty()) {
        MsgDlg(QStringLiteral("Bitte eine Bezeichnung eingeben."), mtInformation, 0, mbOK);
        BezEdit->setFocus();
        return;
    }
    Art.bez = bez;
    // The class of an owners' kind is not read from the box, so it stays as Art brought it.
    if (Residents)
        Art.kklasse = ZArtCBox->currentIndex() + 10;
    Art.soll = SollCBox->currentIndex() + 1;
    Art.monat = MonatCBox->currentIndex() + 1;
    // Without a selected entry the index is -1, and Art.prior keeps its value instead of becoming
    // 0.
    if (cbDBPrio->currentIndex() >= 0)
        Art.prior = cbDBPrio->currentIndex() + 1;
    if (oesterreich()) {
        // The index plus 1 leads back to the rate slot; the rate is stored with four decimals, 0.2
        // as 0.2000.
        Art.mwstG = db::Decimal::fromDouble(Vars->MwstSatz[size_t(GMwstCBox->currentIndex() + 1)], 4);
        Art.mwstP = db::Decimal::fromDouble(Vars->MwstSatz[size_t(PMwstCBox->currentIndex() + 1)], 4);
    }
    // The kind is saved before the priorities are counted, so it is part of the count itself: 1
    // means the priority is its own, 2 or more that another kind shares it. The dialog then stays
    // open for another choice.
    Zahlungsarten::Speichern(MainConnection(), Art, m_count, oesterreich());
    if (Zahlungsarten::ZaehlePrioritaet(MainConnection(), Art.onr, Art.prior, Residents) >= 2) {
        // Only a warning: the kind stays saved even if the user cancels now.
        TaskDialog(Zahlungsarten::PrioritaetText(), Zahlungsarten::PrioritaetInhalt(), Zahlungsarten::PrioritaetTitel(),
                   tkInformation, mbOK);
        cbDBPrio->setFocus();
        return;
    }
    accept();
}

void THZartenDlg::done(int result)
{
    // Whatever was posted while the dialog was open is kept, also after a cancel.
    if (Main_DM && Main_DM->IBDatabase1.isConnected()) {
        db::UnitOfWork einheit(Main_DM->IBDatabase1);
        einheit.commit();
    }
    QDialog::done(result);
}

} // namespace kovaro
