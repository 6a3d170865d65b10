// The global state's periods: the period kinds, their dates, and the kind remembered per list.
#include "foundation/date_routines.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"

namespace kovaro {

namespace {

const QString kZeitAuswahlSection = QStringLiteral("Zeit_Auswahl");
const QString kFreiVon = QStringLiteral("FreiVon");
const QString kFreiBis = QStringLiteral("FreiBis");

QDateTime startOfDay(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// Turns an unreadable text into an exception, so SetZeitraum stops before it touches the current
// period.
QDateTime periodDateTime(const QString& text)
{
    const std::optional<QDate> d = TextToDate(text);
    if (!d)
        throw ConversionError("'" + text.toStdString() + "' ist kein gültiges Datum.");
    return startOfDay(*d);
}

/// A stored date as the period shows it; a missing one is the zero of the classic date scale.
QString storedDay(const db::Query& q, const QString& column)
{
    return q.isNull(column) ? QStringLiteral("30.12.1899") : DateToText(q.asDate(column));
}

} // namespace

// The position in this list is the kind that SetZeitraum takes, so the order must not change. The
// last entry, 8, has no case there and works through wholeKind. Kinds 9 to 11 exist only in
// SetZeitraum.
QStringList TVars::ZeitraumArtenListe()
{
    return {QStringLiteral("Aktueller Monat"),   QStringLiteral("Aktuelles Jahr"),
            QStringLiteral("Vormonat"),          QStringLiteral("Vorjahr"),
            QStringLiteral("Abrechnungszeitraum"), QStringLiteral("Letzten 30 Tage"),
            QStringLiteral("Letzten 12 Monate"), QStringLiteral("Eingegebenes Datum"),
            QStringLiteral("Gesamter Zeitraum")};
}

// Works on texts first and converts them at the end. The comparison with wholeKind comes before
// the switch, so the caller decides which number means the whole period. If the conversion throws,
// vonText and bisText may already have been changed.
void TVars::SetZeitraum(int kind, QString& vonText, int wholeKind, int onr, QString& bisText, const QDate& today)
{
    const QString heute = DateToText(today);
    const QString monatsErster = JoinDateString(1, today.month(), today.year());
    if (kind == wholeKind) {
        vonText = QStringLiteral("1.1.1753");
        bisText = QStringLiteral("31.12.9999");
    } else {
        switch (kind) {
        case 0:
        case -1:
            vonText = monatsErster;
            // The day before the first of the next month is the last of this one, whatever its
            // length: 1.2.2024 leads to 1.3.2024 and back to 29.2.2024.
            bisText = AddDaysToDate(AddMonthsToDate(vonText, 1), -1);
            break;
        case 1:
        case 3: {
            // Kind 3 differs from kind 1 only by the year taken off here.
            const int year = today.year() - (kind == 3 ? 1 : 0);
            vonText = JoinDateString(1, 1, year);
            bisText = JoinDateString(31, 12, year);
            break;
        }
        case 2:
            vonText = AddMonthsToDate(monatsErster, -1);
            bisText = AddDaysToDate(monatsErster, -1);
            break;
        case 4: {
            db::Query q(MainConnection(), QStringLiteral("select BKVON, BKBIS from objekte where ONR=:ONR"));
            q.bind("ONR", onr);
            const bool found = q.execFirst();
            // An unknown house gives empty texts, unlike a house without a stored date, for which
            // storedDay supplies a date.
            vonText = found ? storedDay(q, QStringLiteral("BKVON")) : QString();
            bisText = found ? storedDay(q, QStringLiteral("BKBIS")) : QString();
            q.close();
            break;
        }
        case 5:
            bisText = heute;
            // Both ends belong to the period: on 31.3. it starts on 1.3. and spans 31 days.
            vonText = AddDaysToDate(heute, -30);
            break;
        case 6:
            bisText = heute;
            vonText = AddMonthsToDate(heute, -12);
            break;
        case 7:
            // Nothing entered yet in this session: the entered period starts as today's month.
            if (!FreiVon.date().isValid() || !FreiBis.date().isValid()) {
                // One invalid end is enough to replace both, so the two always come from the same
                // month.
                FreiVon = periodDateTime(monatsErster);
                FreiBis = periodDateTime(AddDaysToDate(AddMonthsToDate(monatsErster, 1), -1));
            }
            vonText = DateToText(FreiVon.date());
            bisText = DateToText(FreiBis.date());
            break;
        case 9:
            vonText = bisText = heute;
            break;
        case 10:
            vonText = bisText = AddDaysToDate(heute, 1);
            break;
        case 11:
            vonText = heute;
            bisText = AddDaysToDate(heute, 14);
            break;
        default:
            break; // the texts the caller passed in
        }
    }
    // Both are converted before either is set, so a failure leaves the current period as it was.
    const QDateTime von = periodDateTime(vonText);
    const QDateTime bis = periodDateTime(bisText);
    ZeitraumVon = von;
    ZeitraumBis = bis;
}

// Besides returning the kind, this sets the current and the entered period, but only for kind 7.
// For other kinds the period stays as it was until SetZeitraum is called. A list without an entry
// gets kind 1.
int TVars::ReadZeitraumArt(const QString& listName)
{
    const IniFile ini(iniPath(ini::KovaIni));
    int kind = ini.ReadInteger(kZeitAuswahlSection, listName, 1);
    if (kind == 7) {
        const std::optional<QDate> von =
            TextToDate(ini.ReadString(kZeitAuswahlSection, kFreiVon, QStringLiteral("01.01.1999")));
        const std::optional<QDate> bis =
            TextToDate(ini.ReadString(kZeitAuswahlSection, kFreiBis, QStringLiteral("31.12.1999")));
        const QDate today = QDate::currentDate();
        // If either date is unreadable, both become today, so a half-read period never arises.
        ZeitraumVon = startOfDay(von && bis ? *von : today);
        ZeitraumBis = startOfDay(von && bis ? *bis : today);
        FreiVon = ZeitraumVon;
        FreiBis = ZeitraumBis;
    }
    // SetZeitraum treats -1 and 0 alike, but only 0 is a position in the list of kinds.
    return kind == -1 ? 0 : kind;
}

// For kind 7 the dates come from the current period, so that has to be set before this call. Their
// keys carry no list name: all lists share one entered period, and the last one written wins.
void TVars::WriteZeitraumArt(const QString& listName, int kind)
{
    IniFile ini(iniPath(ini::KovaIni));
    ini.WriteInteger(kZeitAuswahlSection, listName, kind);
    if (kind == 7) {
        ini.WriteString(kZeitAuswahlSection, kFreiVon, DateToText(ZeitraumVon.date()));
        ini.WriteString(kZeitAuswahlSection, kFreiBis, DateToText(ZeitraumBis.date()));
    }
}

} // namespace kovaro
