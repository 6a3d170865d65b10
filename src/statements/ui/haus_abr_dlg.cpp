/*
 * Prints house statements, surplus statements and VAT lists for the chosen houses, one by one or
 * as a collective statement. The caller sets Sammel and Art, then ShowHausAbrechnung() runs the
 * dialog and Ausgeben() checks the period, asks for the print mode and starts the matching print
 * method. These open a dataset in U1_DM per house or for the whole selection and send reports
 * through ausgeben(). Period text, house line and totals travel to the report header in members,
 * so they must be set before a report is sent. m_fuellen and m_gezeigt silence the period controls
 * while code changes them.
 */
#include "statements/ui/haus_abr_dlg.h"

#include "foundation/date_routines.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/db/query.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/wait_cursor.h"
#include "reports/u1_dm.h"
#include "reports/ui/auswahl_listen.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "reports/ui/two_opt_dlg.h"

#include <QCheckBox>

#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// One section for both directions: the constructor restores the window bounds from it and done()
// saves them there.
const QString kHausAbrSektion = QStringLiteral("THausAbrDlg");

// The flags of the statements are the letters J and N, not numbers or booleans.
db::DbValue hausabrJN(bool wert)
{
    return db::DbValue(wert ? QStringLiteral("J") : QStringLiteral("N"));
}

/// The inputs of HAUSABR_EA on the statement dataset.
void hausabrParameterSetzen(reports::QueryDataset& ds, const hausabr::Parameter& p)
{
    // Both callers set the SQL first, then the values, and open the dataset last. A parameter
    // added to the statement has to be supplied here, since the single and the collective run
    // share this function.
    ds.setParam(QStringLiteral("DTVON"), db::DbValue(p.von));
    ds.setParam(QStringLiteral("DTBIS"), db::DbValue(p.bis));
    ds.setParam(QStringLiteral("VON_ONR"), db::DbValue(int64_t(p.vonOnr)));
    ds.setParam(QStringLiteral("BIS_ONR"), db::DbValue(int64_t(p.bisOnr)));
    ds.setParam(QStringLiteral("IS_WDATUM"), hausabrJN(p.wDatum));
    ds.setParam(QStringLiteral("IS_GN"), hausabrJN(p.gutNach));
    ds.setParam(QStringLiteral("IS_BANKEN"), hausabrJN(p.banken));
    ds.setParam(QStringLiteral("IS_MIETE_NO"), hausabrJN(p.mieteNein));
    ds.setParam(QStringLiteral("IS_HAUSTYP"), db::DbValue(int64_t(p.hausTyp)));
    ds.setParam(QStringLiteral("DTBISPLUS"), db::DbValue(p.bisPlus));
    ds.setParam(QStringLiteral("IST_BUCHHALTUNG"), hausabrJN(p.ist));
}

/// Whether the open statement rows hold income or costs (a row with EA 1).
bool hausabrMitInhalt(reports::QueryDataset& ds)
{
    // Rows of other kinds do not count: a house with stock accounts alone is treated as having no
    // bookings. The search moves the current row, so it is put back to the first one on both ways
    // out.
    for (int i = 0; i < ds.rowCount(); ++i) {
        ds.setCurrentRow(i);
        if (db::toInt(ds.fieldValue(QStringLiteral("EA"))) == 1) {
            ds.setCurrentRow(0);
            return true;
        }
    }
    ds.setCurrentRow(0);
    return false;
}

/// The rows one page of the house statement prints: 1 the income and costs, 2 the stock accounts,
/// 0 all (the totals read all rows).
void hausabrSeite(reports::QueryDataset& ds, int seite)
{
    if (seite == 0) {
        ds.setFilter({});
        return;
    }
    // Two comparisons are compared. For a row with EA 2 the left side is false: page 1 gives false
    // == true and drops it, page 2 gives false == false and keeps it. So each row belongs to
    // exactly one of the two pages. The page number is captured by value because the filter is
    // used after this function has returned.
    ds.setFilter([seite](const MemoryDataset& t, const MemoryDataset::Row& row) {
        return (db::toInt(t.valueIn(row, QStringLiteral("EA"))) == 1) == (seite == 1);
    });
}

/// Both pages of the house statement, or the surplus statement, of the open rows. False when the
/// first output was cancelled.
bool hausabrSeitenDrucken(THausAbrDlg& dlg, reports::QueryDataset& ds, const QString& typ, const QString& text,
                          const QString& typ2, const QString& text2)
{
    // Page 1 is filtered, printed and the filter is lifted again before the result is looked at,
    // so a cancelled output leaves the dataset with its full rows too. An empty typ2 means that
    // there is no second page.
    hausabrSeite(ds, 1);
    const bool ok = dlg.DruckeBericht(typ, text);
    hausabrSeite(ds, 0);
    if (!ok || typ2.isEmpty())
        return ok;
    // Has to run while no filter is set, since it reads the stock rows together with the rest, and
    // before page 2 goes out, because the header of that page takes its totals from m_erg. The
    // outcome of page 2 does not change the return value.
    dlg.SetzeBestandsSummen();
    hausabrSeite(ds, 2);
    dlg.DruckeBericht(typ2, text2);
    hausabrSeite(ds, 0);
    return true;
}

} // namespace

