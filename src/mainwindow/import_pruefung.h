#pragma once

#include <QList>
#include <QString>

namespace kovaro {

class TDM_2;

namespace db {
class Connection;
}

/// The two checks after data were taken over from the previous major version: the collectors whose
/// total differs from their postings, and the accounting repairs of account kinds, empty
/// collectors and payment allocations. Each statement is committed (retaining) on its own.
class ImportPruefung
{
public:
    /// The collectors (LBNR, ascending) whose stored total differs from the sum of their postings
    /// while that sum is not 0; letting-management collectors are not looked at.
    [[nodiscard]] static QList<int> FehlerhafteSammler(db::Connection& conn);
    /// A collector that is its own open item gets the open amounts of its postings back.
    static void SammlerOpBetraege(TDM_2& dm2, db::Connection& conn, int lbnr);
    [[nodiscard]] static QString SammlerMeldung(int lbnr);
    [[nodiscard]] static QString SammlerErgebnis(int fehlerhaft, int angepasst);

    /// The accounting check; returns how many payments had their open-item kind reset.
    static int BuchhaltungPruefen(db::Connection& conn);
    [[nodiscard]] static QString BuchhaltungMeldung(int aktualisiert);
};

} // namespace kovaro
