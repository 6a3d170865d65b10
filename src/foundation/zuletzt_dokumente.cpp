/*
 * Keeps a list of recently used documents in memory and translates such lists to and from numbered
 * INI keys. Reading and writing share one key builder, so both agree on the names, and neither
 * touches the list in memory. That list is a single shared object: it is filled as a whole once,
 * then changed by template number, and it signals after a change is complete.
 */
#include "foundation/zuletzt_dokumente.h"

#include "foundation/ini_file.h"

namespace kovaro {

namespace {

// Internal, name and 3 give "TX_NAMEZULETZT3"; external, value and 3 give "WORD_ZULETZT3".
QString zuletztSchluessel(bool intern, bool name, int n)
{
    return (intern ? (name ? QStringLiteral("TX_NAMEZULETZT") : QStringLiteral("TX_ZULETZT"))
                   : (name ? QStringLiteral("WORD_NAMEZULETZT") : QStringLiteral("WORD_ZULETZT"))) +
           QString::number(n);
}

} // namespace

QList<ZuletztDokument> ZuletztDokumente::lesen(const IniFile& ini, bool intern)
{
    QList<ZuletztDokument> liste;
    const QString section = QStringLiteral("Voreinstellungen");
    for (int n = 1; n <= Anzahl; ++n) {
        const QString name = ini.ReadString(section, zuletztSchluessel(intern, true, n), QString());
        const QString wert = ini.ReadString(section, zuletztSchluessel(intern, false, n), QString());
        // A number with neither name nor value ends the list, so entries behind a gap are not
        // read. One of the two is enough to keep an entry.
        if (name.isEmpty() && wert.isEmpty())
            break;
        ZuletztDokument d;
        d.name = name;
        if (intern)
            d.id = wert.trimmed().toInt();
        else
            d.datei = wert;
        liste << d;
    }
    return liste;
}

void ZuletztDokumente::schreiben(IniFile& ini, bool intern, const QList<ZuletztDokument>& liste)
{
    const QString section = QStringLiteral("Voreinstellungen");
    int n = 1;
    for (const ZuletztDokument& d : liste) {
        if (n > Anzahl)
            break;
        ini.WriteString(section, zuletztSchluessel(intern, false, n), intern ? ZuletztVerwendet::Nummer(d.id) : d.datei);
        ini.WriteString(section, zuletztSchluessel(intern, true, n), d.name);
        ++n;
    }
    // Older entries after the list would be listed again at the next start.
    for (; n <= Anzahl || ini.ValueExists(section, zuletztSchluessel(intern, false, n)); ++n) {
        // After three entries, numbers 4 to 10 are cleared whether present or not, and from 11 on
        // as long as a value key exists.
        ini.DeleteKey(section, zuletztSchluessel(intern, false, n));
        ini.DeleteKey(section, zuletztSchluessel(intern, true, n));
    }
}

QString ZuletztVerwendet::Nummer(int nr)
{
    return QStringLiteral("%1").arg(nr, 6, 10, QLatin1Char('0'));
}

QStringList ZuletztVerwendet::Namen() const
{
    QStringList namen;
    for (const ZuletztDokument& d : m_liste)
        namen << d.name;
    return namen;
}

QStringList ZuletztVerwendet::Nummern() const
{
    QStringList nummern;
    for (const ZuletztDokument& d : m_liste)
        nummern << Nummer(d.id);
    return nummern;
}

int ZuletztVerwendet::IndexOf(int nr) const
{
    // File entries keep id 0, so the empty path is checked too; otherwise number 0 would find
    // them.
    for (int i = 0; i < m_liste.size(); ++i)
        if (m_liste[i].datei.isEmpty() && m_liste[i].id == nr)
            return i;
    return -1;
}

void ZuletztVerwendet::Add(int nr, const QString& name)
{
    const int i = IndexOf(nr);
    // A listed number frees its own place, so the last entry is dropped just for a new number in a
    // full list.
    if (i >= 0)
        m_liste.removeAt(i);
    else if (m_liste.size() >= ZuletztDokumente::Anzahl)
        m_liste.removeLast();
    m_liste.prepend(ZuletztDokument{nr, QString(), name});
    Q_EMIT changed();
}

bool ZuletztVerwendet::Remove(int nr)
{
    const int i = IndexOf(nr);
    if (i < 0)
        return false;
    m_liste.removeAt(i);
    Q_EMIT changed();
    return true;
}

bool ZuletztVerwendet::Rename(int nr, const QString& name)
{
    const int i = IndexOf(nr);
    if (i < 0)
        return false;
    m_liste[i].name = name;
    Q_EMIT changed();
    return true;
}

void ZuletztVerwendet::Set(const QList<ZuletztDokument>& liste)
{
    m_liste = liste.mid(0, ZuletztDokumente::Anzahl);
    // Set even for an empty list: it records that reading took place, not that something was
    // found.
    m_geladen = true;
    Q_EMIT changed();
}

ZuletztVerwendet& zuletztVerwendet()
{
    static ZuletztVerwendet liste;
    return liste;
}

} // namespace kovaro
