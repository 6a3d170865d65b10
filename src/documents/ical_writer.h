#pragma once

#include "documents/mail_versand.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

namespace kovaro {

/// One appointment as a calendar event.
struct KalenderTermin
{
    QString uid;       ///< stays the same for the same appointment; empty: a new one is made
    QDate datum;
    QTime zeit;        ///< invalid: an all-day event
    QString betreff;
    QString beschreibung;
    QStringList kategorien;
    QDateTime stempel; ///< when the file was made; invalid: now
};

/// The appointment as an iCalendar text (one VCALENDAR with one VEVENT: UID, DTSTAMP in UTC, DTSTART
/// to the minute in local time, SUMMARY, DESCRIPTION, CATEGORIES).
[[nodiscard]] QByteArray icsText(const KalenderTermin& termin);

/// Writes the appointment as an ".ics" file; false with the reason in `fehler`.
[[nodiscard]] bool schreibeIcs(const KalenderTermin& termin, const QString& pfad, QString* fehler = nullptr);

/// Writes the appointment into the per-user data folder ("Kalender/<uid>.ics") and hands the file to
/// the desktop's calendar (xdg-open); says why when either fails. True when it was handed over.
[[nodiscard]] bool terminInKalender(const KalenderTermin& termin, const ProgrammStarter& starter = {});

} // namespace kovaro
