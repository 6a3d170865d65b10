// The unit dialog's photos, data sheets and the actions it reaches for the resident or owner shown.
#include "masterdata/ui/e_stamm_dlg.h"

#include "foundation/datasets/record_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "masterdata/eig_adressen.h"
#include "masterdata/stamm_druck.h"
#include "masterdata/ui/betreut_form.h"
#include "masterdata/ui/h_stamm_seiten.h"
#include "masterdata/ui/lieg_ed_dlg.h"
#include "masterdata/ui/lieg_list_dlg.h"
#include "masterdata/ui/stamm_blaetter.h"
#include "reports/ui/pr_was3_dlg.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kZwischenablageHinweis = QStringLiteral(
    "Adresse in die Zwischenablage kopieren. Kann in andere Programme wie z.B. MS-Word mit Strg-V eingefügt werden.");

} // namespace

// One set of callbacks shared by all instances of the dialog, created on first use. Callbacks have
// to be registered before a dialog is built, because buildKontoZeile and buildKautionKnopf check
// them once and leave their button disabled when one is missing.
EStammAktionen& TEStammDlg::aktionen()
{
    static EStammAktionen sites;
    return sites;
}

// --- Building --------------------------------------------------------------------------------------

void TEStammDlg::buildAktionsSeiten()
{
    // Created with unit 0 as a placeholder; fotoSeiteLaden hands over the real house and unit
    // later.
    FotoSeite = new HausFotoSeite(nullptr, Objekt, 0);
    WohnungNotebook->addTab(FotoSeite, QStringLiteral("&Fotos"));

    auto* geraete = new QWidget;
    auto* gl = new QVBoxLayout(geraete);
    auto* geraeteBtn = new QPushButton(QStringLiteral("Geräteverwaltung aufrufen"));
    connect(geraeteBtn, &QPushButton::clicked, this, [this] { ausfuehren([this] { GeraeteClick(); }); });
    gl->addWidget(geraeteBtn, 0, Qt::AlignLeft);
    gl->addStretch();
    WohnungNotebook->addTab(geraete, QStringLiteral("Geräte"));

    auto* betreut = new QWidget;
    auto* bl = new QVBoxLayout(betreut);
    auto* betreutBtn = new QPushButton(QStringLiteral("Betreutes Wohnen Daten bearbeiten"));
    connect(betreutBtn, &QPushButton::clicked, this, [this] { ausfuehren([this] { BetreutClick(); }); });
    bl->addWidget(betreutBtn, 0, Qt::AlignLeft);
    bl->addStretch();
    WohnungNotebook->addTab(betreut, QStringLiteral("Betreutes Wohnen"));
}

// Puts the account label and a small menu button into one row. The two menu entries differ only in
// the list number, 1 or 7, which KontoListeClick passes on to the callback.
QWidget* TEStammDlg::buildKontoZeile(QLabel* kontoLabel, bool eigentuemer)
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(kontoLabel);
    auto* k = new QToolButton;
    k->setText(QStringLiteral("&K"));
    k->setObjectName(eigentuemer ? QStringLiteral("EKontoBtn") : QStringLiteral("BKontoBtn"));
    auto* menu = new QMenu(k);
    menu->addAction(QStringLiteral("Kontoauszug"), this, [this] { KontoListeClick(1); });
    menu->addAction(QStringLiteral("Zahlungsübersicht"), this, [this] { KontoListeClick(7); });
    // Opens the menu at the button's lower left corner, converted to screen coordinates as popup
    // expects.
    connect(k, &QToolButton::clicked, this, [k, menu] { menu->popup(k->mapToGlobal(QPoint(0, k->height()))); });
    if (!aktionen().KontoListe) {
        k->setEnabled(false);
        k->setToolTip(QStringLiteral("Noch nicht verfügbar"));
    }
    row->addWidget(k);
    row->addStretch();
    return w;
}

