/*
 * Puts finished statements out recipient by recipient, as print, as PDF or as PDF with an archive
 * record. The path starts with rows read from NKMASTER, which become recipient lines carrying a
 * mail or fax mark; an output run takes such lines back, picks those that fit its output and looks
 * up the row again by account number. Ordinary and heating-cost statements share one loop and
 * differ in the row source and in how a further owner address is switched in. That switch is a
 * database update living just as long as one output, so it is undone before the run commits.
 * Device, progress and print steps are handed in by the caller.
 */
#include "statements/abr_ausgabe.h"

#include "documents/nachweis_satz.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/safe_file_name.h"
#include "statements/anschrift.h"

#include <QFile>
#include <QFileInfo>

namespace kovaro {

using db::Query;

// In mode 2 the report depends on the part alone: owners get TEBGetrennt, residents the same
// TBewAbrPr as mode 1. `hausArt` decides in modes 3 and 5, and `bewohnerTeil` has no effect
// outside mode 2. An unknown mode gives an empty type.
QString AbrBerichtTyp(int modus, int hausArt, bool bewohnerTeil)
{
    const bool gemischt = hausArt == 2;
    switch (modus) {
    case 1:
        return QStringLiteral("TBewAbrPr");
    case 2:
        return bewohnerTeil ? QStringLiteral("TBewAbrPr") : QStringLiteral("TEBGetrennt");
    case 3:
        return gemischt ? QStringLiteral("TEBGemeinsam") : QStringLiteral("TEigAbrPr");
    case 4:
        return QStringLiteral("TWiplNurEig");
    case 5:
        return gemischt ? QStringLiteral("TWiplEB") : QStringLiteral("TEigWiplPr");
    case 10:
        return QStringLiteral("THeizKDlg");
    default:
        return QString();
    }
}

// Calls `drucken` once per report and in order. Mode 10 and unknown modes end in the default
// branch and print nothing.
void AbrDruckAblauf(int modus, int hausArt, const AbrDruckFrage& bewohnerFragen,
                    const std::function<void(const AbrDruckSchritt&)>& drucken)
{
    switch (modus) {
    case 1:
        drucken({AbrBerichtTyp(1, hausArt), NkMasterAuswahl::Alle, true, false});
        return;
    case 2:
        drucken({AbrBerichtTyp(2, hausArt), NkMasterAuswahl::Eigentuemer, false, false});
        // The question comes after the owners' step has returned, and is put just in houses of
        // kind 2. Without a callback, or when it answers no, the residents' report is left out.
        if (hausArt == 2 && bewohnerFragen && bewohnerFragen())
            drucken({AbrBerichtTyp(2, hausArt, true), NkMasterAuswahl::Bewohner, true, true});
        return;
    case 3:
    case 4:
    case 5:
        drucken({AbrBerichtTyp(modus, hausArt), NkMasterAuswahl::Alle, false, false});
        return;
    default:
        return;
    }
}

// The number follows the first double tab: in "200001 WE1" + two tabs + "57" the tabs start at
// index 10, so the text from index 12 gives 57. No double tab, or a tail that is no number, gives
// -1; 0 counts as a number, and the output loop tests for >= 0 accordingly.
int AdressbuchNrDerZeile(const QString& zeile)
{
    const qsizetype tabs = zeile.indexOf(QStringLiteral("\t\t"));
    if (tabs < 0)
        return -1;
    bool ok = false;
    const int nr = zeile.mid(tabs + 2).trimmed().toInt(&ok);
    return ok ? nr : -1;
}

// Counterpart of AdressbuchNrDerZeile: the same example gives "200001 WE1". A line without the
// double tab comes back unchanged.
QString ZeileOhneAdressbuch(const QString& zeile)
{
    const qsizetype tabs = zeile.indexOf(QStringLiteral("\t\t"));
    return tabs < 0 ? zeile : zeile.left(tabs);
}

bool ZeileGehoertZuAusgabe(const QString& zeile, int ausgabe)
{
    const AusgabeArt art = AusgabeArtDerZeile(zeile);
    switch (ausgabe) {
    // Archive records take every line whatever its mark; the other outputs take the lines marked
    // for them, so one list can be worked off by mail, fax and printer in turn without doubling a
    // recipient.
    case kAusgabeNachweise:
        return true;
    case kAusgabeEMail:
        return art == AusgabeArt::EMail;
    case kAusgabeFax:
        return art == AusgabeArt::Fax;
    case kAusgabeDrucken:
        return art == AusgabeArt::Drucken;
    default:
        return false;
    }
}

namespace {

// Needs a query over kNkMasterSpalten, standing on a row. `vname` is not filled here; the output
// loop reads it for heating-cost rows, which come from another source.
AbrAusgabeZeile ausgabeZeileAus(const Query& q)
{
    AbrAusgabeZeile z;
    z.knr = int(q.asInt(QStringLiteral("KNR")));
    z.knrStr = q.asString(QStringLiteral("KNRSTR")).trimmed();
    z.kbez = q.asString(QStringLiteral("KBEZ")).trimmed();
    z.name = q.asString(QStringLiteral("NAME")).trimmed();
    z.email = q.asString(QStringLiteral("EMAIL")).trimmed();
    z.fax = q.asString(QStringLiteral("FAX")).trimmed();
    z.ihrAbrVon = q.asDate(QStringLiteral("IHRABRVON"));
    z.ihrAbrBis = q.asDate(QStringLiteral("IHRABRBIS"));
    z.mailNichtErlaubt = q.asString(QStringLiteral("MAILNICHTERLAUBT")) == u'J';
    return z;
}

/// The row's columns, and whether its person has a mail address without allowing mail: the row
/// then holds no address, and the recipient is told why.
const QString kNkMasterSpalten = QStringLiteral(
    "KNR, KNRSTR, KBEZ, NAME, EMAIL, FAX, IHRABRVON, IHRABRBIS, "
    "iif(exists (select 1 from bewohner b where b.ONR = nkmaster.ONR and b.KNR = nkmaster.KNR "
    "and coalesce(trim(b.BEMAIL), '') <> '' and coalesce(b.EMAIL_JA, 'N') <> 'J') "
    "or exists (select 1 from eigentuemer e join eigadr a on a.EIGNR = e.EIGNR where e.ONR = nkmaster.ONR "
    "and e.KNR = nkmaster.KNR and coalesce(trim(a.EEMAIL), '') <> '' and coalesce(a.EMAIL_JA, 'N') <> 'J'), 'J', 'N') "
    "as MAILNICHTERLAUBT");

// Reads the row afresh for one account; a missing row gives nullopt, which makes the output loop
// pass over that line.
std::optional<AbrAusgabeZeile> nkMasterZeile(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("select %1 from nkmaster where ONR=:IONR and KNR=:KNR").arg(kNkMasterSpalten));
    q.bind("IONR", onr).bind("KNR", knr);
    if (!q.execFirst())
        return std::nullopt;
    AbrAusgabeZeile z = ausgabeZeileAus(q);
    q.close();
    return z;
}

/// Characters the PDF names drop besides those below code 32: the blank, " * . / : < > ? \ |.
QString ausgabeDateiTeil(const QString& text)
{
    // The blanks go first, so "12 A" enters the cleaning as "12A".
    QString ohneLeer = text;
    ohneLeer.remove(u' ');
    const QString sauber = SafeFileName(ohneLeer);
    // "unbenannt" as the result counts as the placeholder for a text with nothing left, unless the
    // input held that word itself. The file name then gets an empty part instead of the
    // placeholder.
    return sauber == QStringLiteral("unbenannt") && !ohneLeer.contains(QStringLiteral("unbenannt")) ? QString() : sauber;
}

// This word opens both the subject and the file name. Mode 2 covers two kinds of statement, so
// there the account number decides: 200003 gives "WEG-Abrechnung", 12 gives "NK-Abrechnung". An
// unknown mode gives an empty word.
QString artWort(int abrModus, int knr)
{
    switch (abrModus) {
    case 1:
        return QStringLiteral("NK-Abrechnung");
    case 2:
        return knr > 199999 ? QStringLiteral("WEG-Abrechnung") : QStringLiteral("NK-Abrechnung");
    case 3:
        return QStringLiteral("WEG-Abrechnung");
    case 4:
    case 5:
        return QStringLiteral("Wirtschaftsplan");
    case 10:
        return QStringLiteral("Heizkostenabrechnung");
    case 200:
        return QStringLiteral("Haushaltsnahe_Dienstleistungen");
    default:
        return QString();
    }
}

/// The address block of a statement row, set to a further owner address for one output and given
/// back on every way out.
class AdressblockLeihe
{
public:
    // If either the statement row or the address `eignr` is not found, the constructor leaves
    // without writing; the output then runs with the row's own address block, and the destructor
    // has nothing to give back.
    AdressblockLeihe(db::Connection& conn, int onr, int knr, int eignr) : m_conn(conn), m_onr(onr), m_knr(knr)
    {
        Query alt(conn, QStringLiteral("select STRASSE, PLZ_ORT, ADR_1, ADR_2, ANREDE, NAME, NAME_2, BRIEF_ANREDE "
                                       "from nkmaster where ONR=:IONR and KNR=:KNR"));
        alt.bind("IONR", onr).bind("KNR", knr);
        if (!alt.execFirst())
            return;
        m_alt = lesen(alt);
        alt.close();
        Query adr(conn, QStringLiteral("select ENAME, EVNAME, ETITEL, EANREDE, EBRIEFAN, ENAME2, EVNAME2, ETITEL2, "
                                       "EANREDE2, EBRIEFAN2, ESTR, EPLZORT from eigadr where EIGNR=:EIGNR"));
        adr.bind("EIGNR", eignr);
        if (!adr.execFirst())
            return;
        AnschriftZeile a;
        a.Name = adr.asString(QStringLiteral("ENAME")).trimmed();
        a.VName = adr.asString(QStringLiteral("EVNAME")).trimmed();
        a.Titel = adr.asString(QStringLiteral("ETITEL")).trimmed();
        a.Anrede = adr.asString(QStringLiteral("EANREDE")).trimmed();
        a.BriefAn = adr.asString(QStringLiteral("EBRIEFAN")).trimmed();
        a.Name2 = adr.asString(QStringLiteral("ENAME2")).trimmed();
        a.VName2 = adr.asString(QStringLiteral("EVNAME2")).trimmed();
        a.Titel2 = adr.asString(QStringLiteral("ETITEL2")).trimmed();
        a.Anrede2 = adr.asString(QStringLiteral("EANREDE2")).trimmed();
        a.BriefAn2 = adr.asString(QStringLiteral("EBRIEFAN2")).trimmed();
        a.Str = adr.asString(QStringLiteral("ESTR")).trimmed();
        a.PLZOrt = adr.asString(QStringLiteral("EPLZORT")).trimmed();
        adr.close();
        // Starting from the stored block keeps the old value of any field BuildAnschrift does not
        // touch. NAME_2 is emptied first so that the second name of the previous addressee cannot
        // remain under the new one.
        NkMasterAnschrift neu = *m_alt;
        neu.NAME_2.clear();
        BuildAnschrift(a, neu);
        schreiben(neu);
        // Set after the update has succeeded. Should the update throw, the object was never
        // completed and its destructor does not run.
        m_geliehen = true;
    }
    ~AdressblockLeihe()
    {
        if (!m_geliehen)
            return;
        // An exception leaving a destructor would end the program, so a failed write stops here.
        try {
            schreiben(*m_alt);
        } catch (...) {
            // The output failed already; the caller's error rolls the transaction back.
        }
    }
    AdressblockLeihe(const AdressblockLeihe&) = delete;
    AdressblockLeihe& operator=(const AdressblockLeihe&) = delete;

private:
    // Takes the values untrimmed, unlike the address fields above, so that giving back writes
    // exactly what was read.
    static NkMasterAnschrift lesen(const Query& q)
    {
        NkMasterAnschrift a;
        a.STRASSE = q.asString(QStringLiteral("STRASSE"));
        a.PLZ_ORT = q.asString(QStringLiteral("PLZ_ORT"));
        a.ADR_1 = q.asString(QStringLiteral("ADR_1"));
        a.ADR_2 = q.asString(QStringLiteral("ADR_2"));
        a.ANREDE = q.asString(QStringLiteral("ANREDE"));
        a.NAME = q.asString(QStringLiteral("NAME"));
        a.NAME_2 = q.asString(QStringLiteral("NAME_2"));
        a.BRIEF_ANREDE = q.asString(QStringLiteral("BRIEF_ANREDE"));
        return a;
    }
    // Serves both lending and giving back, always with all eight columns. It does not commit: the
    // borrowed block exists within the open transaction and must be replaced before anything
    // commits.
    void schreiben(const NkMasterAnschrift& a)
    {
        Query u(m_conn, QStringLiteral("update nkmaster set STRASSE=:STR, PLZ_ORT=:PLZ, ADR_1=:A1, ADR_2=:A2, ANREDE=:ANR, "
                                       "NAME=:NAM, NAME_2=:NAM2, BRIEF_ANREDE=:BRIEF where ONR=:IONR and KNR=:KNR"));
        u.bind("STR", a.STRASSE).bind("PLZ", a.PLZ_ORT).bind("A1", a.ADR_1).bind("A2", a.ADR_2).bind("ANR", a.ANREDE);
        u.bind("NAM", a.NAME).bind("NAM2", a.NAME_2).bind("BRIEF", a.BRIEF_ANREDE).bind("IONR", m_onr).bind("KNR", m_knr);
        u.exec();
    }

