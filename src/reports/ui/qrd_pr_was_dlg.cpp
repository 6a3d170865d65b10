/*
 * Shows the stored layouts of one report kind in a modal dialog and lets the user print, preview,
 * send, design, copy, rename or delete the current one. AufruferModus decides who does the output:
 * in direct mode the buttons run the dialog's own m_designer, in caller mode they only end exec()
 * with a result code and RunBericht or ChooseBericht acts on it. Both ways meet in runCurrent,
 * which takes header and output mode from m_designer.kopf, so these must be set first. m_list owns
 * the rows and the current position; the list widget only mirrors it and is rebuilt by
 * refreshList.
 */
#include "reports/ui/qrd_pr_was_dlg.h"

#include "foundation/db/db_error.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "reports/layout_designer.h"
#include "reports/report_captions.h"
#include "reports/u1_dm.h"
#include "reports/ui/preview_form.h"
#include "reports/ui/qrd_neu_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

SharedDialog<TQRDPrWasDlg> QRDPrWasDlg;

void BerichtWaehlenUndDrucken(const QString& typ, const reports::BerichtKopf& kopf)
{
    if (!QRDPrWasDlg)
        return;
    QRDPrWasDlg()->SetBerichtTyp(typ, kopf);
    QRDPrWasDlg()->ShowModal();
}

namespace {

const QString kQrdPrWasSection = QStringLiteral("Berichtvorein");
const QString kProtected = QStringLiteral(
    "Dieser Bericht ist im Standardlieferumfang von Kovaro enthalten und kann nicht bearbeitet, umbenannt oder "
    "gelöscht werden. Wählen Sie bitte \"Bericht-Neu\", um eine Kopie dieses Berichts zu erstellen. Diese Kopie "
    "kann dann von Ihnen bearbeitet werden.");

// Drops white space at the end only, so " AB  " becomes " AB". LoadBerichte reads the settings key
// from the caller's kind and done() writes it from the stored row's kind; trimming both makes
// padded and unpadded spellings meet in one key.
QString trimRight(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace())
        --n;
    return text.left(n);
}

// The button is made without a parent and gets one when makeGroup puts it into a layout. `style`
// only supplies the icon and does not become the owner.
QToolButton* makeAusgabeButton(const QString& text, const QString& shortcut, QStyle::StandardPixmap icon, QWidget* style)
{
    auto* b = new QToolButton;
    b->setText(text);
    b->setShortcut(QKeySequence(shortcut));
    b->setIcon(style->style()->standardIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // The size hint is read after text, icon and button style are set, as it depends on all three.
    // A hint of 110 gives 110, a hint of 60 gives 84.
    b->setMinimumWidth(std::max(84, b->sizeHint().width()));
    // Never narrower than the caption under the icon.
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return b;
}

// The row layout belongs to the group, so adding a button makes the group its parent. The group
// itself stays without a parent until the dialog's layout takes it in.
QGroupBox* makeGroup(const QString& title, std::initializer_list<QToolButton*> buttons)
{
    auto* group = new QGroupBox(title);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(4, 2, 4, 2);
    for (QToolButton* b : buttons)
        row->addWidget(b);
    return group;
}

} // namespace

