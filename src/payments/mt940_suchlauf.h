#pragma once

// The matching run over the unposted statement lines of one bank account: who paid (the payer's
// bank details, an account code in the purpose, a learned text), which open item, collective
// transfer or direct debit the amount settles, or the bank's cash box and fee account; the result
// is written into each line as a status code with the account, open item and amount found.

#include "foundation/money.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The status codes of a statement line after the matching run.
namespace UmsatzStatus {
inline constexpr int NichtGesucht = 0;
inline constexpr int OffenerPosten = 1;
inline constexpr int Lastschriftsammler = 2;
inline constexpr int Ueberweisungssammler = 3;
inline constexpr int Bareinzahlung = 4;
inline constexpr int Barabhebung = 5;
inline constexpr int Gebuehren = 6;
inline constexpr int KontoOhneOP = 8;
inline constexpr int BetragAbweichend = 111;
inline constexpr int MehrereLastschriftsammler = 222;
inline constexpr int Ruecklastschrift = 223;
inline constexpr int MehrereUeberweisungssammler = 333;
inline constexpr int BareinzahlungUnklar = 444;
inline constexpr int BarabhebungUnklar = 555;
inline constexpr int MehrereKonten = 888;
inline constexpr int RuecklagenBank = 990;
inline constexpr int RuecklagenKonto = 991;
inline constexpr int NichtsZuBegleichen = 999;
inline constexpr int LastschriftOhneSammler = 2222;
inline constexpr int GebuehrenOhneKonto = 6666;
inline constexpr int NichtsGefunden = 8888;
} // namespace UmsatzStatus

/// Account number to display text: from 100000 on "B" (below 200000) or "E" with dots
/// (100100 -> "B.001.00"); ledger accounts as plain digits.
[[nodiscard]] QString KnrToKnrStr(int knr);

/// What the run needs besides the lines: whose houses count, and the preference that cash deposits
/// are not posted to the cash box automatically.
struct SuchlaufEinstellungen
{
    int verwalterFilter = -1; ///< the current manager, -1 with every house shown
    bool barEinAus = false;   ///< "Bareinzahlungen nicht automatisch auf Kasse buchen"
    int land = 1;             ///< country setting (1 Germany): how bank numbers are compared
};

/// The lookups of the banking window and the banks it has searched. Built once per window and
/// searched in memory; a bank is searched once until `Vergessen`.
class OnlineSuchlauf
{
public:
    /// One stored bank connection of a resident (B), owner (E), contact (L) or reserve bank account (R).
    struct Bankverbindung
    {
        QChar art;
        int onr = 0;
        int knr = 0;
        int nr = 0; ///< EIGNR of an owner, RUECKBKT.NR of a reserve bank account
    };
    struct Lerntext
    {
        int onr = 0;
        int knr = 0;
        QString text;
    };

    /// Fortschritt: the label's text, the position and the maximum.
    using Fortschritt = std::function<void(const QString& text, int position, int maximum)>;

    /// Reads the bank details of residents, owners, contacts and reserve bank accounts, the supplier
    /// links, the heating-cost accounts and the learned texts.
    void LoadBankverbindungen(db::Connection& conn, int land, const Fortschritt& fortschritt = {});
    /// Appends a text the learn page stored.
    void LerntextAnfuegen(int onr, int knr, const QString& text);
    [[nodiscard]] bool Geladen() const { return m_geladen; }
    /// The learned texts the run searches, in the order read and learned.
    [[nodiscard]] const QList<Lerntext>& Lerntexte() const { return m_lerntexte; }

    /// Searches the unposted lines of bank `bankNr` and writes the result into each; commits.
    /// Returns false when the bank was already searched.
    bool Suchlauf(db::Connection& conn, int bankNr, const SuchlaufEinstellungen& einstellungen,
                  const Fortschritt& fortschritt = {});
    [[nodiscard]] bool Durchsucht(int bankNr) const { return m_durchsucht.contains(bankNr); }
    /// The user went back to the file page or pressed "Aktualisieren".
    void Vergessen() { m_durchsucht.clear(); }

    /// The entries stored under a payer's bank code and account (both normalised).
    [[nodiscard]] QList<Bankverbindung> FindBankLookup(const QString& blz, const QString& konto) const;

private:
    friend class SuchlaufZeile;

    QMultiHash<QString, Bankverbindung> m_bankverbindungen;
    struct Lieferantenlink
    {
        int liefKnr, onr, knr;
    };
    QList<Lieferantenlink> m_lieferantenlinks;
    QSet<std::pair<int, int>> m_heizkonten;
    QList<Lerntext> m_lerntexte;
    QSet<int> m_durchsucht;
    int m_land = 1;
    bool m_geladen = false;
};

} // namespace kovaro
