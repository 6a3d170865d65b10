#pragma once

#include "foundation/key_tables.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>

namespace kovaro {

class ProgressReporter;
class TDM_2;
class TU1_DM;

namespace db {
class Connection;
class Query;
} // namespace db

/// What the month page hands to a run of the automatic target posting.
struct AutoSollAuftrag
{
    int monat = 1;           ///< 1..12
    int jahr = 0;            ///< four digits
    QDate datum;             ///< "Datum der Sollbuchungen:"
    bool alleHaeuser = false; ///< "Alle H&äuser" instead of the chosen house `onr`
    int onr = 0;
    int verwNr = 0;          ///< the current manager, whose houses "Alle Häuser" means
    bool alleObjekteZeigen = false; ///< STATUS.ALLEOBJEKTEZEIGEN: every manager's houses
    QString bSollText = QStringLiteral("Miete");    ///< KOVA.INI Voreinstellungen BSOLLTEXT
    QString eSollText = QStringLiteral("Hausgeld"); ///< KOVA.INI Voreinstellungen ESOLLTEXT
};

/// The automatic monthly target posting: for one house or all houses of a manager it posts the
/// agreed payments that fall due in a month as open items, prorated by the days of occupancy, and
/// marks the month per house and year (`SOLLGEST`). Each house is one unit of work: its month flag
/// and its postings are committed together or not at all. The month is claimed with one
/// conditional update, so two workstations never post the same month of a house twice. The
/// created postings are listed in `TU1_DM.ASollMemData`. Questions and notices go through the
/// message presenter.
class AutomatischeSollstellung
{
public:
    /// State of a month over the chosen houses: none processed, all, some.
    enum MonatsZustand : uint8_t { NichtVerarbeitet = 0, Verarbeitet = 1, TeilweiseVerarbeitet = 2 };

    AutomatischeSollstellung(db::Connection& conn, TDM_2& dm2, TU1_DM& u1);

    /// Reads the month flags of `jahr` for the houses `haeuser` and recomputes the twelve month
    /// states; a house without a row for the year gets "000000000000" (committed).
    void LoadMonatsStatus(int jahr, const QList<int>& haeuser);
    [[nodiscard]] const std::array<MonatsZustand, 12>& Monatsstatus() const { return m_monate; }

    /// Whether a payment kind of interval `soll` (1 monthly, 2 quarterly, 3 half-yearly, 4 yearly,
    /// 5 two-monthly) with month `monat` within its interval falls due in month `m` (1..12).
    [[nodiscard]] static bool IstZahlungFaellig(int soll, int monat, int m);
    /// The share of the month `erster`..`letzter` that the occupancy `beginn`..`ende` covers: 0, 1,
    /// or its days (both ends counted) over the days of the month. An empty begin lies long before;
    /// an empty end is open. A vacancy (`leerstand`) always gives 0.
    [[nodiscard]] static double MonatsFaktor(const QDate& beginn, const QDate& ende, const QDate& erster, const QDate& letzter,
                                             bool leerstand = false);

    /// The run. Returns the number of target postings written, or -1 when a question stopped it
    /// before anything was written. A failure rolls back the house it happened in (its month flag
    /// included), is shown with the house's number and the database's message, and is rethrown;
    /// the houses before it stay posted and flagged.
    int RunSollstellung(const AutoSollAuftrag& auftrag, ProgressReporter& fortschritt);

    /// The houses of the last run that another workstation had claimed for the month meanwhile.
    [[nodiscard]] const QList<int>& AnderswoSollgestellt() const { return m_anderswo; }

    /// Called before each account is written (tests force a failure half-way through a house).
    std::function<void(int onr, int knr)> vorKonto;

private:
    struct Lauf;
    struct Person;

    /// Claims month `m` of the house (the flag goes from '0' to '1'; with `lauf.erneut` whatever
    /// it was) and narrows the house's payment kinds to those due in the month. Returns -1 (no
    /// side due, or not claimed: `beansprucht` false), 0 residents, 1 owners, 2 both.
    int SollMonatSetzen(Lauf& lauf, int onr, int bsonst, bool& beansprucht);
    /// One resident or owner account: its share of the month, the due amounts, the target posting
    /// and its row in the result list.
    void SollstellungKonto(Lauf& lauf, const Person& p);

    db::Connection& m_conn;
    TDM_2& m_dm2;
    TU1_DM& m_u1;
    std::array<MonatsZustand, 12> m_monate{};
    std::map<int, QString> m_flags; ///< SMONAT per house as last read
    QList<int> m_anderswo;
};

} // namespace kovaro
