// The payment kinds of a house and the rules that keep their accounts dense and stable.
#include "masterdata/zahlungsarten.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"

#include <QSet>

namespace kovaro::Zahlungsarten {

using db::Query;

// KKLASSE 15 is the border between the sides: residents lie below it, owners from 15 on, and a row
// whose class is null appears on neither. LoeschenPruefen takes the last list entry as the newest
// kind, so the order by NR has to stay.
QString Sql(bool bewohner)
{
    return bewohner ? QStringLiteral("select * from VORAUSZ where ONR=:IONR and KKLASSE<15 order by NR")
                    : QStringLiteral("select * from VORAUSZ where ONR=:iONR and KKLASSE>=15 order by NR");
}

QList<Zahlungsart> Laden(db::Connection& conn, int onr, bool bewohner)
{
    QList<Zahlungsart> arten;
    Query q(conn, Sql(bewohner));
    q.bind("IONR", onr);
    for (q.exec(); q.next();) {
        Zahlungsart a;
        a.nr = int(q.asInt(QStringLiteral("NR")));
        a.onr = onr;
        a.bez = q.asString(QStringLiteral("BEZ")).trimmed();
        a.kklasse = int(q.asInt(QStringLiteral("KKLASSE")));
        // SOLL, MONAT and PRIOR pass 1 as their fallback, the same values a fresh Zahlungsart
        // starts with.
        a.soll = int(q.asInt(QStringLiteral("SOLL"), 1));
        a.monat = int(q.asInt(QStringLiteral("MONAT"), 1));
        a.prior = int(q.asInt(QStringLiteral("PRIOR"), 1));
        a.knr = int(q.asInt(QStringLiteral("KNR")));
        // The two rates stay database values instead of becoming numbers, and Speichern binds them
        // back in the same form.
        a.mwstG = q.value(QStringLiteral("MWSTSATZ_G"));
        a.mwstP = q.value(QStringLiteral("MWSTSATZ_P"));
        arten << a;
    }
    return arten;
}

std::optional<QString> NeuPruefen(int anzahl)
{
    // With seven stored kinds an eighth may still be added; from eight on the message comes back.
    if (anzahl >= MaxArten)
        return QStringLiteral("Es können max. 8 verschiedene Zahlungsarten definiert werden!");
    return std::nullopt;
}

int Konto(bool bewohner, int anzahl)
{
    // The count of stored kinds picks the next free account: residents with 0 kinds get 60000,
    // with 2 kinds 60020, owners with 2 kinds 60120. Under the limit of eight the residents end at
    // 60070, so they cannot run into the owners' range from 60100.
    return (bewohner ? 60000 : 60100) + 10 * anzahl;
}

QStringList Intervalle()
{
    return {QStringLiteral("monatlich"), QStringLiteral("vierteljährlich"), QStringLiteral("halbjährlich"),
            QStringLiteral("jährlich"), QStringLiteral("zweimonatlich")};
}

// The cases follow the order of Intervalle, whose index is soll - 1: soll 5 is index 4,
// "zweimonatlich", and so 2 months. Other values count as one month.
int IntervallMonate(int soll)
{
    switch (soll) {
    case 2: return 3;
    case 3: return 6;
    case 4: return 12;
    case 5: return 2;
    default: return 1;
    }
}

// The numbers are positions inside the interval, not calendar months: soll 2 gives "1", "2", "3"
// and soll 1 just "1".
QStringList Monate(int soll)
{
    QStringList monate;
    for (int m = 1; m <= IntervallMonate(soll); ++m)
        monate << QString::number(m);
    return monate;
}

QStringList KlassenAuswahl(bool bewohner)
{
    if (bewohner)
        return {QStringLiteral("Mieten"), QStringLiteral("Betriebskosten-VZ"), QStringLiteral("Heizkosten-VZ")};
    return {QStringLiteral("Hausgeld")};
}

int ZaehleBuchungen(db::Connection& conn, int onr, int knr)
{
    // House and account are compared on the same side of the posting, debit with debit and credit
    // with credit. A posting that matches on both sides is one row and counts once.
    Query q(conn, QStringLiteral("Select count(BNR) as Anz from Buchung where (ONRSOLL = :IONR and KSOLL=:IKNR) OR "
                                 "(ONRHABEN = :IONR and KHABEN=:IKNR)"));
    q.bind("IONR", onr).bind("IKNR", knr);
    return q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
}

int ZaehleBuchungenBis(db::Connection& conn, int onr, int knr, int knrMax)
{
    // Both bounds are included, so knr 60020 with knrMax 60070 covers the kind itself and the
    // accounts of the kinds after it.
    Query q(conn, QStringLiteral("Select count(BNR) as Anz from buchung where (ONRSoll = :IONR or ONRHaben = :IONR) and "
                                 "((KSOLL>=:KNR and KSOLL<=:KNRMAX) or (KHABEN>=:KNR and KHABEN<=:KNRMAX))"));
    q.bind("IONR", onr).bind("KNR", knr).bind("KNRMAX", knrMax);
    return q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
}

int ZaehlePrioritaet(db::Connection& conn, int onr, int prior, bool bewohner)
{
    // The count includes the row of a kind that is already stored, so its own priority yields at
    // least 1.
    Query q(conn, bewohner ? QStringLiteral("select count(prior) as anz from vorausz where onr=:IONR and prior=:PRIOR and kklasse<15")
                           : QStringLiteral("select count(prior) as anz from vorausz where onr=:IONR and prior=:PRIOR and kklasse>=15"));
    q.bind("IONR", onr).bind("PRIOR", prior);
    return q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
}

bool PrioritaetenEindeutig(const QList<Zahlungsart>& arten)
{
    QSet<int> gesehen;
    // Priorities 1, 2, 2 fail at the third entry. An empty list passes, and entries after the
    // eighth are not looked at.
    for (qsizetype i = 0; i < arten.size() && i < MaxArten; ++i) {
        if (gesehen.contains(arten[i].prior))
            return false;
        gesehen.insert(arten[i].prior);
    }
    return true;
}

std::optional<QString> LoeschenPruefen(const QList<Zahlungsart>& arten, int index)
{
    // This check has to come first because the account is read through the index right after it.
    if (arten.isEmpty() || index < 0 || index >= arten.size())
        return QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
    const int knr = arten[index].knr;
    if (knr == 60000 || knr == 60100)
        return QStringLiteral("Der erste Eintrag ist für Miete/Hausgeld reserviert und kann nicht gelöscht werden.");
    // Konto derives a new account from the number of kinds, so a gap would hand out an account
    // twice: with 60000, 60010 and 60020, removing 60010 leaves two kinds and the next new one
    // would get 60020 again.
    if (index != arten.size() - 1)
        return QStringLiteral("Bitte löschen Sie zuerst die letzte VZ in der Liste. (Es kann immer nur die zuletzt "
                              "eingegebene VZ gelöscht werden.)");
    return std::nullopt;
}

std::optional<QString> LoeschenBuchungenPruefen(db::Connection& conn, int onr, int knr, int knrMax)
{
    // Kinds after this one are checked as well, since knrMax extends the range beyond the account
    // of the kind to be deleted.
    if (ZaehleBuchungenBis(conn, onr, knr, knrMax) > 0)
        return QStringLiteral("Für diese oder nachfolgende Zahlungsarten wurden bereits Buchungen/Sollstellungen "
                              "eingegeben. Die Zahlungsart kann deshalb nicht gelöscht werden.");
    return std::nullopt;
}

void Speichern(db::Connection& conn, Zahlungsart& art, int anzahl, bool oesterreich)
{
    // Must be remembered before the number is assigned below, because nr is no longer 0 from then
    // on and the later branches still need the answer.
    const bool neu = art.nr == 0;
    if (neu) {
        art.nr = int(Main_DM->NextGeneratorId(QStringLiteral("VORAUSZ_NR_GEN"), 1));
        // The class decides the side, so `anzahl` has to be the count of that same side. The
        // caller's object keeps the number and account, and saving it again becomes an update.
        art.knr = Konto(art.kklasse < 15, anzahl);
    }
    // The update leaves ONR and KNR alone, so existing postings keep their account. Without
    // `oesterreich` the inserted parts are empty and an update does not touch stored rates.
    QString sql = neu ? QStringLiteral("insert into VORAUSZ (NR, ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR%1) values "
                                       "(:NR, :ONR, :BEZ, :KKLASSE, :SOLL, :MONAT, :PRIOR, :KNR%2)")
                            .arg(oesterreich ? QStringLiteral(", MWSTSATZ_G, MWSTSATZ_P") : QString(),
                                 oesterreich ? QStringLiteral(", :MWSTG, :MWSTP") : QString())
                      : QStringLiteral("update VORAUSZ set BEZ=:BEZ, KKLASSE=:KKLASSE, SOLL=:SOLL, MONAT=:MONAT, PRIOR=:PRIOR%1 "
                                       "where NR=:NR")
                            .arg(oesterreich ? QStringLiteral(", MWSTSATZ_G=:MWSTG, MWSTSATZ_P=:MWSTP") : QString());
    Query q(conn, sql);
    q.bind("NR", art.nr).bind("BEZ", art.bez).bind("KKLASSE", art.kklasse).bind("SOLL", art.soll);
    q.bind("MONAT", art.monat).bind("PRIOR", art.prior);
    // These binds follow the same conditions as the statement text above; a placeholder and its
    // bind have to be added or removed together.
    if (neu)
        q.bind("ONR", art.onr).bind("KNR", art.knr);
    if (oesterreich)
        q.bind("MWSTG", art.mwstG).bind("MWSTP", art.mwstP);
    q.exec();
}

// Nothing is checked here. LoeschenPruefen and LoeschenBuchungenPruefen have to be asked
// beforehand, and a number without a row deletes nothing.
void Loeschen(db::Connection& conn, int nr)
{
    Query q(conn, QStringLiteral("delete from VORAUSZ where NR=:NR"));
    q.bind("NR", nr).exec();
}

QString PrioritaetTitel()
{
    return QStringLiteral("Plausibilitätsprüfung");
}

QString PrioritaetText()
{
    return QStringLiteral("Sie haben Zahlungen mit der selben Priorität eingegeben.");
}

QString PrioritaetInhalt()
{
    return QStringLiteral("Bitte ändern Sie die doppelt eingegebene Priorität, damit die Priorität bei Unterzahlungen "
                          "richtig berücksichtigt werden kann.");
}

} // namespace kovaro::Zahlungsarten
