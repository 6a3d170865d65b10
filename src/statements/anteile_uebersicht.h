#pragma once

#include "foundation/key_tables.h"
#include "statements/abr_aufruf.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}

/// The overview of shares and meter readings ("Übersicht der Abrechnungsanteile"): per allocation
/// key or meter every account of the statement period with its value, each change written at once.
namespace anteileuebersicht {

/// The meter names (`ZAEHLNAM`n) and units (`ZAEHLEINH`n) of a house; index 1..16.
struct ZaehlerTexte
{
    std::array<QString, 17> name;
    std::array<QString, 17> einheit;
};
/// Throws DbError.
[[nodiscard]] ZaehlerTexte LadeZaehlerTexte(db::Connection& conn, int onr);

/// The entries of the two choice combos. Shares: every used key that is neither a meter key nor a
/// person-day key (2, 48, 49, 51, 98, 99), keys up to 49 for the residents, from 50 for the owners.
/// Meter readings: every meter of a used meter key, in both combos. An empty combo gets
/// "Keine Anteile angegeben.".
struct Auswahl
{
    QStringList bewohner;
    QStringList eigentuemer;
};
/// `schluessel` with the house's used keys marked (`InUse`).
[[nodiscard]] Auswahl AuswahlEintraege(const std::array<AllocationKeySlot, 100>& schluessel, bool messwerte,
                                       const ZaehlerTexte& zaehler);

/// Which tabs show and which is active: owners for kinds 1 and 2 (not for meter readings in a
/// mixed house), residents for kinds 0 and 2; the owners' tab is active in an owners' house when
/// the statements page was on its WEG or budget-plan tab (`kontext` above 1).
struct Reiter
{
    bool eigentuemer = false;
    bool bewohner = false;
    bool eigentuemerAktiv = false;
};
[[nodiscard]] Reiter ReiterFuer(int hausArt, bool messwerte, int kontext);

/// The accounts whose occupancy overlaps the period, each side by account number; in the
/// budget-plan context (3) without former persons' sub-accounts. Throws DbError.
struct KontenListen
{
    QList<int> bewohner;
    QList<int> eigentuemer;
};
[[nodiscard]] KontenListen BuildKontenListen(db::Connection& conn, int onr, const abrechnung::Zeitraum& zeitraum,
                                             int kontext);

/// The key or meter number at the start of a combo entry; nullopt when it is none.
[[nodiscard]] std::optional<int> NummerAusEintrag(const QString& eintrag);

/// One row of the grid.
struct Zeile
{
    int onr = 0;
    int knr = 0;
    QString knrStr;
    QString kbez;
    double wert = 0;   ///< the share, or the end reading (consumption)
    double anfang = 0; ///< the start reading
    int enr = 0;
};

/// The rows of key `nr` (shares) or meter `nr` (readings) over the accounts `konten`; a key of
/// kind 1 lists only the current persons' main accounts. Empty for a number out of range or an
/// empty account list. Throws DbError.
[[nodiscard]] std::vector<Zeile> FillGrid(db::Connection& conn, int onr, bool messwerte, int nr, int schluesselArt,
                                          bool eigentuemer, const QList<int>& konten);

/// The footer: the share total, or for meters the end total minus the start total (the start
/// total counts 0 when only consumption is entered).
[[nodiscard]] double Summe(const std::vector<Zeile>& zeilen, bool messwerte, bool anfangEnde);

/// What a cell writes: the share `S`nr, the start reading `ZANF`nr or the end reading `ZENDE`nr.
enum class Spalte { Anteil, Anfang, Ende };
/// Writes one value of an account and commits (retaining). Throws DbError; a number out of range
/// throws std::invalid_argument.
void SaveCell(db::Connection& conn, int onr, int knr, Spalte spalte, int nr, double wert);

} // namespace anteileuebersicht
} // namespace kovaro
