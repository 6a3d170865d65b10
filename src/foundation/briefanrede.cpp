// The letter salutation that statements, letters and merge fields put at the head of a letter.
#include "foundation/briefanrede.h"

namespace kovaro {

namespace {

const QString kAllgemein = QStringLiteral("Sehr geehrte Damen und Herren");

/// The opening words for a short salutation; empty when it names no one in particular.
QString anredeWorte(const QString& anrede)
{
    if (anrede.compare(QStringLiteral("Herr"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Sehr geehrter Herr");
    if (anrede.compare(QStringLiteral("Frau"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Sehr geehrte Frau");
    if (anrede.compare(QStringLiteral("Familie"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Sehr geehrte Familie");
    // Some data hold the whole opening in the short salutation.
    if (anrede.startsWith(QStringLiteral("Sehr geehrte"), Qt::CaseInsensitive))
        return anrede;
    return {};
}

} // namespace

QString Briefanrede(const QString& briefAn, const QString& anrede, const QString& titel, const QString& name)
{
    const QString gespeichert = briefAn.trimmed();
    const QString n = name.trimmed();
    if (gespeichert.endsWith(u','))
        return gespeichert;
    if (gespeichert.startsWith(kAllgemein))
        return gespeichert + u',';
    if (!gespeichert.isEmpty())
        return n.isEmpty() ? QString(gespeichert + u',') : QString(gespeichert + u' ' + n + u',');
    const QString worte = anredeWorte(anrede.trimmed());
    if (worte.isEmpty() || n.isEmpty())
        return n.isEmpty() && anrede.trimmed().isEmpty() ? QString() : kAllgemein + u',';
    const QString t = titel.trimmed();
    return worte + u' ' + (t.isEmpty() ? n : QString(t + u' ' + n)) + u',';
}

QString BriefanredenVerbinden(const QString& erste, const QString& zweite)
{
    if (zweite.isEmpty() || (zweite == erste && erste == kAllgemein + u','))
        return erste;
    if (erste.isEmpty())
        return zweite;
    QString z = zweite;
    z[0] = z[0].toLower();
    return erste + u' ' + z;
}

} // namespace kovaro
