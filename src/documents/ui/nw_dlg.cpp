/*
 * Edits one archive record in a dialog and saves it together with the release of its document for
 * the portal. The constructor builds the widgets; InitNewNachweis or EditNachweis must then load
 * m_satz, and both end in zeigeSatz, which fills the widgets from it. Date and document changes go
 * into m_satz at once, while the other inputs are read from the widgets in SpeichernClick. The
 * house choice drives the unit list and the house kind, and these decide with m_ziel which portal
 * target and categories are offered. Saving works on a copy inside a unit of work, so a refused
 * save leaves the dialog open with its record still editable.
 */
#include "documents/ui/nw_dlg.h"

#include "documents/nachweis_satz.h"
#include "documents/ordner_baum.h"
#include "documents/ui/doc_preview.h"
#include "documents/ui/nachweis_wahl_boxen.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/pfad_label.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kNwDlgSection = QStringLiteral("TNWDlg");
const QString kNwDlgKeinDokument = QStringLiteral("[Noch kein Dokument zugeordnet]");

/// Selects the entry with number `nr`; "<alle>" (the first) when there is none.
void nwDlgWaehle(QComboBox* box, int nr)
{
    const QSignalBlocker sperre(box);
    const int i = nr < 0 ? -1 : box->findData(nr);
    box->setCurrentIndex(i < 0 ? 0 : i);
}

/// Selects the entry with number `nr`; a number the list lacks (a house, account or contact outside
/// the list's choices) gets an entry of its own, so that saving keeps the assignment.
void nwDlgWaehleOderErgaenze(QComboBox* box, int nr, const QString& text)
{
    // Zero and negative numbers mean no assignment and get no entry; nwDlgWaehle then falls back
    // to the first one.
    if (nr > 0 && box->findData(nr) < 0) {
        const QSignalBlocker sperre(box);
        box->addItem(text, nr);
    }
    nwDlgWaehle(box, nr);
}

} // namespace

// The two build methods must run before the folder list is filled and the layout is completed,
// since they create OrdnerCBox and ArchivBox. The choice lists are copied into m_listen because
// zeigeSatz fills the boxes from them later, after the caller has chosen the record.
TNWDlg::TNWDlg(const NwAuswahlListen& listen, bool listeSichtbar, QWidget* parent)
    : QDialog(parent), m_listen(listen), m_listeSichtbar(listeSichtbar)
{
    setObjectName(QStringLiteral("TNWDlg"));
    setWindowTitle(QStringLiteral("Dokument und Nachweis"));
    auto* root = new QVBoxLayout(this);

    // The document row ("Ausgewähltes Dokument").
    auto* dokBox = new QGroupBox(QStringLiteral("Ausgewähltes Dokument"), this);
    auto* dl = new QHBoxLayout(dokBox);
    DokumentLabel = new PfadLabel(dokBox);
    DokumentLabel->setPfad(kNwDlgKeinDokument);
    DokumentLabel->setObjectName(QStringLiteral("DokumentLabel"));
    DokumentLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    NeuAuswaehlenBtn = new QPushButton(ThemeIcon(QStringLiteral("document-open"), QStyle::SP_DirOpenIcon),
                                       QStringLiteral("&Neu auswählen"), dokBox);
    EntfernenBtn = new QPushButton(QStringLiteral("Entfernen"), dokBox);
    VorschauBtn = new QPushButton(QStringLiteral("&Vorschau"), dokBox);
    dl->addWidget(DokumentLabel, 1);
    dl->addWidget(NeuAuswaehlenBtn);
    dl->addWidget(EntfernenBtn);
    dl->addWidget(VorschauBtn);
    root->addWidget(dokBox);
    connect(NeuAuswaehlenBtn, &QPushButton::clicked, this, &TNWDlg::NeuAuswaehlenClick);
    connect(EntfernenBtn, &QPushButton::clicked, this, &TNWDlg::EntfernenClick);
    connect(VorschauBtn, &QPushButton::clicked, this, &TNWDlg::VorschauClick);

    auto* mitte = new QHBoxLayout;
    auto* links = new QWidget(this);
    auto* rechts = new QWidget(this);
    mitte->addWidget(links, 3);
    mitte->addWidget(rechts, 2);
    root->addLayout(mitte, 1);
    baueFelder(links);
    bauePortal(rechts);

    auto* knoepfe = new QHBoxLayout;
    auto* hilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    hilfe->setShortcut(QKeySequence(Qt::Key_F1));
    connect(hilfe, &QPushButton::clicked, this, [] { showHelpTopic(94); });
    auto* speichern = new QPushButton(QStringLiteral("&Speichern"), this);
    speichern->setObjectName(QStringLiteral("SpeichernBtn"));
    speichern->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    speichern->setDefault(true);
    auto* abbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    abbruch->setObjectName(QStringLiteral("AbbruchBtn"));
    abbruch->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    connect(speichern, &QPushButton::clicked, this, &TNWDlg::SpeichernClick);
    // Going through done rather than just closing the window also hides an open preview.
    connect(abbruch, &QPushButton::clicked, this, [this] { done(mrCancel); });
    knoepfe->addWidget(hilfe);
    knoepfe->addStretch();
    knoepfe->addWidget(speichern);
    knoepfe->addWidget(abbruch);
    root->addLayout(knoepfe);

    // Folder pick list; the box is shown only when no archive list stands behind the dialog.
    m_ordnerNummern.clear();
    for (const OrdnerWahl& o : OrdnerAuswahlListe(MainConnection(), QStringLiteral("< bitte auswählen>"))) {
        OrdnerCBox->addItem(o.bez);
        m_ordnerNummern << o.nr;
    }
    ArchivBox->setVisible(!m_listeSichtbar);

    setMinimumSize(900, 560);
    ApplyLookAndFeel(this);
    RestoreFormBounds(kNwDlgSection, this);
}

