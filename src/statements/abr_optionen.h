#pragma once

#include <QDate>
#include <QString>

namespace kovaro {

class IniFile;

/// Which options of the statement choice dialog a mode shows, by house kind (BSONST) and country.
struct AbrSichtbarkeit
{
    bool hdBescheinigung = false; ///< "Bescheinigung nach § 35 a EStG ..." (recipient tab)
    bool ust = false;             ///< "Ust. ausweisen"
    bool hgbVZ = false;           ///< "Hausgeld und Bewohner-VZ addieren"
    bool opGN = false;            ///< "Offene Guthaben/Nachzahlungen verrechnen"
    bool umlZuerst = false;       ///< "Konten zur Umlage auf evtl. Mieter zuerst"
    bool eigMitBew = false;       ///< "Abrechnung f. Bew. im Auftrag des Eigentümers"
    bool wegBanken = false;       ///< "Bankkonten in der Abrechnung anzeigen"
    bool rechNr = false;          ///< "Rechnungs-Nr. in die Abrechnung übernehmen. "
    bool kostenArt = false;       ///< the group "Abrechnung:" with its three cost kinds
    bool istVZ = false;           ///< "Ist VZ" / "Ist VZ und OP"
    bool runden = false;          ///< "VZ runden auf:"
    bool auswahl = false;         ///< the ribbon combo " Auswahl: "
    bool hinweis35a = false;      ///< the ribbon button " Hinweis zu § 35 a"
    bool bkZeit = false, hkZeit = false, wegZeit = false; ///< the period labels
};
[[nodiscard]] AbrSichtbarkeit SichtbareOptionen(int modus, int hausArt, int land);

/// Window caption, list labels, offered tabs and help context of a mode.
struct AbrModusTexte
{
    QString titel;
    QString quelle;   ///< label of the source list
    QString ziel;     ///< label of the target list
    bool abrechnungsdaten = false, textBewohner = false, textEigentuemer = false, textWipl = false;
    int hilfe = 0;
};
[[nodiscard]] AbrModusTexte ModusTexte(int modus, int hausArt);

/// The options of a run as KOVA.INI [ABRAUSW] keeps them (some keys per house, named key + ONR).
struct AbrOptionen
{
    bool hdBescheinigung = false;
    bool wegUst = true;
    bool hgbVZAdd = false;
    bool opGN = false;
    bool umlZuerst = false;
    bool eigMitBew = false;
    bool wegBanken = false;
    bool rechNr = false;
    int sendenAn = 0;  ///< EMAILFAXDRUCK: the index of " Senden an:  "
    int bkhk = 1;      ///< 1 "Betriebs- u. Heizkosten", 2 "Nur Betriebskosten", 3 "Nur Heizkosten"
    int istVZ = 1;     ///< 1 "Ist VZ", 2 "Ist VZ und OP", 3 neither
    int runden = 1;    ///< 1 for 10, 2 for 5, 3 for 1, 4 "nicht runden"
    bool nullW = false;
    bool nullW2 = false;
    bool hausSumN = false;
    bool neuVZ = true;
    QString ort = QStringLiteral("München");
};

/// The options the dialog's start loads (`LoadVZArt`, section Abrechnung, then the run's own keys
/// before the dialog is shown) and the ones its show loads (section ABRAUSW); `modus` 10 loads none
/// but " Senden an:  ".
/// `verwalterOrt` is the town of the house's manager ("PLZ Ort"), the place of issue of a house
/// that has none of its own yet.
void LadeOptionenVorAnzeige(const IniFile& ini, int onr, AbrOptionen& o);
void LadeOptionenBeiAnzeige(const IniFile& ini, int onr, const AbrSichtbarkeit& s, int modus, AbrOptionen& o,
                            const QString& verwalterOrt = QString());
/// What a confirmed run of modes 1-5 stores (step 16 and `SaveVZArt`); the place of issue for the
/// house and as the last one used.
void SpeichereLaufOptionen(IniFile& ini, int onr, const AbrOptionen& o);
/// What closing the dialog stores: each option only where the mode shows it; " Senden an:  " always.
void SpeichereOptionenBeimSchliessen(IniFile& ini, int onr, const AbrSichtbarkeit& s, const AbrOptionen& o);

/// The "Ausstellungsort:" as stored with leading digits and blanks removed ("80331 München" ->
/// "München").
[[nodiscard]] QString AusstellungsortAusIni(const QString& gespeichert);
/// The place of issue a house's letters are dated at: the one last used for the house (key ORT +
/// ONR), else the town of the house's manager (`verwalterOrt`), else the one last used for any
/// house (key ORT), else "München"; each without its postal code. A house never takes over the
/// place another house was last dated at while its own manager names a town.
[[nodiscard]] QString AusstellungsortDesHauses(const IniFile& ini, int onr, const QString& verwalterOrt);
/// The date line of a letter: the place of issue, ", den " and the date ("München, den 17.12.2026").
[[nodiscard]] QString OrtDatumZeile(const QString& ausstellungsort, const QDate& datum);
/// The rounding step of new prepayments for RUNDEN 1..4: 10, 5, 1, 0.
[[nodiscard]] int RundenAufStufe(int runden);
/// Months per house-money instalment from VORAUSZ.SOLL: 1 -> 1, 2 -> 3, 3 -> 6, 4 -> 12, 5 -> 2;
/// any other value keeps `bisher`.
[[nodiscard]] int ZahlMonateAusSoll(int soll, int bisher);

/// "Betriebs- u. Heizkosten" needs the operating and the heating period to agree.
[[nodiscard]] bool GemeinsamerZeitraum(const QDate& bkVon, const QDate& bkBis, const QDate& hkVon, const QDate& hkBis);

} // namespace kovaro
