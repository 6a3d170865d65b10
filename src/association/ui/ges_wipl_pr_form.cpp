/*
 * Prints the overall budget plan of the current house. The print call gathers the caller's fields
 * into one input record, registers the row query under a fixed name and lets geswipl::Drucken call
 * back when the report can be chosen. The callback hands the report component to Berichtsauswahl,
 * and each layout loaded there gets its captions from the same fields. Dates and switches must
 * therefore be set before printing starts and stay unchanged until it returns.
 */
#include "association/ui/ges_wipl_pr_form.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "reports/report_captions.h"
#include "reports/report_layout.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QApplication>

namespace kovaro {

namespace {

const QString kGesWiplAuswahl = QStringLiteral("GesWiplIBQuery");

// Text that does not fit the mask, an empty one included, gives an invalid QDate; "01.02.2024"
// gives 1 February.
QDate gesWiplDatum(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TGesWiplPrForm::TGesWiplPrForm()
    : m_designer(reports::dataModuleDatasets()), m_auswahl(std::make_unique<QueryDataset>(MainConnection()))
{
    // The handler keeps `this`. That holds because the unique_ptr member rules out copying and the
    // declared destructor suppresses moving.
    reports::SetUpReportComponent(m_designer,
                                  [this](reports::ReportLayout& layout) { ReportDesignerDialog1AfterReportLoaded(layout); });
    m_designer.setPrintTarget(&m_printer);
    Berichtsauswahl = [](reports::ReportEngine& designer) {
        if (QRDPrWasDlg)
            QRDPrWasDlg()->RunBericht(QStringLiteral("TGesWipl"), &designer);
    };
}

TGesWiplPrForm::~TGesWiplPrForm()
{
    // Compares the pointer first, so that an entry another form registered under the same name
    // stays in place.
    if (dataModuleDatasets().find(kGesWiplAuswahl) == m_auswahl.get())
        dataModuleDatasets().remove(kGesWiplAuswahl);
}

void TGesWiplPrForm::ReportDesignerDialog1AfterReportLoaded(reports::ReportLayout& layout)
{
    // Without Vars the three header lines keep the text of the layout. Trimming drops the joining
    // blank when one of the two names is empty.
    if (Vars) {
        layout.setCaption(QStringLiteral("Kopf1"), QString(Vars->VerwName + u' ' + Vars->VerwFirma).trimmed());
        layout.setCaption(QStringLiteral("Kopf2"), Vars->VerwStr);
        layout.setCaption(QStringLiteral("Kopf3"), Vars->VerwOrt);
    }
    layout.setCaption(QStringLiteral("Titel_1"), QStringLiteral("WIRTSCHAFTSPLAN für den Zeitraum ") + NeuVon + QStringLiteral(" bis ") + NeuBis);
    layout.setCaption(QStringLiteral("Titel_2"), m_hausTitel);
    const geswipl::Jahre jahre = geswipl::JahreAus({NeuVon, NeuBis, AltVon, AltBis});
    layout.setCaption(QStringLiteral("KOSTEN_ALT"), jahre.kostenAlt);
    for (const char* name : {"KOSTEN_ALT", "KOSTEN_ALT1", "KOSTEN_ALT2", "SKOSTEN", "SKOSTEN1", "SKOSTEN2", "SKOSTEN3"})
        layout.setEnabled(QString::fromLatin1(name), DatenAlt);
    layout.setCaption(QStringLiteral("PLAN_ALT"), jahre.planAlt);
    layout.setCaption(QStringLiteral("PLAN_NEU"), jahre.planNeu);
    QueryDataset* auswahl = m_auswahl.get();
    // Runs for each detail band at print time, so KNR and KUSCHLNR1 come from the row the query
    // stands on then. A layout without a VERTEILT element prints its band unchanged.
    layout.setBeforePrint(QStringLiteral("BAND2"), [auswahl](reports::ReportBand& band, bool& drucken) {
        drucken = true;
        reports::ReportElement* verteilt = band.element(QStringLiteral("VERTEILT"));
        if (!verteilt)
            return;
        const int knr = int(db::toInt(auswahl->fieldValue(QStringLiteral("KNR"))));
        verteilt->text = geswipl::VerteiltText(knr, auswahl->fieldValue(QStringLiteral("KUSCHLNR1")), [](int slot) {
            return Vars ? Vars->Schluessel[size_t(slot)].Bez.trimmed() : QString();
        });
    });
}

void TGesWiplPrForm::PrintGesamtWirtschaftsplan(bool NullWerte, bool UmlageZuerst, bool NullAltUndNeu, int Sortierung)
{
    if (!Vars)
        return;
    geswipl::Eingaben e;
    e.onr = Vars->AktObjekt;
    e.hausArt = Vars->GetHausArt(e.onr);
    e.abrModus = Vars->AbrModus;
    e.daten = {NeuVon, NeuBis, AltVon, AltBis};
    e.datenAlt = DatenAlt;
    e.heizungIntern = HeizungIntern;
    e.nullWerte = NullWerte;
    e.umlageZuerst = UmlageZuerst;
    e.nullAltUndNeu = NullAltUndNeu;
    e.sortierung = Sortierung;
    e.nachWDatum = NachWDatum;
    // Must come before the run: the title is read only when a layout is loaded, inside the
    // callback.
    Vars->HausCaption(e.onr, true, m_hausTitel);

    const QDate altVon = gesWiplDatum(AltVon);
    const QDate altBis = gesWiplDatum(AltBis);
    // Holds `e` by reference, so it is usable only during this call. The net amount is required by
    // GetKontoSaldo but dropped here.
    const auto saldo = [&e, altVon, altBis](int knr) {
        Money netto;
        return DM_2 ? DM_2->GetKontoSaldo(e.onr, knr, altVon, altBis, e.nachWDatum, netto) : Money();
    };
    dataModuleDatasets().add(kGesWiplAuswahl, m_auswahl.get());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool cursor = true;
    try {
        // Qt stacks override cursors, so the single set above needs exactly one restore. It
        // happens here, before the selection opens, and the flag tells the code below that it is
        // done.
        geswipl::Drucken(MainConnection(), e, *m_auswahl, saldo, [this, &cursor] {
            QApplication::restoreOverrideCursor();
            cursor = false;
            if (Berichtsauswahl)
                Berichtsauswahl(m_designer);
        });
    } catch (const std::exception& ex) {
        // True only if the error came before the callback ran; the message then appears with the
        // normal pointer.
        if (cursor)
            QApplication::restoreOverrideCursor();
        cursor = false;
        Vars->ShowDbError(QStringLiteral("Der Gesamtwirtschaftsplan konnte nicht erstellt werden."), ex);
    }
    // Covers a run that returned without ever calling back.
    if (cursor)
        QApplication::restoreOverrideCursor();
    dataModuleDatasets().remove(kGesWiplAuswahl);
}

} // namespace kovaro