TNWDlg::~TNWDlg()
{
    // The same section name is used for restoring in the constructor, so the next dialog opens
    // with these bounds.
    SaveFormBounds(kNwDlgSection, this);
}

void TNWDlg::baueFelder(QWidget* links)
{
    auto* l = new QVBoxLayout(links);
    l->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    auto* datumZeile = new QHBoxLayout;
    TDatumEdit* datum = NeuesDatumsfeld(links, QStringLiteral("DatumEdit"));
    datum->LeerErlauben(QDate(1899, 12, 31));
    DatumEdit = datum;
    auto* heute = new QPushButton(QStringLiteral("Heute"), links);
    WotagLabel = new QLabel(links);
    WotagLabel->setMinimumWidth(24);
    ZeitEdit = new QTimeEdit(links);
    ZeitEdit->setDisplayFormat(QStringLiteral("hh:mm"));
    datumZeile->addWidget(DatumEdit);
    datumZeile->addWidget(heute);
    datumZeile->addWidget(WotagLabel);
    datumZeile->addSpacing(16);
    datumZeile->addWidget(new QLabel(QStringLiteral("Zeit:"), links));
    datumZeile->addWidget(ZeitEdit);
    datumZeile->addStretch();
    form->addRow(QStringLiteral("Datum:"), datumZeile);
    // Setting the date emits dateChanged when it differs, which carries it into the record and the
    // weekday label.
    connect(heute, &QPushButton::clicked, this, [this] { DatumEdit->setDate(QDate::currentDate()); });
    // The field's minimum date stands for an empty date and is passed on as an invalid QDate.
    // While zeigeSatz fills the widgets, the record is left alone and just the weekday label
    // follows.
    connect(DatumEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        const QDate datum = d == DatumEdit->minimumDate() ? QDate() : d;
        if (!m_fuellt)
            m_satz.setDatum(datum);
        WotagLabel->setText(DeutscherWochentag(datum));
    });
    BetreffEdit = new QLineEdit(links);
    BetreffEdit->setObjectName(QStringLiteral("BetreffEdit"));
    // InitNewNachweis cuts a preset subject to the same 80 characters.
    BetreffEdit->setMaxLength(80);
    form->addRow(QStringLiteral("Betreff:"), BetreffEdit);
    BemerkungEdit = new QPlainTextEdit(links);
    form->addRow(QStringLiteral("Bemerkung:"), BemerkungEdit);
    BearbCBox = new QComboBox(links);
    BearbCBox->setObjectName(QStringLiteral("BearbCBox"));
    BearbCBox->setEditable(true);
    // Qt must not insert typed names itself, because BearbeiterUebernehmen has to see a name as
    // unknown in order to add and store it.
    BearbCBox->setInsertPolicy(QComboBox::NoInsert);
    // This fires on Enter as well as on leaving the field, so a typed name becomes a box entry in
    // both cases.
    connect(BearbCBox->lineEdit(), &QLineEdit::editingFinished, this, [this] { bearbeiterVerlassen(); });
    form->addRow(QStringLiteral("Bearbeiter:"), BearbCBox);
    l->addLayout(form);

    auto* zuordnung = new QGroupBox(QStringLiteral("Zugeordnet zu:"), links);
    auto* zf = new QFormLayout(zuordnung);
    auto* hausZeile = new QHBoxLayout;
    HausCBox = new QComboBox(zuordnung);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausAuswBtn = new QPushButton(QStringLiteral("..."), zuordnung);
    HausAuswBtn->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    HausAuswBtn->setFixedWidth(32);
    hausZeile->addWidget(HausCBox, 1);
    hausZeile->addWidget(HausAuswBtn);
    zf->addRow(QStringLiteral("Objekt:"), hausZeile);
    EinheitCBox = new QComboBox(zuordnung);
    EinheitCBox->setObjectName(QStringLiteral("EinheitCBox"));
    zf->addRow(QStringLiteral("Einheit:"), EinheitCBox);
    EigKontaktPanel = new QWidget(zuordnung);
    auto* ek = new QFormLayout(EigKontaktPanel);
    ek->setContentsMargins(0, 0, 0, 0);
    EigCBox = new QComboBox(EigKontaktPanel);
    KontaktCBox = new QComboBox(EigKontaktPanel);
    // These boxes size themselves by a minimum content length instead of their longest entry, so
    // long house or contact names do not widen the dialog.
    for (QComboBox* b : {HausCBox, EinheitCBox, EigCBox, KontaktCBox})
        b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ek->addRow(QStringLiteral("Eigentümer:"), EigCBox);
    ek->addRow(QStringLiteral("Kontakt:"), KontaktCBox);
    zf->addRow(EigKontaktPanel);
    l->addWidget(zuordnung);
    // The signal also fires for index changes made by code, so hausGewaehlt checks m_fuellt, and
    // the filling helpers block signals.
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] { hausGewaehlt(); });
    connect(HausAuswBtn, &QPushButton::clicked, this, [this] { PickHausForCombo(HausCBox); });
}

