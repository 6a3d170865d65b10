#pragma once

// The direct-debit run: the open target postings of residents and owners who pay by direct debit,
// collected for one creditor account or for every account of one bank code, split into the debits to
// create now and those held back, and produced as a DTAUS file (one logical file and one collective
// row per creditor account), as QIF files (one per creditor account) or as printed forms. Every run
// is one unit of work: the flags of the collected postings and the collective rows become durable
// together with the file (which gets its name right after), or once the forms have been handed to
// the printer.

#include "foundation/money.h"
#include "payments/dtaus_file.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace kovaro {

class TU1_DM;

namespace db {
class Connection;
}
namespace reports {
class PrintTarget;
class ReportLayout;
} // namespace reports

/// The item of the creditor choice when no creditor has debits; a run shows the same text.
inline const QString kKeineLastschriften =
    QStringLiteral("Keine Lastschriften vorhanden. Bitte automatische oder manuelle Sollstellung durchführen.");

/// One debit: a row of GET_LASTSCHRIFTEN.
struct Lastschrift
{
    int pos = 0;       ///< place in the query's order; both lists keep it
    int onr = 0;
    int khaben = 0;    ///< the debtor's account
    QString kstrHaben; ///< its text, "B.001.00"
    QDate datum;       ///< due date of the target posting
    QString vzweck1;
    QString vzweck2;
    int bnr = 0;
    int bankNr = 0;    ///< the creditor's asset account (BANKEN.NR)
    Money betrag;      ///< the open amount
    QString ageber, ageberBank, ageberKonto, ageberBlz, ageberStr, ageberPlzOrt;
    QString empf, empfBank, empfKonto, empfBlz, empfStr, empfPlzOrt;
    int mwstSatz = -1; ///< VAT-rate number of a commercial debtor, -1 none
    int splitNr = 0;   ///< the split item, 0 unsplit
    bool erzeugt = false; ///< LASTERZEUGT 1: created before
    QString erstellt;  ///< column "Erstellt": "Ja" when created before, "Erstellt" when printed now

    /// The column "Text": the house-and-unit prefix and the purpose.
    [[nodiscard]] QString listenText() const;
};

/// The house-and-unit prefix of a debtor account text: "O12W1 " for house 12 and B.001.00,
/// "O12W3.02 " for B.003.02, empty for a text shorter than three characters.
[[nodiscard]] QString LastschriftPraefix(int onr, const QString& kstrHaben);

/// A creditor of the choice box: a bank code (per bank code) or an asset account (per account).
struct LastschriftGlaeubiger
{
    QString text;
    QString blz;     ///< per bank code
    int bankNr = -1; ///< per account; -1 for the item without debits
};

/// The creditors with debits, in the box's order; the single no-debits item when there is none.
/// `status` shows what is being scanned.
[[nodiscard]] std::vector<LastschriftGlaeubiger>
LastschriftGlaeubigerListe(db::Connection& conn, bool proBlz, bool isDta,
                           const std::function<void(const QString&)>& status = {});
/// The item to choose first: per account the house's direct-debit bank when offered, else 0.
[[nodiscard]] int LastschriftGlaeubigerVorwahl(const std::vector<LastschriftGlaeubiger>& liste, int levBankNr);

/// The debits to create now (lower list) and those held back (upper list). Both keep the query's
/// order, so the debits of one creditor account always stand together.
class LastschriftListen
{
public:
    /// Created debits go up, all others down.
    void laden(std::vector<Lastschrift> rows);
    [[nodiscard]] const std::vector<Lastschrift>& unten() const { return m_unten; }
    [[nodiscard]] const std::vector<Lastschrift>& oben() const { return m_oben; }

    /// Moves rows (indexes of the list they stand in) to the other list.
    void nachOben(const std::vector<int>& zeilen);
    void nachUnten(const std::vector<int>& zeilen);
    /// "Erstellte": the rows whose column "Erstellt" reads "Erstellt" go up.
    void erstellteNachOben();
    /// "Vor dem:": the rows due before `datum` go up; an invalid date moves nothing.
    void vorDemNachOben(const QDate& datum);
    void alleNachOben();
    /// Marks every row of the lower list as printed now.
    void alsErstelltMarkieren();
    /// After a file run and the reload: the rows of `vorher` (the lower list the run took) that the
    /// reloaded lists no longer hold were created; they are shown in the upper list as created.
    void erstellteZeigen(const std::vector<Lastschrift>& vorher);

    [[nodiscard]] Money summe() const;
    [[nodiscard]] int anzahl() const { return int(m_unten.size()); }
    [[nodiscard]] bool istUnten(int onr, const QString& kstrHaben, int bnr) const;

private:
    static void einsortieren(std::vector<Lastschrift>& liste, Lastschrift row);
    static void verschieben(std::vector<Lastschrift>& von, std::vector<Lastschrift>& nach, std::vector<int> zeilen);