THausAbrDlg::THausAbrDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HausAbrDlg"));
    setWindowTitle(hausabr::Fenstertitel(false));
    // Read before the parts are built: title, date kind and two of the check boxes take their
    // first state from these options.
    m_optionen = hausabr::Optionen::lesen(kovaIni());
    auto* root = new QVBoxLayout(this);
    baueKopf();
    baueZeitraum();
    baueOptionen();
    baueListen();
    baueLeiste();
    // The parts were built into the dialog in order; arrange them.
    auto* oben = new QGridLayout;
    oben->addWidget(new QLabel(QStringLiteral("Abrechnung:"), this), 0, 0);
    oben->addWidget(AbrArtCBox, 0, 1);
    oben->addWidget(TitelLabel, 0, 2);
    oben->addWidget(TitelEdit, 0, 3);
    oben->setColumnStretch(1, 1);
    oben->setColumnStretch(3, 1);
    root->addLayout(oben);
    auto* mitte = new QHBoxLayout;
    mitte->addWidget(m_zeitraumBox, 1);
    mitte->addWidget(OptionenGroup, 2);
    root->addLayout(mitte);
    root->addLayout(m_listenGrid, 1);
    root->addLayout(m_leiste);

    const QSize bildschirm = screen() ? screen()->availableGeometry().size() : QSize(1024, 768);
    // The wanted least size is 908 x 722, reduced on small screens. With 1280 x 720 available the
    // width stays 908 and the height becomes 720 - 60 = 660.
    setMinimumSize(std::min(908, bildschirm.width() - 40), std::min(722, bildschirm.height() - 60));
    setMaximumSize(2048, 2048);
    resize(minimumSize());
    // Follows resize(), so stored bounds win over the default size.
    RestoreFormBounds(kHausAbrSektion, this);
    for (QWidget* w : std::initializer_list<QWidget*>{AbrArtCBox, ZeitCBox, VonMaskEdit, BisMaskEdit, QuartalCBox, JahrCBox, MietWegCBox})
        InstallEnterToNextControl(w);
    ApplyLookAndFeel(this);
    // On a screen smaller than the usual least size the layout's own least size still holds: below
    // it the options' radio buttons are cut.
    KeepLayoutMinimum(this);
}

// Runs for OK and Cancel alike, so the options are kept even when nothing was printed. The print
// mode chosen in Ausgeben() is saved here as well, as part of m_optionen.
THausAbrDlg::~THausAbrDlg()
{
    // The options, the dates for the other lists and the period kind survive the dialog.
    m_optionen.buchDatum = DatumRadioButton->isChecked();
    m_optionen.sammelTitel = TitelEdit->text();
    m_optionen.mitGutNach = GNCheckBox->isChecked();
    m_optionen.bestandskonten = BestandCheckBox->isChecked();
    IniFile ini = kovaIni();
    m_optionen.schreiben(ini);
    // A dialog that was not shown holds default dates and no chosen period kind; writing those
    // would overwrite the user's last values.
    if (Vars && m_gezeigt) {
        Vars->ZeitraumVon = QDateTime(VonMaskEdit->date(), QTime());
        Vars->ZeitraumBis = QDateTime(BisMaskEdit->date(), QTime());
        Vars->WriteZeitraumArt(QString::fromLatin1(hausabr::kZeitraumListe), ZeitCBox->currentIndex());
    }
}

void THausAbrDlg::baueKopf()
{
    AbrArtCBox = new QComboBox(this);
    AbrArtCBox->setObjectName(QStringLiteral("AbrArtCBox"));
    TitelLabel = new QLabel(QStringLiteral("Titel:"), this);
    TitelEdit = new QLineEdit(m_optionen.sammelTitel, this);
    TitelEdit->setObjectName(QStringLiteral("TitelEdit"));
    TitelLabel->setBuddy(TitelEdit);
    // Connected while the box is still empty; beimZeigen() fills it with its signals blocked and
    // then updates the options itself.
    connect(AbrArtCBox, &QComboBox::currentIndexChanged, this, &THausAbrDlg::AbrArtCBoxChange);
}

