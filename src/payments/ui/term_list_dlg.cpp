/*
 * Payment planner: lists payment dates for a period, house, account and search text, and lets the
 * user mark, edit, delete, move on by a year, post and print them. The first showEvent calls
 * Vorbereiten, which restores the saved filter; LoadTermine then turns filter() into a query and
 * passes the rows to ZTListenModel. The grid may sort and group, so actions go through Markiert,
 * which maps marked view rows back to model rows. m_sperre keeps handlers quiet while code itself
 * changes the filter controls. done saves the filter through Schliessen, the destructor saves the
 * grid layout and the view mode.
 */
#include "payments/ui/term_list_dlg.h"

#include "bookkeeping/ui/brenn_m_dlg.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/date_routines.h"
#include "foundation/db/db_error.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/result_table_model.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/period_edits.h"
#include "foundation/ui/search_box.h"
#include "payments/ueb_formular.h"
#include "payments/ui/hk_ausw_form.h"
#include "payments/ui/input_betrag_vzweck_dlg.h"
#include "payments/ui/zt_edit_dlg.h"
#include "payments/zt_buchen.h"
#include "reports/report_engine.h"
#include "reports/page_set.h"
#include "reports/ui/report_printer.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// The filter is kept in the first section and written by Schliessen. The second holds the view
// mode, written by the destructor.
const QString kZTSection = QStringLiteral("ZTERMINE");
const QString kZTAnsichtSection = QStringLiteral("ZAHLUNGSTERMINLISTE");
// More than a label: the text is saved as SHAUS and compared in Vorbereiten to see whether the
// filter is bound to a house. With other wording, a filter saved earlier for all houses would be
// taken for a single one.
const QString kAlleHaeuser = QStringLiteral("Alle Häuser");
const QString kAlleKonten = QStringLiteral("Alle Konten");
const QString kKeinEintrag = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
const QString kPlatzhalter = QStringLiteral("Keine Zahlungen im ausgewählten Zeitraum.");

/// The group of a due date in the "Heute" view, with its rank for the order of the groups.
std::pair<int, QString> ztGruppe(const QDate& faellig, const QDate& heute)
{
    // The Sunday that ends the current week, as dayOfWeek runs from 1 for Monday to 7 for Sunday.
    // On a Wednesday 7 - 3 = 4 days are added, on a Sunday none.
    const QDate sonntag = heute.addDays(7 - heute.dayOfWeek());
    if (faellig < heute)
        return {0, QStringLiteral("Überfällig")};
    if (faellig == heute)
        return {1, QStringLiteral("Heute")};
    // The tests go from early to late and the first match wins. Seen from a Sunday, the Monday
    // after it is therefore "Morgen" and not "Nächste Woche".
    if (faellig == heute.addDays(1))
        return {2, QStringLiteral("Morgen")};
    if (faellig <= sonntag)
        return {3, QStringLiteral("Später in dieser Woche")};
    if (faellig <= sonntag.addDays(7))
        return {4, QStringLiteral("Nächste Woche")};
    return {5, QStringLiteral("Später")};
}

QString ztTermListIni()
{
    return iniPath(ini::KovaIni);
}

} // namespace

/// The rows of the scheduler's grid: one per single payment or split head, or the placeholder.
class ZTListenModel : public QAbstractTableModel
{
public:
    // The order is relied on elsewhere: the name and title tables in headerData follow it, the
    // columns before Ztnr are the captioned ones, and PrintBitBtnClick accepts positions 0 to 6
    // (Haus to Erzeugt) for sorting. Anzahl is the number of columns and must stay last.
    enum Spalte { Haus, Text, Konto, GKonto, Faellig, Betrag, Erzeugt, Ztnr, Gruppe, Anzahl };

