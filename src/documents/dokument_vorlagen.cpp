/*
 * Reads and writes the rows of DOKUMENTVORLAGEN through the connection of the referenced TMain_DM,
 * which must outlive the object. The two Open methods fill the DokumentVorlagen model, and
 * FindInListe searches what they loaded. The other methods work on the table itself, so a change
 * shows in the list only after it has been opened again. Row and document travel separately,
 * joined by the template number.
 */
#include "documents/dokument_vorlagen.h"

#include "documents/tx_blob.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/such_bedingung.h"

#include <algorithm>
#include <limits>

namespace kovaro {

void TDokumentVorlagen::OpenDokumentVorlagen(int nrVon, int nrBis)
{
    // Both bounds are inclusive, so passing the same number twice selects a single folder.
    db::Query q(m_dm.IBDatabase1,
                QStringLiteral("select * from dokumentvorlagen where (TREE_IDX>=:NRVON and TREE_IDX<=:NRBIS) order by NR"));
    q.bind("NRVON", nrVon).bind("NRBIS", nrBis);
    DokumentVorlagen.load(q);
}

const QString TDokumentVorlagen::VorlagenSuchPrompt = QStringLiteral("Suche starten... (Hier klicken oder F4)");

QString TDokumentVorlagen::OpenVorlagenListe(const VorlagenAuswahl& auswahl)
{
    // Emptied first, so that a failing query does not leave the rows of the previous choice on
    // show.
    DokumentVorlagen.clear();
    // The prompt stands in the search box as ordinary text, so it has to be told apart from a real
    // search.
    const bool suche = !auswahl.suchText.isEmpty() && auswahl.suchText != VorlagenSuchPrompt;
    const bool alle = auswahl.treeNr == 1 || suche;
    if (auswahl.treeNr == 2) {
        // One parameter per number (at most the ten of the list); "-1" keeps the list empty.
        QStringList names;
        // Three numbers give ":NR0,:NR1,:NR2". An empty list still gets ":NR0", because "In ()" is
        // not valid SQL.
        for (size_t i = 0; i < std::max<size_t>(auswahl.zuletzt.size(), 1); ++i)
            names << QStringLiteral(":NR%1").arg(i);
        db::Query q(m_dm.IBDatabase1, QStringLiteral("select * from dokumentvorlagen where NR In (%1) order by datumzeit desc")
                                          .arg(names.join(u',')));
        if (auswahl.zuletzt.empty())
            q.bind("NR0", -1);
        for (size_t i = 0; i < auswahl.zuletzt.size(); ++i)
            q.bind(QStringLiteral("NR%1").arg(i), auswahl.zuletzt[i]);
        DokumentVorlagen.load(q);
    } else {
        QString sql = QStringLiteral("select * from dokumentvorlagen where (TREE_IDX>=:NRVON and TREE_IDX<=:NRBIS)");
        // Both conditions share the parameter SUCHE, so one bind serves the two columns.
        if (suche)
            sql += QStringLiteral(" and (%1 or %2)")
                       .arg(TextEnthalten(QStringLiteral("SUCHE"), QStringLiteral("UPPER(BEZEICHNUNG)")),
                            TextEnthalten(QStringLiteral("SUCHE"), QStringLiteral("UPPER(ZUSATZ)")));
        sql += QStringLiteral(" order by NR");
        db::Query q(m_dm.IBDatabase1, sql);
        // Every folder, whatever its number: folders of later main groups lie above 100000.
        q.bind("NRVON", alle ? 1 : auswahl.treeNr).bind("NRBIS", alle ? std::numeric_limits<int>::max() : auswahl.treeNr);
        // The parameter exists only when the search condition was added, so binding follows the
        // same test. A longer text is cut, not refused.
        if (suche)
            q.bind("SUCHE", auswahl.suchText.left(kMaxSuchText));
        DokumentVorlagen.load(q);
    }
    // A search started inside a folder also reports "<alle>", because its range spans every
    // folder.
    return alle ? QStringLiteral("Ordner <alle>") : QStringLiteral("Ordner ") + auswahl.treeName;
}

int TDokumentVorlagen::FindInListe(int nr) const
{
    // Goes through the loaded rows from the top. The index it returns holds only until the list is
    // opened again.
    for (int r = 0; r < DokumentVorlagen.rowCount(); ++r)
        if (int(db::toInt(DokumentVorlagen.value(r, QStringLiteral("NR")))) == nr)
            return r;
    return -1;
}

std::optional<DokumentVorlage> TDokumentVorlagen::Vorlage(int nr)
{
    db::Query q(m_dm.IBDatabase1, QStringLiteral("select NR, BEZEICHNUNG, ZUSATZ, DATUMZEIT, BEARBEITER, TREE_IDX "
                                                 "from DOKUMENTVORLAGEN where NR = :NR"));
    q.bind("NR", nr);
    if (!q.execFirst())
        return std::nullopt;
    DokumentVorlage v;
    v.nr = int(q.asInt(QStringLiteral("NR")));
    v.bezeichnung = q.asString(QStringLiteral("BEZEICHNUNG"));
    v.zusatz = q.asString(QStringLiteral("ZUSATZ"));
    v.datumZeit = q.asDateTime(QStringLiteral("DATUMZEIT"));
    v.bearbeiter = q.asString(QStringLiteral("BEARBEITER"));
    v.treeIdx = int(q.asInt(QStringLiteral("TREE_IDX")));
    // Everything has been copied out of the current row before the query is closed.
    q.close();
    return v;
}

namespace {

// Shared by insert and update, so both statements must contain all six of these parameters; a new
// column has to be added here and in both texts.
void bindDokumentVorlage(db::Query& q, const DokumentVorlage& v)
{
    q.bind("NR", v.nr).bind("BEZEICHNUNG", v.bezeichnung).bind("ZUSATZ", v.zusatz).bind("BEARBEITER", v.bearbeiter);
    q.bind("TREE_IDX", v.treeIdx);
    // An invalid time is stored as null, so an update with an unset `datumZeit` erases the stored
    // one.
    if (v.datumZeit.isValid())
        q.bind("DATUMZEIT", v.datumZeit);
    else
        q.bindNull("DATUMZEIT");
}

} // namespace

int TDokumentVorlagen::InsertDokumentVorlage(const DokumentVorlage& vorlage)
{
    // Works on a copy, so the caller's object keeps NR 0 and the drawn number is known only from
    // the return value.
    DokumentVorlage v = vorlage;
    if (v.nr == 0)
        v.nr = int(m_dm.NextGeneratorId(QStringLiteral("DOKUMENTVORLAGEN_GEN"), 1));
    db::Query q(m_dm.IBDatabase1, QStringLiteral("insert into DOKUMENTVORLAGEN (NR, BEZEICHNUNG, ZUSATZ, DATUMZEIT, "
                                                 "BEARBEITER, TREE_IDX) values (:NR, :BEZEICHNUNG, :ZUSATZ, :DATUMZEIT, "
                                                 ":BEARBEITER, :TREE_IDX)"));
    bindDokumentVorlage(q, v);
    q.exec();
    return v.nr;
}

// The number is rewritten too: `oldNr` 7 with `vorlage.nr` 12 renumbers the row. Unlike the
// insert, NR 0 draws no new number here and is written as it is.
void TDokumentVorlagen::UpdateDokumentVorlage(int oldNr, const DokumentVorlage& vorlage)
{
    db::Query q(m_dm.IBDatabase1, QStringLiteral("update DOKUMENTVORLAGEN set NR = :NR, BEZEICHNUNG = :BEZEICHNUNG, "
                                                 "ZUSATZ = :ZUSATZ, DATUMZEIT = :DATUMZEIT, BEARBEITER = :BEARBEITER, "
                                                 "TREE_IDX = :TREE_IDX where NR = :OLD_NR"));
    bindDokumentVorlage(q, vorlage);
    // A parameter of its own, because NR already carries the new number.
    q.bind("OLD_NR", oldNr);
    q.exec();
}

// A number that no row has deletes nothing and raises no error.
void TDokumentVorlagen::DeleteDokumentVorlage(int nr)
{
    db::Query q(m_dm.IBDatabase1, QStringLiteral("delete from DOKUMENTVORLAGEN where NR = :NR"));
    q.bind("NR", nr);
    q.exec();
}

bool TDokumentVorlagen::LoadVorlagenDokument(int nr, TxDocument& doc)
{
    // Loading and saving name the same kVorlagenDatei and number, so a document is read from where
    // it was stored.
    return LoadTxFromBlob(doc, m_dm.IBDatabase1, kVorlagenDatei, nr);
}

bool TDokumentVorlagen::SaveVorlagenDokument(int nr, const TxDocument& doc)
{
    return SaveTxToBlob(doc, m_dm.IBDatabase1, kVorlagenDatei, nr);
}

} // namespace kovaro
