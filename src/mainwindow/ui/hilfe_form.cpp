/*
 * Builds the help page from a column of links on the left and the program's details and update
 * settings on the right. The same widget serves as a tab page and, inside a dialog, as the info
 * window. FillInfo loads the update settings into the controls, and the destructor writes them
 * back, provided they were loaded before. The helpers in the hilfe namespace open manuals and
 * topics and can be used without the page.
 */
#include "mainwindow/ui/hilfe_form.h"

#include "foundation/colour_style.h"
#include "foundation/help.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "mainwindow/service_pruefung.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kovaro {

namespace hilfe {

void OeffneHandbuch(const QString& datei)
{
    // ProgDir must end with a slash, because the folder name is appended directly: "C:/Kovaro/"
    // gives "C:/Kovaro/handbuch/wasistneu.pdf". Without Vars the path is relative to the working
    // directory.
    const QString pfad = (Vars ? Vars->ProgDir : QString()) + QStringLiteral("handbuch/") + datei;
    // A missing manual, or one that nothing on the PC opens, leads to the help topic about the manuals.
    if (!QFile::exists(pfad) || !QDesktopServices::openUrl(QUrl::fromLocalFile(pfad)))
        showHelpTopic(318);
}

QPushButton* LinkButton(const QString& text, QWidget* parent, std::function<void()> aktion)
{
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 6px;"));
    // With the parent as context object, the action is no longer called once the parent is gone.
    QObject::connect(b, &QPushButton::clicked, parent, std::move(aktion));
    return b;
}

void AddThemen(QVBoxLayout* spalte, QWidget* parent)
{
    spalte->addWidget(LinkButton(QStringLiteral("Schnellstart-Handbuch"), parent, [] { OeffneHandbuch(QStringLiteral("kovaroschnellstart.pdf")); }));
    // The texts are plain UTF-8 bytes, so they go through fromUtf8 below to keep their umlauts.
    const std::pair<const char*, int> themen[] = {{"Erste Schritte", 76},          {"Häufige Buchungsfälle", 78},
                                                  {"Besondere Umlageverfahren", 79}, {"Buchhaltung in Kovaro", 441},
                                                  {"Oberfläche bedienen", 505},     {"EMail und Fax konfigurieren", 500}};
    // The topic number is captured by value, because the click comes long after this array is
    // gone.
    for (const auto& [text, thema] : themen)
        spalte->addWidget(LinkButton(QString::fromUtf8(text), parent, [thema] { showHelpTopic(thema); }));
}

} // namespace hilfe

namespace {

// The position in this list is the stored setting: 0 is daily, 1 weekly, 2 every 14 days and 3
// every 30 days. Reordering the entries would change the meaning of settings already saved.
const QStringList kWieOft = {QStringLiteral("Täglich "), QStringLiteral("Jede Woche"), QStringLiteral("Alle 14 Tage"),
                             QStringLiteral("Alle 30 Tage")};

QString ohneSchraegstrich(QString pfad)
{
    // "C:/Kovaro//" becomes "C:/Kovaro", while a lone "/" stays as it is and an empty path is left
    // empty.
    while (pfad.size() > 1 && pfad.endsWith(QLatin1Char('/')))
        pfad.chop(1);
    return pfad;
}

} // namespace