    void setZeilen(QList<ZTListenZeile> zeilen)
    {
        beginResetModel();
        m_zeilen = std::move(zeilen);
        // Taken once per load, so the rows are grouped against one and the same day even if
        // midnight passes while the list is open.
        m_heute = QDate::currentDate();
        endResetModel();
    }
    [[nodiscard]] const QList<ZTListenZeile>& zeilen() const { return m_zeilen; }
    // An empty list still shows one row, the note. Code that goes from a grid row to zeilen() must
    // ask this first, as there is no record behind that row.
    [[nodiscard]] bool platzhalter() const { return m_zeilen.isEmpty(); }
    /// A changed row (posted, new amount or text) shown again.
    void zeileGeaendert(int row, const ZTListenZeile& z)
    {
        // row is a position in m_zeilen, not in the sorted or grouped view, and is not checked.
        // The signal spans the hidden columns too, so a changed due date would also reach GRUPPE.
        m_zeilen[row] = z;
        Q_EMIT dataChanged(index(row, 0), index(row, Anzahl - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // No payments give 1 row for the note, three payments give 3. A valid parent has no rows
        // because the table is flat.
        return parent.isValid() ? 0 : std::max<int>(1, int(m_zeilen.size()));
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Anzahl; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The names are the handles for setColumnVisible, setColumnWidth and groupBy; the titles
        // are what the user reads. Both tables follow the order of Spalte.
        static const char* const namen[] = {"HAUS", "TEXT", "KONTOSTR", "GKONTOSTR", "FAELLIG", "BETRAG", "ERZEUGT", "ZTNR", "GRUPPE"};
        static const char* const titel[] = {"Haus", "Text", "Konto", "G-Konto", "Fällig", "Betrag", "Erzeugt", "ZTNR", "Fälligkeit"};
        if (orientation != Qt::Horizontal || section < 0 || section >= Anzahl)
            return {};
        if (role == ColumnNameRole)
            return QString::fromLatin1(namen[section]);
        if (role == CaptionedRole)
            return section < Ztnr;
        if (role == Qt::DisplayRole)
            return QString::fromUtf8(titel[section]);
        return {};
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Has to come before the row is looked up, since the note's row does not exist in
        // m_zeilen.
        if (m_zeilen.isEmpty()) {
            if (role == Qt::DisplayRole && index.column() == Text)
                return kPlatzhalter;
            return {};
        }
        const ZTListenZeile& z = m_zeilen[index.row()];
        // Display gives formatted text and EditRole the raw value, so that values can be compared
        // as numbers and dates: as text "100,00" would come before "20,00".
        const bool anzeige = role == Qt::DisplayRole;
        if (!anzeige && role != Qt::EditRole) {
            if (role == Qt::TextAlignmentRole && index.column() == Betrag)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        }
        switch (index.column()) {
        // Filled up to three digits for display, so house 7 reads 007; the raw value stays 7.
        case Haus: return anzeige ? QVariant(QStringLiteral("%1").arg(z.Haus, 3, 10, QLatin1Char('0'))) : QVariant(z.Haus);
        case Text: return z.AnzeigeText();
        case Konto: return z.KontoStr;
        case GKonto: return z.GKontoStr;
        case Faellig: return anzeige ? QVariant(DateToText(z.Faellig)) : QVariant(z.Faellig);
        case Betrag: return anzeige ? QVariant(z.Betrag.toString()) : QVariant(z.Betrag.toDouble());
        case Erzeugt: return anzeige ? QVariant(DateToText(z.Erzeugt)) : QVariant(z.Erzeugt);
        case Ztnr: return z.Ztnr;
        // The text names the group and the rank orders it. Sorted by text, "Heute" would come
        // before "Überfällig".
        case Gruppe: {
            const auto [rang, text] = ztGruppe(z.Faellig, m_heute);
            return anzeige ? QVariant(text) : QVariant(rang);
        }
        default: return {};
        }
    }

private:
    QList<ZTListenZeile> m_zeilen;
    QDate m_heute;
};

TTermListDlg::TTermListDlg(QWidget* parent) : QDialog(parent), m_model(std::make_unique<ZTListenModel>())
{
    setObjectName(QStringLiteral("TermListDlg"));
    setWindowTitle(QStringLiteral("Zahlungsplaner"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildLeiste());
    root->addWidget(buildFilter());
    cxGridTermList = new DataGrid(this);
    cxGridTermList->setObjectName(QStringLiteral("cxGridTermList"));
    cxGridTermList->setModel(m_model.get());
    // ZTNR and GRUPPE are hidden but must stay in the model: the one identifies a payment, the
    // other is what the "Heute" view groups by.
    cxGridTermList->setColumnVisible(QStringLiteral("ZTNR"), false);
    cxGridTermList->setColumnVisible(QStringLiteral("GRUPPE"), false);
    for (const auto& [name, breite] : {std::pair{"HAUS", 45}, {"TEXT", 260}, {"KONTOSTR", 170}, {"GKONTOSTR", 170},
                                       {"FAELLIG", 80}, {"BETRAG", 90}, {"ERZEUGT", 80}})
        cxGridTermList->setColumnWidth(QString::fromLatin1(name), breite);
    QTableView* view = cxGridTermList->view();
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Must come after setModel, because a Qt view receives a new selection model together with a
    // new model and a connection to the old one would be lost.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateSumme(); });
    // The activated row number is not used; editing works from the marking, as it does for the
    // button.
    connect(cxGridTermList, &DataGrid::rowActivated, this, [this](int) { ZTEditBitBtnClick(); });
    root->addWidget(cxGridTermList, 1);
    root->addWidget(buildFuss());
    root->addWidget(buildStatus());

    // The dialogs are called through replaceable functions. A number of -1 asks for a new payment,
    // another one opens that payment; a false result tells the caller that nothing needs
    // reloading.
    EditorZeigen = [this](int ztnr, int haus) {
        TZTEditDlg d(this);
        d.Ztnr = ztnr;
        d.Haus = haus;
        return d.Execute();
    };
    BetragVZweckZeigen = [](TInputBetragVZweckDlg& d) { return d.exec() == QDialog::Accepted; };
    HKAuswahlZeigen = [](THKAuswForm& d) { return d.exec() == QDialog::Accepted; };
    BerichtDrucken = [](const QString& typ, const reports::BerichtKopf& kopf) {
        if (!QRDPrWasDlg)
            return;
        QRDPrWasDlg()->SetBerichtTyp(typ, kopf);
        QRDPrWasDlg()->ShowModal();
    };
    // An empty result means the dialog was left without Ok, which keeps a cancelled question apart
    // from an entered quantity of 0.
    FrageBrennstoffmenge = [this](const QString& einheit, const QString& betragText) -> std::optional<double> {
        TBrennMDlg d(this);
        const double menge = d.Execute(einheit, betragText);
        return d.Ok ? std::optional<double>(menge) : std::nullopt;
    };
    Drucker = std::make_unique<reports::ReportPrinter>();

    ApplyLookAndFeel(this);
    // The text column shows the note of an empty list in full, in the font the window ends up with.
    cxGridTermList->setColumnWidth(QStringLiteral("TEXT"),
                                   std::max(260, cxGridTermList->view()->fontMetrics().horizontalAdvance(kPlatzhalter) + 16));
    setMinimumSize(920, 666);
    // The filter and button rows need what they need, whatever least size is set.
    KeepLayoutMinimum(this);
    resize(1000, 700);
    // Saved bounds and column layout are applied last so that they win over the default size and
    // widths set above.
    RestoreFormBounds(QStringLiteral("TermListDlg"), this);
    RestoreGridLayout(cxGridTermList);
}

TTermListDlg::~TTermListDlg()
{
    // The grid is a child widget and still exists here; it is destroyed after this body by the
    // base class.
    SaveGridLayout(cxGridTermList);
    IniFile ini(ztTermListIni());
    ini.WriteBool(kZTAnsichtSection, QStringLiteral("ANSICHTHEUTE"), m_heute);
}

QWidget* TTermListDlg::buildLeiste()
{
    auto* w = new QWidget(this);
    // The marking buttons in a row of their own: in one row with the others they are wider than a
    // small screen.
    auto* zeilen = new QVBoxLayout(w);
    zeilen->setContentsMargins(0, 0, 0, 0);
    auto* r = new QHBoxLayout;
    auto* markieren = new QHBoxLayout;
    zeilen->addLayout(r);
    zeilen->addLayout(markieren);
    dxBarLargeButtonZurueck = AddDialogButton(this, r, QStringLiteral("&Zurück"), QStringLiteral("dxBarLargeButtonZurueck"),
                                              QKeySequence(Qt::CTRL | Qt::Key_Z));
    dxBarLargeButtonDrucken = AddDialogButton(this, r, QStringLiteral("&Drucken"), QStringLiteral("dxBarLargeButtonDrucken"),
                                              QKeySequence(Qt::CTRL | Qt::Key_D));
    r->addSpacing(12);
    dxBarLargeButtonNeu = AddDialogButton(this, r, QStringLiteral("Neu"), QStringLiteral("dxBarLargeButtonNeu"));
    // In spite of its name this is the edit button, connected to ZTEditBitBtnClick. New payments
    // come from dxBarLargeButtonNeu.
    dxBarButtonNeu = AddDialogButton(this, r, QStringLiteral("&Bearbeiten"), QStringLiteral("dxBarButtonNeu"),
                                     QKeySequence(Qt::CTRL | Qt::Key_N));
    dxBarButtonLoeschen = AddDialogButton(this, r, QStringLiteral("&Löschen"), QStringLiteral("dxBarButtonLoeschen"),
                                          QKeySequence(Qt::CTRL | Qt::Key_L));
    dxBarLargeButtonJahrPlus1 = AddDialogButton(this, r, QStringLiteral("Jahr+1"), QStringLiteral("dxBarLargeButtonJahrPlus1"));
    markieren->addWidget(new QLabel(QStringLiteral("Markieren:"), w));
    dxBarButtonMarkAlle = AddDialogButton(this, markieren, QStringLiteral("&Alle  "), QStringLiteral("dxBarButtonMarkAlle"));
    dxBarButtonMarkKeine = AddDialogButton(this, markieren, QStringLiteral("&Keine"), QStringLiteral("dxBarButtonMarkKeine"));
    dxBarButton4 = AddDialogButton(this, markieren, QStringLiteral("&Fällige"), QStringLiteral("dxBarButton4"));
    dxBarButtonMarkErledigte =
        AddDialogButton(this, markieren, QStringLiteral("&Erledigte"), QStringLiteral("dxBarButtonMarkErledigte"));
    markieren->addStretch(1);
    r->addStretch(1);
    dxBarLargeButton1 = AddHelpButton(this, r, 31);
    dxBarLargeButton1->setObjectName(QStringLiteral("dxBarLargeButton1"));

    // accept ends in done, so going back saves the filter just as closing the window does.
    connect(dxBarLargeButtonZurueck, &QPushButton::clicked, this, &QDialog::accept);
    connect(dxBarLargeButtonDrucken, &QPushButton::clicked, this, &TTermListDlg::PrintBitBtnClick);
    connect(dxBarLargeButtonNeu, &QPushButton::clicked, this, &TTermListDlg::ZTNeuBitBtnClick);
    connect(dxBarButtonNeu, &QPushButton::clicked, this, &TTermListDlg::ZTEditBitBtnClick);
    connect(dxBarButtonLoeschen, &QPushButton::clicked, this, &TTermListDlg::ZTDElBitBtnClick);
    connect(dxBarLargeButtonJahrPlus1, &QPushButton::clicked, this, &TTermListDlg::JahrPlus1BitBtnClick);
    connect(dxBarButtonMarkAlle, &QPushButton::clicked, this, &TTermListDlg::AlleMarkButtonClick);
    connect(dxBarButtonMarkKeine, &QPushButton::clicked, this, &TTermListDlg::KeineMarkSpeedButtonClick);
    connect(dxBarButton4, &QPushButton::clicked, this, &TTermListDlg::AFMarkBt3Click);
    connect(dxBarButtonMarkErledigte, &QPushButton::clicked, this, &TTermListDlg::MarkErlButtonClick);
    return w;
}

QWidget* TTermListDlg::buildFilter()
{
    auto* box = new QGroupBox(this);
    // The period and the houses above, the search below: side by side they are wider than a small screen.
    auto* zeilen = new QVBoxLayout(box);
    auto* r = new QHBoxLayout;
    auto* suche = new QHBoxLayout;
    zeilen->addLayout(r);
    zeilen->addLayout(suche);
    r->addWidget(new QLabel(QStringLiteral("Zeitraum:"), box));
    ZeitCBox = new QComboBox(box);
    ZeitCBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ZeitCBox->setObjectName(QStringLiteral("ZeitCBox"));
    ZeitCBox->addItems(ZTZeitArten());
    r->addWidget(ZeitCBox);
    VonLabel = new QLabel(QStringLiteral("von"), box);
    BisLabel = new QLabel(QStringLiteral("bis"), box);
    auto datum = [box](const char* name) {
        auto* d = new TDatumEdit(box);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setMinimumDate(QDate(1753, 1, 1));
        d->setMaximumDate(QDate(9999, 12, 31));
        InstallEnterToNextControl(d);
        return d;
    };
    VonMEdit = datum("VonMEdit");
    BisMEdit = datum("BisMEdit");
    r->addWidget(VonLabel);
    r->addWidget(VonMEdit);
    r->addWidget(BisLabel);
    r->addWidget(BisMEdit);
    r->addSpacing(12);
    HKSButton = new QPushButton(QStringLiteral("&?"), box);
    HKSButton->setObjectName(QStringLiteral("HKSButton"));
    HKSButton->setToolTip(QStringLiteral("Auswahl ändern"));
    HKSButton->setFixedWidth(32);
    r->addWidget(HKSButton);
    HausLabel = new QLabel(kAlleHaeuser, box);
    HausLabel->setObjectName(QStringLiteral("HausLabel"));
    KontoLabel = new QLabel(kAlleKonten, box);
    KontoLabel->setObjectName(QStringLiteral("KontoLabel"));
    auto* auswahl = new QVBoxLayout;
    auswahl->addWidget(HausLabel);
    auswahl->addWidget(KontoLabel);
    r->addLayout(auswahl, 1);
    suche->addWidget(new QLabel(QStringLiteral("Suche (F4):"), box));
    SuchF4Edit = new SearchBox(box);
    SuchF4Edit->setObjectName(QStringLiteral("SuchF4Edit"));
    SuchF4Edit->setMinimumWidth(260);
    suche->addWidget(SuchF4Edit);
    ImageNebenSuchEdit = new QToolButton(box);
    ImageNebenSuchEdit->setObjectName(QStringLiteral("ImageNebenSuchEdit"));
    ImageNebenSuchEdit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ImageNebenSuchEdit->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    ImageNebenSuchEdit->setText(QStringLiteral("Suche starten"));
    ImageNebenSuchEdit->setToolTip(QStringLiteral("Suche starten"));
    suche->addWidget(ImageNebenSuchEdit);
    suche->addStretch(1);

    InstallEnterToNextControl(ZeitCBox);
    // currentIndexChanged also fires when code sets the index, which is why such places hold
    // m_sperre. The connection is made after addItems, as filling the empty box already changes
    // the index from -1 to 0 and would start a load during construction.
    connect(ZeitCBox, &QComboBox::currentIndexChanged, this, [this] { ZeitCBoxChange(); });
    connect(VonMEdit, &QDateEdit::editingFinished, this, &TTermListDlg::VonMEditExit);
    connect(BisMEdit, &QDateEdit::editingFinished, this, &TTermListDlg::VonMEditExit);
    connect(HKSButton, &QPushButton::clicked, this, &TTermListDlg::HKSButtonClick);
    connect(SuchF4Edit, &SearchBox::searchRequested, this, &TTermListDlg::SuchF4EditExit);
    connect(ImageNebenSuchEdit, &QToolButton::clicked, this, &TTermListDlg::ImageNebenSuchEditClick);
    return box;
}

QWidget* TTermListDlg::buildFuss()
{
    auto* box = new QGroupBox(this);
    auto* r = new QHBoxLayout(box);
    OffenLabel = new QLabel(box);
    OffenLabel->setObjectName(QStringLiteral("OffenLabel"));
    OffenLabel->setMinimumWidth(80);
    SummeLabel = new QLabel(box);
    SummeLabel->setObjectName(QStringLiteral("SummeLabel"));
    SummeLabel->setMinimumWidth(150);
    r->addWidget(OffenLabel);
    r->addWidget(SummeLabel);
    r->addStretch(1);
    OPBtn = new QPushButton(QStringLiteral("&Überweisen/Offene Posten (OP) erstellen"), box);
    OPBtn->setObjectName(QStringLiteral("OPBtn"));
    r->addWidget(OPBtn);
    UebDruckCheckBox = new QCheckBox(QStringLiteral("Überweisungen sofort drucken"), box);
    UebDruckCheckBox->setObjectName(QStringLiteral("UebDruckCheckBox"));
    r->addWidget(UebDruckCheckBox);
    DatumLabel = new QLabel(QStringLiteral("Datum:"), box);
    r->addWidget(DatumLabel);
    // A plain text field rather than a date edit, so that it can be left blank: BitBtn2 empties
    // it, and OPBtnClick passes the text on to the transfer forms as it stands.
    DruckDatumEdit = new QLineEdit(DateToText(QDate::currentDate()), box);
    DruckDatumEdit->setObjectName(QStringLiteral("DruckDatumEdit"));
    DruckDatumEdit->setFixedWidth(90);
    r->addWidget(DruckDatumEdit);
    BitBtn2 = new QPushButton(QStringLiteral("&L"), box);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Kein Datum drucken"));
    BitBtn2->setFixedWidth(32);
    r->addWidget(BitBtn2);
    connect(OPBtn, &QPushButton::clicked, this, &TTermListDlg::OPBtnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TTermListDlg::BitBtn2Click);
    return box;
}

QWidget* TTermListDlg::buildStatus()
{
    auto* w = new QWidget(this);
    auto* r = new QHBoxLayout(w);
    r->setContentsMargins(0, 0, 0, 0);
    auto knopf = [w](const QString& text, const char* name) {
        auto* b = new QToolButton(w);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setCheckable(true);
        // Exclusive among buttons of the same parent, so both view buttons must be children of w
        // for one to release the other.
        b->setAutoExclusive(true);
        return b;
    };
    dxBarButtonHeute = knopf(QStringLiteral("Heute"), "dxBarButtonHeute");
    dxBarButtonListe = knopf(QStringLiteral("Liste"), "dxBarButtonListe");
    r->addWidget(dxBarButtonHeute);
    r->addWidget(dxBarButtonListe);
    AnzahlLabel = new QLabel(w);
    AnzahlLabel->setObjectName(QStringLiteral("AnzahlLabel"));
    AnzahlLabel->setFrameShape(QFrame::StyledPanel);
    r->addWidget(AnzahlLabel, 1);
    // clicked is not sent by setChecked, so Vorbereiten can press the matching button without
    // switching the view.
    connect(dxBarButtonHeute, &QToolButton::clicked, this, [this] { dxBarButtonHeuteClick(true); });
    connect(dxBarButtonListe, &QToolButton::clicked, this, [this] { dxBarButtonHeuteClick(false); });
    return w;
}

void TTermListDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once, for example after being hidden. The saved filter is
    // restored the first time only, otherwise the user's present choice would be lost.
    if (!m_bereit)
        Vorbereiten();
}

void TTermListDlg::done(int result)
{
    // Saved before the base class hides the window, so that the bounds are those the user last
    // saw.
    Schliessen();
    QDialog::done(result);
}

void TTermListDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        SuchF4Edit->setFocus();
        return;
    }
    // Other keys must reach the base class, which handles Escape and Enter for a dialog.
    QDialog::keyPressEvent(event);
}

