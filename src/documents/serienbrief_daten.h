#pragma once

#include "foundation/money.h"
#include "foundation/progress.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kovaro {

class TDM_2;
namespace db {
class Connection;
class Query;
} // namespace db
class ReportDataset;

/// Number of merge fields: one grid column each, numbered 0 … 212.
inline constexpr int kSerienbriefFelder = 213;

/// The merge field names (`slFelder`), guillemets included, in column order.
[[nodiscard]] const QStringList& SerienbriefFelder();
/// One German help line per merge field with an example value (`slFelderInfo`), in column order.
[[nodiscard]] const QStringList& SerienbriefFelderInfo();

/// The installation's values the merge texts are made with; the caller takes them from the global
/// state (`TVars::GeldSymbol`, `MwstSatz`, `Land`, the dunning fees, `SettingsDir`).
struct SerienbriefEinstellungen
{
    QString geldSymbol = QStringLiteral("€");
    std::array<double, 9> mwstSatz{}; ///< slots 1 … 8 as fractions (0.19); slot 0 unused
    int land = 1;                     ///< 1 Germany, 2 Austria, 3 Switzerland
    Money mahnGeb1, mahnGeb2, mahnGeb3;
    QString settingsDir;              ///< with trailing separator: KOVA.INI and serienbr.doc
    QDate heute = QDate::currentDate();
};

/// The amounts owed by (house, account) of the current dunning list (its `BETRAG`, positive).
using MahnlisteBetraege = std::map<std::pair<int, int>, Money>;
/// The rows of a dataset over `GET_MAHNLISTE` (`HAUS`, `KONTO`, `BETRAG`), as the dunning-letter
/// mode reads them.
[[nodiscard]] MahnlisteBetraege MahnlisteAus(ReportDataset& mahnliste);

/// Progress of a fill over many recipients, with the cancel question read between recipients.
class SerienbriefFortschritt : public ProgressReporter
{
public:
    /// Lets pending window events run; true once the user asked to stop.
    [[nodiscard]] virtual bool Abgebrochen() = 0;
};
/// Shows a progress window for `anzahl` recipients ("von " + anzahl); it goes when released.
using SerienbriefFortschrittStart = std::function<std::unique_ptr<SerienbriefFortschritt>(int anzahl)>;

/// What the recipient dialog hands to a fill, and the two lists a fill of contacts or owner
/// addresses gives back to it.
struct SerienEmpfaenger
{
    int onr = -1, enr = -1, bewKnr = -1, eigKnr = -1;
    int eigNr = -1;       ///< the owner address of the case
    int kontaktKnr = -1;  ///< the contact of the case
    int gruppe = 1;       ///< `EmpfaengerGruppe`: 1 residents, 2 owners, 3 contacts, 4 suppliers, 5 owner addresses
    int berichtAusgabe = 3; ///< `BerichtAusgabe`: 18 e-mail, 44 fax, other values no address filter
    bool mahnModus = false;       ///< dunning letters: balances from `mahnliste`
    bool einzelEigAdr = false;    ///< only the owner address `eigNr`
    bool einzelEmpfaenger = false; ///< only the contact `kontaktKnr`
    /// The contacts the windows show (the record dialog's one, or the list's marked rows), in order;
    /// unset when neither is showing: the fill then reads the contacts itself.
    std::optional<QList<int>> kontakte;
    /// The owner addresses a window shows, likewise.
    std::optional<QList<int>> eigAdressen;
    const MahnlisteBetraege* mahnliste = nullptr;

    QStringList BSrcList; ///< available recipients
    QStringList BDstList; ///< chosen recipients
};

/// One row of `LIEFERAN` or `EIGADR` by column name.
using SerienSatz = std::map<QString, QString>;

/// `TSerienBrForm` ("Serienbriefdaten"): the merge grid, one text column per merge field and one
/// row per recipient, filled from residents, owners, contacts and owner addresses. The editor, the
/// senders and the external word processor read it; nothing here is a window.
class TSerienBrForm
{
public:
    /// `conn` the main connection, `dm2` for the balances.
    TSerienBrForm(db::Connection& conn, TDM_2& dm2, SerienbriefEinstellungen einstellungen);
    ~TSerienBrForm();
    TSerienBrForm(const TSerienBrForm&) = delete;
    TSerienBrForm& operator=(const TSerienBrForm&) = delete;