// Main_DM is dereferenced here, so it must exist before the first dialog is made. m_designer gets
// the registry from dataModuleDatasets(), the same one in which PrintKontenListe exchanges its
// dataset.
TQRDPrWasDlg::TQRDPrWasDlg(QWidget* parent)
    : QDialog(parent), m_list(Main_DM->IBDatabaseBerichte), m_designer(reports::dataModuleDatasets())
{
    setWindowTitle(QStringLiteral("Bericht auswählen"));
    setMinimumSize(640, 460);
    setMaximumSize(2048, 2048);
    resize(640, 520);

    BitBtnDrucken = makeAusgabeButton(QStringLiteral("&Drucken"), QStringLiteral("Ctrl+D"), QStyle::SP_DialogSaveButton, this);
    BitBtnVorschau = makeAusgabeButton(QStringLiteral("&Vorschau"), QStringLiteral("Ctrl+V"), QStyle::SP_FileDialogContentsView, this);
    BitBtnAbbruch = makeAusgabeButton(QStringLiteral("&Abbruch"), QStringLiteral("Ctrl+A"), QStyle::SP_DialogCancelButton, this);
    BtnEMail = makeAusgabeButton(QStringLiteral("&E-Mail"), QStringLiteral("Ctrl+E"), QStyle::SP_ArrowForward, this);
    BtnFax = makeAusgabeButton(QStringLiteral("&Fax"), QStringLiteral("Ctrl+F"), QStyle::SP_DriveNetIcon, this);
    BtnBericht = makeAusgabeButton(QStringLiteral("Berich&t"), QStringLiteral("Ctrl+T"), QStyle::SP_FileDialogDetailedView, this);
    BtnBearbeiten = makeAusgabeButton(QStringLiteral("&Bearbeiten"), QStringLiteral("Ctrl+B"), QStyle::SP_FileDialogInfoView, this);
    BtnNeu = makeAusgabeButton(QStringLiteral("&Neu"), QStringLiteral("Ctrl+N"), QStyle::SP_FileIcon, this);
    BtnUmbenennen = makeAusgabeButton(QStringLiteral("&Umbenennen"), QStringLiteral("Ctrl+U"), QStyle::SP_FileLinkIcon, this);
    BtnLoeschen = makeAusgabeButton(QStringLiteral("&Löschen"), QStringLiteral("Ctrl+L"), QStyle::SP_TrashIcon, this);

    DruckenGroup = makeGroup(QStringLiteral("Drucken"), {BitBtnDrucken, BitBtnVorschau, BitBtnAbbruch});
    SendenGroup = makeGroup(QStringLiteral("Senden"), {BtnEMail, BtnFax});
    auto* designGroup =
        makeGroup(QStringLiteral("Berichtsdesigner"), {BtnBericht, BtnBearbeiten, BtnNeu, BtnUmbenennen, BtnLoeschen});

    auto* ribbon = new QHBoxLayout;
    ribbon->addWidget(DruckenGroup);
    ribbon->addWidget(SendenGroup);
    ribbon->addWidget(designGroup);
    ribbon->addStretch();

    WasLabel = new QLabel;
    QFont bold = WasLabel->font();
    bold.setBold(true);
    WasLabel->setFont(bold);
    WasLabel->setStyleSheet(QStringLiteral("color: navy;"));
    WasLabel->hide();

    BerichtListe = new QListWidget;
    BerichtListe->setAlternatingRowColors(true);
    BerichtListe->setIconSize(QSize(32, 32));
    BerichtListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BerichtListe->setSelectionMode(QAbstractItemView::SingleSelection);

    m_status = new QStatusBar;
    m_status->setSizeGripEnabled(false);
    m_status->showMessage(QStringLiteral("Wählen Sie bitte den gewünschten Bericht"));

    // Installed on the dialog, the layout makes it the parent of all widgets added below,
    // including the groups in the nested ribbon; none of them needs a delete.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(ribbon);
    layout->addWidget(WasLabel);
    layout->addWidget(BerichtListe, 1);
    layout->addWidget(m_status);
    // Never narrower than its button groups, whose captions must stay whole.
    setMinimumWidth(std::max(minimumWidth(), layout->minimumSize().width()));
    resize(std::max(width(), minimumWidth()), height());

    connect(BitBtnDrucken, &QToolButton::clicked, this, &TQRDPrWasDlg::DruckenClick);
    connect(BitBtnVorschau, &QToolButton::clicked, this, &TQRDPrWasDlg::VorschauClick);
    connect(BitBtnAbbruch, &QToolButton::clicked, this, &TQRDPrWasDlg::AbbruchClick);
    connect(BtnEMail, &QToolButton::clicked, this, [this] { SetAusgabe(AusgabeEMail); });
    connect(BtnFax, &QToolButton::clicked, this, [this] { SetAusgabe(AusgabeFax); });
    connect(BtnBericht, &QToolButton::clicked, this, &TQRDPrWasDlg::BerichtClick);
    connect(BtnBearbeiten, &QToolButton::clicked, this, &TQRDPrWasDlg::BerichtClick);
    connect(BtnNeu, &QToolButton::clicked, this, &TQRDPrWasDlg::NeuClick);
    connect(BtnUmbenennen, &QToolButton::clicked, this, &TQRDPrWasDlg::UmbenennenClick);
    connect(BtnLoeschen, &QToolButton::clicked, this, &TQRDPrWasDlg::LoeschenClick);
    // Clearing and refilling the widget also changes its current row. Without the m_filling check,
    // the row -1 reported during clear() would overwrite the position in m_list that refreshList
    // restores at its end.
    connect(BerichtListe, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            m_list.setCurrent(row);
    });
    // A double click takes the same way as the preview button, so in caller mode it ends the
    // dialog with mrOk.
    connect(BerichtListe, &QListWidget::itemDoubleClicked, this, &TQRDPrWasDlg::VorschauClick);

    reports::SetUpReportComponent(m_designer);
    m_designer.setPrintTarget(&m_defaultPrinter);
}