void TTermListDlg::Vorbereiten()
{
    // From now on Schliessen may write. A dialog that was not prepared holds no restored filter
    // and must not overwrite the saved one.
    m_bereit = true;
    m_geaendert = false;
    const IniFile ini(ztTermListIni());
    // -1 stands for all houses, and for all accounts in the next line. HKSButtonClick and
    // ZTNeuBitBtnClick use the same value.
    m_haus = ini.ReadInteger(kZTSection, QStringLiteral("HAUS"), -1);
    m_konto = ini.ReadInteger(kZTSection, QStringLiteral("KONTO"), -1);
    m_hausText = ini.ReadString(kZTSection, QStringLiteral("SHAUS"), kAlleHaeuser);
    m_kontoText = ini.ReadString(kZTSection, QStringLiteral("SKONTO"), kAlleKonten);
    int art = ini.ReadInteger(kZTSection, QStringLiteral("Zeitraum"), kZTFaellige);
    // A filter saved for another house follows the current house; "Alle Häuser" stays.
    if (m_hausText != kAlleHaeuser && Vars && Vars->AktObjekt != m_haus) {
        m_haus = Vars->AktObjekt;
        // The saved account was chosen for the other house, so it is dropped along with it. With
        // house 12 saved and house 7 current the filter becomes "Haus 007" and "Alle Konten".
        m_konto = -1;
        m_hausText = QStringLiteral("Haus %1").arg(m_haus, 3, 10, QLatin1Char('0'));
        m_kontoText = kAlleKonten;
    }
    HausLabel->setText(m_hausText);
    KontoLabel->setText(m_kontoText);
    UebDruckCheckBox->setChecked(ini.ReadBool(kZTSection, QStringLiteral("UEBDR"), false));
    m_heute = ini.ReadBool(kZTAnsichtSection, QStringLiteral("ANSICHTHEUTE"), true);
    // In the list view a start period of kZTFaellige overrides the saved one; in the "Heute" view
    // the saved period stays.
    if (!m_heute && StartZeitArt == kZTFaellige)
        art = kZTFaellige;
    // A saved position that the box does not have, such as -1 from an empty selection, falls back
    // to the due payments.
    if (art < 0 || art >= ZeitCBox->count())
        art = kZTFaellige;
    // Setting the index would otherwise run ZeitCBoxChange and load the list before dates and
    // grouping are ready. The single load follows at the end.
    m_sperre = true;
    (m_heute ? dxBarButtonHeute : dxBarButtonListe)->setChecked(true);
    ZeitCBox->setCurrentIndex(art);
    // Called directly because the handler is locked and, besides, setCurrentIndex sends no signal
    // when the index stays the same.
    zeitraumSetzen(art);
    gruppieren(m_heute);
    m_sperre = false;
    LoadTermine();
}

