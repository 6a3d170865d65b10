/*
 * Turns one appointment into iCalendar text with libical, writes it to a file and passes that file
 * to a program on the desktop. Control runs from terminInKalender through schreibeIcs to icsText:
 * the first settles the UID and the path, the second replaces the file as a whole, the third
 * builds the component tree and copies its text out. Failures come back as false, and only
 * terminInKalender shows a message.
 */
#include "documents/ical_writer.h"

#include "foundation/messages.h"
#include "foundation/settings.h"

#include <libical/ical.h>

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

#include <cstdlib>
#include <memory>

namespace kovaro {

namespace {

// Freeing a component also frees its properties and subcomponents, so only the root of a tree may
// be held with this deleter; the event added to the calendar needs no free of its own.
struct KomponenteLoeschen
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

} // namespace

QByteArray icsText(const KalenderTermin& t)
{
    const QString uid = t.uid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@kovaro")
                                        : t.uid;
    // Converted to UTC before the fields are copied, because icaltime_set_timezone below only
    // attaches the zone and does not shift the hour.
    const QDateTime stempel = (t.stempel.isValid() ? t.stempel : QDateTime::currentDateTime()).toUTC();
    icaltimetype dtstamp = icaltime_null_time();
    dtstamp.year = stempel.date().year();
    dtstamp.month = stempel.date().month();
    dtstamp.day = stempel.date().day();
    dtstamp.hour = stempel.time().hour();
    dtstamp.minute = stempel.time().minute();
    dtstamp.second = stempel.time().second();
    dtstamp = icaltime_set_timezone(&dtstamp, icaltimezone_get_utc_timezone());

    // Local wall-clock time without a zone: the appointment stands at that hour wherever it is opened.
    icaltimetype start = icaltime_null_time();
    start.year = t.datum.year();
    start.month = t.datum.month();
    start.day = t.datum.day();
    // The seconds stay 0 from icaltime_null_time. With 14:30 on 3 May 2024 the start becomes
    // 20240503T143000; without a time is_date makes it the plain date 20240503.
    if (t.zeit.isValid()) {
        start.hour = t.zeit.hour();
        start.minute = t.zeit.minute();
    } else {
        start.is_date = 1;
    }

    std::unique_ptr<icalcomponent, KomponenteLoeschen> kalender(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(kalender.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(kalender.get(), icalproperty_new_prodid("-//Kovaro//Termine//DE"));
    icalcomponent* ereignis = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(ereignis, icalproperty_new_uid(utf8(uid).constData()));
    icalcomponent_add_property(ereignis, icalproperty_new_dtstamp(dtstamp));
    icalcomponent_add_property(ereignis, icalproperty_new_dtstart(start));
    icalcomponent_add_property(ereignis, icalproperty_new_summary(utf8(t.betreff).constData()));
    if (!t.beschreibung.isEmpty())
        icalcomponent_add_property(ereignis, icalproperty_new_description(utf8(t.beschreibung).constData()));
    for (const QString& k : t.kategorien)
        if (!k.trimmed().isEmpty())
            icalcomponent_add_property(ereignis, icalproperty_new_categories(utf8(k.trimmed()).constData()));
    icalcomponent_add_component(kalender.get(), ereignis);

    char* text = icalcomponent_as_ical_string_r(kalender.get());
    // With the _r variant the buffer belongs to the caller: copy it, then free it with libical's
    // own function.
    const QByteArray out(text);
    icalmemory_free_buffer(text);
    return out;
}

bool schreibeIcs(const KalenderTermin& termin, const QString& pfad, QString* fehler)
{
    QSaveFile f(pfad);
    // The target changes only at commit(); when open or write fails, a file already at that path
    // stays as it was.
    if (f.open(QIODevice::WriteOnly) && f.write(icsText(termin)) >= 0 && f.commit())
        return true;
    if (fehler)
        *fehler = QStringLiteral("Die Kalenderdatei \"%1\" kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(pfad));
    return false;
}

bool terminInKalender(const KalenderTermin& termin, const ProgrammStarter& starter)
{
    KalenderTermin t = termin;
    // Settled here and not left to icsText, so that the file name and the UID inside the file
    // agree.
    if (t.uid.isEmpty())
        t.uid = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@kovaro");
    const QString ordner = SettingsDir + QStringLiteral("Kalender/");
    QDir().mkpath(ordner);
    // The UID may come from stored data: only its harmless characters reach the file name.
    QString name = t.uid;
    // A UID such as `a/b:1` gives `a_b_1`, so no slash can lead out of the folder. The same UID
    // gives the same name, and a later call replaces the earlier file.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9@._-]")), QStringLiteral("_"));
    const QString pfad = ordner + name + QStringLiteral(".ics");
    QString fehler;
    if (!schreibeIcs(t, pfad, &fehler)) {
        MsgDlg(fehler, mtError, 0, mbOK);
        return false;
    }
    const ProgrammStarter start = starter ? starter : ProgrammStarter(&starteProgramm);
    if (!start(QStringLiteral("xdg-open"), {pfad})) {
        MsgDlg(QStringLiteral("Der Termin kann nicht an Ihr Kalenderprogramm übergeben werden. Er liegt als Datei \"%1\" bereit.")
                   .arg(QDir::toNativeSeparators(pfad)),
               mtError, 0, mbOK);
        return false;
    }
    return true;
}

} // namespace kovaro