    db::Connection& m_conn;
    int m_onr, m_knr;
    // Empty until the statement row has been read; holds the value once `m_geliehen` is true.
    std::optional<NkMasterAnschrift> m_alt;
    bool m_geliehen = false;
};

/// The owner's address number switched for one heating-cost output and set back on every way out.
class EigNrWechsel
{
public:
    // Heating-cost output switches the owner's EIGNR itself instead of the address texts in
    // NKMASTER. Without an owner row for the account nothing is changed.
    EigNrWechsel(db::Connection& conn, int onr, int knr, int eignr) : m_conn(conn), m_onr(onr), m_knr(knr)
    {
        Query alt(conn, QStringLiteral("select EIGNR from eigentuemer where ONR=:IONR and KNR=:KNR"));
        alt.bind("IONR", onr).bind("KNR", knr);
        if (!alt.execFirst())
            return;
        // Kept as the database value rather than converted to a number, so the same value can be
        // bound again when setting back.
        m_alt = alt.value(QStringLiteral("EIGNR"));
        alt.close();
        setzen(db::DbValue(int64_t(eignr)));
        m_gewechselt = true;
    }
    ~EigNrWechsel()
    {
        if (!m_gewechselt)
            return;
        try {
            setzen(m_alt);
        } catch (...) {
            // Setting back failed: drop the whole uncommitted work rather than keep the switch.
            try {
                // The rollback can throw too, and this may already be running during another
                // exception; hence the inner catch.
                m_conn.rollbackRetaining();
            } catch (...) {
            }
        }
    }
    EigNrWechsel(const EigNrWechsel&) = delete;
    EigNrWechsel& operator=(const EigNrWechsel&) = delete;

private:
    void setzen(const db::DbValue& v)
    {
        Query u(m_conn, QStringLiteral("update eigentuemer set EIGNR=:EIGNR where ONR=:IONR and KNR=:KNR"));
        u.bind("EIGNR", v).bind("IONR", m_onr).bind("KNR", m_knr).exec();
    }

