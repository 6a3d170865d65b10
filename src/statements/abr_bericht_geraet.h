#pragma once

#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/query_dataset.h"
#include "reports/report_engine.h"
#include "statements/abr_ausgabe.h"
#include "statements/abr_druck.h"

#include <QString>

namespace kovaro {

/// The statements' report component: a stored statement layout over the datasets
/// "NKMasterIBDataSet" (the statement row being output), "NKDETAIL" (its detail lines) and
/// "Verwalter" (the sender), adapted by the statement hooks; prints on the print target or writes PDF.
/// The joint statement of a mixed house (mode 3) also has "WEGBankenQuery", the house's bank
/// accounts with their balances at the start and end of the statement period.
/// While certificates print (mode 200), "NKDETAIL" holds the person's household-services rows and
/// "HDTexte" the certificate texts of the status row.
class AbrBerichtGeraet : public AbrAusgabeGeraet
{
public:
    /// `conn` the main database, `berichte` the report database.
    AbrBerichtGeraet(db::Connection& conn, db::Connection& berichte, AbrDruckEinstellungen einstellungen,
                     bool umlageZuerst = false);

    [[nodiscard]] AbrDruckHooks& hooks() { return m_hooks; }
    [[nodiscard]] reports::ReportEngine& engine() { return m_engine; }
    void setPrintTarget(reports::PrintTarget* target) override { m_engine.setPrintTarget(target); }
    [[nodiscard]] QString fehler() const override { return m_fehler; }

    bool layoutLaden(int layoutNr) override;
    /// Uses a layout text as it is (a shipped layout file).
    void layoutSetzen(const QString& text) { m_layout = text; }
    bool drucken(int onr, int knr) override;
    bool pdfExportieren(int onr, int knr, const QString& pfad) override;
    void layoutSchliessen() override;

    /// Opens every statement row of a house (for a preview); each row's detail lines are loaded at
    /// the page its letter starts on.
    void alleOeffnen(int onr) { oeffnen(onr, -1); }
    /// The pages of one account's statement (or of all rows of the house with `knr` −1).
    [[nodiscard]] std::shared_ptr<reports::PageSet> seiten(int onr, int knr);

private:
    void oeffnen(int onr, int knr);
    void detailsLaden(int onr, int knr);
    void bankenLaden(int onr);

    db::Connection& m_conn;
    db::Connection& m_berichte;
    AbrDruckHooks m_hooks;
    bool m_umlageZuerst;
    QueryDataset m_master;
    QueryDataset m_detail;
    QueryDataset m_verwalter;
    QueryDataset m_hdTexte;
    QueryDataset m_banken;
    DatasetRegistry m_registry;
    reports::ReportEngine m_engine;
    QString m_layout;
    QString m_fehler;
};

} // namespace kovaro