TQRDPrWasDlg::~TQRDPrWasDlg()
{
    QRDPrWasDlg.forget(this);
}

// Null brings back the dialog's own printer. The engine thus keeps a target at all times, which
// printTarget() relies on when it dereferences the pointer.
void TQRDPrWasDlg::setPrintTarget(reports::PrintTarget* target)
{
    m_designer.setPrintTarget(target ? target : &m_defaultPrinter);
}

// Closing in direct mode also closes m_list, so each new showing needs this call again. The whole
// header is replaced, including an output mode left from an earlier run.
void TQRDPrWasDlg::SetBerichtTyp(const QString& typ, const reports::BerichtKopf& kopf)
{
    AufruferModus = false;
    m_designer.kopf = kopf;
    LoadBerichte(typ);
}

void TQRDPrWasDlg::LoadBerichte(const QString& typ)
{
    Typ = typ;
    try {
        // A failed open is reported and the method still goes on, so that the widget is rebuilt
        // from what m_list holds instead of keeping the rows of the previous kind.
        m_list.open(typ);
    } catch (const db::DbError& e) {
        showDbError(e);
    }
    // -1 means that no layout is remembered for this kind; the current row then stays as open()
    // left it.
    const int nr = kovaIni().ReadInteger(kQrdPrWasSection, trimRight(typ), -1);
    if (nr != -1)
        m_list.locate(nr);
    refreshList();
}

void TQRDPrWasDlg::refreshList()
{
    m_filling = true;
    BerichtListe->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const reports::StoredLayout& l : m_list.rows()) {
        auto* item = new QListWidgetItem(icon, l.name);
        // A height of 40 leaves the 32 pixel icon some room above and below.
        item->setSizeHint(QSize(0, 40));
        BerichtListe->addItem(item);
    }
    BerichtListe->setCurrentRow(m_list.current());
    m_filling = false;
}

// exec() returns once for each button press. mrOk (preview or sending) runs the caller's component
// and shows the dialog again, mrYes prints and ends the loop, and other results just end it.
// runCurrent needs the current row after exec() has returned, which is why done() leaves the list
// open in caller mode and it is closed here.
int TQRDPrWasDlg::RunBericht(const QString& typ, reports::ReportEngine* designer, const reports::BerichtKopf& kopf)
{
    AufruferModus = true;
    m_designer.kopf = kopf;
    LoadBerichte(typ);
    if (!designer)
        return exec();
    int result;
    do {
        result = exec();
        if (result == mrYes)
            runCurrent(*designer, false);
        else if (result == mrOk)
            runCurrent(*designer, true);
    } while (result == mrOk);
    storeChoice();
    m_list.close();
    return result;
}

