#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace kovaro {

/// What the statement front end hands to a computation run: the options of the run and the
/// texts, dates and house data its result rows carry.
struct AbrVorgaben
{
    int abrSeite = 7;          ///< 7 residents, 8 owners, 9 both; the mode decides the sides
    int kostenArt = 3;         ///< 1 operating costs only, 2 heating costs only, 3 both
    int rundenAuf = 10;        ///< rounding step of new prepayments: 10, 5, 1 or 0 (none)
    bool nullwerte = false;    ///< "Nullwerte unterdrücken"
    bool nullpositionen = false; ///< "Positionen unterdrücken deren Gesamtkosten und Anteil 0 sind"
    bool istVZ = true;         ///< "Ist VZ": only prepayments paid, by value date
    bool hgbVZ = false;        ///< "Hausgeld und Bewohner-VZ addieren"
    bool ustAusweisen = false; ///< "Ust. ausweisen"
    bool opVerrechnen = false; ///< "Offene Guthaben/Nachzahlungen verrechnen"
    QDate abrVon, abrBis;

    // The house's heating costs from its heating-cost statement.
    bool heizIntern = false;
    double heizKGesamt = 0;
    double heizKNetto = 0;
    double heizKUstSatz = 0;   ///< heizKGesamt / heizKNetto - 1, rounded to 2 places; 0 without a net amount
    QString heizKonto;
    int zahlMonate = 1;        ///< months per house-money instalment (budget plans)
    bool nurBetriebskosten = false;  ///< "Nur Betriebskosten"
    bool umlageZuerst = false;       ///< "Konten zur Umlage auf evtl. Mieter zuerst", shown and ticked

    // Letter data of the result rows.
    QString ausstellungsort;   ///< "Ausstellungsort:"
    QDate erstelltAm;          ///< "Abrechn. erstellt am:"
    QString hausArtText;       ///< OBJEKTE.ART
    QString hausAnschrift;
    bool spitzeAusweisen = false;
    int spitzeMonate = 0;
    QString bankText1, bankText2; ///< payee bank of residents' and owners' statements
    bool widatenAlt = false;      ///< OBJEKTE.WIDATENALT = 'J': the old house money is printed too
    bool imAuftragEigentuemer = false; ///< "Abrechnung f. Bew. im Auftrag des Eigentümers"
    bool rechNrUebernehmen = false;    ///< "Rechnungs-Nr. in die Abrechnung übernehmen.", shown and ticked

    // Lines 1..3 of the text memos.
    QStringList einlBewohner, abschlBewohnerGuthaben, abschlBewohnerNachzahlung;
    QStringList einlEigentuemer, abschlEigentuemerGuthaben, abschlEigentuemerNachzahlung;
    QStringList einlWipl, abschlWipl;
};

} // namespace kovaro