void THausAbrDlg::baueZeitraum()
{
    auto* box = new QGroupBox(QStringLiteral("Zeitraum:"), this);
    box->setObjectName(QStringLiteral("ZeitraumGroup"));
    m_zeitraumBox = box;
    auto* g = new QGridLayout(box);
    ZeitCBox = new QComboBox(box);
    ZeitCBox->setObjectName(QStringLiteral("ZeitCBox"));
    ZeitCBox->addItems(TVars::ZeitraumArtenListe());
    VonLabel = new QLabel(QStringLiteral("von:"), box);
    BisLabel = new QLabel(QStringLiteral("bis:"), box);
    VonMaskEdit = new TDatumEdit(box);
    BisMaskEdit = new TDatumEdit(box);
    for (QDateEdit* e : {VonMaskEdit, BisMaskEdit}) {
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        // Room for one digit more than a full date, plus 40 pixels for the popup button and the
        // frame.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 40);
        connect(e, &QDateEdit::dateChanged, this, &THausAbrDlg::datumGeaendert);
        // editingFinished also comes when a field is left without a change, so a merely confirmed
        // date counts as chosen by hand too.
        connect(e, &QDateEdit::editingFinished, this, &THausAbrDlg::datumGeaendert);
    }
    VonMaskEdit->setObjectName(QStringLiteral("VonMaskEdit"));
    BisMaskEdit->setObjectName(QStringLiteral("BisMaskEdit"));
    QTCheckBox = new QCheckBox(QStringLiteral("Quartal"), box);
    QTCheckBox->setObjectName(QStringLiteral("QTCheckBox"));
    QuartalCBox = new QComboBox(box);
    for (int q = 1; q <= 4; ++q)
        QuartalCBox->addItem(QString::number(q));
    JahrCBox = new QComboBox(box);
    const int jahr = QDate::currentDate().year();
    // Gives 21 years, ten before and ten after the current one, which therefore stands at index
    // 10. In 2024 the list runs from 2014 to 2034.
    for (int j = jahr - 10; j <= jahr + 10; ++j)
        JahrCBox->addItem(QString::number(j));
    JahrCBox->setCurrentIndex(10);
    g->addWidget(ZeitCBox, 0, 0, 1, 4);
    g->addWidget(VonLabel, 1, 0);
    g->addWidget(VonMaskEdit, 1, 1);
    g->addWidget(BisLabel, 1, 2);
    g->addWidget(BisMaskEdit, 1, 3);
    g->addWidget(QTCheckBox, 2, 0);
    g->addWidget(QuartalCBox, 2, 1);
    g->addWidget(JahrCBox, 2, 2, 1, 2);
    g->setRowStretch(3, 1);
    // Connected after the boxes were filled. Check box, quarter and year share one slot, which
    // acts only while the box is ticked.
    connect(ZeitCBox, &QComboBox::currentIndexChanged, this, &THausAbrDlg::ZeitCBoxChange);
    connect(QTCheckBox, &QCheckBox::toggled, this, &THausAbrDlg::QTCheckBoxClick);
    connect(QuartalCBox, &QComboBox::currentIndexChanged, this, &THausAbrDlg::QTCheckBoxClick);
    connect(JahrCBox, &QComboBox::currentIndexChanged, this, &THausAbrDlg::QTCheckBoxClick);
}

