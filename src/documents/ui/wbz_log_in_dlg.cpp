/*
 * Shows the ways into the portal on one page: contract, information links, start for members and
 * test access. The constructor installs a vertical layout first and then calls the three baue
 * methods, which append their part to it, so the call order is the order on screen. Texts that act
 * as links come from verweis, which runs a given action instead of opening a URL. MitgliedClick
 * closes the dialog with OK once the program is found, while TestenClick runs the test access
 * dialog on top and then returns here.
 */
#include "documents/ui/wbz_log_in_dlg.h"

#include "documents/portal_start.h"
#include "documents/ui/portal_dienste.h"
#include "documents/ui/wbz_demo_info_dlg.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// A text that acts as a link; `aktion` runs when it is clicked.
QLabel* verweis(const QString& text, QWidget* parent, const std::function<void()>& aktion)
{
    // Escaping keeps characters such as & or < in the text from being read as markup. The "#"
    // target is only a placeholder: QLabel does not open links by itself unless told to, it emits
    // linkActivated.
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The action is copied into the connection, which ends with `parent`, so an action may use the
    // parent or the dialog that owns it.
    QObject::connect(l, &QLabel::linkActivated, parent, [aktion] { aktion(); });
    return l;
}

// `titel` must bring its own trailing space: with an address it separates the two, without one it
// is trimmed off.
QString mitAdresse(const QString& titel, const QString& adresse)
{
    return adresse.isEmpty() ? titel.trimmed() : titel + adresse;
}

} // namespace

TwbzLogInDlg::TwbzLogInDlg(PortalEinstellungen einstellungen, QString progDir, bool vertragVorhanden, QWidget* parent)
    : QDialog(parent), m_einstellungen(std::move(einstellungen)), m_progDir(std::move(progDir))
{
    setObjectName(QStringLiteral("TwbzLogInDlg"));
    setWindowTitle(mitAdresse(QStringLiteral("Informationen zum Portal "), m_einstellungen.portalAdresse));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* top = new QVBoxLayout(this);
    top->setSizeConstraint(QLayout::SetFixedSize);
    top->setSpacing(12);
    // The baue methods fetch the layout through layout(), so it must be installed before they run.
    baueMitgliedschaft(vertragVorhanden);
    baueInformationen();

    cxButtonMitglied = new QPushButton(
        QStringLiteral("Ich bin bereits Mitglied und habe Zugangsdaten erhalten. Portalanwendung jetzt starten."), this);
    cxButtonMitglied->setObjectName(QStringLiteral("cxButtonMitglied"));
    cxButtonMitglied->setDefault(true);
    connect(cxButtonMitglied, &QPushButton::clicked, this, &TwbzLogInDlg::MitgliedClick);
    top->addWidget(cxButtonMitglied);

    baueTest();

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    ZurueckBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::reject);
    top->addLayout(knoepfe);
    ApplyLookAndFeel(this);
}

void TwbzLogInDlg::baueMitgliedschaft(bool vertragVorhanden)
{
    auto* zeile = new QHBoxLayout;
    // Shared by the icon button and the link beside it, so both do the same; without Vars a click
    // has no effect.
    const auto vertrag = [] {
        if (Vars)
            Vars->OpenPortalVertrag();
    };
    BildMitgliedwerden = new QToolButton(this);
    BildMitgliedwerden->setObjectName(QStringLiteral("BildMitgliedwerden"));
    // The style's standard icon stands in where the icon theme has no browser icon.
    BildMitgliedwerden->setIcon(QIcon::fromTheme(QStringLiteral("internet-web-browser"),
                                                 style()->standardIcon(QStyle::SP_FileDialogContentsView)));
    BildMitgliedwerden->setIconSize(QSize(32, 32));
    BildMitgliedwerden->setAutoRaise(true);
    connect(BildMitgliedwerden, &QToolButton::clicked, this, vertrag);
    zeile->addWidget(BildMitgliedwerden, 0, Qt::AlignTop);
    LabelMitgliedwerden = verweis(QStringLiteral("Ich möchte Mitglied werden und Neuigkeiten und Dokumente für meine "
                                                 "Eigentümer und Mieter im Internet auf dem Portal veröffentlichen"),
                                  this, vertrag);
    LabelMitgliedwerden->setObjectName(QStringLiteral("LabelMitgliedwerden"));
    QFont f = LabelMitgliedwerden->font();
    f.setBold(true);
    LabelMitgliedwerden->setFont(f);
    zeile->addWidget(LabelMitgliedwerden, 1);
    // Both parts are hidden together. TestenClick later reads the label's state to learn whether a
    // contract is available, so this flag is not stored elsewhere.
    BildMitgliedwerden->setVisible(vertragVorhanden);
    LabelMitgliedwerden->setVisible(vertragVorhanden);
    // The cast relies on the constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(zeile);
}

