#pragma once

#include <QDate>
#include <QString>

namespace kovaro {

class ReportDataset;
namespace reports {
class ReportLayout;
}

/// What the statement layouts are adapted to: the run's mode and options as the front end holds them.
struct AbrDruckEinstellungen
{
    int modus = 1;           ///< statement mode (200 while certificates print)
    int hausArt = 0;         ///< OBJEKTE.BSONST: 1 owners' association, 2 mixed
    int land = 1;            ///< 1 Germany, 2 Austria, 3 Switzerland
    QString hausArtText;     ///< `HausArt` ("Haus", "Objekt" …) as the captions name the house
    QString geldSymbol = QStringLiteral("€");
    int zahlMonate = 1;      ///< months per house-money instalment
    bool nichtRunden = false;       ///< " nicht runden" chosen
    bool istVZ = true;              ///< "Ist VZ" chosen
    bool nullwerteUnterdruecken = false;
    bool gesamtsummeDrucken = false;
    int kostenArt = 3;              ///< 1 operating costs only, 2 heating costs only, 3 both
    bool neueVZAusweisen = false;   ///< " Neue Vorauszahlungen in der Abrechnung der aktuellen Bewohner ausweisen"
    bool bankenAnzeigen = false;    ///< "Bankkonten in der Abrechnung anzeigen" shown and ticked
    QDate abrVon, abrBis;           ///< the statement period: the association's bank balances at its start and end
    bool imAuftragEigentuemer = false; ///< "Abrechnung f. Bew. im Auftrag des Eigentümers" shown and ticked
    bool spitzeAusweisen = false;   ///< `SpitzeAusweisen`
    bool nurAbrNr1 = false;
    bool bewAusgabe = false;        ///< residents' statements are printed
    bool hdBewohner = false;        ///< tenants' certificates are printed
    int hdBasisModus = 0;           ///< the statement mode saved while certificates print (`HDBasisModus`)
    bool widatenAlt = false;        ///< OBJEKTE.WIDATENALT = 'J'
    int nachkommastellen = 2;
    double heizUstSatz = 19.0;
    QString bankText1, bankText2;
};

/// The instalment words by months per instalment (1, 2, 3, 6, 12; otherwise empty).
[[nodiscard]] QString RatenWort(int zahlMonate);          ///< "monatliche" …
[[nodiscard]] QString RatenWortKurz(int zahlMonate);      ///< "mtl." … (house-money labels with VAT)
[[nodiscard]] QString RatenAdverb(int zahlMonate);        ///< "monatlich" …

/// The house-money label of a row with VAT rate `mwstProzent` (0: the remembered caption is kept,
/// an empty text is returned) for the new (`neu`) or old instalment amount.
[[nodiscard]] QString HausgeldLabelMitUst(const AbrDruckEinstellungen& e, double mwstProzent, double betrag, bool neu);

/// The prepayment label of the operating (`heizkosten` false) or heating costs of a row.
[[nodiscard]] QString VorauszahlungLabel(const AbrDruckEinstellungen& e, bool heizkosten, double vz, double vzUst,
                                         double mwstaus, double nkAntUst);

/// The statement layouts' adapter: fills captions, masks and print flags of a loaded layout and binds
/// its band handlers over the statement rows and their detail lines. Handlers remember texts and
/// accounts while a layout prints; `vorDemDruck` forgets the accounts.
class AbrDruckHooks
{
public:
    explicit AbrDruckHooks(AbrDruckEinstellungen e) : m_e(std::move(e)) {}

    [[nodiscard]] const AbrDruckEinstellungen& einstellungen() const { return m_e; }
    AbrDruckEinstellungen& einstellungen() { return m_e; }

    /// Adapts a loaded layout; `master` is the statement rows, `detail` their detail lines.
    void anpassen(reports::ReportLayout& layout, const ReportDataset& master, const ReportDataset& detail);
    /// Before a layout prints: forgets the remembered accounts of the page counter and the detail lines.
    void vorDemDruck();
    /// The account whose detail lines are loaded (StartPage reloads them when the row differs).
    int& geladenesKonto() { return m_detailKnr; }

private:
    AbrDruckEinstellungen m_e;
    QString m_hgvzCaption, m_hgAltCaption, m_bankText;
    bool m_bankGemerkt = false;
    int m_seiteKnr = -1, m_seite = 0;
    int m_detailKnr = -1;
    int m_summeKnr = -1;
    double m_summeAnteil = 0;
};

} // namespace kovaro
