/*
 * Edits one device record in a tabbed dialog: master data, twelve free fields, service contacts,
 * documents, photos and appointments. NewGeraet inserts a row first and then runs EditGeraet,
 * which holds the record, loads m_satz and m_tech, keeps copies of both for change detection, and
 * lets Vorbereiten fill the widgets. Text input stays in the widgets until SaveGeraet collects it,
 * and contacts go straight into m_satz, but document and photo commands reach the database at
 * once. Every way of closing passes through done, which decides from m_satz.nr, NeuesGeraet and
 * geaendert whether to ask first. m_guard mutes the combo and list handlers during refills.
 */
#include "masterdata/ui/lieg_ed_dlg.h"

#include "foundation/date_routines.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/pfad_label.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"
#include "masterdata/dm_3.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "masterdata/ui/lieg_list_dlg.h"
#include "masterdata/ui/view_form.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kLiegEdKeinEintrag = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
const QString kKeinBild =
    QStringLiteral("Sie haben noch kein Bild mit \"Neu\" hinzugefügt bzw. das Bild ist nicht mehr a.a.Ort.");
const QString kLiegEdNichtVerfuegbar = QStringLiteral("Noch nicht verfügbar");

/// A label that reports double clicks (the technical labels are renamed that way).
class KlickLabel : public QLabel
{
public:
    // Takes a callback instead of offering a signal: without Q_OBJECT the class cannot declare
    // signals of its own.
    KlickLabel(const QString& text, std::function<void()> doppelklick) : QLabel(text), m_doppelklick(std::move(doppelklick)) {}

protected:
    // Calls the callback unchecked, and an empty std::function would throw here, so a label must
    // be built with a real one.
    void mouseDoubleClickEvent(QMouseEvent*) override { m_doppelklick(); }

private:
    std::function<void()> m_doppelklick;
};

// The first entry of a filter string is the one the file dialog starts with: pictures for photos,
// the combined document filter for the other kind.
QString dateiFilter(Geraete::DateiArt art)
{
    if (art == Geraete::DateiArt::Foto)
        return QStringLiteral("Bilder (*.bmp *.jpg *.jpeg *.png);;Alle Dateien (*)");
    return QStringLiteral("Alle (*.doc *.xls *.pdf *.txt);;Dokumente (*.doc);;Excel Arbeitsblätter (*.xls);;"
                          "PDF-Dokumente (*.pdf);;Text-Dokumente (*.txt)");
}

// Compares the fields a user can change and leaves out nr. geaendert relies on it, so a new
// editable field of GeraetSatz has to be added here or its changes close without a question.
bool operator==(const GeraetSatz& a, const GeraetSatz& b)
{
    return a.onr == b.onr && a.enr == b.enr && a.bezeichnung == b.bezeichnung && a.notiz == b.notiz &&
           a.modell == b.modell && a.snr == b.snr && a.geraetename == b.geraetename && a.eigentum == b.eigentum &&
           a.geraetestatus == b.geraetestatus && a.kaufdatum == b.kaufdatum && a.baujahr == b.baujahr &&
           a.kontakte == b.kontakte;
}

} // namespace

// One set for the whole program, made on first use. Entries for appointments and certificates have
// to be assigned before a dialog is constructed, because buildTerminSeite looks at them once to
// enable its buttons.
GeraeteCallSites& TLiegEdDlg::callSites()
{
    static GeraeteCallSites sites;
    return sites;
}

// Builds the pages once and installs default versions of the interactive steps as std::function
// members, so a caller can replace a prompt without touching the commands that use it. liste may
// be null; Vorbereiten checks for that.
TLiegEdDlg::TLiegEdDlg(TLiegListDlg* liste, QWidget* parent) : QDialog(parent), m_liste(liste)
{
    setWindowTitle(QStringLiteral("Gerätedaten"));
    ApplyLookAndFeel(this);
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildKnoepfe());
    PageControl = new QTabWidget;
    PageControl->addTab(buildStammSeite(), QStringLiteral("Gerätedaten"));
    PageControl->addTab(buildTechSeite(), QStringLiteral("Technische Daten"));
    PageControl->addTab(buildServiceSeite(), QStringLiteral("Service Informationen"));
    PageControl->addTab(buildDateiSeite(Geraete::DateiArt::Dokument), QStringLiteral("Dokumente"));
    PageControl->addTab(buildDateiSeite(Geraete::DateiArt::Foto), QStringLiteral("Fotos"));
    PageControl->addTab(buildTerminSeite(), QStringLiteral("Termine/Nachweise"));
    root->addWidget(PageControl, 1);
    setFixedSize(760, 560);

    // Returns nullopt on cancel and an empty string when the user confirms an empty text; the
    // callers abort only on the former.
    BeschreibungFragen = [this](const QString& titel, const QString& vorgabe) -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(this, titel, QStringLiteral("Beschreibung: "), QLineEdit::Normal, vorgabe, &ok);
        return ok ? std::optional(t) : std::nullopt;
    };
    DateiWaehlen = [this](Geraete::DateiArt art, const QString& vorgabe) -> std::optional<QString> {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Datei öffnen"), vorgabe, dateiFilter(art));
        // The file dialog reports a cancel as an empty string, which becomes nullopt here.
        return f.isEmpty() ? std::nullopt : std::optional(f);
    };
    FeldnameFragen = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(this, QStringLiteral("Name des Feldes ändern"), QString(), QLineEdit::Normal,
                                                QString(), &ok);
        return ok ? std::optional(t) : std::nullopt;
    };
    KontaktWaehlen = [](int knr, bool lieferanten) -> std::optional<int> {
        TLiefListDlg* liste = LiefListDlg();
        if (!liste)
            return std::nullopt;
        // The list is shared and keeps its fields between calls, so what matters is set anew.
        // LiefKNR takes precedence over KNR for the starting row and is therefore cleared.
        liste->KNR = knr;
        liste->LiefKNR = 0;
        liste->Lieferanten = lieferanten;
        liste->OKBtn->setText(QStringLiteral("Auswählen"));
        const bool ok = liste->exec() == QDialog::Accepted;
        // Puts the shared list back into its management state, caption and contact mode, for the
        // next caller. This has to happen after a cancel too, so it comes before the result is
        // evaluated.
        liste->OKBtn->setText(QStringLiteral("&Zurück"));
        liste->Lieferanten = false;
        return ok ? std::optional(liste->KNR) : std::nullopt;
    };
    // Sizes the viewer from the unscaled picture plus a margin: a picture of 800 x 600 opens a
    // window of 808 x 640.
    Originalgroesse = [this](const QImage& bild, const QString& titel) {
        TViewForm view(this);
        view.resize(bild.width() + 8, bild.height() + 40);
        view.Zeigen(bild, titel);
        view.exec();
    };
}

