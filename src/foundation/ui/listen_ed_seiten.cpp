// The pages of the preferences, one builder per area.
#include "foundation/ui/listen_ed_dlg.h"

#include "foundation/settings.h"
#include "foundation/sip_konto.h"
#include "foundation/tvars.h"
#include "foundation/ui/enter_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Builds the widgets of the preference pages, one function per area, and leaves pointers to the
// controls in the dialog's members for filling and reading. User actions run through connections
// made here to the dialog's methods; where a handler acts at once and a programmed change could
// trigger it, m_filling holds it back. Widgets are mostly created without a parent and get one
// when their layout is set on a page. Object names are more than labels, since NeuClick finds its
// texts by them. The order of creation matters in places: sipGroup connects to the provider box,
// which optionenPage has to create first.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A width of 0 leaves the field free to grow. Other widths are an upper limit and not a fixed
// size, so the field can still shrink in a narrow window.
QLineEdit* edit(QWidget* parent, const char* name, int width = 0)
{
    auto* e = named(new TEnterEdit(parent), name);
    if (width > 0)
        e->setMaximumWidth(width);
    return e;
}

// The stretch at the end keeps the field at its own width on the left. Callers pass an empty unit
// when they want just that alignment. The row has no parent yet, so the caller must add it to a
// layout.
QHBoxLayout* withUnit(QWidget* field, const QString& unit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(new QLabel(unit));
    row->addStretch();
    return row;
}

// Setting the layout makes the widgets in it, including those in nested rows, children of the new
// page. That gives them an owner and makes radio buttons of one page siblings, which is what lets
// them exclude one another. The page itself has no parent until the caller inserts it.
QWidget* page(QLayout* layout)
{
    auto* w = new QWidget;
    w->setLayout(layout);
    return w;
}

} // namespace

// The captions must stand in the order of the enum Seite, because the running index becomes the
// page number: "Anrede" gets 0 and "Lastschriften" 13. A new page with a node has to be inserted
// at the same position in both.
void TListenEdDlg::buildTree()
{
    static const char* const nodes[] = {"Anrede", "Briefanrede", "Titel", "Kategorien (Kontakte)", "Buchhaltung",
                                        "Mahnwesen", "Objekt/Einheitenarten", "Bearbeiter", "Druckrand",
                                        "Mwst.-Sätze", "Währung/Land", "Optionen", "Textverarbeitung",
                                        "Lastschriften", "QIF-Export", "Banking Modul", "Lieferanten",
                                        "Abrechnungen", "Nachweisdokumente"};
    Baum = named(new QTreeWidget(this), "TreeView");
    Baum->setHeaderHidden(true);
    Baum->setRootIsDecorated(false);
    int index = 0;
    for (const char* node : nodes) {
        auto* item = new QTreeWidgetItem(Baum, {QString::fromUtf8(node)});
        // The page number travels with the item, so a selected node can be turned into a page
        // without counting rows.
        item->setData(0, Qt::UserRole, index++);
    }
    // Uses the enum value as a row number, which works because the nodes were added in enum order
    // without gaps. The item is kept so that updateLastschriftNode can reach it later.
    m_lastschriftNode = Baum->topLevelItem(SeiteLastschriften);
}

