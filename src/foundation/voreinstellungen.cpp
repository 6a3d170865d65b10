/*
 * Two sets of preferences are loaded here, one from the INI file and one from a row of STATUS,
 * then written back and copied into the running program's TVars. The STATUS part takes a row lock
 * at the end of its read and leaves the commit to the caller, while FeldzuordnungAktualisieren
 * commits by itself. The number functions share one parser for German notation and keep VAT rates
 * as exact decimals with four places. For the field mapping, AnteilCaptions turns picker indices
 * into captions, and AnteilFelderSetzen puts such captions into the fixed lines of the list.
 */
#include "foundation/voreinstellungen.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/ini_file.h"
#include "foundation/text_files.h"
#include "foundation/tvars.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace kovaro {

namespace {

// The section shared by `read` and `write`. A key has to be spelled alike in both, otherwise a
// saved value is not found again and the default comes back.
const QString kVor = QStringLiteral("Voreinstellungen");

// The default folder is formed by plain concatenation, so `progDir` has to end with a separator:
// "C:/Kova/" gives "C:/Kova/Export/".
VoreinstellungenIni::Export readExport(const IniFile& ini, const QString& section, const QString& progDir)
{
    VoreinstellungenIni::Export e;
    e.ordner = ini.ReadString(section, QStringLiteral("Ordner"), progDir + QStringLiteral("Export/"));
    e.programm = ini.ReadString(section, QStringLiteral("Programm"), QString());
    e.start = ini.ReadBool(section, QStringLiteral("Start"), false);
    return e;
}

// Counterpart of readExport with the same three keys; the folder is written even when it is just
// the default, which fixes it in the file from then on.
void writeExport(IniFile& ini, const QString& section, const VoreinstellungenIni::Export& e)
{
    ini.WriteString(section, QStringLiteral("Ordner"), e.ordner);
    ini.WriteString(section, QStringLiteral("Programm"), e.programm);
    ini.WriteBool(section, QStringLiteral("Start"), e.start);
}

/// "19,00", "1.234,5", "-2" in German notation as a plain decimal text ("19.00").
std::optional<QString> germanNumber(const QString& text)
{
    // The order of the replacements matters: thousands points go first, then the comma becomes the
    // decimal point. "1.234,5 %" turns into "1234.5"; the other way round the new decimal point
    // would be removed too.
    QString t = text.trimmed();
    t.remove(u' ');
    if (t.endsWith(u'%'))
        t.chop(1);
    t.remove(u'.');
    t.replace(u',', u'.');
    if (t.isEmpty())
        return std::nullopt;
    int digits = 0;
    // A sign is accepted at the first position and nowhere else, so "-2" passes and "2-" is
    // refused. Points are let through here and counted below.
    for (int i = 0; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        if (ch.isDigit())
            ++digits;
        else if (!(ch == u'.' || ((ch == u'-' || ch == u'+') && i == 0)))
            return std::nullopt;
    }
    // Refuses texts without a digit, such as "-" or ",", and those with two commas: "1,2,3" has
    // become "1.2.3" by now.
    if (digits == 0 || t.count(u'.') > 1)
        return std::nullopt;
    // The plus is dropped so that callers get bare digits or a leading minus.
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    return t;
}

} // namespace


// The INI file stores the position in this array, not the months, so reordering or inserting
// values would change the meaning of settings already saved.
const std::array<int, 8> VoreinstellungenIni::SuchMonateWerte = {1, 2, 3, 6, 9, 12, 24, 36};

// Index 4 gives 9 months. An index outside 0..7 gives 3, the same value that the default index 2
// stands for.
int VoreinstellungenIni::suchMonate(int index)
{
    return index >= 0 && index < int(SuchMonateWerte.size()) ? SuchMonateWerte[size_t(index)] : 3;
}