    db::Connection& m_conn;
    int m_onr, m_knr;
    db::DbValue m_alt;
    bool m_gewechselt = false;
};

/// `AusgabeEmpfaenger`: one output of one line with its row; true when something was produced.
bool ausgabeEmpfaenger(db::Connection& conn, const AbrAusgabeAuftrag& a, const AbrAusgabeZeile& row, const QString& zeile,
                       bool heizkosten, AbrAusgabeGeraet& geraet, AbrAusgabeErgebnis& e)
{
    // The address number is for the program; remark and list of chosen recipients show the line
    // without it.
    const QString ohne = ZeileOhneAdressbuch(zeile);
    // Printing leaves no file, so it is counted but adds nothing to `gewaehlt` or `dateien`, and
    // no archive record is made.
    if (a.ausgabe == kAusgabeDrucken) {
        if (!geraet.drucken(a.onr, row.knr))
            return false;
        ++e.anzahl;
        return true;
    }
    // Heating-cost runs use the texts of mode 10 whatever mode the order carries.
    const NachweisTextSatz t = NachweisTexte(heizkosten ? 10 : a.abrModus, row, ohne, a.nachweisPfad, a.jetzt);
    // The proposed name can repeat within a run: two lines of account 200001 with different
    // address numbers share the row, and `a.jetzt` is the same for all, so both propose one path.
    // From here on `pfad`, not `t.pfad`, is the real file.
    const QString pfad = UniqueFilePath(t.pfad);
    if (!geraet.pdfExportieren(a.onr, row.knr, pfad))
        return false;
    // Reached after a successful export, so for PDF outputs the count and both lists grow together
    // and entry i of one belongs to entry i of the other.
    ++e.anzahl;
    e.gewaehlt << ohne;
    e.dateien << pfad;
    // Mail and fax stop at the file and its entry in the result; the record with its portal
    // details belongs to the archive output.
    if (a.ausgabe == kAusgabeNachweise) {
        AutoNachweis n;
        n.datum = a.jetzt.date();
        n.zeit = a.jetzt.time();
        n.betreff = t.betreff;
        n.bemerkung = t.bemerkung;
        n.dokument = pfad;
        n.ordner = a.ordnerNr;
        n.objekt = a.onr;
        n.knr = row.knr;
        if (a.veroeffentlichen) {
            n.portal = true;
            if (heizkosten) {
                n.portalKategorie = QStringLiteral("Heizkostenabrechnung");
            } else {
                // Accounts above 199999 are split by mode: 4 and 5 give "Wirtschaftsplan", the
                // others "Hausgeldabrechnung". Lower accounts get "Nebenkostenabrechnung" in every
                // mode.
                n.portalKategorie = row.knr > 199999 ? (a.abrModus == 4 || a.abrModus == 5 ? QStringLiteral("Wirtschaftsplan")
                                                                                            : QStringLiteral("Hausgeldabrechnung"))
                                                     : QStringLiteral("Nebenkostenabrechnung");
                // Account 200001 in mode 5 with year 2023 becomes "Wirtschaftsplan 2023.pdf". Mode
                // 200 changes the document name but keeps the category chosen by account number.
                n.portalDokument = a.abrModus == 200
                                       ? QStringLiteral("Ausweis Haushaltsnahe Dienstleistungen %1.pdf").arg(a.periodenJahr)
                                       : QStringLiteral("%1 %2.pdf").arg(n.portalKategorie).arg(a.periodenJahr);
            }
        }
        // Written on the same connection as the address switch; the commit comes from the public
        // functions once the loop has ended.
        NachweisAutomatischAnlegen(conn, n);
    }
    return true;
}

using ZeilenQuelle = std::function<std::optional<AbrAusgabeZeile>(int knr)>;

// Works the lines in list order. `quelle` delivers the row for an account and `heizkosten` selects
// the kind of address switch. Exceptions pass through after the layout is closed and a running
// switch is undone.
AbrAusgabeErgebnis ausgabeSchleife(db::Connection& conn, const AbrAusgabeAuftrag& a, AbrAusgabeGeraet& geraet,
                                   const AbrFortschritt& fortschritt, bool heizkosten, const ZeilenQuelle& quelle)
{
    AbrAusgabeErgebnis e;
    if (!geraet.layoutLaden(a.layoutNr))
        return e;
    // Created after the layout has loaded, so a failed load is not followed by a close, while
    // every later exit, exceptions included, closes it.
    struct Schliessen
    {
        AbrAusgabeGeraet& g;
        ~Schliessen() { g.layoutSchliessen(); }
    } schliessen{geraet};
    for (const QString& zeile : a.zeilen) {
        if (!ZeileGehoertZuAusgabe(zeile, a.ausgabe))
            continue;
        const int knr = KontoDerZeile(zeile);
        const std::optional<AbrAusgabeZeile> row = quelle(knr);
        // A recipient without a row is neither counted nor reported as an error.
        if (!row)
            continue;
        const QString status = heizkosten ? row->knrStr + u' ' + row->name + u' ' + row->vname : ZeileOhneAdressbuch(zeile);
        // Progress is reported before the output, but a stop takes effect after it: if the second
        // of three lines answers false, that statement is still produced and the third is not.
        // Without a callback the run goes on.
        const bool weiter = !fortschritt || fortschritt(status.trimmed());
        // Address numbers matter for owner accounts from 200001 up; for lower accounts a number in
        // the line is ignored.
        const int eignr = knr >= 200001 ? AdressbuchNrDerZeile(zeile) : -1;
        bool ok = false;
        // The row was fetched before the switch, so file name and subject keep the stored name
        // while the device meets the switched address. The block scope ends the switch before the
        // next line and before any commit.
        if (eignr >= 0 && heizkosten) {
            EigNrWechsel wechsel(conn, a.onr, knr, eignr);
            ok = ausgabeEmpfaenger(conn, a, *row, zeile, true, geraet, e);
        } else if (eignr >= 0) {
            AdressblockLeihe leihe(conn, a.onr, knr, eignr);
            ok = ausgabeEmpfaenger(conn, a, *row, zeile, false, geraet, e);
        } else {
            ok = ausgabeEmpfaenger(conn, a, *row, zeile, heizkosten, geraet, e);
        }
        // The first error is kept. A failed PDF does not end the loop, so later recipients can
        // still succeed although an error is reported.
        if (!ok && e.fehler.isEmpty())
            e.fehler = geraet.fehler();
        // A printer that failed or was not chosen fails every further statement alike.
        if (!ok && a.ausgabe == kAusgabeDrucken)
            break;
        if (!weiter) {
            e.abgebrochen = true;
            break;
        }
    }
    return e;
}

} // namespace

