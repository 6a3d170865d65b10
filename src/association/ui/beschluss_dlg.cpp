/*
 * Shows a modal window in which one resolution of the object ONR is created, copied or edited
 * together with its notes and attached documents. An Execute method fills m_b, then ausfuehren
 * opens a unit of work, inserts the row if it is new, fills the fields and runs the window. Saving
 * or discarding clears m_offen, and done then commits the unit and releases the row lock; while
 * m_offen is set, done leads back to the closing question. m_lfdnrBeimOeffnen holds the number the
 * row is stored under, which can differ from the one typed in the field until it is saved.
 */
#include "association/ui/beschluss_dlg.h"

#include "association/ui/beschluss_vermerk_dlg.h"
#include "documents/ui/doc_preview.h"
#include "foundation/contact_target.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kBeschlussKeinEintrag = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
// Section of the settings file that keeps the last used place: done writes it and ExecuteNew reads
// it as the default.
const QString kBeschlussSection = QStringLiteral("BESCHLUSS");
/// The date boxes hold no date at their lowest value.
const QDate kBeschlussKeinDatum(1752, 12, 31);

// Builds a date field that may be empty, with a button beside it that enters today, and adds both
// to the given row. The field is the context object of the connection, so the lambda can't run
// after the field is gone.
QDateEdit* beschlussDatumsfeld(QWidget* parent, const QString& name, QHBoxLayout* zeile)
{
    TDatumEdit* d = NeuesDatumsfeld(parent, name);
    d->LeerErlauben(kBeschlussKeinDatum);
    auto* heute = new QToolButton(parent);
    heute->setText(QStringLiteral("Heute"));
    heute->setToolTip(QStringLiteral("Heutiges Datum"));
    QObject::connect(heute, &QToolButton::clicked, d, [d] { d->setDate(QDate::currentDate()); });
    zeile->addWidget(d);
    zeile->addWidget(heute);
    return d;
}

// Turns the lowest value back into an invalid QDate, so the placeholder date doesn't reach the
// database. beschlussDatumZeigen does the reverse, and fields from beschlussDatumsfeld should be
// read and set through this pair.
QDate beschlussDatum(const QDateEdit* d)
{
    return d->date() == kBeschlussKeinDatum ? QDate() : d->date();
}

void beschlussDatumZeigen(QDateEdit* d, const QDate& datum)
{
    d->setDate(datum.isValid() ? datum : kBeschlussKeinDatum);
}

QPushButton* beschlussKnopf(QWidget* parent, QBoxLayout* zeile, const QString& text, const QString& name, const QString& hinweis)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hinweis);
    // Push buttons in a QDialog are auto-default, so without this Enter in a field could trigger
    // one of them, such as adding a note.
    b->setAutoDefault(false);
    zeile->addWidget(b);
    return b;
}

} // namespace

