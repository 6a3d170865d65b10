#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace kovaro {

class IniFile;

namespace db {
class Connection;
}

/// What KOVA.INI [UstNeu] records of the VAT-rate changeover: the number of the 19 % rate and the
/// dates of steps 1 and 2 and of the last step 3 ("dd.mm.yyyy", empty when not done).
struct UstNeuStand
{
    int neuMwStSatz = 0;
    QString mwStSatzDat;
    QString mwStKonten;
    QString mwStVZ;

    [[nodiscard]] static UstNeuStand lesen(const IniFile& ini);
};

/// One row of the list of gross agreed payments to raise: a current resident or owner with VAT
/// shown, in any house.
struct UstErhZeile
{
    int onr = 0;
    int enr = 0;
    int knr = 0;
    QString einheit, name, vorname;
    Money betrag; ///< the sum of the payments (a graduated rent by its step in force)
    QDate ab;     ///< ZDATUM3 of a resident, ZDATUM1 of an owner (may be empty)
    bool staffel = false;

    [[nodiscard]] bool eigentuemer() const { return knr > 199999; }
};

/// The changeover from the VAT rate of 16 % to 19 %: fixing the new rate (step 1), moving posting
/// templates, accounts, residents and owners to it (step 2) and raising the gross agreed payments
/// of persons who are shown VAT by 1.19 / 1.16 from 01.01.2007 on (step 3). Every change of the
/// database is one unit of work.
class UstUmstellung
{
public:
    explicit UstUmstellung(db::Connection& conn);

    /// The first day on which the changeover may run.
    static inline const QDate kAb{2007, 1, 1};
    /// The message for a system date before kAb; empty when `heute` is allowed.
    [[nodiscard]] static QString DatumVerweigert(const QDate& heute);
    /// The last rate number 1..8 of `saetze` (fractions) that holds 19 %; 0 when none does.
    [[nodiscard]] static int NeuerSatz(const std::array<double, 9>& saetze);
    /// Every rate number that holds 16 %.
    [[nodiscard]] static QList<int> AlteSaetze(const std::array<double, 9>& saetze);

    /// Step 1 after the preferences were confirmed: records the 19 % rate with today's date. False
    /// when no rate holds 19 % (nothing recorded).
    static bool SatzFestlegen(IniFile& ini, const std::array<double, 9>& saetze, const QDate& heute);
    /// Step 2: templates and accounts from 16 to 19 %, residents and owners with VAT shown from the
    /// 16 % rates to the 19 % rate, the heating-cost VAT of every house ([INTHK]) to "19,00", and the
    /// date of the step. The database part is one unit of work; the file is written after it.
    void KontenUmstellen(IniFile& ini, const std::array<double, 9>& saetze, const QDate& heute);

    /// Before the list: on the first load the VAT flag of the side a house does not have is
    /// cleared; every empty payment column becomes 0. Each is one unit of work.
    void ListeVorbereiten(bool ersteLadung);
    /// The current persons with VAT shown and payments above 0, by house and unit.
    [[nodiscard]] std::vector<UstErhZeile> Liste(const QDate& heute) const;
    /// Whether selecting the row should ask first: it was raised already.
    [[nodiscard]] static bool SchonErhoeht(const UstErhZeile& zeile) { return zeile.ab.isValid() && zeile.ab >= kAb; }

    /// Raises the gross payments of the chosen rows with rounding `rundung` (kinds of
    /// MietErhoehung::RundeErhoehung), graduated-rent steps included, and marks the persons for
    /// the circular letter. One unit of work: on failure nothing stays changed.
    void Erhoehen(const std::vector<UstErhZeile>& zeilen, int rundung);
    /// The gross amount at the new rate: old / 1.16 · 1.19 rounded, when above 0.
    [[nodiscard]] static double NeuerBruttobetrag(int rundung, double alt);

    /// Called before each person row is changed (tests force a failure half-way through).
    std::function<void(int onr, int knr)> vorZeile;

private:
    db::Connection& m_conn;
};

} // namespace kovaro
