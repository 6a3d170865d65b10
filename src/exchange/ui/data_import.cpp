/*
 * Runs a wizard dialog that reads addresses from a delimited text file into the database and lets
 * the user look at the rows before they are kept. WeiterClick drives the flow: each step checks or
 * collects what the next page needs, from the file name through the format and the column names to
 * the field pairs. The import itself runs on entering the preview page, inside m_transaktion; the
 * step after that commits it, and done() discards whatever was not committed. Target has to be set
 * between construction and the first show, because showEvent and the later steps read it. The
 * folder last shown is kept in the settings for the next run.
 */
#include "exchange/ui/data_import.h"

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Section of the settings file that the start folder is read from and the destructor writes back
// to.
const QString kDataImportSektion = QStringLiteral("DBIMPORT");
// Has to equal one of the texts in kDataImportFilter, because WeiterClick selects the filter by
// this text.
const QString kDataImportTextFilter = QStringLiteral("Textdateien (*.txt, *.csv)");

// One entry of the file type box: the text shown and the name patterns it stands for, separated by
// single spaces.
struct DataImportFilter
{
    const char* text;
    const char* muster;
};
// The position in this table is also the index in FilterCBox, which fuelleDateien uses to find the
// patterns, so the box must be filled in this order.
const DataImportFilter kDataImportFilter[] = {{"Alle Dateien (*.*)", "*"},
                                              {"dBase Datenbanken (*.dbf)", "*.dbf"},
                                              {"Paradox Datenbanken (*.db)", "*.db"},
                                              {"Textdateien (*.txt, *.csv)", "*.txt *.csv"},
                                              {"Datendateien", "*.dat"}};

QLabel* dataImportTitel(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    // Scales the inherited size instead of setting a fixed one, so titles follow the application
    // font: 10 points become 13.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    l->setFont(f);
    return l;
}

QLabel* dataImportText(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QString dataImportStartOrdner()
{
    // The root of the data folder's drive unless the user chose another folder before.
    const QString standard = QDir(SettingsDir.isEmpty() ? QDir::homePath() : SettingsDir).rootPath();
    return kovaIni().ReadString(kDataImportSektion, QStringLiteral("DIR"), standard);
}

} // namespace

// Builds all pages up front, so every later step can read any control whether or not its page has
// been visited. Whatever depends on Target waits for showEvent, since the caller sets it after
// construction.
TDataImport::TDataImport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataImport"));
    setWindowTitle(QStringLiteral("Assistent: Datenbank importieren"));
    Seiten = new QStackedWidget(this);
    // The order of these calls must match the enum Seite, whose values zeigeSeite uses as indexes
    // into the stack: Willkommen is 0, Uebernahme is 6.
    Seiten->addWidget(baueWillkommen());
    Seiten->addWidget(baueDatenquelle());
    Seiten->addWidget(baueDateiWahl());
    Seiten->addWidget(baueFormat());
    Seiten->addWidget(baueZuordnung());
    Seiten->addWidget(baueVorschau());
    Seiten->addWidget(baueUebernahme());

    auto* root = new QVBoxLayout(this);
    root->addWidget(Seiten, 1);
    auto* knoepfe = new QHBoxLayout;
    HilfeBtn = AddHelpButton(this, knoepfe, 68);
    knoepfe->addStretch();
    AbbruchBtn = AddCancelButton(this, knoepfe);
    ZurueckBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Z));
    WeiterBtn = AddDialogButton(this, knoepfe, QStringLiteral("Weiter"), QStringLiteral("WeiterBtn"),
                                QKeySequence(Qt::CTRL | Qt::Key_W));
    root->addLayout(knoepfe);
    connect(ZurueckBtn, &QPushButton::clicked, this, &TDataImport::ZurueckClick);
    connect(WeiterBtn, &QPushButton::clicked, this, &TDataImport::WeiterClick);

    // Created once for the whole life of the dialog; ImportTextFile, WeiterClick and done() all
    // work on this one object.
    m_transaktion = std::make_unique<ImportTransaktion>(MainConnection());
    setFixedSize(760, 560);
    ApplyLookAndFeel(this);
    // Comes after the pages are built because it writes to the folder label and to both lists.
    SetOrdner(dataImportStartOrdner());
}