// Builds a sorted list with its buttons and returns the page, while the new list itself goes back
// through the reference, usually into a member. With editable false there is no "&Bearbeiten", and
// entries can just be added and deleted.
QWidget* TListenEdDlg::listPage(QListWidget*& list, const QString& objectName, const QString& caption, bool editable)
{
    auto* box = new QVBoxLayout;
    if (!caption.isEmpty())
        box->addWidget(new QLabel(caption));
    auto* row = new QHBoxLayout;
    list = new QListWidget;
    // This name is the key into the table NeuClick searches, so a renamed list needs the same
    // change there.
    list->setObjectName(objectName);
    // New entries move to their sorted place, so a row number does not tell the order of entry and
    // can change when another item is added.
    list->setSortingEnabled(true);
    row->addWidget(list, 1);
    auto* buttons = new QVBoxLayout;
    // A plain copy of the pointer for the handlers below. It must be taken after the list is
    // created, or they would work on the old value of the reference.
    QListWidget* target = list;
    auto* neu = new QPushButton(QStringLiteral("&Neu"));
    auto* loeschen = new QPushButton(QStringLiteral("&Löschen"));
    connect(neu, &QPushButton::clicked, this, [this, target] { NeuClick(target); });
    connect(loeschen, &QPushButton::clicked, this, [this, target] { LoeschenClick(target); });
    buttons->addWidget(neu);
    buttons->addWidget(loeschen);
    if (editable) {
        auto* bearbeiten = new QPushButton(QStringLiteral("&Bearbeiten"));
        connect(bearbeiten, &QPushButton::clicked, this, [this, target] { BearbeitenClick(target); });
        buttons->addWidget(bearbeiten);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    box->addLayout(row);
    return page(box);
}

// The order of the addTab calls sets the tab numbers, counted from 0: posting texts are tab 2 and
// §35a is tab 4. Inserting a tab in front shifts the numbers behind it. The tab widget itself
// serves as the page.
QWidget* TListenEdDlg::buchhaltungPage()
{
    BuchhaltungTabs = named(new QTabWidget, "BuchhaltungTabs");

    auto* allgemein = new QVBoxLayout;
    AutoBelCheckBox = named(new QCheckBox(QStringLiteral("Beleg-Nummer automatisch erhöhen")), "AutoBelCheckBox");
    BuZeigTextCheckBox = named(new QCheckBox(QStringLiteral("Erster Buchungstext automatisch vorbelegt")), "BuZeigTextCheckBox");
    // A tick brings back the date entered last; without it the current date is meant, as the
    // caption says in brackets.
    TagDatumCBox = named(new QCheckBox(QStringLiteral("Zuletzt eingegebenes Buchungsdatum vorbelegt (nicht Tagesdatum)")),
                         "TagDatumCBox");
    KAuszugCheckBox = named(new QCheckBox(QStringLiteral("Kontoauszugs-Nr. und Blatt-Nr. anzeigen")), "KAuszugCheckBox");
    WarnDatumCheckBox = named(new QCheckBox(QStringLiteral("Warnen, wenn Datum außerhalb des Abrechnungszeitraums liegt")),
                              "WarnDatumCheckBox");
    // A tick means that account and text are kept after posting. Go by the caption here, since the
    // member's name suggests the opposite.
    cbClearBuchMask = named(new QCheckBox(QStringLiteral("Konto/Text in einf. Buchhaltung nach Buchen nicht zurücksetzen")),
                            "cbClearBuchMask");
    for (QCheckBox* c : {AutoBelCheckBox, BuZeigTextCheckBox, TagDatumCBox, KAuszugCheckBox, WarnDatumCheckBox, cbClearBuchMask})
        allgemein->addWidget(c);
    auto* texte = new QFormLayout;
    BTExtEnterEdit = edit(this, "BTExtEnterEdit");
    ETextEnterEdit = edit(this, "ETextEnterEdit");
    texte->addRow(QStringLiteral("Text für Sollstellungen Bewohner:"), BTExtEnterEdit);
    texte->addRow(QStringLiteral("Text für Sollstellungen Eigentümer:"), ETextEnterEdit);
    allgemein->addLayout(texte);
    allgemein->addStretch();
    BuchhaltungTabs->addTab(page(allgemein), QStringLiteral("Buchhaltung"));

    auto* op = new QVBoxLayout;
    // The two buttons become siblings when page(op) takes the layout, and so exclude each other
    // without a button group. They are independent of the radio buttons on the other tabs, which
    // have other parents.
    IstBuchhRButton = named(new QRadioButton(QStringLiteral("Ist-Buchhaltung")), "IstBuchhRButton");
    SollBuchhRButton = named(new QRadioButton(QStringLiteral("Soll-Buchhaltung (Nebenbuchhaltung für Kreditoren)")),
                             "SollBuchhRButton");
    op->addWidget(new QLabel(QStringLiteral("Offene Posten für Lieferanten aus dem Zahlungsplaner buchen als:")));
    op->addWidget(IstBuchhRButton);
    op->addWidget(SollBuchhRButton);
    op->addStretch();
    BuchhaltungTabs->addTab(page(op), QStringLiteral("OP Lieferant buchen"));

    // Posting texts: one of the two lists is visible at a time.
    auto* buTexte = new QVBoxLayout;
    auto* auswahl = new QHBoxLayout;
    rbAusgaben = named(new QRadioButton(QStringLiteral("Ausgaben")), "rbAusgaben");
    rbEinnahmen = named(new QRadioButton(QStringLiteral("Einnahmen")), "rbEinnahmen");
    // Matches the stack below, which shows the page added first, that of the expenses. Button and
    // visible list therefore agree before any signal has been sent.
    rbAusgaben->setChecked(true);
    auswahl->addWidget(rbAusgaben);
    auswahl->addWidget(rbEinnahmen);
    auswahl->addStretch();
    buTexte->addLayout(auswahl);
    auto* stack = new QStackedWidget;
    stack->addWidget(listPage(ABuTexteListBox, QStringLiteral("ABuTexteListBox"), QString(), true));
    stack->addWidget(listPage(EBuTexteListBox, QStringLiteral("EBuTexteListBox"), QString(), true));
    // One connection is enough for the pair: choosing "Ausgaben" unchecks "Einnahmen", which sends
    // toggled(false) and brings page 0 back. The order of the two addWidget calls above must fit
    // these indices.
    connect(rbEinnahmen, &QRadioButton::toggled, stack, [stack](bool on) { stack->setCurrentIndex(on ? 1 : 0); });
    buTexte->addWidget(stack);
    BuchhaltungTabs->addTab(page(buTexte), QStringLiteral("Buchungstexte"));
    BuchhaltungTabs->addTab(listPage(UbuTexteListBox, QStringLiteral("UbuTexteListBox"), QString(), true),
                            QStringLiteral("Umbuchungstexte"));

    auto* hd = new QHBoxLayout;
    hd->addWidget(listPage(ListBoxTaetigkeit, QStringLiteral("ListBoxTaetigkeit"), QStringLiteral("Art der Tätigkeit:"), false));
    hd->addWidget(listPage(ListBoxDienstleistung, QStringLiteral("ListBoxDienstleistung"), QStringLiteral("Art der Leistung:"), false));
    BuchhaltungTabs->addTab(page(hd), QStringLiteral("§35a"));
    return BuchhaltungTabs;
}

// Row 0 of the grid holds the heading and rows 1 to 3 the reminder levels, so level i stands in
// row i + 1. For i = 2 that is "Letzte Mahnung" in row 3, with the fields MahnGebEdit3 and
// MahnTageEdit3.
QWidget* TListenEdDlg::mahnwesenPage()
{
    auto* grid = new QGridLayout;
    static const char* const stufen[] = {"1. Mahnung", "2. Mahnung", "Letzte Mahnung"};
    grid->addWidget(new QLabel(QStringLiteral("Mahngebühr:")), 0, 1);
    for (int i = 0; i < 3; ++i) {
        MahnGebEdits[size_t(i)] = edit(this, "MahnGebEdit", 90);
        // Replaces the common name given by edit() with a numbered one, so that the three fields
        // can be told apart by name. The numbers start at 1, the array at 0.
        MahnGebEdits[size_t(i)]->setObjectName(QStringLiteral("MahnGebEdit%1").arg(i + 1));
        MahnTageEdits[size_t(i)] = edit(this, "MahnTageEdit", 60);
        MahnTageEdits[size_t(i)]->setObjectName(QStringLiteral("MahnTageEdit%1").arg(i + 1));
        grid->addWidget(new QLabel(QString::fromUtf8(stufen[i])), i + 1, 0);
        grid->addWidget(MahnGebEdits[size_t(i)], i + 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("nach")), i + 1, 2);
        grid->addWidget(MahnTageEdits[size_t(i)], i + 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("Tagen")), i + 1, 4);
    }
    MahnenAbEdit = edit(this, "MahnenAbEdit", 90);
    SollTagEdit = edit(this, "SollTagEdit", 60);
    grid->addWidget(new QLabel(QStringLiteral("Mahnen ab: ")), 4, 0);
    grid->addWidget(MahnenAbEdit, 4, 1);
    // The caption spans columns 0 to 2, which puts its field in column 3, in line with the day
    // fields above.
    grid->addWidget(new QLabel(QStringLiteral("Tag der Sollstellung (Voreinstellung):")), 5, 0, 1, 3);
    grid->addWidget(SollTagEdit, 5, 3);
    // Column 5 and row 6 hold no widget. They take up the spare space, so the fields stay together
    // at the top left.
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(6, 1);
    return page(grid);
}