void TwbzLogInDlg::baueInformationen()
{
    InfoGruppe = new QGroupBox(QStringLiteral("Informationen zum Internetportal"), this);
    InfoGruppe->setObjectName(QStringLiteral("InfoGruppe"));
    auto* l = new QVBoxLayout(InfoGruppe);
    // The order is tied to infoAdressen and LabelTopic: entry i of all three belongs together, so
    // a topic can only be moved or added in all of them.
    const QString texte[4] = {
        QStringLiteral("Welche Vorteile bietet das Portal zum Veröffentlichen von Dokumenten in einem geschützten "
                       "Bereich im Internet?"),
        QStringLiteral("Einfache Integration in das Dokumenten- und Nachweismanagement von Kovaro"),
        QStringLiteral("Sicherheit durch SSL und Benutzerverwaltung"),
        QStringLiteral("Einführungsvideo: Dokumente veröffentlichen und Benutzerverwaltung"),
    };
    // Becomes true with the first configured address; if all four are empty, the whole group is
    // hidden.
    bool eine = false;
    for (size_t i = 0; i < LabelTopic.size(); ++i) {
        // A local copy that the link's action captures by value, since the action runs long after
        // the loop has ended.
        const QString adresse = m_einstellungen.infoAdressen[i];
        LabelTopic[i] = verweis(texte[i], InfoGruppe, [adresse] { oeffnePortalAdresse(adresse); });
        // Object names count from 1: index 0 becomes LabelTopic1 and index 3 LabelTopic4.
        // LabelTopic5 is the separate link in baueTest.
        LabelTopic[i]->setObjectName(QStringLiteral("LabelTopic%1").arg(i + 1));
        LabelTopic[i]->setVisible(!adresse.isEmpty());
        eine = eine || !adresse.isEmpty();
        l->addWidget(LabelTopic[i]);
    }
    InfoGruppe->setVisible(eine);
    static_cast<QVBoxLayout*>(layout())->addWidget(InfoGruppe);
}

void TwbzLogInDlg::baueTest()
{
    TestGruppe = new QGroupBox(QStringLiteral("Sie möchten einen Blick in das Portal werfen?"), this);
    TestGruppe->setObjectName(QStringLiteral("TestGruppe"));
    auto* l = new QHBoxLayout(TestGruppe);
    LabelTopic5 = verweis(QStringLiteral("Testzugang zum Portal für ein Musterobjekt aus der Sicht dessen Eigentümer "
                                         "und Bewohner."),
                          TestGruppe, [this] { TestenClick(); });
    LabelTopic5->setObjectName(QStringLiteral("LabelTopic5"));
    l->addWidget(LabelTopic5, 1);
    cxButton3 = new QPushButton(QStringLiteral("Jetzt testen"), TestGruppe);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    connect(cxButton3, &QPushButton::clicked, this, &TwbzLogInDlg::TestenClick);
    l->addWidget(cxButton3, 0, Qt::AlignVCenter);
    // Without the portal's address there is nothing to look at.
    TestGruppe->setVisible(!m_einstellungen.portalAdresse.isEmpty());
    static_cast<QVBoxLayout*>(layout())->addWidget(TestGruppe);
}

void TwbzLogInDlg::MitgliedClick()
{
    // If the upload program is not found under m_progDir, the dialog stays open and the user can
    // choose another way.
    if (PortalStart::programmVorhanden(m_progDir))
        accept();
}

// isVisibleTo asks whether the label would show if this dialog did, so the answer is right even
// when the dialog itself is not on screen, where isVisible would give false.
void TwbzLogInDlg::TestenClick()
{
    // The test dialog's start button opens the portal itself.
    TwbzDemoInfoDlg test(m_einstellungen, LabelMitgliedwerden->isVisibleTo(this), this);
    // The result is ignored: whether the test was started or cancelled, this dialog stays open.
    test.exec();
}

} // namespace kovaro