// The flag decides three things: the window type, whether the close button is visible and whether
// the details are filled at once. A page created with false needs its own call of FillInfo.
THilfeForm::THilfeForm(QWidget* parent, bool eingebettet) : QWidget(parent, eingebettet ? Qt::Widget : Qt::Dialog)
{
    setObjectName(QStringLiteral("HilfeForm"));
    setAutoFillBackground(true);
    auto* h = new QHBoxLayout(this);

    Navigation = new QWidget(this);
    Navigation->setObjectName(QStringLiteral("Navigation"));
    auto* nav = new QVBoxLayout(Navigation);
    auto* kopf = new QLabel(QStringLiteral("Hilfethemen"), Navigation);
    QFont fett = kopf->font();
    fett.setBold(true);
    kopf->setFont(fett);
    nav->addWidget(kopf);
    hilfe::AddThemen(nav, Navigation);
    nav->addWidget(hilfe::LinkButton(QStringLiteral("Onlinehilfe als Handbuch"), Navigation,
                                     [] { hilfe::OeffneHandbuch(QStringLiteral("hilfe_im_handbuchformat.pdf")); }));
    nav->addWidget(hilfe::LinkButton(QStringLiteral("Neuheiten in Version 2009"), Navigation,
                                     [] { hilfe::OeffneHandbuch(QStringLiteral("wasistneu.pdf")); }));
    const ServiceSeiten seiten = ServiceSeiten::laden(Vars ? Vars->ProgDir : QString());
    // The video link appears only if the service pages name an address; the lambda keeps its own
    // copy, as seiten ends with the constructor.
    if (!seiten.video.isEmpty())
        nav->addWidget(hilfe::LinkButton(QStringLiteral("Video Überblick Kovaro"), Navigation,
                                         [url = seiten.video] { QDesktopServices::openUrl(QUrl(url)); }));
    nav->addStretch(1);
    h->addWidget(Navigation);

    auto* inhalt = new QVBoxLayout;
    ProductName = new QLabel(this);
    QFont gross = ProductName->font();
    gross.setPointSizeF(gross.pointSizeF() * 2);
    gross.setBold(true);
    ProductName->setFont(gross);
    LabelInterneVersion = new QLabel(this);
    Label1 = new QLabel(this);
    LabelDB = new QLabel(this);
    LabelIni = new QLabel(this);
    LabelNachweis = new QLabel(this);
    RNLabel = new QLabel(this);
    // Lets the user mark and copy the paths.
    for (QLabel* l : {Label1, LabelDB, LabelIni, LabelNachweis})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* logo = new QLabel(this);
    logo->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    auto* titel = new QHBoxLayout;
    titel->addWidget(logo);
    auto* namen = new QVBoxLayout;
    namen->addWidget(ProductName);
    namen->addWidget(LabelInterneVersion);
    titel->addLayout(namen, 1);
    inhalt->addLayout(titel);
    for (QLabel* l : {RNLabel, Label1, LabelDB, LabelIni, LabelNachweis})
        inhalt->addWidget(l);

    auto* modul = new QPushButton(QStringLiteral("Module Info"), this);
    connect(modul, &QPushButton::clicked, this, [] { showHelpTopic(346); });
    auto* modulZeile = new QHBoxLayout;
    modulZeile->addWidget(modul);
    modulZeile->addStretch(1);
    inhalt->addLayout(modulZeile);

    auto* service = new QGridLayout;
    WebSucheCheckBox = new QCheckBox(QStringLiteral("Automatisch nach Updates suchen"), this);
    cxComboBoxWieOft = new QComboBox(this);
    cxComboBoxWieOft->setObjectName(QStringLiteral("cxComboBoxWieOft"));
    cxComboBoxWieOft->addItems(kWieOft);
    cxButtonService = new QPushButton(QStringLiteral("&Im Internet aktualisieren"), this);
    cxButtonService->setObjectName(QStringLiteral("cxButtonService"));
    // Stays hidden until SetServicePruefen supplies a function.
    cxButtonService->hide();
    // The member is read at the click, so a function set after construction is the one that runs.
    connect(cxButtonService, &QPushButton::clicked, this, [this] {
        if (m_servicePruefen)
            m_servicePruefen();
    });
    service->addWidget(WebSucheCheckBox, 0, 0);
    service->addWidget(cxComboBoxWieOft, 0, 1);
    service->addWidget(cxButtonService, 1, 0);
    service->setColumnStretch(2, 1);
    inhalt->addSpacing(12);
    inhalt->addLayout(service);
    inhalt->addStretch(1);

    FensterSchliessen = new QPushButton(QStringLiteral("Fenster schließen"), this);
    FensterSchliessen->setVisible(!eingebettet);
    // The page does not close itself; it emits a signal, and whoever holds the page decides what
    // to close.
    connect(FensterSchliessen, &QPushButton::clicked, this, &THilfeForm::schliessen);
    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    unten->addWidget(FensterSchliessen);
    inhalt->addLayout(unten);
    h->addLayout(inhalt, 1);

    ApplyLookAndFeel(this);
    // Set after ApplyLookAndFeel, so that it cannot replace the colour of the two title labels.
    const QColor schrift = colourStyle(AppStyle).labelFont;
    for (QLabel* l : {ProductName, LabelInterneVersion}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, schrift);
        l->setPalette(p);
    }
    if (eingebettet)
        FillInfo();
}