// The selections split at 200000, with that number itself in neither group; `Alle` adds no
// condition. Rows come in account order, which the recipient list keeps.
std::vector<AbrAusgabeZeile> LeseNkMasterZeilen(db::Connection& conn, int onr, NkMasterAuswahl auswahl)
{
    QString sql = QStringLiteral("select %1 from nkmaster where ONR=:IONR").arg(kNkMasterSpalten);
    if (auswahl == NkMasterAuswahl::VermietendeEigentuemer)
        sql += QStringLiteral(" and exists (select 1 from eigentuemer e where e.ONR=nkmaster.ONR and e.KNR=nkmaster.KNR "
                              "and e.EIGENNUTZER='N')");
    else if (auswahl == NkMasterAuswahl::Eigentuemer)
        sql += QStringLiteral(" and KNR>200000");
    else if (auswahl == NkMasterAuswahl::Bewohner)
        sql += QStringLiteral(" and KNR<200000");
    sql += QStringLiteral(" order by KNR");
    Query q(conn, sql);
    q.bind("IONR", onr);
    std::vector<AbrAusgabeZeile> zeilen;
    for (q.exec(); q.next();)
        zeilen.push_back(ausgabeZeileAus(q));
    return zeilen;
}

// Gives one line per row in the given order. At most one mark is added, chosen by the order of
// preference in `senden`; a line without a mark is left for the printer.
QStringList EmpfaengerZeilenAusNkMaster(const std::vector<AbrAusgabeZeile>& zeilen, SendenAn senden)
{
    QStringList out;
    for (const AbrAusgabeZeile& z : zeilen) {
        QString zeile = z.knrStr + u' ' + z.kbez;
        // The mark of the recipient lists (AdressZusatz): no address is ever read from it.
        const QString mail = z.email.isEmpty() && z.mailNichtErlaubt ? QStringLiteral(" (E-Mail nicht erlaubt)")
                                                                     : QStringLiteral(" <") + z.email + u'>';
        const QString fax = QStringLiteral(" <Fax: ") + z.fax + u'>';
        switch (senden) {
        case SendenAn::Drucker:
            break;
        case SendenAn::EMailDrucker:
            // A row whose person does not allow mail still gets a mark, so the list shows why no
            // mail goes out.
            if (!z.email.isEmpty() || z.mailNichtErlaubt)
                zeile += mail;
            break;
        case SendenAn::FaxDrucker:
            if (!z.fax.isEmpty())
                zeile += fax;
            break;
        case SendenAn::EMailFaxDrucker:
            // Fax takes precedence over the "nicht erlaubt" mark: with no address, mail not
            // allowed and a fax number the line gets the fax mark; without the fax number it gets
            // the notice.
            if (!z.email.isEmpty() || (z.fax.isEmpty() && z.mailNichtErlaubt))
                zeile += mail;
            else if (!z.fax.isEmpty())
                zeile += fax;
            break;
        case SendenAn::FaxEMailDrucker:
            // Here the fax number wins even when a mail address exists; the notice comes last,
            // when neither is there.
            if (!z.fax.isEmpty())
                zeile += fax;
            else if (!z.email.isEmpty())
                zeile += u'<' + z.email + u'>';
            else if (z.mailNichtErlaubt)
                zeile += mail;
            break;
        }
        out << zeile;
    }
    return out;
}

