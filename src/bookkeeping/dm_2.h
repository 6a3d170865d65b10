#pragma once

#include "bookkeeping/konten_anzeige.h"
#include "foundation/key_tables.h"
#include "foundation/db/db_value.h"
#include "foundation/money.h"
#include "foundation/datasets/query_dataset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace kovaro {

class TMain_DM;

namespace db {
class Connection;
}

/// What the fuel-quantity question shows: the house's fuel unit and the text "Betrag: 1.234,56 €".
/// The answer is the quantity, or nothing when the user cancels.
using BrennstoffmengeFrage = std::function<std::optional<double>(const QString& einheit, const QString& betragText)>;

/// One posting for `TDM_2::WriteBuchung`, field by field in the order of the writer's arguments.
/// -1 (0 for the voucher number) means "none" where the field says so.
struct TBuchungDaten
{
    int Onr = 0;            ///< house of the posting
    int KSoll = 0;          ///< debit account
    int KHaben = 0;         ///< credit account
    int KlasseSoll = 0;     ///< class of the debit account; steers the writer only
    int KlasseHaben = 0;    ///< class of the credit account; steers the writer only
    int BankSoll = -1;      ///< asset account moved on the debit side
    int BankHaben = -1;     ///< asset account moved on the credit side
    QDate Datum;
    QDate WDatum;           ///< value date
    double Mwst = -1;       ///< VAT rate in percent; -1 derives it
    Money Betrag;           ///< gross amount
    int BelegNr = 0;        ///< voucher number; 0 none
    int KAuszugNr = -1;     ///< bank-statement number (stored only with MitKAuszugNr)
    int KAuszugBlatt = -1;  ///< bank-statement page (stored only with MitKAuszugNr)
    QString Text;           ///< trimmed, then cut to 70 characters
    int LastBank = -1;      ///< collecting asset account of a new open item
    int LBNR = -1;          ///< collector
    int Art = 1;            ///< 1 plain; 4, 7 new open item; 5, 6 payment of the item in the open-item number
    int ArtOP = -1;         ///< paid item's class; below 0 not written
    int KnrOP = -1;         ///< paid item's counter account; below 0 not written
    double MwstOP = -1;     ///< paid item's VAT rate; below 0 not written
    /// Asked when the posting reaches the house's fuel account; without it no question is asked
    /// and the quantity is 0.
    BrennstoffmengeFrage FrageBrennstoffmenge;
};

/// The VAT split of an account's balance in a period, placed onto the six rates of a statement run.
struct KontoSaldoUst
{
    Money Saldo;
    Money SaldoNetto;
    std::array<double, 7> Mwst{}; ///< rates 1..6 in percent; 0 where no group was placed
    std::array<Money, 7> Netto;   ///< net amounts 1..6
};

/// An account whose postings carry a VAT rate that the six rates of a statement run cannot take:
/// the run must stop rather than leave the amount out of the VAT split.
class UstSatzNichtZugeordnet : public std::runtime_error
{
public:
    UstSatzNichtZugeordnet(int onr, int knr, double satz);
    int onr;
    int knr;
    double satz;
};

/// The values of one record, taken by TDM_2::DuplicateRecord: the caller changes the key and
/// writes the copy.
class DatensatzKopie
{
public:
    void set(const QString& field, const db::DbValue& value);
    [[nodiscard]] db::DbValue value(const QString& field) const;
    [[nodiscard]] const QStringList& fields() const { return m_fields; }
    /// Inserts the copy into `table` (one of the program's own table names), every value bound.
    void Post(db::Connection& conn, const QString& table) const;

private:
    QStringList m_fields;
    std::vector<db::DbValue> m_values;
};

/// The bookkeeping data module: the posting writers through which every part of the system writes
/// postings, target postings and payments, and the balances and open items it asks of them.
/// The writers never commit; the caller commits its unit of work.
class TDM_2
{
public:
    explicit TDM_2(TMain_DM& mainDM);
    ~TDM_2();
    TDM_2(const TDM_2&) = delete;
    TDM_2& operator=(const TDM_2&) = delete;