// Values out of range are corrected in the returned struct alone; the INI file keeps its old
// content until `write` is called.
VoreinstellungenIni VoreinstellungenIni::read(const IniFile& ini, const QString& progDir, const QString& nachweisPfad,
                                              const std::function<QString()>& wordPath)
{
    VoreinstellungenIni v;
    const auto b = [&](const char* key, bool def) { return ini.ReadBool(kVor, QString::fromLatin1(key), def); };
    const auto i = [&](const char* key, int def) { return ini.ReadInteger(kVor, QString::fromLatin1(key), def); };
    v.buchAutoBel = b("Buch-Auto-BEL", true);
    v.buchText = b("Buch-Text", false);
    v.buchDatum = b("Buch-Datum", false);
    v.kauszugNr = b("KauszugNr", false);
    v.buchWarnDatum = b("BuchWarnDatum", true);
    v.clearBuchMask = b("ClearBuchMask", false);
    v.bSollText = ini.ReadString(kVor, QStringLiteral("BSOLLTEXT"), QStringLiteral("Miete"));
    v.eSollText = ini.ReadString(kVor, QStringLiteral("ESOLLTEXT"), QStringLiteral("Hausgeld"));
    v.terminfenster = b("Terminfenster", false);
    v.termineOutlook = b("TermineOutlook", false);
    v.kalenderProgramm = ini.ReadString(kVor, QStringLiteral("Kalenderprogramm"), QString());
    // An unusable position falls back to 2, that is 3 months, so the combo index and the result of
    // suchMonate agree.
    v.suchMonateIndex = i("SUCHMONATE", 2);
    if (v.suchMonateIndex < 0 || v.suchMonateIndex >= int(SuchMonateWerte.size()))
        v.suchMonateIndex = 2;
    v.maWagnis = ini.ReadFloat(QStringLiteral("MAWagnis"), QStringLiteral("MAW"), 2);
    v.backupTage = i("BackupTage", 30);
    v.druckrand = ini.ReadFloat(kVor, QStringLiteral("Druckrand"), 0);
    v.druckrandLinks = ini.ReadFloat(kVor, QStringLiteral("DruckrandLinks"), 0);
    // 0, 1 and 2 are the accepted keys; anything else becomes 1, which is also the default for a
    // missing entry.
    v.lastschKey = i("LASTSCHKEY", 1);
    if (v.lastschKey < 0 || v.lastschKey > 2)
        v.lastschKey = 1;
    v.zahlscheinOrange = b("ZahlscheinOrange", true);
    v.zahlscheinLoc = b("ZahlscheinLOC", false);
    v.zahlscheinBetrag = b("ZahlscheinBetrag", true);
    v.barEinAus = b("CheckBoxBarEinAus", false);
    v.belegSueb = b("CheckBoxBelegSUEB", false);
    v.lieferanten = b("Lieferanten", false);
    v.liefObj = b("LiefObj", false);
    v.qif = readExport(ini, QStringLiteral("QIF-Export"), progDir);
    v.html = readExport(ini, QStringLiteral("HTML-Export"), progDir);
    v.csv = readExport(ini, QStringLiteral("CSV-Export"), progDir);
    v.ascii = readExport(ini, QStringLiteral("ASCII-Export"), progDir);
    // Two separators are possible. A missing entry gives the semicolon, while any stored text
    // other than ";" ends up as a comma.
    v.csvTrennz = ini.ReadString(QStringLiteral("CSV-Export"), QStringLiteral("Trennz"), QStringLiteral(";")) == u";"
                      ? QStringLiteral(";")
                      : QStringLiteral(",");
    v.textvIntern = ini.ReadBool(QStringLiteral("TEXTV"), QStringLiteral("INTERN"), true);
    v.textvPfad = ini.ReadString(QStringLiteral("TEXTV"), QStringLiteral("PFAD"), QString());
    // The lookup runs just when no path is stored. Its result becomes an ordinary setting, so the
    // next `write` saves it and later reads no longer need the callback.
    if (v.textvPfad.isEmpty() && wordPath)
        v.textvPfad = wordPath();
    v.nachweisPfad = ini.ReadString(kVor, QStringLiteral("NACHWEISPFAD"), nachweisPfad);
    v.tapiTelefonie = b("TAPITelefonie", false);
    v.tapiTreiber = i("TAPITreiber", 0);
    v.tapiTelefon = i("TAPITelefon", 0);
    v.tapiAmtsvorwahl = b("TAPIAmtsvorwahl", false);
    // Keeps the low byte, so the value lies in 0..255: a stored 300 becomes 44. `write` applies
    // the same mask.
    v.tapiAmtsvorwahlNr = i("TAPIAmtsvorwahlNR", 0) & 0xFF;
    return v;
}

