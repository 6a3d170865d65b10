/*
 * Reads and updates single rows of KONTEN, EIGADR and SEVERTRAG for a person's record, and
 * supplies the small texts, input tests and column pairings that go with them. The reads copy what
 * they need into plain values and close their query before returning. The updates execute at once
 * on the caller's connection, so they take part in whatever transaction the caller has open.
 * EigAdresseFelder produces upper-case column names as keys, which match the first names in the
 * two pairing lists.
 */
#include "masterdata/personen_details.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

using db::Query;

// Without a matching account the defaults stand: level 0, an invalid date and sev false. The
// caller cannot tell that result from an account that was never dunned.
KontoMahnStand KontoMahnStandLesen(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("select OPBETRAG, KMAHNSTUFE, MAHNDATUM, SEVKNR from KONTEN where ONR=:IONR and KNR=:IKNR"));
    q.bind("IONR", onr).bind("IKNR", knr);
    KontoMahnStand s;
    if (q.execFirst()) {
        s.stufe = int(q.asInt(QStringLiteral("KMAHNSTUFE")));
        s.datum = q.asDate(QStringLiteral("MAHNDATUM"));
        // The flag rests on SEVKNR being non-null, so a stored 0 counts as set too.
        s.sev = !q.isNull(QStringLiteral("SEVKNR"));
    }
    q.close();
    return s;
}

void MahnstufeSchreiben(db::Connection& conn, int onr, int knr, int stufe)
{
    Query q(conn, QStringLiteral("update KONTEN set KMAHNSTUFE = :IM where ONR=:IONR and KNR=:IKNR"));
    q.bind("IM", stufe).bind("IONR", onr).bind("IKNR", knr).exec();
}

QString MahnDatumText(bool bewohner, const QDate& datum)
{
    // 30.12.1899 is day zero of OLE dates and a valid QDate, so isValid() alone would let it be
    // printed as a real dunning date.
    const bool leer = !datum.isValid() || datum == QDate(1899, 12, 30);
    if (bewohner)
        return QStringLiteral("Zul. gemahnt: ") + (leer ? QString() : datum.toString(QStringLiteral("dd.MM.yy")));
    return QStringLiteral("Zuletzt gemahnt: ") + (leer ? QString() : datum.toString(QStringLiteral("dd.MM.yyyy")));
}

bool BlzLeer(const QString& text)
{
    // The length counts as well: an empty string or nine blanks is not equal to this value.
    return text == QString(10, u' ');
}

bool BlzUnvollstaendig(const QString& text)
{
    // This test has to come first, because ten blanks would otherwise fail at digit position 1
    // below.
    if (BlzLeer(text))
        return false;
    if (text.size() >= 1 && text.size() <= 7)
        return true;
    // Positions count from 1 and leave out 4 and 8, the separators in "123 456 78". For example
    // "123 4 6 78" has a blank at position 6 and is reported as incomplete.
    for (int pos : {1, 2, 3, 5, 6, 7, 9, 10})
        if (pos <= text.size() && text[pos - 1] == u' ')
            return true;
    return false;
}

bool IstLeerstandName(const QString& name)
{
    // The match is case-sensitive and finds the word anywhere in the name, so "Leerstand 2" counts
    // and "leerstand" does not.
    return name.contains(QStringLiteral("Leerstand"));
}

QMap<QString, QString> EigAdresseFelder(db::Connection& conn, int eignr)
{
    Query q(conn, QStringLiteral("select * from EIGADR where EIGNR=:EIGNR"));
    q.bind("EIGNR", eignr);
    QMap<QString, QString> felder;
    // The columns come from the result itself, so a column added to EIGADR appears in the map
    // without a change here.
    if (q.execFirst())
        for (int i = 0; i < q.columnCount(); ++i)
            felder.insert(q.columnName(i).toUpper(), db::toString(q.value(i)));
    q.close();
    return felder;
}