// Remembers the folder however the dialog was left, cancelled or finished.
TDataImport::~TDataImport()
{
    // An exception must not leave a destructor, as that would end the program.
    try {
        IniFile ini = kovaIni();
        ini.WriteString(kDataImportSektion, QStringLiteral("DIR"), m_ordner);
    } catch (const std::exception&) {
        // A settings file that cannot be written only loses the folder for next time.
    }
}

// --- Pages -------------------------------------------------------------------------------------------------

QWidget* TDataImport::baueWillkommen()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->addWidget(dataImportTitel(seite, QStringLiteral("Willkommen")));
    v->addWidget(dataImportText(seite, QStringLiteral("Dieser Assistent übernimmt Adressen aus einer Datei eines anderen "
                                                      "Programms, zum Beispiel aus der CSV-Ausgabe einer Tabellenkalkulation. "
                                                      "Sie wählen die Datei, ihr Format und die Zuordnung der Felder; die "
                                                      "Adressen werden erst auf der letzten Seite gespeichert.")));
    v->addStretch();
    return seite;
}

QWidget* TDataImport::baueDatenquelle()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->addWidget(dataImportTitel(seite, QStringLiteral("Typ der Datenquelle")));
    auto* art = new QListWidget(seite);
    art->setObjectName(QStringLiteral("QuellartListe"));
    // The single entry is preselected and no later step reads the choice; the page informs rather
    // than decides.
    art->addItem(QStringLiteral("Textdatei"));
    art->setCurrentRow(0);
    art->setMaximumHeight(60);
    v->addWidget(art);
    v->addWidget(dataImportText(seite, QStringLiteral("Textdateien (*.TXT, *.CSV) enthalten einen Datensatz je Zeile, die Werte "
                                                      "durch ein Trennzeichen getrennt. Die erste Zeile der Datei muss die "
                                                      "Namen der Spalten enthalten.")));
    v->addStretch();
    return seite;
}