// Mirrors `read` section by section. A new setting needs its line in both, with the same section,
// key and type. Values go out as they are in the struct, apart from the mask on the last one; the
// range checks happen on the next read.
void VoreinstellungenIni::write(IniFile& ini) const
{
    const auto b = [&](const char* key, bool value) { ini.WriteBool(kVor, QString::fromLatin1(key), value); };
    const auto i = [&](const char* key, int value) { ini.WriteInteger(kVor, QString::fromLatin1(key), value); };
    b("Buch-Auto-BEL", buchAutoBel);
    b("Buch-Text", buchText);
    b("Buch-Datum", buchDatum);
    b("KauszugNr", kauszugNr);
    b("BuchWarnDatum", buchWarnDatum);
    b("ClearBuchMask", clearBuchMask);
    ini.WriteString(kVor, QStringLiteral("BSOLLTEXT"), bSollText);
    ini.WriteString(kVor, QStringLiteral("ESOLLTEXT"), eSollText);
    b("Terminfenster", terminfenster);
    b("TermineOutlook", termineOutlook);
    ini.WriteString(kVor, QStringLiteral("Kalenderprogramm"), kalenderProgramm);
    i("SUCHMONATE", suchMonateIndex);
    ini.WriteFloat(QStringLiteral("MAWagnis"), QStringLiteral("MAW"), maWagnis);
    i("BackupTage", backupTage);
    ini.WriteFloat(kVor, QStringLiteral("Druckrand"), druckrand);
    ini.WriteFloat(kVor, QStringLiteral("DruckrandLinks"), druckrandLinks);
    i("LASTSCHKEY", lastschKey);
    b("ZahlscheinOrange", zahlscheinOrange);
    b("ZahlscheinLOC", zahlscheinLoc);
    b("ZahlscheinBetrag", zahlscheinBetrag);
    b("CheckBoxBarEinAus", barEinAus);
    b("CheckBoxBelegSUEB", belegSueb);
    b("Lieferanten", lieferanten);
    b("LiefObj", liefObj);
    writeExport(ini, QStringLiteral("QIF-Export"), qif);
    writeExport(ini, QStringLiteral("HTML-Export"), html);
    writeExport(ini, QStringLiteral("CSV-Export"), csv);
    writeExport(ini, QStringLiteral("ASCII-Export"), ascii);
    ini.WriteString(QStringLiteral("CSV-Export"), QStringLiteral("Trennz"), csvTrennz);
    ini.WriteBool(QStringLiteral("TEXTV"), QStringLiteral("INTERN"), textvIntern);
    ini.WriteString(QStringLiteral("TEXTV"), QStringLiteral("PFAD"), textvPfad);
    ini.WriteString(kVor, QStringLiteral("NACHWEISPFAD"), nachweisPfad);
    b("TAPITelefonie", tapiTelefonie);
    i("TAPITreiber", tapiTreiber);
    i("TAPITelefon", tapiTelefon);
    b("TAPIAmtsvorwahl", tapiAmtsvorwahl);
    i("TAPIAmtsvorwahlNR", tapiAmtsvorwahlNr & 0xFF);
}

// Copies a selection; settings without a line here reach TVars by no other way in this struct. The
// months are translated on the way: the struct holds the combo index, TVars the number of months,
// so index 2 arrives as 3.
void VoreinstellungenIni::copyToVars(TVars& vars) const
{
    vars.BuchWarnDatum = buchWarnDatum;
    vars.ClearBuchMask = clearBuchMask;
    vars.TermineOutlook = termineOutlook;
    vars.SuchMonate = suchMonate(suchMonateIndex);
    vars.BackupTage = backupTage;
    vars.Druckrand = druckrand;
    vars.DruckrandLinks = druckrandLinks;
    vars.LiefObj = liefObj;
    vars.TapiTelefonie = tapiTelefonie;
    vars.TapiTreiber = tapiTreiber;
    vars.TapiTelefon = tapiTelefon;
    vars.TapiAmtsvorwahl = tapiAmtsvorwahl;
    vars.TapiAmtsvorwahlNr = tapiAmtsvorwahlNr;
}

