// The recipient side of a statement run: who is in the period, the recipient lines, the gaps in a
// unit's occupancy and the accounts chosen for the engine.
#include "statements/abr_empfaenger.h"

#include "foundation/date_routines.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm.h"

#include <set>
#include <vector>

namespace kovaro {

using db::Query;

namespace {

// Builds the recipient lines of a statement run, searches the units' occupancy for gaps and
// records in KONTEN which accounts the run covers. FillEmpfaenger clears KABRECHNEN, has
// scanEmpfaenger write new marks together with IHRABRVON and IHRABRBIS, and then searches the rows
// marked 1 for gaps. SetzeAbrechnen belongs after it, because it only changes marks that
// FillEmpfaenger left behind. Between these steps the text lines carry the data: the account
// number is read back from their start and the way of sending from their address part.
QString emailTeil(const Kontaktdaten& k, bool mitBlank)
{
    // The flag and a non-blank address are both required; otherwise the part is empty and
    // AdressTeil can fall back to the other channel.
    if (!k.emailJa || k.email.trimmed().isEmpty())
        return {};
    return (mitBlank ? QStringLiteral(" <") : QStringLiteral("<")) + k.email + u'>';
}

// The literal "Fax: " and the closing bracket are what AusgabeArtDerZeile looks for later, so both
// places must change together.
QString faxTeil(const Kontaktdaten& k)
{
    if (!k.faxJa || k.fax.trimmed().isEmpty())
        return {};
    return QStringLiteral(" <Fax: ") + k.fax + u'>';
}

// Works for the main queries and the co-owner query alike because each of them aliases its columns
// to EMAIL and FAX.
Kontaktdaten empfKontakt(const Query& q)
{
    return {q.asString(QStringLiteral("EMAIL_JA")) == u'J', q.asString(QStringLiteral("FAX_JA")) == u'J',
            q.asString(QStringLiteral("EMAIL")).trimmed(), q.asString(QStringLiteral("FAX")).trimmed()};
}

Luecke empfLuecke(const Belegung& b, const QDate& von, const QDate& bis)
{
    // Both ends count: 1 March to 10 March is 9 days apart, gives 10 and appears as "010" in the
    // line.
    const int tage = int(von.daysTo(bis)) + 1;
    Luecke l;
    l.von = von;
    l.bis = bis;
    l.konto = b.kontoText;
    l.zeile = DateToText(von) + QStringLiteral(" - ") + DateToText(bis) + QStringLiteral(" Lücke: ") +
              QStringLiteral("%1").arg(tage, 3, 10, QLatin1Char('0')) + QStringLiteral(" Tag(e). ") + DateToText(b.von) +
              QStringLiteral(" - ") + DateToText(b.bis) + u' ' + b.kontoText;
    return l;
}

/// One scan of the owners or residents: marks and (with `zeilen`) lists the persons in the period.
void scanEmpfaenger(db::Connection& conn, const EmpfaengerAnfrage& a, bool eigentuemer, QStringList* zeilen)
{
    // Modes 4 and 5 are the budget plans, where former persons are checked against the old
    // business year.
    const bool wipl = a.modus == 4 || a.modus == 5;
    QString sql;
    if (eigentuemer) {
        sql = QStringLiteral("select konten.KNR, KNRSTR, KBEZ, EZBeginn as IhrAbrVon, EZEnde as IhrAbrBis, EMAIL_JA, FAX_JA, "
                             "EFAX as FAX, EEMAil as EMail, eigentuemer.EIGNR, EIGNR2, EIGNR3, EIGNR4, EIGNR5 "
                             "from konten, eigentuemer, eigadr where konten.ONR=:iONR and konten.KNR>=:iKNRVON "
                             "and konten.KNR <=:iKNRBIS and konten.onr = eigentuemer.onr and konten.knr=eigentuemer.knr "
                             "and eigentuemer.eignr = eigadr.eignr");
        // In a mixed house the restricted selection splits the owners by EIGENNUTZER: mode 2 takes
        // those with 'N', mode 3 those with 'J'.
        if (a.hausArt == 2 && a.auswahlEingeschraenkt) {
            if (a.modus == 2)
                sql += QStringLiteral(" and eigentuemer.eigennutzer='N'");
            else if (a.modus == 3)
                sql += QStringLiteral(" and eigentuemer.eigennutzer='J'");
        }
        sql += QStringLiteral(" order by konten.knr");
    } else {
        sql = QStringLiteral("select konten.KNR, KNRSTR, KBEZ, VBeginn as IhrAbrVon, VEnde as IhrAbrBis, EMAIL_JA, FAX_JA, "
                             "BFAX as FAX, BEMAil as EMail from konten, bewohner where konten.ONR=:iONR "
                             "and konten.KNR>=:iKNRVON and konten.KNR <=:iKNRBIS and konten.onr = bewohner.onr "
                             "and konten.knr=bewohner.knr order by konten.knr");
    }
    Query q(conn, sql);
    // The number ranges keep the two scans apart: residents lie in 100000 to 199999, owners in
    // 200000 to 299999.
    q.bind("iONR", a.onr).bind("iKNRVON", eigentuemer ? 200000 : 100000).bind("iKNRBIS", eigentuemer ? 299999 : 199999);
    Query upd(conn, QStringLiteral("update konten set KAbrechnen=:KABR, IhrAbrVon=:DT1, IhrAbrBis=:DT2 "
                                   "where ONR=:IONR and KNR=:IKNR"));
    Query mit(conn, QStringLiteral("select EName, EVName, EEMail as EMail, EFAx as Fax, EMail_Ja, Fax_Ja from eigadr "
                                   "where EIGNR=:EIGNR"));
    for (q.exec(); q.next();) {
        const int knr = int(q.asInt(QStringLiteral("KNR")));
        // The last two digits count the persons of a unit: 100100 is the current one, 100101 a
        // former one.
        const bool ehemalig = knr % 100 != 0;
        QDate von = q.asDate(QStringLiteral("IHRABRVON"));
        QDate bis = q.asDate(QStringLiteral("IHRABRBIS"));
        int tage = 0;
        const bool alt = wipl && ehemalig;
        // Whoever has no day in the period is skipped, and the account keeps the NULL that
        // FillEmpfaenger set.
        if (!TMain_DM::ClipToZeitraum(von, bis, alt ? a.wiplAltVon : a.abrVon, alt ? a.wiplAltBis : a.abrBis, tage))
            continue;
        // Mark 3 sets a former person aside in a budget plan; SetzeAbrechnen later decides whether
        // it stays or becomes 1.
        const int mark = alt ? 3 : 1;
        // The dates only decided who takes part. A budget plan stores the whole new period for
        // everybody, even for a former person who was matched against the old year.
        if (wipl) {
            von = a.abrVon;
            bis = a.abrBis;
        }
        upd.bind("KABR", mark).bind("DT1", von).bind("DT2", bis).bind("IONR", a.onr).bind("IKNR", knr).exec();
        // The mark is already written here, so the scan without a list still marks its accounts.
        // Persons set aside get no line to choose.
        if (!zeilen || mark != 1)
            continue;
        const QString knrStr = q.asString(QStringLiteral("KNRSTR")).trimmed();
        *zeilen << knrStr + u' ' + q.asString(QStringLiteral("KBEZ")).trimmed() + AdressTeil(a.senden, empfKontakt(q));
        if (!eigentuemer)
            continue;
        // Each further owner gets a separate line starting with the same account number, so
        // choosing any of them selects the same account. The owner number follows after two tabs.
        for (const char* spalte : {"EIGNR2", "EIGNR3", "EIGNR4", "EIGNR5"}) {
            const QString s = QString::fromLatin1(spalte);
            if (q.isNull(s))
                continue;
            const int64_t eignr = q.asInt(s);
            mit.bind("EIGNR", eignr);
            if (!mit.execFirst())
                continue;
            *zeilen << knrStr + u' ' + mit.asString(QStringLiteral("ENAME")).trimmed() + QStringLiteral(", ") +
                           mit.asString(QStringLiteral("EVNAME")).trimmed() + AdressTeil(a.senden, empfKontakt(mit)) +
                           QStringLiteral("\t\t") + QString::number(eignr);
            mit.close();
        }
    }
}

/// The gap scan over every account in the period, unit by unit.
std::vector<Luecke> lueckenDesHauses(db::Connection& conn, const EmpfaengerAnfrage& a)
{
    // The order matters: rows of one unit must be adjacent for the grouping below, and FindLuecken
    // expects them sorted by start. Only mark 1 is read, which includes residents marked by a
    // second scan.
    Query q(conn, QStringLiteral("select onr, enr, knr, knrstr, kbez, ihrabrvon, ihrabrbis from konten "
                                 "where onr=:ionr and kabrechnen=1 order by onr, enr, ihrabrvon"));
    q.bind("ionr", a.onr);
    std::vector<Luecke> alle;
    std::vector<Belegung> einheit;
    // Evaluates the collected unit and empties the collection for the next one; with nothing
    // collected it does nothing.
    auto abschliessen = [&] {
        if (einheit.empty())
            return;
        for (Luecke& l : FindLuecken(einheit, a.abrVon, a.abrBis))
            alle.push_back(std::move(l));
        einheit.clear();
    };
    for (q.exec(); q.next();) {
        Belegung b;
        b.enr = int(q.asInt(QStringLiteral("ENR")));
        b.knr = int(q.asInt(QStringLiteral("KNR")));
        b.kontoText = q.asString(QStringLiteral("KNRSTR")).trimmed() + u' ' + q.asString(QStringLiteral("KBEZ")).trimmed();
        b.von = q.asDate(QStringLiteral("IHRABRVON"));
        b.bis = q.asDate(QStringLiteral("IHRABRBIS"));
        if (!einheit.empty() && einheit.front().enr != b.enr)
            abschliessen();
        einheit.push_back(std::move(b));
    }
    // The last unit has no following row that would trigger its evaluation.
    abschliessen();
    return alle;
}

} // namespace

// The combined entries try their first channel and use the second only when the first yields an
// empty part. If neither is usable the result is empty, and the line is printed.
QString AdressTeil(SendenAn senden, const Kontaktdaten& k)
{
    switch (senden) {
    case SendenAn::Drucker:
        return {};
    case SendenAn::EMailDrucker:
        return emailTeil(k, true);
    case SendenAn::FaxDrucker:
        return faxTeil(k);
    case SendenAn::EMailFaxDrucker: {
        const QString e = emailTeil(k, true);
        return e.isEmpty() ? faxTeil(k) : e;
    }
    case SendenAn::FaxEMailDrucker: {
        const QString f = faxTeil(k);
        return f.isEmpty() ? emailTeil(k, false) : f;
    }
    }
    return {};
}

AusgabeArt AusgabeArtDerZeile(const QString& zeile)
{
    // Fax is tested before e-mail, so a fax line whose name contains "@" still counts as fax. The
    // whole line is searched, not just the address part.
    if (zeile.contains(QStringLiteral("Fax: ")) && zeile.contains(u'>'))
        return AusgabeArt::Fax;
    if (zeile.contains(u'@') && zeile.contains(u'>'))
        return AusgabeArt::EMail;
    return AusgabeArt::Drucken;
}

// Each line falls into exactly one counter, so the three add up to the number of lines; co-owner
// lines count on their own.
EmpfaengerZaehler ZaehleEmpfaenger(const QStringList& zeilen)
{
    EmpfaengerZaehler z;
    for (const QString& zeile : zeilen) {
        switch (AusgabeArtDerZeile(zeile)) {
        case AusgabeArt::Fax:
            ++z.fax;
            break;
        case AusgabeArt::EMail:
            ++z.email;
            break;
        case AusgabeArt::Drucken:
            ++z.drucken;
            break;
        }
    }
    return z;
}

std::vector<Luecke> FindLuecken(const std::vector<Belegung>& einheit, const QDate& abrVon, const QDate& abrBis)
{
    std::vector<Luecke> probleme;
    if (einheit.empty())
        return probleme;
    const Belegung& erste = einheit.front();
    if (erste.von > abrVon)
        probleme.push_back(empfLuecke(erste, abrVon, erste.von.addDays(-1)));
    // The occupancy that reaches furthest so far: one that lies inside an earlier one leaves no gap.
    size_t weiteste = 0;
    for (size_t i = 1; i < einheit.size(); ++i) {
        const Belegung& vorher = einheit[weiteste];
        const Belegung& b = einheit[i];
        // An end on 31 March and a start on 1 April are 1 day apart and leave no gap. A start on 3
        // April gives 3, and the gap runs from 1 to 2 April.
        if (vorher.bis.daysTo(b.von) > 1) {
            const QDate von = vorher.bis.addDays(1), bis = b.von.addDays(-1);
            probleme.push_back(empfLuecke(vorher, von, bis));
            probleme.push_back(empfLuecke(b, von, bis));
        }
        // With ends on 30 June, 31 March and a third start on 1 July, the first occupancy stays
        // the reference, so no false gap from April appears.
        if (b.bis > vorher.bis)
            weiteste = i;
    }
    const Belegung& letzte = einheit[weiteste];
    if (letzte.bis < abrBis)
        probleme.push_back(empfLuecke(letzte, letzte.bis.addDays(1), abrBis));
    return probleme;
}

EmpfaengerListe FillEmpfaenger(db::Connection& conn, const EmpfaengerAnfrage& a)
{
    db::UnitOfWork einheit(conn);
    // Old marks must go first: the scans write only persons in the period, and leftovers would
    // enter the gap search and the later selection.
    Query(conn, QStringLiteral("update konten set KAbrechnen = NULL where ONR=:IONR")).bind("IONR", a.onr).exec();
    EmpfaengerListe liste;
    // Mode 1 lists residents; mode 10 lists owners only in an owners' association, otherwise
    // residents. The remaining modes list owners.
    const bool eigentuemer = a.modus != 1 && (a.modus != 10 || a.hausArt == 1);
    scanEmpfaenger(conn, a, eigentuemer, &liste.quelle);
    liste.abrSeite = eigentuemer ? 8 : 7;
    // These modes also need the residents of the owners' units. They are marked without lines, and
    // side 9 tells SetzeAbrechnen to pick them by unit.
    if (a.modus == 2 || a.modus == 5 || (a.modus == 3 && a.hausArt != 1)) {
        scanEmpfaenger(conn, a, false, nullptr);
        liste.abrSeite = 9;
    }
    // Budget plans store the full period for every marked account, so their dates cannot show a
    // gap.
    if (!liste.quelle.isEmpty() && a.modus != 4 && a.modus != 5) {
        liste.probleme = lueckenDesHauses(conn, a);
        liste.problemeAngeboten = !liste.probleme.empty();
    }
    einheit.commit();
    return liste;
}

int KontoDerZeile(const QString& zeile)
{
    // The account text has exactly 8 characters, as in "B.001.00"; the name and address behind it
    // must not reach the conversion.
    return KontoTextToNr(zeile.left(8)).toInt();
}

void SetzeAbrechnen(db::Connection& conn, int onr, int modus, int abrSeite, const QStringList& zielZeilen)
{
    // Sets, because the lines of co-owners repeat the account and several accounts can share a
    // unit.
    std::set<int> konten, einheiten;
    for (const QString& zeile : zielZeilen) {
        const int knr = KontoDerZeile(zeile);
        if (knr <= 0)
            continue;
        bool unter = false;
        int enr = -1;
        KontoNrToEinheit(knr, unter, enr);
        konten.insert(knr);
        einheiten.insert(enr);
    }
    // The condition on mark 1 leaves accounts outside the period (NULL) and persons set aside (3)
    // untouched, even when a line names them.
    Query k(conn, QStringLiteral("update konten set KABRECHNEN=2 where ONR=:IONR and KNR=:KNR and KABRECHNEN=1"));
    for (int knr : konten)
        k.bind("IONR", onr).bind("KNR", knr).exec();
    if (abrSeite == 9) {
        // The residents of the chosen units, found in one pass over the house's accounts: the
        // accounts have no index by unit, so an update per unit read them all once per unit.
        std::vector<int> bewohner;
        Query s(conn, QStringLiteral("select KNR, ENR from konten where ONR=:IONR and KABRECHNEN=1 and KBEW='J' "
                                     "and ENR is not null"));
        s.bind("IONR", onr);
        for (s.exec(); s.next();)
            if (einheiten.contains(int(s.asInt(QStringLiteral("ENR")))))
                bewohner.push_back(int(s.asInt(QStringLiteral("KNR"))));
        for (int knr : bewohner)
            k.bind("IONR", onr).bind("KNR", knr).exec();
    }
    if (modus == 4 || modus == 5) {
        // The accounts are collected before the update, so KABRECHNEN does not change under the
        // query that filters on it. A former person of a unit that was not chosen goes from 3 back
        // to 1.
        std::vector<int> zurueck;
        Query z(conn, QStringLiteral("select KNR, ENR from konten where ONR=:IONR and KABRECHNEN=3"));
        z.bind("IONR", onr);
        for (z.exec(); z.next();)
            if (!einheiten.contains(int(z.asInt(QStringLiteral("ENR"), -1))))
                zurueck.push_back(int(z.asInt(QStringLiteral("KNR"))));
        Query u(conn, QStringLiteral("update konten set KABRECHNEN=1 where ONR=:IONR and KNR=:KNR"));
        for (int knr : zurueck)
            u.bind("IONR", onr).bind("KNR", knr).exec();
    }
}

// An unknown account yields two invalid dates.
EigenerZeitraum LeseEigenenZeitraum(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("select ihrabrvon, ihrabrbis from konten where onr=:ionr and knr=:knr"));
    q.bind("ionr", onr).bind("knr", knr);
    if (!q.execFirst())
        return {};
    return {q.asDate(QStringLiteral("IHRABRVON")), q.asDate(QStringLiteral("IHRABRBIS"))};
}