const QList<QPair<QString, QString>>& EigennutzerFelder()
{
    static const QList<QPair<QString, QString>> felder{
        {QStringLiteral("EANREDE"), QStringLiteral("BANREDE")},   {QStringLiteral("ETITEL"), QStringLiteral("BTITEL")},
        {QStringLiteral("EVNAME"), QStringLiteral("BVNAME")},     {QStringLiteral("ENAME"), QStringLiteral("BNAME")},
        {QStringLiteral("EZUSATZ"), QStringLiteral("BZUSATZ")},   {QStringLiteral("EBRIEFAN"), QStringLiteral("BBRIEFAN")},
        {QStringLiteral("ESTR"), QStringLiteral("BSTR")},         {QStringLiteral("ETEL1"), QStringLiteral("BTEL")},
        {QStringLiteral("ETEL2"), QStringLiteral("BTEL2")},       {QStringLiteral("EHANDY"), QStringLiteral("BHANDY")},
        {QStringLiteral("EFAX"), QStringLiteral("BFAX")},         {QStringLiteral("EEMAIL"), QStringLiteral("BEMAIL")},
        {QStringLiteral("FAX_JA"), QStringLiteral("FAX_JA")},     {QStringLiteral("EMAIL_JA"), QStringLiteral("EMAIL_JA")},
        {QStringLiteral("EANREDE2"), QStringLiteral("BANREDE2")}, {QStringLiteral("ETITEL2"), QStringLiteral("BTITEL2")},
        {QStringLiteral("EVNAME2"), QStringLiteral("BVNAME2")},   {QStringLiteral("ENAME2"), QStringLiteral("BNAME2")},
        {QStringLiteral("EZUSATZ2"), QStringLiteral("BZUSATZ2")}, {QStringLiteral("EBRIEFAN2"), QStringLiteral("BBRIEFAN2")},
        {QStringLiteral("EPLZORT"), QStringLiteral("BPLZORT")},   {QStringLiteral("INTERNET"), QStringLiteral("BINTERNET")}};
    return felder;
}

// Compared with EigennutzerFelder this list adds the four bank columns and leaves out the FAX_JA
// and EMAIL_JA flags. A column meant for both ways of copying has to be entered in both lists.
const QList<QPair<QString, QString>>& EigImportFelder()
{
    static const QList<QPair<QString, QString>> felder{
        {QStringLiteral("EANREDE"), QStringLiteral("BANREDE")},   {QStringLiteral("ETITEL"), QStringLiteral("BTITEL")},
        {QStringLiteral("EVNAME"), QStringLiteral("BVNAME")},     {QStringLiteral("ENAME"), QStringLiteral("BNAME")},
        {QStringLiteral("EZUSATZ"), QStringLiteral("BZUSATZ")},   {QStringLiteral("EBRIEFAN"), QStringLiteral("BBRIEFAN")},
        {QStringLiteral("EANREDE2"), QStringLiteral("BANREDE2")}, {QStringLiteral("ETITEL2"), QStringLiteral("BTITEL2")},
        {QStringLiteral("EVNAME2"), QStringLiteral("BVNAME2")},   {QStringLiteral("ENAME2"), QStringLiteral("BNAME2")},
        {QStringLiteral("EZUSATZ2"), QStringLiteral("BZUSATZ2")}, {QStringLiteral("EBRIEFAN2"), QStringLiteral("BBRIEFAN2")},
        {QStringLiteral("ESTR"), QStringLiteral("BSTR")},         {QStringLiteral("EPLZORT"), QStringLiteral("BPLZORT")},
        {QStringLiteral("ETEL1"), QStringLiteral("BTEL")},        {QStringLiteral("ETEL2"), QStringLiteral("BTEL2")},
        {QStringLiteral("EHANDY"), QStringLiteral("BHANDY")},     {QStringLiteral("EFAX"), QStringLiteral("BFAX")},
        {QStringLiteral("EEMAIL"), QStringLiteral("BEMAIL")},     {QStringLiteral("INTERNET"), QStringLiteral("BINTERNET")},
        {QStringLiteral("EBANK"), QStringLiteral("BBANK")},       {QStringLiteral("EBLZ"), QStringLiteral("BBLZ")},
        {QStringLiteral("EKONTO"), QStringLiteral("BKONTO")},     {QStringLiteral("EKONTOINH"), QStringLiteral("BKONTOINH")}};
    return felder;
}

void SevertragEigentuemerSetzen(db::Connection& conn, int onr, int sevknr, int eignrAlt, int eignrNeu)
{
    // The old owner number is part of the condition, so a contract that already names someone else
    // stays as it is. No matching row is not reported to the caller.
    Query q(conn, QStringLiteral("update SEVERTRAG set EIGNR=:EIGNR where EIGNR=:EIGNRALT and ONR=:IONR and SEVKNR=:SEVKNR"));
    q.bind("EIGNR", eignrNeu).bind("EIGNRALT", eignrAlt).bind("IONR", onr).bind("SEVKNR", sevknr).exec();
}

} // namespace kovaro