void TNWDlg::bauePortal(QWidget* rechts)
{
    auto* l = new QVBoxLayout(rechts);
    l->setContentsMargins(0, 0, 0, 0);
    ArchivBox = new QGroupBox(QStringLiteral("Lokales Archiv Hausverwaltung"), rechts);
    auto* af = new QFormLayout(ArchivBox);
    OrdnerCBox = new QComboBox(ArchivBox);
    OrdnerCBox->setObjectName(QStringLiteral("OrdnerCBox"));
    af->addRow(QStringLiteral("Ordner:"), OrdnerCBox);
    l->addWidget(ArchivBox);

    PortalBox = new QGroupBox(QStringLiteral("Internetportal für Eigentümer und Bewohner"), rechts);
    auto* pl = new QVBoxLayout(PortalBox);
    PortalCheck = new QCheckBox(QStringLiteral("Das Dokument im Internet veröffentlichen"), PortalBox);
    PortalCheck->setObjectName(QStringLiteral("PortalCheck"));
    pl->addWidget(PortalCheck);
    pl->addWidget(new QLabel(QStringLiteral("Bezeichnung des Dokuments im Internet:"), PortalBox));
    PortalNameEdit = new QLineEdit(PortalBox);
    PortalNameEdit->setObjectName(QStringLiteral("PortalNameEdit"));
    PortalNameEdit->setMaxLength(255);
    pl->addWidget(PortalNameEdit);
    ZielLabel = new QLabel(QStringLiteral("Im geschützten Bereich für:"), PortalBox);
    pl->addWidget(ZielLabel);
    auto* ziele = new QHBoxLayout;
    EigentuemerRadio = new QRadioButton(QStringLiteral("Eigentümer"), PortalBox);
    BewohnerRadio = new QRadioButton(QStringLiteral("Bewohner"), PortalBox);
    EigentuemerRadio->setChecked(true);
    ziele->addWidget(EigentuemerRadio);
    ziele->addWidget(BewohnerRadio);
    ziele->addStretch();
    pl->addLayout(ziele);
    KategorieLabel = new QLabel(QStringLiteral("Veröffentlichen in der Kategorie:"), PortalBox);
    pl->addWidget(KategorieLabel);
    KategorieCBox = new QComboBox(PortalBox);
    KategorieCBox->setObjectName(QStringLiteral("KategorieCBox"));
    pl->addWidget(KategorieCBox);
    pl->addStretch();
    l->addWidget(PortalBox, 1);

    // The check box and both radio buttons are connected through clicked, which setChecked does
    // not emit. This lets zeigeSatz, EntfernenClick and fuelleKategorien set their states without
    // starting the user's handlers again.
    connect(PortalCheck, &QCheckBox::clicked, this, &TNWDlg::PortalCheckClick);
    connect(EigentuemerRadio, &QRadioButton::clicked, this, [this] { setzeZiel(kZielEigentuemer); });
    connect(BewohnerRadio, &QRadioButton::clicked, this, [this] { setzeZiel(kZielBewohner); });
    // A category picked by the user is remembered under its target, so a return to that target can
    // offer it again. The range test keeps the index within the three slots of m_letzteKategorie
    // when no such target is set.
    connect(KategorieCBox, &QComboBox::activated, this, [this] {
        if (m_ziel >= 0 && m_ziel <= 2)
            m_letzteKategorie[size_t(m_ziel)] = KategorieCBox->currentText();
    });
}