    // --- Datasets of the bookkeeping screens (opened by their users with their own statements) -----
    using QueryDataset = reports::QueryDataset;
    QueryDataset BuchIBDataSet;
    QueryDataset BankIBDataSet;
    QueryDataset BankOrteIBDataSet;
    QueryDataset KontenIBDataSet;
    QueryDataset MusterIBDataSet;
    QueryDataset StammKtoIBDataset;
    QueryDataset BUschluIBDataSet;
    QueryDataset EUschluIBDataSet;
    QueryDataset AuftrIBDataSet;
    QueryDataset HDBuchIBDataSet;
    QueryDataset NWIBDataSet;
    QueryDataset NachweisIBDataSet;
    QueryDataset TerminIBDataSet;
    QueryDataset KontakteIBDataSet;
    QueryDataset DatevIBDataSet; ///< the DATEV chart, opened by its list with the class's condition
    QueryDataset LiefONRKNRIBQuery;
    QueryDataset TempIBQuery;
    QueryDataset Temp2IBQuery;
    QueryDataset Temp3IBQuery;
    /// The posting dialog's history: the postings B1..B20 of `GET_LAST_BUCHUNG` (-1 for an empty place).
    QueryDataset AktBuchIBQuery;
    // DATEV clients and the journal of one client, built and exported by exchange/datev_*.
    QueryDataset DatevManIBDataSet;          ///< the clients, by name
    reports::MemoryDataset DatevExpIBQuery;  ///< the journal rows, emptied and refilled by each build
    QueryDataset DatevBelegIBQuery;          ///< a posting's voucher number by BNR
    QueryDataset DatevZahlungIBQuery;        ///< the payments (no open amount) of an open item, by OPNR
    /// The open-item page's list over OFFENE_SOLLSTELLUNGEN; the page sets its statement (filters,
    /// search, order) and parameters before each opening.
    QueryDataset SollBuchIBQuery;
    /// The online-banking module's statement lines (BAUSZUG940); the module positions it on the
    /// turnover it hands to the posting dialog.
    QueryDataset MT940IBDataSet;
    /// The back payments of a statement run (`NKGUTNA`, result 0 or below) of one house.
    QueryDataset NKNachzIBDataSet;
    /// The credits of a statement run (`NKGUTNA`, result above 0) of one house.
    QueryDataset NKGuthIBDataSet;
    /// The working rows of the special levy being prepared (`SONUML`).
    QueryDataset SonUmlIBDataSet;

    /// What the accounts dataset shows beside its columns ("Info" and the balance), prepared by the
    /// account picker for the house it lists.
    KontenAnzeige KontenInfo;

    // Shared state of the posting writer, set by its callers around split writes.
    int SplitModus = 0;        ///< 0 none; 1 first part of a split item or a split payment; 2.. later parts
    Money SplitBetrag;         ///< total of the split being written
    bool MitKAuszugNr = false; ///< bank-statement numbers are in use (KOVA.INI Voreinstellungen KauszugNr)

    /// Writes one posting: plain, a new open item (kinds 4, 7) or the payment of one (kinds 5, 6).
    /// `opNr` is the open item: the one paid, or it receives the new item's number (for later
    /// parts of a split it holds the split number). Returns the new BNR, or -1 when the
    /// fuel-quantity question was cancelled (nothing written). Database errors propagate.
    int WriteBuchung(const TBuchungDaten& b, int& opNr);

    /// Writes the target posting of a resident or owner account: one row to 60090/60190
    /// (`einzeln`), or one row per payment kind in use with a non-zero amount, under a split head
    /// when there are two or more. Returns the BNR of the row or split, 0 when nothing was written.
    /// `gewerblich` "J"/"N"/"" (look up) or "E" followed by the rate in percent; `lastschrift`
    /// "J"/"N"/"" (look up); `lastBank` -1 looks up. Amounts per kind are indexed 1..8.
    int WriteSollstellung(int onr, int konto, const QDate& datum, QString gewerblich, int mwstNr, Money betrag,
                          QString lastschrift, const QString& text, int lastBank, const VZArten_Typ& arten,
                          const std::array<Money, 9>& betraege, bool einzeln, int sevKnr, int modus);

