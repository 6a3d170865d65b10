#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kovaro {

class ProgressReporter;

namespace db {
class Connection;
}

/// One house as the year-end lists it, with its billing periods.
struct JAbschlHaus
{
    int Onr = 0;
    QString Obez;
    int BSonst = 0; ///< 0 rental house, 1 owners' association, 2 mixed
    QDate BkVon, BkBis, HkVon, HkBis;
};

/// Why the year-end does not run: the message and, for a period refusal, the house to mark.
struct JAbschlAblehnung
{
    QString Text;
    int Onr = 0; ///< the house the grid is to stand on; 0 none
};

/// The year-end: deletes the settled and plain postings of the closed years for all houses (a
/// plain posting of a collector that stays, because it still has open items, stays with it),
/// carries the balances of the asset and balance accounts forward as opening values against 98000
/// and recomputes every stored balance. The deletion and carrying forward is one unit of work:
/// it commits once at the end, and an error or an interruption leaves the books as they were.
class TJahresabschluss
{
public:
    explicit TJahresabschluss(db::Connection& conn);

    /// The global carry-forward account 98000 exists; without it nothing can be carried forward.
    [[nodiscard]] bool SaldovortragskontoVorhanden();
    /// The years offered: the current calendar year -10 to +10.
    [[nodiscard]] static QList<int> Jahre(int aktJahr);
    /// Every house in number order with its periods.
    [[nodiscard]] QList<JAbschlHaus> Haeuser();

    /// The period check: a house whose operating-cost period (or, unless it is an owners'
    /// association, heating period) still begins in or before `jahr` refuses, naming that house.
    [[nodiscard]] static std::optional<JAbschlAblehnung> PeriodenPruefung(int jahr, const QList<JAbschlHaus>& haeuser);
    /// The value-date check: a posting of or before `jahr` whose value date lies in a house's
    /// billing period refuses.
    [[nodiscard]] std::optional<JAbschlAblehnung> WertstellungsPruefung(int jahr, const QList<JAbschlHaus>& haeuser);
    /// Another workstation is attached: the run must not change books someone else is posting to.
    [[nodiscard]] bool AndererBenutzerAngemeldet();

    /// Deletes, carries forward, recomputes and empties SOLLGEST up to `jahr`, then commits (the
    /// transaction ends) and has the engine clear away the old versions. On any error everything
    /// is rolled back (retaining) and the error rethrown.
    void Ausfuehren(int jahr, ProgressReporter& fortschritt);

    /// "&Weiter": the checks with their messages, then the run with its closing messages (a
    /// database error is shown and changes nothing). `markiertesHaus` gets the house of a period
    /// refusal (0 otherwise); `vorDemLauf` is called once the checks have passed. True when the
    /// run committed.
    bool Weiter(int jahr, ProgressReporter& fortschritt, int& markiertesHaus, const std::function<void()>& vorDemLauf = {});

    /// What the run says after its commit: the recomputation, then the deletion.
    [[nodiscard]] static QString MeldungKontostaende();
    [[nodiscard]] static QString MeldungGeloescht(int jahr);
    [[nodiscard]] static QString MeldungAndererBenutzer();
    [[nodiscard]] static QString MeldungKein98000();
    /// The text of the progress page.
    [[nodiscard]] static QString Fortschrittstext();

private:
    void schritte(int jahr, ProgressReporter& fortschritt);
    void setzeOhneSaldenpflege(bool aus);
    void geloeschteAufraeumen();
    void bucheEBWert(int onr, int knr, int klasse, int bankNr, const QDate& datum, Money betrag);
    db::Connection& m_conn;
};

} // namespace kovaro