// --- Record ----------------------------------------------------------------------------------------------

void TNWDlg::InitNewNachweis()
{
    m_satz = ArchivSatz::neu(MainConnection(), PresetFolderNr, PresetGNR);
    // Turns a list position into its number. Position 0 is "<alle>" and gives -1, as does a
    // position past the end, such as 4 in a list of four entries.
    const auto nummer = [](const QList<NachweisWahl>& liste, int index) {
        return index > 0 && index < liste.size() ? liste[index].nr : -1;
    };
    const int haus = nummer(m_listen.haeuser, m_listen.haus);
    // A report export takes just the house from the archive list; the assignment mode is ignored,
    // and document and subject come from the presets.
    if (FromReportExport) {
        m_satz.setZahl(QStringLiteral("OBJEKT"), haus);
        m_satz.setText(QStringLiteral("DOKUMENT"), PresetDokument);
        m_satz.setText(QStringLiteral("BETREFF"), PresetBetreff.left(80));
    } else {
        switch (m_listen.modus) {
        case NachweisZuordnung::Eigentuemer:
            // Without a chosen owner, nummer returns -1, but EIG is stored as 0. The contact below
            // is treated the same way, while OBJEKT and KNR keep -1.
            m_satz.set(QStringLiteral("EIG"), db::DbValue(int64_t(std::max(0, nummer(m_listen.eigentuemer, m_listen.eig)))));
            break;
        case NachweisZuordnung::Kontakt:
            m_satz.set(QStringLiteral("LIEF"), db::DbValue(int64_t(std::max(0, nummer(m_listen.kontakte, m_listen.kontakt)))));
            m_satz.setZahl(QStringLiteral("OBJEKT"), haus);
            break;
        case NachweisZuordnung::ObjektEinheit:
            m_satz.setZahl(QStringLiteral("OBJEKT"), haus);
            // A unit number has meaning only within a house, so KNR is not set for "<alle>".
            if (haus >= 0)
                m_satz.setZahl(QStringLiteral("KNR"), nummer(m_listen.einheiten, m_listen.einheit));
            break;
        }
    }
    zeigeSatz();
}

// On failure the widgets are not touched, but m_satz has already been replaced by the empty
// result. The caller should therefore not show the dialog after false.
bool TNWDlg::EditNachweis(int nr)
{
    m_satz = ArchivSatz::laden(MainConnection(), nr);
    if (m_satz.leer())
        return false;
    zeigeSatz();
    return true;
}

int TNWDlg::FillEinheiten(QComboBox* einheit, int onr, QList<int>& konten)
{
    // Without a house, or without Vars to ask, the kind is 2. Elsewhere in the dialog, kind 0
    // leads to residents as portal target, 1 to owners, and 2 leaves the choice to the user.
    const int art = onr < 0 || !Vars ? 2 : Vars->GetHausArt(onr);
    const QList<NachweisWahl> liste = NachweisEinheiten(MainConnection(), onr, art);
    // The accounts follow the order of the box entries, including the first one, so a box index
    // can be used in this list directly.
    konten.clear();
    for (const NachweisWahl& w : liste)
        konten << w.nr;
    NachweisWahlFuellen(einheit, liste, 0);
    return art;
}

