#pragma once

#include "foundation/db/db_value.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <optional>

namespace kovaro {

class MemoryDataset;
class QueryDataset;
class ReportDataset;
class TDM_2;

namespace db {
class Connection;
class Query;
}

/// One DATEV client: a row of DATEVMAN with what the journal and the export read of it.
struct DatevMandant
{
    int Nr = 0;
    QString Name;
    QString Steuerberater;
    QString Sachbearb;
    QString Pfad;    ///< target folder, with a trailing separator
    QString Objekte; ///< the houses framed by ";" (";12;14;")
    int64_t BeraterNr = 1;
    int64_t MandantenNr = 1;
    bool OnrText = true; ///< the journal text starts with house and account
};

/// The client of the current row of a dataset over DATEVMAN (TDM_2::DatevManIBDataSet).
[[nodiscard]] DatevMandant DatevMandantAusDataset(const ReportDataset& dataset);
/// The house numbers of a client's house list, in their order; empty entries are skipped.
[[nodiscard]] QList<int> DatevObjektListe(const QString& objekte);
/// The stored house list of these houses: ";12;14;" (empty for none).
[[nodiscard]] QString DatevObjekteText(const QList<int>& haeuser);
/// A folder as PFAD stores it: with a trailing separator.
[[nodiscard]] QString DatevPfadMitTrenner(const QString& pfad);
/// The target folder of a new client: the user's data folder.
[[nodiscard]] QString DatevStandardPfad();

/// One journal row as the export reads it.
struct DatevJournalZeile
{
    QDate Datum;
    int64_t Konto = 0;      ///< DATEV account of the debit side
    int64_t Gegenkonto = 0; ///< DATEV account of the credit side
    QString Belegfeld;      ///< resolved voucher
    QString TextExp;
    QString Vorzeichen;     ///< "+" or "-"
    Money Umsatz;           ///< signed
    QString StSatz;         ///< tax key, empty for none
    int ArtSoll = 0;
    int ArtHaben = 0;
};

/// Every row of the journal dataset in its order, each made current in turn (`jeZeile` is called
/// for each).
[[nodiscard]] std::vector<DatevJournalZeile> DatevJournalZeilen(MemoryDataset& journal,
                                                                const std::function<void()>& jeZeile = {});

/// What the tax-key rule needs of a posting and its house.
struct DatevSteuerFall
{
    int ArtSoll = 0;
    int ArtHaben = 0;
    int64_t Konto = 0;      ///< DATEV account of the debit side
    int64_t Gegenkonto = 0; ///< DATEV account of the credit side
    int KSoll = 0;
    int KHaben = 0;
    std::optional<db::Decimal> Mwst; ///< VAT rate in percent; none when the posting has none
    QDate Datum;
};

/// The DATEV tax key of a posting ("" for none). `steuerKonten` are the DATEV accounts on which
/// postings carry a key (DATEVS04.STEXP), `gemischt` the house's accounts of mixed VAT use
/// (KONTEN.IFREI1 = 2), whose input tax gets a "9" in front.
[[nodiscard]] QString DatevSteuerschluessel(const DatevSteuerFall& fall, const QSet<int64_t>& steuerKonten,
                                            const QSet<int>& gemischt);

/// The warning shown when accounts of different classes share one DATEV account, with its lines.
[[nodiscard]] QString DatevKontenFehlerText(const QStringList& zeilen);

/// The journal ("Primanota") of one DATEV client for a period: the postings of the client's
/// houses with DATEV accounts, tax keys and resolved vouchers, written into the journal dataset.
class TDatevJournal
{
public:
    TDatevJournal(db::Connection& conn, MemoryDataset& journal, QueryDataset& belegQuery, QueryDataset& zahlungQuery);
    /// Over the journal and scratch datasets of the data module.
    TDatevJournal(db::Connection& conn, TDM_2& dm);
    ~TDatevJournal();
    TDatevJournal(const TDatevJournal&) = delete;
    TDatevJournal& operator=(const TDatevJournal&) = delete;

    /// Rebuilds the rows, the row count, the client total, the status text and the equal-account
    /// lines. `zehnTage` applies the 10-day rule of cash accounting at the period's end. False
    /// (journal untouched, message shown) when the DATEV chart is empty.
    bool BuildJournal(const DatevMandant& mandant, const QDate& von, const QDate& bis, bool zehnTage);

    [[nodiscard]] int Anzahl() const { return m_anzahl; }
    [[nodiscard]] Money Summe() const { return m_summe; }
    [[nodiscard]] const QString& StatusText() const { return m_status; }
    /// The rows whose account and contra account are equal; the export refuses while there are any.
    [[nodiscard]] const QStringList& FehlerZeilen() const { return m_fehler; }
    [[nodiscard]] MemoryDataset& Journal() { return m_journal; }
    /// The postings of the period left out because one of their accounts has no DATEV account.
    [[nodiscard]] int Ausgelassen() const { return m_ausgelassen; }
    /// Those accounts, "997/01200 Bank" (house/displayed number and name), in house and number order.
    [[nodiscard]] QStringList KontenOhneDatev() const;
    /// What the journal left out, for the status line and the export's refusal; empty when nothing.
    [[nodiscard]] QString AuslassungText() const;

private:
    struct Zuordnung
    {
        std::map<int, int64_t> datev; // KNR -> DATEVKNR, the first entry of a number
        QSet<int> gemischt;           // IFREI1 = 2
    };
    Zuordnung kontenZuordnung(int onr);
    /// Completes the left-out accounts' texts with their numbers and names.
    void kontenNamen();
    QString belegfeld(const db::DbValue& belegNr, const db::DbValue& opNr, const db::DbValue& bnr,
                      const db::DbValue& opBetrag);
    db::DbValue belegDerBuchung(int64_t bnr);
    db::DbValue belegDerErstenZahlung(int64_t opNr);

    db::Connection& m_conn;
    MemoryDataset& m_journal;
    QueryDataset& m_belegQuery;
    QueryDataset& m_zahlungQuery;
    std::unique_ptr<db::Query> m_beleg;
    std::unique_ptr<db::Query> m_zahlung;
    int m_anzahl = 0;
    int m_ausgelassen = 0;
    std::map<std::pair<int, int>, QString> m_ohneDatev; // (house, account) -> "997/01200 Bank"
    Money m_summe;
    QString m_status;
    QStringList m_fehler;
};

} // namespace kovaro