int TQRDPrWasDlg::ChooseBericht(const QString& typ, reports::ReportEngine* designer, int nurVorschau,
                                const reports::BerichtKopf& kopf)
{
    // Set before the first exec(), since runCurrent copies this header into the caller's component
    // and the buttons write their output mode into it.
    m_designer.kopf = kopf;
    if (Vars)
        Vars->NurVorschau = nurVorschau != 0;
    // The same dialog instance serves all modes, so the changed captions, shortcut and icon last
    // only for this call and are put back below.
    DruckenGroup->setTitle(QStringLiteral("Funktion"));
    BitBtnDrucken->setText(QStringLiteral("&Auswahl"));
    BitBtnDrucken->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    BitBtnDrucken->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    // Has to be set before exec(), because showEvent reads it to hide the sending group.
    m_chooseOnly = true;
    BitBtnVorschau->show();
    AufruferModus = true;
    LoadBerichte(typ);

    int result;
    if (designer) {
        do {
            result = exec();
            // Only previews are run here. mrYes leaves the loop without output, and the caller
            // finds the choice in GewaehlteNr and GewaehlterName.
            if (result == mrOk)
                runCurrent(*designer, true);
        } while (result == mrOk);
        storeChoice();
        m_list.close();
    } else {
        // Without a component the dialog shows once and m_list stays open, so the caller can still
        // read the chosen layout from it.
        result = exec();
    }

    DruckenGroup->setTitle(QStringLiteral("Drucken"));
    BitBtnDrucken->setText(QStringLiteral("&Drucken"));
    BitBtnDrucken->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    BitBtnDrucken->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_chooseOnly = false;
    SendenGroup->show();
    if (Vars)
        Vars->NurVorschau = false;
    return result;
}

// The mode goes into the header first, because runCurrent hands that header on: at once in direct
// mode, after exec() has returned mrOk in caller mode.
void TQRDPrWasDlg::SetAusgabe(int modus)
{
    m_designer.kopf.ausgabe = modus;
    if (AufruferModus)
        done(mrOk);
    else
        runCurrent(m_designer, true);
}

void TQRDPrWasDlg::DruckenClick()
{
    // Set anew on each press, since an earlier e-mail or fax press leaves its mode in the same
    // header.
    m_designer.kopf.ausgabe = AusgabeDrucken;
    if (!AufruferModus && BitBtnVorschau->isEnabled())
        runCurrent(m_designer, false);
    // mrYes reports the button, not the outcome: a cancelled print dialog in direct mode ends with
    // it too.
    done(mrYes);
}

void TQRDPrWasDlg::VorschauClick()
{
    m_designer.kopf.ausgabe = AusgabeDrucken;
    if (AufruferModus)
        done(mrOk);
    else
        runCurrent(m_designer, true);
}

void TQRDPrWasDlg::AbbruchClick()
{
    done(mrCancel);
}

// QDialog comes here on Escape and on closing the window. Its own version would return
// QDialog::Rejected, while callers compare with the mr codes.
void TQRDPrWasDlg::reject()
{
    done(mrCancel);
}

// Buttons, Escape and window closing all end here, so the choice is stored whichever way the
// dialog goes.
void TQRDPrWasDlg::done(int r)
{
    // Closing, whichever way: remember the layout for its kind.
    if (const reports::StoredLayout* row = m_list.currentRow()) {
        // A settings file that cannot be written must not keep the dialog open: the error is shown
        // and closing goes on.
        try {
            kovaIni().WriteInteger(kQrdPrWasSection, trimRight(row->typ), int(row->nr));
        } catch (const std::exception& e) {
            MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
        }
    }
    // Comes before close(), as it reads the current row from the list.
    storeChoice();
    if (!AufruferModus)
        m_list.close();
    QDialog::done(r);
}