// The hooks in DM_3 capture this dialog, so they are cleared here; a later call would otherwise
// run on a destroyed object.
TLiegEdDlg::~TLiegEdDlg()
{
    vorschauSchliessen();
    if (DM_3) {
        DM_3->ShowFoto = nullptr;
        DM_3->ShowDokument = nullptr;
    }
}

QWidget* TLiegEdDlg::buildKnoepfe()
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton* speichern = AddDialogButton(this, row, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                             QKeySequence(Qt::CTRL | Qt::Key_S));
    QPushButton* abbruch = AddDialogButton(this, row, QStringLiteral("&Abbruch"), QStringLiteral("AbbruchBtn"),
                                           QKeySequence(Qt::CTRL | Qt::Key_A));
    QPushButton* drucken = AddDialogButton(this, row, QStringLiteral("Drucken"), QStringLiteral("DruckenBtn"),
                                           QKeySequence(Qt::CTRL | Qt::Key_D));
    row->addStretch();
    AddHelpButton(this, row, 438);
    // Closes only after a successful save. With a missing house or a database error the dialog
    // stays open with the input intact.
    connect(speichern, &QPushButton::clicked, this, [this] {
        if (SaveGeraet())
            accept();
    });
    connect(abbruch, &QPushButton::clicked, this, &TLiegEdDlg::AbbruchClick);
    connect(drucken, &QPushButton::clicked, this, &TLiegEdDlg::DruckenClick);
    return w;
}

// Creates the widgets only; Vorbereiten fills them for each record. The category list is fixed
// here, while house and unit lists depend on the record and are filled there.
QWidget* TLiegEdDlg::buildStammSeite()
{
    auto* w = new QWidget;
    auto* aussen = new QVBoxLayout(w);
    auto* form = new QFormLayout;
    aussen->addLayout(form);
    aussen->addStretch();
    HausCombo = new QComboBox;
    EinheitCombo = new QComboBox;
    BezeichnungEdit = new TEnterEdit;
    BezeichnungEdit->setMaxLength(80);
    NotizEdit = new QPlainTextEdit;
    NotizEdit->setMaximumHeight(110);
    ModellEdit = new TEnterEdit;
    ModellEdit->setMaxLength(120);
    SnrEdit = new TEnterEdit;
    SnrEdit->setMaxLength(80);
    KaufdatumEdit = new TEnterEdit;
    SetEditMask(KaufdatumEdit, QStringLiteral("99.99.9999;_"));
    KaufdatumEdit->setMaximumWidth(110);
    KategorieCombo = new QComboBox;
    KategorieCombo->addItem(kGeraeteAlle);
    KategorieCombo->addItems(GeraeteKategorien());
    BaujahrEdit = new TEnterEdit;
    BaujahrEdit->setMaxLength(4);
    BaujahrEdit->setMaximumWidth(60);
    form->addRow(QStringLiteral("Objekt:"), HausCombo);
    form->addRow(QStringLiteral("Einheit:"), EinheitCombo);
    form->addRow(QStringLiteral("Bezeichnung:"), BezeichnungEdit);
    form->addRow(QStringLiteral("Notiz:"), NotizEdit);
    form->addRow(QStringLiteral("Typ/Modell:"), ModellEdit);
    form->addRow(QStringLiteral("SerienNr.:"), SnrEdit);
    form->addRow(QStringLiteral("Kaufdatum:"), KaufdatumEdit);
    form->addRow(QStringLiteral("Kategorie:"), KategorieCombo);
    form->addRow(QStringLiteral("Baujahr:"), BaujahrEdit);
    // Connected while both combos are still empty. Later refills emit the same signal, so the
    // handlers have to check m_guard.
    connect(HausCombo, &QComboBox::currentIndexChanged, this, &TLiegEdDlg::HausGeaendert);
    connect(EinheitCombo, &QComboBox::currentIndexChanged, this, &TLiegEdDlg::EinheitGeaendert);
    connect(BaujahrEdit, &QLineEdit::editingFinished, this, &TLiegEdDlg::BaujahrVerlassen);
    return w;
}

