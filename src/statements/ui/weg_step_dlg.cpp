/*
 * Leads through the nine steps of the owners' statement, one button per step. A step is registered
 * with its action and a test that tells whether the function behind it is set. Steps 1 and 3 hide
 * the wizard while their callback runs, steps 2 and 4 build a query and a heading for the report
 * selection, and the others only pass the click on. Steps that use the period or the house data
 * call Vorbereiten() first. The hints between the steps tell the user the order; the click
 * handlers do not check it.
 */
#include "statements/ui/weg_step_dlg.h"

#include "foundation/date_routines.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

using namespace abrechnung;

TWEGStepDlg::TWEGStepDlg(const Aufrufe& aufrufe, QWidget* parent) : TAbrAssistentBasis(aufrufe, parent)
{
    setObjectName(QStringLiteral("TWEGStepDlg"));
    setWindowTitle(QStringLiteral("WEG-Abrechnungen erstellen"));
    WEGAbrLabel = new QLabel(QStringLiteral("WEG-Abrechnung"), this);
    WEGAbrLabel->setObjectName(QStringLiteral("WEGAbrLabel"));
    QGridLayout* g = rahmenBeginnen(WEGAbrLabel);
    // Passed to all step and hint calls, so the order of these calls is the order on screen.
    int r = 0;
    // The tests below capture `a` by reference. As `a` is itself a reference, they reach the
    // object behind m_aufrufe and not a local that ends with the constructor.
    const Aufrufe& a = m_aufrufe;
    const QString zuerst = QStringLiteral("Wichtiger Hinweis: Bitte zuerst \"1. WEG-Abrechnung\" ausführen");
    addSchritt(g, r, QStringLiteral("&1."), QStringLiteral("WEG-Abrechnung (Einzelabrechnung für Eigentümer)"), "WEGAbrButton",
               [this] { WEGAbrButtonClick(); }, [&a] { return bool(a.Abrechnung); });
    addSchritt(g, r, QStringLiteral("&2."), QStringLiteral("WEG-Abrechnung als Sammelliste"), "WEGSammelListButton",
               [this] { WEGSammelListButtonClick(); }, [&a] { return bool(a.Bericht); });
    addHinweis(g, r, zuerst);
    addSchritt(g, r, QStringLiteral("&3."), QStringLiteral("Rücklagen-Abrechnung"), "RLButton", [this] { RLButtonClick(); },
               [&a] { return bool(a.Ruecklagen); });
    addSchritt(g, r, QStringLiteral("&4."), QStringLiteral("Veränderung des WEG-Geldbestandes, Entwicklung Bankkonten"),
               "GeldButton", [this] { GeldButtonClick(); }, [&a] { return bool(a.Bericht); });
    addHinweis(g, r, QStringLiteral("Wichtiger Hinweis: Bitte zuerst \"3. Rücklagen-Abrechnung\" ausführen"));
    addSchritt(g, r, QStringLiteral("&5."), QStringLiteral("Kontroll-Listen und Liste der Guthaben/Nachzahlungen"),
               "KontrollListButton", [this] { KontrollListButtonClick(); }, [&a] { return bool(a.KontrollListen); });
    addHinweis(g, r, zuerst);
    addSchritt(g, r, QStringLiteral("&6."), QStringLiteral("Guthaben/Nachzahlungen sollstellen"), "GNButton",
               [this] { GNButtonClick(); }, [&a] { return bool(a.GuthabenNachzahlungen); });
    addHinweis(g, r, zuerst);
    addSchritt(g, r, QStringLiteral("&7."), QStringLiteral("Anteile und Zählerstände speichern"), "Button1",
               [this] { Button1Click(); }, [&a] { return bool(a.AnteileZaehlerstaendeSpeichern); });
    addHinweis(g, r, QStringLiteral("Hinweis: Erst Speichern, wenn alle Anteile und Zähler richtig erfasst wurden"));
    // This function is a member of the dialog and still empty during construction. The test
    // therefore captures `this` and looks when asked; a value taken here would stay false.
    addSchritt(g, r, QStringLiteral("&8."), QStringLiteral("Auswertung der haushaltsnahen Dienstleistungen"), "cxButton1",
               [this] { cxButton1Click(); }, [this] { return bool(HaushaltsnaheDienstleistungen); });
    addHinweis(g, r, zuerst);
    addSchritt(g, r, QStringLiteral("&9."), QStringLiteral("Abstimmung Rücklagen / Vermögen"), "cxButtonRLVermoegen",
               [this] { cxButtonRLVermoegenClick(); }, [&a] { return bool(a.WegAbstimmung); });
    addHinweis(g, r, zuerst);
    rahmenAbschliessen(g, 376, false);
}

