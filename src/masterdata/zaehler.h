#pragma once

#include "foundation/db/db_value.h"
#include "foundation/key_tables.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}
class RecordDataset;

/// Meters are numbered 1..16; index 0 of the arrays below is unused.
inline constexpr int kZaehlerAnzahl = 16;

/// Names, units and reading period of the 16 meters of a house (`OBJEKTE`) or chart template
/// (`MUSTERKR`): ZAEHLNAMn, ZAEHLEINHn and ZAEHLBKn ('J' = operating-cost period).
struct ZaehlerDefinition
{
    std::array<QString, kZaehlerAnzahl + 1> name;
    std::array<QString, kZaehlerAnzahl + 1> einheit;
    std::array<bool, kZaehlerAnzahl + 1> bk{};
};

/// The meter definition of a row that holds the 48 meter columns.
[[nodiscard]] ZaehlerDefinition ZaehlerDefinitionAus(const RecordDataset& row);
/// The meter definition of house `onr`; empty when the house does not exist.
[[nodiscard]] ZaehlerDefinition ZaehlerDefinitionLesen(db::Connection& conn, int onr);
/// Writes names and units unchanged and the period as 'J' or 'N' into the row (not posted).
void ZaehlerDefinitionSchreiben(const ZaehlerDefinition& def, RecordDataset& row);

/// The entry mode of house `onr` (KOVA.INI [ZEAHLER], key = house number): true for start and end
/// readings (the default), false for consumption only.
[[nodiscard]] bool ZaehlerModusLesen(int onr);
void ZaehlerModusSchreiben(int onr, bool anfangEnde);

/// The meters that belong to at least one of `schluessel` (key numbers, -1 for none) by the meter
/// masks of `tabelle`.
[[nodiscard]] std::array<bool, kZaehlerAnzahl + 1> GezeigteZaehler(const QList<int>& schluessel,
                                                                   const std::array<AllocationKeySlot, 100>& tabelle);

/// The reading window of an account for one of the house's periods.
struct Lesefenster
{
    QDate von;
    QDate bis;
};

/// The occupancy of account `knr` (owner from 200000 on, else resident) clipped to the house's
/// operating-cost (`bk`) and heating-cost (`hk`) periods. A missing begin counts as 01.01.1988, a
/// missing end as 01.01.2088.
struct Lesefenster2
{
    Lesefenster bk;
    Lesefenster hk;
};
[[nodiscard]] Lesefenster2 ZaehlerLesefenster(db::Connection& conn, int onr, int knr);

/// ZDANFn/ZDENDEn of the meter row := the BK window for meters read in the operating-cost period,
/// else the HK window (not posted).
void ZaehlerDatenSetzen(RecordDataset& wz, const Lesefenster2& fenster, const ZaehlerDefinition& def);

/// The result of checking one meter's readings when its field is left.
enum class AblesungPruefung {
    Gueltig,          ///< accepted: the shares may be updated
    EndeUnterAnfang,  ///< start-and-end mode: an end reading above 0 but below the start
    VerbrauchNegativ, ///< consumption mode: a consumption below 0
};
[[nodiscard]] AblesungPruefung PruefeAblesung(const db::Decimal& anfang, const db::Decimal& ende, bool anfangEnde);

/// "#,##0.00" of end less start when the end reading is not 0, else empty.
[[nodiscard]] QString VerbrauchText(const db::Decimal& anfang, const db::Decimal& ende);

/// A typed reading or factor ("1.234,5"): the value at four decimals; an empty text is 0; nothing
/// for a text that is no number.
[[nodiscard]] std::optional<db::Decimal> ZaehlerWertParsen(const QString& text);
/// A value at four decimals as an edit shows it ("1234,5"; trailing zeros dropped).
[[nodiscard]] QString ZaehlerWertText(const db::Decimal& value);

/// Recomputes, for every meter key of `schluessel`, the account's share (ANTEILE.Sk) as the sum of
/// the positive differences end less start of the key's meters (no conversion factors). A changed
/// share is posted at once and the key's house total in `gesamtAnteil` (index 1..99) moves by the
/// difference. `tabelle` are the house's keys with their meter masks.
void UpdateMeterShares(RecordDataset& anteile, const RecordDataset& wz, const QList<int>& schluessel,
                       const std::array<AllocationKeySlot, 100>& tabelle, std::array<double, 100>& gesamtAnteil);

/// Every meter row of house `onr`, former persons included: end := end − start, start := 0. No commit.
void AufVerbrauchUmstellen(db::Connection& conn, int onr);

/// ZUMRECHn := `faktor` in every meter row of house `onr` except account `knr`. No commit.
/// Throws std::invalid_argument for a meter outside 1..16.
void UmrechfaktorFuerAlle(db::Connection& conn, int onr, int knr, int meter, const db::Decimal& faktor);

/// The designation and the meter serial numbers of a unit.
struct ZaehlerNummern
{
    QString ebez;
    std::array<QString, kZaehlerAnzahl + 1> nummer;
};
[[nodiscard]] ZaehlerNummern ZaehlerNummernLesen(db::Connection& conn, int onr, int enr);

/// A meter's caption: the name, " Nr. " and the serial number when there is one, " [ x ", the
/// factor and " ]" when the factor is not 1.
[[nodiscard]] QString ZaehlerCaption(const QString& name, const QString& nummer, const db::Decimal& faktor);

/// The person of an account as the readings dialog names it when walking.
struct ZaehlerKonto
{
    bool gefunden = false;
    bool ehemalig = false;
    int enr = -1;
    QString name;      ///< surname, ", " and first name
    QString nameLabel; ///< "Bewohner: ", "Ausgez. Bewohner: ", "Eigentümer: " or "Früherer Eigentümer: " + name
    QString caption;   ///< ART (or "Wohnung"), the unit number and EBEZ
};
[[nodiscard]] ZaehlerKonto ZaehlerKontoLesen(db::Connection& conn, int onr, int knr);

/// The meter row of an account as the readings dialog edits it (keys ONR and KNR).
[[nodiscard]] std::unique_ptr<RecordDataset> ZaehlerDatensatz(db::Connection& conn);
/// An OBJEKTE row by ONR, as the meter names dialog edits it.
[[nodiscard]] std::unique_ptr<RecordDataset> HausDatensatz(db::Connection& conn);
/// A chart template row by MKRNR, as the meter names dialog edits it.
[[nodiscard]] std::unique_ptr<RecordDataset> MusterDatensatz(db::Connection& conn);

/// Empty start and end readings become 0 (not posted).
void LeereAblesungenNullen(RecordDataset& wz);

} // namespace kovaro