QWidget* TDataImport::baueDateiWahl()
{
    auto* seite = new QWidget(this);
    auto* g = new QGridLayout(seite);
    g->addWidget(dataImportTitel(seite, QStringLiteral("Datenbank auswählen")), 0, 0, 1, 2);
    DateiEdit = new QLineEdit(seite);
    DateiEdit->setObjectName(QStringLiteral("DateiEdit"));
    InstallEnterToNextControl(DateiEdit);
    DateiListe = new QListWidget(seite);
    DateiListe->setObjectName(QStringLiteral("DateiListe"));
    FilterCBox = new QComboBox(seite);
    FilterCBox->setObjectName(QStringLiteral("FilterCBox"));
    // The first addItem already makes index 0 current. The signal is connected further down, so
    // this does not list files before a folder is set.
    for (const DataImportFilter& f : kDataImportFilter)
        FilterCBox->addItem(QString::fromUtf8(f.text));
    OrdnerLabel = new QLabel(seite);
    OrdnerLabel->setObjectName(QStringLiteral("OrdnerLabel"));
    OrdnerListe = new QListWidget(seite);
    OrdnerListe->setObjectName(QStringLiteral("OrdnerListe"));
    LaufwerkCBox = new QComboBox(seite);
    LaufwerkCBox->setObjectName(QStringLiteral("LaufwerkCBox"));
    for (const QFileInfo& laufwerk : QDir::drives())
        LaufwerkCBox->addItem(QDir::toNativeSeparators(laufwerk.absoluteFilePath()));

    g->addWidget(new QLabel(QStringLiteral("Dateiname:"), seite), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Ordner:"), seite), 1, 1);
    g->addWidget(DateiEdit, 2, 0);
    g->addWidget(OrdnerLabel, 2, 1);
    g->addWidget(DateiListe, 3, 0);
    g->addWidget(OrdnerListe, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Dateityp:"), seite), 4, 0);
    g->addWidget(new QLabel(QStringLiteral("Laufwerk:"), seite), 4, 1);
    g->addWidget(FilterCBox, 5, 0);
    g->addWidget(LaufwerkCBox, 5, 1);
    g->setRowStretch(3, 1);

    // Also fires when WeiterClick sets the filter from code, which keeps the file list in step
    // with the box.
    connect(FilterCBox, &QComboBox::currentIndexChanged, this, [this] { fuelleDateien(); });
    // textActivated reports choices made by the user, not changes from code, so filling the box
    // never changes the folder.
    connect(LaufwerkCBox, &QComboBox::textActivated, this, [this](const QString& laufwerk) { SetOrdner(laufwerk); });
    connect(OrdnerListe, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The entry may be "..", which SetOrdner resolves through absolutePath: from /data/import
        // it leads to /data.
        SetOrdner(QDir(m_ordner).absoluteFilePath(item->text()));
    });
    connect(DateiListe, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        // Clearing the list reports an empty text; ignoring it keeps the name in the edit when the
        // folder or the filter changes.
        if (!name.isEmpty())
            DateiEdit->setText(name);
    });
    // Double-clicking a file, or pressing Enter on it where the platform activates items that way,
    // acts like the Weiter button. The name is already in DateiEdit by then, because the item
    // became current first.
    connect(DateiListe, &QListWidget::itemActivated, this, [this] { WeiterClick(); });
    return seite;
}

QWidget* TDataImport::baueFormat()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->addWidget(dataImportTitel(seite, QStringLiteral("Format der Textdatei")));
    v->addWidget(dataImportText(seite, QStringLiteral("Beispiel einer Zeile: \"Müller\", \"Hans\", \"Hauptstraße 1\", "
                                                      "\"12345 Musterstadt\"")));
    auto* form = new QGridLayout;
    auto combo = [seite](const char* name, const QStringList& items) {
        auto* c = new QComboBox(seite);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        InstallEnterToNextControl(c);
        return c;
    };
    // Both separator boxes offer the same list in the same order. format() turns their index back
    // into a separator through ImportTrennerListe, so entries must not be sorted or left out here.
    QStringList trenner;
    for (const ImportTrenner& t : ImportTrennerListe())
        trenner << t.Text;
    FeldTrennerCBox = combo("FeldTrennerCBox", trenner);
    FeldTrennerCBox->setCurrentIndex(kImportFeldTrennerStandard);
    SatzTrennerCBox = combo("SatzTrennerCBox", trenner);
    SatzTrennerCBox->setCurrentIndex(kImportSatzTrennerStandard);
    ZeichensatzCBox = combo("ZeichensatzCBox", ImportZeichensatzListe());
    // Stays empty here; either the caller fills it before showing the dialog or showEvent does.
    KategorieCBox = combo("KategorieCBox", {});
    KategorieLabel = new QLabel(QStringLiteral("Import in Kategorie:"), seite);
    form->addWidget(new QLabel(QStringLiteral("Feldtrenner:"), seite), 0, 0);
    form->addWidget(FeldTrennerCBox, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Datensatztrenner:"), seite), 0, 2);
    form->addWidget(SatzTrennerCBox, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("Zeichensatz:"), seite), 1, 0);
    form->addWidget(ZeichensatzCBox, 1, 1);
    form->addWidget(KategorieLabel, 1, 2);
    form->addWidget(KategorieCBox, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    v->addLayout(form);
    VorschauGrid = new QTableWidget(seite);
    VorschauGrid->setObjectName(QStringLiteral("VorschauGrid"));
    VorschauGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(VorschauGrid, 1);
    for (QComboBox* c : {FeldTrennerCBox, SatzTrennerCBox, ZeichensatzCBox, KategorieCBox})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // The category box can be filled before the first page is shown, when there is no file
            // to preview yet. From then on a change in any of the four boxes reads the file again.
            if (m_initialisiert)
                ShowPreview();
        });
    return seite;
}

