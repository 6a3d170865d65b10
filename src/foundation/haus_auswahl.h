#pragma once

#include "foundation/haus_kontext.h"

#include <QObject>
#include <QString>

#include <optional>

namespace kovaro {

class TVars;

namespace db {
class Connection;
}

/// A change of the current house and unit; what is not given stays as it is.
struct AuswahlAenderung
{
    std::optional<int> objekt = std::nullopt;       ///< `TVars.AktObjekt`
    std::optional<int> einheit = std::nullopt;      ///< `TVars.AktEinheit`
    std::optional<QString> hausText = std::nullopt; ///< `TVars.AktHausText`
    std::optional<int> anzEinheiten = std::nullopt; ///< `TVars.AnzEinheiten`
};

/// The current house and unit of the run (`TVars.AktObjekt`, `AktEinheit`, `AktHausText`,
/// `AnzEinheiten`) and the context of that house (`Kontext`): `Aendern` and `Waehlen` are the
/// routines that write them, and `Geaendert` / `KontextGeaendert` tell whoever must follow (the
/// master-data tree) instead of the main window calling each of them.
///
/// The context always belongs to `TVars.AktObjekt`: a change of the house reads the new house's
/// context (through the main connection when `Aendern` is given another house, through the given
/// connection with `Waehlen`). What changes the house row afterwards reads it again with `NeuLaden`.
///
/// A selection that passes through several steps (the lists reopened, the house header loaded)
/// collects them in a `Sammlung`, so that followers hear of it once, at its end.
class HausAuswahl : public QObject
{
    Q_OBJECT
public:
    explicit HausAuswahl(TVars& vars);

    /// Writes what is given; reports when a value changed (at once, or at the end of a collection).
    /// Another house than the context's has its context read through the main connection (no context
    /// while no database is open).
    void Aendern(const AuswahlAenderung& aenderung);

    /// Makes house `onr` current and reads its context from `conn`, also when it is current already
    /// (a house chosen again shows its row as it is now). Caption and unit are left to the caller
    /// (`LoadAktHausDaten`). False when the house does not exist: the context is empty then.
    bool Waehlen(db::Connection& conn, int onr);

    /// Reads the context of the current house again after its row, keys or payment kinds changed.
    const HausKontext& NeuLaden(db::Connection& conn);

    /// The context of the current house; an empty one (`gueltig()` false) when there is none.
    [[nodiscard]] const HausKontext& Kontext() const { return m_kontext; }
    /// True while a collection is open that has read the context already: the steps of one choice
    /// read the house once, a step on its own reads it anew.
    [[nodiscard]] bool KontextGelesen() const { return m_sammeln > 0 && m_kontextGelesen; }

    /// Collects the changes while it lives and reports them once when it ends; with `immerMelden`
    /// it reports even when nothing changed (a house chosen again to show it afresh).
    class Sammlung
    {
    public:
        explicit Sammlung(HausAuswahl& auswahl, bool immerMelden = false);
        ~Sammlung();
        Sammlung(const Sammlung&) = delete;
        Sammlung& operator=(const Sammlung&) = delete;

    private:
        HausAuswahl& m_auswahl;
        bool m_immerMelden;
    };

Q_SIGNALS:
    /// The current house or unit changed; `hausGewechselt` when the house did.
    void Geaendert(bool hausGewechselt);
    /// The context of the current house was read (another house, or the same one anew).
    void KontextGeaendert(const kovaro::HausKontext& kontext);

private:
    void kontextLaden(db::Connection& conn, int onr);
    void kontextLeeren();
    void objektSetzen(int onr);
    void melden();

    TVars& m_vars;
    HausKontext m_kontext;
    int m_sammeln = 0;
    bool m_offen = false;        ///< a change not reported yet
    bool m_hausOffen = false;    ///< ... and the house was part of it
    bool m_kontextOffen = false; ///< a context read and not announced yet
    bool m_kontextGelesen = false; ///< ... read within the open collection
    bool m_immerMelden = false;  ///< a collection asked to report in any case
};


} // namespace kovaro