// Both lists are built without "&Bearbeiten": a type is changed by deleting it and adding it anew.
QWidget* TListenEdDlg::artenPage()
{
    ArtenTabs = named(new QTabWidget, "ArtenTabs");
    ArtenTabs->addTab(listPage(OArtListBox, QStringLiteral("OArtListBox"), QString(), false), QStringLiteral("Objektarten"));
    ArtenTabs->addTab(listPage(EArtListBox, QStringLiteral("EArtListBox"), QString(), false), QStringLiteral("Einheitenarten"));
    return ArtenTabs;
}

QWidget* TListenEdDlg::druckrandPage()
{
    auto* form = new QFormLayout;
    Edit1 = edit(this, "Edit1", 90);
    Edit2 = edit(this, "Edit2", 90);
    // The sign counts for the top margin: by the caption, 5 shifts the print 5 mm down and -5
    // shifts it 5 mm up. A limit on this field would have to admit negative values.
    form->addRow(QStringLiteral("Druckrand oben:"), withUnit(Edit1, QStringLiteral("mm   (+ nach unten, - nach oben)")));
    form->addRow(QStringLiteral("Druckrand links:"), withUnit(Edit2, QStringLiteral("mm")));
    auto* box = new QVBoxLayout;
    box->addWidget(new QLabel(QStringLiteral("Druckrand für Überweisungs- und Lastschriftformulare:")));
    box->addLayout(form);
    box->addStretch();
    return page(box);
}

QWidget* TListenEdDlg::mwstPage()
{
    auto* form = new QFormLayout;
    for (int i = 0; i < 8; ++i) {
        QLineEdit* e = edit(this, "DBEdit", 90);
        // Three numberings meet here. The first field is index 0 in MwstEdits, is named DBEdit9
        // and is labelled "Satz 1"; the last is index 7, DBEdit16 and "Satz 8".
        e->setObjectName(QStringLiteral("DBEdit%1").arg(9 + i));
        e->setAlignment(Qt::AlignRight);
        MwstEdits[size_t(i)] = e;
        form->addRow(QStringLiteral("Satz %1:").arg(i + 1), withUnit(e, QStringLiteral("%")));
    }
    auto* box = new QVBoxLayout;
    box->addLayout(form);
    box->addStretch();
    return page(box);
}

QWidget* TListenEdDlg::waehrungPage()
{
    auto* box = new QVBoxLayout;
    auto* symbol = new QHBoxLayout;
    symbol->addWidget(new QLabel(QStringLiteral("Das Währungssymbol für die Buchhaltung ist:")));
    WLabel = named(new QLabel, "WLabel");
    // font() gives read access, so the font is copied, changed and set again. Going through the
    // label's own font keeps its family and size.
    QFont bold = WLabel->font();
    bold.setBold(true);
    WLabel->setFont(bold);
    symbol->addWidget(WLabel);
    symbol->addStretch();
    box->addLayout(symbol);
    WaehrungBtn = named(new QPushButton(QStringLiteral("Währung ändern")), "WaehrungBtn");
    // The country is read at the moment of the click, so a switch made just before on this page
    // counts. The result is dropped on purpose, as nothing here depends on whether the change was
    // confirmed.
    connect(WaehrungBtn, &QPushButton::clicked, this, [this] { (void)ChangeCurrency(Vars->Land); });
    auto* btnRow = new QHBoxLayout;
    btnRow->addWidget(WaehrungBtn);
    btnRow->addStretch();
    box->addLayout(btnRow);
    auto* land = new QGroupBox(QStringLiteral("Land"));
    auto* landBox = new QVBoxLayout(land);
    rbLand_D = named(new QRadioButton(QStringLiteral("Deutschland")), "rbLand_D");
    rbLand_A = named(new QRadioButton(QStringLiteral("Österreich")), "rbLand_A");
    rbLand_CH = named(new QRadioButton(QStringLiteral("Schweiz")), "rbLand_CH");
    // The code rises with the order of the buttons: 1 Germany, 2 Austria, 3 Switzerland.
    // Reordering the list below would change which country a button selects.
    int code = 1;
    for (QRadioButton* rb : {rbLand_D, rbLand_A, rbLand_CH}) {
        landBox->addWidget(rb);
        // clicked comes from the user and not from setChecked, so showing the stored country does
        // not start a change of country. The handler copies code, since the variable goes on
        // counting. The caption of the button is passed on as the country's name, so changing that
        // text changes data as well.
        connect(rb, &QRadioButton::clicked, this, [this, rb, code] {
            if (!m_filling)
                ChangeCountry(rb->text(), code);
        });
        ++code;
    }
    box->addWidget(land);
    box->addStretch();
    return page(box);
}