// `zeile` is expected without its address number, since it goes into the remark as it stands.
NachweisTextSatz NachweisTexte(int abrModus, const AbrAusgabeZeile& row, const QString& zeile, const QString& nachweisPfad,
                               const QDateTime& jetzt)
{
    NachweisTextSatz t;
    t.art = artWort(abrModus, row.knr);
    // The year is that of the period's end: July 2022 to June 2023 gives 2023.
    t.betreff = t.art + u' ' + row.ihrAbrBis.toString(QStringLiteral("yyyy")) + u' ' + row.knrStr + u' ' + row.name;
    t.bemerkung = QStringLiteral("Für:\r\r") + zeile + QStringLiteral("\r\rAbrechnungszeitraum: ") +
                  row.ihrAbrVon.toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(" bis ") +
                  row.ihrAbrBis.toString(QStringLiteral("dd.MM.yy"));
    // `nachweisPfad` is joined without a separator and has to bring its own. Mode 1, account "12",
    // name "Laden" and the year 2023 give "NK-Abrechnung_12_Laden_0123_bis_1223_erstellt_am_",
    // then day and time to the minute.
    t.pfad = nachweisPfad + t.art + u'_' + ausgabeDateiTeil(row.knrStr) + u'_' + ausgabeDateiTeil(row.name) + u'_' +
             row.ihrAbrVon.toString(QStringLiteral("MMyy")) + QStringLiteral("_bis_") +
             row.ihrAbrBis.toString(QStringLiteral("MMyy")) + QStringLiteral("_erstellt_am_") +
             jetzt.date().toString(QStringLiteral("yy-MM-dd")) + u'_' + jetzt.time().toString(QStringLiteral("hhmm")) +
             QStringLiteral(".pdf");
    return t;
}