// Copies the record into the widgets and records the portal state at opening. The order matters:
// the house must be selected before its units are loaded, the units and house kind before the
// categories, and the visibility methods run last because they read the finished state.
void TNWDlg::zeigeSatz()
{
    // Setting the date below would otherwise write it back into the record through the dateChanged
    // handler.
    m_fuellt = true;
    // Missing values are filled in the record itself, not just on screen, so an existing record
    // without a date gets today's date when it is saved.
    if (m_satz.isNull(QStringLiteral("DATUM")))
        m_satz.setDatum(QDate::currentDate());
    // Seconds are dropped to match the hh:mm field: 14:35:48 becomes 14:35:00.
    if (m_satz.isNull(QStringLiteral("ZEIT")))
        m_satz.set(QStringLiteral("ZEIT"), db::DbValue(QTime(QTime::currentTime().hour(), QTime::currentTime().minute())));
    DatumEdit->setDate(m_satz.datum());
    // The label is set directly too, because setDate emits nothing when the field already shows
    // this date.
    WotagLabel->setText(DeutscherWochentag(m_satz.datum()));
    const db::DbValue zeit = m_satz.wert(QStringLiteral("ZEIT"));
    // When the value holds no time, the field keeps what it shows.
    if (const QTime* t = std::get_if<QTime>(&zeit))
        ZeitEdit->setTime(*t);
    BetreffEdit->setText(m_satz.text(QStringLiteral("BETREFF")));
    BemerkungEdit->setPlainText(m_satz.text(QStringLiteral("BEMERKUNG")));

    // The list's choices, then the record's own values.
    NachweisWahlFuellen(HausCBox, m_listen.haeuser, m_listen.haus);
    NachweisWahlFuellen(EigCBox, m_listen.eigentuemer, m_listen.eig);
    NachweisWahlFuellen(KontaktCBox, m_listen.kontakte, m_listen.kontakt);
    BearbeiterFuellen(BearbCBox, m_listen.bearbeiter);
    const int objekt = m_satz.zahl(QStringLiteral("OBJEKT"));
    // A house that the list lacks is shown by its number padded to three digits, so 7 appears as
    // "007".
    nwDlgWaehleOderErgaenze(HausCBox, objekt, QStringLiteral("%1").arg(objekt, 3, 10, QLatin1Char('0')));
    // hausNr reads the box, so this must follow the house selection above; otherwise the units of
    // the list's preselected house would be loaded.
    m_hausArt = FillEinheiten(EinheitCBox, hausNr(), m_einheitKonten);
    const int knr = m_satz.zahl(QStringLiteral("KNR"));
    // For "<alle>" the unit box stays on its first entry, even if the record carries an account
    // number.
    if (hausNr() >= 0)
        nwDlgWaehleOderErgaenze(EinheitCBox, knr, TVars::KontoNrToText(knr));
    nwDlgWaehleOderErgaenze(EigCBox, m_satz.zahl(QStringLiteral("EIG")), m_satz.text(QStringLiteral("EIG")));
    nwDlgWaehleOderErgaenze(KontaktCBox, m_satz.zahl(QStringLiteral("LIEF")), m_satz.text(QStringLiteral("LIEF")));
    const QString bearbeiter = m_satz.text(QStringLiteral("BEARBEITER"));
    if (!bearbeiter.isEmpty() && BearbCBox->findText(bearbeiter) < 0)
        BearbCBox->addItem(bearbeiter); // a processor no longer in the list stays shown for this record
    // Entry 0 is the empty name that BearbeiterFuellen puts first. Otherwise the search succeeds,
    // since a missing name was just added.
    BearbCBox->setCurrentIndex(bearbeiter.isEmpty() ? 0 : BearbCBox->findText(bearbeiter));

    // The portal state at opening.
    m_alt = PortalStand::von(m_satz);
    m_ziel = m_alt.ziel;
    PortalCheck->setChecked(m_satz.zahl(QStringLiteral("BEWEIG")) > 0);
    PortalNameEdit->setText(m_satz.text(QStringLiteral("PORTALDOKUMENT")));
    KategorieCBox->clear();
    // A BEWEIG of 0 leaves the check box off but still loads the target's categories, so the
    // former category is there if the user publishes again. A null BEWEIG leaves the category box
    // empty.
    if (!m_satz.isNull(QStringLiteral("BEWEIG"))) {
        if (m_ziel >= 0 && m_ziel <= 2)
            m_letzteKategorie[size_t(m_ziel)] = m_alt.kategorie;
        fuelleKategorien(m_ziel, m_alt.kategorie);
        (m_ziel == kZielBewohner ? BewohnerRadio : EigentuemerRadio)->setChecked(true);
    }
    OrdnerCBox->setCurrentIndex(0);
    m_fuellt = false;
    portalSichtbarkeit();
    dokumentAnzeigen();
    BetreffEdit->setFocus();
}