QWidget* TLiegEdDlg::buildTechSeite()
{
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    grid->addWidget(new QLabel(QStringLiteral("Doppelklicken Sie auf die Bezeichnung (z.B. Frei) um diese zu ändern")), 0, 0, 1, 4);
    for (int n = 0; n < 12; ++n) {
        // n counts from 0 here, whereas FeldnameAendern numbers the fields from 1. The lambda
        // copies n because it outlives the loop.
        FreiLabel[size_t(n)] = new KlickLabel(QStringLiteral("Frei"), [this, n] { FeldnameAendern(n + 1); });
        FreiLabel[size_t(n)]->setMinimumWidth(130);
        FreiEdit[size_t(n)] = new TEnterEdit;
        FreiEdit[size_t(n)]->setMaxLength(n == 4 ? 82 : 80);
        // Arranges the fields as two blocks of six, each a label column and an edit column, below
        // the hint in row 0. Field n = 7 gets row 1 + 7 % 6 = 2 and column (7 / 6) * 2 = 2, with
        // its edit in column 3.
        const int zeile = 1 + n % 6;
        const int spalte = (n / 6) * 2;
        grid->addWidget(FreiLabel[size_t(n)], zeile, spalte);
        grid->addWidget(FreiEdit[size_t(n)], zeile, spalte + 1);
    }
    grid->setRowStretch(7, 1);
    return w;
}

QWidget* TLiegEdDlg::buildServiceSeite()
{
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    const QIcon lupe = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    const QIcon weg = style()->standardIcon(QStyle::SP_DialogDiscardButton);
    // The row index i is the role number throughout: it selects the entry in GeraeteRollen, the
    // label and the slot in m_satz.kontakte. Reordering the roles would attach stored contacts to
    // other captions.
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(GeraeteRollen()[size_t(i)].caption)), i, 0);
        KontaktLabel[size_t(i)] = new QLabel;
        KontaktLabel[size_t(i)]->setFrameShape(QFrame::StyledPanel);
        KontaktLabel[size_t(i)]->setMinimumWidth(300);
        grid->addWidget(KontaktLabel[size_t(i)], i, 1);
        auto* waehlen = new QPushButton(lupe, QString());
        waehlen->setToolTip(QStringLiteral("Kontakt auswählen"));
        auto* entfernen = new QPushButton(weg, QString());
        entfernen->setToolTip(QStringLiteral("Kontakt entfernen"));
        grid->addWidget(waehlen, i, 2);
        grid->addWidget(entfernen, i, 3);
        connect(waehlen, &QPushButton::clicked, this, [this, i] { PickKontakt(i); });
        connect(entfernen, &QPushButton::clicked, this, [this, i] { RemoveKontakt(i); });
    }
    StatusCombo = new QComboBox;
    // Editable, so that setCurrentText in Vorbereiten can show a stored status that is not in the
    // list. A read-only combo would ignore such a text and keep its old selection.
    StatusCombo->setEditable(true);
    StatusCombo->addItems(GeraeteStatus());
    EigentumCombo = new QComboBox;
    EigentumCombo->setEditable(true);
    EigentumCombo->addItems(GeraeteEigentum());
    grid->addWidget(new QLabel(QStringLiteral("Gerätestatus:")), 6, 0);
    grid->addWidget(StatusCombo, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("Besitzstatus:")), 7, 0);
    grid->addWidget(EigentumCombo, 7, 1);
    grid->setRowMinimumHeight(5, 16);
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(1, 1);
    return w;
}

// Builds the page for documents or photos from the same parts; the kind is captured by the
// handlers and passed on to the shared Datei commands. Only the photo page has a picture area, and
// only the document page has the preview button.
QWidget* TLiegEdDlg::buildDateiSeite(Geraete::DateiArt art)
{
    const bool foto = art == Geraete::DateiArt::Foto;
    auto* w = new QWidget;
    auto* root = new QHBoxLayout(w);
    auto* links = new QVBoxLayout;
    auto* liste = new QListWidget;
    links->addWidget(new QLabel(QStringLiteral("Beschreibung")));
    links->addWidget(liste, 1);
    auto* ortZeile = new QHBoxLayout;
    ortZeile->addWidget(new QLabel(QStringLiteral("Ort:")));
    auto* ort = new PfadLabel;
    ortZeile->addWidget(ort, 1);
    links->addLayout(ortZeile);
    auto* knoepfe = new QGridLayout;
    int knopfNr = 0;
    const auto knopf = [&](const QString& titel, std::function<void()> f) {
        auto* b = new QPushButton(titel);
        connect(b, &QPushButton::clicked, this, f);
        // Places the buttons three to a row in order of creation: the fifth, knopfNr 4, lands in
        // row 1, column 1.
        knoepfe->addWidget(b, knopfNr / 3, knopfNr % 3);
        ++knopfNr;
    };
    knopf(QStringLiteral("&Neu"), [this, art] { DateiNeu(art); });
    knopf(QStringLiteral("&Ändern"), [this, art] { DateiAendern(art); });
    knopf(QStringLiteral("&Löschen"), [this, art] { DateiLoeschen(art); });
    knopf(QStringLiteral("&Anderer Ort"), [this, art] { DateiAndererOrt(art); });
    if (foto)
        knopf(QStringLiteral("&Originalgrösse"), [this] { OriginalgroesseClick(); });
    else
        knopf(QStringLiteral("&Vorschau"), [this] { VorschauClick(); });
    links->addLayout(knoepfe);
    root->addLayout(links, 1);

    // With this policy Qt builds the context menu from the actions added to the list widget, so no
    // menu code is needed.
    liste->setContextMenuPolicy(Qt::ActionsContextMenu);
    std::vector<std::pair<QString, std::function<void()>>> menue = {
        {QStringLiteral("Neu"), [this, art] { DateiNeu(art); }},
        {QStringLiteral("Löschen"), [this, art] { DateiLoeschen(art); }},
        {QStringLiteral("Beschreibung ändern"), [this, art] { DateiAendern(art); }},
        {QStringLiteral("Ort ändern"), [this, art] { DateiAndererOrt(art); }},
    };
    if (foto)
        menue.emplace_back(QStringLiteral("Originalgrösse"), [this] { OriginalgroesseClick(); });
    for (const auto& [titel, f] : menue) {
        auto* a = new QAction(titel, liste);
        connect(a, &QAction::triggered, this, f);
        liste->addAction(a);
    }
    connect(liste, &QListWidget::currentRowChanged, this, [this, foto] {
        // While ladeDateien refills the list, rows and the file vector are out of step; it shows
        // the selected entry itself once they match again.
        if (m_guard)
            return;
        foto ? ShowFoto() : ShowDokument();
    });

    if (foto) {
        FotoListe = liste;
        FotoOrt = ort;
        FotoBild = new KlickLabel(QString(), [this] { OriginalgroesseClick(); });
        FotoBild->setAlignment(Qt::AlignCenter);
        FotoBild->setMinimumSize(320, 300);
        FotoBild->setFrameShape(QFrame::StyledPanel);
        root->addWidget(FotoBild, 1);
    } else {
        DokumenteListe = liste;
        DokumentOrt = ort;
    }
    return w;
}