// As on the bookkeeping page, the addTab order gives the tab numbers; here they run from 0 for the
// general options to 4 for telephony.
QWidget* TListenEdDlg::optionenPage()
{
    OptionenTabs = named(new QTabWidget, "OptionenTabs");

    auto* optionen = new QVBoxLayout;
    TermCheckBox = named(new QCheckBox(QStringLiteral("&Termine beim Start anzeigen")), "TermCheckBox");
    CheckBoxTermineOutlook = named(new QCheckBox(QStringLiteral("Termine im Kalenderprogramm verwalten")), "CheckBoxTermineOutlook");
    // toggled is also sent when code changes the tick, so outlookClick runs while stored values
    // are filled in and not just after a click.
    connect(CheckBoxTermineOutlook, &QCheckBox::toggled, this, &TListenEdDlg::outlookClick);
    optionen->addWidget(TermCheckBox);
    optionen->addWidget(CheckBoxTermineOutlook);
    auto* kalender = new QHBoxLayout;
    kalender->setContentsMargins(20, 0, 0, 0);
    KalenderProgrammEdit = named(new QLineEdit, "KalenderProgrammEdit");
    KalenderProgrammBtn = named(new QPushButton(QStringLiteral("Programm auswählen")), "KalenderProgrammBtn");
    kalender->addWidget(new QLabel(QStringLiteral("Kalenderprogramm:")));
    kalender->addWidget(KalenderProgrammEdit, 1);
    kalender->addWidget(KalenderProgrammBtn);
    optionen->addLayout(kalender);
    connect(KalenderProgrammBtn, &QPushButton::clicked, this, [this] { chooseProgram(KalenderProgrammEdit); });
    // Fits the calendar box above, which starts without a tick.
    KalenderProgrammEdit->setEnabled(false);
    KalenderProgrammBtn->setEnabled(false);
    auto* form = new QFormLayout;
    SuchMonateCBox = named(new QComboBox, "SuchMonateCBox");
    // The entries come straight from the table of permitted values, so position n in the box is
    // element n of the table, and a new value there appears here by itself.
    for (int m : VoreinstellungenIni::SuchMonateWerte)
        SuchMonateCBox->addItem(QString::number(m));
    form->addRow(QStringLiteral("Suche in den letzten Monaten:"), withUnit(SuchMonateCBox, QString()));
    MaWagnisNumberEdit = edit(this, "MaWagnisNumberEdit", 90);
    form->addRow(QStringLiteral("Umlageausfallwagnis:"), withUnit(MaWagnisNumberEdit, QStringLiteral("%")));
    optionen->addLayout(form);
    // The group box becomes the parent of its two radio buttons, so they form a choice of their
    // own, apart from anything else on the tab.
    auto* mawBox = new QGroupBox(QStringLiteral("Umlageausfallwagnis berechnen aus"));
    auto* mawLayout = new QVBoxLayout(mawBox);
    MAWBKRButton = named(new QRadioButton(QStringLiteral("der Betriebskosten")), "MAWBKRButton");
    MAWBKHKRButton = named(new QRadioButton(QStringLiteral("der Betriebs- und Heizkosten")), "MAWBKHKRButton");
    mawLayout->addWidget(MAWBKRButton);
    mawLayout->addWidget(MAWBKHKRButton);
    optionen->addWidget(mawBox);
    auto* sicherung = new QHBoxLayout;
    neSicherung = named(new QSpinBox, "neSicherung");
    // Needed because a QSpinBox ends at 99 by default and would cut a larger stored number down to
    // that.
    neSicherung->setRange(0, 9999);
    sicherung->addWidget(new QLabel(QStringLiteral("Erinnerung für Datensicherung nach")));
    sicherung->addWidget(neSicherung);
    sicherung->addWidget(new QLabel(QStringLiteral("Tagen.")));
    sicherung->addStretch();
    optionen->addLayout(sicherung);
    optionen->addStretch();
    OptionenTabs->addTab(page(optionen), QStringLiteral("Optionen"));

    auto* anzeige = new QVBoxLayout;
    RadioButtonAlleObjekteAnzeigen = named(new QRadioButton(QStringLiteral("Alle Objekte anzeigen")), "RadioButtonAlleObjekteAnzeigen");
    RadioButtonObjekteVeralter = named(
        new QRadioButton(QStringLiteral("Nur Objekte anzeigen, die dem aktuell angemeldeten\nVerwalter zugeordnet sind")),
        "RadioButtonObjekteVeralter");
    anzeige->addWidget(RadioButtonAlleObjekteAnzeigen);
    anzeige->addWidget(RadioButtonObjekteVeralter);
    anzeige->addStretch();
    OptionenTabs->addTab(page(anzeige), QStringLiteral("Anzeige Objekte"));

    auto* datev = new QFormLayout;
    DatevKRCBox = named(new QComboBox, "DatevKRCBox");
    // Filled before the connection is made: the first item added to an empty box moves the index
    // from -1 to 0, which would otherwise call DatevKRCBoxChange during building. Index 0 stands
    // for SKR 04 and 1 for SKR 03, so the order of the items is part of the meaning.
    DatevKRCBox->addItems({QStringLiteral("SKR 04"), QStringLiteral("SKR 03")});
    connect(DatevKRCBox, &QComboBox::currentIndexChanged, this, &TListenEdDlg::DatevKRCBoxChange);
    datev->addRow(QStringLiteral("DATEV-Kontenrahmen:"), withUnit(DatevKRCBox, QString()));
    DatevImpLabel = named(new QLabel, "DatevImpLabel");
    DatevImpLabel->hide();
    datev->addRow(DatevImpLabel);
    cbKOVAHKStd = named(new QComboBox, "cbKOVAHKStd");
    cbKOVAHKStd->addItems({QStringLiteral("Version 2.1"), QStringLiteral("Version 3.0 (Neu)")});
    // The user can see the standard but not change it; code can still set the index of a disabled
    // box.
    cbKOVAHKStd->setEnabled(false);
    datev->addRow(QStringLiteral("KOVAHK-Standard:"), withUnit(cbKOVAHKStd, QString()));
    OptionenTabs->addTab(page(datev), QStringLiteral("DATEV/KOVAHK Modul"));

    auto* oberflaeche = new QVBoxLayout;
    CheckBoxAlteOberflaeche = named(new QCheckBox(QStringLiteral("Alte Oberfläche wählen")), "CheckBoxAlteOberflaeche");
    // Records the click and not the state of the box. A second click that takes the tick back
    // leaves the flag set, while setting the box by code does not touch it.
    connect(CheckBoxAlteOberflaeche, &QCheckBox::clicked, this, [this] { OberflaecheGeaendert = true; });
    oberflaeche->addWidget(CheckBoxAlteOberflaeche);
    auto* pdf = named(new QPushButton(QStringLiteral("Alte Oberfläche - neue Oberfläche (PDF)")), "HandbuchBtn");
    connect(pdf, &QPushButton::clicked, this, &TListenEdDlg::handbuchClick);
    auto* pdfRow = new QHBoxLayout;
    pdfRow->addWidget(pdf);
    pdfRow->addStretch();
    oberflaeche->addLayout(pdfRow);
    oberflaeche->addStretch();
    OptionenTabs->addTab(page(oberflaeche), QStringLiteral("Oberfläche"));

    auto* tapi = new QVBoxLayout;
    cbTapiAktiv = named(new QCheckBox(QStringLiteral("TAPI-Telefonie verwenden")), "cbTapiAktiv");
    // toggled also follows a change made by code, and cbTapiAktivClick acts at once. Without the
    // test, filling the dialog would count as the user switching telephony on or off.
    connect(cbTapiAktiv, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            cbTapiAktivClick(on);
    });
    tapi->addWidget(cbTapiAktiv);
    // The connection settings sit on a widget of their own, so they can be handled as one while
    // the switch above stays outside.
    TapiPanel = named(new QWidget, "TapiPanel");
    auto* tapiForm = new QFormLayout(TapiPanel);
    cxCBTAPITreiber = named(new QComboBox, "cxCBTAPITreiber");
    cxCBTAPITreiber->setMinimumWidth(260);
    cxCBTAPITelefon = named(new QComboBox, "cxCBTAPITelefon");
    // Must exist before sipGroup() is called below, because that connects to it. The items are
    // added before then too, so the first entry does not set off the handler.
    cbTapiAnbieter = named(new QComboBox, "cbTapiAnbieter");
    // The provider is kept as item data and read from there, so the visible text can change
    // without affecting what is chosen.
    cbTapiAnbieter->addItem(QStringLiteral("Keiner"), TapiProviderKeiner);
    cbTapiAnbieter->addItem(QStringLiteral("SIP-Konto (baresip)"), TapiProviderSip);
    // The entry appears with the developer switch alone, so the box has two or three items and
    // should be asked for its data, not its length or index.
    if (TelephonyDeveloperSwitch())
        cbTapiAnbieter->addItem(QStringLiteral("Simulation (Entwickler)"), TapiProviderSimulation);
    tapiForm->addRow(QStringLiteral("Anschluss:"), cbTapiAnbieter);
    tapiForm->addRow(sipGroup());
    tapiForm->addRow(QStringLiteral("Treiber:"), cxCBTAPITreiber);
    tapiForm->addRow(QStringLiteral("Telefon:"), cxCBTAPITelefon);
    // The phone is chosen with the driver; its field stays hidden.
    tapiForm->setRowVisible(cxCBTAPITelefon, false);
    cbAmtsvorwahl = named(new QCheckBox(QStringLiteral("Amtskennziffer:")), "cbAmtsvorwahl");
    AmtsvorwahlEdit = edit(this, "AmtsvorwahlEdit", 60);
    tapiForm->addRow(cbAmtsvorwahl, withUnit(AmtsvorwahlEdit, QString()));
    tapi->addWidget(TapiPanel);
    tapi->addStretch();
    OptionenTabs->addTab(page(tapi), QStringLiteral("TAPI-Telefonie"));
    return OptionenTabs;
}