// Gives -1 for "<alle>", which the callers treat as no house.
int TNWDlg::hausNr() const
{
    return NachweisWahlNummer(HausCBox);
}

int TNWDlg::ziel() const
{
    return m_ziel;
}

// Reloads what depends on the house. The unit falls back to "<alle>", since an account of the
// former house need not exist in the new one.
void TNWDlg::hausGewaehlt()
{
    if (m_fuellt)
        return;
    m_hausArt = FillEinheiten(EinheitCBox, hausNr(), m_einheitKonten);
    // House kinds 0 and 1 dictate the portal target, while kind 2 keeps the present one. An
    // unpublished document has no target to adapt, so its categories are left alone.
    if (PortalCheck->isChecked()) {
        if (m_hausArt == 0)
            m_ziel = kZielBewohner;
        else if (m_hausArt == 1)
            m_ziel = kZielEigentuemer;
        // The clamp gives a valid slot even when m_ziel lies outside 0 to 2.
        fuelleKategorien(m_ziel, m_letzteKategorie[size_t(std::clamp(m_ziel, 0, 2))]);
    }
    portalSichtbarkeit();
}

// Loads the categories of target zielNr, selects kategorie and brings the radio buttons into line.
// It reads m_hausArt but does not change m_ziel, so callers set both beforehand.
void TNWDlg::fuelleKategorien(int zielNr, const QString& kategorie)
{
    const QSignalBlocker sperre(KategorieCBox);
    KategorieCBox->clear();
    KategorieCBox->addItems(PortalKategorien(zielNr));
    // Adding entries to an empty box selects the first one. A category that is not found gives -1
    // and clears that selection, so the user has to choose rather than publish under a category
    // nobody picked.
    KategorieCBox->setCurrentIndex(KategorieCBox->findText(kategorie, Qt::MatchExactly));
    // A radio button that contradicts house kind 0 or 1 is switched over; in the remaining cases
    // zielNr decides.
    if (m_hausArt == 0 && EigentuemerRadio->isChecked())
        BewohnerRadio->setChecked(true);
    else if (m_hausArt == 1 && BewohnerRadio->isChecked())
        EigentuemerRadio->setChecked(true);
    else
        (zielNr == kZielBewohner ? BewohnerRadio : EigentuemerRadio)->setChecked(true);
}

// Runs when the user clicks a target. The number can index m_letzteKategorie directly, so it must
// be 0 to 2.
void TNWDlg::setzeZiel(int zielNr)
{
    m_ziel = zielNr;
    const QString kategorie = zielNr != m_alt.ziel ? m_letzteKategorie[size_t(zielNr)] : KategorieCBox->currentText();
    fuelleKategorien(zielNr, kategorie);
}

void TNWDlg::PortalCheckClick(bool an)
{
    // Withdrawing the release needs no checks. The category box is just disabled, not cleared, so
    // its text can be picked up when the user checks the box again.
    if (!an) {
        m_ziel = kZielKeins;
        portalSichtbarkeit();
        return;
    }
    bool nameLeeren = false;
    // Whether the document may be published depends on its path, on a house being chosen and on
    // the portal account. A non-empty result is the message for the user, and nameLeeren says
    // whether the portal name has to go as well.
    const QString fehler = PortalDokumentFehler(m_satz.text(QStringLiteral("DOKUMENT")), hausNr() < 0,
                                                Vars ? Vars->PortalKontoId : QString(), &nameLeeren);
    if (!fehler.isEmpty()) {
        MsgDlg(fehler, mtInformation, 0, mbOK);
        if (nameLeeren)
            PortalNameEdit->clear();
        // The click has already checked the box, so it is taken back here. m_ziel has not been
        // changed at this point and needs no reset.
        PortalCheck->setChecked(false);
        return;
    }
    // A name typed earlier is kept; otherwise the file name without its folder is proposed, such
    // as "Protokoll.pdf" for "/akten/2/Protokoll.pdf".
    if (PortalNameEdit->text().isEmpty())
        PortalNameEdit->setText(QFileInfo(m_satz.text(QStringLiteral("DOKUMENT"))).fileName());
    m_ziel = PortalZielFuerHausArt(m_hausArt, m_alt.ziel);
    QString kategorie = KategorieCBox->currentText();
    // The shown category belongs to the target at opening. For another target it is dropped, so
    // that a matching one has to be chosen.
    if (m_ziel != m_alt.ziel)
        kategorie.clear();
    fuelleKategorien(m_ziel, kategorie);
    portalSichtbarkeit();
}

