#pragma once

// The account statement of one letting contract: its ledger rows of a period and a range of
// sub-accounts, the balance carried forward, income, expenses and the new balance; changing and
// deleting a row keeps the posting in the books in step.

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kovaro {
class QueryDataset;
class ReportDataset;
class TDM_2;
}
namespace kovaro::db {
class Connection;
}

namespace kovaro::sev {

/// The class list of the statement: "Alle", "Einnahmen", "Ausgaben".
enum class KAuszugKlasse { Alle = 0, Einnahmen = 1, Ausgaben = 2 };

/// The sub-accounts of a class in list order: 50..54 then 60..64, or one half.
[[nodiscard]] QList<int> kauszugKonten(KAuszugKlasse klasse);
/// The items of the "von"/"bis" lists: "<nn>  <sub-account name>".
[[nodiscard]] QStringList kauszugKontenEintraege(KAuszugKlasse klasse);
/// The number at the start of an item.
[[nodiscard]] int kauszugKontoAusEintrag(const QString& eintrag);

/// The range of the rows: first and last sub-account, a last below the first raised to it.
struct KAuszugBereich
{
    int knrVon = 50;
    int knrBis = 64;
};
[[nodiscard]] KAuszugBereich kauszugBereich(int knrVon, int knrBis);

/// The statement's select: posted rows (status 10) of the range and, unless the range lies wholly
/// above or below 60, every rent credit (60) whatever its status; amounts of 0 left out.
[[nodiscard]] QString kauszugSql(const KAuszugBereich& b);
/// Opens `ds` on the statement rows of contract `onr`/`sevKnr` between `von` and `bis` (posting dates).
void oeffneKontoauszug(QueryDataset& ds, int onr, int sevKnr, const KAuszugBereich& b, const QDate& von, const QDate& bis);

/// The balance carried forward before `periodenBeginn` over the items from "von" to "bis" in list
/// order (`konten`; empty when "bis" lies before "von"): minus the posted expenses plus the income
/// (rent credits whatever their status when 60 is among them).
[[nodiscard]] Money saldoVortrag(db::Connection& conn, int onr, int sevKnr, const QList<int>& konten, const QDate& periodenBeginn);

/// The totals of the rows shown: absolute amounts of the "+" rows and of the "-" rows.
struct KAuszugSummen
{
    Money einnahmen;
    Money ausgaben;
    [[nodiscard]] Money neuerSaldo(Money vortrag) const { return vortrag + einnahmen - ausgaben; }
};
[[nodiscard]] KAuszugSummen kauszugSummen(ReportDataset& ds);

/// A statement row as the change and delete commands need it.
struct KAuszugZeile
{
    int bnr = 0;
    int onr = 0;
    int knr = 0;
    int lbnr = -1;   ///< -1 none
    int buchNr = -1; ///< the posting, -1 none
    Money betrag;
    QString text;
};
[[nodiscard]] KAuszugZeile kauszugZeile(ReportDataset& ds);

/// After a ledger row was changed: a posted row that is not a rent credit hands voucher, date, text,
/// amount and VAT rate on to its posting (the stored balances follow through the data layer). No commit.
void buchungAusZeileAktualisieren(db::Connection& conn, int bnr);

/// Deletes an unposted row or a rent credit; commits.
void loescheKAuszugZeile(db::Connection& conn, int bnr);
/// Deletes a posted row through the bookkeeping (which asks first) and, when it went ahead, the row;
/// one unit of work. True when deleted.
bool loescheGebuchteKAuszugZeile(db::Connection& conn, TDM_2& dm2, const KAuszugZeile& z);
/// Deletes a collector's posting through the bookkeeping and then every ledger row of the collector;
/// one unit of work. True when deleted.
bool loescheKAuszugSammler(db::Connection& conn, TDM_2& dm2, const KAuszugZeile& z);

/// The delete question of an unposted row or a rent credit.
[[nodiscard]] QString kauszugLoeschFrage(const QString& haus, const QString& konto, const QString& text, const QString& betrag);

} // namespace kovaro::sev
