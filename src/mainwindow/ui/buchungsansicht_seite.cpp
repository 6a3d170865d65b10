/*
 * Lets the user choose scope, view and period for the recent postings, and lays out the classic
 * postings page around that choice. A click or a combo change runs through geaendert, which first
 * updates the shared flags BuchNurAktHaus or BuchAnsicht and then calls the reload hook if the
 * owner allows it. The owner reads the choice back with auswahl() and hands it to the list. Lesen
 * and Schreiben carry the same choice to and from the settings file, and loading it never triggers
 * a reload.
 */
#include "mainwindow/ui/buchungsansicht_seite.h"

#include "bookkeeping/buchen_formular.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/ui/enter_weiter.h"
#include "foundation/ui/look.h"
#include "mainwindow/ui/buchungs_liste.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {
const QString kSektion = QStringLiteral("MainBuchansicht");
} // namespace

// --- TBuchungsAuswahlLeiste ------------------------------------------------------------------------

TBuchungsAuswahlLeiste::TBuchungsAuswahlLeiste(bool mitBeschriftung, QWidget* parent) : QWidget(parent)
{
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    auto scopeButton = [this, h](const char* name, const char* icon, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(ThemeIcon(QString::fromLatin1(icon), QStyle::SP_DirHomeIcon));
        b->setCheckable(true);
        // Auto-exclusive buttons exclude each other only under the same parent, so both scope
        // buttons are created directly on this bar.
        b->setAutoExclusive(true);
        b->setToolTip(hint);
        h->addWidget(b);
        return b;
    };
    AktHausSpeedButton = scopeButton("AktHausSpeedButton", "go-home", QStringLiteral("Buchungen für aktuelles Objekt anzeigen"));
    AlleHausSpeedButton = scopeButton("AlleHausSpeedButton", "view-list-tree", QStringLiteral("Buchungen für alle Objekte anzeigen"));
    AktHausSpeedButton->setChecked(true);

    auto combo = [this, h, mitBeschriftung](const char* name, const QString& caption, const QStringList& items) {
        if (mitBeschriftung) {
            auto* l = new QLabel(caption, this);
            h->addSpacing(8);
            h->addWidget(l);
        }
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        EnterGehtWeiter(c);
        h->addWidget(c);
        return c;
    };
    // The combos are filled before the signals are connected. Adding the first item moves the
    // index from -1 to 0, which would otherwise already count as a change.
    BuchAnsichtComboBox = combo("BuchAnsichtComboBox", QStringLiteral("Ansicht:"), buchungsansicht::AnsichtTexte());
    AnzTageBuchCBox = combo("AnzTageBuchCBox", QStringLiteral("Zeitraum:"), buchungsansicht::ZeitraumTexte());
    h->addStretch(1);

    // clicked comes only from a click, not from setChecked, so setting the scope from code stays
    // silent. The combos' currentIndexChanged also fires for changes made in code.
    connect(AktHausSpeedButton, &QToolButton::clicked, this, [this] { geaendert(true); });
    connect(AlleHausSpeedButton, &QToolButton::clicked, this, [this] { geaendert(true); });
    connect(BuchAnsichtComboBox, &QComboBox::currentIndexChanged, this, [this] { geaendert(false); });
    connect(AnzTageBuchCBox, &QComboBox::currentIndexChanged, this, [this] { geaendert(false); });
}

buchungsansicht::Auswahl TBuchungsAuswahlLeiste::auswahl() const
{
    // A combo without a selection reports -1, which is raised to 0 so that the choice always holds
    // valid indexes.
    return {std::max(BuchAnsichtComboBox->currentIndex(), 0), std::max(AnzTageBuchCBox->currentIndex(), 0),
            AktHausSpeedButton->isChecked()};
}

void TBuchungsAuswahlLeiste::setAuswahl(const buchungsansicht::Auswahl& a)
{
    // The blockers last until the end of the method and keep both setCurrentIndex calls from
    // reaching geaendert. The flags are therefore set by hand below.
    const QSignalBlocker b1(BuchAnsichtComboBox);
    const QSignalBlocker b2(AnzTageBuchCBox);
    // Stored values may lie outside the list: 7 becomes 2, the last view, and -1 becomes 0.
    BuchAnsichtComboBox->setCurrentIndex(std::clamp(a.ansicht, 0, 2));
    AnzTageBuchCBox->setCurrentIndex(std::clamp(a.zeitraum, 0, 4));
    (a.nurAktHaus ? AktHausSpeedButton : AlleHausSpeedButton)->setChecked(true);
    BuchNurAktHaus = a.nurAktHaus;
    // The flag has only two states: view 0 gives 0, while views 1 and 2 both give 1. geaendert
    // uses the same mapping.
    BuchAnsicht = a.ansicht == 0 ? 0 : 1;
}

void TBuchungsAuswahlLeiste::Lesen()
{
    // Missing entries give the first view, the first period and the current house only. Going
    // through setAuswahl also brings the shared flags in line with the settings.
    const IniFile ini = kovaIni();
    setAuswahl({ini.ReadInteger(kSektion, QStringLiteral("EinfBuch"), 0), ini.ReadInteger(kSektion, QStringLiteral("LetztTage"), 0),
                ini.ReadBool(kSektion, QStringLiteral("EinHaus"), true)});
}

void TBuchungsAuswahlLeiste::Schreiben() const
{
    IniFile ini = kovaIni();
    const buchungsansicht::Auswahl a = auswahl();
    ini.WriteInteger(kSektion, QStringLiteral("LetztTage"), a.zeitraum);
    ini.WriteInteger(kSektion, QStringLiteral("EinfBuch"), a.ansicht);
    ini.WriteBool(kSektion, QStringLiteral("EinHaus"), a.nurAktHaus);
}

void TBuchungsAuswahlLeiste::geaendert(bool scope)
{
    // The flags are updated even when no reload follows, and before it when one does, so that code
    // running in the reload sees the new scope. A change of period also takes the second branch
    // and just sets the view flag again.
    if (scope)
        BuchNurAktHaus = AktHausSpeedButton->isChecked();
    else
        BuchAnsicht = BuchAnsichtComboBox->currentIndex() == 0 ? 0 : 1;
    // An unset `aktiv` counts as inactive, so an owner has to set both hooks before changes reload
    // anything.
    if (aktiv && aktiv() && neuLaden)
        neuLaden();
}

// --- TBuchungsansichtSeite -------------------------------------------------------------------------

TBuchungsansichtSeite::TBuchungsansichtSeite(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BuchungenPage"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    BuchAnsichtSpeedButton = new QToolButton(this);
    BuchAnsichtSpeedButton->setObjectName(QStringLiteral("BuchAnsichtSpeedButton"));
    BuchAnsichtSpeedButton->setText(QStringLiteral("Buchungen"));
    BuchAnsichtSpeedButton->setToolTip(QStringLiteral("Zur Hauptansicht wechseln (Taste F3)"));
    BuchAnsichtSpeedButton->setIcon(ThemeIcon(QStringLiteral("go-previous"), QStyle::SP_ArrowBack));
    BuchAnsichtSpeedButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    top->addWidget(BuchAnsichtSpeedButton);
    leiste = new TBuchungsAuswahlLeiste(false, this);
    top->addWidget(leiste, 1);
    v->addLayout(top);
    // The page's list does without the value date column.
    liste = new TBuchungsListe(false, QStringLiteral("AktBuchDBGrid"), this);
    liste->busyText = QStringLiteral("Aktualisiere Ansicht...");
    v->addWidget(liste, 1);
}

} // namespace kovaro
