#pragma once

// Reading MT940 statement files into the statement lines (BAUSZUG940) of the managed bank
// accounts: the file list of the statement folder, the accounts the files name, the balances they
// report (the online columns of BANKEN), the lines not yet known, and the files' deletion after an
// import. The banking window drives it; nothing here shows a window.

#include "payments/mt940_reader.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kovaro {

class IniFile;

namespace db {
class Connection;
}

/// The ONLBANKING section of KOVA.INI.
struct Mt940Einstellungen
{
    QString verzeichnis{};
    QString ext = QStringLiteral(".dat");
    bool mtDel = false;

    /// `progDir` (with its trailing separator) gives the default folder "OnlBanking".
    [[nodiscard]] static Mt940Einstellungen Lesen(const IniFile& ini, const QString& progDir);
    void Schreiben(IniFile& ini) const;
};

/// The extensions the extension box offers.
[[nodiscard]] QStringList Mt940Erweiterungen();
/// The extension box's text as an extension: empty gives ".", a first character other than '.'
/// becomes '.'.
[[nodiscard]] QString Mt940Erweiterung(const QString& text);

/// Whether a file is listed; an empty one is listed with a message.
enum class Mt940Pruefung { Abgelehnt, Leer, Gelistet };
[[nodiscard]] Mt940Pruefung IsMT940File(const QString& pfad);

/// The statement files of a folder, sorted, with the messages the listing gave.
struct Mt940Dateiliste
{
    QStringList dateien{};  ///< full paths
    QStringList meldungen{};
};
[[nodiscard]] Mt940Dateiliste ListMT940Files(const QString& ordner, const QString& ext);

/// One managed bank account the files may name.
struct Mt940Bank
{
    int nr = -1;
    QString kurzbez{};
    QString text{}; ///< "KURZBEZ -> Konto KONTO, BLZ BLZ, BEZEICHNUNG"
};

/// The bank accounts (BANKEN with ART 0) linked to at least one house, of the manager's houses
/// unless `verwalterFilter` is -1, by normalised bank code and account.
class Mt940BankLookup
{
public:
    Mt940BankLookup() = default;
    [[nodiscard]] static Mt940BankLookup Laden(db::Connection& conn, int verwalterFilter, int land);
    /// The bank of field 25's bank code and cut account; nullptr when it is not managed.
    [[nodiscard]] const Mt940Bank* Finde(const QString& blz, const QString& konto) const;
    [[nodiscard]] const QList<Mt940Bank>& banken() const { return m_banken; }
    void Hinzufuegen(const QString& blz, const QString& konto, Mt940Bank bank);

private:
    QList<Mt940Bank> m_banken;
    QHash<QString, int> m_index;
};

/// What the bank scan found besides the balances.
struct Mt940ScanErgebnis
{
    QStringList fremdeKonten{};    ///< "BLZ 123 456 78, Konto 4711"
    QStringList defekteDateien{};  ///< one message per file that does not read
    /// The message for the user; empty when there is nothing to say.
    [[nodiscard]] QString Meldung() const;
};

/// Sets the online columns of every bank from the ticked files (ONLNEU, ONLVON/ONLUMSVON,
/// ONLBIS/ONLUMSBIS) and ONLUMS from the unposted lines, and commits. A file that does not read
/// adds nothing and is named.
Mt940ScanErgebnis ScanBanken(db::Connection& conn, const QStringList& dateien, const Mt940BankLookup& banken,
                             int land, const QDate& heute);

/// The counts and messages of an import.
struct Mt940ImportErgebnis
{
    int verarbeitet = 0;
    int importiert = 0;
    QList<int> banken{};         ///< banks that received rows
    QStringList meldungen{};     ///< accounts not managed, their lines skipped
    QStringList fehler{};        ///< files that do not read: nothing was written
    QStringList gelesen{};       ///< files read as statement files (what the deletion may remove)
    [[nodiscard]] bool ok() const { return fehler.isEmpty(); }
    /// "Es wurden insgesamt ... Umsätze verarbeitet. ..."
    [[nodiscard]] QString Abschluss() const;
};

/// Reads every file whole first; when one does not read nothing is written. Otherwise stores each
/// statement line not yet known (90 days back from a file's first line) with status 0, clears
/// GKTOAKT of the banks that received rows, keeps the period of the import in ONLZULVON/ONLZULBIS
/// and commits as one unit of work.
Mt940ImportErgebnis ImportMT940(db::Connection& conn, const QStringList& dateien, const Mt940BankLookup& banken,
                                int land, const QDate& heute);

/// Deletes the files; returns the messages of those that could not be deleted.
QStringList DeleteMT940Files(const QStringList& dateien);

/// The duplicate key of a statement line (compared without regard to letter case).
[[nodiscard]] QString Mt940Schluessel(int64_t cent, const QString& datumText, const QString& sh, const QString& verwBlz,
                                      const QString& verwKonto, const QString& name, const QString& zweck,
                                      const QString& kundeBlz, const QString& kundeKonto);

} // namespace kovaro