// Typing in these fields has no effect by itself. The entries are taken over by
// sipUebernehmenClick, either through the button or, for a provider other than SIP, directly on
// choosing it.
QWidget* TListenEdDlg::sipGroup()
{
    SipGruppe = named(new QGroupBox(QStringLiteral("SIP-Konto")), "SipGruppe");
    auto* form = new QFormLayout(SipGruppe);
    edSipAdresse = edit(this, "edSipAdresse", 260);
    edSipAdresse->setPlaceholderText(QStringLiteral("sip:620@192.168.178.1"));
    edSipBenutzer = edit(this, "edSipBenutzer", 260);
    edSipPasswort = edit(this, "edSipPasswort", 260);
    // Hides the characters on screen; text() still returns what was typed.
    edSipPasswort->setEchoMode(QLineEdit::Password);
    edSipRegistrar = edit(this, "edSipRegistrar", 260);
    edSipRegistrar->setPlaceholderText(QStringLiteral("sip:192.168.178.1"));
    edSipRegistrar->setToolTip(QStringLiteral("Leer lassen für direkte SIP-Adressen ohne Anmeldung"));
    form->addRow(QStringLiteral("SIP-Adresse:"), edSipAdresse);
    form->addRow(QStringLiteral("Benutzer:"), edSipBenutzer);
    form->addRow(QStringLiteral("Passwort:"), edSipPasswort);
    form->addRow(QStringLiteral("Registrar:"), edSipRegistrar);
    rbSipEigener = named(new QRadioButton(QStringLiteral("baresip vom Programm starten")), "rbSipEigener");
    rbSipVorhanden = named(new QRadioButton(QStringLiteral("Laufendes baresip verwenden, Steueradresse:")),
                           "rbSipVorhanden");
    edSipSteuerung = edit(this, "edSipSteuerung", 140);
    edSipSteuerung->setPlaceholderText(QStringLiteral("127.0.0.1:4444"));
    form->addRow(rbSipEigener);
    // The second radio button sits in a nested row beside its address field. It still becomes a
    // child of SipGruppe like the first one, so the two continue to exclude each other.
    auto* vorhanden = new QHBoxLayout;
    vorhanden->addWidget(rbSipVorhanden);
    vorhanden->addWidget(edSipSteuerung);
    vorhanden->addStretch();
    form->addRow(vorhanden);
    btnSipUebernehmen = named(new QPushButton(QStringLiteral("Übernehmen")), "btnSipUebernehmen");
    auto* knopf = new QHBoxLayout;
    knopf->addStretch();
    knopf->addWidget(btnSipUebernehmen);
    form->addRow(knopf);
    // The control address matters just for a baresip that is already running, so its field follows
    // this button in both directions.
    connect(rbSipVorhanden, &QRadioButton::toggled, edSipSteuerung, &QWidget::setEnabled);
    // During filling the group is still shown or hidden to fit the provider, and just the taking
    // over is held back. Example: when the user picks "Keiner", sip is false, the group disappears
    // and sipUebernehmenClick runs at once; with the SIP entry the group appears and waits for the
    // button.
    connect(cbTapiAnbieter, &QComboBox::currentIndexChanged, this, [this](int) {
        const bool sip = cbTapiAnbieter->currentData().toString() == TapiProviderSip;
        SipGruppe->setVisible(sip);
        // A SIP line starts once its account is entered ("Übernehmen"); the others need nothing more.
        if (!m_filling && !sip)
            sipUebernehmenClick();
    });
    connect(btnSipUebernehmen, &QPushButton::clicked, this, &TListenEdDlg::sipUebernehmenClick);
    return SipGruppe;
}

