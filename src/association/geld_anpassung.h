#pragma once

#include "foundation/datasets/query_dataset.h"
#include "foundation/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kovaro {

class IniFile;
class TDM_2;

namespace db {
class Connection;
}

/// New regular payments from the last statement or budget-plan run (`NKANPASS`) taken into the
/// master data of the current owners (mode 3, house money) or residents (mode 1, operating-cost
/// and heating-cost advances), with the difference of past months optionally posted as a target
/// posting ("Abrechnungsspitze").
namespace geldanpassung {

/// The proposals of a house as the list shows them (`NKAnpassIBDataSet`): mode 3 the house money,
/// mode 1 the residents' advances, in KNR order; `ART` and `STATUS` shown as words, `BETRAG` with
/// the currency symbol.
class NKAnpassSet : public QueryDataset
{
public:
    /// `betragMaske` is the data module's money format of the set ("#,##0.00 €").
    NKAnpassSet(db::Connection& conn, const QString& betragMaske);

    [[nodiscard]] static QString Name() { return QStringLiteral("NKAnpassIBDataSet"); }
    /// The list's statement for a mode (house as :IONR).
    [[nodiscard]] static QString Sql(int modus);
    /// The statement the set is left with when the window closes.
    [[nodiscard]] static QString GrundSql() { return QStringLiteral("select * from nkanpass where ONR=:IONR"); }
    void oeffnen(int onr, int modus);
};

/// The settings of one mode in KOVA.INI [WIPL] (each key followed by the mode's digit).
struct Einstellungen
{
    std::optional<double> abEur = 5.0;       ///< "ABEUR": minimum difference; nullopt: not a number
    std::optional<double> anpassAbEur = 5.0; ///< "ANPASSABEUR": adjustment threshold
    QString sollText;                        ///< "SOLLT"
    bool anpass = false;                     ///< "ANPASS"
    bool spitze = false;                     ///< "SPITZEJA"
    bool guthabenUndNachz = false;           ///< "GN": credits and back payments, else back payments only
    int anzMonate = 0;                       ///< "ANZMONATE": index of the month list
};
/// Reads the settings of `modus`; a value that is missing or cannot be read keeps the one of
/// `vorher` (the list's design value).
[[nodiscard]] Einstellungen LeseEinstellungen(const IniFile& ini, int modus, const Einstellungen& vorher);
/// Writes the settings of `modus`; an amount that is not a number is left as it was.
void SchreibeEinstellungen(IniFile& ini, int modus, const Einstellungen& e);

/// Interval divisor of the owners' payment interval (`VORAUSZ.SOLL`): quarterly 3, half-yearly 6,
/// yearly 12, every two months 2, otherwise 1.
[[nodiscard]] int Intervallteiler(int soll);
/// The owners' retroactive difference: M × (new − old) ÷ divisor, rounded half away from zero to
/// the cent.
[[nodiscard]] Money HausgeldDifferenz(Money alt, Money neu, int monate, int teiler);
/// The residents' retroactive difference: (new − old) × M cut to whole currency units towards zero.
[[nodiscard]] Money VorauszahlungDifferenz(Money alt, Money neu, int monate);
/// Whether a difference is posted and shown: back payments only when S ≥ D, credits and back
/// payments when |S| ≥ D.
[[nodiscard]] bool DifferenzGilt(Money s, int minDiff, bool guthabenUndNachz);
/// Whether a proposal is taken over: without threshold always, with threshold T only when the
/// amounts differ by more than T.
[[nodiscard]] bool Uebernehmen(Money alt, Money neu, std::optional<Money> schwelle);
/// "#,##0.00 " and the currency symbol.
[[nodiscard]] QString BetragText(Money betrag, const QString& geldSymbol);

/// The residents' advance columns of a house: its payment kinds below class 15 in NR order,
/// numbered 1..8; a column only when exactly one kind has the class.
struct VZSpalten
{
    std::optional<int> betriebskosten; ///< class 11
    std::optional<int> heizkosten;     ///< class 12
};
[[nodiscard]] VZSpalten LeseVZSpalten(db::Connection& conn, int onr);

/// What "&Anpassen" works with besides the rows.
struct Vorgaben
{
    int onr = 0;
    int modus = 3;
    bool spitze = false;            ///< retroactive difference ticked
    int monate = 0;                 ///< M (1..36)
    int minDiff = 0;                ///< D
    bool guthabenUndNachz = false;
    QString sollText;
    std::optional<Money> schwelle;  ///< T, when the threshold is ticked
    QDate heute;
    QString geldSymbol;
};

/// A list row by its key.
struct ZeilenSchluessel
{
    int knr = 0;
    int art = 0;
    friend bool operator==(const ZeilenSchluessel&, const ZeilenSchluessel&) = default;
};

/// What a take-over did.
struct Ergebnis
{
    int uebernommen = 0;
    bool bkSpalteFehlt = false; ///< an operating-cost row met no single operating-cost column
    bool hkSpalteFehlt = false; ///< a heating row met no single heating column
    /// Rows whose retroactive posting or transfer order failed: "name, unit: what failed".
    QStringList fehlgeschlagen;
};

/// The take-over ("&Anpassen") on a house: one unit of work, committed at the end; a database error
/// of a master-data update rolls the whole run back and reaches the caller. A retroactive posting
/// or transfer order that fails is undone alone and reported in the result; its row is still taken
/// over.
class GeldAnpassung
{
public:
    /// `sevKonto` gives the letting-contract account of an owner account at a date (0 for none).
    GeldAnpassung(db::Connection& conn, TDM_2& dm2, std::function<int(int onr, int knr, const QDate& datum)> sevKonto);

