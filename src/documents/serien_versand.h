#pragma once

#include "documents/an_wen_empfaenger.h"
#include "documents/nachweis_satz.h"
#include "documents/tx_document.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}
class TSerienBrForm;
class TxPart;
class TxPagePainter;
class SerienbriefFortschritt;

// --- Recipients of a serial run ------------------------------------------------------------------

/// House, account and unit of a chosen line for residents (1) and owners (2); all −1 otherwise.
[[nodiscard]] EmpfaengerKonto SerienEmpfaengerNummern(int gruppe, const QString& zeile);
/// The tag an archive copy is named after: "H" + three-digit house + account digits for groups 1
/// and 2 ("H001100101"), else the merge row's contact or owner-address number.
[[nodiscard]] QString SerienEmpfaengerKennung(int gruppe, const QString& zeile, const QString& nummer);
/// tag + "_" + "yy-MM-dd" + "_" + "hhmm".
[[nodiscard]] QString NachweisStempel(const QString& kennung, const QDateTime& jetzt);
/// The file name of an archive copy: the document's name without its own extension, made fit
/// for a file name, + "_" + stamp + `endung` (".DOC", ".DOCX", ".PDF", ".doc").
[[nodiscard]] QString NachweisKopieName(const QString& docName, const QString& stempel, const QString& endung);
/// The stream type of an archive copy's extension (".DOC" 9, ".DOCX" 13, else 12 PDF).
[[nodiscard]] int NachweisKopieTyp(const QString& endung);

/// Gives every merge field of an e-mail text the value of its column (field data − 1; a field with
/// data 0 reads column 0, as the letter's own fields do).
void SerienPlatzhalterFuellen(TxPart& text, const std::function<QString(int spalte)>& wert);

/// What a serial print says when it has ended (the editor's status line): at `zeit`, how many of
/// the `anzahl` letters went to which printer (`drucker` as the printer names itself: a queue, or
/// "PDF-Datei" and the file).
[[nodiscard]] QString SeriendruckErgebnis(int gedruckt, int anzahl, const QString& drucker, const QTime& zeit);

/// The loop of a serial run over `anzahl` recipients: status `praefix` + "Empfänger p von n", one
/// step, then `produzieren(p)` for p = 1..n. It stops after the first failure and after the
/// recipient during which the user cancelled. Returns the position that failed, 0 for none.
int SerienLaufSchleife(int anzahl, const QString& praefix, SerienbriefFortschritt& fortschritt,
                       const std::function<bool(int p)>& produzieren);

// --- Archive copies written in batches ------------------------------------------------------------

/// The archive copies of a run with their records. DOC and DOCX need the office converter, which
/// takes seconds to start: the copies are kept as snapshots and written many at a time, and each
/// record is appended only once its file exists. Names never overwrite a file, neither one on disk
/// nor one still waiting in the batch.
class NachweisKopien
{
public:
    /// `ordner` the documents folder; `stapel` copies per converter start.
    explicit NachweisKopien(QString ordner, int stapel = 200);

    /// A free path in the folder for `name`.
    [[nodiscard]] QString reservieren(const QString& name);
    /// Queues the document as it stands now for `pfad` (from reservieren) in `streamType`, with the
    /// record that points at it (`dokument` is set here). Writes the batch when it is full.
    /// False when a written batch failed (`fehler()` then tells why). `seiten`, when given, are the
    /// document's pages as the caller laid them out: a PDF copy written at once is made from them.
    bool hinzufuegen(db::Connection& conn, const TxDocument& doc, const QString& pfad, int streamType, AutoNachweis satz,
                     const TxPagePainter* seiten = nullptr);
    /// Writes what waits: false when a copy could not be written. Records are appended for every
    /// copy whose file was written.
    bool schreiben(db::Connection& conn);
    [[nodiscard]] const QString& fehler() const { return m_fehler; }
    /// Drops what waits and removes the copies written so far (their records go with the caller's
    /// unit): the letters they stand for were not produced after all.
    void verwerfen();
    /// Records appended so far.
    [[nodiscard]] int anzahl() const { return m_anzahl; }

private:
    struct Kopie
    {
        TxDocument doc;
        QString pfad;
        int typ = 12;
        AutoNachweis satz;
    };
    QString m_ordner;
    int m_stapel;
    std::vector<Kopie> m_warten;
    QSet<QString> m_reserviert;
    QStringList m_geschrieben;
    QString m_fehler;
    int m_anzahl = 0;
};

