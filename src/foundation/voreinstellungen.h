#pragma once

#include "foundation/db/db_value.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kovaro {

class IniFile;
class TVars;

namespace db {
class Connection;
class Zeilensperre;
}

/// The per-user preferences in KOVA.INI: read once when the preferences dialog is made, written when
/// it is confirmed. Margins and indices are kept as the dialog shows them.
struct VoreinstellungenIni
{
    /// One of the export targets: folder, the program started after an export, and whether it is.
    struct Export
    {
        QString ordner;
        QString programm;
        bool start = false;
    };

    // Buchhaltung
    bool buchAutoBel = true;
    bool buchText = false;
    bool buchDatum = false;
    bool kauszugNr = false;
    bool buchWarnDatum = true;
    bool clearBuchMask = false;
    QString bSollText = QStringLiteral("Miete");
    QString eSollText = QStringLiteral("Hausgeld");
    // Optionen
    bool terminfenster = false;
    bool termineOutlook = false;
    QString kalenderProgramm; ///< the desktop calendar that opens where appointments are kept there
    int suchMonateIndex = 2;
    double maWagnis = 2;
    int backupTage = 30;
    // Druckrand
    double druckrand = 0;
    double druckrandLinks = 0;
    // Lastschriften / Zahlscheine
    int lastschKey = 1;
    bool zahlscheinOrange = true;
    bool zahlscheinLoc = false;
    bool zahlscheinBetrag = true;
    // Banking, Lieferanten
    bool barEinAus = false;
    bool belegSueb = false;
    bool lieferanten = false;
    bool liefObj = false;
    // Exports
    Export qif, html, csv, ascii;
    QString csvTrennz = QStringLiteral(";");
    // Textverarbeitung, Nachweisdokumente
    bool textvIntern = true;
    QString textvPfad;
    QString nachweisPfad;
    // Telephony
    bool tapiTelefonie = false;
    int tapiTreiber = 0;
    int tapiTelefon = 0;
    bool tapiAmtsvorwahl = false;
    int tapiAmtsvorwahlNr = 0;

    /// The month counts behind the items of the search-months combo ("1" .. "36").
    static const std::array<int, 8> SuchMonateWerte;
    [[nodiscard]] static int suchMonate(int index);

    /// Every key with its default; export folders default to `progDir` + "Export/", the documents
    /// folder to `nachweisPfad`. An empty word-processor path is filled by `wordPath` when given.
    [[nodiscard]] static VoreinstellungenIni read(const IniFile& ini, const QString& progDir,
                                                  const QString& nachweisPfad,
                                                  const std::function<QString()>& wordPath = {});
    /// Writes every key.
    void write(IniFile& ini) const;
    /// The settings the running program keeps, into `vars`.
    void copyToVars(TVars& vars) const;
};

/// The STATUS columns the preferences edit. `read` locks the row in the running transaction (as
/// editing it does); another workstation holding it gives a lock conflict.
struct VoreinstellungenStatus
{
    int64_t nr = 1;
    std::optional<int> istBuchhaltung; ///< NULL: not chosen yet (shown as Ist)
    QString verwWww;                   ///< 'N': operating and heating costs for the risk surcharge
    int alleObjekteZeigen = 1;
    int abrNachkommastellen = 2;
    std::array<db::Decimal, 8> mwstSatz{}; ///< fractions (19 % = 0.19)
    std::array<db::Decimal, 3> mahnGeb{};
    std::array<int, 3> mahnTage{};
    db::Decimal mahnenAb;
    int sollTag = 1;
    QString verwTel2;
    QString geldSymbol;
    QString warGeldSymbol;
    /// The ten list columns in the order of `ListColumns`.
    std::array<QStringList, 10> listen;

    /// ANREDE, BANREDE, TITEL, KATEGOR, ABUTEXTE, EBUTEXTE, UBUTEXTE, OART, EART, TERMBEAR.
    static const std::array<const char*, 10> ListColumns;
    [[nodiscard]] static int listIndex(const char* column);

    [[nodiscard]] static VoreinstellungenStatus read(db::Connection& c);
    /// Locks the row again after a commit released it.
    static void lock(db::Connection& c, int64_t nr);
    /// The preferences of row `nr` held for their window against every other window, of this or
    /// another workstation, while it is open; null when another one holds them.
    [[nodiscard]] static std::unique_ptr<db::Zeilensperre> sperren(db::Connection& c, int64_t nr);
    /// Writes every column; no commit.
    void write(db::Connection& c) const;
    /// The global state's copies: settings, rates, dunning values and the lists that have one.
    void copyToVars(TVars& vars) const;
};

/// After an export: starts the export's program with the written file as its one argument when the
/// export asks for it, directly and never through a shell. False when it asks for it and the program
/// could not be started.
[[nodiscard]] bool ExportProgrammStarten(const VoreinstellungenIni::Export& e, const QString& datei);

/// The VAT-rate edits: a percentage as the user typed it ("19,00", "7") as the stored fraction
/// (0.19); nullopt when it is no number.
[[nodiscard]] std::optional<db::Decimal> ProzentZuAnteil(const QString& text);
/// A stored fraction as the percentage shown ("19,00").
[[nodiscard]] QString AnteilZuProzentText(const db::Decimal& anteil);
/// The first rate (1..8) outside 0 % .. 100 % or unreadable; 0 when all are fine.
[[nodiscard]] int ErsterUngueltigerSatz(const std::array<std::optional<db::Decimal>, 8>& anteile);
/// The changeover rule: exactly one of the eight rates is 19 %.
[[nodiscard]] bool GenauEinSatz19(const std::array<std::optional<db::Decimal>, 8>& anteile);

/// A margin as typed ("-2,5"); nullopt when it is no number.
[[nodiscard]] std::optional<double> DruckrandWert(const QString& text);

/// Inserts `entry` into a sorted pick list at its alphabetical place (categories cut to 30).
void InSortierteListe(QStringList& list, const QString& entry);
/// Contacts of this category exist (compared by its first 30 characters).
[[nodiscard]] bool KategorieInGebrauch(db::Connection& c, const QString& kategorie);

/// The five share-field lines of residents (lines 68..72) or owners (108..112) of the field
/// mapping, rewritten for the chosen keys: `captions[i]` is the key's caption ("03 - Wohnfläche")
/// or empty for no key. Missing lines are added empty.
void AnteilFelderSetzen(QStringList& hefelder, bool bewohner, const std::array<QString, 5>& captions);

/// The captions of the five share fields from the picker's item indices ([BAntZu]/[EAntZu]).
[[nodiscard]] std::array<QString, 5> AnteilCaptions(bool bewohner, const std::array<int, 5>& indices,
                                                    const std::function<QString(int slot)>& schluesselBez);

/// The file the field mapping can be refreshed from, in the installation folder.
[[nodiscard]] QString FeldzuordnungsDatei(const QString& progDir);
/// Loads the file into HEFELDER and commits (retaining), then deletes the file. Database errors
/// reach the caller and leave the file.
void FeldzuordnungAktualisieren(db::Connection& c, const QString& progDir);

} // namespace kovaro
