// Which houses a monthly run has processed in one month.
#include "payments/soll_monatsstatus.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <QLocale>

namespace kovaro {

QString SollMonatsTitel(int jahr, int monat)
{
    return QStringLiteral("Monat ") + QLocale(QLocale::German).monthName(monat, QLocale::LongFormat) + u' ' + QString::number(jahr);
}

QStringList SollMonatsStatusZeilen(db::Connection& conn, SollFlagTabelle tabelle, int jahr, int monat, const QStringList& hausZeilen)
{
    // The table is one of two fixed names, never taken from input.
    const QString sql = tabelle == SollFlagTabelle::Sollgest
                            ? QStringLiteral("select SMONAT from SOLLGEST where ONR=:ONR and JAHR=:JAHR")
                            : QStringLiteral("select SMONAT from SEVSOLLGEST where ONR=:ONR and JAHR=:JAHR");
    QStringList zeilen;
    for (const QString& zeile : hausZeilen) {
        bool ok = false;
        // A line starting "007 " gives house 7. When the first three characters hold no number,
        // the table is not asked and the line gets "Nein", so the result has as many lines as the
        // input.
        const int onr = zeile.left(3).trimmed().toInt(&ok);
        bool gesetzt = false;
        if (ok) {
            db::Query q(conn, sql);
            q.bind("ONR", onr).bind("JAHR", jahr);
            if (q.execFirst()) {
                const QString s = q.asString(QStringLiteral("SMONAT"));
                // Months count from 1, characters from 0: with "110000000000" month 2 gives "Ja"
                // and month 3 "Nein". The range test comes first because month 0 or a text shorter
                // than the month would index outside the string.
                gesetzt = monat >= 1 && monat <= s.size() && s[monat - 1] == u'1';
            }
            q.close();
        }
        zeilen << zeile + u'\t' + (gesetzt ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    }
    return zeilen;
}

} // namespace kovaro