QWidget* TListenEdDlg::textverarbeitungPage()
{
    auto* box = new QVBoxLayout;
    RadioButtonTxTv = named(new QRadioButton(QStringLiteral("Interne Textverarbeitung verwenden")), "RadioButtonTxTv");
    RadioButtonExterneTV = named(new QRadioButton(QStringLiteral("Externe Textverarbeitung verwenden")), "RadioButtonExterneTV");
    box->addWidget(RadioButtonTxTv);
    box->addWidget(RadioButtonExterneTV);
    auto* pfad = new QHBoxLayout;
    auto* pfadLabel = named(new QLabel(QStringLiteral("Starte Textverarbeitung:")), "PfadLabel");
    EnterEdit4 = edit(this, "EnterEdit4");
    WordSuchenBtn = named(new QPushButton(QStringLiteral("Installationspfad manuell suchen")), "WordSuchenBtn");
    pfad->addWidget(pfadLabel);
    pfad->addWidget(EnterEdit4, 1);
    box->addLayout(pfad);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(WordSuchenBtn);
    auto* vorbelegen = named(new QPushButton(QStringLiteral("Installationsordner der Textverarbeitung vorbelegen")),
                             "WordVorbelegenBtn");
    buttons->addWidget(vorbelegen);
    buttons->addStretch();
    box->addLayout(buttons);
    // Caption, path and search button follow the choice of the external program. The label is a
    // local variable and is therefore captured; the casts give the list one common element type.
    const auto enableExternal = [this, pfadLabel] {
        const bool external = RadioButtonExterneTV->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(pfadLabel), static_cast<QWidget*>(EnterEdit4), static_cast<QWidget*>(WordSuchenBtn)})
            w->setEnabled(external);
    };
    // Runs for a switch in either direction, so going back to the internal word processing empties
    // the recent documents too. The test of m_filling keeps the lists when stored values are
    // loaded, and the call site is tested because it may be empty.
    connect(RadioButtonExterneTV, &QRadioButton::toggled, this, [this, enableExternal] {
        enableExternal();
        if (!m_filling && callSites().ZuletztVerwendeteLeeren)
            callSites().ZuletztVerwendeteLeeren();
    });
    // No signal has been sent yet, so the first state is set by hand: with neither button checked,
    // the external fields start disabled.
    enableExternal();
    connect(WordSuchenBtn, &QPushButton::clicked, this, [this] { chooseProgram(EnterEdit4); });
    connect(vorbelegen, &QPushButton::clicked, this, [this] {
        // An empty path means that nothing was found, and then both the entry and the choice of
        // program stay as they are.
        const QString path = Vars->GetWordPath(false);
        if (path.isEmpty())
            return;
        EnterEdit4->setText(path);
        // If the external program was not chosen before, this sends toggled, which enables the
        // fields and empties the recent documents just as a click would.
        RadioButtonExterneTV->setChecked(true);
    });

    auto* anteile = new QGroupBox(QStringLiteral("Seriendruckfelder"));
    auto* anteileRow = new QHBoxLayout(anteile);
    BAnteileBtn = named(new QPushButton(QStringLiteral("Anteile zuordnen (Bewohner)")), "BAnteileBtn");
    EAnteileBtn = named(new QPushButton(QStringLiteral("Anteile zuordnen (Eigentümer)")), "EAnteileBtn");
    FeldzuordnungBtn = named(new QPushButton(QStringLiteral("Feldzuordnung aktualisieren")), "FeldzuordnungBtn");
    // The flag selects whose shares are assigned: true works with the section BAntZu, false with
    // EAntZu.
    connect(BAnteileBtn, &QPushButton::clicked, this, [this] { AnteileZuordnenClick(true); });
    connect(EAnteileBtn, &QPushButton::clicked, this, [this] { AnteileZuordnenClick(false); });
    connect(FeldzuordnungBtn, &QPushButton::clicked, this, &TListenEdDlg::FeldzuordnungClick);
    anteileRow->addWidget(BAnteileBtn);
    anteileRow->addWidget(EAnteileBtn);
    anteileRow->addWidget(FeldzuordnungBtn);
    anteileRow->addStretch();
    box->addWidget(anteile);
    box->addStretch();
    return page(box);
}