// Builds the widgets and connections once; the contents come later from ausfuehren, so one dialog
// object can be run repeatedly.
TBeschlussDlg::TBeschlussDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TBeschlussDlg"));
    setWindowTitle(QStringLiteral("Beschluss oder Regelung"));
    resize(KleinsteGroesseSetzen(this, QSize(900, 720)));

    auto* root = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    OKBtn = AddDialogButton(this, leiste, QStringLiteral("&Speichern"), QStringLiteral("OKBtn"), QKeySequence(QStringLiteral("Ctrl+S")));
    CancelBtn = AddDialogButton(this, leiste, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"), QKeySequence(QStringLiteral("Ctrl+A")));
    AddHelpButton(this, leiste, 445);
    leiste->addStretch();
    root->addLayout(leiste);

    // Top: number, kind, belongs-to, date, place.
    auto* oben = new QGridLayout;
    oben->addWidget(new QLabel(QStringLiteral("Lfd. Nr.:"), this), 0, 0);
    LfdNrEdit = new QLineEdit(this);
    LfdNrEdit->setObjectName(QStringLiteral("LfdNrEdit"));
    // Nine digits fit into an int, so the toInt calls in felderUebernehmen can't overflow on what
    // the validator lets through.
    LfdNrEdit->setValidator(new QIntValidator(0, 999999999, LfdNrEdit));
    LfdNrEdit->setMinimumWidth(80);
    LfdNrEdit->setMaximumWidth(100);
    oben->addWidget(LfdNrEdit, 0, 1);
    oben->addWidget(new QLabel(QStringLiteral("Art:"), this), 0, 2);
    ArtCBox = new QComboBox(this);
    ArtCBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ArtCBox->setObjectName(QStringLiteral("ArtCBox"));
    ArtCBox->addItems(BeschlussArtEintraege());
    InstallEnterToNextControl(ArtCBox);
    oben->addWidget(ArtCBox, 0, 3);
    oben->addWidget(new QLabel(QStringLiteral("Gehört zu Lfd. Nr.:"), this), 0, 4);
    GehoertZuEdit = new QLineEdit(this);
    GehoertZuEdit->setObjectName(QStringLiteral("GehoertZuEdit"));
    GehoertZuEdit->setValidator(new QIntValidator(0, 999999999, GehoertZuEdit));
    GehoertZuEdit->setMinimumWidth(80);
    GehoertZuEdit->setMaximumWidth(100);
    oben->addWidget(GehoertZuEdit, 0, 5);
    oben->addWidget(new QLabel(QStringLiteral("Datum:"), this), 1, 0);
    auto* datum = new QHBoxLayout;
    DatumEdit = beschlussDatumsfeld(this, QStringLiteral("DatumEdit"), datum);
    datum->addStretch();
    oben->addLayout(datum, 1, 1);
    oben->addWidget(new QLabel(QStringLiteral("Ort:"), this), 1, 2);
    OrtEdit = new QLineEdit(this);
    OrtEdit->setObjectName(QStringLiteral("OrtEdit"));
    OrtEdit->setMaxLength(90);
    oben->addWidget(OrtEdit, 1, 3, 1, 3);
    oben->setColumnStretch(3, 1);
    root->addLayout(oben);

    // Middle: keyword, topic, wording, annotation, editor.
    auto* mitte = new QGridLayout;
    mitte->addWidget(new QLabel(QStringLiteral("Stichwort:"), this), 0, 0);
    StichwortCBox = new QComboBox(this);
    StichwortCBox->setObjectName(QStringLiteral("StichwortCBox"));
    StichwortCBox->setEditable(true);
    // Typed keywords are accepted as text but not added to the list, which comes from Stichworte
    // at each opening. The editor box below works the same way with Bearbeiterliste.
    StichwortCBox->setInsertPolicy(QComboBox::NoInsert);
    StichwortCBox->lineEdit()->setMaxLength(60);
    InstallEnterToNextControl(StichwortCBox);
    mitte->addWidget(StichwortCBox, 0, 1);
    mitte->addWidget(new QLabel(QStringLiteral("Thema:"), this), 1, 0);
    ThemaEdit = new QLineEdit(this);
    ThemaEdit->setObjectName(QStringLiteral("ThemaEdit"));
    ThemaEdit->setMaxLength(255);
    mitte->addWidget(ThemaEdit, 1, 1);
    mitte->addWidget(new QLabel(QStringLiteral("Wortlaut:"), this), 2, 0, Qt::AlignTop);
    WortlautEdit = new QPlainTextEdit(this);
    WortlautEdit->setObjectName(QStringLiteral("WortlautEdit"));
    // Tab goes to the next field instead of putting a tab character into the text.
    WortlautEdit->setTabChangesFocus(true);
    mitte->addWidget(WortlautEdit, 2, 1);
    auto* vermerkLabel = new QVBoxLayout;
    vermerkLabel->addWidget(new QLabel(QStringLiteral("Vermerk:"), this));
    VermerkHilfeBtn = new QToolButton(this);
    VermerkHilfeBtn->setObjectName(QStringLiteral("VermerkHilfeBtn"));
    VermerkHilfeBtn->setText(QStringLiteral("?"));
    vermerkLabel->addWidget(VermerkHilfeBtn);
    vermerkLabel->addStretch();
    mitte->addLayout(vermerkLabel, 3, 0);
    VermerkEdit = new QPlainTextEdit(this);
    VermerkEdit->setObjectName(QStringLiteral("VermerkEdit"));
    VermerkEdit->setTabChangesFocus(true);
    VermerkEdit->setMaximumHeight(70);
    mitte->addWidget(VermerkEdit, 3, 1);
    auto* von = new QGroupBox(QStringLiteral("Eingetragen von:"), this);
    auto* vz = new QHBoxLayout(von);
    vz->addWidget(new QLabel(QStringLiteral("Bearbeiter:"), von));
    BearbeiterCBox = new QComboBox(von);
    BearbeiterCBox->setObjectName(QStringLiteral("BearbeiterCBox"));
    BearbeiterCBox->setEditable(true);
    BearbeiterCBox->setInsertPolicy(QComboBox::NoInsert);
    BearbeiterCBox->lineEdit()->setMaxLength(60);
    BearbeiterCBox->setMinimumWidth(200);
    InstallEnterToNextControl(BearbeiterCBox);
    vz->addWidget(BearbeiterCBox, 1);
    vz->addWidget(new QLabel(QStringLiteral("am"), von));
    BearbDatumEdit = beschlussDatumsfeld(von, QStringLiteral("BearbDatumEdit"), vz);
    mitte->addWidget(von, 4, 1);
    mitte->setRowStretch(2, 1);
    root->addLayout(mitte, 1);

    // Bottom: notes and documents side by side.
    auto* unten = new QHBoxLayout;
    auto* vbox = new QGroupBox(QStringLiteral("Neue Vermerke zur Lfd. Nr.:"), this);
    auto* vl = new QVBoxLayout(vbox);
    m_vermerke.setCaption(QStringLiteral("DATUM"), QStringLiteral("Datum"));
    m_vermerke.setCaption(QStringLiteral("VERMERK"), QStringLiteral("Vermerk"));
    m_vermerke.setCaption(QStringLiteral("BEARBEITER"), QStringLiteral("Bearbeiter"));
    VermerkeGrid = new DataGrid(vbox);
    VermerkeGrid->setObjectName(QStringLiteral("VermerkeGrid"));
    VermerkeGrid->setModel(&m_vermerke);
    vl->addWidget(VermerkeGrid);
    auto* vk = new QHBoxLayout;
    VermHinzuBtn = beschlussKnopf(vbox, vk, QStringLiteral("&Hinzufügen"), QStringLiteral("VermHinzuBtn"), QStringLiteral("Vermerk hinzufügen"));
    VermBearbBtn = beschlussKnopf(vbox, vk, QStringLiteral("&Bearbeiten"), QStringLiteral("VermBearbBtn"), QStringLiteral("Vermerk bearbeiten"));
    VermEntfBtn = beschlussKnopf(vbox, vk, QStringLiteral("&Entfernen"), QStringLiteral("VermEntfBtn"), QStringLiteral("Vermerk entfernen"));
    vk->addStretch();
    vl->addLayout(vk);
    auto* dbox = new QGroupBox(QStringLiteral("Dokumente:"), this);
    auto* dl = new QVBoxLayout(dbox);
    m_dokumente.setCaption(QStringLiteral("PFAD"), QStringLiteral("Ort"));
    DokumenteGrid = new DataGrid(dbox);
    DokumenteGrid->setObjectName(QStringLiteral("DokumenteGrid"));
    DokumenteGrid->setModel(&m_dokumente);
    dl->addWidget(DokumenteGrid);
    auto* dk = new QHBoxLayout;
    DokHinzuBtn = beschlussKnopf(dbox, dk, QStringLiteral("H&inzufügen"), QStringLiteral("DokHinzuBtn"), QStringLiteral("Dokument hinzufügen"));
    DokVorschauBtn = beschlussKnopf(dbox, dk, QStringLiteral("&Vorschau"), QStringLiteral("DokVorschauBtn"), QStringLiteral("Dokument Vorschau"));
    DokEntfBtn = beschlussKnopf(dbox, dk, QStringLiteral("E&ntfernen"), QStringLiteral("DokEntfBtn"), QStringLiteral("Dokument entfernen"));
    DokBearbBtn = beschlussKnopf(dbox, dk, QStringLiteral("Be&arbeiten"), QStringLiteral("DokBearbBtn"), QStringLiteral("Dokument bearbeiten"));
    dk->addStretch();
    dl->addLayout(dk);
    unten->addWidget(vbox, 1);
    unten->addWidget(dbox, 1);
    root->addLayout(unten);

    // The file choice is a replaceable function; this default opens the usual file dialog. An
    // empty result means that the user cancelled.
    DateiWaehlen = [](QWidget* eltern) {
        return QFileDialog::getOpenFileName(eltern, QStringLiteral("Dokument hinzufügen"), QString(),
                                            QStringLiteral("Dokumente (*.doc);;Bilddateien (*.bmp *.jpg);;"
                                                           "Excel Arbeitsblätter (*.xls);;Alle Dateien (*)"));
    };

    connect(OKBtn, &QPushButton::clicked, this, &TBeschlussDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TBeschlussDlg::CancelBtnClick);
    connect(VermerkHilfeBtn, &QToolButton::clicked, this, &TBeschlussDlg::VermerkHilfeClick);
    connect(VermHinzuBtn, &QPushButton::clicked, this, &TBeschlussDlg::VermerkHinzufuegenClick);
    connect(VermBearbBtn, &QPushButton::clicked, this, &TBeschlussDlg::VermerkBearbeitenClick);
    connect(VermEntfBtn, &QPushButton::clicked, this, &TBeschlussDlg::VermerkEntfernenClick);
    // Activating a row does the same as the edit button.
    connect(VermerkeGrid, &DataGrid::rowActivated, this, &TBeschlussDlg::VermerkBearbeitenClick);
    connect(DokHinzuBtn, &QPushButton::clicked, this, &TBeschlussDlg::DokumentHinzufuegenClick);
    connect(DokVorschauBtn, &QPushButton::clicked, this, &TBeschlussDlg::DokumentVorschauClick);
    connect(DokEntfBtn, &QPushButton::clicked, this, &TBeschlussDlg::DokumentEntfernenClick);
    connect(DokBearbBtn, &QPushButton::clicked, this, &TBeschlussDlg::DokumentBearbeitenClick);
    ApplyLookAndFeel(this);
    // A screen smaller than the usual least size must not squeeze the fields below what they need.
    KeepLayoutMinimum(this);
}

