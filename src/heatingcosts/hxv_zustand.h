#pragma once

#include <QDate>
#include <QString>

namespace kovaro::db {
class Connection;
}

namespace kovaro::heating {

/// What every page and dialog of the exchange window shares while it is open: the house being
/// reviewed, its billing period and property key, the currency and the letter choice.
struct HxvZustand
{
    QString aktOnr;            ///< three digits
    QString aktObez;
    QString aktOStrasse;
    QString aktOPlzOrt;
    QString aktBSonst;         ///< "0", "1", "2"
    int aktBrennstoffart = 0;  ///< `OBJEKTE.EXTHEIZART`
    QDate hkVon;
    QDate hkBis;
    QString aktOrdnungsbegriff; ///< nine characters
    QString brennstoffText;
    QString brennstoffEinheit;
    QString waehrung;
    bool datenGeaendert = false;
    QString exportOnrListe;    ///< "001,007"
    bool briefArt = false;     ///< false: cost cover letter, true: A data-sheet letter
    QString initStat;
    QString dataStat;

    /// " 007: name, street, postal code and town" (the house line of the cost page).
    [[nodiscard]] QString hausZeile() const;
    /// "007 -> name, street, postal code and town" (the dialogs' house line).
    [[nodiscard]] QString hausPfeilZeile() const;
};

/// `INITSTAT.INI` in the settings folder: [INITSTAT] IST ("NEU" shows the welcome window, "OLD"
/// not) and [DATASTAT] IST ("NONE", "SOME"); "ERROR" for a missing value.
namespace initstat {
[[nodiscard]] QString pfad(const QString& settingsDir);
[[nodiscard]] QString initStat(const QString& settingsDir);
[[nodiscard]] QString dataStat(const QString& settingsDir);
/// Written by the welcome window when its box is ticked.
void alt(const QString& settingsDir);
void dataStatSetzen(const QString& settingsDir, const QString& wert);
} // namespace initstat

/// Whether the firm has registered any house (`SET_A` not empty).
[[nodiscard]] bool SetAHatZeilen(db::Connection& conn);

} // namespace kovaro::heating