// --- STATUS ----------------------------------------------------------------------------------------

const std::array<const char*, 10> VoreinstellungenStatus::ListColumns = {
    "ANREDE", "BANREDE", "TITEL", "KATEGOR", "ABUTEXTE", "EBUTEXTE", "UBUTEXTE", "OART", "EART", "TERMBEAR"};

// Exact, case-sensitive comparison. An unknown name throws instead of returning a marker, since
// the result is used directly as an index into `listen`.
int VoreinstellungenStatus::listIndex(const char* column)
{
    for (size_t i = 0; i < ListColumns.size(); ++i)
        if (qstrcmp(ListColumns[i], column) == 0)
            return int(i);
    throw std::invalid_argument(std::string("unknown list column ") + column);
}

void VoreinstellungenStatus::lock(db::Connection& c, int64_t nr)
{
    // Holding the row in the running transaction is what editing it means here: a second
    // workstation with the preferences open meets a lock conflict under nowait.
    db::Query q(c, QStringLiteral("SELECT NR FROM STATUS WHERE NR = :NR WITH LOCK"));
    // The row is locked as it is fetched, so the query has to be run although its result is not
    // used. A number that matches no row is not reported.
    q.bind("NR", nr);
    (void)q.execFirst();
}

// The lock is identified by the table name and the row number as text. The caller owns the
// returned object and has to keep it as long as the window is open.
std::unique_ptr<db::Zeilensperre> VoreinstellungenStatus::sperren(db::Connection& c, int64_t nr)
{
    return db::Zeilensperre::nehmen(c, QStringLiteral("STATUS"), QString::number(nr));
}

// Takes the row with the lowest NR, the same one that the updates with MIN(NR) address. An empty
// table throws, because there would be no row for `write` to update.
VoreinstellungenStatus VoreinstellungenStatus::read(db::Connection& c)
{
    VoreinstellungenStatus s;
    {
        // The inner block ends this query before lock() runs its own statement on the same
        // connection.
        db::Query q(c, QStringLiteral("SELECT * FROM STATUS ORDER BY NR"));
        if (!q.execFirst())
            throw db::DbError(QStringLiteral("Die Tabelle STATUS enthält keine Einstellungen."));
        s.nr = q.asInt("NR");
        // NULL leaves the optional empty, which keeps "not chosen yet" apart from a stored 0;
        // `write` turns it back into NULL.
        if (!q.isNull("ISTBUCHHALTUNG"))
            s.istBuchhaltung = int(q.asInt("ISTBUCHHALTUNG"));
        s.verwWww = q.asString("VERWWWW");
        s.alleObjekteZeigen = q.isNull("ALLEOBJEKTEZEIGEN") ? 1 : int(q.asInt("ALLEOBJEKTEZEIGEN"));
        // Two places when the column says 2, three for every other content.
        s.abrNachkommastellen = q.asInt("ABRNACHKOMMASTELLEN") == 2 ? 2 : 3;
        // Columns count from 1, the array from 0. Four places are enough for a percentage with two
        // decimals: 19 % is 0.1900, held as 1900 units.
        for (int i = 0; i < 8; ++i)
            s.mwstSatz[size_t(i)] = q.asDecimal(QStringLiteral("MWSTSATZ%1").arg(i + 1)).rescaled(4);
        for (int i = 0; i < 3; ++i) {
            s.mahnGeb[size_t(i)] = q.asDecimal(QStringLiteral("MAHNGEB%1").arg(i + 1)).rescaled(2);
            s.mahnTage[size_t(i)] = int(q.asInt(QStringLiteral("MAHNTAGE%1").arg(i + 1)));
        }
        s.mahnenAb = q.asDecimal(QStringLiteral("MAHNENAB")).rescaled(2);
        s.sollTag = int(q.asInt("SOLLTAG", 1));
        s.verwTel2 = q.asString("VERWTEL2");
        s.geldSymbol = q.asString("GELDSYMBOL");
        s.warGeldSymbol = q.asString("WARGELDSYMBOL");
        // Each list is one text column with an entry per line. Sorting without regard to case
        // gives the order that InSortierteListe relies on when it looks for a place.
        for (size_t i = 0; i < ListColumns.size(); ++i) {
            s.listen[i] = linesOf(q.asString(QString::fromLatin1(ListColumns[i])));
            s.listen[i].sort(Qt::CaseInsensitive);
        }
    }
    // Taken in the same transaction as the values above. If the lock fails with an exception, the
    // caller gets no settings to edit.
    lock(c, s.nr);
    return s;
}

