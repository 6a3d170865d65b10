#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kovaro {

class IniFile;

namespace db {
class Connection;
}

/// One entry of a resident's deposit ledger (`BUCHKAUT`).
struct KautionEintrag
{
    int nr = 0;
    int onr = 0;
    int knr = 0;
    QDate datum;
    QString text;
    Money betrag;            ///< deductions are negative
    bool einzahlung = false; ///< a payment of the deposit by the tenant
};

/// The two figures of a deposit account.
struct KautionsStand
{
    Money eingezahlt; ///< "Einbezahlte Kaution": the tenant's deposit payments
    Money stand;      ///< "Stand": all entries, what is due back
};
[[nodiscard]] KautionsStand BerechneKautionsStand(const QList<KautionEintrag>& eintraege);

/// The text suggestions of the entry dialog.
[[nodiscard]] QStringList KautionTextVorschlaege();

/// The deposit ledger of one resident account; it posts nothing to the books. Writers leave the
/// commit to the caller; database errors reach it.
class Kautionskonto
{
public:
    Kautionskonto(db::Connection& conn, int onr, int knr) : m_conn(conn), m_onr(onr), m_knr(knr) {}

    /// The entries by date.
    [[nodiscard]] QList<KautionEintrag> Eintraege() const;
    /// Appends an entry with a number of `BUCHKAUT_NR_GEN`; returns it with its number.
    KautionEintrag Neu(KautionEintrag e);
    void Aendern(const KautionEintrag& e);
    void Loeschen(int nr);

    /// The question before deleting an entry.
    [[nodiscard]] static QString LoeschFrage(const KautionEintrag& e);

    /// The refund of `stand` as a transfer order "Rueckzahlung Kaution" without an open item. A
    /// balance of 0 or below refuses with `nichtPositiv`; missing bank data leave it unstored.
    enum class Rueckzahlung { Erstellt, NichtPositiv, KeineBankverbindung };
    Rueckzahlung UeberweisungErstellen(Money stand, const QString& geldSymbol);
    /// The message for the outcome of a refund of `betrag`.
    [[nodiscard]] static QString RueckzahlungText(Rueckzahlung r, Money betrag, const QString& geldSymbol);

private:
    db::Connection& m_conn;
    int m_onr;
    int m_knr;
};

/// The rows of the deposit statement of one account (`KautAbrIBQuery` of the layout "TKautAbrDlg"):
/// the entries by date with the resident's name, address and deposit data; parameters IONR, IKNR.
[[nodiscard]] QString KautionsabrechnungSql();

/// The resident row's deposit data (`BEWOHNER`).
struct KautionsStammdaten
{
    Money vereinbart;
    QString kontoart, konto, blz, bank;
    QDate abgerechnet;
};
[[nodiscard]] KautionsStammdaten LeseKautionsStammdaten(db::Connection& conn, int onr, int knr);
void SchreibeKautionsStammdaten(db::Connection& conn, int onr, int knr, const KautionsStammdaten& d);

/// The choices of the deposit list (`TKautListDlg`), kept in section `KautListSort`.
struct KautionslistenFilter
{
    enum Abrechnung { Abgerechnet = 0, NichtAbgerechnet = 1, Alle = 2, Offen = 3 };
    bool alleHaeuser = true;
    int haus = 0;
    int abgerechnet = Alle;
    bool leerstandAusblenden = false;
    bool alleBewohner = true; ///< period kind "Alle Bewohner"
    QDate von, bis;
};
[[nodiscard]] KautionslistenFilter LeseKautionslistenFilter(const IniFile& ini);
void SchreibeKautionslistenFilter(IniFile& ini, const KautionslistenFilter& f);

/// The statement of the deposit list over `KAUTIONSLIST` and its parameter values.
struct KautionslistenAbfrage
{
    QString sql;
    int onrVon = 1, onrBis = 999;
    int abgerechnet = 0; ///< IABGERECHNET: 1 settled, 2 not settled, 0 all
    QDate von, bis;
    int bewStatus = 0;
};
[[nodiscard]] KautionslistenAbfrage BaueKautionsliste(const KautionslistenFilter& f);

} // namespace kovaro