QWidget* TEStammDlg::buildAdressKnoepfe(bool eigentuemer)
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    for (bool zweite : {false, true}) {
        auto* b = new QPushButton(zweite ? QStringLiteral("Adresse 2. Person kopieren") : QStringLiteral("Adresse kopieren"));
        b->setToolTip(kZwischenablageHinweis);
        // Side and person are captured by value, since zweite changes with the loop and both are
        // gone when the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, eigentuemer, zweite] { ZwischenablageClick(eigentuemer, zweite); });
        row->addWidget(b);
    }
    row->addStretch();
    return w;
}

QWidget* TEStammDlg::buildKautionKnopf()
{
    auto* b = new QPushButton(QStringLiteral("&Kautionsverwaltung"));
    connect(b, &QPushButton::clicked, this, [this] { ausfuehren([this] { KautionsverwaltungClick(); }); });
    if (!aktionen().Kautionen) {
        b->setEnabled(false);
        b->setToolTip(QStringLiteral("Noch nicht verfügbar"));
    }
    return b;
}

// Gives the button a menu that is rebuilt each time it opens, so it follows the tab shown and text
// typed but not yet saved.
void TEStammDlg::kontaktMenue(QPushButton* knopf)
{
    auto* menu = new QMenu(knopf);
    knopf->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Also deletes the actions of the previous opening, which belong to the menu.
        menu->clear();
        try {
            QString name;
            // The owner's name is read from the address record behind EIGNR, the resident's from
            // the input field. Without an owner or a matching record the name stays empty.
            if (eigentuemerSeiteGezeigt()) {
                const RecordDataset& e = Main_DM->EigentuemerIBDataSet;
                if (!e.isEmpty() && !e.isNull(QStringLiteral("EIGNR")))
                    if (const auto a = EigAdresse::Lesen(MainConnection(), int(e.integer(QStringLiteral("EIGNR")))))
                        name = a->text(QStringLiteral("ENAME"));
            } else if (auto* b = qobject_cast<QLineEdit*>(feld('B', QStringLiteral("BNAME")))) {
                name = b->text();
            }
            for (const auto& [caption, wert] : KontaktEintraege()) {
                // A plain copy, because a structured binding cannot be captured by a lambda before
                // C++20. The action gets the bare value, without the caption shown in front of it.
                const QString v = wert;
                menu->addAction(caption + wert, this, [v, name] {
                    if (Vars)
                        Vars->ContactAction(v, name);
                });
            }
        } catch (const std::exception& e) {
            // Exceptions must not leave a slot and run into Qt's event loop. The entries are
            // fetched before the first one is added, so a failed read leaves the menu empty.
            Vars->ShowDbError(QStringLiteral("Die Kontaktdaten konnten nicht gelesen werden."), e);
        }
    });
}

// --- Photos ----------------------------------------------------------------------------------------

void TEStammDlg::fotoSeiteLaden()
{
    if (FotoSeite && Vars)
        FotoSeite->setEinheit(Objekt, EinheitNr);
}

// --- Texts of the shown person -----------------------------------------------------------------------

namespace {

// Prefers what the input field shows, including unsaved changes. Columns without a line edit come
// from the resident's record, whatever seite is, so it suits only the resident's side 'B'.
QString editText(const TEStammDlg& dlg, char seite, const QString& spalte)
{
    if (auto* e = qobject_cast<QLineEdit*>(dlg.feld(seite, spalte)))
        return e->text();
    return Main_DM->BewohnerIBDataSet.text(spalte);
}

AdressPersonen bewohnerAdresse(const TEStammDlg& dlg)
{
    const auto t = [&dlg](const char* spalte) { return editText(dlg, 'B', QString::fromLatin1(spalte)); };
    const auto c = [&dlg](const char* spalte) {
        // The salutations and titles are choices with free entry.
        QWidget* w = dlg.feld('B', QString::fromLatin1(spalte));
        // currentText also returns free entries that are not in the choice list. Columns without a
        // combo box fall back to the resident's record.
        if (auto* cb = qobject_cast<QComboBox*>(w))
            return cb->currentText();
        return Main_DM->BewohnerIBDataSet.text(QString::fromLatin1(spalte));
    };
    // Filled by position: the order must match the members of AdressPersonen, and
    // ZwischenablageText lists the owner's columns in the same order.
    return {c("BANREDE"), c("BTITEL"), t("BVNAME"), t("BNAME"), t("BZUSATZ"), c("BANREDE2"), c("BTITEL2"),
            t("BVNAME2"), t("BNAME2"), t("BZUSATZ2"), t("BSTR"), t("BPLZORT")};
}

// Reads the address of the owner in the current record from the database. The result is empty when
// the dataset is closed or has no row, or when no owner is assigned. Database errors pass through
// to the caller.
std::optional<EigAdresse> eigentuemerAdresse()
{
    const RecordDataset& e = Main_DM->EigentuemerIBDataSet;
    if (!e.isOpen() || e.isEmpty() || e.isNull(QStringLiteral("EIGNR")))
        return std::nullopt;
    return EigAdresse::Lesen(MainConnection(), int(e.integer(QStringLiteral("EIGNR"))));
}

} // namespace

