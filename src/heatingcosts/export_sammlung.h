#pragma once

#include "heatingcosts/exchange_format.h"
#include "heatingcosts/export_liste.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {
class ProgressReporter;
}

namespace kovaro::heating {

/// The allocation keys that hold the heated and the warm-water area of a house (`UMLAGE`).
struct QmSchluessel
{
    int heiz = 0;
    QString heizBez;
    int warmw = 0;
    QString warmwBez;
};

/// The house's keys as the area combos list them: "3 - Wohnfläche" (the owners' keys for an
/// owners' association).
[[nodiscard]] QStringList QmSchluesselListe(db::Connection& conn, const ExportObjekt& haus);
/// The choice stored in `UMLAGE`; nullopt when the house has no row.
[[nodiscard]] std::optional<QmSchluessel> LadeQmSchluessel(db::Connection& conn, int onr);
/// Stores the choice in the house's `UMLAGE` row (a house without row keeps nothing) and commits.
void SpeichereQmSchluessel(db::Connection& conn, int onr, const QmSchluessel& s);
/// The key number before the first blank of a combo text and the name after " - ".
[[nodiscard]] std::pair<int, QString> schluesselAusText(const QString& text);

/// What one review is about.
struct ExportPruefung
{
    ExportObjekt haus;
    QDate von;
    QDate bis;
    QmSchluessel schluessel;
};

/// Why the users of a house cannot be sent.
struct NutzerErgebnis
{
    enum class Art { Ok, KeineEinheit, Luecke } art = Art::Ok;
    int enr = 0; ///< the unit with a gap or overlap
    /// The message the window shows, empty for Ok.
    [[nodiscard]] QString meldung(int onr) const;
};

/// Rebuilds the house's `HK_WOHN` from its residents (owners in an owners' association) of the
/// units the firm registered, within the period, and numbers them. Commits. Throws DbError on a
/// database failure (after rolling back what it wrote).
NutzerErgebnis SammleNutzer(db::Connection& conn, const ExportPruefung& p, ProgressReporter* progress = nullptr);

/// Numbers the users of `HK_WOHN` unit by unit ("007012.00", "007012.01" …) and checks that every
/// unit is occupied without gap or overlap over the period. Returns the first unit that is not.
std::optional<int> NummeriereNutzer(db::Connection& conn, int onr, const QDate& von, const QDate& bis);

/// Rebuilds the house's `HK_KOSTEN` from the postings on its accounts for the billing firm.
/// Returns false (the previous rows kept) when the house has no account for the firm or a posting's
/// account has no number text; throws DbError after
/// rolling back on a database failure.
bool SammleKosten(db::Connection& conn, const ExportPruefung& p, ExchangeVersion version, const QString& waehrung,
                  ProgressReporter* progress = nullptr);

/// What the fuel tab says about fuel costs that do not go to the firm after a collection: the fuel
/// invoices of a fuel kept in stock that were posted without their quantity (left out), or that the
/// house's fuel accounts hold nothing in the period, or that it has none. Empty when the fuel costs
/// go out whole.
[[nodiscard]] QString BrennstoffHinweis(db::Connection& conn, const ExportPruefung& p, const QString& waehrung);

/// The message when an account lacks its number.
[[nodiscard]] QString fehlendesKontoMeldung();

/// The fuel data of the fuel tab.
struct BSatzEingabe
{
    std::optional<double> anfangsbestand;
    std::optional<double> anfangsbetrag;
    QDate anfangsdatum;
    std::optional<double> endbestand;
    std::optional<double> endbetrag;
    QDate enddatum;
};

/// The first nine characters of the house's first unit key (`SET_A`).
[[nodiscard]] QString Ordnungsbegriff(db::Connection& conn, int onr);
/// The saved fuel data of the house, nullopt when it has none.
[[nodiscard]] std::optional<BSatzEingabe> LadeBSatz(db::Connection& conn, int onr);

/// Replaces the house's `SET_B` row and commits. For a fuel with stock an empty end stock is
/// refused (false, nothing written); the stock fields are stored only for such a fuel.
bool SpeichereBSatz(db::Connection& conn, const ExportPruefung& p, const QString& ordnungsbegriff, const QString& waehrung,
                    const BSatzEingabe& e);

/// The refusal of an empty end stock.
[[nodiscard]] QString endbestandMeldung();

} // namespace kovaro::heating