    // --- The grid as readers see it -------------------------------------------------------------
    [[nodiscard]] int columnCount() const { return kSerienbriefFelder; }
    [[nodiscard]] int rowCount() const { return int(m_rows.size()); }
    /// The cell text; empty outside the grid.
    [[nodiscard]] QString text(int row, int column) const;
    [[nodiscard]] QString caption(int column) const;
    /// The component name of a column: "C" + its number.
    [[nodiscard]] static QString columnName(int column) { return QStringLiteral("C%1").arg(column); }
    [[nodiscard]] int focusedRow() const { return m_focused; }
    void setFocusedRow(int row) { m_focused = row; }
    void clear();

    // --- What the fills keep ----------------------------------------------------------------------
    QStringList HausWerte;    ///< 62 house values for columns 128 … 189
    QStringList HausEigWerte; ///< 38 landlord values for columns 74 … 111 (rental houses only)
    int HausArt = 0;          ///< `OBJEKTE.BSONST` of the house loaded last
    bool KontakteGeoeffnet = false;
    bool EigAdrGeoeffnet = false;

    // --- The fills --------------------------------------------------------------------------------
    void LoadHausDaten(int onr);
    /// Resident and owner values of one unit, then the house (and landlord) values. `append` adds a
    /// row, else the last row is completed. `mahnModus` with `mahnliste` takes the balances from the
    /// dunning list.
    void FillBewEigZeile(int onr, int enr, int bewKnr, int eigKnr, bool append, bool mahnModus = false,
                         const MahnlisteBetraege* mahnliste = nullptr);
    /// The five allocation keys of the share fields of one side, from KOVA.INI [BAntZu] / [EAntZu].
    [[nodiscard]] std::array<int, 5> BuildAnteilSpalten(bool bewohner) const;
    /// One row for a contact; false when the send mode skips it.
    bool AddKontaktZeile(const SerienSatz& kontakt, bool addToList, SerienEmpfaenger& e);
    /// One row for an owner address; false when the send mode skips it.
    bool AddEigAdrZeile(const SerienSatz& adresse, bool addToList, SerienEmpfaenger& e);
    /// Fills the grid for the recipient group before the choice (and the lists for groups 3 to 5).
    void FillEmpfaenger(SerienEmpfaenger& e, const SerienbriefFortschrittStart& fortschritt = {});
    /// Refills the grid with exactly the chosen recipients, in their order.
    void FillAusListe(const QStringList& eintraege, SerienEmpfaenger& e, const SerienbriefFortschrittStart& fortschritt = {});
    /// Writes `serienbr.doc` into the settings folder; false after a failure (its message shown).
    [[nodiscard]] bool WriteDatenquelle() const;
    /// The bytes of the data source file for the grid as it stands.
    [[nodiscard]] QByteArray DatenquelleBytes() const;

    // --- Value formats ------------------------------------------------------------------------------
    /// "#,##0.00 " + currency symbol.
    [[nodiscard]] QString betrag(Money m) const;
    /// "#,##0.00".
    [[nodiscard]] static QString anteil(double v);

private:
    struct Statements;
    using Zeile = std::array<QString, kSerienbriefFelder>;

    Zeile& neueZeile();
    void bewohnerTeil(Zeile& z, int onr, int knr, bool mahnModus, const MahnlisteBetraege* mahnliste);
    void eigentuemerTeil(Zeile& z, int onr, int knr, bool mahnModus, const MahnlisteBetraege* mahnliste);
    void saldoSpalten(Zeile& z, int ersteSpalte, int onr, int knr, bool mahnModus, const MahnlisteBetraege* mahnliste);
    void anteilSpalten(Zeile& z, int ersteSpalte, const db::Query& q, const std::array<int, 5>& keys, int onr, int knr);
    void kontaktSpalten(Zeile& z, const SerienSatz& kontakt) const;
    void hausSpalten(Zeile& z) const;
    [[nodiscard]] std::optional<SerienSatz> liesSatz(const QString& sql, const char* param, int nr);
    [[nodiscard]] std::vector<SerienSatz> liesSaetze(const QString& sql);
    [[nodiscard]] std::array<int, 5> anteilKeys(bool bewohner) const;

    TDM_2& m_dm2;
    db::Connection& m_conn;
    SerienbriefEinstellungen m_e;
    std::vector<Zeile> m_rows;
    int m_focused = -1;
    /// The share keys read once per fill over many recipients.
    std::optional<std::array<int, 5>> m_bewKeys, m_eigKeys;
    std::unique_ptr<Statements> m_stmts;
};

/// The number behind character 300 of a contact, supplier or owner-address entry; -1 when none.
[[nodiscard]] int SerienEintragNummer(const QString& eintrag);

} // namespace kovaro