// Pairs captions and values by position, so both column lists must keep the order of the captions:
// index 2, "Mobil: ", takes EHANDY or BHANDY. The resident's values come from the fields, the
// owner's from the address record. An owner without an address still gives five entries, with
// empty values.
QList<std::pair<QString, QString>> TEStammDlg::KontaktEintraege() const
{
    const QStringList captions{QStringLiteral("Tel. priv.: "), QStringLiteral("Tel. ge.: "), QStringLiteral("Mobil: "),
                               QStringLiteral("EMail: "), QStringLiteral("Internet: ")};
    QStringList werte;
    if (eigentuemerSeiteGezeigt()) {
        const auto a = eigentuemerAdresse();
        for (const char* f : {"ETEL1", "ETEL2", "EHANDY", "EEMAIL", "INTERNET"})
            werte << (a ? a->text(QString::fromLatin1(f)) : QString());
    } else {
        for (const char* f : {"BTEL", "BTEL2", "BHANDY", "BEMAIL", "BINTERNET"})
            werte << editText(*this, 'B', QString::fromLatin1(f));
    }
    QList<std::pair<QString, QString>> r;
    for (int i = 0; i < captions.size(); ++i)
        r.append({captions[i], werte.value(i)});
    return r;
}

// The resident's address is taken as typed in the dialog, the owner's as stored in the database.
// Without an owner an empty address goes through the same formatting.
QString TEStammDlg::ZwischenablageText(bool eigentuemer, bool zweitePerson) const
{
    if (!eigentuemer)
        return StammDruck::ZwischenablageText(bewohnerAdresse(*this), zweitePerson);
    const auto a = eigentuemerAdresse();
    if (!a)
        return StammDruck::ZwischenablageText({}, zweitePerson);
    const auto t = [&a](const char* f) { return a->text(QString::fromLatin1(f)); };
    return StammDruck::ZwischenablageText({t("EANREDE"), t("ETITEL"), t("EVNAME"), t("ENAME"), t("EZUSATZ"), t("EANREDE2"),
                                           t("ETITEL2"), t("EVNAME2"), t("ENAME2"), t("EZUSATZ2"), t("ESTR"), t("EPLZORT")},
                                          zweitePerson);
}

void TEStammDlg::ZwischenablageClick(bool eigentuemer, bool zweitePerson)
{
    QString text;
    try {
        text = ZwischenablageText(eigentuemer, zweitePerson);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Adresse konnte nicht gelesen werden."), e);
        // Leaves the clipboard as it was when the address cannot be read.
        return;
    }
    QGuiApplication::clipboard()->setText(text);
}

// Takes the real account for the side shown and the unit's base account for the other side. With
// EinheitNr 12 the owner's side gives 2, EigKNR and 101200, the resident's side 1, 201200 and
// BewKNR.
EStammBriefEmpfaenger TEStammDlg::BriefEmpfaenger() const
{
    if (eigentuemerSeiteGezeigt())
        return {2, EigKNR, 100000 + 100 * EinheitNr};
    return {1, 200000 + 100 * EinheitNr, BewKNR};
}