ZeitraumAenderung ZeitraumAendern(db::Connection& conn, int onr, int knr, const EigenerZeitraum& gezeigt,
                                  const EigenerZeitraum& neu)
{
    // The order is checked only when both dates are present, so an open start or end passes. Equal
    // dates are allowed.
    if (neu.von.isValid() && neu.bis.isValid() && neu.von > neu.bis)
        return ZeitraumAenderung::EndeVorBeginn;
    const bool eigentuemer = knr > 199999;
    const QString tabelle = eigentuemer ? QStringLiteral("eigentuemer") : QStringLiteral("bewohner");
    bool geaendert = false;
    // Table and column names come from the fixed literals here, while the date is bound. An
    // invalid date is stored as NULL, which means open.
    auto schreibe = [&](const char* spalte, const QDate& wert) {
        Query u(conn, QStringLiteral("update %1 set %2=:WERT where onr=:ionr and knr=:knr").arg(tabelle, QLatin1String(spalte)));
        if (wert.isValid())
            u.bind("WERT", wert);
        else
            u.bindNull("WERT");
        u.bind("ionr", onr).bind("knr", knr).exec();
        geaendert = true;
    };
    // This changes the master data only; IHRABRVON and IHRABRBIS in KONTEN keep their old values
    // until FillEmpfaenger runs again.
    if (neu.von != gezeigt.von)
        schreibe(eigentuemer ? "ezbeginn" : "vbeginn", neu.von);
    if (neu.bis != gezeigt.bis)
        schreibe(eigentuemer ? "ezende" : "vende", neu.bis);
    return geaendert ? ZeitraumAenderung::Gespeichert : ZeitraumAenderung::Unveraendert;
}

bool WechselNurInStammdaten(int knr, const QDate& ihrBis, const QDate& abrBis)
{
    // With a period end of 31 December, account 100100 ending on 30 June gives true, while the
    // former person 100101 gives false.
    return knr % 100 == 0 && ihrBis < abrBis;
}

} // namespace kovaro
