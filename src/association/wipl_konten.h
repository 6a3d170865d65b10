#pragma once

#include "foundation/datasets/query_dataset.h"
#include "foundation/money.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}

/// The planned amounts of the new business year ("Geplante Beträge"): the proposal and raise rules
/// and the two account sets of a house that the planning dialog edits.
namespace wipl {

/// The planned amount proposed for an account from its actual cost of the old year: a whole amount
/// stays, an amount with cents becomes its whole value (a half to the even neighbour) plus one.
[[nodiscard]] Money Vorschlag(Money kosten);
/// An amount raised by `prozent` per cent, cut to whole currency units towards zero.
[[nodiscard]] Money Erhoehen(Money betrag, double prozent);
/// The question before every row is raised: "Möchten Sie alle aktuellen Beträge … um 3,00% erhöhen?".
[[nodiscard]] QString ErhoehenFrage(double prozent);

/// The side of an account set.
enum class Seite { Bewohner, Eigentuemer };

/// One side's cost accounts of a house for planning (`BWIPLIBDataSet` for the residents,
/// `EWipIBDataSet` for the owners), in KNR order. Rows are neither inserted nor deleted: an insert
/// attempt shows the refusal. Changes of a row are written at once (the writable columns only).
class KontenSet : public QueryDataset
{
public:
    KontenSet(db::Connection& conn, Seite seite);

    /// The statement of the set (house as :iOnr).
    [[nodiscard]] static QString Sql(Seite seite);
    /// "BWIPLIBDataSet" or "EWipIBDataSet": the name display formats and layouts use.
    [[nodiscard]] static QString Name(Seite seite);

    [[nodiscard]] Seite seite() const { return m_seite; }
    /// Reads the accounts of the house.
    void oeffnen(int onr);

    /// KWBRUTTO of the current row; nullopt when it is NULL.
    [[nodiscard]] std::optional<Money> kwbrutto() const;
    /// Writes KWBRUTTO and RFREI1 of the current row (no commit). Throws DbError.
    void schreiben(std::optional<Money> kwbrutto, Money rfrei1);
    void setKwbrutto(Money betrag);
    /// The refusal of an insert: the message, and no row is added.
    static void Einfuegen();

private:
    db::Connection& m_conn;
    Seite m_seite;
};

/// Fills RFREI1 of every row with the actual cost of the old year (the account's balance, negated
/// for class 19) and proposes KWBRUTTO where it is NULL; every row is written (no commit).
/// `saldo` gives the balance of an account over the old year. Throws DbError.
void Vorbelegen(KontenSet& set, const std::function<Money(int knr)>& saldo);

/// Raises KWBRUTTO of the given rows (visible row indexes; NULL counts as 0) by `prozent`; each row
/// is written (no commit). Throws DbError.
void ErhoehenZeilen(KontenSet& set, const std::vector<int>& zeilen, double prozent);

} // namespace wipl
} // namespace kovaro
