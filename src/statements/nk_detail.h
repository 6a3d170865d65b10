#pragma once

#include "statements/abr_umgebung.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
class Query;
}
class TMain_DM;
struct AbrLauf;
struct AbrKostenkonto;

/// One cost line of a recipient's statement (a row of NKDETAIL); empty optionals are written as NULL.
struct NkDetailZeile
{
    int NR = 0;
    int ONR = 0;
    int KNR = 0;
    QString KNAME, KANRS, KBEW, SNAME, SEINH, NAME, KBBEZ, KBNRS;
    std::optional<int> KKST, SART, ABRNR, EAR;
    std::optional<double> SGESAMT, SANTEIL, KGESAMT, KBRUTTOGESAMT, KANTEIL, KBRUTTOANTEIL, FESTBPROZ;
    std::array<std::optional<double>, 7> MWST{};  ///< index 1..6
    std::array<std::optional<double>, 7> NETTO{}; ///< index 1..6

    /// Inserts the line, texts cut to their columns, amounts rounded to the cent. No commit.
    void Post(db::Connection& conn) const;
};

/// Numbers and inserts cost lines on one connection: the number statement and the insert are
/// prepared once and bound per line. A statement run keeps one for all its lines (`AbrLauf::nkDetail`).
class NkDetailSchreiber
{
public:
    explicit NkDetailSchreiber(db::Connection& conn);
    ~NkDetailSchreiber();
    NkDetailSchreiber(const NkDetailSchreiber&) = delete;
    NkDetailSchreiber& operator=(const NkDetailSchreiber&) = delete;

    [[nodiscard]] db::Connection& connection() const { return m_conn; }
    /// The next number of NKDETAIL_NR_GEN; drawn for every line computed, written or not.
    [[nodiscard]] int naechsteNr();
    /// Gives the line the next number and inserts it when `schreiben`; a line left out uses up its
    /// number all the same, so the numbers do not depend on which lines are written. No commit.
    void zeile(NkDetailZeile& z, bool schreiben);
    /// Inserts the line with its own number, texts cut to their columns, amounts rounded to the cent.
    /// No commit.
    void schreiben(const NkDetailZeile& z);

private:
    struct Einfuegen;
    [[nodiscard]] std::unique_ptr<Einfuegen> einfuegen(const QString& nr, const QString& rest);
    static void binden(Einfuegen& e, const NkDetailZeile& z);

    db::Connection& m_conn;
    std::unique_ptr<db::Query> m_nummer;
    std::unique_ptr<Einfuegen> m_insert;    ///< NR bound
    std::unique_ptr<Einfuegen> m_insertNeu; ///< NR drawn by the insert
};

/// Whether a cost account uses keys of kind 1 or 2 only: at least one part with a percentage above
/// 0, and the key of every such part of a kind below 3 in `schluessel`. Decided by the account's own
/// parts alone.
[[nodiscard]] bool NurSchluessel12(const AbrKostenkonto& k, const AbrSchluessel& schluessel);

/// Writes the lines of the cost account in hand (`lauf.konto`) of house `u.onr()` for the recipient
/// in hand, by the key slots of `lauf.schluessel`: one per allocation part with a percentage above
/// 0, part 1 before part 2. Sets `lauf.nurSchluessel12` first: whether the parts use keys of kind 1
/// or 2 only. Errors reach the caller.
void WriteKostenanteile(TMain_DM& dm, const AbrUmgebung& u, AbrLauf& lauf);

/// Writes the line of one allocation part (key `schluessel`, 0 meaning key 1; part `teil`;
/// `prozent` of the account's amount), or two in the Austrian case of a reserve position with
/// postings at both rates, and adds the recipient's share to the running sums of `lauf`.
void WriteNKDetail(TMain_DM& dm, const AbrUmgebung& u, AbrLauf& lauf, int schluessel, int teil, double prozent);

/// Writes the recipient's heating-cost line when the house bills its heating costs internally and
/// the pass shows heating costs, and adds it to the running sums. On the owners' side the heating
/// VAT rate takes a VAT slot (stored in USTSAETZE); with all six slots holding other rates it throws
/// UstSatzNichtZugeordnet, which ends the run.
void WriteHeizkostenzeile(TMain_DM& dm, const AbrUmgebung& u, AbrLauf& lauf);

} // namespace kovaro