void THausAbrDlg::baueOptionen()
{
    OptionenGroup = new QGroupBox(QStringLiteral("Abrechnungsoptionen:"), this);
    auto* g = new QGridLayout(OptionenGroup);
    IstBuchRButton = new QRadioButton(QStringLiteral("Ist-Buchhaltung mit Zahlungen nach"), OptionenGroup);
    SollBuchRButton = new QRadioButton(QStringLiteral("Soll-Buchhaltung"), OptionenGroup);
    IstBuchRButton->setObjectName(QStringLiteral("IstBuchRButton"));
    SollBuchRButton->setObjectName(QStringLiteral("SollBuchRButton"));
    // A widget of its own, for two reasons: the date radios exclude each other without touching
    // the accounting radios, and mSetOptionenStatus() hides both through their parent.
    auto* datumBox = new QWidget(OptionenGroup);
    auto* datumZeile = new QHBoxLayout(datumBox);
    // Indented under the cash-accounting radio, whose caption they complete.
    datumZeile->setContentsMargins(20, 0, 0, 0);
    DatumRadioButton = new QRadioButton(QStringLiteral("Buchungsdatum"), datumBox);
    WDatumRadioButton = new QRadioButton(QStringLiteral("Wertstellungsdatum"), datumBox);
    DatumRadioButton->setObjectName(QStringLiteral("DatumRadioButton"));
    WDatumRadioButton->setObjectName(QStringLiteral("WDatumRadioButton"));
    datumZeile->addWidget(DatumRadioButton);
    datumZeile->addWidget(WDatumRadioButton);
    datumZeile->addStretch(1);
    (m_optionen.buchDatum ? DatumRadioButton : WDatumRadioButton)->setChecked(true);
    // The accounting radios and the date radios are two groups of their own.
    auto* auswertung = new QWidget(OptionenGroup);
    // Adding the accounting radios to this layout makes them children of auswertung. Qt's
    // automatic exclusion works among siblings, so the date radios inside datumBox stay
    // independent of them.
    auto* auswertungZeile = new QVBoxLayout(auswertung);
    auswertungZeile->setContentsMargins(0, 0, 0, 0);
    auswertungZeile->addWidget(IstBuchRButton);
    auswertungZeile->addWidget(datumBox);
    auswertungZeile->addWidget(SollBuchRButton);
    // The accounting method is not among the restored options; a new dialog starts with cash
    // accounting.
    IstBuchRButton->setChecked(true);

    OptionenLabel = new QLabel(QStringLiteral("Optionen:"), OptionenGroup);
    MieteCheckBox = new QCheckBox(QStringLiteral("Mieten nicht abrechnen"), OptionenGroup);
    GNCheckBox = new QCheckBox(QStringLiteral("&Guth./Nachz. abrechnen"), OptionenGroup);
    GNCheckBox->setChecked(m_optionen.mitGutNach);
    BestandCheckBox = new QCheckBox(QStringLiteral("Bestandskonten drucken (2. Seite)"), OptionenGroup);
    BestandCheckBox->setChecked(m_optionen.bestandskonten);
    MietWegCBox = new QComboBox(OptionenGroup);
    MietWegCBox->addItems({QStringLiteral("Bew. & Eig."), QStringLiteral("Nur Eig."), QStringLiteral("Nur Bew.")});
    // The doubled ampersand shows as a single one; a lone one would mark a shortcut letter.
    MietWegLabel = new QLabel(QStringLiteral("Bei Miet && WEG:"), OptionenGroup);
    MietWegLabel->setBuddy(MietWegCBox);
    SortCheckBox = new QCheckBox(QStringLiteral("Sortierung nach Objekt-Nr."), OptionenGroup);
    MieteCheckBox->setObjectName(QStringLiteral("MieteCheckBox"));
    GNCheckBox->setObjectName(QStringLiteral("GNCheckBox"));
    BestandCheckBox->setObjectName(QStringLiteral("BestandCheckBox"));
    MietWegCBox->setObjectName(QStringLiteral("MietWegCBox"));
    SortCheckBox->setObjectName(QStringLiteral("SortCheckBox"));

    g->addWidget(new QLabel(QStringLiteral("Auswertung:"), OptionenGroup), 0, 0, Qt::AlignTop);
    g->addWidget(auswertung, 0, 1);
    g->addWidget(OptionenLabel, 1, 0, Qt::AlignTop);
    auto* optionen = new QVBoxLayout;
    optionen->addWidget(MieteCheckBox);
    optionen->addWidget(GNCheckBox);
    optionen->addWidget(BestandCheckBox);
    optionen->addWidget(SortCheckBox);
    g->addLayout(optionen, 1, 1);
    g->addWidget(MietWegLabel, 2, 0);
    g->addWidget(MietWegCBox, 2, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    g->setRowStretch(3, 1);

    // Connected last, because mSetOptionenStatus() touches the check boxes and labels created
    // above. One radio of each pair is enough: choosing its partner toggles it as well.
    connect(IstBuchRButton, &QRadioButton::toggled, this, &THausAbrDlg::mSetOptionenStatus);
    connect(DatumRadioButton, &QRadioButton::toggled, this, &THausAbrDlg::mSetOptionenStatus);
}

void THausAbrDlg::baueListen()
{
    auto* grid = new QGridLayout;
    NichtListe = new QListWidget(this);
    AuswahlListe = new QListWidget(this);
    NichtListe->setObjectName(QStringLiteral("NichtListe"));
    AuswahlListe->setObjectName(QStringLiteral("AuswahlListe"));
    // Manages the two lists and supplies the four buttons that are placed between them below.
    m_listen = new AuswahlListen(NichtListe, AuswahlListe, this);
    // Both lists stay sorted, so that the houses are processed in ascending number.
    AuswahlListe->setSortingEnabled(true);
    grid->addWidget(new QLabel(QStringLiteral("Nicht ausgewählte Häuser:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Ausgewählte Häuser:"), this), 0, 2);
    grid->addWidget(NichtListe, 1, 0);
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addStretch(1);
    for (int i = 0; i < 4; ++i)
        knoepfe->addWidget(m_listen->button(i));
    knoepfe->addStretch(1);
    grid->addLayout(knoepfe, 1, 1);
    grid->addWidget(AuswahlListe, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    // The grid has no parent yet; the constructor puts it into the root layout, as it does with
    // m_leiste.
    m_listenGrid = grid;
}

void THausAbrDlg::baueLeiste()
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    OKBtn = AddDialogButton(this, row, QStringLiteral("&Weiter"), QStringLiteral("OKBtn"), QKeySequence(QStringLiteral("Ctrl+W")));
    OKBtn->setDefault(true);
    CancelBtn = AddCancelButton(this, row);
    HelpBtn = makeDialogButton(this, QStringLiteral(" &Hilfe"), QKeySequence(Qt::Key_F1));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    row->addWidget(HelpBtn);
    connect(OKBtn, &QPushButton::clicked, this, &THausAbrDlg::OKBtnClick);
    // Type and Sammel are read at the click, so the help topic follows the statement type chosen
    // at that moment.
    connect(HelpBtn, &QPushButton::clicked, this, [this] { showHelpTopic(hausabr::Hilfethema(Sammel, AbrArtCBox->currentIndex())); });
    m_leiste = row;
}

// Prepares the contents at the first show alone. Sammel and Art must therefore be set before it; a
// dialog shown again keeps the user's entries.
void THausAbrDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_gezeigt)
        beimZeigen();
}

void THausAbrDlg::beimZeigen()
{
    // Keeps the period slots quiet while stored values are put in; fuelleZeitraum() is then called
    // once by hand.
    m_fuellen = true;
    const int art = Vars ? Vars->ReadZeitraumArt(QString::fromLatin1(hausabr::kZeitraumListe)) : 1;
    // A stored index outside the list is pulled back to the nearest entry.
    ZeitCBox->setCurrentIndex(std::clamp(art, 0, ZeitCBox->count() - 1));
    // A free period has no rule from which dates could be derived, so the last dates used are
    // taken over.
    if (art == hausabr::kFreierZeitraum && Vars) {
        VonMaskEdit->setDate(Vars->ZeitraumVon.date());
        BisMaskEdit->setDate(Vars->ZeitraumBis.date());
    }
    m_fuellen = false;
    fuelleZeitraum(ZeitCBox->currentIndex());
    MietWegCBox->setCurrentIndex(0);

    setWindowTitle(hausabr::Fenstertitel(Sammel));
    {
        // Clearing and refilling would call mSetOptionenStatus() with an empty or half-filled box.
        // It is called once further down, when the type is settled.
        const QSignalBlocker sperre(AbrArtCBox);
        AbrArtCBox->clear();
        AbrArtCBox->addItems(hausabr::ArtTexte(Sammel));
        AbrArtCBox->setCurrentIndex(std::clamp(Art, 0, AbrArtCBox->count() - 1));
    }
    TitelLabel->setVisible(Sammel);
    TitelEdit->setVisible(Sammel);
    // Lists that already have entries are left as they are. A read error is reported and leaves
    // both empty, which OKBtnClick() then refuses.
    if (NichtListe->count() == 0 && AuswahlListe->count() == 0 && Vars) {
        try {
            m_listen->setzen(hausabr::LadeHausZeilen(MainConnection(), Vars->AlleObjekteZeigen, Vars->AktVerwalter), {});
        } catch (const std::exception& ex) {
            Vars->ShowDbError(QStringLiteral("Die Häuser konnten nicht gelesen werden."), ex);
        }
    }
    mSetOptionenStatus();
    MieteCheckBox->setChecked(false);
    // Set at the end: from here on the period slots react to the user, showEvent() no longer
    // prepares the dialog and the destructor may store the period.
    m_gezeigt = true;
}