// Uses the statement mode at the time of the call, so a later change of mode needs a new call.
void TWEGStepDlg::SetUeberschrift(const QString& menuCaption)
{
    WEGAbrLabel->setText(WegAssistentUeberschrift(menuCaption, Vars->AbrModus));
}

// Vorbereiten() comes first because the heading takes its period from ZeitLabel. The callback is
// tested before hide(), so the wizard does not vanish for a step that cannot run.
void TWEGStepDlg::WEGAbrButtonClick()
{
    Vorbereiten();
    if (!m_aufrufe.Abrechnung)
        return;
    hide();
    Lauf l;
    l.ueberschrift = QStringLiteral("WEG-Abrechnung ") + ZeitLabel->text();
    l.abrModus = Vars->AbrModus;
    m_aufrufe.Abrechnung(l);
    // Follows as soon as the callback returns, so the run has to be over by then.
    show();
}

// IART depends on both the statement mode and the house kind, which is read from m_haus after
// Vorbereiten(). The dataset is local, so the report must be done with it when bericht() returns.
void TWEGStepDlg::WEGSammelListButtonClick()
{
    Vorbereiten();
    QueryDataset daten(MainConnection(), WegSammelSql());
    daten.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(Vars->AktObjekt)));
    daten.setParam(QStringLiteral("IART"), db::DbValue(int64_t(WegAssistentSammelIart(Vars->AbrModus, m_haus.hausArt()))));
    reports::BerichtKopf kopf;
    kopf.haus = Vars->AktHausText;
    kopf.zeitraum = QStringLiteral("Buchungszeitraum von ") + ZeitLabel->text();
    bericht(QStringLiteral("TWEGSammelListe"), daten, kopf);
}

// Needs no Vorbereiten(), since it reads neither the period nor the house data.
void TWEGStepDlg::RLButtonClick()
{
    if (!m_aufrufe.Ruecklagen)
        return;
    hide();
    m_aufrufe.Ruecklagen();
    show();
}

// Keeps the period in the public date members and then fills parameters and heading from them, so
// query and heading show the same dates. For a period ending on 31.12.2024, the day after is
// 01.01.2025.
void TWEGStepDlg::GeldButtonClick()
{
    Vorbereiten();
    BKVon = m_haus.bkVon();
    BKBis = m_haus.bkBis();
    BKBisPlusEins = bkBisPlusEins(m_haus);
    QueryDataset daten(MainConnection(), EntwicklungGeldSql());
    daten.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(Vars->AktObjekt)));
    daten.setParam(QStringLiteral("DTVON"), db::DbValue(BKVon));
    daten.setParam(QStringLiteral("DTBIS"), db::DbValue(BKBis));
    daten.setParam(QStringLiteral("DTBIS_PLUSEINS"), db::DbValue(BKBisPlusEins));
    // The period is passed a second time as formatted text, beside the date values above; the
    // query needs all of these parameters set before it is opened.
    daten.setParam(QStringLiteral("DTVONTEXT"), db::DbValue(DateToText(BKVon)));
    daten.setParam(QStringLiteral("DTBISTEXT"), db::DbValue(DateToText(BKBis)));
    reports::BerichtKopf kopf;
    kopf.haus = Vars->AktHausText;
    kopf.zeitraum = QStringLiteral("Jahresabrechnung ") + DateToText(BKVon) + QStringLiteral(" - ") + DateToText(BKBis) +
                    QStringLiteral(" (Entwicklung Bankkonten)");
    bericht(QStringLiteral("TEntwicklungGeld"), daten, kopf);
}

void TWEGStepDlg::KontrollListButtonClick()
{
    // Calling an empty std::function throws, hence the test here and in the steps below. The
    // wizard stays visible during these steps.
    if (m_aufrufe.KontrollListen)
        m_aufrufe.KontrollListen(-1);
}

void TWEGStepDlg::GNButtonClick()
{
    if (m_aufrufe.GuthabenNachzahlungen)
        m_aufrufe.GuthabenNachzahlungen();
}

void TWEGStepDlg::Button1Click()
{
    if (m_aufrufe.AnteileZaehlerstaendeSpeichern)
        m_aufrufe.AnteileZaehlerstaendeSpeichern();
}

void TWEGStepDlg::cxButton1Click()
{
    // Tests the dialog's own member and not an entry of m_aufrufe, so the code that creates the
    // wizard has to set it separately.
    if (HaushaltsnaheDienstleistungen)
        HaushaltsnaheDienstleistungen();
}

void TWEGStepDlg::cxButtonRLVermoegenClick()
{
    if (m_aufrufe.WegAbstimmung)
        m_aufrufe.WegAbstimmung();
}

} // namespace kovaro