// Derives the state of the portal widgets from the check box, the house and its kind. It changes
// no data, so it can be called after each change to these.
void TNWDlg::portalSichtbarkeit()
{
    const bool an = PortalCheck->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{PortalNameEdit, ZielLabel, EigentuemerRadio, BewohnerRadio,
                                                       KategorieLabel, KategorieCBox})
        w->setEnabled(an);
    // Owner and contact are hidden while the document is published. The boxes keep their
    // selection, and SpeichernClick still reads them.
    EigKontaktPanel->setVisible(!an);
    // The target is open to choice just for kind 2. The house test is needed as well, because
    // FillEinheiten also returns 2 when no house is chosen.
    const bool optionen = hausNr() >= 0 && m_hausArt == 2;
    ZielLabel->setVisible(optionen);
    EigentuemerRadio->setVisible(optionen);
    BewohnerRadio->setVisible(optionen);
}

void TNWDlg::dokumentAnzeigen()
{
    const QString dokument = m_satz.text(QStringLiteral("DOKUMENT"));
    DokumentLabel->setPfad(dokument.isEmpty() ? kNwDlgKeinDokument : TVars::ToNachweisPfad(dokument));
    // The buttons depend on a path being stored, not on the file existing; VorschauClick tests
    // that when it is pressed.
    EntfernenBtn->setEnabled(!dokument.isEmpty());
    VorschauBtn->setEnabled(!dokument.isEmpty());
}

void TNWDlg::bearbeiterVerlassen()
{
    BearbeiterUebernehmen(BearbCBox);
}

// --- Document ------------------------------------------------------------------------------------------

void TNWDlg::NeuAuswaehlenClick()
{
    const QString jetzt = m_satz.text(QStringLiteral("DOKUMENT"));
    // The file dialog starts in the folder of the present document, or in the general document
    // folder when there is none.
    const QString start = !jetzt.isEmpty() ? QFileInfo(jetzt).absolutePath() : NachweisPfad;
    const QString pfad = DateiWaehlen ? DateiWaehlen(start)
                                      : QFileDialog::getOpenFileName(
                                            this, QString(), start,
                                            QStringLiteral("Dokumente (*.doc, *.docx) (*.doc *.docx);;Bilddateien (*.bmp, "
                                                           "*.jpg) (*.bmp *.jpg);;Excel Arbeitsblätter (*.xls, *.xlsx) "
                                                           "(*.xls *.xlsx);;Alle Dateien (*.*) (*)"),
                                            nullptr);
    // An empty path means the user cancelled, and the record keeps its document.
    if (pfad.isEmpty())
        return;
    const QFileInfo info(pfad);
    m_satz.setText(QStringLiteral("DOKUMENT"), info.absoluteFilePath());
    // GEAENDERT takes the file's modification date, without the time, and not the day it was
    // assigned.
    m_satz.set(QStringLiteral("GEAENDERT"), db::DbValue(info.lastModified().date()));
    // Choosing another file does not replace a portal name that is already there.
    if (PortalNameEdit->text().isEmpty())
        PortalNameEdit->setText(info.fileName());
    dokumentAnzeigen();
}

void TNWDlg::EntfernenClick()
{
    m_satz.setText(QStringLiteral("DOKUMENT"), {});
    m_satz.set(QStringLiteral("GEAENDERT"), db::DbValue());
    // setChecked does not emit clicked, so PortalCheckClick does not run and the target and the
    // visibility have to be reset by hand. Without a document there is nothing to publish.
    PortalCheck->setChecked(false);
    m_ziel = kZielKeins;
    portalSichtbarkeit();
    dokumentAnzeigen();
}