// Copies number and name, so the choice outlives the closed list. Without a current row they
// become -1 and an empty string.
void TQRDPrWasDlg::storeChoice()
{
    const reports::StoredLayout* row = m_list.currentRow();
    GewaehlteNr = row ? row->nr : -1;
    GewaehlterName = row ? row->name : QString();
}

void TQRDPrWasDlg::showEvent(QShowEvent* e)
{
    // Batch output and the statement dialogs send by their own means.
    SendenGroup->setVisible(!m_chooseOnly && !(Vars && (Vars->AbrDialogOffen || Vars->AbrAuswOffen)));
    // Asked at each showing, so a designer registered after the dialog was built still enables
    // both buttons.
    const bool designer = bool(reports::layoutDesigner());
    BtnBericht->setEnabled(designer);
    BtnBearbeiten->setEnabled(designer);
    QDialog::showEvent(e);
}

// A missing row counts as number 0 and is therefore protected. With a limit of 1000, number 999 is
// refused and 1000 is let through. Callers may dereference the current row after a false result.
bool TQRDPrWasDlg::isProtected()
{
    const reports::StoredLayout* row = m_list.currentRow();
    if ((row ? row->nr : 0) >= reports::ReportLayoutList::kFirstUserNr)
        return false;
    MsgDlg(kProtected, mtInformation, 0, mbOK);
    return true;
}

void TQRDPrWasDlg::BerichtClick()
{
    if (m_list.isEmpty()) {
        MsgDlg(QStringLiteral("Kein Bericht vorhanden bzw. ausgewählt."), mtInformation, 0, mbOK);
        return;
    }
    if (isProtected())
        return;
    designCurrent();
}

void TQRDPrWasDlg::designCurrent()
{
    const reports::LayoutDesigner& designer = reports::layoutDesigner();
    const reports::StoredLayout* row = m_list.currentRow();
    if (!designer || !row)
        return;
    // A copy, so that number and name stay valid whatever happens to the rows of m_list while the
    // designer is open.
    const reports::StoredLayout layout = *row;
    try {
        QString text = m_list.layoutText(layout.nr);
        // The text is written back only when the designer returns true; otherwise the stored
        // layout stays as it was.
        if (designer(text, layout.name + QStringLiteral("   Bericht: ") + QString::number(layout.nr), m_designer.kopf))
            m_list.setLayoutText(layout.nr, text);
    } catch (const std::exception& e) {
        showDbError(e);
    }
}

void TQRDPrWasDlg::NeuClick()
{
    if (m_list.isEmpty()) {
        MsgDlg(QStringLiteral("Die Berichtedatenbank ist beschädigt."), mtWarning, 0, mbOK);
        return;
    }
    TQRDNeuDlg neu(this);
    // The source may be another layout than the current one, so the copy below is taken from
    // neu.QuellNr.
    if (!neu.Execute(m_list.rows(), m_list.currentRow()->nr))
        return;
    try {
        const QString text = m_list.layoutText(neu.QuellNr);
        m_list.append(neu.Name(), text);
    } catch (const std::exception& e) {
        showDbError(e);
        return;
    }
    refreshList();
    // Works on the current row of m_list and so relies on append() having made the new copy
    // current. A failed append has returned before, which keeps the source from being opened in
    // its place.
    designCurrent();
}

void TQRDPrWasDlg::UmbenennenClick()
{
    if (m_list.isEmpty()) {
        TaskDialog(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), QString(), QString(),
                   tkInformation, mbOK);
        return;
    }
    if (isProtected())
        return;
    const reports::StoredLayout row = *m_list.currentRow();
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Name des Berichts"), QStringLiteral("Neuer Name:"),
                                               QLineEdit::Normal, row.name, &ok);
    if (!ok)
        return;
    if (name.isEmpty()) {
        MsgDlg(QStringLiteral("Es wurde kein neuer Name eingegeben. Der Bericht wurde nicht umbenannt."), mtInformation,
               0, mbOK);
        return;
    }
    try {
        m_list.rename(row.nr, name);
    } catch (const std::exception& e) {
        showDbError(e);
    }
    // Runs after a failed rename too, so the widget again shows what m_list holds.
    refreshList();
}

