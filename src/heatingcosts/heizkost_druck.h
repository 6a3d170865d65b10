#pragma once

#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/query_dataset.h"
#include "heatingcosts/heizkosten_rechnung.h"
#include "reports/report_engine.h"
#include "statements/abr_ausgabe.h"

#include <QString>

namespace kovaro {

namespace reports {
class ReportLayout;
}

namespace heating {

/// What the heating layouts are filled with after loading: the house's settings, the run's keys
/// and the figures of the last recompute.
struct HeizDruckDaten
{
    HeizHaus haus;
    AbrSchluessel schluessel{};    ///< the keys with the run's totals
    int nachkommastellen = 2;      ///< `TVars.AbrNachkommastellen`
    QString brennstoffText;        ///< the fuel as the fuel list shows it
    QString geldSymbol;
    bool ustAusweisen = false;     ///< "Ust. in den Anlagen ausweisen"
    bool anlageModus = false;      ///< the heating annex is printed
    double summeKaltWasser = 0;
    double wwEinheiten = 0;        ///< the §9 warm-water units as shown
    double restwert = 0;           ///< the remaining stock's value
    double nettoSumme = 0;
    double ustProzent = 0;
    QString ausstellungsort;       ///< the place of issue of the house's letters
};

/// The share format of the layouts: two decimals, or three for three decimal places.
[[nodiscard]] QString HeizAnteilMaske(int nachkommastellen);
/// A number in a "#,##0.00" style mask with `dec` decimals ("1.234,50").
[[nodiscard]] QString HeizZahl(double v, int dec = 2);

/// Fills the named components of a loaded heating layout (statement or annex); components the
/// layout lacks are skipped. Binds the decisions of the bands "BAND8" (VAT shown) and "BRENNSTOFF"
/// (fuel lines only) and, in the annex, the stock components by each line's `MITTANK`; `zeilen`
/// is the dataset the bands print (may be null outside a run).
void FuelleHeizLayout(reports::ReportLayout& layout, const HeizDruckDaten& d, const ReportDataset* zeilen);

/// The annex query over the house's heating lines: the heating annex (`IHEIZK` below 4) or the
/// cold-water annex (`IHEIZK` 4).
[[nodiscard]] QString HeizAnlageSql(bool kaltWasser);

/// The heating statement's report component: a layout of kind "THeizKDlg" over "TempIBQuery" (the
/// recipients query, one account at a time), "ObjekteIBDataset" (the house) and "Verwalter" (the
/// sender), filled by `FuelleHeizLayout` after loading. Each recipient row also carries its letter
/// as the statements write it: the address lines `ADR_1`, `ADR_2`, the salutation `BRIEF_ANREDE`
/// and the date line `ORT_DATUM` (place of issue and today).
class HeizBerichtGeraet : public AbrAusgabeGeraet
{
public:
    HeizBerichtGeraet(db::Connection& conn, db::Connection& berichte, HeizDruckDaten daten, int runId);

    [[nodiscard]] reports::ReportEngine& engine() { return m_engine; }
    void setPrintTarget(reports::PrintTarget* target) override { m_engine.setPrintTarget(target); }
    [[nodiscard]] QString fehler() const override { return m_fehler; }
    [[nodiscard]] const HeizDruckDaten& daten() const { return m_daten; }

    bool layoutLaden(int layoutNr) override;
    /// Uses a layout text as it is (a shipped layout file).
    void layoutSetzen(const QString& text) { m_layout = text; }
    bool drucken(int onr, int knr) override;
    bool pdfExportieren(int onr, int knr, const QString& pfad) override;
    void layoutSchliessen() override { m_layout.clear(); }
    /// Opens every recipient of the run (for a preview through the report selection).
    void alleOeffnen() { oeffnen(-1); }
    /// The pages of one account (or of every recipient with `knr` -1).
    [[nodiscard]] std::shared_ptr<reports::PageSet> seiten(int knr);

private:
    void oeffnen(int knr);

    db::Connection& m_berichte;
    HeizDruckDaten m_daten;
    int m_runId;
    QueryDataset m_empfaenger;
    QueryDataset m_objekt;
    QueryDataset m_verwalter;
    DatasetRegistry m_registry;
    reports::ReportEngine m_engine;
    QString m_layout;
    QString m_fehler;
};

/// The annex's report component: the layouts of kind "THeizGesK" over "ListenIBQuery" (the
/// house's heating lines of `GET_INTERNEHEIZ_GES`), "ObjekteIBDataset" and "Verwalter".
class HeizAnlageGeraet
{
public:
    HeizAnlageGeraet(db::Connection& conn, HeizDruckDaten daten, bool kaltWasser);
    [[nodiscard]] reports::ReportEngine& engine() { return m_engine; }
    [[nodiscard]] QueryDataset& zeilen() { return m_zeilen; }

private:
    HeizDruckDaten m_daten;
    QueryDataset m_zeilen;
    QueryDataset m_objekt;
    QueryDataset m_verwalter;
    DatasetRegistry m_registry;
    reports::ReportEngine m_engine;
};

} // namespace heating
} // namespace kovaro