QWidget* TDataImport::baueZuordnung()
{
    auto* seite = new QWidget(this);
    auto* g = new QGridLayout(seite);
    g->addWidget(dataImportTitel(seite, QStringLiteral("Felder zuordnen")), 0, 0, 1, 3);
    ZielListe = new QListWidget(seite);
    ZielListe->setObjectName(QStringLiteral("ZielListe"));
    QuellListe = new QListWidget(seite);
    QuellListe->setObjectName(QStringLiteral("QuellListe"));
    PaarListe = new QTreeWidget(seite);
    PaarListe->setObjectName(QStringLiteral("PaarListe"));
    PaarListe->setHeaderLabels({QStringLiteral("kombiniere Feld"), QStringLiteral("mit folgendem Feld")});
    PaarListe->setRootIsDecorated(false);
    HinzufuegenBtn = new QPushButton(QStringLiteral("Hinzufügen"), seite);
    HinzufuegenBtn->setObjectName(QStringLiteral("HinzufuegenBtn"));
    EntfernenBtn = new QPushButton(QStringLiteral("Entfernen"), seite);
    EntfernenBtn->setObjectName(QStringLiteral("EntfernenBtn"));
    g->addWidget(new QLabel(QStringLiteral("Feld der Adressliste:"), seite), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Spalte der Datei:"), seite), 1, 1);
    g->addWidget(ZielListe, 2, 0);
    g->addWidget(QuellListe, 2, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(HinzufuegenBtn);
    knoepfe->addWidget(EntfernenBtn);
    knoepfe->addStretch();
    g->addLayout(knoepfe, 3, 0, 1, 2);
    g->addWidget(PaarListe, 4, 0, 1, 2);
    g->setRowStretch(2, 3);
    g->setRowStretch(4, 2);
    connect(HinzufuegenBtn, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when nothing is selected. The lists are redrawn only if the pairing
        // reports that it took the pair.
        if (m_paarung.Hinzufuegen(ZielListe->currentRow(), QuellListe->currentRow()))
            zeigePaarung();
    });
    connect(EntfernenBtn, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem* item = PaarListe->currentItem();
        // Rows of PaarListe follow the order of m_paarung.Paare(), so the row number identifies
        // the pair; -1 stands for no selection.
        if (m_paarung.Entfernen(item ? PaarListe->indexOfTopLevelItem(item) : -1))
            zeigePaarung();
    });
    return seite;
}

QWidget* TDataImport::baueVorschau()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->addWidget(dataImportTitel(seite, QStringLiteral("Vorschau")));
    v->addWidget(new QLabel(QStringLiteral("Diese Datensätze werden importiert: "), seite));
    // Owned by the dialog through its parent. ImportTextFile refills this same model on each run,
    // so the view never needs a new one.
    m_ergebnisModell = new DatasetTableModel(this);
    ErgebnisGrid = new QTableView(seite);
    ErgebnisGrid->setObjectName(QStringLiteral("ErgebnisGrid"));
    ErgebnisGrid->setModel(m_ergebnisModell);
    ErgebnisGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ErgebnisGrid->verticalHeader()->hide();
    v->addWidget(ErgebnisGrid, 1);
    return seite;
}