// Defined here, where the included headers give the full type of the unit of work that m_einheit
// has to destroy.
TBeschlussDlg::~TBeschlussDlg() = default;

bool TBeschlussDlg::ExecuteNew()
{
    m_b = Beschluss();
    m_b.onr = ONR;
    m_b.ort = IniFile(iniPath(ini::KovaIni)).ReadString(kBeschlussSection, QStringLiteral("ORT"), QString());
    // This blank subject exists for the insert in BeschlussAnlegen; ausfuehren clears it again
    // before the fields are shown.
    m_b.thema = QStringLiteral(" ");
    if (!Bearbeiterliste.isEmpty())
        m_b.bearbeiter = Bearbeiterliste.first();
    return ausfuehren(Modus::Neu);
}

// Takes over the fields of the source and links the copy to it: a copy of number 12 starts with 12
// in the belongs-to field. Its own number comes from BeschlussAnlegen. Returns false without a
// window if the source is gone.
bool TBeschlussDlg::ExecuteCopy(int quelleLfdnr)
{
    try {
        const std::optional<Beschluss> quelle = LeseBeschluss(MainConnection(), ONR, quelleLfdnr);
        if (!quelle)
            return false;
        m_b = *quelle;
        m_b.gehoertzu = quelleLfdnr;
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Beschluss konnte nicht gelesen werden."), e);
        return false;
    }
    return ausfuehren(Modus::Kopie);
}