// With `nr` -1 the layout of the type with the lowest number is taken; any other number is looked
// up directly and `typ` is ignored. If nothing is found the result keeps its default values.
AbrLayoutWahl LeseAbrLayout(db::Connection& berichte, const QString& typ, int nr)
{
    Query q(berichte, nr == -1 ? QStringLiteral("select NR, NAME from QRREPORT where TYP=:TYP order by NR")
                               : QStringLiteral("select NR, NAME from QRREPORT where NR=:NR"));
    if (nr == -1)
        q.bind("TYP", typ);
    else
        q.bind("NR", nr);
    AbrLayoutWahl w;
    if (q.execFirst()) {
        w.nr = int(q.asInt(QStringLiteral("NR")));
        w.name = q.asString(QStringLiteral("NAME")).trimmed();
        q.close();
    }
    return w;
}

std::vector<AbrArchivOrdner> LeseArchivOrdnerFuerNachweise(db::Connection& conn)
{
    Query q(conn, QStringLiteral("select NR, BEZ from ARCHIV_TREE order by BEZ"));
    std::vector<AbrArchivOrdner> out;
    for (q.exec(); q.next();) {
        const int nr = int(q.asInt(QStringLiteral("NR")));
        // Multiples of 10000 are not offered as a target: 20000 is dropped, 20003 stays.
        if (nr % 10000 != 0)
            out.push_back({nr, q.asString(QStringLiteral("BEZ")).trimmed()});
    }
    return out;
}