void TTermListDlg::Schliessen()
{
    // done may be called again, so the filter is written once, and not at all before Vorbereiten
    // has filled it.
    if (m_gespeichert || !m_bereit)
        return;
    m_gespeichert = true;
    IniFile ini(ztTermListIni());
    ini.WriteInteger(kZTSection, QStringLiteral("HAUS"), m_haus);
    ini.WriteInteger(kZTSection, QStringLiteral("KONTO"), m_konto);
    ini.WriteString(kZTSection, QStringLiteral("SHAUS"), m_hausText);
    ini.WriteString(kZTSection, QStringLiteral("SKONTO"), m_kontoText);
    ini.WriteInteger(kZTSection, QStringLiteral("Zeitraum"), ZeitCBox->currentIndex());
    ini.WriteBool(kZTSection, QStringLiteral("UEBDR"), UebDruckCheckBox->isChecked());
    SaveFormBounds(QStringLiteral("TermListDlg"), this);
}

void TTermListDlg::zeitraumSetzen(int art)
{
    if (Vars) {
        QString von = DateToText(VonMEdit->date());
        QString bis = DateToText(BisMEdit->date());
        try {
            SetZeitraumDateEdit(*Vars, art, von, kZTAlleTermine, BisMEdit, VonMEdit, Vars->AktObjekt, bis);
        } catch (const std::exception&) {
            // A house without billing period keeps the dates shown.
        }
    }
    // Also runs when the dates could not be determined, so the date fields and labels follow the
    // chosen kind of period either way.
    ShowZeitraumEdits(art, VonMEdit, VonLabel, BisLabel, BisMEdit);
}

