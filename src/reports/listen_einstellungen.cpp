/*
 * Loads and stores the options of the lists page in an ini file. Lesen builds a complete set,
 * using a default wherever a key is absent, and Schreiben puts the members back under their
 * sections and keys. Neither keeps the file or any state between calls, so a caller reads a set,
 * changes its members and writes it again. A key renamed in one routine alone would make the next
 * reading fall back to its default.
 */
#include "reports/listen_einstellungen.h"

#include "foundation/ini_file.h"

namespace kovaro {

namespace {
// Section and key names pass through Latin-1, so each byte becomes one character; a name with
// other characters would need a different conversion.
QString s(const char* text)
{
    return QString::fromLatin1(text);
}
} // namespace

ListenEinstellungen ListenEinstellungen::Lesen(const QString& iniFile)
{
    const IniFile ini(iniFile);
    ListenEinstellungen e;
    e.saldoAltNichtAuswerten = ini.ReadBool(s("KAUSZUG"), s("SALDOALT"), false);
    // Integers are taken as stored, without limiting them to a range here.
    e.listenIndex = ini.ReadInteger(s("LISTENFORM"), s("INDEX"), 0);
    e.kblattKeinSaldo = ini.ReadBool(s("KBlatt"), s("Uebertrag"), false);
    e.kblattWDatum = ini.ReadBool(s("KBlatt"), s("WDatum"), false);
    e.keineSollstellungen = ini.ReadBool(s("Vortrag"), s("KeineSollstellungen"), false);
    e.opKleinerAktiv = ini.ReadBool(s("OPUebersicht"), s("CheckAusblend"), false);
    e.opKleinerBetrag = ini.ReadFloat(s("OPUebersicht"), s("EdAusblend"), 10.0);
    e.kontenklasse = ini.ReadInteger(s("Kauszug"), s("KKlasse"), 0);
    // The default -1 keeps an absent entry apart from a stored 0.
    e.kontenklasseHausTyp = ini.ReadInteger(s("Kauszug"), s("KKlasseHausTyp"), -1);
    e.journalSortierung = ini.ReadInteger(s("JournalSort"), s("Sortiere"), 0);
    e.journalEinAus = ini.ReadInteger(s("JournalEinAus"), s("Journal"), 0);
    // An absent key counts as switched on here, so a new file starts with this option set.
    e.mitVortrag = ini.ReadBool(s("Vortrag"), s("Mit"), true);
    e.keineNullwerte = ini.ReadBool(s("Vortrag"), s("Nullwerte"), false);
    // The older key of the value-date box is read first; the newer one has the last word.
    e.wDatum = ini.ReadBool(s("Kauszug"), s("WDatumE"), false);
    // The older value serves as the default: with WDatumE true and no WDatum the result is true,
    // but a stored WDatum of false makes it false. Swapping the two reads would let the older key
    // win.
    e.wDatum = ini.ReadBool(s("Vortrag"), s("WDatum"), e.wDatum);
    e.keineSplits = ini.ReadBool(s("Vortrag"), s("Split"), false);
    e.unterschriftNachName = ini.ReadBool(s("Unterschriftenliste"), s("Sort"), true);
    e.uschlUnterschriftBew = ini.ReadInteger(s("Unterschriftenliste"), s("Bew"), 0);
    e.uschlEig = ini.ReadInteger(s("Unterschriftenliste"), s("Eig"), 3);
    e.uschlEURQM = ini.ReadInteger(s("DM-QM"), s("Bew"), 0);
    e.sortBew = ini.ReadInteger(s("BESORT"), s("BEW"), 0);
    e.sortEig = ini.ReadInteger(s("BESORT"), s("EIG"), 0);
    e.sortBewAlle = ini.ReadInteger(s("BESORT"), s("BEW_ALLEHAUS"), 0);
    e.sortEigAlle = ini.ReadInteger(s("BESORT"), s("EIG_ALLEHAUS"), 0);
    e.zahlSollSort = ini.ReadBool(s("ZAHLUEBERSICHT"), s("SOLLSORT"), true);
    e.zahlGruppiert = ini.ReadBool(s("ZAHLUEBERSICHT"), s("Gruppiert"), false);
    return e;
}

void ListenEinstellungen::Schreiben(const QString& iniFile) const
{
    IniFile ini(iniFile);
    // Members still at their default are written too, so after the first save those keys exist and
    // later changes to the defaults in Lesen no longer reach this file.
    ini.WriteBool(s("KAUSZUG"), s("SALDOALT"), saldoAltNichtAuswerten);
    ini.WriteInteger(s("LISTENFORM"), s("INDEX"), listenIndex);
    ini.WriteBool(s("KBlatt"), s("Uebertrag"), kblattKeinSaldo);
    ini.WriteBool(s("KBlatt"), s("WDatum"), kblattWDatum);
    ini.WriteBool(s("Vortrag"), s("KeineSollstellungen"), keineSollstellungen);
    ini.WriteBool(s("OPUebersicht"), s("CheckAusblend"), opKleinerAktiv);
    // Stored whether or not opKleinerAktiv is set, so the amount survives while the option is off.
    ini.WriteFloat(s("OPUebersicht"), s("EdAusblend"), opKleinerBetrag);
    ini.WriteInteger(s("Kauszug"), s("KKlasse"), kontenklasse);
    ini.WriteInteger(s("Kauszug"), s("KKlasseHausTyp"), kontenklasseHausTyp);
    ini.WriteInteger(s("JournalSort"), s("Sortiere"), journalSortierung);
    ini.WriteInteger(s("JournalEinAus"), s("Journal"), journalEinAus);
    ini.WriteBool(s("Vortrag"), s("Mit"), mitVortrag);
    ini.WriteBool(s("Vortrag"), s("Nullwerte"), keineNullwerte);
    // Only the newer key is written; once it exists, the older WDatumE no longer affects what
    // Lesen returns.
    ini.WriteBool(s("Vortrag"), s("WDatum"), wDatum);
    ini.WriteBool(s("Vortrag"), s("Split"), keineSplits);
    ini.WriteInteger(s("Unterschriftenliste"), s("Bew"), uschlUnterschriftBew);
    ini.WriteInteger(s("Unterschriftenliste"), s("Eig"), uschlEig);
    ini.WriteInteger(s("DM-QM"), s("Bew"), uschlEURQM);
    ini.WriteInteger(s("BESORT"), s("BEW"), sortBew);
    ini.WriteInteger(s("BESORT"), s("EIG"), sortEig);
    ini.WriteInteger(s("BESORT"), s("BEW_ALLEHAUS"), sortBewAlle);
    ini.WriteInteger(s("BESORT"), s("EIG_ALLEHAUS"), sortEigAlle);
    ini.WriteBool(s("ZAHLUEBERSICHT"), s("SOLLSORT"), zahlSollSort);
    ini.WriteBool(s("ZAHLUEBERSICHT"), s("Gruppiert"), zahlGruppiert);
}

} // namespace kovaro