EStammArchivFilter TEStammDlg::ArchivFilter() const
{
    EStammArchivFilter f;
    // Only the owner tab filters by the owner; the unit tab counts as the resident's.
    if (PageControlStammDlg->currentIndex() == 1) {
        const RecordDataset& e = Main_DM->EigentuemerIBDataSet;
        // -1 stands for "no owner", both for an empty dataset and as the fallback for the column.
        // House and account keep their defaults in this branch.
        f.eigNr = e.isEmpty() ? -1 : int(e.integer(QStringLiteral("EIGNR"), -1));
        return f;
    }
    f.onr = Objekt;
    f.knr = BewKNR;
    return f;
}

// --- Other windows ---------------------------------------------------------------------------------

void TEStammDlg::KontoListeClick(int liste)
{
    // The account follows the side shown at the time of the click, not the side the button was
    // built for.
    if (aktionen().KontoListe)
        aktionen().KontoListe(liste, eigentuemerSeiteGezeigt() ? EigKNR : BewKNR, Objekt);
}

void TEStammDlg::KautionsverwaltungClick()
{
    // A new unit has to be saved first, so the user is told and the call ends before any account
    // is handed over.
    if (NeueEinheit) {
        MsgDlg(QStringLiteral("Bitte speichern Sie zuerst die Wohnungsdaten mit \"Speichern\" ab, wählen Sie anschliessend "
                              "Wohnung-Daten und rufen Sie die Kautionsverwaltung auf."),
               mtInformation, 0, mbOK);
        return;
    }
    if (!aktionen().Kautionen)
        return;
    const RecordDataset& b = Main_DM->BewohnerIBDataSet;
    // The house number comes from the resident's record, with the dialog's own house as the
    // fallback.
    aktionen().Kautionen(this, int(b.integer(QStringLiteral("ONR"), Objekt)), BewKNR,
                         QStringLiteral("Einheit %1 - %2").arg(EinheitNr).arg(EBezEdit->text()),
                         b.text(QStringLiteral("BNAME")) + u' ' + b.text(QStringLiteral("BVNAME")));
}

void TEStammDlg::GeraeteClick()
{
    // The two dialogs refer to each other: ed gets the list in its constructor, the list gets ed
    // afterwards through setEdDlg. Both live on the stack and are destroyed before their parent,
    // ed first, so Qt does not delete them a second time.
    TLiegListDlg liste(this);
    TLiegEdDlg ed(&liste, this);
    liste.setEdDlg(&ed);
    liste.Onr = Objekt;
    liste.Enr = EinheitNr;
    liste.exec();
}

void TEStammDlg::BetreutClick()
{
    TBetreutForm form(this);
    form.ONR = Objekt;
    // House kind 1 uses the owner's account; the other kinds use the resident's.
    form.KNR = HausArt == 1 ? EigKNR : BewKNR;
    form.exec();
}

// --- Data sheets -----------------------------------------------------------------------------------