void TTermListDlg::heuteZeitraum()
{
    const QDate heute = QDate::currentDate();
    // The caller must hold m_sperre: this change of index would otherwise enter ZeitCBoxChange and
    // trigger a load of its own.
    ZeitCBox->setCurrentIndex(kZTHeute);
    ShowZeitraumEdits(kZTHeute, VonMEdit, VonLabel, BisLabel, BisMEdit);
    VonMEdit->setDate(heute);
    // The period ends on the Sunday of this week: from a Thursday (4) three days are added, and on
    // a Sunday the period is that one day. If the text cannot be read back as a date, today is
    // used.
    BisMEdit->setDate(TextToDate(AddDaysToDate(DateToText(heute), 7 - heute.dayOfWeek())).value_or(heute));
}

void TTermListDlg::gruppieren(bool heute)
{
    cxGridTermList->ungroupAll();
    if (heute)
        cxGridTermList->groupBy(QStringLiteral("GRUPPE"));
    // The column serves for grouping only, so it is hidden in both views after the grouping has
    // been changed.
    cxGridTermList->setColumnVisible(QStringLiteral("GRUPPE"), false);
}

ZTListeFilter TTermListDlg::filter() const
{
    ZTListeFilter f;
    f.ZeitArt = ZeitCBox->currentIndex();
    f.Von = VonMEdit->date();
    f.Bis = BisMEdit->date();
    f.Haus = m_haus;
    f.Konto = m_konto;
    // Without Vars the list is not limited to the houses of one manager, and the manager number is
    // 0.
    f.AlleObjekte = !Vars || Vars->AlleObjekteZeigen;
    f.Verwalter = Vars ? Vars->AktVerwalter : 0;
    // Text that was typed but not started as a search has no effect: m_suche decides whether it
    // enters the query. Printing builds on this filter too and so follows the same rule.
    f.Suche = m_suche ? SuchF4Edit->searchText() : QString();
    return f;
}

void TTermListDlg::LoadTermine()
{
    if (Vars) {
        // The period is put into Vars before the query is built, so it is set there even when the
        // load ends early below.
        Vars->ZeitraumVon = QDateTime(VonMEdit->date(), QTime(0, 0));
        Vars->ZeitraumBis = QDateTime(BisMEdit->date(), QTime(0, 0));
    }
    ZTListeFehler fehler = ZTListeFehler::Keiner;
    // The empty second argument leaves the order to ZTListeBauen; PrintBitBtnClick passes one of
    // its own. No query comes back if the filter cannot be turned into one.
    const std::optional<ZTListeAbfrage> abfrage = ZTListeBauen(filter(), {}, fehler);
    if (!abfrage) {
        // The list keeps what it shows.
        MsgDlg(QStringLiteral("Der eingegebene Zahlenwert ist ungültig. Bitte Eingabe berichtigen"), mtInformation, 0, mbOK);
        return;
    }
    QList<ZTListenZeile> zeilen;
    try {
        zeilen = ZTListeLesen(MainConnection(), *abfrage);
    } catch (const db::DbError& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Zahlungstermine konnten nicht gelesen werden."), e);
        return;
    }
    // Counts payments, not grid rows: an empty list reads 0 although the grid shows the row with
    // the note.
    AnzahlLabel->setText(QStringLiteral("Anzahl: ") + QString::number(zeilen.size()));
    fillGrid(zeilen);
}

void TTermListDlg::fillGrid(const QList<ZTListenZeile>& zeilen)
{
    m_model->setZeilen(zeilen);
    cxGridTermList->view()->clearSelection();
    // Called directly, because a model reset can drop the marking without a selectionChanged
    // signal and the sum would then still belong to the old rows.
    UpdateSumme();
}

// Gives the payments in the order the grid shows them, not in the order they were read. Group rows
// have a negative source row and are left out, as is the note of an empty list.
QList<ZTListenZeile> TTermListDlg::Zeilen() const
{
    QList<ZTListenZeile> out;
    const GridViewModel* rows = cxGridTermList->rows();
    for (int r = 0; r < rows->rowCount(); ++r)
        if (const int s = rows->sourceRow(r); s >= 0 && !m_model->platzhalter())
            out << m_model->zeilen()[s];
    return out;
}

bool TTermListDlg::PlatzhalterZeigt() const
{
    return m_model->platzhalter();
}

QList<int> TTermListDlg::markierteQuellZeilen() const
{
    QList<int> zeilen;
    if (m_model->platzhalter())
        return zeilen;
    QList<int> viewZeilen;
    for (const QModelIndex& i : cxGridTermList->view()->selectionModel()->selectedRows())
        viewZeilen << i.row();
    // selectedRows promises no order, so rows marked as 5 and then 2 are put back to 2, 5. Sorting
    // comes before the mapping, since source rows do not follow the order on screen. Marked group
    // rows stay in the result as negative numbers.
    std::sort(viewZeilen.begin(), viewZeilen.end());
    for (const int r : viewZeilen)
        zeilen << cxGridTermList->rows()->sourceRow(r);
    return zeilen;
}

