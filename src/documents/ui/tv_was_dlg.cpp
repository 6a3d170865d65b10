/*
 * Takes a letter from the choice of a document to the running word processor. StartLetter drives
 * it: it passes the numbers to the recipient dialog, shows this dialog unless a document was
 * preset, lets the recipient dialog run where a data source is needed, files the records and
 * starts the program. The first show reads the remembered folder and fills the list, and closing
 * the dialog stores the folder again. Until that first fill is done, m_reagieren keeps the signals
 * of the folder box and the list from acting.
 */
#include "documents/ui/tv_was_dlg.h"

#include "documents/externe_textverarbeitung.h"
#include "documents/nachweis_satz.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/tv_ordner_box.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/help.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/zuletzt_dokumente.h"
#include "foundation/ui/look.h"
#include "foundation/ui/ribbon_bar.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Names the section under which the constructor restores the window bounds and the destructor
// saves them; both must use the same one.
const QString kTvWasSection = QStringLiteral("TTVWasDlg");
constexpr int kHilfeThema = 34;
/// The merge grid's column with the contact or owner-address number of a row.
constexpr int kNummerSpalte = 190;

// The values are the column indexes of the document list and must match the order of the header
// labels in buildUi.
enum Spalte { SpalteBild = 0, SpalteDokument = 1, SpalteDatum = 2 };

} // namespace

ProgrammStarter& TextverarbeitungStarter()
{
    // One starter for the whole process, returned by reference so that an assignment replaces it
    // everywhere. While it is empty, programmStarten uses starteProgramm.
    static ProgrammStarter starter;
    return starter;
}

TTVWasDlg::TTVWasDlg(TAnWenDlg* anWen, QWidget* parent) : QDialog(parent), m_anWen(anWen)
{
    setObjectName(QStringLiteral("TTVWasDlg"));
    setWindowTitle(QStringLiteral("Textverarbeitung starten"));
    buildUi();
    ApplyLookAndFeel(this);
    KleinsteGroesseSetzen(this, QSize(800, 600));
    resize(minimumSize());
    // Comes after the default size, so that bounds saved earlier can take its place.
    RestoreFormBounds(kTvWasSection, this);
}

TTVWasDlg::~TTVWasDlg()
{
    SaveFormBounds(kTvWasSection, this);
}