QWidget* TDataImport::baueUebernahme()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->addWidget(dataImportTitel(seite, QStringLiteral("Datenübernahme...")));
    v->addWidget(dataImportText(seite, QStringLiteral("Die Daten wurden übernommen. Sie können den Experten nun beenden.")));
    BeendenBtn = new QPushButton(QStringLiteral("Experten beenden"), seite);
    BeendenBtn->setObjectName(QStringLiteral("BeendenBtn"));
    // accept() ends in done(), so finishing takes the same way out as cancelling.
    connect(BeendenBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto* h = new QHBoxLayout;
    h->addWidget(BeendenBtn);
    h->addStretch();
    v->addLayout(h);
    v->addStretch();
    return seite;
}

// --- Flow --------------------------------------------------------------------------------------------------

void TDataImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored; they must not throw the user back to the first page.
    if (event->spontaneous() || m_initialisiert)
        return;
    // The owner address book has no categories, so for Target 1 the label and the box are hidden.
    const bool kontakte = Target != 1;
    KategorieLabel->setVisible(kontakte);
    KategorieCBox->setVisible(kontakte);
    // Entries that the caller put in beforehand are kept. Without Vars the box stays empty and the
    // wizard still opens.
    if (kontakte && KategorieCBox->count() == 0 && Vars) {
        try {
            KategorieCBox->addItems(Vars->ReadStatusList(QStringLiteral("KATEGOR")));
        } catch (const std::exception& e) {
            MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
        }
    }
    zeigeSeite(Willkommen);
    // Set last, so that filling the category box above does not start a preview without a file.
    m_initialisiert = true;
}

int TDataImport::AktSeite() const
{
    return Seiten->currentIndex();
}

// Switches the page and adapts the buttons. Once the data is committed there is no way back, so
// the last page shows neither Zurück nor Weiter.
void TDataImport::zeigeSeite(int seite)
{
    Seiten->setCurrentIndex(seite);
    ZurueckBtn->setVisible(seite != Willkommen && seite != Uebernahme);
    WeiterBtn->setVisible(seite != Uebernahme);
}

