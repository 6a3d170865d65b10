#pragma once

#include "foundation/haus_kontext.h"
#include "foundation/money.h"
#include "reports/bericht_kopf.h"
#include "statements/abr_aufruf.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}
class ReportDataset;

/// The rules of the settlement-steps page (tab "Abrechnungen"): which tabs a house shows, the
/// statement modes and list kinds the steps pass on, and the totals of the allocation control list.
namespace abrechnung {

/// The tabs of the page.
enum Tab { Nebenkosten = 0, Weg = 1, Wirtschaftsplan = 2 };

/// "<BKVON> bis <BKBIS>": the house's statement period as the titles and lists show it.
[[nodiscard]] QString zeitraumText(const HausKontext& haus);
/// "Nebenkostenabrechnung " and the period.
[[nodiscard]] QString nebenkostenTitel(const HausKontext& haus);
/// "WEG-Abrechnung " and the period.
[[nodiscard]] QString wegTitel(const HausKontext& haus);
[[nodiscard]] inline QString wirtschaftsplanTitel() { return QStringLiteral("Wirtschaftsplan"); }
/// The day after the statement period; empty without a period.
[[nodiscard]] QDate bkBisPlusEins(const HausKontext& haus);

/// The tabs a house kind shows and the one that becomes active: a rental house only the operating
/// costs; an owners' association the WEG statement and the budget plan; a mixed house all three.
/// An owners' house opens on the remembered tab, at least on the WEG statement.
struct Tabs
{
    std::vector<Tab> sichtbar;
    Tab aktiv = Nebenkosten;
};
[[nodiscard]] Tabs TabsFuerHausArt(int hausArt, int gemerkterTab);

/// Statement mode of "WEG-Abrechnung (Einzelabrechnung)": 3 in an owners' association, else 3 for
/// a joint and 2 for a separate statement of owners and residents.
[[nodiscard]] int WegAbrModus(int hausArt, bool ebGemeinsam);
/// The list kind IART of the WEG collective list: 1 in an owners' association; otherwise a mode not
/// yet set becomes 2, and IART is 3 after a joint statement (mode 3) and 2 after any other.
[[nodiscard]] int WegSammelIart(int hausArt, int& abrModus);
/// IART of the owners' wizard's collective list: 2 after a separate statement (mode 2); after a
/// joint one 1 in an owners' association and 3 in a mixed house.
[[nodiscard]] int WegAssistentSammelIart(int abrModus, int hausArt);
/// The owners' wizard's heading from the caption of the menu entry that opened it (without its
/// accelerator marks): in mode 3 "&WEG-Abrechnung" becomes "WEG-Abrechnung (Einzelabrechnung für
/// Eigentümer)".
[[nodiscard]] QString WegAssistentUeberschrift(const QString& menuCaption, int abrModus);
/// Statement mode of the individual budget plans: 4 in an owners' association, else 5 for owners
/// and residents together and 4 for owners alone.
[[nodiscard]] int WiplAbrModus(int hausArt, bool ebGemeinsam);
/// The side of the owners' household-services certificate: 3 in an owners' association, else 3
/// with "E/B gemeinsam" and 2 without.
[[nodiscard]] int BescheinigungSeiteEigentuemer(int hausArt, bool ebGemeinsam);
/// The period one year earlier (for the shares and meter readings of the previous period).
[[nodiscard]] Zeitraum VorjahresZeitraum(const Zeitraum& z);

/// The period of the last statement of the residents (`eigentuemer` false) or owners of a house;
/// nullopt when no statement was run. Throws DbError.
[[nodiscard]] std::optional<Zeitraum> BescheinigungZeitraum(db::Connection& conn, int onr, bool eigentuemer);
/// True when house `onr` holds the statement of the residents (`eigentuemer` false) or owners for
/// exactly that period. Throws DbError.
[[nodiscard]] bool AbrechnungErstellt(db::Connection& conn, int onr, const Zeitraum& zeitraum, bool eigentuemer);

// --- Allocation control list ------------------------------------------------------------------------

/// The statement of the control list: every allocated position of the house, or with
/// `einePosition` the rows of one position (parameter KN).
[[nodiscard]] QString UmlageKontrollSql(bool einePosition);
/// The distinct position names in the order the list meets them. Throws DbError.
[[nodiscard]] QStringList UmlageKontrollNamen(db::Connection& conn, int onr);
/// The list's two totals: the cost total (each position's total counted once) and what the shares
/// add up to beyond it. For one position both are taken over that position alone.
struct UmlageSummen
{
    Money kosten;
    Money differenz;
};
[[nodiscard]] UmlageSummen UmlageKontrollSummen(db::Connection& conn, int onr, const std::optional<QString>& position);
/// "#,##0.00 " + currency symbol.
[[nodiscard]] QString BetragMitSymbol(Money betrag, const QString& symbol);

// --- What the steps hand to the statement, association and payment subsystems -----------------------

/// One run of the statement choice dialog: `Lauf` of the statements core (statements/abr_aufruf.h).

/// The shared report print: kind, the rows it prints (owned by the caller, open) and its header.
using BerichtDruck =
    std::function<void(const QString& berichtTyp, ReportDataset& daten, const reports::BerichtKopf& kopf)>;

/// Where a house's statement runs, dialogs and reports are opened; each subsystem installs its
/// entry. An empty entry does nothing.
struct Aufrufe
{
    std::function<void(const Lauf&)> Abrechnung;                  ///< TAbrAuswDlg
    BerichtDruck Bericht;                                         ///< TQRDPrWasDlg, modal
    std::function<void(int modus)> KontrollListen;                ///< TKontrollDlg (-1: ShowKontrollListen)
    std::function<void()> GuthabenNachzahlungen;                  ///< TNKGUTNzDlg.Execute, not print-only
    std::function<void(int modus)> GeldAnpassung;                 ///< TGeldAnpDlg
    /// TNeuesWSDLG.ShowNeuesWirtschaftsjahr for the house (kind, BKVON, BKBIS, HKVON, HKBIS); true on OK.
    std::function<bool(int onr, int hausArt, const HausKontext& haus)> NeuesWirtschaftsjahr;
    std::function<void()> Ruecklagen;                             ///< TRueckLDlg.Execute
    std::function<void()> AnteileZaehlerstaendeSpeichern;         ///< TMain.SaveAnteileZaehlerstaende
    std::function<void()> WegAbstimmung;                          ///< TWEGAbstimmungDlg, modal
    /// TEWiplGesDlg: year, the first two business-year dates as texts, the third and fourth dates.
    std::function<void(int jahr, const QString& von, const QString& bis, const QDate& d3, const QDate& d4)> WiplKosten;
    std::function<void()> WiplHeizkosten;                         ///< TWiplHeizDlg, modal
    /// TGesWiplPrForm.PrintGesamtWirtschaftsplan.
    struct GesamtPlan
    {
        bool datenAlt = false;
        std::array<QString, 4> daten;
        bool heizungIntern = false;
        bool nullwerte = false;
        bool mieterZuerst = false;
        int sortierung = 0;
        bool nurAltNeuNull = false;
    };
    std::function<void(const GesamtPlan&)> GesamtWirtschaftsplan;
    /// TUmKonWasForm: the positions, the first preselected; returns the choice (nullopt: cancelled;
    /// an empty name: all positions).
    std::function<std::optional<QString>(const QStringList& positionen)> UmlageKontrollWahl;
    /// TAbrAnteileKontDlg: mode 0 shares, 1 meter readings; side; period and the previous one.
    std::function<void(int modus, int seite, const Zeitraum& zeitraum, const Zeitraum& vorher)> AnteileZaehler;
};

} // namespace abrechnung
} // namespace kovaro

namespace kovaro::abrechnung {

/// The statements of the lists the steps print (their values are bound: IONR, IART, the dates).
[[nodiscard]] QString NkSammelSql();
[[nodiscard]] QString EntwicklungGeldSql();
[[nodiscard]] QString WegSammelSql();

} // namespace kovaro::abrechnung
