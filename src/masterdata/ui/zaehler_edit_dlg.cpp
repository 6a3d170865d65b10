/*
 * Takes the meter readings of one account after another, either as start and end values or as a
 * bare consumption. Showing the dialog opens the account of the shares row; the text of a left
 * field then goes into the dataset row and is checked, and a valid reading recalculates the
 * account's shares. Row changes reach the table by post: on stepping to another account, on
 * switching to consumption, or in done() when saving. The entry mode lives in Vars, where the
 * layout, the check and the settings file share it. m_guard keeps changes made by the code itself
 * from being handled as input.
 */
#include "masterdata/ui/zaehler_edit_dlg.h"

#include "foundation/datasets/record_dataset.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "masterdata/ui/z_namen_dlg.h"
#include "masterdata/ui/zaehler_umrechfaktor_dlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Start column of meter n in the readings row: anf(3) gives ZANF3. The number is not checked here,
// so callers stay within 1 to kZaehlerAnzahl.
QString anf(int n)
{
    return QStringLiteral("ZANF%1").arg(n);
}
// End column of meter n. In consumption mode the typed consumption is stored here too.
QString ende(int n)
{
    return QStringLiteral("ZENDE%1").arg(n);
}

constexpr int kZaehlerEditSpalten = 3;

} // namespace

TZaehlerEditDlg::TZaehlerEditDlg(QWidget* parent, int onr)
    : QDialog(parent)
    , Schluessel(Vars->Schluessel)
    , m_wz(ZaehlerDatensatz(MainConnection()))
    , m_onr(onr >= 0 ? onr : Vars->AktObjekt)
{
    setWindowTitle(QStringLiteral("Zählerstände"));
    // -1 marks a row without a key; GezeigteZaehler and UpdateMeterShares skip it because it lies
    // below 1.
    ZaehlerSchluessel.fill(-1);
    auto* root = new QVBoxLayout(this);

    auto* kopf = new QHBoxLayout;
    BELabel = new QLabel;
    QFont f = BELabel->font();
    f.setBold(true);
    BELabel->setFont(f);
    kopf->addWidget(BELabel, 1);
    ModusPanel = new QWidget;
    auto* ml = new QHBoxLayout(ModusPanel);
    ml->setContentsMargins(0, 0, 0, 0);
    // The double && shows as one ampersand, the single & marks the shortcut letter. The rest of
    // the caption is a label beside the button.
    RadioButton1 = new QRadioButton(QStringLiteral("&Anfangs- &&"));
    auto* endstand = new QLabel(QStringLiteral("Endstand eingeben"));
    RadioButton2 = new QRadioButton(QStringLiteral("V&erbrauch eingeben"));
    ml->addWidget(RadioButton1);
    ml->setSpacing(0);
    ml->addWidget(endstand);
    ml->addSpacing(16);
    ml->addWidget(RadioButton2);
    kopf->addWidget(ModusPanel);
    root->addLayout(kopf);

    auto* flaeche = new QWidget;
    m_raster = new QGridLayout(flaeche);
    for (int n = 1; n <= kZaehlerAnzahl; ++n)
        m_platz[size_t(n)] = buildZaehler(n);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < kZaehlerEditSpalten; ++c)
        m_raster->setColumnStretch(c, 1);
    scroll->setWidget(flaeche);
    root->addWidget(scroll, 1);

    WhgBackBitBtn = makeDialogButton(this, QStringLiteral("&Vorherige"), QKeySequence(QStringLiteral("Ctrl+V")));
    WhgVorBitBtn = makeDialogButton(this, QStringLiteral("&Nächste"), QKeySequence(QStringLiteral("Ctrl+N")));
    auto* namen = new QPushButton(QStringLiteral("Zähler&namen"));
    auto* speichern = makeDialogButton(this, QStringLiteral("&Speichern"), QKeySequence(QStringLiteral("Ctrl+S")));
    auto* abbruch = makeDialogButton(this, QStringLiteral("&Abbruch"), QKeySequence(QStringLiteral("Ctrl+A")));
    auto* fuss = new QHBoxLayout;
    fuss->addWidget(WhgBackBitBtn);
    fuss->addWidget(WhgVorBitBtn);
    fuss->addWidget(namen);
    fuss->addStretch();
    fuss->addWidget(speichern);
    fuss->addWidget(abbruch);
    fuss->addWidget(makeHelpButton(this, 161));
    root->addLayout(fuss);

    connect(WhgVorBitBtn, &QPushButton::clicked, this, [this] { Wechseln(1); });
    connect(WhgBackBitBtn, &QPushButton::clicked, this, [this] { Wechseln(-1); });
    connect(namen, &QPushButton::clicked, this, &TZaehlerEditDlg::ZaehlerNamenClick);
    connect(speichern, &QPushButton::clicked, this, &TZaehlerEditDlg::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    // A change of mode toggles both buttons, one off and one on; reacting to the one switched on
    // runs ModusUmschalten once.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool an) {
        if (an)
            ModusUmschalten(true);
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool an) {
        if (an)
            ModusUmschalten(false);
    });

    // The mode goes into Vars, where the other methods read it. Without the guard, checking the
    // button would run ModusUmschalten and show its message although the user switched nothing.
    m_anfangEnde = ZaehlerModusLesen(m_onr);
    Vars->ZaehlerAnfangEnde = m_anfangEnde;
    m_guard = true;
    (m_anfangEnde ? RadioButton1 : RadioButton2)->setChecked(true);
    m_guard = false;
    resize(1000, 680);
    ApplyLookAndFeel(this);
}