void THausAbrDlg::AbrArtCBoxChange()
{
    mSetOptionenStatus();
}

// Brings the options in line with the statement type, the accounting method and Sammel. Hidden
// boxes keep their state, and Auswahl() still reads them, so visibility alone switches no option
// off.
void THausAbrDlg::mSetOptionenStatus()
{
    const int art = AbrArtCBox->currentIndex();
    if (art == hausabr::EinnahmeUeberschuss) {
        // The surplus statement works with cash accounting by booking date, so both radios are
        // forced. Their signals are blocked because they lead back into this method.
        const QSignalBlocker s1(IstBuchRButton), s2(DatumRadioButton);
        IstBuchRButton->setChecked(true);
        DatumRadioButton->setChecked(true);
    }
    OptionenGroup->setVisible(art != hausabr::EinnahmeUeberschuss);
    const bool ist = IstBuchRButton->isChecked();
    // The parent is the box around both date radios; hiding it hides the pair.
    DatumRadioButton->parentWidget()->setVisible(art == hausabr::Hausabrechnung && ist);
    IstBuchRButton->setText(art == hausabr::Hausabrechnung ? QStringLiteral("Ist-Buchhaltung mit Zahlungen nach")
                                                           : QStringLiteral("Ist-Buchhaltung"));
    const bool haus = art == hausabr::Hausabrechnung;
    MieteCheckBox->setVisible(haus);
    GNCheckBox->setVisible(haus);
    // The caption also stays for the other collective statements, since the sort box below it is
    // shown there.
    OptionenLabel->setVisible(haus || Sammel);
    MietWegLabel->setVisible(haus && !Sammel);
    MietWegCBox->setVisible(haus && !Sammel);
    // Asked after the radios were forced above, because Auswahl() reads them as they stand now.
    BestandCheckBox->setVisible(hausabr::BestandskontenSichtbar(Auswahl()));
    SortCheckBox->setVisible(Sammel);
}

// Shows or hides the date fields for the period kind and derives the dates where the kind defines
// them. It ends with m_fuellen false whatever it was before, so a caller that needs the lock
// afterwards has to set it again.
void THausAbrDlg::fuelleZeitraum(int art)
{
    m_fuellen = true;
    const bool datum = art != hausabr::kGesamterZeitraum;
    for (QWidget* w : std::initializer_list<QWidget*>{VonLabel, VonMaskEdit, BisLabel, BisMaskEdit})
        w->setVisible(datum);
    if (datum && art != hausabr::kFreierZeitraum && Vars) {
        // The dates shown go in as text and are read back from the same strings. A text that is no
        // date leaves its field unchanged. The period refers to the current house, not to the
        // houses selected in the list.
        QString von = DateToText(VonMaskEdit->date());
        QString bis = DateToText(BisMaskEdit->date());
        try {
            Vars->SetZeitraum(art, von, -1, Vars->AktObjekt, bis);
            if (const auto v = TextToDate(von))
                VonMaskEdit->setDate(*v);
            if (const auto b = TextToDate(bis))
                BisMaskEdit->setDate(*b);
        } catch (const std::exception&) {
            // A house without a billing period keeps the dates shown.
        }
    }
    m_fuellen = false;
}

void THausAbrDlg::ZeitCBoxChange()
{
    // Ignores changes made by the program: before the dialog is prepared, and while another method
    // sets the controls.
    if (!m_gezeigt || m_fuellen)
        return;
    {
        const QSignalBlocker sperre(QTCheckBox);
        // Choosing a period kind ends the quarter selection.
        QTCheckBox->setChecked(false);
    }
    fuelleZeitraum(ZeitCBox->currentIndex());
}

// A date changed by hand is a free period, so the quarter box is unticked and the kind switched
// over. The lock keeps ZeitCBoxChange() from answering that switch.
void THausAbrDlg::datumGeaendert()
{
    if (!m_gezeigt || m_fuellen)
        return;
    m_fuellen = true;
    {
        const QSignalBlocker sperre(QTCheckBox);
        QTCheckBox->setChecked(false);
    }
    ZeitCBox->setCurrentIndex(hausabr::kFreierZeitraum);
    m_fuellen = false;
}

void THausAbrDlg::QTCheckBoxClick()
{
    // Unticking changes nothing: the dates of the quarter stay as a free period. A different
    // quarter or year has no effect either while the box is unticked.
    if (!m_gezeigt || m_fuellen || !QTCheckBox->isChecked())
        return;
    m_fuellen = true;
    ZeitCBox->setCurrentIndex(hausabr::kFreierZeitraum);
    // ZeitCBoxChange() is locked out here, and with the whole period chosen before, the date
    // fields would still be hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{VonLabel, VonMaskEdit, BisLabel, BisMaskEdit})
        w->setVisible(true);
    // The box index starts at 0, the quarter at 1: index 1 with the year 2024 asks for Quartal(2,
    // 2024).
    const auto [von, bis] = hausabr::Quartal(QuartalCBox->currentIndex() + 1, JahrCBox->currentText().toInt());
    // Setting a date emits dateChanged. Without the lock datumGeaendert() would take it for an
    // entry by hand and untick the quarter box at once.
    VonMaskEdit->setDate(von);
    BisMaskEdit->setDate(bis);
    m_fuellen = false;
}