EStammDruckTexte TEStammDlg::DruckTexte(bool eigentuemerBlatt) const
{
    EStammDruckTexte t;
    // Name, address, telephone and bank texts are the resident's, read from the fields, whichever
    // sheet is printed.
    const AdressPersonen a = bewohnerAdresse(*this);
    const auto b = [this](const char* f) { return editText(*this, 'B', QString::fromLatin1(f)); };
    t.titel2 = StammDruck::TitelText(EinheitNr, EBezEdit->text(), HausText);
    t.name = StammDruck::NameText(a.name, a.vorname, a.name2, a.vorname2, a.zusatz);
    t.adresse = StammDruck::AdresseText(a.strasse, a.plzOrt);
    t.tel1 = StammDruck::Tel1Text(b("BTEL"), b("BTEL2"), b("BFAX"));
    t.tel2 = StammDruck::Tel2Text(b("BHANDY"), b("BEMAIL"));
    t.bank = StammDruck::BankText(b("BBANK"), b("BKONTO"), b("BBLZ"), b("BKONTOINH"));
    t.zMonat = ZSummeLabel ? ZSummeLabel->text() : QString();
    for (size_t i = 0; i < t.z.size(); ++i) {
        // BZahlCaption is used from index 1, t.z from 0, so t.z[0] takes caption 1. isHidden is
        // true only for labels hidden explicitly; isVisible would also drop captions that merely
        // sit on a tab not shown.
        const QLabel* l = BZahlCaption[i + 1];
        t.z[i] = l && !l->isHidden() ? l->text() : QString();
    }
    const QTableWidget* grid = eigentuemerBlatt ? EAnteileStringGrid : BAnteileStringGrid;
    // Stops at the shorter of grid and sheet, so surplus grid rows are not printed. A missing grid
    // leaves the texts at their defaults, and cells without an item count as empty.
    for (int r = 0; grid && r < grid->rowCount() && r < int(t.a.size()); ++r) {
        QStringList spalten;
        for (int c = 0; c < grid->columnCount(); ++c)
            spalten << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        t.a[size_t(r)] = StammDruck::AnteilZeile(spalten);
    }
    // From here the tab shown decides the side of the person lines, the direct debit text and the
    // commercial note, while eigentuemerBlatt chooses the grid above and the base account below.
    const bool eigentuemerSeite = eigentuemerSeiteGezeigt();
    // For EinheitNr 12 this gives 201200 on the owner's sheet and 101200 otherwise.
    const int basisKonto = (eigentuemerBlatt ? 200000 : 100000) + 100 * EinheitNr;
    const QStringList personen = StammDruck::PersonenZeilen(MainConnection(), Objekt, basisKonto, eigentuemerSeite);
    // Lines beyond the places on the sheet are left out; places without a line keep their default.
    for (int i = 0; i < personen.size() && i < int(t.p.size()); ++i)
        t.p[size_t(i)] = personen[i];
    // The same shift by one as for the payment captions: t.f[0] takes field 1, and a missing field
    // gives an empty text.
    for (size_t i = 0; i < t.f.size(); ++i)
        t.f[i] = FreiCaptionEdit[i + 1] ? FreiCaptionEdit[i + 1]->text() : QString();
    const QCheckBox* last = eigentuemerSeite ? m_eLastCBox : m_bLastCBox;
    t.last = last && last->isChecked() ? QStringLiteral("Lastschrifteinzugsermächtigung erteilt") : QStringLiteral(" ");
    // The cast gives null when the side has no such check box, which then counts as not ticked.
    const auto* gewerbe = qobject_cast<const QCheckBox*>(feld(eigentuemerSeite ? 'E' : 'B',
                                                                 eigentuemerSeite ? QStringLiteral("EMWSTAUSW") : QStringLiteral("BMWSTAUSW")));
    if (gewerbe && gewerbe->isChecked())
        t.gewerbe = eigentuemerSeite ? QStringLiteral("Gewerblicher Eigentümer") : QStringLiteral("Gewerblicher Bewohner");
    else
        t.gewerbe = QStringLiteral(" ");
    return t;
}

void TEStammDlg::DruckenClick()
{
    TPrWas3Dlg wahl(this);
    // The sheets offered follow the kind of the unit's house (a former person's dialog shows one side only).
    if (wahl.Execute(QStringLiteral("TEStammDlg"), 2, Vars->GetHausArt(Objekt)) == 2)
        return;
    // The choice dialog's check box at index 2 decides whether the owner's share grid and base
    // account are used.
    DruckenAusfuehren(wahl.Ergebnis, {wahl.BerichtNr1, wahl.BerichtNr2, wahl.BerichtNr3, wahl.BerichtNr4},
                      wahl.CheckBox[2]->isChecked());
}

// Collects the texts once and lets the callback fill them into each layout it is given. Gathering
// them already reads the person lines from the database, so it sits inside the try block together
// with the printing.
void TEStammDlg::DruckenAusfuehren(int ergebnis, const std::array<QString, 4>& nummern, bool eigentuemerBlatt)
{
    try {
        const EStammDruckTexte texte = DruckTexte(eigentuemerBlatt);
        const StammDruckDaten daten(MainConnection(), Objekt, EinheitNr, BewKNR, EigKNR);
        StammBlaetterAusfuehren(
            ergebnis, nummern, [&texte](reports::ReportLayout& layout) { StammDruck::FillEStammLayout(layout, texte); },
            DruckZiel);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Stammdaten konnten nicht gedruckt werden."), e);
    }
}

} // namespace kovaro
