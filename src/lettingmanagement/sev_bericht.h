#pragma once

#include "lettingmanagement/sev_ueb_last.h"
#include "reports/bericht_kopf.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace kovaro {

namespace reports {
class ReportEngine;
class ReportLayout;
} // namespace reports

namespace sev {

/// The contract's terms as the contract data print hands them to the layout's labels.
struct VertragsDruck
{
    QString objekt, wohnung, eigentuemer; ///< "Objekt: …", "Wohnung: …", "Eigentümer: …"
    int mietBerechnung = 0;               ///< position of the rent basis
    struct Zahlart
    {
        QString text;
        bool sichtbar = false;
        bool angekreuzt = false;
    };
    std::array<Zahlart, 8> mietArten, verwArten;
    int garantieArt = 0;
    QString garantieQm;     ///< the guaranteed rent per m² as shown
    QString waehrungQm;     ///< its currency label ("€/m²")
    QString flaecheLabel;   ///< "Fläche holen aus:"
    QString flaecheSchluessel;
    QString garantiegeber;
    QString verwalter;
    bool mitMwst = false;
    QString mwstSatz;       ///< "19,00"
    QString unterdeckung;   ///< the chosen house-money action
    QString bankEigentuemer, bankVerwalter, bankWeg, bankSev;
};

/// The letting window's report component: every print of the subsystem runs through it. It fills
/// the captions of a loaded layout (header, results, the contract's terms) and numbers the pages of
/// a contract in the band "HEADERBAND", which prints from a contract's second page on. The band
/// "LASTUEBBAND" of the transfer list names each row's counterparty with its bank account.
class SevBerichtDesigner
{
public:
    SevBerichtDesigner();

    reports::BerichtKopf kopf;
    /// Whether "AltSaldo" and "Erg1" print (the contract statement's carry-forward switch).
    bool mitSaldovortrag = true;
    /// The terms of the contract being printed (contract data print only).
    std::optional<VertragsDruck> vertrag;
    /// The key of the contract being printed when a band prints (pages of one contract count on).
    std::function<QString()> aktuellerVertrag;
    /// Called before the band "ABRVERTRAG" (one contract of a statement) prints, so that the
    /// statement rows that follow are those of that contract.
    std::function<void()> vorAbrechnungsvertrag;
    /// The counterparty of the transfer list's current row when the band "LASTUEBBAND" prints.
    std::function<Gegenkonto()> aktuellesGegenkonto;

    /// Forgets the contract of the page header before a print.
    void zuruecksetzen();
    /// Fills a loaded layout and hooks its bands.
    void fuelle(reports::ReportLayout& layout);
    /// Installs the filling on a report component (after the shared captions).
    void verbinde(reports::ReportEngine& engine);

private:
    void fuelleAbrechnung(reports::ReportLayout& layout);

    struct Seiten
    {
        QString vertrag;
        int seite = 0;
    };
    std::shared_ptr<Seiten> m_seiten;
};

} // namespace sev
} // namespace kovaro