void THausAbrDlg::OKBtnClick()
{
    // The dialog stays open after the message, so the selection can be completed.
    if (AuswahlListe->count() == 0) {
        MsgDlg(QStringLiteral("Die Liste der ausgewählten Häuser ist leer. Bitte wählen Sie mindestens ein Haus aus."),
               mtInformation, 0, mbOK);
        return;
    }
    accept();
}

// OK, Cancel and closing the window all end in done(), so the bounds are saved on each of these
// ways.
void THausAbrDlg::done(int r)
{
    SaveFormBounds(kHausAbrSektion, this);
    QDialog::done(r);
}

// Takes a snapshot of the controls. It also works after the dialog was closed, which the print
// methods rely on.
hausabr::Auswahl THausAbrDlg::Auswahl() const
{
    hausabr::Auswahl a;
    // The type box is empty until the first show and has the index -1; the preset type stands in
    // for it.
    a.art = AbrArtCBox->currentIndex() < 0 ? Art : AbrArtCBox->currentIndex();
    a.sammel = Sammel;
    a.ist = IstBuchRButton->isChecked();
    a.wertDatum = WDatumRadioButton->isChecked();
    a.gutNach = GNCheckBox->isChecked();
    a.mieteNein = MieteCheckBox->isChecked();
    a.bestand = BestandCheckBox->isChecked();
    a.beiMietWeg = MietWegCBox->currentIndex();
    a.nachObjekt = SortCheckBox->isChecked();
    a.sammelTitel = TitelEdit->text();
    a.zeitraumArt = ZeitCBox->currentIndex();
    a.von = VonMaskEdit->date();
    a.bis = BisMaskEdit->date();
    return a;
}

// The houses come in the order of the list. The print loops take list entry i as the text of house
// i, so an entry has to yield a number above 0 for the two to stay in step.
QList<int> THausAbrDlg::GewaehlteHaeuser() const
{
    QList<int> haeuser;
    for (const QString& zeile : AuswahlListen::eintraege(AuswahlListe))
        if (const int onr = hausabr::HausNummer(zeile); onr > 0)
            haeuser << onr;
    return haeuser;
}

void THausAbrDlg::ShowHausAbrechnung()
{
    if (exec() == QDialog::Accepted)
        Ausgeben();
}

void THausAbrDlg::Ausgeben()
{
    // Starts with the stored print mode. The answer goes into m_optionen only if the question was
    // not cancelled.
    bool fragen = m_optionen.erstFragen;
    const hausabr::Auswahl a = Auswahl();
    // The period is derived from the selection, because for the whole period the date fields are
    // hidden.
    const auto [von, bis] = hausabr::Zeitraum(a);
    if (Vars) {
        Vars->ZeitraumVon = QDateTime(von, QTime());
        Vars->ZeitraumBis = QDateTime(bis, QTime());
    }
    if (von > bis) {
        MsgDlg(QStringLiteral("Ungültiger Zeitraum. Bitte Eingabe überprüfen"), mtWarning, 0, mbOK);
        return;
    }
    // A handler set by the caller replaces the question dialog.
    const bool gefragt = DruckModusFrage ? DruckModusFrage(fragen) : TTwoOptDlg::Execute(fragen, parentWidget());
    if (!gefragt)
        return;
    m_zeitraumText = hausabr::BerichtZeitraum(a, ZeitCBox->currentText());
    // Must be set before printing: DruckeBericht() passes it on, and DruckeHausabrechnung() uses
    // it to decide on a common print job.
    m_optionen.erstFragen = fragen;
    if (a.art == hausabr::Hausabrechnung || a.art == hausabr::EinnahmeUeberschuss)
        DruckeHausabrechnung();
    else
        DruckeUstListe();
}