// --- Dunning fees and levels -------------------------------------------------------------------------

/// The dunning-fee account of a recipient's house (`BKTOMAHN` residents, `EKTOMAHN` owners from
/// 200000 up) and that account's allocation key `KUSCHLNR1` (0 when unset).
struct MahngebuehrKonto
{
    int konto = 0;
    int schluessel = 0;
};
/// Nothing when the house has no such account. Throws DbError.
[[nodiscard]] std::optional<MahngebuehrKonto> MahngebuehrKontoLesen(db::Connection& conn, int onr, int knr);
/// The houses of the lines (in order, each once) that lack the fee account of their recipients.
[[nodiscard]] QList<int> HaeuserOhneMahngebuehrKonto(db::Connection& conn, int gruppe, const QStringList& zeilen);
/// The name text of the fee posting: residents «B-Vorname1» «B-Name1» (columns 2, 3), owners
/// «E-Vorname1» «E-Name1» (columns 76, 77).
[[nodiscard]] QString MahngebuehrNameText(int gruppe, const TSerienBrForm& grid, int row);
/// The days back of the payment overview by the period choice (0 "Seit Saldo negativ", 30, 60,
/// 90, 180, 365).
[[nodiscard]] int ZahlungsuebersichtTage(int index);

/// The chosen accounts per house, as parsed from the lines (lines without account are left out).
[[nodiscard]] QMap<int, QList<int>> MahnKontenJeHaus(const QStringList& zeilen);
/// The question before raising the level of the printed letters.
[[nodiscard]] QString MahnstufeFrageText(int stufe);
/// Sets `KMAHNSTUFE` to `neueStufe` for the accounts below level 3. No commit. Throws DbError.
void MahnstufeErhoehen(db::Connection& conn, const QMap<int, QList<int>>& konten, int neueStufe);
/// Sets `MAHNDATUM` of the accounts. No commit. Throws DbError.
void MahndatumSetzen(db::Connection& conn, const QMap<int, QList<int>>& konten, const QDate& datum);
/// The dunning state of the accounts now (those without a row are left out). Throws DbError.
[[nodiscard]] MahnStaende MahnStaendeLesen(db::Connection& conn, const QList<EmpfaengerKonto>& konten);
/// What became of an account a dunning run wanted to claim.
enum class MahnAnspruch {
    Beansprucht, ///< the run books its fee and raises its level
    Anderswo,    ///< another run dunned it since it was listed, or holds it right now
    Geaendert,   ///< its level changed since it was listed, without a dunning run
};
/// Claims an account for a dunning run before its letter and fee: only while the account is in the
/// state the run read when it listed it (`gelesen`), its dunning date becomes `heute` and its count of
/// dunning runs goes up by one. So of two runs that listed the same account only one produces its
/// letter and books its fee, while a later run of the same day, which listed the account after the
/// earlier one, produces its own. The claim holds the account's row until the run's transaction ends;
/// `datumVorher` gets the dunning date it had (null for none), for `MahnKontoFreigeben`. No commit.
/// Throws DbError.
[[nodiscard]] MahnAnspruch MahnKontoBeanspruchen(db::Connection& conn, const EmpfaengerKonto& konto, const MahnStand& gelesen,
                                                 const QDate& heute, QDate* datumVorher = nullptr);
/// Gives back, in the transaction that claimed it, an account whose letter did not go out: its count
/// of dunning runs and its dunning date are again `gelesen.lauf` and `datumVorher`. No commit.
/// Throws DbError.
void MahnKontoFreigeben(db::Connection& conn, const EmpfaengerKonto& konto, const MahnStand& gelesen, const QDate& datumVorher);
/// The message naming the accounts a dunning run left out because another run dunned them; empty
/// when there are none.
[[nodiscard]] QString MahnAnderswoText(const QList<EmpfaengerKonto>& anderswo);
/// The message naming the accounts a dunning run left out because their level changed since the
/// list was made; empty when there are none.
[[nodiscard]] QString MahnGeaendertText(const QList<EmpfaengerKonto>& geaendert);
/// The accounts per house without those in `ohne`.
[[nodiscard]] QMap<int, QList<int>> MahnKontenOhne(QMap<int, QList<int>> konten, const QList<EmpfaengerKonto>& ohne);

} // namespace kovaro