TZaehlerEditDlg::~TZaehlerEditDlg()
{
    // Covers a dialog destroyed without done(). ModusSpeichern swallows exceptions, which must not
    // leave a destructor.
    if (m_vorbereitet)
        ModusSpeichern();
}

QWidget* TZaehlerEditDlg::buildZaehler(int n)
{
    const size_t i = size_t(n);
    auto* platz = new QWidget;
    auto* hl = new QHBoxLayout(platz);
    hl->setContentsMargins(0, 0, 0, 0);
    NrLabel[i] = new QLabel(QStringLiteral("%1.").arg(n));
    hl->addWidget(NrLabel[i], 0, Qt::AlignTop);
    Gruppe[i] = new QGroupBox;
    hl->addWidget(Gruppe[i], 1);
    auto* g = new QGridLayout(Gruppe[i]);
    m_anfLabel[i] = new QLabel(QStringLiteral("Anfang:"));
    m_endeLabel[i] = new QLabel(QStringLiteral("Ende:"));
    AnfEdit[i] = new QLineEdit;
    EndeEdit[i] = new QLineEdit;
    VerbrauchEdit[i] = new QLineEdit;
    // editingFinished comes on Enter and on loss of focus, so one entry can arrive twice;
    // FeldVerlassen then finds the row already equal and does not set it again.
    for (QLineEdit* e : {AnfEdit[i], EndeEdit[i], VerbrauchEdit[i]}) {
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(110);
        connect(e, &QLineEdit::editingFinished, this, [this, n, e] { FeldVerlassen(n, e); });
    }
    VerbrauchLabel[i] = new QLabel;
    VerbrauchLabel[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (auto& l : EinheitLabel[i])
        l = new QLabel;
    DatumLabel[i] = new QLabel;
    auto* faktor = new QToolButton;
    faktor->setText(QStringLiteral("Faktor"));
    faktor->setToolTip(QStringLiteral("Umrechnungsfaktor eingeben (z.B. für Heizkörper)"));
    connect(faktor, &QToolButton::clicked, this, [this, n] { EditFactor(n); });
    g->addWidget(m_anfLabel[i], 0, 0);
    g->addWidget(AnfEdit[i], 0, 1);
    g->addWidget(EinheitLabel[i][0], 0, 2);
    g->addWidget(m_endeLabel[i], 1, 0);
    g->addWidget(EndeEdit[i], 1, 1);
    g->addWidget(EinheitLabel[i][1], 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Verbrauch:")), 2, 0);
    // Label and field share one cell: ApplyEntryMode shows either the calculated consumption or
    // the field for typing it.
    g->addWidget(VerbrauchLabel[i], 2, 1);
    g->addWidget(VerbrauchEdit[i], 2, 1);
    g->addWidget(EinheitLabel[i][2], 2, 2);
    g->addWidget(DatumLabel[i], 3, 0, 1, 2);
    g->addWidget(faktor, 3, 2);
    g->setColumnStretch(3, 1);
    return platz;
}

void TZaehlerEditDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can get this event again, for instance after being minimised; the flag keeps the
    // account from being reopened over typed values.
    if (!m_vorbereitet)
        Vorbereiten();
}

void TZaehlerEditDlg::Vorbereiten()
{
    // Set first, so that a call made before showing is not repeated by showEvent.
    m_vorbereitet = true;
    m_guard = true;
    (Vars->ZaehlerAnfangEnde ? RadioButton1 : RadioButton2)->setChecked(true);
    ShowUsedMeters();
    // Key 1 of the shares row is the account number, key 0 the house. m_startKonto keeps it so
    // that done() can put the shares row back.
    m_konto = m_startKonto = int(Main_DM->AnteileIBDataSet.key(1));
    try {
        // The order counts: LoadCaptions needs the definition and factors that OpenReadings loads,
        // and the unit number m_enr to find the meter numbers.
        OpenReadings();
        bool sub = false;
        TVars::KontoNrToEinheit(m_konto, sub, m_enr);
        m_ehemalig = m_konto % 100 != 0;
        LoadCaptions();
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Die Zählerstände können nicht gelesen werden."), e);
    }
    m_guard = false;
}

void TZaehlerEditDlg::ShowUsedMeters()
{
    // Index 0 of the array is unused, so the list starts at 1.
    const QList<int> keys(ZaehlerSchluessel.begin() + 1, ZaehlerSchluessel.end());
    m_gezeigt = GezeigteZaehler(keys, Schluessel);
    // The shown meters close up, in their order, so that a few meters need no scrolling.
    int platz = 0;
    // With meters 1, 4, 9 and 10 in use, platz runs from 0 to 3 and they land in cells (0,0),
    // (0,1), (0,2) and (1,0).
    for (int n = 1; n <= kZaehlerAnzahl; ++n) {
        QWidget* w = m_platz[size_t(n)];
        m_raster->removeWidget(w);
        w->setVisible(m_gezeigt[size_t(n)]);
        if (m_gezeigt[size_t(n)]) {
            m_raster->addWidget(w, platz / kZaehlerEditSpalten, platz % kZaehlerEditSpalten, Qt::AlignTop);
            ++platz;
        }
    }
    // Sixteen meters in three columns end at row 5, so this row stays empty, takes the spare
    // height and keeps the groups at the top.
    m_raster->setRowStretch(kZaehlerAnzahl, 1);
}

void TZaehlerEditDlg::OpenReadings()
{
    m_wz->open({m_onr, m_konto});
    // The definition comes before the dates, as its bk flags choose the reading window of each
    // meter. The dates are set in the row and stored with its next post.
    m_def = ZaehlerDefinitionLesen(MainConnection(), m_onr);
    if (!m_wz->isEmpty())
        ZaehlerDatenSetzen(*m_wz, ZaehlerLesefenster(MainConnection(), m_onr, m_konto), m_def);
    // Index 0 holds no group. An account without a readings row has nothing to write to, so its
    // groups are disabled.
    for (QGroupBox* g : Gruppe)
        if (g)
            g->setEnabled(!m_wz->isEmpty());
    ShowValues();
    ApplyEntryMode();
}

void TZaehlerEditDlg::ShowValues()
{
    if (m_wz->isEmpty())
        return;
    const QString fmt = QStringLiteral("dd.MM.yy");
    for (int n = 1; n <= kZaehlerAnzahl; ++n) {
        const size_t i = size_t(n);
        AnfEdit[i]->setText(ZaehlerWertText(m_wz->decimal(anf(n))));
        EndeEdit[i]->setText(ZaehlerWertText(m_wz->decimal(ende(n))));
        // Consumption is kept as the end value, so both fields show the same column.
        VerbrauchEdit[i]->setText(EndeEdit[i]->text());
        DatumLabel[i]->setText(m_wz->date(QStringLiteral("ZDANF%1").arg(n)).toString(fmt) + QStringLiteral(" – ") +
                               m_wz->date(QStringLiteral("ZDENDE%1").arg(n)).toString(fmt));
    }
}

void TZaehlerEditDlg::LoadCaptions()
{
    m_nummern = ZaehlerNummernLesen(MainConnection(), m_onr, m_enr);
    for (int n = 1; n <= kZaehlerAnzahl; ++n)
        LoadCaption(n);
}

void TZaehlerEditDlg::LoadCaption(int n)
{
    const size_t i = size_t(n);
    // Without a row the factor counts as 1, which ZaehlerCaption leaves out of the title.
    const db::Decimal faktor = m_wz->isEmpty() ? db::Decimal{1, 0} : m_wz->decimal(QStringLiteral("ZUMRECH%1").arg(n));
    Gruppe[i]->setTitle(ZaehlerCaption(m_def.name[i], m_nummern.nummer[i], faktor));
    for (QLabel* l : EinheitLabel[i])
        l->setText(m_def.einheit[i]);
}

// Switches the widgets of each meter between the two modes. The third unit label is not in the
// list, because the consumption line is there in both.
void TZaehlerEditDlg::ApplyEntryMode()
{
    const bool ae = Vars->ZaehlerAnfangEnde;
    for (int n = 1; n <= kZaehlerAnzahl; ++n) {
        const size_t i = size_t(n);
        for (QWidget* w : {static_cast<QWidget*>(AnfEdit[i]), static_cast<QWidget*>(EndeEdit[i]), static_cast<QWidget*>(m_anfLabel[i]),
                           static_cast<QWidget*>(m_endeLabel[i]), static_cast<QWidget*>(EinheitLabel[i][0]),
                           static_cast<QWidget*>(EinheitLabel[i][1]), static_cast<QWidget*>(VerbrauchLabel[i])})
            w->setVisible(ae);
        VerbrauchEdit[i]->setVisible(!ae);
        // Cleared so that no figure of an earlier mode or account stays; ShowConsumption fills it
        // again for start and end readings.
        VerbrauchLabel[i]->clear();
    }
    if (ae)
        ShowConsumption();
}

void TZaehlerEditDlg::ShowConsumption()
{
    if (m_wz->isEmpty())
        return;
    for (int n = 1; n <= kZaehlerAnzahl; ++n)
        VerbrauchLabel[size_t(n)]->setText(VerbrauchText(m_wz->decimal(anf(n)), m_wz->decimal(ende(n))));
}

void TZaehlerEditDlg::FeldVerlassen(int n, QLineEdit* feld)
{
    if (m_guard || !m_wz->isOpen() || m_wz->isEmpty())
        return;
    const size_t i = size_t(n);
    const std::optional<db::Decimal> wert = ZaehlerWertParsen(feld->text());
    // The end field and the consumption field both write to the end column.
    const QString spalte = feld == AnfEdit[i] ? anf(n) : ende(n);
    // Unreadable text gives way to the row's value and is not checked. An empty field is readable:
    // ZaehlerWertParsen makes it 0.
    if (!wert) {
        feld->setText(ZaehlerWertText(m_wz->decimal(spalte)));
        return;
    }
    // The null test lets a typed 0 be stored even where an unset column compares equal to 0.
    if (!(m_wz->decimal(spalte) == *wert) || m_wz->isNull(spalte))
        m_wz->set(spalte, *wert);
    // Both fields stand for the same column, so each takes over the other's text.
    if (feld != AnfEdit[i]) {
        EndeEdit[i]->setText(feld->text());
        VerbrauchEdit[i]->setText(feld->text());
    }
    CheckReading(n);
}

// Reads the row, not the fields, so FeldVerlassen has to set the value first. A failed check
// warns, moves the focus and returns before the shares are recalculated.
void TZaehlerEditDlg::CheckReading(int n)
{
    const size_t i = size_t(n);
    const db::Decimal a = m_wz->decimal(anf(n)), e = m_wz->decimal(ende(n));
    switch (PruefeAblesung(a, e, Vars->ZaehlerAnfangEnde)) {
    case AblesungPruefung::EndeUnterAnfang:
        MsgDlg(QStringLiteral("Der Endstand muss größer oder gleich dem Anfangsstand sein."), mtWarning, 0, mbOK);
        EndeEdit[i]->setFocus();
        return;
    case AblesungPruefung::VerbrauchNegativ:
        MsgDlg(QStringLiteral("Geben Sie einen Verbrauch größer/gleich Null ein."), mtWarning, 0, mbOK);
        VerbrauchEdit[i]->setFocus();
        return;
    case AblesungPruefung::Gueltig:
        break;
    }
    if (Vars->ZaehlerAnfangEnde)
        VerbrauchLabel[i]->setText(VerbrauchText(a, e));
    try {
        const QList<int> keys(ZaehlerSchluessel.begin() + 1, ZaehlerSchluessel.end());
        // All keys are passed, not just those that use meter n; UpdateMeterShares writes the ones
        // whose sum has changed and corrects the totals in Vars.
        UpdateMeterShares(Main_DM->AnteileIBDataSet, *m_wz, keys, Schluessel, Vars->GesamtAnteil);
    } catch (const std::exception& ex) {
        fehler(QStringLiteral("Die Anteile können nicht gespeichert werden."), ex);
    }
}

// Turning to start and end readings changes just the mode, since a start of 0 with the consumption
// as end means the same there. The other direction gives up the start readings of the whole house,
// so it asks first.
void TZaehlerEditDlg::ModusUmschalten(bool anfangEnde)
{
    if (m_guard)
        return;
    if (anfangEnde) {
        Vars->ZaehlerAnfangEnde = true;
        MsgDlg(QStringLiteral("Sie haben die Erfassungsart umgeschaltet. Bitte überprüfen Sie den Verbrauch."), mtInformation, 0, mbOK);
    } else if (MsgDlg(QStringLiteral("Das Umschalten auf \"Verbrauch eingeben\" löscht evtl. bereits eingegebene Anfangsstände und "
                                     "erlaubt Ihnen, nur den Verbrauch einzugeben. Sind Sie sicher, dass Sie umschalten möchten?"),
                      mtConfirmation, 0, mbYesNo) == mrYes) {
        Vars->ZaehlerAnfangEnde = false;
        try {
            {
                // The row in edit is stored first, because the update below works on the table and
                // would miss values still held in the dataset. The inner block ends this unit of
                // work before the next one begins.
                db::UnitOfWork einheit(MainConnection());
                if (!m_wz->isEmpty())
                    m_wz->post();
                einheit.hausGeaendert(m_onr);
                einheit.commit();
            }
            db::UnitOfWork einheit(MainConnection());
            AufVerbrauchUmstellen(MainConnection(), m_onr);
            einheit.hausGeaendert(m_onr);
            einheit.commit();
            // The update changed the table behind the dataset, so the row is read again before
            // anything more is typed into it.
            OpenReadings();
            Main_DM->AnteileIBDataSet.refresh();
        } catch (const std::exception& e) {
            fehler(QStringLiteral("Die Erfassungsart kann nicht umgeschaltet werden."), e);
        }
        MsgDlg(QStringLiteral("Sie haben die Erfassungsart umgeschaltet. Bitte geben Sie die Zählerstände  bzw. den Verbrauch "
                              "ggf. neu ein."),
               mtInformation, 0, mbOK);
    } else {
        // The answer was no. The button goes back under the guard, or its toggle would announce a
        // switch that did not take place.
        m_guard = true;
        RadioButton1->setChecked(true);
        m_guard = false;
    }
    ShowValues();
    ApplyEntryMode();
}

void TZaehlerEditDlg::Wechseln(int schritt)
{
    // In a list of five the last account has index 4, and forward stops because 4 >= 5 - 1. An
    // account not in the list gives -1: back stops, forward goes to entry 0 unless the list is
    // empty.
    const int i = int(KontoListe.indexOf(QString::number(m_konto)));
    if (schritt > 0 && i >= KontoListe.size() - 1) {
        MsgDlg(QStringLiteral("Letzter Datensatz."), mtInformation, 0, mbOK);
        return;
    }
    if (schritt < 0 && i <= 0) {
        MsgDlg(QStringLiteral("Erster Datensatz."), mtInformation, 0, mbOK);
        return;
    }
    m_guard = true;
    try {
        // The old account is stored before the change. If that throws, LoadAccount is not reached
        // and m_konto still names the old account.
        if (!m_wz->isEmpty()) {
            ZeroEmptyReadings();
            m_wz->post();
        }
        // Sets m_konto and m_enr, which the next two calls use.
        LoadAccount(KontoListe.value(i + schritt).toInt());
        OpenReadings();
        LoadCaptions();
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Die Zählerstände können nicht gelesen werden."), e);
    }
    m_guard = false;
}

void TZaehlerEditDlg::LoadAccount(int knr)
{
    const ZaehlerKonto k = ZaehlerKontoLesen(MainConnection(), m_onr, knr);
    m_konto = knr;
    m_enr = k.enr;
    m_ehemalig = k.ehemalig;
    BELabel->setText(k.nameLabel);
    // An account that was not found has no caption, and the title stays.
    if (!k.caption.isEmpty())
        setWindowTitle(k.caption);
    // The shares row moves along, so that CheckReading writes the shares of the account on screen.
    Main_DM->AnteileIBDataSet.open({m_onr, knr});
}

void TZaehlerEditDlg::EditFactor(int n)
{
    if (m_wz->isEmpty())
        return;
    // The factor dialog works on this same row, so an accepted factor is stored with the readings.
    // After a cancel the old factor is back and the title still fits.
    TZaehler_UmrechfaktorDlg dlg(*m_wz, n, windowTitle(), Gruppe[size_t(n)]->title(), this);
    if (dlg.exec() == QDialog::Accepted)
        LoadCaption(n);
}

void TZaehlerEditDlg::ZaehlerNamenClick()
{
    if (!ZaehlerNamenBearbeiten(this, false, m_onr))
        return;
    try {
        // Names and units in the captions come from m_def, so it is read again first.
        m_def = ZaehlerDefinitionLesen(MainConnection(), m_onr);
        LoadCaptions();
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Die Zählernamen können nicht gelesen werden."), e);
    }
}

void TZaehlerEditDlg::SpeichernClick()
{
    // The field being typed in is left first, so its check runs.
    if (auto* feld = qobject_cast<QLineEdit*>(focusWidget()))
        for (int n = 1; n <= kZaehlerAnzahl; ++n)
            if (feld == AnfEdit[size_t(n)] || feld == EndeEdit[size_t(n)] || feld == VerbrauchEdit[size_t(n)])
                FeldVerlassen(n, feld);
    // The row is posted in done(), which accept() calls.
    accept();
}

void TZaehlerEditDlg::ZeroEmptyReadings()
{
    LeereAblesungenNullen(*m_wz);
}

void TZaehlerEditDlg::done(int result)
{
    // Saving, cancelling and closing the window all come through here. After close() the dataset
    // is no longer open, so a further call would not store again.
    if (m_vorbereitet && m_wz->isOpen()) {
        m_guard = true;
        try {
            if (result != QDialog::Accepted) {
                // Drops what is not yet posted in the current row; accounts left through Wechseln
                // have been posted already.
                m_wz->cancel();
            } else if (!m_wz->isEmpty()) {
                ZeroEmptyReadings();
                m_wz->post();
            }
            m_wz->close();
            // Gives the shares row back on the account it had when the dialog opened.
            if (m_konto != m_startKonto)
                Main_DM->AnteileIBDataSet.open({m_onr, m_startKonto});
        } catch (const std::exception& e) {
            fehler(QStringLiteral("Die Zählerstände können nicht gespeichert werden."), e);
        }
        ModusSpeichern();
    }
    QDialog::done(result);
}

void TZaehlerEditDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The dialog's own message boxes take the activation as well, so the mode can be written many
    // times while it is open.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_vorbereitet)
        ModusSpeichern();
}

void TZaehlerEditDlg::ModusSpeichern()
{
    try {
        // Writes the mode from Vars, which ModusUmschalten changes; m_anfangEnde still holds the
        // one read at the start.
        ZaehlerModusSchreiben(m_onr, Vars->ZaehlerAnfangEnde);
    } catch (const std::exception&) {
        // The mode stays in TVars for this run; the settings file may be read-only.
    }
}

void TZaehlerEditDlg::fehler(const QString& text, const std::exception& e)
{
    Vars->ShowDbError(text, e);
}

} // namespace kovaro