    /// Deletes a posting, an open item with its payments, a payment (giving its amount back to the
    /// item) or, with `sammler`, a whole collector. Asks first unless `still`; refuses a collector's
    /// part and (unless `still`) an opening value. `betrag` is the amount as the caller shows it.
    /// One unit of work: committed (retaining) once at the end; an error rolls the whole deletion
    /// back (retaining) and reaches the caller. True when the deletion went ahead.
    bool DeleteBuchung(int nummer, bool sammler, Money betrag, bool still);
    /// The same deletion inside the caller's unit of work (a change that deletes and rewrites a
    /// posting): it neither commits nor rolls back; errors reach the caller, who rolls back.
    bool DeleteBuchungInEinheit(int nummer, bool sammler, Money betrag, bool still);
    /// Shows a collector for deletion (its viewer in deletion mode); true when the user chose to
    /// delete it. Without it no collector is deleted unless silently.
    std::function<bool(int lbnr)> SammlerLoeschenFrage;

    /// Balance of an account before the date, in the sign of `klasse`, opening values included.
    [[nodiscard]] Money GetKontoVortrag(int onr, int knr, const QDate& datum, int klasse, bool nachWDatum);
    /// Debit minus credit of the account in the period (both ends included).
    [[nodiscard]] Money GetKontoSaldo(int onr, int knr, const QDate& von, const QDate& bis, bool nachWDatum, Money& netto);
    /// The balance with its net amounts per VAT rate, placed onto `saetze` (the six rates of the
    /// statement run in percent, -1 for an empty entry). Throws UstSatzNichtZugeordnet for a rate
    /// with a net amount that none of them takes.
    [[nodiscard]] KontoSaldoUst GetKontoSaldoUst(int onr, int knr, const QDate& von, const QDate& bis, bool nachWDatum,
                                                 const std::array<double, 7>& saetze);
    /// Balance in the sign of the account's class from the postings dated before `datum`; without
    /// `mitSollstellungen` the open items are left out.
    [[nodiscard]] Money GetKontoSaldoAlt(int onr, int knr, const QDate& datum, bool mitSollstellungen, bool nachWDatum);
    /// The house's ledger account for an asset account; -1 when there is none.
    [[nodiscard]] int GetBankKontoNr(int onr, int bankNr);
    /// The open item of a collector; -1 when there is none.
    [[nodiscard]] int GetSammlerOPNr(int lbnr);

    // --- Pick lists -------------------------------------------------------------------------------
    /// The houses (of the current manager unless all are shown; with `bankNr` other than -1 those
    /// linked to that asset account), one line "007 Name, Street" each; `nummern` gets the house
    /// numbers. A current house of 0 becomes the first; returns the index of the current house.
    int FillHausList(QStringList& liste, int& aktHaus, int bankNr, QList<int>* nummern = nullptr);
    /// The asset accounts of `onr` (-1 none), or of every house with `alleHaeuser`; `art` 0 banks,
    /// 1 cash boxes, 2 the direct-debit banks with a ledger account, else any. The house's
    /// direct-debit banks come first. Returns the index of `aktBank` (-1 takes the first
    /// direct-debit bank); when it is not listed it becomes the first line's.
    int FillBankList(QStringList& liste, int onr, int art, bool alleHaeuser, QList<int>& nummern, int& aktBank,
                     QList<int>* arten = nullptr);
    /// The accounts of the house by filter code (residents, owners, classes ...); `knrs` gets the
    /// account numbers. Returns the index of `aktKonto` (0 when absent).
    int FillKontenListByFilter(int filter, int aktKonto, int onr, QStringList& liste, QList<int>* knrs = nullptr);
    /// Like FillKontenListByFilter with the class-filter `eintrag` of side `seite` (0 residents,
    /// 1 owners, 2 both); the entry after the last one lists every account.
    int FillKontenCombo(QStringList& liste, int eintrag, int aktKonto, int onr, int seite, QList<int>* knrs = nullptr);
    /// FillHausList for a house choice box: `items` gets the lines, `nummern` the house numbers as
    /// text. Returns the index of the current house.
    int FillHausCombo(int bankNr, int& aktHaus, QStringList* items, QStringList* nummern = nullptr);
    /// The same for the house choice of a ribbon bar.
    int FillHausBarList(int bankNr, int& aktHaus, QStringList* items, QStringList* nummern = nullptr)
    {
        return FillHausCombo(bankNr, aktHaus, items, nummern);
    }
    /// The statement fragment of class-filter code 0..11 ("" outside).
    [[nodiscard]] static QString KlassenFilterFragment(int code);
    /// The codes a class-filter combo of side `seite` lists, in order.
    [[nodiscard]] static QList<int> KlassenFilterCodes(int seite);