QWidget* TLiegEdDlg::buildTerminSeite()
{
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    // The call site is passed as a pointer to member, so the button looks up the current function
    // at each click instead of keeping a copy from construction. neu tells a new entry from the
    // list of existing ones.
    const auto knopf = [&](const QString& titel, int zeile, int spalte,
                           std::function<void(QWidget*, const GeraetArchivKontext&, bool)> GeraeteCallSites::*site, bool neu) {
        auto* b = new QPushButton(titel);
        b->setMinimumWidth(160);
        grid->addWidget(b, zeile, spalte);
        if (!(callSites().*site)) {
            b->setEnabled(false);
            b->setToolTip(kLiegEdNichtVerfuegbar);
            return;
        }
        connect(b, &QPushButton::clicked, this, [this, site, neu] {
            // The context is made at the click, so it carries the house and unit selected at that
            // moment, even if they are not saved yet.
            if (const auto& f = callSites().*site)
                f(this, archivKontext(), neu);
        });
    };
    knopf(QStringLiteral("Neuer Termin"), 0, 0, &GeraeteCallSites::Termine, true);
    knopf(QStringLiteral("Terminliste"), 1, 0, &GeraeteCallSites::Termine, false);
    knopf(QStringLiteral("Neuer Nachweis"), 0, 1, &GeraeteCallSites::Nachweise, true);
    knopf(QStringLiteral("Nachweisliste"), 1, 1, &GeraeteCallSites::Nachweise, false);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
    return w;
}

// --- The record ------------------------------------------------------------------------------------

int TLiegEdDlg::NewGeraet()
{
    int nr = 0;
    try {
        nr = Geraete::Neu(MainConnection());
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Gerät konnte nicht angelegt werden."), e);
        return Rejected;
    }
    NeuesGeraet = true;
    return EditGeraet(nr);
}

