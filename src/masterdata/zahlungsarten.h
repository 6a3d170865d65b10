#pragma once

#include "foundation/db/db_value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// One payment kind of a house (`VORAUSZ`).
struct Zahlungsart
{
    int nr = 0; ///< 0 for a kind not stored yet
    int onr = 0;
    QString bez;
    int kklasse = 10;
    int soll = 1;
    int monat = 1;
    int prior = 1;
    int knr = 0;
    db::DbValue mwstG; ///< MWSTSATZ_G, a fraction (Austria only)
    db::DbValue mwstP; ///< MWSTSATZ_P
};

/// The rules of the payment kinds of one house side: at most eight, accounts 60000 + 10·(n − 1)
/// (residents) or 60100 + 10·(n − 1) (owners), deleted only from the end, class frozen once
/// postings use the account.
namespace Zahlungsarten {

constexpr int MaxArten = 8;

/// The residents' (classes below 15) or owners' kinds of the house in `NR` order.
[[nodiscard]] QList<Zahlungsart> Laden(db::Connection& conn, int onr, bool bewohner);
/// The statement the house dialog's grids list a side with.
[[nodiscard]] QString Sql(bool bewohner);

/// The limit message when a side already has eight kinds; nullopt when another may be added.
[[nodiscard]] std::optional<QString> NeuPruefen(int anzahl);
/// The account of the kind after `anzahl` stored kinds.
[[nodiscard]] int Konto(bool bewohner, int anzahl);
/// Interval names ("monatlich" ...), index = SOLL − 1, and the months of an interval ("1".."m").
[[nodiscard]] QStringList Intervalle();
[[nodiscard]] int IntervallMonate(int soll);
[[nodiscard]] QStringList Monate(int soll);
/// The kind choice of a side: residents "Mieten", "Betriebskosten-VZ", "Heizkosten-VZ"; owners "Hausgeld".
[[nodiscard]] QStringList KlassenAuswahl(bool bewohner);

/// Postings and target postings of the house on the kind's account.
[[nodiscard]] int ZaehleBuchungen(db::Connection& conn, int onr, int knr);
/// Postings of the house on the accounts knr..knrMax.
[[nodiscard]] int ZaehleBuchungenBis(db::Connection& conn, int onr, int knr, int knrMax);
/// Kinds of the side with priority `prior`.
[[nodiscard]] int ZaehlePrioritaet(db::Connection& conn, int onr, int prior, bool bewohner);
/// True when the first eight kinds of the list all have different priorities.
[[nodiscard]] bool PrioritaetenEindeutig(const QList<Zahlungsart>& arten);

/// The refusal of deleting kind `index` of the list; nullopt when only the question and the
/// posting check remain.
[[nodiscard]] std::optional<QString> LoeschenPruefen(const QList<Zahlungsart>& arten, int index);
/// The refusal once postings use this or a later kind's account (up to `knrMax`), else nullopt.
[[nodiscard]] std::optional<QString> LoeschenBuchungenPruefen(db::Connection& conn, int onr, int knr, int knrMax);

/// Writes the kind: a new one (nr 0) gets its number from the generator and its account after
/// `anzahl` stored kinds of the side; the Austrian rates only when `oesterreich`. No commit.
void Speichern(db::Connection& conn, Zahlungsart& art, int anzahl, bool oesterreich);
void Loeschen(db::Connection& conn, int nr);

/// The warning of a duplicate priority.
[[nodiscard]] QString PrioritaetTitel();
[[nodiscard]] QString PrioritaetText();
[[nodiscard]] QString PrioritaetInhalt();

} // namespace Zahlungsarten

} // namespace kovaro