// Updates the row named by `nr`, so the struct should come from `read`; a default one addresses
// row 1. The change becomes permanent with the caller's commit, which also ends the row lock.
void VoreinstellungenStatus::write(db::Connection& c) const
{
    // Column and parameter share a name, giving "ANREDE = :ANREDE, BANREDE = :BANREDE" and so on.
    // The bind loop below walks the same array, so the statement and its parameters cannot drift
    // apart.
    QStringList sets;
    for (const char* column : ListColumns)
        sets << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(column)); // the routine's own names
    db::Query u(c, QStringLiteral("UPDATE STATUS SET ISTBUCHHALTUNG = :IB, VERWWWW = :VW, ALLEOBJEKTEZEIGEN = :AO, "
                                  "ABRNACHKOMMASTELLEN = :AN, MWSTSATZ1 = :M1, MWSTSATZ2 = :M2, MWSTSATZ3 = :M3, "
                                  "MWSTSATZ4 = :M4, MWSTSATZ5 = :M5, MWSTSATZ6 = :M6, MWSTSATZ7 = :M7, "
                                  "MWSTSATZ8 = :M8, MAHNGEB1 = :G1, MAHNGEB2 = :G2, MAHNGEB3 = :G3, "
                                  "MAHNTAGE1 = :T1, MAHNTAGE2 = :T2, MAHNTAGE3 = :T3, MAHNENAB = :AB, "
                                  "SOLLTAG = :ST, VERWTEL2 = :VT, GELDSYMBOL = :GS, WARGELDSYMBOL = :WS, %1 "
                                  "WHERE NR = :NR")
                       .arg(sets.join(u", ")));
    if (istBuchhaltung)
        u.bind("IB", *istBuchhaltung);
    else
        u.bindNull("IB");
    u.bind("VW", verwWww).bind("AO", alleObjekteZeigen).bind("AN", abrNachkommastellen);
    // The parameters M1 to M8 belong to the array positions 0 to 7; the fees and days below are
    // shifted in the same way.
    for (int i = 0; i < 8; ++i)
        u.bind(QStringLiteral("M%1").arg(i + 1), mwstSatz[size_t(i)]);
    for (int i = 0; i < 3; ++i) {
        u.bind(QStringLiteral("G%1").arg(i + 1), mahnGeb[size_t(i)]);
        u.bind(QStringLiteral("T%1").arg(i + 1), mahnTage[size_t(i)]);
    }
    u.bind("AB", mahnenAb).bind("ST", sollTag).bind("VT", verwTel2).bind("GS", geldSymbol).bind("WS", warGeldSymbol);
    // The entries go back as lines separated by CR LF, in the order they have in the list. An
    // entry that itself contains a line break would come back as two.
    for (size_t i = 0; i < ListColumns.size(); ++i)
        u.bind(QString::fromLatin1(ListColumns[i]), listen[i].join(QStringLiteral("\r\n")));
    u.bind("NR", nr);
    u.exec();
}