void TTVWasDlg::buildUi()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_ribbon = new RibbonBar(this);
    // There is only one tab, so the row of tabs and the application button would have no use.
    m_ribbon->tabBar()->hide();
    m_ribbon->applicationButton()->hide();
    root->addWidget(m_ribbon);
    const int tab = m_ribbon->addTab(QStringLiteral("Textverarbeitung"));
    RibbonGroup* aktion = m_ribbon->addGroup(tab, QStringLiteral("Aktion"));
    WeiterBtn = RibbonBefehl(this, QStringLiteral("WeiterBtn"), QStringLiteral("&Weiter"), QStringLiteral("go-next"),
                             QKeySequence(Qt::CTRL | Qt::Key_W), QStringLiteral("Mit dem gewählten Dokument weiter"));
    AbbruchBtn = RibbonBefehl(this, QStringLiteral("AbbruchBtn"), QStringLiteral("&Abbruch"), QStringLiteral("process-stop"),
                              QKeySequence(Qt::CTRL | Qt::Key_A));
    aktion->addLargeButton(WeiterBtn);
    aktion->addLargeButton(AbbruchBtn);
    RibbonGroup* hilfe = m_ribbon->addGroup(tab, QStringLiteral("Hilfe"));
    HilfeBtn = RibbonBefehl(this, QStringLiteral("HilfeBtn"), QStringLiteral(" &Hilfe"), QStringLiteral("help-contents"),
                            QKeySequence(Qt::Key_F1));
    hilfe->addLargeButton(HilfeBtn);
    connect(WeiterBtn, &QAction::triggered, this, [this] { WeiterClick(); });
    connect(AbbruchBtn, &QAction::triggered, this, [this] { AbbruchClick(); });
    connect(HilfeBtn, &QAction::triggered, this, [] { showHelpTopic(kHilfeThema); });

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 6);
    root->addLayout(body, 1);

    auto* ordnerZeile = new QHBoxLayout;
    cxShellComboBox1 = new TvOrdnerBox;
    cxShellComboBox1->setObjectName(QStringLiteral("cxShellComboBox1"));
    ordnerZeile->addWidget(cxShellComboBox1, 1);
    ordnerZeile->addWidget(new QLabel(QStringLiteral("<- Ordner wechseln")));
    body->addLayout(ordnerZeile);
    // Reloads the list for a folder the user chose. TvOrdnerBox::setOrdner does not emit this
    // signal, so setting the folder in showEvent does not load the list a second time.
    connect(cxShellComboBox1, &TvOrdnerBox::ordnerGewaehlt, this, [this] {
        if (m_reagieren)
            LoadDokumente();
    });

    cxGridDokumentvorlage = new QTreeWidget;
    cxGridDokumentvorlage->setObjectName(QStringLiteral("cxGridDokumentvorlage"));
    cxGridDokumentvorlage->setColumnCount(3);
    cxGridDokumentvorlage->setHeaderLabels({QString(), QStringLiteral("Dokument"), QStringLiteral("Änderungsdatum")});
    cxGridDokumentvorlage->setRootIsDecorated(false);
    cxGridDokumentvorlage->setUniformRowHeights(true);
    cxGridDokumentvorlage->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridDokumentvorlage->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridDokumentvorlage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridDokumentvorlage->setAlternatingRowColors(true);
    cxGridDokumentvorlage->setIconSize(QSize(16, 16));
    cxGridDokumentvorlage->setStyleSheet(QStringLiteral("QTreeWidget::item { height: 24px; }"));
    QHeaderView* kopf = cxGridDokumentvorlage->header();
    kopf->setStretchLastSection(false);
    kopf->setSectionResizeMode(SpalteBild, QHeaderView::Fixed);
    kopf->resizeSection(SpalteBild, 28);
    kopf->setSectionResizeMode(SpalteDokument, QHeaderView::Stretch);
    kopf->setSectionResizeMode(SpalteDatum, QHeaderView::ResizeToContents);
    body->addWidget(cxGridDokumentvorlage, 1);
    connect(cxGridDokumentvorlage, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_reagieren)
            fokusGeaendert();
    });
    // A double click on a row does the same as "Weiter".
    connect(cxGridDokumentvorlage, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (cxGridDokumentvorlage->topLevelItemCount() > 0)
            WeiterClick();
    });

    // The grid's text while the folder lists nothing.
    LabelKeineDokumente = new QLabel(QStringLiteral("<Keine Dokumente in diesem Ordner vorhanden>"),
                                     cxGridDokumentvorlage->viewport());
    // The label is a child of the list's viewport and belongs to no layout, so resizeEvent and
    // LoadDokumente have to set its geometry by hand.
    LabelKeineDokumente->setAlignment(Qt::AlignCenter);
    LabelKeineDokumente->hide();

    cxLabelDoc = new QLabel(QStringLiteral("Dokument öffnen: <kein Dokument>"));
    // File names are shown literally, even if they contain characters that look like markup.
    cxLabelDoc->setTextFormat(Qt::PlainText);
    QFont fett = cxLabelDoc->font();
    fett.setBold(true);
    cxLabelDoc->setFont(fett);
    body->addWidget(cxLabelDoc);

    RadioButtonSeriendruck = new QRadioButton(QStringLiteral("&Seriendruckdatei erstellen && Textverarbeitung starten"));
    RadioButtonKeinSeriendruck = new QRadioButton(QStringLiteral("&Kein Seriendruck, nur Textverarbeitung starten"));
    // Both buttons end up with the dialog as parent, so Qt makes them exclusive without a button
    // group. StartLetter asks only for this one.
    RadioButtonSeriendruck->setChecked(true);
    body->addWidget(RadioButtonSeriendruck);
    body->addWidget(RadioButtonKeinSeriendruck);

    auto* status = new QStatusBar;
    status->setSizeGripEnabled(true);
    StatusLabel = new QLabel(QStringLiteral("Dokumente: 0"));
    status->addWidget(StatusLabel);
    root->addWidget(status);
}

void TTVWasDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LabelKeineDokumente->setGeometry(cxGridDokumentvorlage->viewport()->rect());
    // Keeps the drop-down of the folder box as high as the document list, whatever size the dialog
    // has.
    cxShellComboBox1->setPopupHoehe(cxGridDokumentvorlage->height());
}

void TTVWasDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once. The setup runs only the first time, so a later show
    // keeps the folder, the list and the selection.
    if (!m_ersteAnzeige)
        return;
    m_ersteAnzeige = false;
    const IniFile ini(iniPath(ini::KovaIni));
    // UserBaseDir takes precedence as the default folder; the one derived from SettingsDir is used
    // only when it is empty.
    const QString standard = UserBaseDir.isEmpty() ? TvStandardOrdner(SettingsDir) : UserBaseDir;
    cxShellComboBox1->setOrdner(TvOrdnerLesen(ini, standard));
    LoadDokumente();
    // Set last, so that the selection change during the first fill is ignored; LoadDokumente
    // updates the label itself.
    m_reagieren = true;
}

void TTVWasDlg::LoadDokumente()
{
    QTreeWidget* grid = cxGridDokumentvorlage;
    grid->clear();
    const QIcon bild = ThemeIcon(QStringLiteral("x-office-document"), QStyle::SP_FileIcon);
    const QList<TvDokument> dokumente = TvDokumenteLesen(cxShellComboBox1->ordner());
    for (const TvDokument& d : dokumente) {
        auto* item = new QTreeWidgetItem(grid);
        item->setIcon(SpalteBild, bild);
        item->setText(SpalteDokument, d.name);
        item->setText(SpalteDatum, TvAenderungsText(d.geaendert));
    }
    StatusLabel->setText(QStringLiteral("Dokumente: ") + QString::number(dokumente.size()));
    LabelKeineDokumente->setGeometry(grid->viewport()->rect());
    LabelKeineDokumente->setVisible(dokumente.isEmpty());
    // The first row becomes current, so "Weiter" has a document without a click. An empty folder
    // leaves no current row, and the focus stays where it was.
    if (!dokumente.isEmpty()) {
        grid->setCurrentItem(grid->topLevelItem(0));
        grid->setFocus();
    }
    // Called directly because the signal does not cover every case: during the first fill
    // m_reagieren is still false.
    fokusGeaendert();
}

void TTVWasDlg::fokusGeaendert()
{
    const QTreeWidgetItem* item = cxGridDokumentvorlage->currentItem();
    cxLabelDoc->setText(QStringLiteral("Dokument öffnen: ") +
                        (item ? item->text(SpalteDokument) : QStringLiteral("<kein Dokument>")));
}

QString TTVWasDlg::GewaehltesDokument() const
{
    // Without rows the path is empty, and StartLetter then starts the program without a document.
    // With rows but no current one the first row counts. Folder "/daten/briefe" and row
    // "Mahnung.odt" give "/daten/briefe/Mahnung.odt".
    if (cxGridDokumentvorlage->topLevelItemCount() == 0)
        return {};
    const QTreeWidgetItem* item = cxGridDokumentvorlage->currentItem();
    if (!item)
        item = cxGridDokumentvorlage->topLevelItem(0);
    return QDir(cxShellComboBox1->ordner()).filePath(item->text(SpalteDokument));
}

void TTVWasDlg::WeiterClick()
{
    accept();
}

void TTVWasDlg::AbbruchClick()
{
    reject();
}

void TTVWasDlg::ordnerMerken()
{
    // Before the first show the box has not been given the stored folder yet, and writing now
    // would replace that setting with an empty text.
    if (m_ersteAnzeige)
        return;
    IniFile ini(iniPath(ini::KovaIni));
    // The box shows native separators, the settings keep forward slashes: on Windows "C:\Briefe"
    // is stored as "C:/Briefe".
    TvOrdnerSchreiben(ini, QDir::fromNativeSeparators(cxShellComboBox1->ordner()));
}

void TTVWasDlg::done(int result)
{
    // accept(), reject() and closing the window all pass through here, so the folder is remembered
    // after "Abbruch" too.
    ordnerMerken();
    QDialog::done(result);
}

// --- The letter -----------------------------------------------------------------------------------

