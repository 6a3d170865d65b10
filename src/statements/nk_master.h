#pragma once

#include "foundation/main_dm.h"
#include "statements/abr_umgebung.h"
#include "statements/anschrift.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
class Query;
}
struct AbrLauf;
struct AbrVorgaben;

/// A row of the run's recipient query: the account with its occupant, address and unit.
struct AbrEmpfaengerZeile
{
    int knr = 0;
    int enr = 0;
    QString knrStr, kbez;
    bool mawAgnis = false;
    QDate ihrAbrVon, ihrAbrBis;
    bool mwstAusw = false;
    int mwstSatz = 0;
    AnschriftZeile adr;
    QString eBez, art;
    std::array<double, 9> z{}; ///< agreed payments 1..8
    StaffelMietRow staffel;
    QString email, fax;
    bool emailJa = false, faxJa = false;
    QDate ezBeginn;

    [[nodiscard]] static AbrEmpfaengerZeile fromQuery(const db::Query& q, bool bewohner);
    /// "ART ENR EBez" of the unit.
    [[nodiscard]] QString wohnung() const;
};

/// A payment kind of the house's residents (VORAUSZ, classes below 15) or owners (15 to 17), in NR
/// order.
struct AbrZahlungsart
{
    QString bez;
    int kklasse = 0;
    int soll = 0;
};

/// The prepayments of an account in a period (ABRECHNUNG_VZ).
struct AbrVZ
{
    double BKVZ = 0, BKVZ_NETTO = 0, HKVZ = 0, HKVZ_NETTO = 0, HAUSGVZ = 0, HAUSGVZ_NETTO = 0, OPGN = 0;
};
[[nodiscard]] AbrVZ AbrechnungVZ(db::Connection& conn, int onr, int knr, const QDate& von, const QDate& bis, bool istVZ);
/// The same through `abfrage`, a query of `AbrechnungVZText()` that a run keeps for all its
/// recipients instead of making one per recipient.
[[nodiscard]] AbrVZ AbrechnungVZ(db::Query& abfrage, int onr, int knr, const QDate& von, const QDate& bis, bool istVZ);
[[nodiscard]] QString AbrechnungVZText();

/// What the follow-up rows take from a result row (NKMASTER).
struct NkErgebnis
{
    int ONR = 0, KNR = 0;
    QDate IHRABRVON, IHRABRBIS;
    double GESERG = 0, BKANT = 0, HKANT = 0, HAUSGANT = 0, NKANTUST = 0, ENTRL_ANTEIL = 0;
    double BKVZ = 0, HKVZ = 0, HAUSGVZ = 0, OPGN = 0;
    double HAUSGES_NETTO = 0, HAUSGVZUST = 0;
    QString KBEZ, KNRSTR, NAME;

    /// The stored row of house `onr` and account `knr`; false when there is none.
    bool Lesen(db::Connection& conn, int onr, int knr);
    /// The same through `q`, made from `LesenText()` once for many rows.
    bool Lesen(db::Query& q, int onr, int knr);
    [[nodiscard]] static QString LesenText();
};

/// The run's data a result row needs beside the run context.
struct AbrMasterKontext
{
    const AbrVorgaben& vorgaben;
    const std::vector<AbrZahlungsart>& zahlungsarten; ///< the payment kinds of the run's side
    const AbrVZ& vz; ///< the recipient's prepayments over the period
};

/// Writes the recipient's result row (NKMASTER) of house `u.onr()` from the run context, then its
/// new prepayments (NKANPASS) and its credit or back payment (NKGUTNA) where the mode asks for them.
/// An owner's row takes its reserve share from `lauf.rlAnteile`; a row in the manager's name that
/// takes over an invoice number counts `lauf.rechNr` up. No commit; errors reach the caller.
void WriteNKMaster(db::Connection& conn, const AbrUmgebung& u, AbrLauf& lauf, const AbrEmpfaengerZeile& e,
                   const AbrMasterKontext& ctx);

/// Records the new monthly amount of kind `art` (1 operating costs, 2 heating costs, 3 house
/// money) of a current person's account; a former person's sub-account gets nothing. A row of
/// the same house, account and kind is overwritten and set back to not applied.
void WriteNKAnpass(db::Connection& conn, const AbrLauf& lauf, int onr, int art, int knr, double betrag,
                   const QString& name, const QString& wohnung);

/// Records the credit or back payment of a result row. A result of 0 writes nothing and removes
/// the account's earlier row. An updated row keeps a status of 1 to 4 (already posted by the
/// credit dialog); otherwise it gets -1 ("Ist VZ") or 0.
void WriteNKGutNa(db::Connection& conn, const AbrLauf& lauf, bool istVZ, const NkErgebnis& r);

} // namespace kovaro