bool TBeschlussDlg::ExecuteEdit(int lfdnr)
{
    // Held while it is edited here; read once held, with what another saved before.
    m_sperre = SatzHalten(MainConnection(), QStringLiteral("BESCHLUSS"), QStringLiteral("%1/%2").arg(ONR).arg(lfdnr),
                          QStringLiteral("Der Beschluss konnte nicht gelesen werden."));
    if (!m_sperre)
        return false;
    try {
        const std::optional<Beschluss> b = LeseBeschluss(MainConnection(), ONR, lfdnr);
        if (!b) {
            // done doesn't run on these early exits, so the lock has to be released here or the
            // row would stay held.
            m_sperre.reset();
            return false;
        }
        m_b = *b;
    } catch (const std::exception& e) {
        m_sperre.reset();
        Vars->ShowDbError(QStringLiteral("Der Beschluss konnte nicht gelesen werden."), e);
        return false;
    }
    return ausfuehren(Modus::Bearbeiten);
}

// Common path of the three Execute methods, which must have filled m_b. Returns true if the window
// was closed with a successful save, and false if it was discarded or couldn't be opened.
bool TBeschlussDlg::ausfuehren(Modus modus)
{
    m_modus = modus;
    db::Connection& conn = MainConnection();
    // The old unit is released first, because the assignment alone would construct the new one
    // while the old one still stood on the connection.
    m_einheit.reset();
    m_einheit = std::make_unique<db::UnitOfWork>(conn);
    if (modus != Modus::Bearbeiten) {
        try {
            // The number is taken now; leaving without saving gives it back.
            BeschlussAnlegen(conn, m_b);
        } catch (const std::exception& e) {
            // Dropping the uncommitted unit takes back whatever the failed insert had already
            // written.
            m_einheit.reset();
            Vars->ShowDbError(QStringLiteral("Der Beschluss konnte nicht angelegt werden."), e);
            return false;
        }
        // Held like one being edited: committed, it is in the other workstations' lists.
        try {
            m_sperre = db::Zeilensperre::nehmen(conn, QStringLiteral("BESCHLUSS"), QStringLiteral("%1/%2").arg(ONR).arg(m_b.lfdnr));
        } catch (const std::exception&) {
            // Nobody else knows the number yet; the window edits it unheld.
        }
        // Defaults for an empty new resolution, set after the insert. A copy skips them and keeps
        // the subject and dates of its source.
        if (modus == Modus::Neu) {
            m_b.thema.clear();
            m_b.datum = QDate::currentDate();
            m_b.datumBearbeitet = QDate::currentDate();
        }
    }
    m_lfdnrBeimOeffnen = m_b.lfdnr;
    // Notes can be managed just for a resolution that existed before the window opened, while the
    // document buttons stay enabled in the other modes too.
    const bool bestehend = modus == Modus::Bearbeiten;
    for (QWidget* w : std::initializer_list<QWidget*>{VermerkeGrid, VermHinzuBtn, VermBearbBtn, VermEntfBtn})
        w->setEnabled(bestehend);
    // The lists are filled before felderZeigen, because filling an empty combo box selects its
    // first entry and would overwrite the value of m_b shown in it.
    StichwortCBox->clear();
    StichwortCBox->addItems(Stichworte);
    BearbeiterCBox->clear();
    BearbeiterCBox->addItems(Bearbeiterliste);
    felderZeigen();
    listenLaden();
    // From here on closing needs a decision. It is set after the failure exits above, so those
    // leave no open state behind.
    m_offen = true;
    ThemaEdit->setFocus();
    return exec() == QDialog::Accepted;
}

