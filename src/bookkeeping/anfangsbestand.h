#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QString>

namespace kovaro {

namespace db {
class Connection;
}

/// The opening value ("EB-Wert") of one account: a posting of the account against the global
/// account 98000. A liability (class 27) is shown and entered with the sign of its credit balance;
/// an asset account (class 20) names its bank.
class TAnfangsbestand
{
public:
    TAnfangsbestand(db::Connection& conn, int onr, int knr, int klasse, int bankNr);

    /// Looks the opening value up. None: amount 0 dated 31.12. of the year before `heute`.
    void Laden(const QDate& heute = QDate::currentDate());

    [[nodiscard]] bool Vorhanden() const { return m_bnr > 0; }
    [[nodiscard]] Money Betrag() const { return m_betrag; } ///< as the user sees it
    [[nodiscard]] QDate Datum() const { return m_datum; }

    /// "&Buchen": writes, changes or (for 0) removes the opening value and commits. False when
    /// there was nothing to write (0 with no opening value): the dialog stays open.
    bool Buchen(Money betrag, const QDate& datum);

private:
    [[nodiscard]] Money gespeichert(Money gezeigt) const;
    db::Connection& m_conn;
    int m_onr, m_knr, m_klasse, m_bankNr;
    int m_bnr = 0;
    bool m_umgekehrt = false; ///< the stored opening value has 98000 on its debit side
    Money m_betrag;
    QDate m_datum;
};

/// The business-year periods of a house for the budget plan, as `OBJEKTE` holds them.
struct WiplZeitraum
{
    bool NachBuchungsdatum = true; ///< WIBDatum: by posting date ("J") or value date ("N")
    bool DatenAlt = false;         ///< WIDATENALT: also show the old business year's actual figures
    QDate Beginn, Ende;            ///< new business year
    QDate AltBeginn, AltEnde;      ///< old business year
    bool Spitze = false;           ///< KOVA.INI [WIPL] SPITZEn
    int SpitzeMonate = -1;         ///< KOVA.INI [WIPL] SPITZEMONATEn: 0 one month .. 35; -1 none

    bool Vorgaben = false;         ///< a date was empty in OBJEKTE and holds its default

    /// Reads the house's periods; an empty date gets its default (next calendar year new, this year
    /// old). Writes nothing.
    static WiplZeitraum Laden(db::Connection& conn, int onr, const QDate& heute = QDate::currentDate());
    /// Stores the defaults of the dates that are still empty in OBJEKTE, committed at once in a
    /// transaction of their own beside the shared one, so that no reader of the periods holds the
    /// house row. Dates another stored meanwhile stay. False when another holds the house row: the
    /// defaults are then only shown, and stored by the next save.
    bool VorgabenSpeichern(db::Connection& conn, int onr) const;
    /// The refusal of "&Speichern", empty when the periods may be saved.
    [[nodiscard]] QString Pruefen() const;
    /// Stores the evaluation kind and the four dates (WIDATENALT too) and commits.
    void Speichern(db::Connection& conn, int onr) const;
    /// The peak settings of the house in KOVA.INI.
    void LeseSpitze(int onr);
    void SchreibeSpitze(int onr) const;
};

} // namespace kovaro