void THausAbrDlg::DruckeHausabrechnung()
{
    if (!U1_DM)
        return;
    // Printed without the report selection, every house and both pages go out as one job on the
    // printer chosen once.
    reports::PrintTarget* lauf = !Ausgabe && !m_optionen.erstFragen && QRDPrWasDlg ? &QRDPrWasDlg()->printTarget() : nullptr;
    // No job was begun in this case, so the return stands before the guard that would finish it.
    if (lauf && !lauf->beginRun())
        return;
    // Finishes the job on every way out from here, including the early return of the collective
    // statement and a caught error. A failure without a text is passed over without a message.
    const auto laufEnde = qScopeGuard([lauf] {
        QString fehler;
        if (lauf && !lauf->finishRun(&fehler) && !fehler.isEmpty())
            MsgDlg(fehler, mtError, 0, mbOK);
    });
    const hausabr::Auswahl a = Auswahl();
    const QList<int> haeuser = GewaehlteHaeuser();
    const bool ue = a.art == hausabr::EinnahmeUeberschuss;
    // The box may be ticked but hidden for this selection, so its visibility rule is tested as
    // well. The surplus statement has no second page.
    const bool zweiteSeite = !ue && a.bestand && hausabr::BestandskontenSichtbar(a);
    reports::QueryDataset& ds = U1_DM->AbrIBQuery;
    ds.close();
    m_erg = {};
    try {
        // A collective statement of a single house takes the loop below and is printed like a
        // normal one, with the sort option left out.
        if (a.sammel && haeuser.size() > 1) {
            // House 0 and an empty house line stand for the whole selection in the title, the
            // header and the print order.
            m_aktHaus = 0;
            m_hausZeile.clear();
            ds.setSql(hausabr::HausAbrSql(haeuser, true, a.nachObjekt));
            // The selected list is sorted, so first and last give the range: for the houses 3, 7
            // and 12 it is 3 to 12. The list itself goes into the SQL above.
            m_param = hausabr::HausAbrParameter(a, haeuser.first(), haeuser.last(), 2);
            hausabrParameterSetzen(ds, m_param);
            {
                // The hourglass while the rows are read, not while a report selection is shown.
                WaitCursor warten;
                ds.open();
            }
            if (!hausabrMitInhalt(ds)) {
                MsgDlg(QStringLiteral("Keine Buchungen im Abrechnungszeitraum. Abrechnung kann nicht erstellt werden."), mtInformation,
                       0, mbOK);
            } else if (ue) {
                hausabrSeitenDrucken(*this, ds, a.nachObjekt ? QStringLiteral("TEARechnung2") : QStringLiteral("TEARechnung"),
                                     QStringLiteral("Sammel-Einnahme/Überschußrechnung"), {}, {});
            } else {
                hausabrSeitenDrucken(*this, ds, QStringLiteral("THausAbr"), QStringLiteral("Sammel-Hausabrechnung"),
                                     zweiteSeite ? QStringLiteral("THausabr2") : QString(), QStringLiteral("Sammel-Hausabrechnung (2)"));
            }
            ds.close();
            return;
        }
        // The text is the same for each house and is set once; in the loop the parameters change
        // and the dataset is opened and closed again.
        ds.setSql(hausabr::HausAbrSql(haeuser, false, false));
        const QStringList zeilen = AuswahlListen::eintraege(AuswahlListe);
        for (int i = 0; i < haeuser.size(); ++i) {
            const int onr = haeuser[i];
            m_aktHaus = onr;
            m_hausZeile = zeilen.value(i);
            // Cleared per house, otherwise the first page would carry the totals left by the
            // second page of the house before.
            m_erg = {};
            m_param = hausabr::HausAbrParameter(a, onr, onr, hausabr::HausTyp(a, Vars ? Vars->GetHausArt(onr) : 0));
            if (Status)
                Status(QStringLiteral("Abrechnung: ") + m_hausZeile);
            hausabrParameterSetzen(ds, m_param);
            {
                // The hourglass while the rows are read, not while a report selection is shown.
                WaitCursor warten;
                ds.open();
            }
            // The message concerns this house alone; the loop goes on with the next one.
            if (!hausabrMitInhalt(ds)) {
                MsgDlg(QStringLiteral("Keine Buchungen im Abrechnungszeitraum. Abrechnung kann nicht erstellt werden."), mtInformation,
                       0, mbOK);
            } else if (ue) {
                hausabrSeitenDrucken(*this, ds, QStringLiteral("TEARechnung"), QStringLiteral("Einnahme/Überschußrechnung"), {}, {});
            } else {
                hausabrSeitenDrucken(*this, ds, QStringLiteral("THausAbr"), QStringLiteral("Hausabrechnung"),
                                     zweiteSeite ? QStringLiteral("THausabr2") : QString(), QStringLiteral("Hausabrechnung (2)"));
            }
            ds.close();
        }
    } catch (const std::exception& e) {
        // An exception ends the loop, so the houses after it are not printed. The dataset is
        // closed for the next run.
        ds.close();
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Abrechnung konnte nicht erstellt werden."), e);
    }
    if (Status)
        Status(QString());
}

// Reads the open rows of the house statement and leaves two formatted totals in m_erg for the next
// header. Needs a dataset without a filter; the current row is set back to the first one, so that
// the printing that follows starts there.
void THausAbrDlg::SetzeBestandsSummen()
{
    if (!U1_DM)
        return;
    reports::QueryDataset& ds = U1_DM->AbrIBQuery;
    QList<hausabr::EaZeile> zeilen;
    for (int i = 0; i < ds.rowCount(); ++i) {
        ds.setCurrentRow(i);
        hausabr::EaZeile z;
        z.ea = int(db::toInt(ds.fieldValue(QStringLiteral("EA"))));
        z.saldo = Money::fromDecimal(db::toDecimal(ds.fieldValue(QStringLiteral("SALDO"))));
        z.saldoGesEk = Money::fromDecimal(db::toDecimal(ds.fieldValue(QStringLiteral("SALDOGES_EK"))));
        z.saldoGesAp = Money::fromDecimal(db::toDecimal(ds.fieldValue(QStringLiteral("SALDOGES_AP"))));
        zeilen << z;
    }
    ds.setCurrentRow(0);
    const auto [erg1, erg2] = hausabr::BestandsSummen(zeilen, Sammel);
    const QString symbol = Vars ? Vars->GeldSymbol : QStringLiteral("€");
    m_erg = {hausabr::Geldtext(erg1, symbol), hausabr::Geldtext(erg2, symbol)};
}