    /// Takes over the marked rows of the house's list in `v.modus`; when at most one row is marked,
    /// every row. Writes `STATUS` and `SOLLGEST` of each row handled.
    Ergebnis Anpassen(const Vorgaben& v, const std::vector<ZeilenSchluessel>& markiert);

    /// Called before each retroactive posting (tests make one fail here).
    std::function<void(int knr)> vorSollstellung;

private:
    struct Zeile
    {
        ZeilenSchluessel key;
        Money betrag;
        QString name, wohnung;
    };
    /// Posts the difference (and a transfer order for a credit); false when it failed.
    bool sollstellen(const Vorgaben& v, const Zeile& z, Money s, int spalte, const QString& text, int sevKnr,
                     Ergebnis& ergebnis);

    db::Connection& m_conn;
    TDM_2& m_dm2;
    std::function<int(int, int, const QDate&)> m_sevKonto;
};

/// A payment kind of the owners besides the house money (kinds 2..8) that still asks amounts of
/// the owners a take-over adjusts: its number, its name and what it asks of them together per month.
struct WeitereZahlungsart
{
    int nr = 0;
    QString bez;
    Money monatlich;
};
/// Mode 3, before the take-over: the owners' further kinds that still ask amounts of the accounts of
/// the rows it would handle (the marked rows of `markiert`, every row when at most one is marked).
/// The new house money of a budget plan already holds what they pay for (the owners' statement
/// counts every kind as house money), and the take-over writes the first kind only: left as they
/// are, they would be asked a second time. A yearly or quarterly kind counts by its months.
[[nodiscard]] std::vector<WeitereZahlungsart> WeitereZahlungsarten(db::Connection& conn, int onr,
                                                                   const std::vector<ZeilenSchluessel>& markiert);
/// The warning that names those kinds with their monthly sums, ending in the question whether to
/// take over all the same.
[[nodiscard]] QString WeitereZahlungsartenFrage(const std::vector<WeitereZahlungsart>& arten, const QString& geldSymbol);

/// Stores a corrected proposal (committed). Throws DbError.
void BetragAendern(db::Connection& conn, int onr, const ZeilenSchluessel& zeile, Money betrag);
/// Deletes proposals (committed). Throws DbError.
void Loeschen(db::Connection& conn, int onr, const std::vector<ZeilenSchluessel>& zeilen);
/// The question before one row is deleted: name, ", ", unit, the amount and " wirklich löschen?".
[[nodiscard]] QString LoeschFrage(const QString& name, const QString& wohnung, Money betrag, const QString& geldSymbol);

/// The closing message of a take-over, in the order it is shown (information texts, the failures
/// last as a warning); empty texts are not shown.
struct Meldungen
{
    QStringList hinweise;
    QString fehler;
};
[[nodiscard]] Meldungen SchlussMeldungen(int modus, const Ergebnis& e, bool bkFehltSeitOeffnen, bool hkFehltSeitOeffnen);

} // namespace geldanpassung
} // namespace kovaro
