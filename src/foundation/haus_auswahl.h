#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace kovaro {

class TVars;

/// A change of the current house and unit; what is not given stays as it is.
struct AuswahlAenderung
{
    std::optional<int> objekt = std::nullopt;       ///< `TVars.AktObjekt`
    std::optional<int> einheit = std::nullopt;      ///< `TVars.AktEinheit`
    std::optional<QString> hausText = std::nullopt; ///< `TVars.AktHausText`
    std::optional<int> anzEinheiten = std::nullopt; ///< `TVars.AnzEinheiten`
};

/// The current house and unit of the run (`TVars.AktObjekt`, `AktEinheit`, `AktHausText`,
/// `AnzEinheiten`): `Aendern` is the one routine that writes them, and `Geaendert` tells whoever
/// must follow (the master-data tree) instead of the main window calling each of them.
///
/// A selection that passes through several steps (the lists reopened, the house header loaded)
/// collects them in a `Sammlung`, so that followers hear of it once, at its end.
class HausAuswahl : public QObject
{
    Q_OBJECT
public:
    explicit HausAuswahl(TVars& vars);

    /// Writes what is given; reports when a value changed (at once, or at the end of a collection).
    void Aendern(const AuswahlAenderung& aenderung);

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

private:
    void melden();

    TVars& m_vars;
    int m_sammeln = 0;
    bool m_offen = false;       ///< a change not reported yet
    bool m_hausOffen = false;   ///< ... and the house was part of it
    bool m_immerMelden = false; ///< a collection asked to report in any case
};

/// OBJEKTE.BSONST of the current house: 0 rental house, 1 owners' association, 2 both.
extern int AktHausArt;

} // namespace kovaro