// Copies m_b into the fields; felderUebernehmen is the way back, and a new field needs a line in
// both.
void TBeschlussDlg::felderZeigen()
{
    LfdNrEdit->setText(QString::number(m_b.lfdnr));
    // A kind without an entry in the list is shown as no selection instead of as a wrong one.
    ArtCBox->setCurrentIndex(m_b.art >= 0 && m_b.art < ArtCBox->count() ? m_b.art : -1);
    GehoertZuEdit->setText(m_b.gehoertzu ? QString::number(*m_b.gehoertzu) : QString());
    beschlussDatumZeigen(DatumEdit, m_b.datum);
    OrtEdit->setText(m_b.ort);
    StichwortCBox->setCurrentText(m_b.themaIndex);
    ThemaEdit->setText(m_b.thema);
    WortlautEdit->setPlainText(m_b.text);
    VermerkEdit->setPlainText(m_b.vermerk);
    BearbeiterCBox->setCurrentText(m_b.bearbeiter);
    beschlussDatumZeigen(BearbDatumEdit, m_b.datumBearbeitet);
}

// Runs before the check, so m_b holds the typed values even if the save is then refused. The row
// itself must therefore be addressed by m_lfdnrBeimOeffnen, not by m_b.lfdnr.
void TBeschlussDlg::felderUebernehmen()
{
    // An empty number box gives 0, because toInt returns 0 for text that is no number.
    m_b.lfdnr = LfdNrEdit->text().trimmed().toInt();
    // No selection has index -1 and is stored as kind 0.
    m_b.art = std::max(0, ArtCBox->currentIndex());
    const QString zu = GehoertZuEdit->text().trimmed();
    // An empty box means no parent resolution and stays distinct from a typed 0.
    m_b.gehoertzu = zu.isEmpty() ? std::nullopt : std::optional<int>(zu.toInt());
    m_b.datum = beschlussDatum(DatumEdit);
    m_b.ort = OrtEdit->text();
    m_b.themaIndex = StichwortCBox->currentText().trimmed();
    m_b.thema = ThemaEdit->text();
    m_b.text = WortlautEdit->toPlainText();
    m_b.vermerk = VermerkEdit->toPlainText();
    m_b.bearbeiter = BearbeiterCBox->currentText();
    m_b.datumBearbeitet = beschlussDatum(BearbDatumEdit);
}

// Loads notes and documents by the stored number, since a number merely typed in the field has no
// rows yet.
void TBeschlussDlg::listenLaden()
{
    try {
        db::Query v = VermerkeAbfrage(MainConnection(), ONR, m_lfdnrBeimOeffnen);
        m_vermerke.load(v);
        db::Query d = DokumenteAbfrage(MainConnection(), ONR, m_lfdnrBeimOeffnen);
        m_dokumente.load(d);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Vermerke und Dokumente konnten nicht gelesen werden."), e);
    }
    // NR is hidden but still loaded, because aktuelleNr reads the key of the current row from it.
    VermerkeGrid->setColumnVisible(QStringLiteral("NR"), false);
    DokumenteGrid->setColumnVisible(QStringLiteral("NR"), false);
}