QWidget* TListenEdDlg::lastschriftenPage()
{
    LastschriftTabs = named(new QTabWidget, "LastschriftTabs");
    auto* last = new QVBoxLayout;
    LastKeyCBox = named(new QComboBox, "LastKeyCBox");
    // The positions carry the meaning: 0 is key 04, 1 is key 05 and 2 prints no key. The handler
    // for the note below relies on 0 being key 04.
    LastKeyCBox->addItems({QStringLiteral("04 - Lastschrift des Abbuchungsauftragsverfahrens (nicht widerrufbar)"),
                           QStringLiteral("05 - Lastschrift des Einzugsermächtigungsverfahrens "),
                           QStringLiteral("Kein Textschlüssel drucken, weil bereits im Formular vorhanden")});
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Textschlüssel:"), LastKeyCBox);
    last->addLayout(form);
    LabelInfo04 = named(new QLabel(QStringLiteral("Für das Abbuchungsauftragsverfahren muss dem Geldinstitut des "
                                                  "Zahlungspflichtigen ein Abbuchungsauftrag vorliegen.")),
                        "LabelInfo04");
    // Without wrapping, the long sentence would force its full width on the page as a minimum.
    LabelInfo04->setWordWrap(true);
    last->addWidget(LabelInfo04);
    // The note applies to key 04 alone. Since the box was filled earlier, its index is already 0
    // here and the note is visible, so both agree without a first signal.
    connect(LastKeyCBox, &QComboBox::currentIndexChanged, LabelInfo04, [this](int i) { LabelInfo04->setVisible(i == 0); });
    last->addStretch();
    LastschriftTabs->addTab(page(last), QStringLiteral("Lastschriften"));

    auto* zs = new QVBoxLayout;
    rbZSOrange = named(new QRadioButton(QStringLiteral("Orangefarbener Einzahlungsschein")), "rbZSOrange");
    rbZSRot = named(new QRadioButton(QStringLiteral("Roter Einzahlungsschein")), "rbZSRot");
    cbLOC = named(new QCheckBox(QStringLiteral("Layoutcode (orange = 609; rot = 105) drucken")), "cbLOC");
    cbBetragDrucken = named(new QCheckBox(QStringLiteral("Betrag auf Zahlschein drucken")), "cbBetragDrucken");
    for (QWidget* w : {static_cast<QWidget*>(rbZSOrange), static_cast<QWidget*>(rbZSRot), static_cast<QWidget*>(cbLOC),
                       static_cast<QWidget*>(cbBetragDrucken)})
        zs->addWidget(w);
    zs->addStretch();
    LastschriftTabs->addTab(page(zs), QStringLiteral("Zahlscheine (Schweiz)"));
    return LastschriftTabs;
}