// Performs the work of leaving the current page and then shows the next one. A return inside a
// case keeps the user where they are.
void TDataImport::WeiterClick()
{
    switch (AktSeite()) {
    case Willkommen:
        zeigeSeite(Datenquelle);
        break;
    case Datenquelle:
        // Applied each time this page is entered from the data source page, so a filter picked
        // earlier is replaced by the text file filter.
        FilterCBox->setCurrentText(kDataImportTextFilter);
        zeigeSeite(DateiWahl);
        break;
    case DateiWahl:
        // Catches an empty name, a missing file and the name of a folder, so the following pages
        // can rely on a file that existed at this point.
        if (DateiEdit->text().trimmed().isEmpty() || !QFileInfo(Datei()).isFile()) {
            showInformation(QStringLiteral("Bitte wählen Sie eine Datei aus."));
            return;
        }
        zeigeSeite(Format);
        ShowPreview();
        break;
    case Format:
        m_quellNamen.clear();
        for (int s = 0; s < VorschauGrid->columnCount(); ++s) {
            // The first preview row holds the column names. A cell without an item adds an empty
            // name rather than none, so positions still match the file: three columns with only
            // two header values give two names and an empty third.
            const QTableWidgetItem* item = VorschauGrid->rowCount() > 0 ? VorschauGrid->item(0, s) : nullptr;
            m_quellNamen << (item ? item->text() : QString());
        }
        // Needs m_quellNamen from the loop above, which it hands to the pairing.
        betreteZuordnung();
        zeigeSeite(Zuordnung);
        break;
    case Zuordnung:
        zeigeSeite(Vorschau);
        // Writes the rows into the target but does not commit them, so the user can still go back
        // or cancel.
        ImportTextFile();
        break;
    case Vorschau:
        try {
            // The only place where imported rows are made permanent. If it fails the wizard stays
            // on the preview page, where the user can try again or cancel.
            m_transaktion->Uebernehmen();
        } catch (const std::exception& e) {
            MsgDlg(QStringLiteral("Die Daten konnten nicht gespeichert werden.\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
            return;
        }
        zeigeSeite(Uebernahme);
        break;
    default:
        break;
    }
}

void TDataImport::ZurueckClick()
{
    const int seite = AktSeite();
    // Going back undoes nothing by itself; a later pass through the field page starts a new import
    // in ImportTextFile.
    if (seite > Willkommen && seite < Uebernahme)
        zeigeSeite(seite - 1);
}

QString TDataImport::Datei() const
{
    const QString name = DateiEdit->text().trimmed();
    // A bare name depends on the folder shown at the moment of the call: "kunden.csv" with the
    // folder /data gives /data/kunden.csv. A full path typed by the user is taken as it is.
    return QFileInfo(name).isAbsolute() ? name : QDir(m_ordner).absoluteFilePath(name);
}

void TDataImport::SetOrdner(const QString& ordner)
{
    const QDir dir(ordner);
    // A folder that no longer exists, such as one remembered from an earlier run, falls back to
    // the root so the lists have something to show.
    m_ordner = dir.exists() ? dir.absolutePath() : QDir::rootPath();
    OrdnerLabel->setText(QDir::toNativeSeparators(m_ordner));
    OrdnerListe->clear();
    // NoDot drops "." but leaves "..", which serves as the way up; at a root there is no way up,
    // so it is removed below.
    QStringList ordnerNamen = QDir(m_ordner).entryList(QDir::Dirs | QDir::NoDot, QDir::Name | QDir::IgnoreCase);
    if (QDir(m_ordner).isRoot())
        ordnerNamen.removeAll(QStringLiteral(".."));
    OrdnerListe->addItems(ordnerNamen);
    // Reads m_ordner, so it has to follow the assignment above.
    fuelleDateien();
}

void TDataImport::fuelleDateien()
{
    DateiListe->clear();
    // currentIndex is -1 when nothing is selected and would reach in front of the table; such a
    // case uses the first entry.
    const int f = std::max(0, FilterCBox->currentIndex());
    // "*.txt *.csv" becomes two patterns, and a file matching either one is listed.
    const QStringList muster = QString::fromLatin1(kDataImportFilter[f].muster).split(u' ');
    DateiListe->addItems(QDir(m_ordner).entryList(muster, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// Translates the boxes of the format page into what the reader needs. Preview and import both call
// it, so they interpret the file alike.
ImportFormat TDataImport::format() const
{
    const QList<ImportTrenner>& trenner = ImportTrennerListe();
    ImportFormat f;
    // value() returns its second argument for an index outside the list, including -1 for no
    // selection, so the standard separator applies then.
    f.FeldTrenner = trenner.value(FeldTrennerCBox->currentIndex(), trenner[kImportFeldTrennerStandard]).Zeichen;
    f.SatzTrenner = trenner.value(SatzTrennerCBox->currentIndex(), trenner[kImportSatzTrennerStandard]).Zeichen;
    // Relies on the DOS entry being second in ImportZeichensatzListe; any other index counts as
    // Windows ANSI.
    f.Zeichensatz = ZeichensatzCBox->currentIndex() == 1 ? ImportZeichensatz::DosAscii : ImportZeichensatz::WindowsAnsi;
    return f;
}

void TDataImport::ShowPreview()
{
    VorschauGrid->clear();
    const ImportVorschau v = ImportDateiVorschau(Datei(), format());
    // The size must be set before the cells, because setItem does not accept positions outside the
    // table.
    VorschauGrid->setColumnCount(v.Spalten);
    VorschauGrid->setRowCount(int(v.Zeilen.size()));
    // A line may have fewer values than v.Spalten; its remaining cells then have no item, which
    // WeiterClick allows for. The table takes ownership of the items.
    for (int z = 0; z < v.Zeilen.size(); ++z)
        for (int s = 0; s < v.Zeilen[z].size(); ++s)
            VorschauGrid->setItem(z, s, new QTableWidgetItem(v.Zeilen[z][s]));
}

// Fills the pairing lists on the first visit, when m_letzteDatei is still empty, and again when
// the full path of the file has changed.
void TDataImport::betreteZuordnung()
{
    // The same file keeps its pairs; another one starts afresh.
    if (Datei() == m_letzteDatei)
        return;
    m_letzteDatei = Datei();
    QStringList ziele;
    for (const ImportZielFeld& f : ImportZielFuer(Target).Felder)
        ziele << f.Label;
    m_paarung.Fuellen(ziele, m_quellNamen);
    zeigePaarung();
}

// Redraws all three lists from m_paarung, which holds the real state; the widgets are just its
// picture.
void TDataImport::zeigePaarung()
{
    // Read before the lists are cleared, since clearing loses the selection.
    const int ziel = ZielListe->currentRow(), quelle = QuellListe->currentRow();
    ZielListe->clear();
    ZielListe->addItems(m_paarung.Ziele());
    QuellListe->clear();
    QuellListe->addItems(m_paarung.Quellen());
    // Keeps the selection near its old place so several pairs can be added in a row: with row 4 of
    // five selected and one entry gone, row 3 is chosen. An empty list gives -1, no selection.
    ZielListe->setCurrentRow(std::min(ziel, int(ZielListe->count()) - 1));
    QuellListe->setCurrentRow(std::min(quelle, int(QuellListe->count()) - 1));
    PaarListe->clear();
    // Each pair arrives as one string with a tab between its two names, which the split spreads
    // over the two columns.
    for (const QString& paar : m_paarung.Paare())
        PaarListe->addTopLevelItem(new QTreeWidgetItem(paar.split(u'\t')));
}

// Runs after the field page, possibly several times in one session if the user goes back. On
// success the grid shows the rows read back from the database rather than the text of the file.
void TDataImport::ImportTextFile()
{
    const ImportZiel& ziel = ImportZielFuer(Target);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImportErgebnis ergebnis;
    try {
        // Called before any row is written, so each run is announced to the transaction as a new
        // import.
        m_transaktion->NeuerImport();
        ergebnis = AdressDateiImportieren(MainConnection(), ziel, Datei(), format(), m_paarung.Zuordnung(),
                                          Target == 1 ? QString() : KategorieCBox->currentText());
        // Fetches the rows by the keys the import returned, over the main connection on which the
        // transaction was created.
        m_ergebnis = ImportierteZeilen(MainConnection(), ziel, ergebnis.Schluessel);
    } catch (const std::exception& e) {
        // The override cursor is a stack, so both ways out must restore it once. Here that happens
        // before the message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        MsgDlg(QStringLiteral("Der Import ist fehlgeschlagen.\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
        m_ergebnis.reset();
        m_ergebnisModell->clear();
        return;
    }
    QApplication::restoreOverrideCursor();
    // The key column comes first, followed by the target fields in their defined order.
    QStringList felder{ziel.Schluessel};
    for (const ImportZielFeld& f : ziel.Felder)
        felder << f.Spalte;
    m_ergebnisModell->setFields(felder);
    m_ergebnisModell->setCaption(ziel.Schluessel, QStringLiteral("Nr."));
    for (const ImportZielFeld& f : ziel.Felder)
        m_ergebnisModell->setCaption(f.Spalte, f.Label);
    m_ergebnisModell->load(*m_ergebnis);
    ErgebnisGrid->resizeColumnsToContents();
}

// Counts the rows in the result grid, not the lines of the file.
int TDataImport::ImportierteAnzahl() const
{
    return m_ergebnisModell->rowCount();
}

// QDialog sends accept, reject and the closing of the window through here, so no exit skips the
// discard. It also runs after a successful commit.
void TDataImport::done(int result)
{
    // Rows not taken over on the last page go.
    try {
        m_transaktion->Verwerfen();
    } catch (const std::exception& e) {
        // A failed discard is reported, but the dialog closes all the same.
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    QDialog::done(result);
}

} // namespace kovaro