THilfeForm::~THilfeForm()
{
    // The service-check settings are stored when the page goes, not with each click.
    if (!m_gefuellt)
        return;
    // An exception leaving a destructor would end the program, so nothing may escape from here.
    try {
        IniFile ini = kovaIni();
        // Reads the stored settings first and changes two fields, so that the others keep their
        // values.
        WebSuche w = WebSuche::lesen(ini);
        w.an = WebSucheCheckBox->isChecked();
        w.wieOft = cxComboBoxWieOft->currentIndex();
        w.schreibeEinstellungen(ini);
    } catch (...) {
        // The settings folder was tested for writing at the start.
    }
}

// Works without Vars too: the values taken from it are then shown as empty.
void THilfeForm::FillInfo()
{
    const QString titel = programmTitel();
    LabelInterneVersion->setText(QStringLiteral("Hausverwaltungs Software (Version 8)"));
    ProductName->setText(titel);
    Label1->setText(titel + QStringLiteral(" ist installiert in ") + ohneSchraegstrich(Vars ? Vars->ProgDir : QString()));
    LabelDB->setText(QStringLiteral("Datenbank: ") + (Vars ? Vars->DatabaseName : QString()));
    LabelIni->setText(QStringLiteral("Lokale Daten: ") + ohneSchraegstrich(SettingsDir));
    LabelNachweis->setText(QStringLiteral("Nachweisdokumente: ") + ohneSchraegstrich(NachweisPfad));
    RNLabel->setText(QStringLiteral("Programmversion vom ") +
                     (Vars ? Vars->ProgrammDatum.toString(QStringLiteral("dd.MM.yyyy")) : QString()));
    const WebSuche w = WebSuche::lesen(kovaIni());
    WebSucheCheckBox->setChecked(w.an);
    // A stored position outside the list falls back to 1, weekly: 7 and -1 both become 1, while 3
    // stays. The corrected value is what the destructor later saves.
    cxComboBoxWieOft->setCurrentIndex(w.wieOft >= 0 && w.wieOft < cxComboBoxWieOft->count() ? w.wieOft : 1);
    // From here on the destructor may write the settings back.
    m_gefuellt = true;
}

// May be called again at any time; an empty function hides the button.
void THilfeForm::SetServicePruefen(std::function<void()> pruefen)
{
    m_servicePruefen = std::move(pruefen);
    cxButtonService->setVisible(bool(m_servicePruefen));
}

// Creates the page as embedded, so that it sits inside the dialog and fills itself, then hides the
// navigation and shows the close button. The page belongs to the dialog on the stack, so its
// settings are saved when this method returns.
void THilfeForm::ZeigeInfo(QWidget* parent, std::function<void()> servicePruefen)
{
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Info"));
    auto* v = new QVBoxLayout(&dlg);
    auto* seite = new THilfeForm(&dlg, true);
    seite->Navigation->hide();
    seite->FensterSchliessen->show();
    seite->SetServicePruefen(std::move(servicePruefen));
    // Connects the page's close signal to the dialog, which ends exec().
    connect(seite, &THilfeForm::schliessen, &dlg, &QDialog::accept);
    v->addWidget(seite);
    dlg.resize(720, 420);
    dlg.exec();
}

} // namespace kovaro