// A marked group row appears as a null pointer, so callers must test each entry. The pointers
// refer to the model's own list and must not be used after the next setZeilen; what is needed
// longer has to be copied.
QList<const ZTListenZeile*> TTermListDlg::Markiert() const
{
    QList<const ZTListenZeile*> out;
    for (const int s : markierteQuellZeilen())
        out << (s >= 0 ? &m_model->zeilen()[s] : nullptr);
    return out;
}

// Adds to the present marking, so callers that want to replace it clear it first. Going by payment
// number instead of row lets a marking be rebuilt after the rows have moved.
void TTermListDlg::Markiere(const QList<int>& ztnrs)
{
    QItemSelectionModel* sel = cxGridTermList->view()->selectionModel();
    const GridViewModel* rows = cxGridTermList->rows();
    for (int r = 0; r < rows->rowCount(); ++r) {
        const int s = rows->sourceRow(r);
        if (s >= 0 && !m_model->platzhalter() && ztnrs.contains(m_model->zeilen()[s].Ztnr))
            sel->select(rows->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TTermListDlg::UpdateSumme()
{
    QList<ZTListenZeile> markiert;
    for (const ZTListenZeile* z : Markiert())
        if (z)
            markiert << *z;
    const ZTSumme s = ZTMarkierteSumme(markiert);
    OffenLabel->setText(QStringLiteral("Offen: ") + QString::number(s.Offen));
    SummeLabel->setText(QStringLiteral("Betrag: ") + s.Betrag.toString() + u' ' + (Vars ? Vars->GeldSymbol : QStringLiteral("€")));
    // One open payment among the marked ones is enough to enable posting and its print options.
    // With only posted payments marked the count is 0 and these controls are greyed out.
    const bool offen = s.Offen > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{OPBtn, UebDruckCheckBox, DruckDatumEdit, BitBtn2, DatumLabel})
        w->setEnabled(offen);
}

void TTermListDlg::AlleMarkButtonClick()
{
    if (m_model->platzhalter())
        return;
    // Data rows only: in the "Heute" view the group rows stay unmarked.
    QList<int> alle;
    for (const ZTListenZeile& z : m_model->zeilen())
        alle << z.Ztnr;
    cxGridTermList->view()->clearSelection();
    Markiere(alle);
}

void TTermListDlg::KeineMarkSpeedButtonClick()
{
    cxGridTermList->view()->clearSelection();
}

void TTermListDlg::AFMarkBt3Click()
{
    if (m_model->platzhalter())
        return;
    cxGridTermList->view()->clearSelection();
    QList<int> faellig;
    const QDate heute = QDate::currentDate();
    // Includes payments due today, and posted ones as well, as only the date is tested. OPBtnClick
    // passes over those already posted.
    for (const ZTListenZeile& z : m_model->zeilen())
        if (z.Faellig <= heute)
            faellig << z.Ztnr;
    Markiere(faellig);
}

void TTermListDlg::MarkErlButtonClick()
{
    cxGridTermList->view()->clearSelection();
    QList<int> erledigt;
    // Needs no test for the empty list: the model then holds no payments and nothing gets marked.
    for (const ZTListenZeile& z : m_model->zeilen())
        if (!z.offen())
            erledigt << z.Ztnr;
    Markiere(erledigt);
}

void TTermListDlg::dxBarButtonHeuteClick(bool heute)
{
    if (m_sperre)
        return;
    m_sperre = true;
    m_heute = heute;
    (heute ? dxBarButtonHeute : dxBarButtonListe)->setChecked(true);
    // Changing to "Heute" also sets the period to today until Sunday. Changing to the list keeps
    // the period and only removes the groups.
    if (heute)
        heuteZeitraum();
    gruppieren(heute);
    m_sperre = false;
    LoadTermine();
}

void TTermListDlg::ZeitCBoxChange()
{
    if (m_sperre)
        return;
    m_sperre = true;
    zeitraumSetzen(ZeitCBox->currentIndex());
    m_sperre = false;
    LoadTermine();
}

void TTermListDlg::VonMEditExit()
{
    if (m_sperre)
        return;
    m_sperre = true;
    // Dates entered by hand move the box to entry 7 and are remembered in FreiVon and FreiBis. The
    // lock matters here: ZeitCBoxChange would call zeitraumSetzen, which may replace the dates
    // just entered.
    ZeitCBox->setCurrentIndex(7);
    if (Vars) {
        Vars->FreiVon = QDateTime(VonMEdit->date(), QTime(0, 0));
        Vars->FreiBis = QDateTime(BisMEdit->date(), QTime(0, 0));
    }
    m_sperre = false;
    LoadTermine();
}

void TTermListDlg::SuchF4EditExit()
{
    // An empty field neither starts a search nor ends a running one; ending it is left to the
    // button beside the field.
    if (SuchF4Edit->searchText().trimmed().isEmpty())
        return;
    m_suche = true;
    ImageNebenSuchEdit->setIcon(QIcon::fromTheme(QStringLiteral("process-stop")));
    ImageNebenSuchEdit->setText(QStringLiteral("Suche beenden"));
    ImageNebenSuchEdit->setToolTip(QStringLiteral("Suche beenden"));
    LoadTermine();
}

void TTermListDlg::ImageNebenSuchEditClick()
{
    if (m_suche) {
        // Must be reset before the load, as filter() passes the search text on for as long as it
        // is set.
        m_suche = false;
        SuchF4Edit->showPlaceholder();
        ImageNebenSuchEdit->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
        ImageNebenSuchEdit->setText(QStringLiteral("Suche starten"));
        ImageNebenSuchEdit->setToolTip(QStringLiteral("Suche starten"));
        LoadTermine();
    } else if (!SuchF4Edit->searchText().trimmed().isEmpty()) {
        SuchF4EditExit();
    }
}

void TTermListDlg::HKSButtonClick()
{
    THKAuswForm d(this);
    d.Haus = m_haus;
    d.Konto = m_konto;
    if (!HKAuswahlZeigen(d))
        return;
    m_haus = d.Haus;
    m_konto = d.Konto;
    // For "all" the fixed text is used rather than the entry of the box, because Vorbereiten
    // recognises a filter for all houses by exactly this text. The other texts are read here while
    // the form still exists.
    m_hausText = m_haus == -1 ? kAlleHaeuser : d.HausCBox->currentText();
    m_kontoText = m_konto == -1 ? kAlleKonten : d.KtoCBox->currentText();
    HausLabel->setText(m_hausText);
    KontoLabel->setText(m_kontoText);
    LoadTermine();
}

void TTermListDlg::ZTNeuBitBtnClick()
{
    // A new payment needs a house, so with the filter on all houses the current one is proposed:
    // filter 12 gives 12, filter -1 gives AktObjekt.
    const int haus = m_haus != -1 ? m_haus : (Vars ? Vars->AktObjekt : 0);
    if (!EditorZeigen(-1, haus))
        return;
    m_geaendert = true;
    LoadTermine();
}

void TTermListDlg::ZTEditBitBtnClick()
{
    if (m_model->platzhalter()) {
        MsgDlg(kKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    const QList<const ZTListenZeile*> markiert = Markiert();
    // From two marked rows on, the shared change dialog is used, which sets the same values for
    // several payments. The checks below are meant for a single row.
    if (markiert.size() >= 2) {
        bulkAendern();
        return;
    }
    if (markiert.isEmpty() || !markiert[0]) {
        MsgDlg(QStringLiteral("Bitte einen Datensatz markieren."), mtInformation, 0, mbOK);
        return;
    }
    // Copied, because the pointer leads into the model's list.
    const ZTListenZeile z = *markiert[0];
    if (!z.offen()) {
        MsgDlg(QStringLiteral("Dieser Zahlungstermin wurde bereits gebucht und kann deshalb nicht mehr geändert werden."),
               mtInformation, 0, mbOK);
        return;
    }
    // Reloading resets the grid, so the position is remembered and selected again afterwards. It
    // is a place on screen: if the payment moved through a new date, another one may now stand
    // there. The list may also have become shorter, hence the range test.
    const int zeile = cxGridTermList->view()->currentIndex().row();
    if (!EditorZeigen(z.Ztnr, z.Haus))
        return;
    m_geaendert = true;
    LoadTermine();
    if (zeile >= 0 && zeile < cxGridTermList->rows()->rowCount())
        cxGridTermList->view()->setCurrentIndex(cxGridTermList->rows()->index(zeile, 0));
}

void TTermListDlg::bulkAendern()
{
    TInputBetragVZweckDlg d(this);
    d.Vorbereiten(0, 0);
    d.Edit1->clear();
    if (!BetragVZweckZeigen(d))
        return;
    ZTAenderung a;
    // Each part of the change takes effect only if its box is checked. The other values are
    // carried along but must not be used.
    a.BetragAendern = d.BetragCheckBox->isChecked();
    a.Betrag = Money::fromDouble(d.Betrag());
    a.TextAendern = d.BuTextCheckBox->isChecked();
    a.Text = d.Edit1->text();
    a.VZweckAendern = d.cbVZweckEdit->isChecked();
    a.VZweck1 = d.edVZweck1->text();
    a.VZweck2 = d.edVZweck2->text();
    QList<int> ztnrs;
    QList<int> quellen;
    // Posted payments and group rows are left out. ztnrs goes to the database and quellen
    // remembers the model rows of the same payments, so the list can be updated without reading it
    // again.
    for (const int s : markierteQuellZeilen())
        if (s >= 0 && m_model->zeilen()[s].offen()) {
            ztnrs << m_model->zeilen()[s].Ztnr;
            quellen << s;
        }
    ZTAenderungErgebnis r;
    try {
        r = ZTAendern(MainConnection(), ztnrs, a);
    } catch (const db::DbError& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Zahlungstermine konnten nicht geändert werden."), e);
        return;
    }
    // The list is not reloaded: the changed single payments show their new values, the marking stays.
    QList<int> markiert;
    // Remembered by number before the rows change, because a new amount or text can move a row in
    // a sorted grid and the marking has to be rebuilt.
    for (const ZTListenZeile* z : Markiert())
        if (z)
            markiert << z->Ztnr;
    for (const int s : quellen) {
        ZTListenZeile z = m_model->zeilen()[s];
        // A payment split over several accounts keeps its values in the list; the message further
        // down asks for such payments to be changed one by one.
        if (z.SplitAnz > 0)
            continue;
        if (a.BetragAendern)
            z.Betrag = a.Betrag;
        // The list shows at most 70 characters: of an entry of 75 the last 5 are dropped. The
        // purpose lines have no column in this grid and so are not copied into the row.
        if (a.TextAendern)
            z.Text = a.Text.left(70);
        m_model->zeileGeaendert(s, z);
    }
    cxGridTermList->view()->clearSelection();
    Markiere(markiert);
    if (r.Geaendert > 0)
        MsgDlg(QStringLiteral("Die Daten wurden für alle markierten und noch nicht gebuchten Zahlungstermine gespeichert."),
               mtInformation, 0, mbOK);
    if (r.SplitUebersprungen > 0)
        MsgDlg(QString::number(r.SplitUebersprungen) +
                   QStringLiteral(" Zahlungstermin(e) (Split auf mehrere Ausgabekonten) konnten nicht geändert werden. Bitte "
                                  "einzeln ändern."),
               mtInformation, 0, mbOK);
    // The amounts have changed even if the marking is the same as before, so the sum is computed
    // again in any case.
    UpdateSumme();
}

void TTermListDlg::ZTDElBitBtnClick()
{
    if (m_model->platzhalter()) {
        MsgDlg(kKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // Full copies of the rows are passed to ZTLoeschen. Group rows are left out, so marking
    // nothing but a group heading deletes nothing.
    QList<ZTListenZeile> loeschen;
    for (const ZTListenZeile* z : Markiert())
        if (z)
            loeschen << *z;
    if (loeschen.isEmpty())
        return;
    // The question is put from two payments on; for one payment the condition stops at the count
    // and no message appears here.
    if (loeschen.size() >= 2 &&
        MsgDlg(QStringLiteral("Wollen Sie die markierten Zahlungen wirklich löschen?"), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    try {
        ZTLoeschen(MainConnection(), loeschen);
    } catch (const db::DbError& e) {
        // The marking and the list stay as they were.
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Zahlungstermine konnten nicht gelöscht werden."), e);
        return;
    }
    cxGridTermList->view()->clearSelection();
    m_geaendert = true;
    LoadTermine();
}

void TTermListDlg::JahrPlus1BitBtnClick()
{
    // m_heute is the flag of the view, not a date: in the grouped "Heute" view the function is
    // refused.
    if (m_heute) {
        MsgDlg(QStringLiteral("Bitte zuerst in die Listenansicht wechseln (Schalter \"Liste\" klicken, links unten in der "
                              "Statusleiste)."),
               mtInformation, 0, mbOK);
        return;
    }
    // Open and posted payments are both taken here, unlike in OPBtnClick; just the group rows drop
    // out.
    QList<int> ztnrs;
    for (const ZTListenZeile* z : Markiert())
        if (z)
            ztnrs << z->Ztnr;
    if (ztnrs.isEmpty()) {
        MsgDlg(QStringLiteral("Keine Zahlungstermine markiert. (Erste Spalte klicken zum Markieren)."), mtInformation, 0, mbOK);
        return;
    }
    if (m_model->platzhalter()) {
        MsgDlg(kKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    if (MsgDlg(QStringLiteral("Soll das Datum der ausgewählten Zahlungstermine um ein Jahr erhöht werden?"), mtConfirmation, 0,
               mbYesNo) != mrYes)
        return;
    try {
        (void)ZTJahrPlus1(MainConnection(), ztnrs);
    } catch (const db::DbError& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Zahlungstermine konnten nicht kopiert werden."), e);
        return;
    }
    LoadTermine();
}

void TTermListDlg::OPBtnClick()
{
    const QList<const ZTListenZeile*> markiert = Markiert();
    if (markiert.isEmpty()) {
        MsgDlg(QStringLiteral("Keine offene Posten im ausgewählten Zeitraum"), mtInformation, 0, mbOK);
        return;
    }
    const bool drucken = UebDruckCheckBox->isChecked();
    // Asked before anything is posted, so that Cancel leaves the payments untouched.
    if (drucken && MsgDlg(QStringLiteral("Sie möchten Überweisungen drucken. Bitte legen Sie die Überweisungsvorlagen in Ihren "
                                         "Drucker ein."),
                          mtConfirmation, 0, mbOKCancel) != mrOk)
        return;
    // Group rows and rows shown as posted are passed over.
    QList<int> ztnrs;
    // A row passed over is entered as -1, so the list keeps one entry for each marked row in
    // screen order: a group row, open payment 41 and posted payment 42 become -1, 41, -1.
    for (const ZTListenZeile* z : markiert)
        ztnrs << (z && z->offen() ? z->Ztnr : -1);

    // Override cursors are stacked by Qt, so this call needs exactly one matching restore after
    // the run.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ZTBuchungslauf lauf(*Main_DM, *DM_2);
    lauf.FrageBrennstoffmenge = FrageBrennstoffmenge;
    lauf.GeldSymbol = Vars ? Vars->GeldSymbol : QStringLiteral("€");
    const ZTLaufErgebnis r = lauf.Buchen(ztnrs);
    QApplication::restoreOverrideCursor();

    // Collected before the rows are changed below, as the new posting date can move them in a
    // sorted grid.
    QList<int> nochMarkiert;
    for (const ZTListenZeile* z : markiert)
        if (z)
            nochMarkiert << z->Ztnr;
    // Done before the outcome is looked at: payments posted before a run was cancelled or failed
    // also show their date. Only the affected rows change, the list is not read again.
    for (int s = 0; s < m_model->zeilen().size(); ++s)
        if (r.Gebucht.contains(m_model->zeilen()[s].Ztnr)) {
            ZTListenZeile z = m_model->zeilen()[s];
            z.Erzeugt = lauf.Heute;
            m_model->zeileGeaendert(s, z);
        }
    cxGridTermList->view()->clearSelection();
    Markiere(nochMarkiert);
    // After a cancelled run the marking stays, so the user can start again with the same payments.
    // After an error it is removed once the message has been read.
    if (r.Ende == ZTLaufEnde::Abgebrochen) {
        UpdateSumme();
        return;
    }
    if (r.Ende == ZTLaufEnde::Fehler) {
        MsgDlg(ZTFehlerMeldung(r.FehlerTermin, r.FehlerText), mtInformation, 0, mbOK);
        cxGridTermList->view()->clearSelection();
        return;
    }
    // Forms are printed for the orders returned by the run, not for the marked rows, so without
    // orders the printer is not used.
    if (drucken && !r.Auftraege.isEmpty()) {
        UebFormularDruck druck;
        druck.neuesFormular = true;
        druck.druckrand = Vars ? Vars->Druckrand : 0;
        druck.druckrandLinks = Vars ? Vars->DruckrandLinks : 0;
        druck.datum = DruckDatumEdit->text();
        QString fehler;
        const std::shared_ptr<reports::PageSet> seiten = UebFormularSeiten(r.Auftraege, druck, &fehler);
        // The tests run from left to right: printPages is reached only with pages and a printer in
        // place. An error text left by either step is shown.
        if ((!seiten || !Drucker || !Drucker->printPages(*seiten, &fehler)) && !fehler.isEmpty())
            MsgDlg(fehler, mtWarning, 0, mbOK); // no message: the print dialog was cancelled
    }
    if (const QString meldung = ZTAbschlussMeldung(r); !meldung.isEmpty())
        MsgDlg(meldung, mtInformation, 0, mbOK);
    UpdateSumme();
}

void TTermListDlg::BitBtn2Click()
{
    DruckDatumEdit->clear();
}

void TTermListDlg::PrintBitBtnClick()
{
    // The printout follows the grid's sorting.
    QList<std::pair<int, bool>> spalten;
    // Takes up to three sort keys in the grid's order of priority. Hidden columns and unknown
    // names are passed over without using up a place: sorted by GRUPPE, BETRAG and HAUS, the
    // printout is ordered by BETRAG and HAUS.
    for (const GridLayout::SortKey& k : cxGridTermList->sortKeys()) {
        const int c = cxGridTermList->columnIndex(k.column);
        if (c >= 0 && c <= 6)
            spalten.append({c, k.descending});
        if (spalten.size() == 3)
            break;
    }
    // The loaded rows are printed as they are unless the grid is sorted. Then they are read anew
    // with the present filter and that order; if no query can be built, the loaded rows are used
    // after all.
    QList<ZTListenZeile> zeilen = m_model->zeilen();
    if (const QString ordnung = ZTSortierung(spalten); !ordnung.isEmpty()) {
        ZTListeFehler fehler;
        if (const std::optional<ZTListeAbfrage> a = ZTListeBauen(filter(), ordnung, fehler)) {
            try {
                zeilen = ZTListeLesen(MainConnection(), *a);
            } catch (const db::DbError& e) {
                if (Vars)
                    Vars->ShowDbError(QStringLiteral("Die Zahlungstermine konnten nicht gelesen werden."), e);
                // A failed read ends the function, so no printout appears in an order other than
                // the one on screen.
                return;
            }
        }
    }
    MemoryDataset daten;
    ZTDruckDaten(daten, zeilen);
    reports::BerichtKopf kopf;
    kopf.haus = QStringLiteral("Auswahl: ") + m_hausText + QStringLiteral(" / ") + m_kontoText;
    // The registry receives the address of a local object. The report must be finished when
    // BerichtDrucken returns, and the entry has to be removed before daten goes out of scope, or
    // it would point to a destroyed dataset.
    dataModuleDatasets().add(kZTListeDataset, &daten);
    BerichtDrucken(QStringLiteral("ZTermListDlg"), kopf);
    dataModuleDatasets().remove(kZTListeDataset);
}

} // namespace kovaro