void TNWDlg::VorschauClick()
{
    const QString dokument = m_satz.text(QStringLiteral("DOKUMENT"));
    if (dokument.isEmpty()) {
        MsgDlg(QStringLiteral("Wählen Sie zuerst ein Dokument aus."), mtInformation, 0, mbOK);
        return;
    }
    // A path that leads to a folder is turned away like a missing file.
    if (!QFileInfo(dokument).isFile()) {
        MsgDlg(QStringLiteral("Das Dokument wurde verschoben oder entfernt. Wählen Sie ein neues Dokument aus.\n\n") +
                   TVars::ToNachweisPfad(dokument),
               mtInformation, 0, mbOK);
        return;
    }
    // The preview window is created on first use and then reused. The dialog is its parent, and
    // the QPointer turns null should the window be destroyed earlier.
    if (!m_vorschau)
        m_vorschau = new TDocPreview(iniPath(ini::KovaIni), this);
    // A preview already on screen is left as it is, and the dialog is not moved again.
    if (m_vorschau->isVisible())
        return;
    // The position is taken before the move, because ShowNextTo is given the former left edge as
    // well.
    const int alteLinke = x();
    move(10, y());
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int breite = s ? s->geometry().width() : 1024;
    m_vorschau->Datei = dokument;
    // The preview gets the space to the right of the dialog: on a screen 1920 wide, a dialog 900
    // wide at x 10 leaves 1010. This has to be worked out after the move, as x() is part of it.
    m_vorschau->Breite = breite - width() - x();
    m_vorschau->ShowNextTo(this, alteLinke, y());
}

// --- Saving --------------------------------------------------------------------------------------------

void TNWDlg::SpeichernClick()
{
    ArchivSpeichernEingabe e;
    // With no archive list behind the dialog, the folder has to come from the folder box, which is
    // visible just in that case.
    e.ordnerPflicht = !m_listeSichtbar;
    // An index outside the list, such as -1 for no selection, gives folder number 0.
    e.ordner = m_ordnerNummern.value(OrdnerCBox->currentIndex(), 0);
    e.portal = PortalCheck->isChecked();
    e.ziel = m_ziel;
    e.kategorie = KategorieCBox->currentIndex() >= 0 ? KategorieCBox->currentText() : QString();
    e.portalName = PortalNameEdit->text();
    e.portalKontoId = Vars ? Vars->PortalKontoId : QString();
    // The date comes from the record because the dateChanged handler keeps it current and turns
    // the minimum date into an empty one. Subject, remark and time have no such handler and are
    // copied from their widgets below.
    e.datum = m_satz.datum();
    e.onr = hausNr();
    // Without a house the unit counts as not chosen, whatever its box shows.
    e.knr = e.onr < 0 ? -1 : NachweisWahlNummer(EinheitCBox);
    e.eig = NachweisWahlNummer(EigCBox);
    e.lief = NachweisWahlNummer(KontaktCBox);
    e.bearbeiter = BearbCBox->currentText();
    m_satz.setText(QStringLiteral("BETREFF"), BetreffEdit->text());
    m_satz.setText(QStringLiteral("BEMERKUNG"), BemerkungEdit->toPlainText());
    m_satz.set(QStringLiteral("ZEIT"), db::DbValue(QTime(ZeitEdit->time().hour(), ZeitEdit->time().minute())));

    // The save works on a copy, so changes it makes to the record before failing do not remain in
    // m_satz, and the next attempt starts from the user's inputs.
    ArchivSatz probe = m_satz;
    db::UnitOfWork einheit(MainConnection());
    const ArchivSpeichernErgebnis r =
        ArchivSatzSpeichern(MainConnection(), probe, m_alt, e, TVars::GetComputerName());
    if (!r.ok()) {
        // The rollback comes before the message, so the transaction is not held open while the
        // user reads it.
        einheit.rollback();
        MsgDlg(r.meldung, r.typ, 0, mbOK);
        if (r.portalNameLeeren)
            PortalNameEdit->clear();
        // The result names the input that needs correcting, and the cursor is placed there for the
        // next attempt.
        switch (r.fokus) {
        case ArchivFokus::Ordner: OrdnerCBox->setFocus(); break;
        case ArchivFokus::Kategorie: KategorieCBox->setFocus(); break;
        case ArchivFokus::PortalName: PortalNameEdit->setFocus(); break;
        case ArchivFokus::Keiner: break;
        }
        return;
    }
    einheit.commit();
    // The saved copy is taken over after the commit, so nr() and satz() give the caller the record
    // as written.
    m_satz = probe;
    done(mrOk);
}

// Saving, cancelling and Esc end here, so the preview does not stay on screen after the dialog.
// The pointer is null if no preview was opened.
void TNWDlg::done(int r)
{
    if (m_vorschau)
        m_vorschau->hide();
    QDialog::done(r);
}

} // namespace kovaro