    std::vector<Lastschrift> m_unten;
    std::vector<Lastschrift> m_oben;
};

/// What a run needs besides its debits.
struct LastschriftEinstellungen
{
    int textKey = 1;        ///< KOVA.INI LASTSCHKEY: 0 "04", 1 "05", 2 none on forms ("05" in files)
    QDate datum;            ///< the run date
    QDate heute;            ///< the day in the QIF file names
    QString geldSymbol;
    std::array<double, 9> mwstSaetze{}; ///< by VAT-rate number, as fractions
    reports::PrintTarget* drucker = nullptr; ///< cover sheets, forms
};

/// The DTAUS text key of the setting: "04000" for 0, "05000" otherwise.
[[nodiscard]] QByteArray LastschriftTextschluessel(int textKey);
/// The C record's second purpose line: "." without VAT, otherwise net, rate and VAT.
[[nodiscard]] QByteArray LastschriftVerwendung2(const Lastschrift& l, const LastschriftEinstellungen& e);

/// The run over the data module's query of debits (with its filter of owners whose house money a
/// letting contract pays).
class LastschriftLauf
{
public:
    LastschriftLauf(db::Connection& conn, TU1_DM& u1);

    /// Opens the query for a creditor and reads its rows in order.
    [[nodiscard]] std::vector<Lastschrift> laden(const LastschriftGlaeubiger& glaeubiger, bool isDta,
                                                 const QDate& datum);

    /// The DTAUS file of the lower list, less the debits another workstation created meanwhile
    /// (`anderswo`; Cancelled when none is left). Database errors reach the caller after the rollback; no file
    /// remains then.
    DtausFileResult dtaus(const std::vector<Lastschrift>& unten, const LastschriftEinstellungen& e);
    /// The QIF files of the lower list, one per creditor account; they get their names once the
    /// flags are committed, together with the files (payments/bank_dateien.h). A file of that
    /// name already in the folder (an earlier run of the day) is replaced only when the user says so;
    /// otherwise nothing happens (`abgebrochen`). Returns the files that have their names (none
    /// when another workstation created every debit meanwhile). Errors before the commit reach the caller after the rollback;
    /// no file remains then. Both file runs first put in place what an ended run of this PC left.
    QStringList qif(const std::vector<Lastschrift>& unten, const LastschriftEinstellungen& e, const QString& ordner);
    /// Flags the debits of the lower list as created (after their forms were printed) and commits.
    void alsErzeugtMarkieren(const std::vector<Lastschrift>& unten);

    /// The debits of the last run that another workstation had created meanwhile: the run left them
    /// out (a form printed for one of them was printed twice).
    [[nodiscard]] const std::vector<Lastschrift>& anderswo() const { return m_anderswo; }
    /// The last QIF run ended at the question whether to replace a file: nothing written, nothing flagged.
    [[nodiscard]] bool abgebrochen() const { return m_abgebrochen; }

    /// Called before each DTAUS group with its number from 1 (tests force errors here).
    std::function<void(int gruppe)> vorGruppe;
    /// Called right before a file run commits its flags (tests look at the files, or end the run, here).
    std::function<void()> vorDemFestschreiben;
    /// Called right after a file run committed its flags, before its files get their names.
    std::function<void()> nachDemFestschreiben;
    /// Called right after a file got its name, before its record ends.
    std::function<void()> nachDemBenennen;

private:
    /// Flags one debit as created; false when another run created it first.
    bool markieren(const Lastschrift& l);
    /// Flags the debits and returns those this run got; the others go to `anderswo`.
    std::vector<Lastschrift> beanspruchen(const std::vector<Lastschrift>& unten);
    void sammelNummerSetzen(const Lastschrift& l, int lbnr);

    std::vector<Lastschrift> m_anderswo;
    bool m_abgebrochen = false;

    db::Connection& m_conn;
    TU1_DM& m_u1;
};

/// The message naming the debits a run left out because another workstation created them; empty
/// when there are none.
[[nodiscard]] QString LastschriftenAnderswoText(const std::vector<Lastschrift>& anderswo);

/// The hooks of the list "TLastListe" on a loaded layout: captions, the page break per creditor
/// account ("BAND5") and only the rows of the lower list in "BAND2" (the data band over
/// "LastSchrIBQuery").
void LastschriftListeEinrichten(reports::ReportLayout& layout, const LastschriftListen& listen,
                                const TU1_DM& u1, const QString& glaeubigerText, const QDate& datum,
                                bool seitenvorschub);

} // namespace kovaro