void TTVWasDlg::StartLetter(const QString& programPath, int onr, int enr, int bewohnerKnr, int eigentuemerKnr, int eigNr,
                            int kontaktKnr)
{
    // Taken and cleared before the first return, so a preset document applies to this one call
    // even if the letter is cancelled.
    const QString dokument = Dokument;
    Dokument.clear();
    if (!m_anWen)
        return;
    m_anWen->ObjektNr = onr;
    m_anWen->EinheitNr = enr;
    m_anWen->BewohnerKnr = bewohnerKnr;
    m_anWen->EigentuemerKnr = eigentuemerKnr;
    m_anWen->EigNr = eigNr;
    m_anWen->KontaktKnr = kontaktKnr;

    // With a preset document this dialog is not shown, and its radio buttons and DatenquelleFertig
    // play no part: the recipient dialog runs in any case. If it returns false, nothing is filed
    // or started.
    if (!dokument.isEmpty()) {
        // Only the last suffix is dropped: "Mahnung.2.odt" becomes "Mahnung.2".
        m_anWen->VorlageName = QFileInfo(dokument).completeBaseName();
        if (!m_anWen->ExecuteBriefe())
            return;
        WriteNachweise();
        programmStarten(programPath, dokument);
        return;
    }

    if (exec() != QDialog::Accepted)
        return;
    const QString gewaehlt = GewaehltesDokument();
    // Recipients are needed only for a mail merge whose data source the caller has not already
    // written.
    const bool empfaenger = RadioButtonSeriendruck->isChecked() && !DatenquelleFertig;
    if (empfaenger) {
        m_anWen->VorlageName = QFileInfo(gewaehlt).completeBaseName();
        if (!m_anWen->ExecuteBriefe())
            return;
    }
    // Also called when no recipients were asked for; it returns by itself unless the recipient
    // dialog reports that filing was chosen.
    WriteNachweise();
    // Puts the document at the front of the recently used ones; with no document chosen there is
    // nothing to remember.
    if (!gewaehlt.isEmpty())
        ZuletztDateiVorne(zuletztVerwendet(), gewaehlt, QFileInfo(gewaehlt).fileName());
    programmStarten(programPath, gewaehlt);
}

void TTVWasDlg::WriteNachweise()
{
    if (!m_anWen || !m_anWen->NachweisGewaehlt())
        return;
    // The filing dialog goes whether the records could be written or not.
    const auto freigeben = qScopeGuard([this] { m_anWen->NachweisFreigeben(); });
    // Date, subject, remark and folder come from the filing dialog. Without one, today's date and
    // the template's name and addition stand in, and the folder keeps its default.
    BriefNachweisDaten daten;
    if (const TNachweisExpDlg* nw = m_anWen->nachweisDlg()) {
        daten.datum = nw->Datum();
        daten.betreff = nw->Betreff();
        daten.bemerkung = nw->Bemerkung();
        daten.ordner = nw->OrdnerNr;
    } else {
        daten.datum = QDate::currentDate();
        daten.betreff = m_anWen->VorlageName;
        daten.bemerkung = m_anWen->VorlageZusatz;
    }
    const TSerienBrForm& grid = m_anWen->serienBrForm();
    // The callback gives the number in a row of the merge grid; text that is not a number counts
    // as 0.
    const QList<AutoNachweis> saetze =
        BriefNachweise(m_anWen->Werte.EmpfaengerGruppe, m_anWen->BriefZeilen(),
                       [&grid](int i) { return grid.text(i, kNummerSpalte).toInt(); }, daten, QDateTime::currentDateTime());
    // One unit of work spans all records and is committed after the last. An exception skips the
    // commit and is shown but not passed on, so StartLetter still starts the word processor.
    try {
        db::UnitOfWork einheit(MainConnection());
        for (const AutoNachweis& s : saetze)
            NachweisAutomatischAnlegen(MainConnection(), s);
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Nachweise können nicht gespeichert werden."), e);
    }
}

void TTVWasDlg::programmStarten(const QString& programPath, const QString& dokument)
{
    // The configured program, else the word processor found on the system; started with the
    // document as its one argument, never through a shell.
    const bool konfiguriert = !programPath.trimmed().isEmpty();
    // The search for an installed word processor runs only when no path is configured; a path of
    // blanks counts as none.
    const QString programm = TvProgramm(programPath, !konfiguriert && Vars ? Vars->GetWordPath(true) : QString());
    if (programm.isEmpty()) {
        MsgDlg(TvStartFehlerText(ProgrammStartFehler(programm)), mtInformation, 0, mbOK);
        return;
    }
    // A starter that has been set takes precedence over starteProgramm and gets the same program
    // and arguments.
    const ProgrammStarter& eigener = TextverarbeitungStarter();
    const bool gestartet = eigener ? eigener(programm, TvArgumente(dokument)) : starteProgramm(programm, TvArgumente(dokument));
    if (gestartet)
        return;
    // The reason is looked up only after the start failed. If the check finds none, a general text
    // with the program's name is shown, so the message is never without a reason.
    QString grund = ProgrammStartFehler(programm);
    if (grund.isEmpty())
        grund = QStringLiteral("Das Programm \"%1\" ließ sich nicht starten").arg(programm);
    MsgDlg(TvStartFehlerText(grund), mtInformation, 0, mbOK);
}

} // namespace kovaro