// The currency symbols, the second telephone number, VERWWWW and SOLLTAG are not copied here.
void VoreinstellungenStatus::copyToVars(TVars& vars) const
{
    // 255 marks in TVars that no choice was made, where the struct has an empty optional.
    vars.IstBuchhaltung = istBuchhaltung.value_or(255);
    vars.AlleObjekteZeigen = alleObjekteZeigen == 1;
    vars.AbrNachkommastellen = abrNachkommastellen;
    // TVars counts the rates from 1: rate 1 moves from position 0 here to position 1 there, and
    // its position 0 stays untouched.
    for (int i = 0; i < 8; ++i)
        vars.MwstSatz[size_t(i + 1)] = mwstSatz[size_t(i)].toDouble();
    vars.MahnGeb1 = mahnGeb[0].toDouble();
    vars.MahnGeb2 = mahnGeb[1].toDouble();
    vars.MahnGeb3 = mahnGeb[2].toDouble();
    vars.MahnTage1 = mahnTage[0];
    vars.MahnTage2 = mahnTage[1];
    vars.MahnTage3 = mahnTage[2];
    vars.MahnenAb = mahnenAb.toDouble();
    // Every call puts a new list object in place and destroys the old one, so a pointer or
    // reference kept to the former list dangles afterwards. TERMBEAR is the one list column
    // without a copy.
    const auto set = [this](std::unique_ptr<QStringList>& target, const char* column) {
        target = std::make_unique<QStringList>(listen[size_t(listIndex(column))]);
    };
    set(vars.Anreden, "ANREDE");
    set(vars.BriefAnreden, "BANREDE");
    set(vars.Titel, "TITEL");
    set(vars.Kategorien, "KATEGOR");
    set(vars.AusgabeTexte, "ABUTEXTE");
    set(vars.EinnahmeTexte, "EBUTEXTE");
    set(vars.UmbuchungsTexte, "UBUTEXTE");
    set(vars.ObjektArten, "OART");
    set(vars.EinheitArten, "EART");
}

bool ExportProgrammStarten(const VoreinstellungenIni::Export& e, const QString& datei)
{
    // Nothing to start counts as success, so false is left for a failed start.
    if (!e.start || e.programm.trimmed().isEmpty())
        return true;
    // The file name is passed as an argument of its own and needs no quotes even with spaces. The
    // program runs detached: true says that it started, not that it has finished with the file.
    return QProcess::startDetached(e.programm.trimmed(), {datei});
}

// --- Numbers ---------------------------------------------------------------------------------------

