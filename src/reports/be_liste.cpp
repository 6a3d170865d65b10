/*
 * Lists owner accounts for a report selection and supplies the house list. LadeBEListe reads the
 * accounts, and VerteileBEListe filters them and splits them into entries to print and not to
 * print. BEListeEintrag writes an entry's text and BEListeErgebnis takes it apart again by
 * character position, so the two must change together. OeffneHausliste stands apart and reopens a
 * dataset with the houses.
 */
#include "reports/be_liste.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"

namespace kovaro {

QList<BEListeZeile> LadeBEListe(db::Connection& conn, int onr, const QString& sortText)
{
    // The inner join leaves out accounts without a matching row in eigentuemer. The trailing blank
    // lets the next clause be appended directly.
    QString sql = QStringLiteral(
        "select konten.ONR, konten.KNR, konten.KMAHNSTUFE, KBez, KNRStr, eigentuemer.EMAHNSPERRE,eigentuemer.ezende,"
        "eigentuemer.ezbeginn from konten, eigentuemer "
        "where konten.KNr>199999 and konten.onr=eigentuemer.onr and konten.knr = eigentuemer.knr ");
    const bool nachName = sortText == u"Name";
    if (onr < 0) {
        if (nachName)
            sql += QStringLiteral("order by KBez,konten.KNr");
        else if (sortText == u"Haus u. Name")
            sql += QStringLiteral("order by konten.ONr, KBez,konten.KNr");
        else
            sql += QStringLiteral("order by konten.ONr, konten.KNr");
    } else {
        sql += QStringLiteral("and konten.ONr=:IONR ");
        sql += nachName ? QStringLiteral("order by KBez,konten.KNr") : QStringLiteral("order by konten.KNr");
    }
    db::Query q(conn, sql);
    // Bound under the same condition that put :IONR into the SQL.
    if (onr >= 0)
        q.bind("IONR", onr);
    q.exec();
    QList<BEListeZeile> zeilen;
    while (q.next()) {
        BEListeZeile z;
        z.onr = int(q.asInt(QStringLiteral("ONR")));
        z.knr = int(q.asInt(QStringLiteral("KNR")));
        z.kbez = q.asString(QStringLiteral("KBEZ")).trimmed();
        z.knrStr = q.asString(QStringLiteral("KNRSTR")).trimmed();
        // A null leaves the date invalid, which VerteileBEListe reads as an open end.
        if (!q.isNull(QStringLiteral("EZBEGINN")))
            z.ezBeginn = q.asDate(QStringLiteral("EZBEGINN"));
        if (!q.isNull(QStringLiteral("EZENDE")))
            z.ezEnde = q.asDate(QStringLiteral("EZENDE"));
        zeilen.append(z);
    }
    return zeilen;
}

BEListeVerteilung VerteileBEListe(const QList<BEListeZeile>& zeilen, BEListeAuswahl auswahl, int listenArt,
                                  const QDate& stichtag)
{
    // The last two digits decide: 200100 is current, 200101 is not.
    const auto aktuell = [](const BEListeZeile& z) { return z.knr % 100 == 0; };
    const auto leerstand = [](const BEListeZeile& z) { return z.kbez.contains(QStringLiteral("Leerstand")); };
    const auto gelistet = [&](const BEListeZeile& z) {
        switch (auswahl) {
        case BEListeAuswahl::Alle:
            return true;
        case BEListeAuswahl::Aktuelle:
            // List kind 20 goes by the ownership period on the key date, both ends included,
            // instead of by the account number.
            if (listenArt == 20) {
                const QDate beginn = z.ezBeginn.isValid() ? z.ezBeginn : QDate(1900, 1, 1);
                const QDate ende = z.ezEnde.isValid() ? z.ezEnde : QDate(9999, 12, 31);
                return beginn <= stichtag && stichtag <= ende;
            }
            return aktuell(z);
        case BEListeAuswahl::Fruehere:
            return !aktuell(z);
        case BEListeAuswahl::NurLeerstand:
            return leerstand(z);
        }
        return false;
    };
    // Differs from `gelistet` only for Aktuelle with list kind 20, so `nichtDrucken` fills only
    // there: account 200101 whose period covers the key date is listed but not printed.
    const auto zumDruck = [&](const BEListeZeile& z) {
        switch (auswahl) {
        case BEListeAuswahl::Alle:
            return true;
        case BEListeAuswahl::Aktuelle:
            return aktuell(z);
        case BEListeAuswahl::Fruehere:
            return !aktuell(z);
        case BEListeAuswahl::NurLeerstand:
            return leerstand(z);
        }
        return false;
    };

    BEListeVerteilung v;
    for (const BEListeZeile& z : zeilen) {
        if (z.kbez.isEmpty() || !gelistet(z))
            continue;
        (zumDruck(z) ? v.drucken : v.nichtDrucken) << BEListeEintrag(z.onr, z.knrStr, z.kbez);
    }
    return v;
}

QString BEListeEintrag(int onr, const QString& knrStr, const QString& kbez)
{
    // The padding puts the account at index 5 for house numbers up to 999, which is where
    // BEListeErgebnis looks for it.
    return QStringLiteral("H") + QString::number(onr).rightJustified(3, u'0') + u' ' + knrStr + u' ' + kbez;
}

std::optional<QString> BEListeErgebnis(const QString& eintrag)
{
    bool ok = false;
    // Skips the "H" and reads three digits; the leading zeros drop out, so "007" gives 7.
    const int haus = eintrag.mid(1, 3).toInt(&ok);
    if (!ok)
        return std::nullopt;
    QString konto = eintrag.mid(5, 8);
    if (konto.isEmpty())
        return std::nullopt;
    // Turns the display form back into a number: the letter becomes the first digit and the dot
    // goes. "H007 E0012.00 Name" would give "7_2001200". If anything but a number is left, there
    // is no result.
    konto[0] = konto.at(0) == u'B' ? u'1' : u'2';
    konto.remove(u'.');
    const int knr = konto.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return QString::number(haus) + u'_' + QString::number(knr);
}

void OeffneHausliste(QueryDataset& rows, bool alleObjekte, int verwalter, int sortierung)
{
    static const char* const reihenfolge[] = {"order by ONR", "order by OBEZ", "order by OSTRASSE", "order by OPLZOrt"};
    // An unknown sort number falls back to the order by house number and keeps the index within
    // the array.
    const int sort = sortierung >= 0 && sortierung <= 3 ? sortierung : 0;
    QString sql = alleObjekte ? QStringLiteral("select * from objekte where ONR<>0 ")
                              : QStringLiteral("select * from objekte where ONR<>0 and verwnr=:VERWNR ");
    // Old parameters are cleared first, so a VERWNR from an earlier call does not linger when the
    // new SQL has no such placeholder.
    rows.close();
    rows.clearParams();
    rows.setSql(sql + QLatin1String(reihenfolge[sort]));
    if (!alleObjekte)
        rows.setParam(QStringLiteral("VERWNR"), int64_t(verwalter));
    rows.open();
}

} // namespace kovaro