// Serves several exports, with the controls returned in c. The name becomes the prefix of the
// object names, so "CSV" gives CSVPfadEnterEdit, CSVStartEnterEdit and CSVCheckBox. Just one page
// may ask for the separator, because TrennZCBox is a single member and a second call would
// overwrite the pointer.
QWidget* TListenEdDlg::exportPage(ExportControls& c, const QString& name, bool withSeparator)
{
    auto* grid = new QGridLayout;
    c.pfad = edit(this, "PfadEnterEdit");
    c.pfad->setObjectName(name + QStringLiteral("PfadEnterEdit"));
    c.programm = edit(this, "StartEnterEdit");
    c.programm->setObjectName(name + QStringLiteral("StartEnterEdit"));
    c.start = new QCheckBox(QStringLiteral("Nach dem Export folgendes Programm starten:"));
    c.start->setObjectName(name + QStringLiteral("CheckBox"));
    auto* ordnerBtn = new QPushButton(QStringLiteral("Ordner auswählen"));
    auto* programmBtn = new QPushButton(QStringLiteral("Programm auswählen"));
    grid->addWidget(new QLabel(QStringLiteral("Export-Ordner:")), 0, 0);
    grid->addWidget(c.pfad, 0, 1);
    grid->addWidget(ordnerBtn, 0, 2);
    grid->addWidget(c.start, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Programm:")), 2, 0);
    grid->addWidget(c.programm, 2, 1);
    grid->addWidget(programmBtn, 2, 2);
    // Copies of the pointers for the handlers, so these do not hold on to the reference c.
    QLineEdit* pfad = c.pfad;
    QLineEdit* programm = c.programm;
    connect(ordnerBtn, &QPushButton::clicked, this, [this, pfad] { chooseFolder(pfad); });
    connect(programmBtn, &QPushButton::clicked, this, [this, programm] { chooseProgram(programm); });
    // The program and its button are of use just when something is to be started afterwards. The
    // export folder is needed either way and stays out of this.
    connect(c.start, &QCheckBox::toggled, this, [programm, programmBtn](bool on) {
        programm->setEnabled(on);
        programmBtn->setEnabled(on);
    });
    if (withSeparator) {
        TrennZCBox = named(new QComboBox, "TrennZCBox");
        // Index 0 is the semicolon and index 1 the comma.
        TrennZCBox->addItems({QStringLiteral(";"), QStringLiteral(",")});
        grid->addWidget(new QLabel(QStringLiteral("Trennzeichen:")), 3, 0);
        auto* row = new QHBoxLayout;
        row->addWidget(TrennZCBox);
        row->addStretch();
        grid->addLayout(row, 3, 1);
    }
    // Row 4 lies below the separator in row 3. On a page without a separator row 3 stays empty, so
    // the same stretch serves both forms.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    return page(grid);
}

QWidget* TListenEdDlg::bankingPage()
{
    auto* box = new QVBoxLayout;
    // The caption is a negation: a tick means that cash deposits are not posted to the till
    // automatically.
    CheckBoxBarEinAus = named(new QCheckBox(QStringLiteral("Bareinzahlungen nicht automatisch auf Kasse buchen")), "CheckBoxBarEinAus");
    CheckBoxBelegSUEB = named(new QCheckBox(QStringLiteral("Beleg-Nr. beim Buchen von Sammelüberweisungen prüfen/ändern")),
                              "CheckBoxBelegSUEB");
    box->addWidget(CheckBoxBarEinAus);
    box->addWidget(CheckBoxBelegSUEB);
    box->addStretch();
    return page(box);
}

QWidget* TListenEdDlg::lieferantenPage()
{
    auto* box = new QVBoxLayout;
    // Also a negation: a tick hides the supplier accounts in simple bookkeeping.
    LiefCheckBox = named(new QCheckBox(QStringLiteral("Lieferantenkonten in der einfachen Buchführung nicht anzeigen")), "LiefCheckBox");
    LiefObjektCheckBox = named(new QCheckBox(QStringLiteral("Nur Lieferantenkonten für ausgewähltes Objekt anzeigen")),
                               "LiefObjektCheckBox");
    box->addWidget(LiefCheckBox);
    box->addWidget(LiefObjektCheckBox);
    box->addStretch();
    return page(box);
}

QWidget* TListenEdDlg::abrechnungenPage()
{
    auto* box = new QVBoxLayout;
    box->addWidget(new QLabel(QStringLiteral("Anteile und Zählerstände in Abrechnungen anzeigen:")));
    // Neither button is preset here. As siblings on the page they exclude each other as soon as
    // one is checked.
    rbAbrZwei = named(new QRadioButton(QStringLiteral("mit 2 Nachkommastellen")), "rbAbrZwei");
    rbAbrDrei = named(new QRadioButton(QStringLiteral("mit 3 Nachkommastellen")), "rbAbrDrei");
    box->addWidget(rbAbrZwei);
    box->addWidget(rbAbrDrei);
    box->addStretch();
    return page(box);
}

QWidget* TListenEdDlg::nachweisPage()
{
    auto* box = new QVBoxLayout;
    box->addWidget(new QLabel(QStringLiteral("Ordner für Nachweisdokumente:")));
    auto* row = new QHBoxLayout;
    NachweisDokumenteEdit = edit(this, "NachweisDokumenteEdit");
    // Keeps the user from typing a path, so a change made here comes through the folder dialog
    // below.
    NachweisDokumenteEdit->setReadOnly(true);
    auto* btn = named(new QPushButton(QStringLiteral("Ordner auswählen")), "NachweisOrdnerBtn");
    row->addWidget(NachweisDokumenteEdit, 1);
    row->addWidget(btn);
    box->addLayout(row);
    box->addStretch();
    connect(btn, &QPushButton::clicked, this, [this] {
        QString folder;
        // The present folder is passed along with the request, and the choice comes back in
        // folder. On false the handler ends before it has changed the field, the global or m_ini.
        if (!Vars->BrowseFolder(QStringLiteral("Verzeichnis auswählen"), NachweisDokumenteEdit->text(), true, folder))
            return;
        // The documents folder takes effect at once, not only on confirming.
        NachweisDokumenteEdit->setText(folder);
        NachweisPfad = folder;
        // The copy in m_ini has to follow the global, or the two would name different folders
        // while the dialog goes on.
        m_ini.nachweisPfad = folder;
    });
    return page(box);
}

} // namespace kovaro