    // --- Payments and fees --------------------------------------------------------------------------
    /// The agreed amounts of the resident or owner per payment kind (1..8) at `datum`, times
    /// `faktor`; a resident's graduated rent replaces kind 1 of a main account. Kinds not in use
    /// give 0 (the kinds of house `onr`, read here). Returns the sum.
    Money GetZahlungsarten(int onr, int knr, std::array<Money, 9>& betraege, const QDate& datum, double faktor);
    /// Posts the dunning fee of `stufe` (1..3): as a target posting when `sollstellung`, by payment
    /// kinds or as one row, and adds it to fixed-charge share `festNr` when `festbetrag` and
    /// `festKz` is not -1.
    void BookMahngebuehr(int onr, int stufe, int knr, int festKz, int festNr, bool sollstellung, bool festbetrag,
                         bool nachZahlungsarten, const QDate& datum, const QString& text);

    // --- Sample keys, record copy, display ----------------------------------------------------------
    /// Appends the 99 slots of the loaded allocation-key table (TVars::Schluessel) as the keys of
    /// house `nr`, or of chart template `nr` with `vorlage`: 1..49 to BUSCHLU, 50..99 to EUSCHLU.
    void CopyMusterSchluessel(int nr, bool vorlage);
    /// The values of every field of the dataset's current record.
    [[nodiscard]] static DatensatzKopie DuplicateRecord(const reports::ReportDataset& dataset);
    /// "#,##0.00 " + currency symbol on the money columns of the module's datasets.
    void SetMoneyDisplayFormats();

    // Display rules of the module's columns (what grids and layouts show for a stored value).
    /// An account number text of at most four characters, left-padded with "0" to five.
    [[nodiscard]] static QString KNrStrText(const QString& knrStr);
    /// 1 "Anteilig", 2 "x Tage", 3 "Festbetrag", else "Zähler".
    [[nodiscard]] static QString SchluesselArtText(int art);
    /// The meters of a key's mask ("Z1+Z3") when it counts meters ("J"); else empty.
    [[nodiscard]] static QString SchluesselZaehlerText(const QString& zaehler, int zsumme);
    /// A VAT rate of posting lists: "#.##%", empty for NULL.
    [[nodiscard]] static QString MwstText(const db::DbValue& satz);
    /// The status of a special levy.
    [[nodiscard]] static QString SonUmlStatusText(int status, const Money& betrag);
    /// The status of a statement result row: `ueberweisung` (a credit, or a result of exactly 0)
    /// gives the transfer texts, else the direct-debit texts.
    [[nodiscard]] static QString NKGuthNaStatusText(int status, bool ueberweisung);
    /// DATEV account "Finanz": "J" when "J".
    [[nodiscard]] static QString DatevFinanzText(const QString& finanz);
    /// An online-banking date range "dd.mm - dd.mm"; empty without a start.
    [[nodiscard]] static QString OnlZeitraumText(const QDate& von, const QDate& bis);
    /// A document's file name without its folder.
    [[nodiscard]] static QString DateiText(const QString& pfad);
    /// A transfer order's "print" column: "J" unless the value is "J".
    [[nodiscard]] static QString AuftragDruckenText(const QString& drucken);

private:
    void setUpDatasets();
    db::Connection& conn();
    /// Runs one statement of a deletion in the shared transaction (the deletion commits once).
    void loeschSchritt(const QString& sql, std::initializer_list<std::pair<const char*, db::DbValue>> werte);
    void loescheOffenenPosten(int opNr);
    /// False when the user chose to delete nothing.
    bool loescheZahlung(int bnr, int opNr, int artSoll, int artHaben, Money betrag, bool still);
    TMain_DM& m_mainDM;
    QStringList m_registered;
};

/// The one instance, created by the program block (and by test fixtures).
extern TDM_2* DM_2;

} // namespace kovaro