// Returns the dialog result, or Rejected without showing anything if the record cannot be held,
// does not exist or cannot be read. The hold is a local object, so it lasts until exec has
// returned.
int TLiegEdDlg::EditGeraet(int nr)
{
    // Held while it is edited here: another window of this or another workstation is kept out.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten(MainConnection(), QStringLiteral("LIEGEN"), QString::number(nr), QStringLiteral("Das Gerät konnte nicht gelesen werden."));
    if (!sperre)
        return Rejected;
    try {
        const auto satz = Geraete::Lesen(MainConnection(), nr);
        if (!satz) {
            MsgDlg(kLiegEdKeinEintrag, mtInformation, 0, mbOK);
            return Rejected;
        }
        m_satz = *satz;
        m_tech = Geraete::TechDatenLesen(MainConnection(), nr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Gerät konnte nicht gelesen werden."), e);
        return Rejected;
    }
    // These copies are the state geaendert compares with. They must be taken before Vorbereiten
    // and the user's commands can touch the working records.
    m_satzGeladen = m_satz;
    m_techGeladen = m_tech;
    Vorbereiten();
    return exec();
}

// Fills all pages from m_satz and m_tech. The guard stays on during the filling, since
// HausGeaendert would otherwise reset KontextEnr before the unit combo gets to use it.
void TLiegEdDlg::Vorbereiten()
{
    m_guard = true;
    PageControl->setCurrentIndex(0);
    if (m_liste) {
        // A new record starts in the list's context; an existing one was given its own by the list.
        if (NeuesGeraet) {
            KontextOnr = m_liste->Onr;
            KontextEnr = m_liste->Enr;
        }
    }
    if (!NeuesGeraet) {
        // An unassigned house or unit is -1 in the context, the same value the combos use for no
        // selection.
        KontextOnr = m_satz.onr.value_or(-1);
        KontextEnr = m_satz.enr.value_or(-1);
    }
    FillGeraeteHausCombo(HausCombo, KontextOnr);
    // The units depend on the house, so this has to follow the house combo and uses what is really
    // selected there, not the requested number.
    FillGeraeteEinheitCombo(EinheitCombo, GeraeteComboNummer(HausCombo), KontextEnr);
    BezeichnungEdit->setText(m_satz.bezeichnung);
    NotizEdit->setPlainText(m_satz.notiz);
    ModellEdit->setText(m_satz.modell);
    SnrEdit->setText(m_satz.snr);
    KaufdatumEdit->setText(DateToText(m_satz.kaufdatum));
    const int k = KategorieCombo->findText(m_satz.geraetename);
    // findText returns -1 for a category not in the list; the combo then stands on its first
    // entry, kGeraeteAlle.
    KategorieCombo->setCurrentIndex(k >= 0 ? k : 0);
    BaujahrEdit->setText(m_satz.baujahr.isValid() ? QString::number(m_satz.baujahr.year()) : QString());
    for (size_t n = 0; n < 12; ++n) {
        // An unnamed field shows "Frei", so its label stays visible as a target for the double
        // click that names it.
        FreiLabel[n]->setText(m_tech.freitext[n].isEmpty() ? QStringLiteral("Frei") : m_tech.freitext[n]);
        FreiEdit[n]->setText(m_tech.freiwert[n]);
    }
    StatusCombo->setCurrentText(m_satz.geraetestatus);
    EigentumCombo->setCurrentText(m_satz.eigentum);
    for (int i = 0; i < 5; ++i)
        kontaktZeigen(i);
    // Released before the file lists are loaded, because ladeDateien sets and clears the same
    // flag; it is a plain bool and cannot be nested.
    m_guard = false;
    if (DM_3) {
        DM_3->ShowFoto = [this] { ShowFoto(); };
        DM_3->ShowDokument = [this] { ShowDokument(); };
    }
    // The -1 asks for no particular entry, so each list starts on its first row.
    ladeDateien(Geraete::DateiArt::Dokument, -1);
    ladeDateien(Geraete::DateiArt::Foto, -1);
}

// Looks the name up from the stored number. If that fails, the label is left empty but the number
// in m_satz is kept, so a later save does not lose the contact.
void TLiegEdDlg::kontaktZeigen(int rolle)
{
    QString name;
    try {
        name = Geraete::KontaktName(MainConnection(), m_satz.kontakte[size_t(rolle)]);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Kontakt konnte nicht gelesen werden."), e);
    }
    KontaktLabel[size_t(rolle)]->setText(name);
}

// Copies the widgets into the working records. House, unit and year of construction are left out,
// since SaveGeraet validates or converts them and geaendert compares them directly; contacts are
// already in m_satz.
void TLiegEdDlg::feldUebernehmen()
{
    m_satz.bezeichnung = BezeichnungEdit->text();
    m_satz.notiz = NotizEdit->toPlainText();
    m_satz.modell = ModellEdit->text();
    m_satz.snr = SnrEdit->text();
    // A blank or incomplete date does not parse and gives an invalid QDate, so clearing the box
    // clears the purchase date.
    m_satz.kaufdatum = QDate::fromString(KaufdatumEdit->text(), QStringLiteral("dd.MM.yyyy"));
    m_satz.geraetename = KategorieCombo->currentText();
    m_satz.geraetestatus = StatusCombo->currentText();
    m_satz.eigentum = EigentumCombo->currentText();
    for (size_t n = 0; n < 12; ++n) {
        m_tech.freitext[n] = FreiLabel[n]->text();
        m_tech.freiwert[n] = FreiEdit[n]->text();
    }
}

// Units belong to a house, so a change drops the selected unit and refills the unit combo. The
// guard keeps signals of that refill from reaching EinheitGeaendert.
void TLiegEdDlg::HausGeaendert()
{
    if (m_guard)
        return;
    KontextOnr = GeraeteComboNummer(HausCombo);
    KontextEnr = -1;
    m_guard = true;
    FillGeraeteEinheitCombo(EinheitCombo, KontextOnr, -1);
    m_guard = false;
}

void TLiegEdDlg::EinheitGeaendert()
{
    if (!m_guard)
        KontextEnr = GeraeteComboNummer(EinheitCombo);
}

// Checks the year when the box is left. An empty box is allowed; an unreadable text is reported
// but neither changed nor held back, and SaveGeraet stores an invalid date for it.
void TLiegEdDlg::BaujahrVerlassen()
{
    const QString text = BaujahrEdit->text().trimmed();
    if (text.isEmpty())
        return;
    const std::optional<QDate> jahr = Geraete::BaujahrLesen(text);
    if (!jahr) {
        MsgDlg(QStringLiteral("Bitte ein gültiges Datum eingeben."), mtError, 0, mbOK);
        return;
    }
    // Writes the year back as BaujahrLesen understood it, padded to four digits, so the user sees
    // what will be stored; a year 987 would read "0987".
    BaujahrEdit->setText(QString::number(jahr->year()).rightJustified(4, QLatin1Char('0')));
    // Only a hint, and only where a purchase date was entered to compare with.
    const QDate kauf = QDate::fromString(KaufdatumEdit->text(), QStringLiteral("dd.MM.yyyy"));
    if (kauf.isValid() && kauf < *jahr)
        MsgDlg(QStringLiteral("Das Baujahr muss vor dem Kaufdatum liegen."), mtInformation, 0, mbOK);
}

// n runs from 1 to 12. The label itself holds the new name until feldUebernehmen reads it back, so
// nothing is stored before a save. A blank name returns the field to "Frei"; cancelling leaves it
// alone.
void TLiegEdDlg::FeldnameAendern(int n)
{
    if (n < 1 || n > 12)
        return;
    const std::optional<QString> name = FeldnameFragen();
    if (!name)
        return;
    FreiLabel[size_t(n - 1)]->setText(name->trimmed().isEmpty() ? QStringLiteral("Frei") : name->left(n == 8 ? 82 : 80));
}

// Lets the user choose the contact for one role. The chooser takes its category from the settings
// and its house from VorgabeHaus, so both have to be written before KontaktWaehlen opens it. The
// choice stays in m_satz until the record is saved.
void TLiegEdDlg::PickKontakt(int rolle)
{
    if (rolle < 0 || rolle >= 5)
        return;
    const GeraetRolle& r = GeraeteRollen()[size_t(rolle)];
    const int knr = m_satz.kontakte[size_t(rolle)];
    // Stays 0, meaning all categories, when a contact is already set, so that no category filter
    // hides the row the chooser should stand on.
    int kategorie = 0;
    if (knr == 0 && Vars && Vars->Kategorien) {
        // The chooser opens on the role's category; one missing from the pick list opens on all.
        const int i = int(Vars->Kategorien->indexOf(QString::fromUtf8(r.kategorie)));
        // Shifted by one because 0 stands for all: a category at position 2 of the list is stored
        // as 3.
        kategorie = i >= 0 ? i + 1 : 0;
    }
    try {
        kovaIni().WriteInteger(QStringLiteral("Kontakte"), QStringLiteral("Kategorie"), kategorie);
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    // Without a house KontextOnr is -1, which tells the list to use its remembered filter.
    if (LiefListDlg)
        LiefListDlg()->VorgabeHaus = KontextOnr;
    // A role stored in the column LID is chosen from the suppliers, the others from the contacts.
    const std::optional<int> gewaehlt = KontaktWaehlen(knr, QString::fromLatin1(r.spalte) == u"LID");
    if (gewaehlt && *gewaehlt != knr)
        m_satz.kontakte[size_t(rolle)] = *gewaehlt;
    // Runs after a cancel as well, since the contact may have been renamed inside the list while
    // it was open.
    kontaktZeigen(rolle);
}

// Only empties the slot in the working record; the contact itself is untouched, and the database
// changes with the next save.
void TLiegEdDlg::RemoveKontakt(int rolle)
{
    if (rolle < 0 || rolle >= 5)
        return;
    if (MsgDlg(QStringLiteral("Wollen Sie ") + KontaktLabel[size_t(rolle)]->text() + QStringLiteral(" wirklich löschen ?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    m_satz.kontakte[size_t(rolle)] = 0;
    KontaktLabel[size_t(rolle)]->clear();
}

// Collects the input and writes the record and its technical data. Returns false with the dialog
// still usable if no house is selected or a write fails; callers must then keep the dialog open.
bool TLiegEdDlg::SaveGeraet()
{
    const int onr = GeraeteComboNummer(HausCombo);
    if (onr < 0) {
        MsgDlg(QStringLiteral("Bitte weisen Sie dem Gerät erst ein Objekt zu."), mtInformation, 0, mbOK);
        return false;
    }
    feldUebernehmen();
    m_satz.onr = onr;
    // "<alle>" clears the unit, so a record moved to another house keeps none of the old one.
    const int enr = GeraeteComboNummer(EinheitCombo);
    m_satz.enr = enr >= 0 ? std::optional<int>(enr) : std::nullopt;
    const std::optional<QDate> jahr = Geraete::BaujahrLesen(BaujahrEdit->text());
    m_satz.baujahr = jahr ? *jahr : QDate();
    try {
        Geraete::Speichern(MainConnection(), m_satz);
        Geraete::TechDatenSpeichern(MainConnection(), m_tech);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Gerät konnte nicht gespeichert werden."), e);
        return false;
    }
    // Reached only after both writes succeeded. From here on the row is no longer deleted on
    // cancel, and the new state becomes the basis for geaendert.
    NeuesGeraet = false;
    m_satzGeladen = m_satz;
    m_techGeladen = m_tech;
    return true;
}

// Discards the input without asking and removes a row that NewGeraet created. Even if the deletion
// fails, the error is shown and the dialog closes.
void TLiegEdDlg::AbbruchClick()
{
    if (NeuesGeraet) {
        try {
            Geraete::Loeschen(MainConnection(), m_satz.nr);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Das Gerät konnte nicht entfernt werden."), e);
        }
        NeuesGeraet = false;
    }
    // Blanks the records before reject, because reject leads into done, which skips its question
    // when m_satz.nr is 0. The number is needed for the deletion above, so this cannot move up.
    m_satzGeladen = m_satz = GeraetSatz();
    m_techGeladen = m_tech = TechDaten();
    reject();
}

// Tells whether the input differs from the loaded state. It lets feldUebernehmen write into the
// working records, compares, and then restores them, so asking has no side effect on m_satz or
// m_tech.
bool TLiegEdDlg::geaendert()
{
    const GeraetSatz satz = m_satz;
    const TechDaten tech = m_tech;
    feldUebernehmen();
    // The box holds only a year, so the loaded date is reduced to its year too: a loaded date in
    // 2004 matches the text "2004".
    const QString baujahr = m_satzGeladen.baujahr.isValid() ? QString::number(m_satzGeladen.baujahr.year()) : QString();
    // The record comparison also catches contacts changed by PickKontakt or RemoveKontakt. House
    // and unit come from the combos, as feldUebernehmen does not write them to m_satz.
    const bool anders = !(m_satz == m_satzGeladen) || m_tech.freitext != m_techGeladen.freitext ||
                        m_tech.freiwert != m_techGeladen.freiwert ||
                        GeraeteComboNummer(HausCombo) != m_satzGeladen.onr.value_or(-1) ||
                        GeraeteComboNummer(EinheitCombo) != m_satzGeladen.enr.value_or(-1) ||
                        BaujahrEdit->text().trimmed() != baujahr;
    m_satz = satz;
    m_tech = tech;
    return anders;
}

// Common exit for accept, reject, Escape and the window's close button. The question appears only
// if a record is still loaded and it is new or changed; after Speichern the result is Accepted,
// and AbbruchClick has blanked the number.
void TLiegEdDlg::done(int r)
{
    // Closed by other means than the two buttons: ask for unsaved input.
    if (r != Accepted && m_satz.nr != 0 && (NeuesGeraet || geaendert())) {
        if (MsgDlg(QStringLiteral("Änderungen speichern?"), mtConfirmation, 0, mbYesNo) == mrYes) {
            // A failed save cancels the closing: QDialog::done is not reached and exec goes on
            // running.
            if (!SaveGeraet())
                return;
        } else if (NeuesGeraet) {
            try {
                // Answering No for a new device removes the row NewGeraet had inserted.
                Geraete::Loeschen(MainConnection(), m_satz.nr);
            } catch (const std::exception& e) {
                Vars->ShowDbError(QStringLiteral("Das Gerät konnte nicht entfernt werden."), e);
            }
            NeuesGeraet = false;
        }
    }
    try {
        db::UnitOfWork einheit(MainConnection());
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Änderungen konnten nicht gespeichert werden."), e);
    }
    // Has to run before the dialog closes, as it also moves the window back to its old position.
    vorschauSchliessen();
    m_satz = GeraetSatz();
    m_tech = TechDaten();
    QDialog::done(r);
}

// --- Photos and documents --------------------------------------------------------------------------

QListWidget* TLiegEdDlg::liste(Geraete::DateiArt art) const
{
    return art == Geraete::DateiArt::Foto ? FotoListe : DokumenteListe;
}

// Reads the files of one kind again and selects the entry with positionId, or the first row if it
// is not found. With ids 7, 9, 12 and positionId 9 the selection is row 1. A failed read leaves an
// empty list.
void TLiegEdDlg::ladeDateien(Geraete::DateiArt art, int positionId)
{
    std::vector<GeraetDatei>& dateien = art == Geraete::DateiArt::Foto ? m_fotos : m_dokumente;
    try {
        dateien = Geraete::Dateien(MainConnection(), art, m_satz.nr);
    } catch (const std::exception& e) {
        dateien.clear();
        Vars->ShowDbError(QStringLiteral("Die Dateien des Geräts konnten nicht gelesen werden."), e);
    }
    QListWidget* l = liste(art);
    m_guard = true;
    l->clear();
    int zeile = dateien.empty() ? -1 : 0;
    for (size_t i = 0; i < dateien.size(); ++i) {
        l->addItem(dateien[i].beschr);
        if (dateien[i].id == positionId)
            zeile = int(i);
    }
    // For an empty list zeile is -1, which means no current row.
    l->setCurrentRow(zeile);
    m_guard = false;
    // Called directly because the guard suppressed the row signal; it also clears the display when
    // the list is empty.
    art == Geraete::DateiArt::Foto ? ShowFoto() : ShowDokument();
}

// Rows of the list widget match the indexes of the vector, which ladeDateien keeps so. Returns a
// copy, so callers can go on using the entry after a reload has replaced the vector.
std::optional<GeraetDatei> TLiegEdDlg::aktDatei(Geraete::DateiArt art) const
{
    const std::vector<GeraetDatei>& dateien = art == Geraete::DateiArt::Foto ? m_fotos : m_dokumente;
    const int zeile = liste(art)->currentRow();
    if (zeile < 0 || zeile >= int(dateien.size()))
        return std::nullopt;
    return dateien[size_t(zeile)];
}

// Asks for the description and then the file; cancelling either one stores nothing. The new id
// goes to ladeDateien so that the added entry becomes the current one.
void TLiegEdDlg::DateiNeu(Geraete::DateiArt art)
{
    const bool foto = art == Geraete::DateiArt::Foto;
    const auto beschr = BeschreibungFragen(foto ? QStringLiteral("Foto") : QStringLiteral("Dokument"), QString());
    if (!beschr)
        return;
    const auto datei = DateiWaehlen(art, QString());
    if (!datei)
        return;
    try {
        // The absolute path keeps the entry independent of the program's working directory.
        const int id = Geraete::DateiNeu(MainConnection(), art, m_satz.nr, *beschr, QFileInfo(*datei).absoluteFilePath());
        ladeDateien(art, id);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Datei konnte nicht gespeichert werden."), e);
    }
}

void TLiegEdDlg::DateiAendern(Geraete::DateiArt art)
{
    const auto d = aktDatei(art);
    if (!d) {
        MsgDlg(kLiegEdKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    const auto beschr = BeschreibungFragen(art == Geraete::DateiArt::Foto ? QStringLiteral("Foto") : QStringLiteral("Dokument"),
                                           d->beschr);
    if (!beschr)
        return;
    try {
        Geraete::DateiBeschreibung(MainConnection(), art, d->id, *beschr);
        ladeDateien(art, d->id);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Datei konnte nicht gespeichert werden."), e);
    }
}

void TLiegEdDlg::DateiLoeschen(Geraete::DateiArt art)
{
    const auto d = aktDatei(art);
    if (!d) {
        MsgDlg(kLiegEdKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // Deletes without a question; the selection then returns to the first remaining entry.
    try {
        Geraete::DateiLoeschen(MainConnection(), art, d->id);
        ladeDateien(art, -1);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Datei konnte nicht entfernt werden."), e);
    }
}

void TLiegEdDlg::DateiAndererOrt(Geraete::DateiArt art)
{
    const auto d = aktDatei(art);
    if (!d) {
        MsgDlg(kLiegEdKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // The dialog starts at the present path, so a file that was moved nearby is quick to find.
    const auto datei = DateiWaehlen(art, d->pfad);
    if (!datei)
        return;
    try {
        Geraete::DateiPfad(MainConnection(), art, d->id, QFileInfo(*datei).absoluteFilePath());
        ladeDateien(art, d->id);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Datei konnte nicht gespeichert werden."), e);
    }
}

// Shows the selected photo. m_bild keeps the unscaled picture for OriginalgroesseClick and is
// reset first, so a missing or unreadable file never leaves the previous one behind. Without an
// entry the picture area is hidden; with an unreadable file it stays visible but empty.
void TLiegEdDlg::ShowFoto()
{
    const auto d = aktDatei(Geraete::DateiArt::Foto);
    m_bild = QImage();
    FotoOrt->setPfad(d ? d->pfad : QString());
    if (!d) {
        FotoBild->clear();
        FotoBild->hide();
        return;
    }
    FotoBild->show();
    if (QFileInfo(d->pfad).isFile())
        m_bild = QImageReader(d->pfad).read();
    if (m_bild.isNull()) {
        FotoBild->clear();
        return;
    }
    QPixmap p = QPixmap::fromImage(m_bild);
    // Only shrinks, never enlarges. In an area of 320 x 300 a picture of 1600 x 1200 becomes 320 x
    // 240, while one of 200 x 100 keeps its size.
    if (p.width() > FotoBild->width() || p.height() > FotoBild->height())
        p = p.scaled(FotoBild->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    FotoBild->setPixmap(p);
}

void TLiegEdDlg::OriginalgroesseClick()
{
    if (m_bild.isNull()) {
        MsgDlg(kKeinBild, mtInformation, 0, mbOK);
        return;
    }
    const auto d = aktDatei(Geraete::DateiArt::Foto);
    Originalgroesse(m_bild, d ? d->beschr : QString());
}

// Updates the path and, if the preview is already open, makes it follow the selection. It never
// opens the preview; VorschauClick does that. A missing file is passed on as an empty path.
void TLiegEdDlg::ShowDokument()
{
    const auto d = aktDatei(Geraete::DateiArt::Dokument);
    DokumentOrt->setPfad(d ? d->pfad : QString());
    if (!m_vorschauOffen || !callSites().VorschauZeigen)
        return;
    const QString pfad = d && QFileInfo(d->pfad).isFile() ? d->pfad : QString();
    callSites().VorschauZeigen(this, pfad, QStringLiteral("Dokumentenvorschau - ") + (d ? d->beschr : QString()), 0);
}

void TLiegEdDlg::VorschauClick()
{
    const auto vorher = aktDatei(Geraete::DateiArt::Dokument);
    // Reads the list again and returns to the same document, so the preview works with the current
    // path and description.
    ladeDateien(Geraete::DateiArt::Dokument, vorher ? vorher->id : -1);
    const auto d = aktDatei(Geraete::DateiArt::Dokument);
    if (!d) {
        MsgDlg(QStringLiteral("Sie haben noch kein Dokument mit \"Neu\" hinzugefügt bzw. das Dokument ist nicht mehr am "
                              "angegebenen Ort."),
               mtInformation, 0, mbOK);
        return;
    }
    if (!callSites().VorschauZeigen) {
        MsgDlg(kLiegEdNichtVerfuegbar, mtInformation, 0, mbOK);
        return;
    }
    // Moves the dialog left to make room for the preview. The old position is stored only on
    // opening; a second click would otherwise overwrite it with the shifted one.
    if (!m_vorschauOffen) {
        m_alteLinke = x();
        move(10, y());
        m_vorschauOffen = true;
    }
    const int bildschirm = screen() ? screen()->availableGeometry().width() : 1024;
    const QString pfad = QFileInfo(d->pfad).isFile() ? d->pfad : QString();
    // The last argument is the width left beside the dialog: on a screen 1920 wide with the dialog
    // at 10 and 760 wide, 1920 - 760 - 10 = 1150.
    callSites().VorschauZeigen(this, pfad, QStringLiteral("Dokumentenvorschau - ") + d->beschr, bildschirm - width() - x());
}

// Does nothing unless the preview is open, so done and the destructor can both call it. Only the
// horizontal position is restored; a vertical move by the user is kept.
void TLiegEdDlg::vorschauSchliessen()
{
    if (!m_vorschauOffen)
        return;
    m_vorschauOffen = false;
    move(m_alteLinke, y());
    if (callSites().VorschauSchliessen)
        callSites().VorschauSchliessen();
}

// --- Links -----------------------------------------------------------------------------------------

GeraetArchivKontext TLiegEdDlg::archivKontext() const
{
    GeraetArchivKontext k;
    k.onr = KontextOnr;
    k.geraetNr = m_satz.nr;
    if (KontextEnr >= 0) {
        const int art = Vars ? Vars->GetHausArt(KontextOnr) : 0;
        // The base depends on the kind of house, and the unit counts in hundreds: unit 12 gives
        // 201200 for kinds 1 and 2, otherwise 101200.
        k.knr = (art == 1 || art == 2 ? 200000 : 100000) + 100 * KontextEnr;
    }
    return k;
}

// Does nothing without the print dialog or the data module. The report data is opened by record
// number, and no save is triggered here beforehand.
void TLiegEdDlg::DruckenClick()
{
    if (!QRDPrWasDlg || !DM_3)
        return;
    try {
        DM_3->OeffneGeraet(m_satz.nr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Gerät konnte nicht gelesen werden."), e);
        return;
    }
    // The selection comes back after each print or preview until it is cancelled.
    for (;;) {
        QRDPrWasDlg()->SetBerichtTyp(QStringLiteral("TGeraetStamm"));
        if (QRDPrWasDlg()->ShowModal() != mrYes)
            break;
    }
}

} // namespace kovaro
