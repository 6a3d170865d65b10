/*
 * Loads the memo columns of the STATUS row into sorted lists and writes changed certificate lists
 * back. `laden` also keeps a copy of the two certificate lists, and `speichern` writes only the
 * columns that differ from it. Because `speichern` leaves that copy alone, a save that is rolled
 * back still counts as a change next time; `alsGespeichertMerken` moves the copy forward after the
 * commit. The two free functions handle a single column in its stored order, without any such
 * comparison.
 */
#include "foundation/auswahllisten.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/status_einstellungen.h"
#include "foundation/text_files.h"

#include <utility>
#include <vector>

namespace kovaro {

namespace {

std::unique_ptr<QStringList> sortedList(const QString& memo, bool acceptDuplicates)
{
    auto list = std::make_unique<QStringList>(linesOf(memo));
    list->sort(Qt::CaseInsensitive);
    // Only exact repeats are dropped: "Herr" and "herr" sort as equals, yet both stay.
    if (!acceptDuplicates)
        list->removeDuplicates();
    return list;
}

const QString kZeilenEnde = QStringLiteral("\r\n");

} // namespace

void Auswahllisten::laden(db::Connection& c)
{
    db::Query q(c, QStringLiteral("SELECT * FROM STATUS ORDER BY NR"));
    // Without a STATUS row the lists and the comparison copy stay as they were; before a first
    // load that means null lists and a `speichern` that does nothing.
    if (!q.execFirst())
        return;
    Anreden = sortedList(q.asString("ANREDE"), false);
    BriefAnreden = sortedList(q.asString("BANREDE"), true);
    Titel = sortedList(q.asString("TITEL"), false);
    ObjektArten = sortedList(q.asString("OART"), false);
    EinheitArten = sortedList(q.asString("EART"), false);
    Kategorien = sortedList(q.asString("KATEGOR"), false);
    AusgabeTexte = sortedList(q.asString("ABUTEXTE"), false);
    EinnahmeTexte = sortedList(q.asString("EBUTEXTE"), false);
    UmbuchungsTexte = sortedList(q.asString("UBUTEXTE"), false);
    HdTaetigkeiten = sortedList(q.asString("HD_TAETIGKEIT"), false);
    HdDienstleistungen = sortedList(q.asString("HD_DIENSTLEISTUNG"), false);
    // Copied after sorting, so a different order in the stored text does not count as a change.
    m_gespeichert = Stand{*HdTaetigkeiten, *HdDienstleistungen};
}

void Auswahllisten::speichern(db::Connection& c) const
{
    if (!m_gespeichert)
        return;
    std::vector<std::pair<QString, db::DbValue>> values;
    // A list that was freed is null and is skipped, not written as empty.
    if (HdTaetigkeiten && *HdTaetigkeiten != m_gespeichert->hdTaetigkeiten)
        values.emplace_back(QStringLiteral("HD_TAETIGKEIT"), HdTaetigkeiten->join(kZeilenEnde));
    if (HdDienstleistungen && *HdDienstleistungen != m_gespeichert->hdDienstleistungen)
        values.emplace_back(QStringLiteral("HD_DIENSTLEISTUNG"), HdDienstleistungen->join(kZeilenEnde));
    StatusSpaltenSchreiben(c, values);
}

void Auswahllisten::alsGespeichertMerken()
{
    if (!m_gespeichert)
        return;
    if (HdTaetigkeiten)
        m_gespeichert->hdTaetigkeiten = *HdTaetigkeiten;
    if (HdDienstleistungen)
        m_gespeichert->hdDienstleistungen = *HdDienstleistungen;
}

void Auswahllisten::freigeben()
{
    // `laden` fills all eleven lists together, so this one tells whether any is loaded.
    if (!Anreden)
        return;
    for (auto* list : {&Anreden, &BriefAnreden, &Titel, &ObjektArten, &EinheitArten, &Kategorien, &AusgabeTexte,
                       &EinnahmeTexte, &UmbuchungsTexte, &HdTaetigkeiten, &HdDienstleistungen})
        list->reset();
}

QStringList LeseStatusListe(db::Connection& c, const QString& fieldName)
{
    db::Query q(c, QStringLiteral("SELECT %1 FROM STATUS ORDER BY NR").arg(db::quoteIdentifier(fieldName)));
    if (!q.execFirst())
        return {};
    return linesOf(db::toString(q.value(0)));
}

void SchreibeStatusListe(db::Connection& c, const QStringList& list, const QString& fieldName)
{
    // The lowest NR is the row that the reads ordered by NR start with.
    db::Query u(c, QStringLiteral("UPDATE STATUS SET %1 = :T WHERE NR = (SELECT MIN(NR) FROM STATUS)")
                       .arg(db::quoteIdentifier(fieldName)));
    u.bind("T", list.join(kZeilenEnde));
    u.exec();
}

} // namespace kovaro