void TQRDPrWasDlg::LoeschenClick()
{
    // Covers the empty list as well, since no row counts as protected; the dereference below
    // therefore has a row.
    if (isProtected())
        return;
    const reports::StoredLayout row = *m_list.currentRow();
    if (MsgDlg(QStringLiteral("Wollen Sie den Bericht \"%1\" wirklich löschen?").arg(row.name), mtConfirmation, 0,
               mbYesNo) != mrYes)
        return;
    try {
        m_list.remove(row.nr);
    } catch (const std::exception& e) {
        showDbError(e);
    }
    refreshList();
}

// Shared by both modes: `designer` is either m_designer or the caller's component. False covers no
// current row, a cancelled print dialog and a failure; only a failure brings a message.
bool TQRDPrWasDlg::runCurrent(reports::ReportEngine& designer, bool preview)
{
    const reports::StoredLayout* row = m_list.currentRow();
    if (!row)
        return false;
    // The caller's component runs with the header handed to this dialog, and with the layout's name.
    designer.kopf = m_designer.kopf;
    designer.layoutName = row->name;
    QString error;
    // The selection shows itself again after a preview: the preview is used before that.
    const TPreviewForm::AufruferWartet wartet;
    // A caller's component without a printer of its own prints where this dialog prints (the
    // print dialog's choice); only for this run, the dialog may go before the component does.
    const bool leihtDrucker = !preview && !designer.printTarget();
    if (leihtDrucker)
        designer.setPrintTarget(m_designer.printTarget());
    // Takes the borrowed printer back on each way out, including the return inside the try block.
    // A component with a printer of its own is left alone.
    const auto zurueck = qScopeGuard([&designer, leihtDrucker] {
        if (leihtDrucker)
            designer.setPrintTarget(nullptr);
    });
    try {
        const QString text = m_list.layoutText(row->nr);
        if (preview ? designer.preview(text, &error) : designer.print(text, &error))
            return true;
        if (!error.isEmpty()) // empty: the print dialog was cancelled
            MsgDlg(error, mtError, 0, mbOK);
    } catch (const std::exception& e) {
        showDbError(e);
    }
    return false;
}

void TQRDPrWasDlg::showDbError(const std::exception& e)
{
    MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
}

// Needs a list opened before by LoadBerichte or one of the entries that call it, and does not show
// the dialog. The row is checked first, so `prepare` does not run its queries for nothing; an
// empty function gives a default header.
bool TQRDPrWasDlg::PrintPrepared(const std::function<reports::BerichtKopf()>& prepare)
{
    if (!m_list.currentRow())
        return false;
    try {
        m_designer.kopf = prepare ? prepare() : reports::BerichtKopf();
        return runCurrent(m_designer, false);
    } catch (const std::exception& e) {
        showDbError(e);
    }
    return false;
}

// The dataset is exchanged in the registry before the dialog shows, because direct mode prints
// while ShowModal() is still running. With `konten` null, the dataset registered so far serves the
// run.
int TQRDPrWasDlg::PrintKontenListe(reports::ReportDataset* konten, const QString& heading, const QString& houseCaption,
                                   bool vorlage)
{
    const QString name = QStringLiteral("KontenIBDataSet");
    reports::DatasetRegistry& registry = reports::dataModuleDatasets();
    reports::ReportDataset* before = registry.find(name);
    if (konten)
        registry.add(name, konten);
    reports::BerichtKopf kopf;
    kopf.erg[0] = heading;
    if (!vorlage)
        kopf.haus = houseCaption;
    SetBerichtTyp(vorlage ? QStringLiteral("TBStammKto") : QStringLiteral("BKtoListEdDlg"), kopf);
    const int result = ShowModal();
    // Puts back what was registered before, so the registry does not keep a pointer to the
    // caller's dataset after this call.
    registry.add(name, before);
    return result;
}

} // namespace kovaro
