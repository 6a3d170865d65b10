#pragma once

#include <QString>

namespace kovaro {

/// The lists page's settings in KOVA.INI: read when the page is shown, written when it goes.
struct ListenEinstellungen
{
    bool saldoAltNichtAuswerten = false; ///< [KAUSZUG] SALDOALT
    int listenIndex = 0;                 ///< [LISTENFORM] INDEX: bookkeeping list shown first embedded
    bool kblattKeinSaldo = false;        ///< [KBlatt] Uebertrag
    bool kblattWDatum = false;           ///< [KBlatt] WDatum
    bool keineSollstellungen = false;    ///< [Vortrag] KeineSollstellungen
    bool opKleinerAktiv = false;         ///< [OPUebersicht] CheckAusblend
    double opKleinerBetrag = 10.0;       ///< [OPUebersicht] EdAusblend
    int kontenklasse = 0;                ///< [Kauszug] KKlasse
    int kontenklasseHausTyp = -1;        ///< [Kauszug] KKlasseHausTyp
    int journalSortierung = 0;           ///< [JournalSort] Sortiere
    int journalEinAus = 0;               ///< [JournalEinAus] Journal
    bool mitVortrag = true;              ///< [Vortrag] Mit ("Kein Vortrag" of the balance list unticked)
    bool keineNullwerte = false;         ///< [Vortrag] Nullwerte
    bool wDatum = false;                 ///< [Vortrag] WDatum (" &W-Datum"; overrides [Kauszug] WDatumE)
    bool keineSplits = false;            ///< [Vortrag] Split
    bool unterschriftNachName = true;    ///< [Unterschriftenliste] Sort (read only)
    int uschlUnterschriftBew = 0;        ///< [Unterschriftenliste] Bew
    int uschlEig = 3;                    ///< [Unterschriftenliste] Eig
    int uschlEURQM = 0;                  ///< [DM-QM] Bew
    int sortBew = 0, sortEig = 0, sortBewAlle = 0, sortEigAlle = 0; ///< [BESORT]
    bool zahlSollSort = true;            ///< [ZAHLUEBERSICHT] SOLLSORT ("Datum Sollstellung")
    bool zahlGruppiert = false;          ///< [ZAHLUEBERSICHT] Gruppiert

    /// Reads the file; missing keys keep their defaults.
    static ListenEinstellungen Lesen(const QString& iniFile);
    /// Writes every key but the read-only ones.
    void Schreiben(const QString& iniFile) const;
};

} // namespace kovaro