void THausAbrDlg::DruckeUstListe()
{
    if (!U1_DM)
        return;
    const hausabr::Auswahl a = Auswahl();
    const QList<int> haeuser = GewaehlteHaeuser();
    m_erg = {};
    // The range 1 to 999 is a start value that the loop narrows to one house; the collective list
    // keeps it and gets the chosen houses through its SQL.
    m_param = hausabr::HausAbrParameter(a, 1, 999, 2);
    try {
        // Unlike the house statement, the collective form is used here for a single selected house
        // too.
        if (a.sammel) {
            m_aktHaus = 0;
            m_hausZeile.clear();
            reports::QueryDataset& ds = U1_DM->SUstListeIBQuery;
            ds.close();
            ds.setSql(hausabr::UstSummeSql(haeuser));
            ds.setParam(QStringLiteral("DTVON"), db::DbValue(m_param.von));
            ds.setParam(QStringLiteral("DTBIS"), db::DbValue(m_param.bis));
            ds.setParam(QStringLiteral("VON_ONR"), db::DbValue(int64_t(1)));
            ds.setParam(QStringLiteral("BIS_ONR"), db::DbValue(int64_t(999)));
            ds.setParam(QStringLiteral("IST_BUCHHALTUNG"), hausabrJN(a.ist));
            ds.open();
            ZeigeBericht(QStringLiteral("TSUstListe"), QStringLiteral("Sammel UST-Abrechnung"));
            ds.close();
            return;
        }
        reports::QueryDataset& ds = U1_DM->UstListeIBQuery;
        ds.close();
        ds.setSql(hausabr::UstListeSql());
        const QStringList zeilen = AuswahlListen::eintraege(AuswahlListe);
        for (int i = 0; i < haeuser.size(); ++i) {
            const int onr = haeuser[i];
            m_aktHaus = onr;
            m_hausZeile = zeilen.value(i);
            // The same house goes into m_param, which travels with the print order, and into the
            // dataset parameters; both must agree.
            m_param.vonOnr = m_param.bisOnr = onr;
            ds.setParam(QStringLiteral("DTVON"), db::DbValue(m_param.von));
            ds.setParam(QStringLiteral("DTBIS"), db::DbValue(m_param.bis));
            ds.setParam(QStringLiteral("VON_ONR"), db::DbValue(int64_t(onr)));
            ds.setParam(QStringLiteral("BIS_ONR"), db::DbValue(int64_t(onr)));
            ds.setParam(QStringLiteral("IST_BUCHHALTUNG"), hausabrJN(a.ist));
            ds.open();
            // A house without rows gets a message with its number, then the next house follows.
            if (ds.rowCount() == 0)
                MsgDlg(QStringLiteral("Keine Buchungen für Objekt %1 im Abrechnungszeitraum. Abrechnung für dieses Objekt kann nicht "
                                      "erstellt werden.")
                           .arg(onr),
                       mtInformation, 0, mbOK);
            else
                ZeigeBericht(QStringLiteral("TUstListe"), QStringLiteral("Umsatzsteuerabrechnung"));
            ds.close();
        }
    } catch (const std::exception& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Umsatzsteuerliste konnte nicht erstellt werden."), e);
    }
}

// Builds the header from the shared members. The title is passed in, the rest has to be up to
// date: m_zeitraumText from Ausgeben(), m_hausZeile and m_erg from the running print method.
reports::BerichtKopf THausAbrDlg::kopf(const QString& titel) const
{
    reports::BerichtKopf k;
    k.titel = titel;
    k.zeitraum = m_zeitraumText;
    k.haus = m_hausZeile;
    k.erg[0] = m_erg.first;
    k.erg[1] = m_erg.second;
    return k;
}

// Follows the print mode chosen in Ausgeben(): with the report selection or straight to the
// printer.
bool THausAbrDlg::DruckeBericht(const QString& typ, const QString& text)
{
    return ausgeben(typ, hausabr::Titel(Auswahl(), text, m_aktHaus), m_optionen.erstFragen, m_aktHaus);
}

// Asks for the report selection whatever the print mode is; the VAT lists go out this way.
bool THausAbrDlg::ZeigeBericht(const QString& typ, const QString& text)
{
    return ausgeben(typ, hausabr::Titel(Auswahl(), text, m_aktHaus), true, m_aktHaus);
}

// The single way out for reports: everything the output needs is packed into one order, which goes
// to the caller's handler if one is set, otherwise to ausgabeStandard().
bool THausAbrDlg::ausgeben(const QString& typ, const QString& titel, bool fragen, int onr)
{
    Auftrag auftrag{typ, kopf(titel), fragen, onr, m_param};
    return Ausgabe ? Ausgabe(auftrag) : ausgabeStandard(auftrag);
}

bool THausAbrDlg::ausgabeStandard(const Auftrag& a)
{
    if (!QRDPrWasDlg)
        return false;
    QRDPrWasDlg()->WasLabel->setText(a.kopf.titel);
    QRDPrWasDlg()->WasLabel->show();
    // Type and header must be handed over before the dialog is shown or prints on its own.
    QRDPrWasDlg()->SetBerichtTyp(a.typ, a.kopf);
    // With the question, any result but Cancel counts as done; without it the result of printing
    // decides. The lambda holds its own copy of the header.
    const bool ok = a.fragen ? QRDPrWasDlg()->ShowModal() != mrCancel : QRDPrWasDlg()->PrintPrepared([k = a.kopf] { return k; });
    QRDPrWasDlg()->WasLabel->hide();
    return ok;
}

} // namespace kovaro
