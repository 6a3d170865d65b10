/*
 * Fills the selection lists of residents and owners and prepares the datasets and heading texts of
 * the reports printed from them. For the selection lists, FillBEListe turns accounts into text
 * entries, the entries come back as the print list, and PrepareBEListe parses them into house and
 * account keys that filter the report's query. The other functions put together SQL for signature
 * lists, rents, moves, terminations and allocation keys, and load it into datasets of TU1_DM that
 * several of them share, which is why they close a dataset and reset its parameters first. Lists
 * of persons and days are computed row by row into a memory dataset instead. Account numbers carry
 * meaning throughout: residents start at 100000, owners at 200000, and the last two digits are 00
 * for the current account of a unit.
 */
#include "reports/personenlisten.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/share_columns.h"
#include "foundation/tvars.h"
#include "reports/u1_dm.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace kovaro {

namespace {

// Throws when festeSpalte has no name for the number, so callers that splice the result into SQL
// never build a statement with a missing column. A caller that has to cope without a column asks
// festeSpalte directly, as PrepareUnterschriftenliste does.
const QString& personenSpalte(const char* prefix, int n)
{
    const QString* name = festeSpalte(prefix, n);
    if (!name)
        throw std::invalid_argument("column number out of range");
    return *name;
}

QString kurzDatum(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Sets stufe only on a match; for any other selection the caller's value stays as it was.
bool istMahnstufe(const QString& auswahl, int& stufe)
{
    for (int s = 1; s <= 3; ++s)
        if (auswahl == QStringLiteral("Mahnstufe %1").arg(s)) {
            stufe = s;
            return true;
        }
    return false;
}

} // namespace

// --- Selection lists ------------------------------------------------------------------------------

BEListe BEListeAnPosition(bool bewohner, int position)
{
    // Residents 2..5 and 7, owners 1..4 and 6.
    const int p = bewohner ? position - 1 : position;
    // Both numberings are brought onto the owners' one first: resident position 3 and owner
    // position 2 both become 2 and give the address list. Resident position 6 becomes 5, which has
    // no case, and so gives Keine.
    switch (p) {
    case 1: return BEListe::Bankverbindungen;
    case 2: return BEListe::AdressListe;
    case 3: return BEListe::Vorauszahlungen;
    case 4: return BEListe::Belegung;
    case 6: return BEListe::Zaehlerstaende;
    default: return BEListe::Keine;
    }
}

QStringList BEAuswahlEintraege(BEListe liste)
{
    // FillBEListe compares the chosen entry with these same constants. The reminder levels are
    // also recognised by istMahnstufe, which expects the exact texts "Mahnstufe 1" to "Mahnstufe
    // 3".
    QStringList e{BEAuswahl::Alle, BEAuswahl::Aktuelle, BEAuswahl::Fruehere, BEAuswahl::NurLeerstand};
    if (liste == BEListe::Bankverbindungen)
        e << BEAuswahl::Mahnstufe1 << BEAuswahl::Mahnstufe2 << BEAuswahl::Mahnstufe3 << BEAuswahl::MahnstufeRA
          << BEAuswahl::Mahnsperre;
    if (liste == BEListe::Belegung)
        e << BEAuswahl::WohnhaftImZeitraum;
    return e;
}

QStringList BESortEintraege(bool bewohner, bool alleObjekte)
{
    // The order of the entries is a contract with the queries, whose sortierung counts from 0 in
    // the same order: for owners of all houses, 0 sorts by name, 1 by house and name, 2 by house
    // and unit, 3 by owner number and unit. BEBerichtTyp also compares the text of the last one,
    // so rewording it changes the chosen report.
    const QString name = QStringLiteral("Name");
    const QString hausName = QStringLiteral("Haus u. Name");
    const QString hausWhg = QStringLiteral("Haus u. Whg.-Nr.");
    const QString whg = QStringLiteral("Whg.-Nr.");
    const QString eigWhg = QStringLiteral("Eig.-Nr. u. Whg.-Nr.");
    if (bewohner)
        return alleObjekte ? QStringList{name, hausName, hausWhg} : QStringList{name, whg};
    return alleObjekte ? QStringList{name, hausName, hausWhg, eigWhg} : QStringList{name, whg, eigWhg};
}

QString BEEintragText(int onr, const QString& knrStr, const QString& kbez)
{
    // The house number is padded to three digits because ParseBEEintrag reads the entry back by
    // fixed character positions: house 7 gives "H007 ", and the account text starts at index 5.
    return QStringLiteral("H%1 ").arg(onr, 3, 10, QLatin1Char('0')) + knrStr + u' ' + kbez;
}

bool ParseBEEintrag(const QString& text, int& onr, int& knr)
{
    // Five characters of house prefix and eight of account are the least that can be parsed. "H007
    // B.012.00" has exactly 13 and gives house 7 and account 101200.
    if (text.size() < 13)
        return false;
    bool okHaus = false;
    const int haus = text.mid(1, 3).toInt(&okHaus);
    QString konto = text.mid(5, 8);
    // The letter becomes the leading digit of the account number, B for residents as 1 and any
    // other letter as 2 for owners. After the first point is gone, the second one has moved from
    // index 5 to 4: "B.012.00" turns into "1.012.00", "1012.00" and "101200".
    konto[0] = konto[0] == u'B' ? u'1' : u'2';
    konto.remove(1, 1); // the point after the letter
    konto.remove(4, 1); // the point after the unit
    bool okKonto = false;
    const int k = konto.toInt(&okKonto);
    if (!okHaus || !okKonto)
        return false;
    // The results are written only once both numbers have parsed, so a rejected entry leaves the
    // caller's variables alone.
    onr = haus;
    knr = k;
    return true;
}

QStringList BuildDruckAuswahl(const QStringList& druckliste)
{
    // Entries that do not parse are dropped silently. The key for house 7 and account 101200 is
    // "7_101200", and the row filter in PrepareBEListe builds its keys in the same form, so the
    // two formats must stay alike.
    QStringList set;
    for (const QString& e : druckliste) {
        int onr = 0, knr = 0;
        if (ParseBEEintrag(e, onr, knr))
            set << QStringLiteral("%1_%2").arg(onr).arg(knr);
    }
    return set;
}

BEListenInhalt FillBEListe(db::Connection& conn, const BEListenOptionen& o, MahnFlags& flags,
                           const MahnlisteRechner& rechner)
{
    int stufe = 0;
    // The calculation for a reminder level runs at most once per flags object and comes before the
    // query, which reads KMAHNSTUFE. Levels 1 to 3 use the slots 0 to 2. The flag is set even when
    // no rechner was passed, so a later call with the same flags will not calculate that level
    // either.
    if (o.liste == BEListe::Bankverbindungen && istMahnstufe(o.auswahl, stufe) && !flags.berechnet[size_t(stufe - 1)]) {
        if (rechner)
            rechner(stufe);
        flags.berechnet[size_t(stufe - 1)] = true;
    }

    // Both statements give the lock and the two dates the same aliases, so the row loop need not
    // know which one ran. BewStatus exists only in the residents' statement. A house with bsonst 2
    // passes both conditions and therefore shows up in the residents' list as well as in the
    // owners'.
    QString sql = o.bewohner
        ? QStringLiteral("select konten.ONR, konten.KNR, konten.KMAHNSTUFE, KBez, KNRStr, BewStatus, "
                         "bewohner.BMAHNSPERRE as MAHNSPERRE,bewohner.vbeginn as dtvon,bewohner.vende as dtbis "
                         "from konten, bewohner, objekte where konten.KNr>99999 and konten.KNr<200000 "
                         "and konten.onr=bewohner.onr and konten.knr = bewohner.knr "
                         "and konten.onr=objekte.onr and objekte.bsonst<>1 ")
        : QStringLiteral("select konten.ONR, konten.KNR, konten.KMAHNSTUFE, KBez, KNRStr, "
                         "eigentuemer.EMAHNSPERRE as MAHNSPERRE,eigentuemer.ezende as dtbis,eigentuemer.ezbeginn as dtvon "
                         "from konten, eigentuemer, objekte where konten.KNr>199999 "
                         "and konten.onr=eigentuemer.onr and konten.knr = eigentuemer.knr "
                         "and konten.onr=objekte.onr and objekte.bsonst<>0 ");
    // VERWNR limits the rows to one administrator's houses and enters the statement only when all
    // houses are listed without alleObjekteZeigen. Sort numbers above the handled ones end in the
    // order by account number.
    if (o.alleObjekte) {
        if (!o.alleObjekteZeigen)
            sql += QStringLiteral("and objekte.verwnr=:VERWNR ");
        sql += o.sortierung == 0   ? QStringLiteral("order by KBez,konten.KNR")
               : o.sortierung == 1 ? QStringLiteral("order by konten.ONR, KBez,konten.KNR")
                                   : QStringLiteral("order by konten.ONR, konten.KNR");
    } else {
        sql += QStringLiteral("and konten.ONr=:IONR ");
        sql += o.sortierung == 0 ? QStringLiteral("order by KBez,konten.KNR") : QStringLiteral("order by konten.KNR");
    }

    db::Query q(conn, sql);
    // Which parameters exist depends on the branches above, so each is bound only if the statement
    // contains it.
    if (q.hasParam(QStringLiteral("VERWNR")))
        q.bind("VERWNR", o.verwalter);
    if (q.hasParam(QStringLiteral("IONR")))
        q.bind("IONR", o.haus);

    BEListenInhalt listen;
    const QString& a = o.auswahl;
    for (q.exec(); q.next();) {
        const int64_t knr = q.asInt(QStringLiteral("KNR"));
        // The last two digits tell current from earlier accounts: 101200 is the current account of
        // unit 12, 101201 an earlier one.
        const bool aktuell = knr % 100 == 0;
        // Rows the selection leaves out of both lists.
        if ((a == BEAuswahl::Aktuelle && !aktuell) || (a == BEAuswahl::Fruehere && aktuell) ||
            (a == BEAuswahl::NurLeerstand && o.bewohner && q.asInt(QStringLiteral("BEWSTATUS")) != 1))
            continue;

        // Stays false for a selection that no branch knows, which sends the row to nichtDrucken.
        // With NurLeerstand, resident rows have already passed the status check above, and the
        // account name must contain "Leerstand" as well; for owners the name alone decides.
        bool drucken = false;
        if (a == BEAuswahl::Alle || a == BEAuswahl::Aktuelle || a == BEAuswahl::Fruehere)
            drucken = true;
        else if (a == BEAuswahl::NurLeerstand)
            drucken = q.asString(QStringLiteral("KBEZ")).contains(QStringLiteral("Leerstand"));
        else if (istMahnstufe(a, stufe))
            drucken = q.asInt(QStringLiteral("KMAHNSTUFE")) == stufe;
        else if (a == BEAuswahl::MahnstufeRA)
            drucken = q.asInt(QStringLiteral("KMAHNSTUFE")) == 4;
        else if (a == BEAuswahl::Mahnsperre)
            drucken = q.asString(QStringLiteral("MAHNSPERRE")) == u"J";
        else if (a == BEAuswahl::WohnhaftImZeitraum) {
            // Only the yes or no of ClipToZeitraum counts here; the local dates and the number of
            // days are not used afterwards.
            QDate von = q.asDate(QStringLiteral("DTVON"));
            QDate bis = q.asDate(QStringLiteral("DTBIS"));
            int tage = 0;
            drucken = TMain_DM::ClipToZeitraum(von, bis, o.zeitraumVon, o.zeitraumBis, tage);
        }

        const QString text = BEEintragText(int(q.asInt(QStringLiteral("ONR"))), q.asString(QStringLiteral("KNRSTR")),
                                           q.asString(QStringLiteral("KBEZ")));
        (drucken ? listen.drucken : listen.nichtDrucken) << text;
    }

    // A list type without two lists shows every row that was not skipped, with the matching rows
    // first and the others behind them. The query's sort order then holds within each of the two
    // groups, not across them.
    if (!BEZweiListen(o.liste)) {
        listen.drucken += listen.nichtDrucken;
        listen.nichtDrucken.clear();
    }
    return listen;
}

void BerechneMahnliste(TMain_DM& mainDM, int stufe, bool alleObjekte, int haus, int mahnTage1, const QDate& heute)
{
    // Without the stored procedure in the database the function does nothing, and the caller is
    // not told.
    if (!mainDM.ProcedureExists(QStringLiteral("BERECHNE_MAHNLISTE")))
        return;
    StoredProc proc(mainDM.IBDatabase1, QStringLiteral("BERECHNE_MAHNLISTE"));
    // The first argument is the cut-off day, mahnTage1 days before heute: 14 days before 15 March
    // is 1 March. The next two are a range of house numbers, 1 to 999 for all houses or the same
    // number twice for a single one.
    proc.ExecProc({heute.addDays(-mahnTage1), int64_t(alleObjekte ? 1 : haus), int64_t(alleObjekte ? 999 : haus),
                   int64_t(stufe)});
    // The changes become permanent while the transaction stays open for further work. Like any
    // commit, this takes in whatever else was pending on this connection's transaction.
    mainDM.IBDatabase1.commitRetaining();
}

QString BEZeitraumText(int zeitraumArt, const QString& artText, const QDate& von, const QDate& bis)
{
    // Kind 8 stands for no limit, so the dates are ignored. For the other kinds an invalid date
    // simply leaves its place in the text empty.
    if (zeitraumArt == 8)
        return QStringLiteral("Zeitraum: Alle Anzeigen");
    return QStringLiteral("Zeitraum: ") + artText + QStringLiteral(" von ") + kurzDatum(von) + QStringLiteral(" bis ") +
           kurzDatum(bis);
}

// --- Print datasets of the selection lists ----------------------------------------------------------

QString BEBerichtTyp(const BEListenOptionen& o, const QString& sortText, bool mitBewohner)
{
    // The returned name selects the report, and most list types have one for residents and one for
    // owners. Keine has no report and falls through to the empty string, which PrepareBEListe also
    // returns when there is nothing to print.
    switch (o.liste) {
    case BEListe::Bankverbindungen:
        return o.bewohner ? QStringLiteral("TBBankliprDlg") : QStringLiteral("TEBankliprDlg");
    case BEListe::AdressListe:
        return o.bewohner ? QStringLiteral("TBBankAdrDlg") : QStringLiteral("TEBankAdrDlg");
    case BEListe::Vorauszahlungen:
        if (o.bewohner)
            return QStringLiteral("TBVorausDlg");
        // The sort entry is recognised by its text and not by its index, because that entry is
        // number 2 for a single house and number 3 for all houses.
        return sortText == QStringLiteral("Eig.-Nr. u. Whg.-Nr.") ? QStringLiteral("TESortVorausDlg")
                                                                   : QStringLiteral("TEVorausDlg");
    case BEListe::Belegung:
        if (o.bewohner)
            return QStringLiteral("TBBelegung");
        return mitBewohner ? QStringLiteral("TEBelegung2") : QStringLiteral("TEBelegung");
    case BEListe::Zaehlerstaende:
        return o.bewohner ? QStringLiteral("TBZaehler") : QStringLiteral("TEZaehler");
    case BEListe::Keine:
        break;
    }
    return QString();
}

QString PrepareBEListe(TU1_DM& dm, TMain_DM& mainDM, const BEListenOptionen& o, const QStringList& druckliste,
                       const QString& sortText, bool mitBewohner, QStringList& druckAuswahl, const QDate& heute)
{
    // Returns before anything is touched, so the dataset and druckAuswahl keep their former
    // contents when the print list is empty.
    if (druckliste.isEmpty()) {
        MsgDlg(QStringLiteral("Die Druckliste ist leer. Ausdruck nicht möglich."), mtInformation, 0, mbOK);
        return QString();
    }
    druckAuswahl = BuildDruckAuswahl(druckliste);
    // Residents are added only to the owners' occupancy list; for any other list the caller's wish
    // is ignored, in the query as well as in the report name.
    const bool mitBew = mitBewohner && !o.bewohner && o.liste == BEListe::Belegung;

    // ListenIBQuery also serves the signature list, so its parameters and row filter are cleared
    // before the new statement is built. A filter left from an earlier list would hide rows of
    // this one.
    QueryDataset& q = dm.ListenIBQuery;
    q.close();
    q.clearParams();
    q.setFilter({});
    // The owners' statement names two tables, so each owner branch below has to add the join on
    // eignr; without it every owner row would pair with every address.
    QString sql = o.bewohner ? QStringLiteral("select * from bewohner ") : QStringLiteral("select * from eigentuemer,eigadr ");
    const int s = o.sortierung;
    if (!o.alleObjekte) {
        sql += QStringLiteral("where ONr=:IONR ");
        if (o.bewohner)
            sql += s == 0 ? QStringLiteral("order by BName,BVName") : QStringLiteral("order by ENR");
        else
            sql += QStringLiteral("and eigentuemer.eignr=eigadr.eignr ") +
                   (s == 0 ? QStringLiteral("order by EName,EVName")
                    : s == 1 ? QStringLiteral("order by ENR")
                             : QStringLiteral("order by eigentuemer.eignr,enr"));
        q.setParam(QStringLiteral("IONR"), int64_t(o.haus));
    } else if (!o.bewohner) {
        sql += QStringLiteral("where eigentuemer.eignr=eigadr.eignr ");
        if (!o.alleObjekteZeigen)
            sql += QStringLiteral("and eigentuemer.onr in (select onr from objekte where verwnr=:VERWNR) ");
        sql += s == 0   ? QStringLiteral("order by EName,EVName")
               : s == 1 ? QStringLiteral("order by ONR,EName,EVName")
               : s == 2 ? QStringLiteral("order by ONR,ENR")
                        : QStringLiteral("order by eigentuemer.eignr,enr");
    } else {
        if (!o.alleObjekteZeigen)
            sql += QStringLiteral("where bewohner.onr in (select onr from objekte where verwnr=:VERWNR) ");
        sql += s == 0   ? QStringLiteral("order by BName,BVName")
               : s == 1 ? QStringLiteral("order by ONR,BName,BVName")
                        : QStringLiteral("order by ONR,ENR");
    }
    if (!o.alleObjekteZeigen)
        q.setParam(QStringLiteral("VERWNR"), int64_t(o.verwalter));

    // This statement replaces the one built above together with its parameters, since it knows
    // only IONR. It has its own conditions and takes only a house with bsonst 2.
    if (mitBew) {
        // One row per unit of the mixed house with its resident and owner.
        QStringList nbk;
        // Adds up the Z columns whose class is 11 or 12 into one column nbk. With class 11 at
        // position 2 and class 12 at position 5, the columns for 2 and 5 are joined by a plus
        // sign. When no position qualifies, the result has no nbk column at all.
        for (int n = 1; n <= 8; ++n)
            if (o.bewArten.KKLASSE[size_t(n)] == 11 || o.bewArten.KKLASSE[size_t(n)] == 12)
                nbk << QStringLiteral(" bewohner.") + personenSpalte("Z", n);
        sql = QStringLiteral(
                  "select wohnung.enr,objekte.onr,objekte.obez,objekte.hmname,objekte.hmtel,bewohner.bname,"
                  "bewohner.bvname,bewohner.vbeginn,bewohner.vende,eigadr.eignr,eigadr.ename,eigadr.evname,eigadr.estr,"
                  "eigadr.eplzort,eigadr.etel1,eigadr.efax,eigentuemer.ezbeginn,eigentuemer.ezende") +
              (nbk.isEmpty() ? QString() : u',' + nbk.join(u'+') + QStringLiteral(" as nbk")) +
              QStringLiteral(" from objekte,bewohner,wohnung,eigentuemer,eigadr "
                             "where objekte.onr=bewohner.onr and bewohner.enr=wohnung.enr and objekte.onr=wohnung.onr "
                             "and objekte.onr=eigentuemer.onr and eigentuemer.knr=wohnung.eknr "
                             "and eigentuemer.eignr=eigadr.eignr and objekte.bsonst=2 and objekte.onr=:IONR");
        q.clearParams();
        q.setParam(QStringLiteral("IONR"), int64_t(o.haus));
    }

    // Has to come before the open below, because the rows are read only then and should show the
    // rents as of heute.
    mainDM.UpdateStaffelMieten(o.haus, heute);
    q.setSql(sql);
    // The mixed-house statement selects no KNR, so its rows could not be matched against the keys;
    // it lists the whole house.
    if (!mitBew) {
        // A row prints only when its house and account were chosen.
        const QSet<QString> gewaehlt(druckAuswahl.begin(), druckAuswahl.end());
        // The set is captured by value because the dataset keeps the filter after this function
        // has returned. The key must be built exactly as in BuildDruckAuswahl.
        q.setFilter([gewaehlt](const MemoryDataset& t, const MemoryDataset::Row& row) {
            return gewaehlt.contains(QStringLiteral("%1_%2").arg(db::toInt(t.valueIn(row, QStringLiteral("ONR"))))
                                         .arg(db::toInt(t.valueIn(row, QStringLiteral("KNR")))));
        });
    }
    q.open();
    return BEBerichtTyp(o, sortText, mitBew);
}

void PrepareUnterschriftenliste(TU1_DM& dm, int onr, bool bewohner, int schluesselNr, bool nachName,
                                const QString& druckDatum, reports::BerichtKopf& kopf)
{
    // A key number of 0 or below, or one without a column, means a list without shares. This is
    // what the entry "Keine Anteile ausweisen" leads to, since SchluesselNrAusEintrag gives 0 for
    // it.
    const QString* anteil = schluesselNr > 0 ? festeSpalte("S", schluesselNr) : nullptr;
    kopf.erg[0] = QStringLiteral(" ");
    if (anteil && Vars && !Vars->Schluessel[size_t(schluesselNr)].Einheit.isEmpty())
        kopf.erg[0] = Vars->Schluessel[size_t(schluesselNr)].Einheit;
    dm.UnterschAnteil = anteil != nullptr;
    dm.UnterschNachKNR = bewohner;

    dm.TempIBQuery.close();
    dm.TempIBQuery.clearParams();
    // The statement is only prepared here, with the house bound and the first parameter still to
    // be set for each row. For owners it sums the shares of their current accounts in the house.
    // The division is an integer one, so for 201201 the term is 1201 - 1200 = 1 and the account
    // drops out, while 201200 gives 0 and counts.
    if (anteil) {
        // The row's account or owner address is the statement's first parameter.
        dm.TempIBQuery.setSql(
            bewohner ? QStringLiteral("select ") + *anteil + QStringLiteral(" as Anteil from anteile where KNR=:IKNR and ONR=:IONR")
                     : QStringLiteral("select Sum(") + *anteil +
                           QStringLiteral(") as Anteil from anteile where KNR IN (select KNR from eigentuemer "
                                          "where EIGNR=:IEIGNR and ONR=:IONR and "
                                          "(KNR-200000) - ((KNR-200000)/100*100) = 0) and ONR=:IONR"));
        dm.TempIBQuery.setParam(QStringLiteral("IONR"), int64_t(onr));
    }

    if (!bewohner) {
        dm.ListenIBQuery.close();
        dm.ListenIBQuery.clearParams();
        dm.ListenIBQuery.setFilter({});
        // The null cast keeps a column named Anteile in the result when no key was chosen, so
        // readers of the dataset find the same fields either way.
        dm.ListenIBQuery.setSql(
            QStringLiteral("select wohnung.onr,wohnung.enr,wohnung.ebez,") +
            (anteil ? QStringLiteral("anteile.") + *anteil : QStringLiteral("cast(null as numeric(18,4))")) +
            QStringLiteral(" as Anteile,eigentuemer.eignr from wohnung,anteile,eigentuemer "
                           "where wohnung.onr=anteile.onr and wohnung.eknr=anteile.knr and wohnung.onr=eigentuemer.onr "
                           "and wohnung.eknr=eigentuemer.knr and wohnung.onr=:IONR order by wohnung.enr"));
        dm.ListenIBQuery.setParam(QStringLiteral("IONR"), int64_t(onr));
        dm.ListenIBQuery.open();
    }

    kopf.zeitraum = druckDatum;
    // Opened last, after the flags and the share statement are in place. Both parameters are set
    // anew on every call.
    dm.UnterschIBQuery.close();
    dm.UnterschIBQuery.setSql(QStringLiteral("select * from UNTERSCHR_LISTE(:IONR, :BBEW) ") +
                              (nachName ? QStringLiteral("order by NAME") : QStringLiteral("order by ENR")));
    dm.UnterschIBQuery.setParam(QStringLiteral("IONR"), int64_t(onr));
    dm.UnterschIBQuery.setParam(QStringLiteral("BBEW"), db::flagText(bewohner));
    dm.UnterschIBQuery.open();
}

void OpenStaffMietListe(TU1_DM& dm, int onr, const QDate& von, const QDate& bis)
{
    // No SQL is set here: the dataset must already carry a statement with these three parameters,
    // and only their values change from call to call.
    QueryDataset& q = dm.StaffMietIBQuery;
    q.close();
    q.setParam(QStringLiteral("IONR"), int64_t(onr));
    q.setParam(QStringLiteral("DTVON"), von);
    q.setParam(QStringLiteral("DTBIS"), bis);
    q.open();
}

void OpenEinAuszugListe(TU1_DM& dm, int onr, const QDate& von, const QDate& bis, bool bewohner, int art)
{
    // OpenGekuendigteWohnungen loads a different statement into the same dataset, so the SQL and
    // the parameters are set completely each time, and only the list opened last is available.
    QueryDataset& q = dm.BEAusEinzugQuery;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select * from BEAUSEINZUG(:IONR, :DTVON, :DTBIS, :BBEW, :IART)"));
    q.setParam(QStringLiteral("IONR"), int64_t(onr));
    q.setParam(QStringLiteral("DTVON"), von);
    q.setParam(QStringLiteral("DTBIS"), bis);
    q.setParam(QStringLiteral("BBEW"), db::flagText(bewohner));
    q.setParam(QStringLiteral("IART"), int64_t(art));
    q.open();
}

std::array<QString, 2> EinAuszugUeberschriften(bool bewohner)
{
    if (bewohner)
        return {QStringLiteral("Einzug am"), QStringLiteral("Auszug am")};
    return {QStringLiteral("Kauf am"), QStringLiteral("Verkauf am")};
}

void OpenGekuendigteWohnungen(TU1_DM& dm, int onr, const QDate& von, const QDate& bis)
{
    QueryDataset& q = dm.BEAusEinzugQuery;
    q.close();
    q.clearParams();
    // The aliases BESTR, EINDATUM and AUSDATUM give the columns neutral names instead of those of
    // the bewohner table. House -1 means all houses; both forms of the condition include the first
    // and the last day of the period.
    q.setSql(QStringLiteral("select ONR,KNR,BVNAME || ' ' || BNAME as BESTR,VBEGINN as EINDATUM,VENDE as AUSDATUM,"
                            "GEKDATUM from bewohner ") +
             (onr == -1 ? QStringLiteral("where GEKDATUM between :IBEGIN and :IENDE ")
                        : QStringLiteral("where ONR=:IONR and (GEKDATUM>=:IBEGIN and GEKDATUM<=:IENDE) ")) +
             QStringLiteral("order by onr,knr"));
    // The statement for all houses has no IONR, so the parameter is set only for a single house.
    if (onr != -1)
        q.setParam(QStringLiteral("IONR"), int64_t(onr));
    q.setParam(QStringLiteral("IBEGIN"), von);
    q.setParam(QStringLiteral("IENDE"), bis);
    q.open();
}

// --- Lists built from allocation keys ---------------------------------------------------------------

QStringList USchlEintraege(USchlListe liste, bool bewohner)
{
    QStringList e;
    // This entry has no number in front, so SchluesselNrAusEintrag turns it into 0, which
    // PrepareUnterschriftenliste takes as a list without shares.
    if (liste == USchlListe::Unterschrift)
        e << QStringLiteral("Keine Anteile ausweisen");
    if (!Vars)
        return e;
    // Keys 1 to 49 belong to residents and 50 to 99 to owners; PxTSchluesselEintraege uses the
    // same split.
    const int erster = bewohner ? 1 : 50;
    const int letzter = bewohner ? 49 : 99;
    for (int n = erster; n <= letzter; ++n) {
        const AllocationKeySlot& k = Vars->Schluessel[size_t(n)];
        // Slots with number 0 are left out. Keys of kind 2 are missing from the FestAnt list and
        // are the very ones PxTSchluesselEintraege offers.
        if (k.Nr == 0 || (liste == USchlListe::FestAnt && k.Art == 2))
            continue;
        // The number always fills two places because SchluesselNrAusEintrag reads it from the
        // first two characters: key 7 gives " 7 - " and then its name.
        e << QStringLiteral("%1").arg(n, 2) + QStringLiteral(" - ") + k.Bez + QStringLiteral(" (") + k.Einheit +
                 QStringLiteral(") ") + (bewohner ? QStringLiteral("Bew.") : QStringLiteral("Eig."));
    }
    return e;
}

int SchluesselNrAusEintrag(const QString& eintrag)
{
    // Takes both paddings in use, " 7" and "07", as 7. Text that is no number, or a number outside
    // 1 to 99, becomes 0, which callers read as no key.
    bool ok = false;
    const int n = eintrag.left(2).trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 99 ? n : 0;
}

QString EURQMMietAusdruck(bool alleVorauszahlungen, const VZArten_Typ& bewArten)
{
    // Every matching column is added with a plus sign behind it, and bewohner.z1 closes the sum,
    // so the expression never ends in an operator. With class 11 at position 2 alone it is the
    // column for 2 plus z1; without alleVorauszahlungen it is just z1.
    QString ausdruck;
    if (alleVorauszahlungen)
        for (int n = 1; n <= 8; ++n)
            if (bewArten.KKLASSE[size_t(n)] == 11 || bewArten.KKLASSE[size_t(n)] == 12)
                ausdruck += QStringLiteral(" bewohner.") + personenSpalte("Z", n) + u'+';
    return ausdruck.isEmpty() ? QStringLiteral("bewohner.z1") : ausdruck + QStringLiteral(" bewohner.z1");
}

void PrepareEURQMListe(TU1_DM& dm, TMain_DM& mainDM, int onr, const VZArten_Typ& bewArten, int schluesselNr,
                       bool alleVorauszahlungen, bool nachName, const QString& hausText, reports::BerichtKopf& kopf,
                       const QDate& heute)
{
    // Fetched first, so a key number without a column throws before any rents are updated or the
    // dataset is closed.
    const QString& anteil = personenSpalte("S", schluesselNr);
    mainDM.UpdateStaffelMieten(onr, heute);
    QueryDataset& q = dm.EURQMQuery;
    q.close();
    q.clearParams();
    // The condition on KNR keeps only the current resident of each unit: unit 12 matches 100000 +
    // 12 * 100 = 101200, while 101201 leaves a remainder of 1 and is dropped.
    q.setSql(QStringLiteral("select bewohner.ONR,bewohner.KNR, ") + EURQMMietAusdruck(alleVorauszahlungen, bewArten) +
             QStringLiteral(" as Miete, BNAME, BVNAME, BName2, BVName2,  BMWSTSATZ, BMWSTAUSW, ") + anteil +
             QStringLiteral(" as SANTEIL from bewohner, anteile where bewohner.ONR=:IONR "
                            "and (bewohner.KNR - 100000 - bewohner.ENR*100) = 0 "
                            "and bewohner.onr=anteile.onr and bewohner.knr=anteile.knr ") +
             (nachName ? QStringLiteral("order by BName") : QStringLiteral("order by bewohner.KNR")));
    q.setParam(QStringLiteral("IONR"), int64_t(onr));
    q.open();

    // Without Vars the currency symbol is empty and the headings are built without it.
    const QString geld = Vars ? Vars->GeldSymbol : QString();
    kopf.haus = hausText + (alleVorauszahlungen ? QStringLiteral(" (Warmmiete)") : QString());
    kopf.erg[0] = geld + QStringLiteral(" / m² Liste vom ") + kurzDatum(heute);
    kopf.erg[1] = geld + QStringLiteral(" / m²");
    kopf.erg[2] = QStringLiteral("Alle Beträge in ") + geld + u'.';
}

PxTZeitraeume PxTZeitraeumeLesen(db::Connection& conn, int onr, bool bewohner)
{
    PxTZeitraeume z;
    db::Query q(conn, QStringLiteral("select ONR,BKVON,BKBIS,HKVON,HKBIS from objekte where ONR=:IONR"));
    q.bind("IONR", onr);
    // If the house is not found, all four dates stay invalid and the texts are built with empty
    // places for them.
    if (q.execFirst()) {
        z.bkVon = q.asDate(QStringLiteral("BKVON"));
        z.bkBis = q.asDate(QStringLiteral("BKBIS"));
        z.hkVon = q.asDate(QStringLiteral("HKVON"));
        z.hkBis = q.asDate(QStringLiteral("HKBIS"));
    }
    const QString bk = kurzDatum(z.bkVon) + QStringLiteral(" bis ") + kurzDatum(z.bkBis);
    // The position in texte is what PreparePxTListe selects by: 0 is the operating costs, 1 the
    // heating costs. Owners have a single entry, always tied to the operating-cost dates.
    if (bewohner)
        z.texte << QStringLiteral("Betriebskostenabrechnung ") + bk
                << QStringLiteral("Heizkostenabrechnung ") + kurzDatum(z.hkVon) + QStringLiteral(" bis ") + kurzDatum(z.hkBis);
    else
        z.texte << QStringLiteral("Hausgeldabrechnung ") + bk;
    return z;
}

QStringList PxTSchluesselEintraege(bool bewohner)
{
    QStringList e;
    if (!Vars)
        return e;
    // Only keys of kind 2 are offered. The number is padded with a zero here, not with a blank as
    // in USchlEintraege, and SchluesselNrAusEintrag reads both.
    for (int n = bewohner ? 1 : 50; n <= (bewohner ? 49 : 99); ++n) {
        const AllocationKeySlot& k = Vars->Schluessel[size_t(n)];
        if (k.Nr != 0 && k.Art == 2)
            e << QStringLiteral("%1 - ").arg(n, 2, 10, QLatin1Char('0')) + k.Bez;
    }
    return e;
}

bool ClipBelegungZeitraum(QDate& beginn, QDate& ende, const QDate& periodeVon, const QDate& periodeBis)
{
    // A missing end means still occupied, so a far future date stands in for it until it is cut to
    // the period. For the year 2023, an occupancy from 1 July without an end becomes 1 July to 31
    // December. When the result is false, the substitutes may already be in the caller's
    // variables.
    if (!ende.isValid())
        ende = QDate(2050, 1, 1);
    if (!beginn.isValid())
        beginn = periodeVon; // no move-in date: occupied from the period's start
    if (beginn > periodeBis || periodeVon > ende)
        return false;
    beginn = std::max(beginn, periodeVon);
    ende = std::min(ende, periodeBis);
    return true;
}

// Unlike ClipBelegungZeitraum this has no substitutes for missing dates, so buildPxT fills in an
// absent start or end before calling it. On false both dates stay unchanged.
bool ClipPersonenZeitraum(QDate& von, QDate& bis, const QDate& belegungVon, const QDate& belegungBis)
{
    // Both ends count: an interval that touches the occupancy on its first or last day keeps that day.
    if (bis < belegungVon || von > belegungBis)
        return false;
    von = std::max(von, belegungVon);
    bis = std::min(bis, belegungBis);
    return true;
}

void SetUpPTIBDataSet(MemoryDataset& pt)
{
    // The order of the fields is the order of the values buildPxT passes to appendRow, so the two
    // have to change together. It must run before the first list, because buildPxT clears rows but
    // defines no fields.
    pt.clearFields();
    pt.addField(QStringLiteral("LSTNR"), FieldType::Integer);
    pt.addField(QStringLiteral("ONR"), FieldType::Integer);
    pt.addField(QStringLiteral("ENR"), FieldType::Integer);
    pt.addField(QStringLiteral("KNR"), FieldType::Integer);
    pt.addField(QStringLiteral("NAME"), FieldType::Text);
    pt.addField(QStringLiteral("VON"), FieldType::Date);
    pt.addField(QStringLiteral("BIS"), FieldType::Date);
    pt.addField(QStringLiteral("PERS"), FieldType::Float);
    pt.addField(QStringLiteral("TAGE"), FieldType::Float);
}

namespace {

/// PERSONEN.PTNR of the occupant keys; 0 for any other key.
int personenTyp(int key)
{
    // Each type has two keys, one from the residents' range up to 49 and one from the owners'
    // range from 50.
    switch (key) {
    case 2: case 51: return 1;
    case 48: case 98: return 2;
    case 49: case 99: return 3;
    default: return 0;
    }
}

// A number of persons and the day from which it holds; it ends the day before the next entry's ab,
// or stays open if none follows.
struct Zaehlung
{
    QDate ab;
    double anz = 0;
};

// Reads the accounts of the house, cuts each occupancy to the period, splits it where the number
// of persons changes and appends one row per part. Returns the list number that all rows of this
// run carry, even when no row came out.
int buildPxT(TMain_DM& mainDM, MemoryDataset& pt, int onr, bool bewohner, const QDate& von, const QDate& bis, int key)
{
    db::Connection& conn = mainDM.IBDatabase1;
    const QString& anteil = personenSpalte("S", key);
    const int ptnr = personenTyp(key);

    struct Konto
    {
        int64_t knr = 0;
        int64_t enr = 0;
        QString kbez;
        QDate beginn, ende;
    };
    std::vector<Konto> konten;
    {
        db::Query q(conn, QStringLiteral("select konten.KNR, KBEZ, KNRSTR,") +
                              (bewohner ? QStringLiteral("VBEginn as Beginn, VEnde as Ende, bewohner.ENR from konten,bewohner ")
                                        : QStringLiteral("EZBeginn as Beginn, EZEnde as Ende, eigentuemer.ENR from konten,eigentuemer ")) +
                              QStringLiteral("where konten.ONR=:IONR and konten.KNR>:IKVON and konten.KNR<:IKBIS ") +
                              (bewohner ? QStringLiteral("and konten.onr=bewohner.onr and konten.knr=bewohner.knr ")
                                        : QStringLiteral("and konten.onr=eigentuemer.onr and konten.knr=eigentuemer.knr ")) +
                              QStringLiteral("order by konten.KNR"));
        // Both limits are exclusive, which gives 100000 to 199999 for residents and 200001 minus
        // one, that is 200000, to 299999 for owners.
        q.bind("IONR", onr).bind("IKVON", bewohner ? 99999 : 199999).bind("IKBIS", bewohner ? 200000 : 300000);
        for (q.exec(); q.next();)
            konten.push_back({q.asInt(QStringLiteral("KNR")), q.asInt(QStringLiteral("ENR")), q.asString(QStringLiteral("KBEZ")),
                              q.asDate(QStringLiteral("BEGINN")), q.asDate(QStringLiteral("ENDE"))});
    }

    pt.clearRows();
    const int lstNr = int(mainDM.NextGeneratorId(QStringLiteral("KOVA_GEN"), 1));

    // All three statements deliver AB and ANZ, so the loop below treats them alike. Keys with a
    // person type take dated entries from personen, and these must be sorted by AB because each
    // interval ends where the next begins. Other keys take the share stored for the account, valid
    // from the start of the occupancy.
    db::Query zq(conn, ptnr != 0
                           ? QStringLiteral("select AB, ANZ from personen where ONR=:IONR and KNR=:IKNR and PTNR=:IPTNR order by AB")
                       : bewohner
                           ? QStringLiteral("select bewohner.vbeginn as ab, anteile.") + anteil +
                                 QStringLiteral(" as anz from bewohner,anteile where bewohner.onr=:IONR and bewohner.knr=:IKNR "
                                                "and bewohner.onr=anteile.onr and bewohner.knr=anteile.knr")
                           : QStringLiteral("select eigentuemer.ezbeginn as ab, anteile.") + anteil +
                                 QStringLiteral(" as anz from eigentuemer,anteile where eigentuemer.onr=:IONR "
                                                "and eigentuemer.knr=:IKNR and eigentuemer.onr=anteile.onr "
                                                "and eigentuemer.knr=anteile.knr"));
    for (Konto& k : konten) {
        // Cuts the account's dates in place, so from here on k.beginn and k.ende are the part of
        // the occupancy inside the period, and an account wholly outside it yields no rows.
        if (!ClipBelegungZeitraum(k.beginn, k.ende, von, bis))
            continue;
        std::vector<Zaehlung> zaehlungen;
        // The same statement runs again for each account with fresh bindings. IPTNR appears only
        // in the personen statement, so it is bound only for that one.
        zq.clearBindings();
        zq.bind("IONR", onr).bind("IKNR", k.knr);
        if (ptnr != 0)
            zq.bind("IPTNR", ptnr);
        for (zq.exec(); zq.next();)
            zaehlungen.push_back({zq.asDate(QStringLiteral("AB")), zq.asDouble(QStringLiteral("ANZ"))});
        zq.close();

        for (size_t i = 0; i < zaehlungen.size(); ++i) {
            // An entry without a date counts from the start of the occupancy. The end is the day
            // before the next entry: entries of 1 January and 1 May make the first interval end on
            // 30 April. The last entry gets a date far ahead, which the clipping then cuts to the
            // end of the occupancy.
            QDate ab = zaehlungen[i].ab.isValid() ? zaehlungen[i].ab : k.beginn;
            QDate bisDatum;
            if (i + 1 == zaehlungen.size() || !zaehlungen[i + 1].ab.isValid())
                bisDatum = QDate(2055, 1, 1);
            else if (zaehlungen[i + 1].ab == QDate(2000, 3, 1))
                bisDatum = QDate(2000, 2, 29);
            else
                bisDatum = zaehlungen[i + 1].ab.addDays(-1);
            if (!ClipPersonenZeitraum(ab, bisDatum, k.beginn, k.ende))
                continue;
            // Both end days count, hence the added 1: from 1 to 31 January daysTo gives 30 and the
            // row gets 31 days.
            pt.appendRow({int64_t(lstNr), int64_t(onr), k.enr, k.knr, k.kbez, ab, bisDatum, zaehlungen[i].anz,
                          double(ab.daysTo(bisDatum) + 1)});
        }
    }
    if (pt.rowCount() > 0)
        pt.first();
    return lstNr;
}

} // namespace

// The fields of pt must have been set up by SetUpPTIBDataSet. Returns the list number from
// buildPxT, which also stands in LSTNR of each row.
int BuildPxTListe(TMain_DM& mainDM, MemoryDataset& pt, int onr, bool bewohner, const QDate& von, const QDate& bis,
                  int schluesselNr)
{
    // The list only reads; whatever it might leave is undone to this savepoint, so another
    // window's unsaved work on the shared transaction stays as it is.
    db::SavepointScope nurLesen(mainDM.IBDatabase1, QStringLiteral("PXT_LISTE"));
    return buildPxT(mainDM, pt, onr, bewohner, von, bis, schluesselNr);
}

bool PreparePxTListe(TMain_DM& mainDM, MemoryDataset& pt, int onr, bool bewohner, const PxTZeitraeume& perioden,
                     int periodenIndex, const QString& schluesselText, reports::BerichtKopf& kopf)
{
    const int key = SchluesselNrAusEintrag(schluesselText);
    // Text without a usable key number ends in a message and false, with pt and the heading
    // untouched.
    if (key == 0) {
        MsgDlg(Vars ? Vars->MsgKeinEintrag : QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."),
               mtInformation, 0, mbOK);
        return false;
    }
    // Heating costs have a period of their own only for residents; owners get the operating-cost
    // period whatever the index says.
    const bool heizung = bewohner && periodenIndex == 1;
    BuildPxTListe(mainDM, pt, onr, bewohner, heizung ? perioden.hkVon : perioden.bkVon,
                  heizung ? perioden.hkBis : perioden.bkBis, key);
    kopf.zeitraum = perioden.texte.value(heizung ? 1 : 0);
    kopf.erg[0] = QStringLiteral("Schlüssel ") + schluesselText;
    return true;
}

QString ZaehlerWertAusdruck(int maske)
{
    QStringList anfang, ende;
    // Bit n - 1 of the mask selects meter n, so a mask of 5 takes meters 1 and 3. Each reading is
    // multiplied by its own conversion factor before the sums are formed, and the result is the
    // sum of the end readings minus the sum of the start readings.
    for (int n = 1; n <= 16; ++n)
        if (maske & (1 << (n - 1))) {
            anfang << u'(' + personenSpalte("ZAnf", n) + u'*' + personenSpalte("ZUMRECH", n) + u')';
            ende << u'(' + personenSpalte("ZEnde", n) + u'*' + personenSpalte("ZUMRECH", n) + u')';
        }
    // No bit set among the lowest 16 means no meters; the empty string tells PrepareFestAntListe
    // to put a null column in its place.
    if (anfang.isEmpty())
        return QString();
    return QStringLiteral("cast(((") + ende.join(u'+') + QStringLiteral(")-(") + anfang.join(u'+') +
           QStringLiteral(")) AS numeric(18,4)) as Wert");
}

void PrepareFestAntListe(TU1_DM& dm, TMain_DM& mainDM, int onr, int schluesselNr, bool bewohner, bool nurAktuelle,
                         const QString& schluesselText, reports::BerichtKopf& kopf)
{
    const QString& anteil = personenSpalte("S", schluesselNr);
    const AllocationKeySlot slot = Vars ? Vars->Schluessel[size_t(schluesselNr)] : AllocationKeySlot{};

    // The house's operating-cost period behind IMZEIT.
    dm.FestAntBKVon = {};
    // Cleared before the lookup, so a house that is not found does not keep the period of the list
    // prepared before it.
    dm.FestAntBKBis = {};
    {
        db::Query q(mainDM.IBDatabase1, QStringLiteral("select onr,bkvon,bkbis from objekte where ONR=:IONR"));
        q.bind("IONR", onr);
        if (q.execFirst()) {
            dm.FestAntBKVon = q.asDate(QStringLiteral("BKVON"));
            dm.FestAntBKBis = q.asDate(QStringLiteral("BKBIS"));
        }
    }

    // Keys of kind 1 are always limited to current accounts, whatever nurAktuelle says. The text
    // starts with "and" because it is appended to a finished where clause.
    const QString aktuell = slot.Art == 1 || nurAktuelle
        ? (bewohner ? QStringLiteral(" and (bewohner.KNR - 100000 - bewohner.ENR*100) = 0")
                    : QStringLiteral(" and (eigentuemer.KNR - 200000 - eigentuemer.ENR*100) = 0"))
        : QString();
    QString sql;
    // Keys of kind 4 take their value from the meter readings in wzaehler, all others from the
    // share column in anteile. Each variant uses the same column aliases, so the report does not
    // depend on which one was built.
    if (slot.Art == 4) {
        QString wert = ZaehlerWertAusdruck(slot.ZSumme);
        const bool leer = wert.isEmpty();
        if (leer)
            wert = QStringLiteral("cast(null as numeric(18,4)) as Wert");
        sql = bewohner
            ? QStringLiteral("select bewohner.knr as KNR,bname as Name,bvname as Vorname,vbeginn as Einzug,vende as Auszug,") +
                  wert + QStringLiteral(",buschlu.art as Art,buschlu.einheit as einheit "
                                        "from bewohner,wzaehler,buschlu where bewohner.onr=wzaehler.onr "
                                        "and bewohner.onr=buschlu.onr and bewohner.knr=wzaehler.knr "
                                        "and buschlu.nr=:INR and bewohner.onr=:IONR")
            : QStringLiteral("select eigentuemer.knr as KNR,eigadr.ename as Name,eigadr.evname as Vorname,"
                             "eigentuemer.ezbeginn as Einzug,eigentuemer.ezende as Auszug,") +
                  wert + QStringLiteral(",euschlu.art as Art,euschlu.einheit as einheit "
                                        "from eigentuemer,eigadr,wzaehler,euschlu where eigentuemer.onr=wzaehler.onr "
                                        "and eigentuemer.eignr=eigadr.eignr and eigentuemer.onr=euschlu.onr "
                                        "and eigentuemer.knr=wzaehler.knr and euschlu.nr=:INR and eigentuemer.onr=:IONR");
        if (leer)
            sql += QStringLiteral(" and 1=0"); // a meter key without meters has nothing to list
    } else {
        sql = bewohner
            ? QStringLiteral("select bewohner.knr as KNR,bname as Name,bvname as Vorname,vbeginn as Einzug,vende as Auszug,"
                             "anteile.") + anteil +
                  QStringLiteral(" as Wert,buschlu.art as Art,buschlu.einheit as einheit "
                                 "from bewohner,anteile,buschlu where bewohner.onr=anteile.onr and bewohner.onr=buschlu.onr "
                                 "and bewohner.knr=anteile.knr and buschlu.nr=:INR and bewohner.onr=:IONR")
            : QStringLiteral("select eigentuemer.knr as KNR,eigadr.ename as Name,eigadr.evname as Vorname,"
                             "eigentuemer.ezbeginn as Einzug,eigentuemer.ezende as Auszug,anteile.") + anteil +
                  QStringLiteral(" as Wert,euschlu.art as Art,euschlu.einheit as einheit "
                                 "from eigentuemer,eigadr,anteile,euschlu where eigentuemer.onr=anteile.onr "
                                 "and eigentuemer.eignr=eigadr.eignr and eigentuemer.onr=euschlu.onr "
                                 "and eigentuemer.knr=anteile.knr and euschlu.nr=:INR and eigentuemer.onr=:IONR");
    }
    // Appended last because the limit to current accounts belongs to the where clause, and order
    // by must follow it.
    sql += aktuell + (bewohner ? QStringLiteral(" order by bewohner.knr") : QStringLiteral(" order by eigentuemer.knr"));

    QueryDataset& q = dm.FestAntQuery;
    q.close();
    q.clearParams();
    q.setSql(sql);
    // INR picks the one key whose kind and unit are shown. The key table is joined by house alone,
    // so without it an account would appear once for every key of the house.
    q.setParam(QStringLiteral("INR"), int64_t(schluesselNr));
    q.setParam(QStringLiteral("IONR"), int64_t(onr));
    q.open();
    kopf.erg[0] = schluesselText;
    kopf.zeitraum = QStringLiteral("Zeitraum: Gesamter Zeitraum");
}

} // namespace kovaro
