#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QString>

namespace kovaro {

class TU1_DM;
class TDM_2;

class QueryDataset;

namespace db {
class Connection;
}

/// One collector: the SLEVBUCH row of a collective direct debit or transfer.
struct SammlerZeile
{
    int Lbnr = -1;
    QDate Datum;
    int Onr = 0;
    int BelegNr = 0;
    QString Text;
    Money Betrag;     ///< negative for a collective transfer
    int BankNr = -1;
    int OpNr = -1;
    bool MitOffenenPosten = false; ///< OPBETRAG set: the collector lists open items, else payments
    [[nodiscard]] bool IstUeberweisung() const { return Betrag < Money(); }
};

/// The collector a posting belongs to: its LBNR when a collector row carries it as LBNR, else the
/// collector whose open-item number it is; -1 when the posting belongs to none.
[[nodiscard]] int SammlerNrVonBuchung(db::Connection& conn, int bnr);

/// What the collector viewer shows and changes: the collector row in `TU1_DM::ZeigSammelLEVIBQuery`
/// and its contents in `ZeigLEVInhaltIBQuery` (payments) or `ZeigLEVInhaltOPIBQuery` (open items),
/// the datasets the printed layouts bind by name.
class SammlerInhalt
{
public:
    SammlerInhalt(TU1_DM& u1, TDM_2& dm2);
    ~SammlerInhalt();
    SammlerInhalt(const SammlerInhalt&) = delete;
    SammlerInhalt& operator=(const SammlerInhalt&) = delete;

    /// Reads the collector and opens its contents; false (everything closed) when there is no
    /// collector with that number.
    bool Oeffnen(int lbnr);
    /// Reads collector and contents again (after a change).
    void NeuLaden();
    void Schliessen();

    [[nodiscard]] const SammlerZeile& Kopf() const { return m_kopf; }
    [[nodiscard]] QueryDataset& Inhalt() const;
    [[nodiscard]] bool ZeigtOffenePosten() const { return m_kopf.MitOffenenPosten; }
    /// The number the contents' postings carry in BUCHUNG.LBNR: the collector number for payments,
    /// the collector's open-item number for open items.
    [[nodiscard]] int InhaltNr() const { return m_inhaltNr; }
    [[nodiscard]] Money Summe() const { return m_summe; }
    [[nodiscard]] int Anzahl() const { return m_anzahl; }
    /// The house of the first listed posting; -1 when nothing is listed.
    [[nodiscard]] int HausDesInhalts() const { return m_haus; }
    /// The report kind of the printout of what is shown.
    [[nodiscard]] QString BerichtTyp() const;

    /// Date and voucher number of every listed posting and of the collector row, in one unit of
    /// work (both or neither); value dates stay. Errors reach the caller after the rollback.
    void Korrigieren(const QDate& datum, int belegNr);
    /// The collector's amount becomes the sum of its contents (committed).
    void Anpassen();

    /// The contents statements (payments; open items), exposed so that tests can check the rows.
    static const QString kZahlungenSql;
    static const QString kOffenePostenSql;

private:
    void ladeInhalt();

    TU1_DM& m_u1;
    TDM_2& m_dm2;
    SammlerZeile m_kopf;
    int m_inhaltNr = -1;
    Money m_summe;
    int m_anzahl = 0;
    int m_haus = -1;
};

} // namespace kovaro