// Returns the key of the current row, or 0 for an empty list. If no row is current, it moves to
// the first one, so the buttons act on the first row when nothing was picked.
int TBeschlussDlg::aktuelleNr(DataGrid* grid, const ResultTableModel& model) const
{
    if (model.rowCount() == 0)
        return 0;
    if (grid->currentSourceRow() < 0)
        grid->goToFirstRow();
    return grid->currentValue(QStringLiteral("NR")).toInt();
}

// Returns true once the row is written; the commit follows in done. On a refusal it puts the focus
// into the field concerned and leaves m_offen set, so the window stays open for correction.
bool TBeschlussDlg::pruefenUndSpeichern()
{
    felderUebernehmen();
    db::Connection& conn = MainConnection();
    try {
        // The stored number goes along because the user may have changed it. With a resolution
        // opened as 12 and renumbered to 15, m_b.lfdnr is 15 while m_lfdnrBeimOeffnen is still 12,
        // which lets the check and the write find the row meant.
        switch (PruefeBeschluss(conn, m_b, m_lfdnrBeimOeffnen)) {
        case BeschlussPruefung::KeinText:
            MsgDlg(QStringLiteral("Bitte einen Text eingeben."), mtInformation, 0, mbOK);
            WortlautEdit->setFocus();
            return false;
        case BeschlussPruefung::KeinThema:
            MsgDlg(QStringLiteral("Bitte einen Text eingeben."), mtInformation, 0, mbOK);
            ThemaEdit->setFocus();
            return false;
        case BeschlussPruefung::KeineLfdNr:
            MsgDlg(QStringLiteral("Bitte eine Lfd. Nr. eingeben."), mtInformation, 0, mbOK);
            LfdNrEdit->setFocus();
            return false;
        case BeschlussPruefung::LfdNrVergeben:
            MsgDlg(QStringLiteral("Die Lfd. ") + QString::number(m_b.lfdnr) + QStringLiteral(" ist bereits vorhanden. Bitte ändern."),
                   mtInformation, 0, mbOK);
            LfdNrEdit->setFocus();
            return false;
        case BeschlussPruefung::Ok:
            break;
        }
        SchreibeBeschluss(conn, m_b, m_lfdnrBeimOeffnen);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Beschluss konnte nicht gespeichert werden."), e);
        return false;
    }
    // The row now has the new number, so later access must use it. This comes after the write; set
    // earlier, a failed save would leave the dialog pointing at a number that isn't stored.
    m_lfdnrBeimOeffnen = m_b.lfdnr;
    m_offen = false;
    return true;
}

// Undoes the dialog's own row or its field values and clears m_offen even on an error, so that
// done can close. Notes committed meanwhile stay.
void TBeschlussDlg::verwerfen()
{
    if (m_modus != Modus::Bearbeiten) {
        try {
            // The row is deleted explicitly, since an earlier refused save may have committed it
            // through festschreiben and a rollback would no longer reach it. The commit in done
            // makes the deletion final.
            BeschlussLoeschen(MainConnection(), ONR, m_lfdnrBeimOeffnen);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Der Beschluss konnte nicht entfernt werden."), e);
        }
    } else {
        try {
            // A refused save may have left typed values in m_b; rereading brings back the stored
            // ones, including the place that done writes to the settings file.
            if (const auto b = LeseBeschluss(MainConnection(), ONR, m_lfdnrBeimOeffnen))
                m_b = *b;
        } catch (const std::exception&) {
            // The dialog closes all the same; the list reads the row again.
        }
    }
    m_offen = false;
}

// Commits what was written so far and opens a new unit for the rest of the session. If the commit
// throws, m_einheit still holds the old unit and the caller reports the error.
void TBeschlussDlg::festschreiben()
{
    if (!m_einheit)
        return;
    m_einheit->commit();
    // The committed unit leaves the connection's stack before the next one opens on it.
    m_einheit.reset();
    m_einheit = std::make_unique<db::UnitOfWork>(MainConnection());
}

void TBeschlussDlg::OKBtnClick()
{
    // Moves the focus on so that the field being edited finishes its input before it is read. With
    // the keyboard shortcut the focus would otherwise still be in it.
    focusNextChild();
    if (pruefenUndSpeichern()) {
        done(QDialog::Accepted);
        return;
    }
    // The dialog stays open, and what it wrote so far is committed all the same: a new resolution's
    // number stays taken for the other workstations.
    try {
        festschreiben();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Beschluss konnte nicht gespeichert werden."), e);
    }
}

// Discards without asking, unlike closing the window or Escape, which go through reject.
void TBeschlussDlg::CancelBtnClick()
{
    verwerfen();
    done(QDialog::Rejected);
}

