/*
 * Builds a fixed-size dialog that shows the portal's test logins for two views, owner and
 * resident, and can open the portal itself. The constructor works from the settings kept in
 * m_einstellungen: it calls zugangsGruppe once per view, which creates the group and hands its two
 * line edits back through reference parameters. Missing settings hide widgets instead of leaving
 * them out, so the public pointers are set in either case. The start button opens the address and
 * accepts, while the contract button leaves the dialog open.
 */
#include "documents/ui/wbz_demo_info_dlg.h"

#include "documents/ui/portal_dienste.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/titel_breite.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TwbzDemoInfoDlg::TwbzDemoInfoDlg(PortalEinstellungen einstellungen, bool vertragVorhanden, QWidget* parent)
    : QDialog(parent), m_einstellungen(std::move(einstellungen))
{
    setObjectName(QStringLiteral("TwbzDemoInfoDlg"));
    setWindowTitle(m_einstellungen.portalAdresse.isEmpty()
                       ? QStringLiteral("Informationen zum Testzugang auf das Portal")
                       : QStringLiteral("Informationen zum Testzugang auf das Portal ") + m_einstellungen.portalAdresse);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* top = new QVBoxLayout(this);
    // The layout holds the window at its size hint, so the dialog shrinks when a group or button
    // is hidden and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    InfoText = new QLabel(QStringLiteral("Auf dem Portal ist das Musterobjekt 999 mit Beispieldokumenten in mehreren "
                                         "Kategorien hinterlegt. Für einen Eigentümer und einen Bewohner des "
                                         "Musterobjekts gibt es einen Testzugang: Melden Sie sich mit den "
                                         "folgenden Zugangsdaten an und sehen Sie das Portal aus deren Sicht."),
                          this);
    InfoText->setObjectName(QStringLiteral("InfoText"));
    InfoText->setWordWrap(true);
    InfoText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont tahoma = InfoText->font();
    // Tahoma comes first; the label's former family stays in the list as the fallback for systems
    // without it.
    tahoma.setFamilies({QStringLiteral("Tahoma"), tahoma.family()});
    InfoText->setFont(tahoma);
    top->addWidget(InfoText);

    EigentuemerGruppe = zugangsGruppe(QStringLiteral("Testzugangsdaten aus der Sicht eines Eigentümers:"),
                                      m_einstellungen.testbenutzerEigentuemer, m_einstellungen.testkennwortEigentuemer,
                                      EigentuemerBenutzer, EigentuemerKennwort);
    // zugangsGruppe serves both views and sets no object name, so it is given here.
    EigentuemerGruppe->setObjectName(QStringLiteral("EigentuemerGruppe"));
    top->addWidget(EigentuemerGruppe);
    BewohnerGruppe = zugangsGruppe(QStringLiteral("Testzugangsdaten aus der Sicht eines Bewohners:"),
                                   m_einstellungen.testbenutzerBewohner, m_einstellungen.testkennwortBewohner,
                                   BewohnerBenutzer, BewohnerKennwort);
    BewohnerGruppe->setObjectName(QStringLiteral("BewohnerGruppe"));
    top->addWidget(BewohnerGruppe);

    auto* knoepfe = new QHBoxLayout;
    cxButtonMitglied = new QPushButton(QStringLiteral("Portal jetzt testen"), this);
    cxButtonMitglied->setObjectName(QStringLiteral("cxButtonMitglied"));
    cxButtonMitglied->setDefault(true);
    cxButtonMitglied->setVisible(!m_einstellungen.portalAdresse.isEmpty());
    connect(cxButtonMitglied, &QPushButton::clicked, this, [this] {
        // The portal is opened before the dialog closes, and the dialog closes with OK whatever
        // comes of the opening.
        oeffnePortalAdresse(m_einstellungen.portalAdresse);
        accept();
    });
    knoepfe->addWidget(cxButtonMitglied);
    cxButtonMitgliedwerden = new QPushButton(QStringLiteral("Mitglied werden"), this);
    cxButtonMitgliedwerden->setObjectName(QStringLiteral("cxButtonMitgliedwerden"));
    cxButtonMitgliedwerden->setVisible(vertragVorhanden);
    // A click does nothing while the global Vars is null.
    connect(cxButtonMitgliedwerden, &QPushButton::clicked, this, [] {
        if (Vars)
            Vars->OpenPortalVertrag();
    });
    knoepfe->addWidget(cxButtonMitgliedwerden);
    knoepfe->addStretch();
    ZurueckBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::reject);
    top->addLayout(knoepfe);
    ApplyLookAndFeel(this);
    TitelRaumGeben(this);
    cxButtonMitglied->setFocus();
}

// Only an empty user name hides the group. An empty password still gets its row, with a blank
// field.
QGroupBox* TwbzDemoInfoDlg::zugangsGruppe(const QString& titel, const QString& benutzer, const QString& kennwort,
                                          QLineEdit*& benutzerFeld, QLineEdit*& kennwortFeld)
{
    auto* g = new QGroupBox(titel, this);
    auto* form = new QFormLayout(g);
    const auto feld = [g](const QString& text) {
        auto* e = new QLineEdit(text, g);
        // Read-only rather than disabled, so the user can still select the text and copy it into
        // the login page.
        e->setReadOnly(true);
        e->setMinimumWidth(180);
        return e;
    };
    // The row layout is created without a parent and form->addRow takes it over; the edit and the
    // hint label belong to the group.
    const auto mitHinweis = [g](QLineEdit* e) {
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(e);
        zeile->addWidget(new QLabel(QStringLiteral("(Groß/Kleinschreibung beachten)"), g));
        zeile->addStretch();
        return zeile;
    };
    // The members are assigned before the rows are built because mitHinweis needs the finished
    // edits.
    benutzerFeld = feld(benutzer);
    kennwortFeld = feld(kennwort);
    form->addRow(QStringLiteral("Benutzername:"), mitHinweis(benutzerFeld));
    form->addRow(QStringLiteral("Kennwort:"), mitHinweis(kennwortFeld));
    // A test access without its user name cannot be used.
    g->setVisible(!benutzer.isEmpty());
    return g;
}

} // namespace kovaro
