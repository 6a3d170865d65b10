#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace kovaro {

class ProgressReporter;
class TU1_DM;

namespace db {
class Connection;
}

/// What the page "Monatliche Verarbeitung" hands to a run.
struct SevSollstellungAuftrag
{
    int monat = 1;        ///< 1..12
    int jahr = 0;         ///< the chosen year (four digits)
    QDate buchDatum;      ///< "Datum der Sollstellung"
    bool einzeln = false; ///< one chosen contract (`onr`, `sevKnr`) instead of every contract of the month
    int onr = 0;
    int sevKnr = 0;
    /// Without `einzeln`: only the contracts of house `onr` (" &Objekt"), else of every house.
    bool nurObjekt = true;
};

/// The monthly letting run: for every contract valid in a month it writes the rent credit,
/// guarantee differences, fee, house money and reserve into the contract ledger (`SEVMIETEN`) and
/// marks the month per house (`SEVSOLLGEST`). It asks and reports through the message presenter and
/// shows its progress through a ProgressReporter; everything it writes is one unit of work on the
/// shared transaction.
class TSevSollstellung
{
public:
    /// Month state of the markers: no house processed, every house, some houses.
    enum MonatsZustand : uint8_t { NichtVerarbeitet = 0, Verarbeitet = 1, TeilweiseVerarbeitet = 2 };

    TSevSollstellung(db::Connection& conn, TU1_DM& u1);

    /// Recomputes the twelve month states of `jahr` over the houses `haeuser` (the houses of the
    /// combo with "&Alle Objekte", else the chosen house); a house without a marker row gets one.
    void UpdateMonatsstatus(int jahr, const QList<int>& haeuser);
    [[nodiscard]] const std::array<MonatsZustand, 12>& Monatsstatus() const { return m_monate; }

    /// The run. Returns the number of contracts processed, or -1 when it was stopped (by a
    /// question, for want of contracts or an area, for a house another workstation is processing,
    /// or by an error); a stopped run leaves no row.
    int RunSollstellung(const SevSollstellungAuftrag& auftrag, ProgressReporter& fortschritt);

    /// Called before each contract is written (tests force a failure half-way through it).
    std::function<void(int onr, int sevKnr)> vorVertrag;

private:
    struct Lauf;
    struct Vertrag;
    void verarbeite(Lauf& lauf, Vertrag& v);

    db::Connection& m_conn;
    TU1_DM& m_u1;
    std::array<MonatsZustand, 12> m_monate{};
};

} // namespace kovaro