// `heizkosten` changes the heading of the archive output alone; mail, fax and unknown outputs
// share the default text.
QString AusgabeUeberschrift(int ausgabe, bool heizkosten)
{
    switch (ausgabe) {
    case kAusgabeNachweise:
        return heizkosten ? QStringLiteral("Nachweise (PDF) werden erstellt...") : QStringLiteral("Einzelnachweise (PDF) werden erstellt...");
    case kAusgabeDrucken:
        return QStringLiteral("Einzelabrechnung wird gedruckt...");
    default:
        return QStringLiteral("Einzelabrechnung (PDF) wird erstellt...");
    }
}

AbrAusgabeErgebnis AusgabeAbrechnungen(db::Connection& conn, const AbrAusgabeAuftrag& auftrag, AbrAusgabeGeraet& geraet,
                                       const AbrFortschritt& fortschritt)
{
    const AbrAusgabeErgebnis e = ausgabeSchleife(conn, auftrag, geraet, fortschritt, false,
                                                 [&](int knr) { return nkMasterZeile(conn, auftrag.onr, knr); });
    // A stopped or partly failed run is committed too, so the records already made stay. An
    // exception skips this line and reaches the caller with the work uncommitted.
    if (auftrag.ausgabe == kAusgabeNachweise)
        conn.commitRetaining();
    return e;
}

AbrAusgabeErgebnis AusgabeHeizkostenabrechnungen(db::Connection& conn, const AbrAusgabeAuftrag& auftrag,
                                                 HeizkostenEmpfaenger& quelle, AbrAusgabeGeraet& geraet,
                                                 const AbrFortschritt& fortschritt)
{
    AbrAusgabeErgebnis e;
    try {
        e = ausgabeSchleife(conn, auftrag, geraet, fortschritt, true, [&](int knr) { return quelle.empfaenger(knr); });
    } catch (...) {
        // Drops the records made so far together with any switched address number before the
        // caller sees the error.
        conn.rollbackRetaining();
        throw;
    }
    // Nothing was produced, so no change of the run is kept; an error text or a stop mark in the
    // result still reaches the caller.
    if (e.anzahl == 0) {
        for (const QString& datei : std::as_const(e.dateien))
            QFile::remove(datei);
        e.dateien.clear();
        e.gewaehlt.clear();
        conn.rollbackRetaining();
        return e;
    }
    if (auftrag.ausgabe == kAusgabeNachweise)
        conn.commitRetaining();
    return e;
}

} // namespace kovaro
