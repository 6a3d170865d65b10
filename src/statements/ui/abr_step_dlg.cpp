/*
 * Builds the seven-step assistant for the residents' statement and connects each step to the work
 * behind it. The constructor registers every step with a click handler and a check of whether the
 * required call is set in m_aufrufe. The handlers take house, mode and heading from Vars and
 * ZeitLabel, then either run one of these calls or print a list. Steps 1, 2 and 7 call Vorbereiten
 * before doing anything else.
 */
#include "statements/ui/abr_step_dlg.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "statements/ui/umlage_kontroll_druck.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

using namespace abrechnung;

TAbrStepDlg::TAbrStepDlg(const Aufrufe& aufrufe, QWidget* parent) : TAbrAssistentBasis(aufrufe, parent)
{
    setObjectName(QStringLiteral("TAbrStepDlg"));
    setWindowTitle(QStringLiteral("Abrechnungsassistent"));
    QGridLayout* g = rahmenBeginnen(new QLabel(QStringLiteral("Nebenkostenabrechnung"), this));
    int r = 0;
    // a names m_aufrufe, not the constructor's parameter, so the checks that capture it refer to
    // the member and can still be evaluated after the constructor has returned.
    const Aufrufe& a = m_aufrufe;
    const QString zuerst = QStringLiteral("Wichtiger Hinweis: Bitte zuerst \"1. Nebenkosten\" ausführen");
    addSchritt(g, r, QStringLiteral("&1."), QStringLiteral("Nebenkostenabrechnungen für Bewohner"), "NKAbrButton",
               [this] { NKAbrButtonClick(); }, [&a] { return bool(a.Abrechnung); });
    addSchritt(g, r, QStringLiteral("&2."), QStringLiteral("Nebenkostenabrechnung als Sammelliste"), "PlanButton",
               [this] { PlanButtonClick(); }, [&a] { return bool(a.Bericht); });
    addHinweis(g, r, zuerst);
    // This step needs two calls, the report output and the choice for the control list; with just
    // one of them set the check yields false.
    addSchritt(g, r, QStringLiteral("&3."), QStringLiteral("Umlagekontroll - Liste"), "GesWiplButton",
               [this] { GesWiplButtonClick(); }, [&a] { return a.Bericht && a.UmlageKontrollWahl; });
    addSchritt(g, r, QStringLiteral("&4."), QStringLiteral("Liste der Guthaben/Nachzahlungen und andere Kontrolllisten"),
               "EinzWPButton", [this] { EinzWPButtonClick(); }, [&a] { return bool(a.KontrollListen); });
    addHinweis(g, r, zuerst);
    addSchritt(g, r, QStringLiteral("&5."), QStringLiteral("Guthaben/Nachzahlungen sollstellen"), "Button1",
               [this] { Button1Click(); }, [&a] { return bool(a.GuthabenNachzahlungen); });
    addSchritt(g, r, QStringLiteral("&6."), QStringLiteral("Liste der neuen Vorauszahlungen"), "Button2",
               [this] { Button2Click(); }, [&a] { return bool(a.GeldAnpassung); });
    addSchritt(g, r, QStringLiteral("&7."), QStringLiteral("Anteile und Zählerstände speichern, neues Wirtschaftsjahr eingeben"),
               "Button3", [this] { Button3Click(); }, [&a] { return bool(a.NeuesWirtschaftsjahr); });
    rahmenAbschliessen(g, 52, true);
}

// Vorbereiten comes first, even if no statement call is set. The run receives the mode from Vars,
// which has to be set before this click, and afterwards schritteAnbieten is called again.
void TAbrStepDlg::NKAbrButtonClick()
{
    Vorbereiten();
    if (!m_aufrufe.Abrechnung)
        return;
    Lauf l;
    l.ueberschrift = QStringLiteral("Nebenkostenabrechnung ") + ZeitLabel->text();
    l.abrModus = Vars->AbrModus;
    m_aufrufe.Abrechnung(l);
    schritteAnbieten();
}

void TAbrStepDlg::PlanButtonClick()
{
    Vorbereiten();
    QueryDataset daten(MainConnection(), NkSammelSql());
    // The query is limited to the current house; the number is widened to 64 bits for the
    // parameter value.
    daten.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(Vars->AktObjekt)));
    reports::BerichtKopf kopf;
    kopf.haus = Vars->AktHausText;
    kopf.zeitraum = QStringLiteral("Buchungszeitraum von ") + ZeitLabel->text();
    bericht(QStringLiteral("TMIETSammelListe"), daten, kopf);
}

void TAbrStepDlg::GesWiplButtonClick()
{
    UmlageKontrollDrucken(m_aufrufe, Vars->AktObjekt, Vars->AktHausText, false, LeereListe::Aufgabe);
}

void TAbrStepDlg::EinzWPButtonClick()
{
    if (m_aufrufe.KontrollListen)
        m_aufrufe.KontrollListen(3);
}

void TAbrStepDlg::Button1Click()
{
    if (m_aufrufe.GuthabenNachzahlungen)
        m_aufrufe.GuthabenNachzahlungen();
}

void TAbrStepDlg::Button2Click()
{
    NeueVorauszahlungenBewohner(m_aufrufe);
}

// Reads the house, lets the callback carry out the change of business year and then records the
// house as changed. Each stage starts only if the one before it succeeded.
void TAbrStepDlg::Button3Click()
{
    Vorbereiten();
    if (!m_aufrufe.NeuesWirtschaftsjahr)
        return;
    const int onr = Vars->AktObjekt;
    HausKontext h;
    try {
        // A house that is not found does not stop the step: the callback then gets a default
        // HausKontext. Only a database error ends it here.
        h = HausKontext::laden(MainConnection(), onr).value_or(HausKontext{});
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Daten des Hauses konnten nicht gelesen werden."), e);
        return;
    }
    // False from the callback ends the step without marking the house as changed.
    if (!m_aufrufe.NeuesWirtschaftsjahr(onr, h.hausArt(), h))
        return;
    try {
        // This commit comes after the callback has returned, so an error here is reported when the
        // callback's own work has already run.
        db::UnitOfWork einheit(MainConnection());
        einheit.hausGeaendert(onr);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Das neue Wirtschaftsjahr konnte nicht gespeichert werden."), e);
    }
}

} // namespace kovaro
