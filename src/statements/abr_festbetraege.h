#pragma once

#include "statements/abr_umgebung.h"

#include <QDate>
#include <QString>

#include <vector>

namespace kovaro {

namespace db {
class Connection;
}
class TDM_2;

/// One row of "Festbeträge abrechnen": a cost account with one of its fixed-amount or meter keys,
/// the amount to distribute and its VAT rate as proposed (the user may change both).
struct FestbetragZeile
{
    int knr = 0;
    QString kname;     ///< KONTEN.KBEZ
    QString sname;     ///< the key's name
    QString seinh;     ///< the key's unit
    double sgesamt = 0; ///< the key's total of the run ("Verbrauch")
    double kgesamt = 0; ///< "Abrechnen": the amount to distribute (gross)
    double festbProz = 0; ///< "Ust.%"
};

/// What the proposals depend on.
struct FestbetragAnfrage
{
    int onr = 0;
    int seite = 7;        ///< 7 residents, 8 owners, 9 both
    int land = 1;         ///< 1 Germany
    QDate abrVon, abrBis;
    QString geldSymbol;
};

/// The rows of every cost account of the sides of `a.seite` that is distributed by a key of kind 3
/// or 4, one per such key, with the proposed amount and rate; `schluessel` holds the run's totals.
/// Reads only. Errors reach the caller.
[[nodiscard]] std::vector<FestbetragZeile> FestbetragZeilen(db::Connection& conn, TDM_2& dm2, const FestbetragAnfrage& a,
                                                            const AbrSchluessel& schluessel);
/// The VAT column is shown when a resident (sides 7, 9) or an owner (8, 9) of the house shows VAT.
[[nodiscard]] bool FestbetragUstZeigen(db::Connection& conn, int onr, int seite);
/// The rate shown for a stored rate: in Germany the change of 2007 (16 % up to 31.12.2006, 19 %
/// after) follows the period end; elsewhere and for any other rate it stays.
[[nodiscard]] double FestbetragUstSatz(double gespeichert, int land, const QDate& abrBis);
/// Stores the rows in their cost accounts: OPBETRAG, FESTBPROZ and the net amount MAW. No commit.
void FestbetraegeSchreiben(db::Connection& conn, int onr, const std::vector<FestbetragZeile>& zeilen);

} // namespace kovaro