// Qt calls this for Escape, and closeEvent and done lead here as well. Yes saves and closes, No
// discards and closes, and a refused save keeps the window open.
void TBeschlussDlg::reject()
{
    if (m_offen) {
        if (MsgDlg(QStringLiteral("Änderungen speichern?"), mtConfirmation, 0, mbYesNo) == mrYes) {
            if (!pruefenUndSpeichern()) {
                try {
                    // Commits for the same reason as in OKBtnClick: the number of a new resolution
                    // stays taken while the window remains open.
                    festschreiben();
                } catch (const std::exception& e) {
                    Vars->ShowDbError(QStringLiteral("Der Beschluss konnte nicht gespeichert werden."), e);
                }
                return;
            }
            done(QDialog::Accepted);
            return;
        }
        verwerfen();
    }
    done(QDialog::Rejected);
}

void TBeschlussDlg::closeEvent(QCloseEvent* event)
{
    // Keeps Qt from closing the window by itself, since reject may decide to leave it open.
    event->ignore();
    reject();
}

// The single exit of the window: commits the unit, remembers the place, then lets go of the lists
// and the lock. It commits after a discard too, because the deletion of a new row has to be
// stored.
void TBeschlussDlg::done(int result)
{
    if (m_offen) {
        // Every way out that did not pass the buttons goes through the closing question.
        reject();
        return;
    }
    if (m_einheit) {
        try {
            m_einheit->commit();
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Der Beschluss konnte nicht gespeichert werden."), e);
        }
        // A unit whose commit failed takes back what the dialog wrote since its last commit.
        m_einheit.reset();
    }
    try {
        IniFile(iniPath(ini::KovaIni)).WriteString(kBeschlussSection, QStringLiteral("ORT"), m_b.ort);
    } catch (const std::exception&) {
        // The default place is a convenience; a settings file that cannot be written loses only it.
    }
    m_vermerke.clear();
    m_dokumente.clear();
    // Released after the commit, so whoever takes the lock next reads the saved state.
    m_sperre.reset();
    QDialog::done(result);
}

void TBeschlussDlg::VermerkHilfeClick()
{
    MsgDlg(QStringLiteral("Einträge wie z.B:\n\nmehrheitlich angenommen\nabgelehnt\nrechtskräftig\nangefochten mit Klage..."),
           mtInformation, 0, mbOK);
    VermerkEdit->setFocus();
}

// Lets the user edit v and changes it just when the note window is accepted; after a cancel v is
// as before. The heading shows the subject as typed now, saved or not.
bool TBeschlussDlg::vermerkDialog(BeschlussVermerk& v)
{
    TBeschlussVermerkDlg dlg(this);
    dlg.Bearbeiterliste = Bearbeiterliste;
    dlg.setBeschluss(m_b.lfdnr, ThemaEdit->text());
    dlg.VermerkEdit->setPlainText(v.vermerk);
    dlg.BearbeiterCBox->setCurrentText(v.bearbeiter);
    // A note without a date is offered with today's date.
    dlg.DatumEdit->setDate(v.datum.isValid() ? v.datum : QDate::currentDate());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    v.vermerk = dlg.VermerkEdit->toPlainText();
    v.bearbeiter = dlg.BearbeiterCBox->currentText();
    v.datum = dlg.DatumEdit->date();
    return true;
}

void TBeschlussDlg::VermerkHinzufuegenClick()
{
    BeschlussVermerk v;
    v.onr = ONR;
    // The note belongs to the stored number; one typed but not yet saved would attach it to a
    // resolution that may not exist.
    v.lfdnr = m_lfdnrBeimOeffnen;
    v.bearbeiter = BearbeiterCBox->currentText();
    v.datum = QDate::currentDate();
    if (!vermerkDialog(v))
        return;
    try {
        SchreibeVermerk(MainConnection(), v);
        // A note is committed at once, so Abbruch doesn't take it back. The commit also covers
        // other writes still pending in the unit, such as documents attached before.
        festschreiben();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Vermerk konnte nicht gespeichert werden."), e);
    }
    // Runs after an error too, so the list shows what is really stored.
    listenLaden();
}

