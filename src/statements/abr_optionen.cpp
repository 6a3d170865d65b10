// The options of the statement choice dialog: what each mode shows and how they are kept.
#include "statements/abr_optionen.h"

#include "foundation/date_routines.h"
#include "foundation/ini_file.h"

namespace kovaro {

namespace {

// Decides from mode, house kind and country which options a statement offers, and moves their
// values between the INI file and AbrOptionen. Loading has two stages on the same object: the
// second takes some results of the first as its defaults and clears options that are not shown, so
// the order matters. Saving is split as well, into the values of a run and the shown options on
// closing. Small helpers turn stored texts and choice numbers into a place, a rounding step or a
// number of months.
const QString kAbrAusw = QStringLiteral("ABRAUSW");

// Appends the house number to the key, so each house has its own entry in the shared section:
// "ISTVZ" for house 12 becomes "ISTVZ12".
QString optProHaus(const char* key, int onr)
{
    return QString::fromLatin1(key) + QString::number(onr);
}

} // namespace

// The flags also steer loading and saving, so a change here alters which values are cleared or
// written. In mode 3 the house kind splits the options: kind 1 gets opGN, kind 2 gets hgbVZ,
// wegBanken, auswahl and hinweis35a.
AbrSichtbarkeit SichtbareOptionen(int modus, int hausArt, int land)
{
    AbrSichtbarkeit s;
    const bool abr = modus >= 1 && modus <= 3;
    s.hdBescheinigung = abr;
    // Mode 1 offers VAT only in country 2; modes 2 to 5 offer it in every country.
    s.ust = (modus >= 2 && modus <= 5) || (modus == 1 && land == 2);
    s.hgbVZ = modus == 3 && hausArt == 2;
    s.opGN = modus == 3 && hausArt == 1;
    s.umlZuerst = modus == 3 || modus == 4;
    s.eigMitBew = (modus == 1 || modus == 2) && hausArt == 2;
    s.wegBanken = modus == 3 && hausArt == 2;
    s.rechNr = abr;
    s.kostenArt = modus == 1 || modus == 2;
    s.istVZ = abr;
    s.runden = modus != 3 && modus != 10;
    s.auswahl = hausArt == 2 && (modus == 2 || modus == 3);
    s.hinweis35a = modus == 3 && hausArt == 2;
    s.bkZeit = modus == 1 || modus == 2;
    s.hkZeit = modus == 1 || modus == 2;
    s.wegZeit = modus == 2 || modus == 3;
    return s;
}

// The braces fill AbrModusTexte by position, so the values must keep the order of its fields. An
// unlisted mode returns the default-constructed texts.
AbrModusTexte ModusTexte(int modus, int hausArt)
{
    AbrModusTexte t;
    const QString eig = QStringLiteral("Eigentümer"), eigAusg = QStringLiteral("Ausgewählte Eigentümer");
    switch (modus) {
    case 1:
        t = {QStringLiteral("NK-Abrechnung Bewohner"), QStringLiteral("Bewohner"), QStringLiteral("Ausgewählte Bewohner"),
             true, true, false, false, 52};
        break;
    case 2:
        t = {QStringLiteral("WEG-Abrechnung (E/B getrennt)"), eig, eigAusg, true, true, true, false, 54};
        break;
    case 3:
        t = {hausArt == 2 ? QStringLiteral("WEG-Abrechnung (E/B gemeinsam)") : QStringLiteral("WEG-Abrechnung"), eig, eigAusg,
             true, false, true, false, 56};
        break;
    case 4:
        t = {QStringLiteral("Wirtschaftsplan (Eigentümer)"), eig, eigAusg, true, false, false, true, 199};
        break;
    case 5:
        t = {hausArt == 1 ? QStringLiteral("Wirtschaftsplan (Eigentümer)") : QStringLiteral("Wirtschaftsplan (E/B gemeinsam)"),
             eig, eigAusg, true, false, false, true, 57};
        break;
    case 10:
        t = {QStringLiteral("Heizkosten- und Warmwasserabrechnung"), hausArt == 1 ? eig : QStringLiteral("Bewohner"),
             hausArt == 1 ? eigAusg : QStringLiteral("Ausgewählte Bewohner"), false, false, false, false, 59};
        break;
    default:
        break;
    }
    return t;
}

// Must run before LadeOptionenBeiAnzeige, which falls back on the istVZ and nullW read here.
void LadeOptionenVorAnzeige(const IniFile& ini, int onr, AbrOptionen& o)
{
    o.istVZ = ini.ReadInteger(QStringLiteral("Abrechnung"), QStringLiteral("VZ-ART"), 1);
    o.nullW = ini.ReadBool(QStringLiteral("Abrechnung"), QStringLiteral("Nullwerte"), false);
    o.opGN = ini.ReadBool(kAbrAusw, QStringLiteral("OPGN"), false);
    o.wegBanken = ini.ReadBool(kAbrAusw, QStringLiteral("WEGBANKEN"), false);
    o.umlZuerst = ini.ReadBool(kAbrAusw, QStringLiteral("UMLZUERST"), false);
    o.eigMitBew = ini.ReadBool(kAbrAusw, optProHaus("EIGMITBEW", onr), false);
    o.rechNr = ini.ReadBool(kAbrAusw, QStringLiteral("RECHNR"), false);
    o.sendenAn = ini.ReadInteger(kAbrAusw, QStringLiteral("EMAILFAXDRUCK"), 0);
}

void LadeOptionenBeiAnzeige(const IniFile& ini, int onr, const AbrSichtbarkeit& s, int modus, AbrOptionen& o,
                            const QString& verwalterOrt)
{
    // Mode 10 keeps what the first stage loaded.
    if (modus == 10)
        return;
    // A hidden option ends up false whatever the file holds.
    o.wegUst = s.ust && ini.ReadBool(kAbrAusw, QStringLiteral("WEGUST"), true);
    o.hdBescheinigung = modus != 4 && modus != 5 && ini.ReadBool(kAbrAusw, QStringLiteral("HDBESCHEINIGUNG"), false);
    if (s.hgbVZ)
        o.hgbVZAdd = ini.ReadBool(kAbrAusw, QStringLiteral("HGBVZADD"), false);
    // The house's own entry wins, then the general VZ-ART from the first stage, then 1: with no
    // ISTVZ12 and VZ-ART 2, house 12 gets 2.
    o.istVZ = ini.ReadInteger(kAbrAusw, optProHaus("ISTVZ", onr), o.istVZ);
    o.runden = ini.ReadInteger(kAbrAusw, QStringLiteral("RUNDEN"), 1);
    o.nullW = ini.ReadBool(kAbrAusw, QStringLiteral("NULLW"), o.nullW);
    o.nullW2 = ini.ReadBool(kAbrAusw, QStringLiteral("NULLW2"), false);
    o.hausSumN = ini.ReadBool(kAbrAusw, QStringLiteral("HAUSSUMN"), false);
    o.neuVZ = ini.ReadBool(kAbrAusw, QStringLiteral("NEUVZ"), true);
    o.ort = AusstellungsortDesHauses(ini, onr, verwalterOrt);
    o.bkhk = ini.ReadInteger(kAbrAusw, optProHaus("BKHK", onr), 1);
    // The first stage read this without regard to the mode, so a choice stored in another mode
    // would otherwise stay active here.
    if (!s.opGN)
        o.opGN = false;
    if (!s.wegBanken)
        o.wegBanken = false;
}

void SpeichereLaufOptionen(IniFile& ini, int onr, const AbrOptionen& o)
{
    // Written under both the general and the house key: the general one becomes the default for
    // houses without an entry of their own.
    ini.WriteInteger(QStringLiteral("Abrechnung"), QStringLiteral("VZ-ART"), o.istVZ);
    ini.WriteBool(QStringLiteral("Abrechnung"), QStringLiteral("Nullwerte"), o.nullW);
    ini.WriteInteger(kAbrAusw, optProHaus("ISTVZ", onr), o.istVZ);
    ini.WriteInteger(kAbrAusw, QStringLiteral("RUNDEN"), o.runden);
    ini.WriteBool(kAbrAusw, QStringLiteral("NULLW"), o.nullW);
    ini.WriteBool(kAbrAusw, QStringLiteral("NULLW2"), o.nullW2);
    ini.WriteBool(kAbrAusw, QStringLiteral("HAUSSUMN"), o.hausSumN);
    ini.WriteBool(kAbrAusw, QStringLiteral("NEUVZ"), o.neuVZ);
    ini.WriteString(kAbrAusw, optProHaus("ORT", onr), o.ort);
    ini.WriteString(kAbrAusw, QStringLiteral("ORT"), o.ort);
    ini.WriteInteger(kAbrAusw, optProHaus("BKHK", onr), o.bkhk);
}

// Writes an option only if it was shown. Loading sets some hidden ones to false, and saving those
// would overwrite the choice made in a mode that does show them.
void SpeichereOptionenBeimSchliessen(IniFile& ini, int onr, const AbrSichtbarkeit& s, const AbrOptionen& o)
{
    if (s.hdBescheinigung)
        ini.WriteBool(kAbrAusw, QStringLiteral("HDBESCHEINIGUNG"), o.hdBescheinigung);
    if (s.ust)
        ini.WriteBool(kAbrAusw, QStringLiteral("WEGUST"), o.wegUst);
    if (s.opGN)
        ini.WriteBool(kAbrAusw, QStringLiteral("OPGN"), o.opGN);
    if (s.umlZuerst)
        ini.WriteBool(kAbrAusw, QStringLiteral("UMLZUERST"), o.umlZuerst);
    if (s.eigMitBew)
        ini.WriteBool(kAbrAusw, optProHaus("EIGMITBEW", onr), o.eigMitBew);
    if (s.rechNr)
        ini.WriteBool(kAbrAusw, QStringLiteral("RECHNR"), o.rechNr);
    if (s.hgbVZ)
        ini.WriteBool(kAbrAusw, QStringLiteral("HGBVZADD"), o.hgbVZAdd);
    if (s.wegBanken)
        ini.WriteBool(kAbrAusw, QStringLiteral("WEGBANKEN"), o.wegBanken);
    ini.WriteInteger(kAbrAusw, QStringLiteral("EMAILFAXDRUCK"), o.sendenAn);
}

// Drops leading digits and spaces, so "80331 München" gives "München". A text of digits alone
// gives an empty result, which AusstellungsortDesHauses treats as no place.
QString AusstellungsortAusIni(const QString& gespeichert)
{
    qsizetype i = 0;
    while (i < gespeichert.size() && (gespeichert.at(i).isDigit() || gespeichert.at(i) == u' '))
        ++i;
    return gespeichert.mid(i);
}

// Takes the first place that is not empty: the house's entry, then the manager's town, then the
// general ORT entry that the last saved run left, with "München" as its default.
QString AusstellungsortDesHauses(const IniFile& ini, int onr, const QString& verwalterOrt)
{
    const QString eigener = AusstellungsortAusIni(ini.ReadString(kAbrAusw, optProHaus("ORT", onr), QString()).trimmed());
    if (!eigener.isEmpty())
        return eigener;
    const QString verwalter = AusstellungsortAusIni(verwalterOrt.trimmed());
    if (!verwalter.isEmpty())
        return verwalter;
    return AusstellungsortAusIni(ini.ReadString(kAbrAusw, QStringLiteral("ORT"), QStringLiteral("München")));
}

QString OrtDatumZeile(const QString& ausstellungsort, const QDate& datum)
{
    return ausstellungsort + QStringLiteral(", den ") + DateToText(datum);
}

// Maps the stored choice to its step: 1 gives 10, 2 gives 5, 3 gives 1. Any other value gives 0.
int RundenAufStufe(int runden)
{
    switch (runden) {
    case 1:
        return 10;
    case 2:
        return 5;
    case 3:
        return 1;
    default:
        return 0;
    }
}

// The numbers do not rise with the length: 4 means 12 months, but 5 means 2. An unlisted number
// keeps the months passed in as bisher.
int ZahlMonateAusSoll(int soll, int bisher)
{
    switch (soll) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 6;
    case 4:
        return 12;
    case 5:
        return 2;
    default:
        return bisher;
    }
}

// Both ends must match; a single differing day makes the periods separate. Two null dates compare
// as equal.
bool GemeinsamerZeitraum(const QDate& bkVon, const QDate& bkBis, const QDate& hkVon, const QDate& hkBis)
{
    return bkVon == hkVon && bkBis == hkBis;
}

} // namespace kovaro