std::optional<db::Decimal> ProzentZuAnteil(const QString& text)
{
    // "19,00" becomes "19.00" and is read as 1900 units with scale 2. Raising the scale to 4 makes
    // it 0.1900; "7" gives 7 units with scale 2, so 0.07, and is then brought to four places.
    const std::optional<QString> plain = germanNumber(text);
    if (!plain)
        return std::nullopt;
    db::Decimal percent;
    // Text that passed the character check can still be refused by the decimal parser; the caller
    // then sees the same nullopt as for other unreadable input.
    try {
        percent = db::Decimal::fromString(*plain);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Percent to fraction moves the point two places: exact, no rounding.
    const db::Decimal fraction{percent.units, percent.scale + 2};
    // The limit of 18 places is tested before rescaling, so a percentage may have up to 16
    // decimals. Those beyond the second do not survive the step to four places.
    return fraction.scale > 18 ? std::nullopt : std::optional<db::Decimal>(fraction.rescaled(4));
}

QString AnteilZuProzentText(const db::Decimal& anteil)
{
    // Reads the same units with two places instead of four, which multiplies by 100 without
    // arithmetic: 0.19 is 1900 units and becomes "19,00", 0.07 becomes "7,00".
    const db::Decimal percent{anteil.rescaled(4).units, 2};
    QString text = percent.toString();
    text.replace(u'.', u',');
    return text;
}

int ErsterUngueltigerSatz(const std::array<std::optional<db::Decimal>, 8>& anteile)
{
    for (int i = 0; i < 8; ++i) {
        const auto& a = anteile[size_t(i)];
        // 10000 units are 100 %, which is still allowed, as is 0 %. The number returned counts
        // from 1 so that 0 stays free for "no invalid rate".
        if (!a || a->units < 0 || a->rescaled(4).units > 10000)
            return i + 1;
    }
    return 0;
}

bool GenauEinSatz19(const std::array<std::optional<db::Decimal>, 8>& anteile)
{
    int count = 0;
    // Comparing at four places makes 0.19 and 0.1900 count alike. Unreadable rates are skipped, so
    // ErsterUngueltigerSatz has to report them separately.
    for (const auto& a : anteile)
        if (a && a->rescaled(4).units == 1900)
            ++count;
    return count == 1;
}

std::optional<double> DruckrandWert(const QString& text)
{
    const std::optional<QString> plain = germanNumber(text);
    if (!plain)
        return std::nullopt;
    bool ok = false;
    // This conversion expects a decimal point whatever the system language, which is why the text
    // goes through germanNumber first: "-2,5" arrives as "-2.5". No range is checked.
    const double value = plain->toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// --- Pick lists and share fields -----------------------------------------------------------------

void InSortierteListe(QStringList& list, const QString& entry)
{
    // The list must already be sorted without regard to case. Equal entries are passed over, so a
    // duplicate is kept and lands behind the existing one: "bank" goes into Arzt, Bank, Notar at
    // position 2.
    int i = 0;
    while (i < list.size() && QString::compare(list.at(i), entry, Qt::CaseInsensitive) <= 0)
        ++i;
    list.insert(i, entry);
}

bool KategorieInGebrauch(db::Connection& c, const QString& kategorie)
{
    // One matching row is enough to answer, so the search asks for the first and does not count.
    db::Query q(c, QStringLiteral("SELECT FIRST 1 KNR FROM LIEFERAN WHERE BRANCHE = :SB"));
    q.bind("SB", kategorie.left(30));
    return q.execFirst();
}

// Overwrites exactly five consecutive lines and leaves the others as they are. With the caption
// "03 - Wohnfläche" the first resident line becomes "166;B-Anteil1;03 - Wohnfläche;Anteil1".
void AnteilFelderSetzen(QStringList& hefelder, bool bewohner, const std::array<QString, 5>& captions)
{
    const int firstLine = bewohner ? 68 : 108;
    const int firstNumber = bewohner ? 166 : 171;
    const QString prefix = bewohner ? QStringLiteral("B-Anteil") : QStringLiteral("E-Anteil");
    // Grows a short list to at least 73 or 113 lines, so that the assignments below stay within
    // it.
    while (hefelder.size() <= firstLine + 4)
        hefelder << QString();
    for (int i = 0; i < 5; ++i) {
        const QString head = QStringLiteral("%1;%2%3;").arg(firstNumber + i).arg(prefix).arg(i + 1);
        const QString& caption = captions[size_t(i)];
        // The caption is joined with + and not through arg, so a percent sign followed by a digit
        // in a key's name stays plain text.
        hefelder[firstLine + i] = caption.isEmpty()
                                      ? QString(head + QStringLiteral("Keine Zuordnung, Schalter Anteile drücken"))
                                      : QString(head + caption + QStringLiteral(";Anteil%1").arg(i + 1));
    }
}

// Residents have the slots 1 to 49, owners 50 to 99. Index 2 therefore means slot 3 ("03 - ...")
// for residents and slot 52 for owners.
std::array<QString, 5> AnteilCaptions(bool bewohner, const std::array<int, 5>& indices,
                                      const std::function<QString(int slot)>& schluesselBez)
{
    std::array<QString, 5> captions;
    const int first = bewohner ? 1 : 50;
    const int count = bewohner ? 49 : 50;
    for (size_t i = 0; i < 5; ++i) {
        const int index = indices[i];
        // An index outside the group leaves the caption empty, which AnteilFelderSetzen shows as
        // no assignment.
        if (index < 0 || index >= count)
            continue;
        const int slot = first + index;
        // Without a callback the caption is still "03 - " and not empty, so the field counts as
        // assigned.
        captions[i] = QStringLiteral("%1 - %2").arg(slot, 2, 10, QChar(u'0')).arg(schluesselBez ? schluesselBez(slot) : QString());
    }
    return captions;
}

QString FeldzuordnungsDatei(const QString& progDir)
{
    return progDir + QStringLiteral("hefelder_.lst");
}

// The order protects the content: the file is deleted after the commit, so an error before that
// leaves it for another try. The commit covers everything pending on this connection and releases
// a lock taken on the STATUS row, which the caller then has to take again.
void FeldzuordnungAktualisieren(db::Connection& c, const QString& progDir)
{
    QFile file(FeldzuordnungsDatei(progDir));
    // A missing or unreadable file throws here, before the database is touched.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(file.fileName()).toStdString());
    const QString text = decodeUtf8OrWindows1252(file.readAll());
    // Closed before the deletion below, since Windows does not remove a file that is still open.
    file.close();
    db::Query u(c, QStringLiteral("UPDATE STATUS SET HEFELDER = :T WHERE NR = (SELECT MIN(NR) FROM STATUS)"));
    u.bind("T", text);
    u.exec();
    c.commitRetaining();
    QFile::remove(file.fileName());
}

} // namespace kovaro