void TBeschlussDlg::VermerkBearbeitenClick()
{
    const int nr = aktuelleNr(VermerkeGrid, m_vermerke);
    if (nr <= 0) {
        MsgDlg(kBeschlussKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    try {
        // The note is read anew instead of taken from the list, which may be out of date. If it is
        // gone, the method ends without a message.
        std::optional<BeschlussVermerk> v = LeseVermerk(MainConnection(), nr);
        if (!v || !vermerkDialog(*v))
            return;
        SchreibeVermerk(MainConnection(), *v);
        festschreiben();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Vermerk konnte nicht gespeichert werden."), e);
    }
    listenLaden();
    // Reloading loses the current row, so the edited note is looked up again by its key.
    VermerkeGrid->locate(QStringLiteral("NR"), nr);
}

void TBeschlussDlg::VermerkEntfernenClick()
{
    const int nr = aktuelleNr(VermerkeGrid, m_vermerke);
    if (nr <= 0) {
        MsgDlg(kBeschlussKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    if (MsgDlg(QStringLiteral("Markierten Vermerk wirklich löschen?"), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    try {
        // Like the other note changes, the deletion is committed at once and survives Abbruch.
        VermerkLoeschen(MainConnection(), nr);
        festschreiben();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Vermerk konnte nicht gelöscht werden."), e);
    }
    listenLaden();
}

void TBeschlussDlg::DokumentHinzufuegenClick()
{
    const QString datei = DateiWaehlen ? DateiWaehlen(this) : QString();
    if (datei.isEmpty())
        return;
    try {
        // An absolute path keeps the link independent of the working directory. The write stays in
        // the open unit until the next festschreiben or done commits it.
        DokumentAnhaengen(MainConnection(), ONR, m_lfdnrBeimOeffnen, QFileInfo(datei).absoluteFilePath());
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Dokument konnte nicht zugeordnet werden."), e);
    }
    listenLaden();
}

// Returns the path of the current document if the file exists, otherwise an empty string after
// telling the user why; callers simply return on empty. wozu begins the last sentence of the
// message, as in "Vorschau nicht möglich."
QString TBeschlussDlg::gewaehlteDokumentDatei(const QString& wozu) const
{
    const int nr = aktuelleNr(DokumenteGrid, m_dokumente);
    if (nr <= 0) {
        MsgDlg(kBeschlussKeinEintrag, mtInformation, 0, mbOK);
        return QString();
    }
    const QString pfad = DokumentPfad(MainConnection(), nr);
    // isFile is false for folders and for an empty path as well, so those end in the same message.
    if (!QFileInfo(pfad).isFile()) {
        MsgDlg(QStringLiteral("Das Dokument wurde verschoben oder entfernt. ") + wozu + QStringLiteral(" nicht möglich."),
               mtInformation, 0, mbOK);
        return QString();
    }
    return pfad;
}

void TBeschlussDlg::DokumentBearbeitenClick()
{
    const QString pfad = gewaehlteDokumentDatei(QStringLiteral("Bearbeiten"));
    if (pfad.isEmpty())
        return;
    // Only documents go to the desktop: a program or script attached here is never started.
    if (!isOpenableDocument(pfad)) {
        MsgDlg(QStringLiteral("Das Dokument ") + pfad + QStringLiteral(" kann nicht mit einem Programm geöffnet werden."),
               mtInformation, 0, mbOK);
        return;
    }
    // Opening goes through a function held in Vars; if none is set, the click has no effect.
    if (Vars && Vars->OpenUrl)
        Vars->OpenUrl(QUrl::fromLocalFile(pfad));
}

// Removes the entry without a confirmation, unlike a note, and leaves the commit to the next
// festschreiben or to done.
void TBeschlussDlg::DokumentEntfernenClick()
{
    const int nr = aktuelleNr(DokumenteGrid, m_dokumente);
    if (nr <= 0) {
        MsgDlg(kBeschlussKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    try {
        DokumentEntfernen(MainConnection(), nr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Dokument konnte nicht entfernt werden."), e);
    }
    listenLaden();
}

void TBeschlussDlg::DokumentVorschauClick()
{
    const QString pfad = gewaehlteDokumentDatei(QStringLiteral("Vorschau"));
    if (pfad.isEmpty())
        return;
    // With the preview already open the window has been moved aside, and a second run would take
    // that position for the original one.
    if (!Vorschau || Vorschau->isVisible())
        return;
    // Has to be read before the move, because the preview is given the former left edge.
    const int alteLinke = x();
    move(10, y());
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int breite = s ? s->geometry().width() : 1024;
    Vorschau->Datei = pfad;
    // The preview gets the width right of this window: on a screen of 1920 with the window 900
    // wide at x 10 that is 1920 - 900 - 10 = 1010. It uses x() after the move, so the order
    // matters.
    Vorschau->Breite = breite - width() - x();
    Vorschau->ShowNextTo(this, alteLinke, y());
}

} // namespace kovaro
