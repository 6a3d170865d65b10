/*
 * Moves numbered choices between lists and combo boxes for the archive list and its dialogs,
 * storing each number as item data beside its text. A dialog can read the lists and positions out
 * of the boxes, then fill its own boxes from them. Processor names take a separate path: they are
 * plain text, and a new one is also written to the stored status list.
 */
#include "documents/ui/nachweis_wahl_boxen.h"

#include "documents/termine.h"
#include "foundation/tvars.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace kovaro {

void NachweisWahlFuellen(QComboBox* box, const QList<NachweisWahl>& liste, int index)
{
    // Clearing and refilling would otherwise emit index changes and run handlers on a half-filled
    // box.
    const QSignalBlocker sperre(box);
    box->clear();
    for (const NachweisWahl& w : liste)
        box->addItem(w.text, w.nr);
    // With three entries, an index of 7 selects entry 2 and -1 selects entry 0.
    box->setCurrentIndex(std::clamp(index, 0, box->count() - 1));
}

int NachweisWahlNummer(const QComboBox* box)
{
    return box->currentIndex() <= 0 ? -1 : box->currentData().toInt();
}

QList<NachweisWahl> NachweisWahlAusBox(const QComboBox* box)
{
    QList<NachweisWahl> liste;
    // Position 0 yields -1 whatever data the box holds there.
    for (int i = 0; i < box->count(); ++i)
        liste.append({box->itemText(i), i == 0 ? -1 : box->itemData(i).toInt()});
    return liste;
}

NwAuswahlListen NachweisAuswahlListen(const QComboBox* haus, const QComboBox* einheit, const QComboBox* kontakt,
                                      const QComboBox* eig, const QComboBox* bearb, NachweisZuordnung modus)
{
    NwAuswahlListen l;
    l.haeuser = NachweisWahlAusBox(haus);
    l.einheiten = NachweisWahlAusBox(einheit);
    l.kontakte = NachweisWahlAusBox(kontakt);
    l.eigentuemer = NachweisWahlAusBox(eig);
    for (int i = 0; i < bearb->count(); ++i)
        l.bearbeiter << bearb->itemText(i);
    // A box without a selection reports -1, which is stored as position 0.
    l.haus = std::max(0, haus->currentIndex());
    l.einheit = std::max(0, einheit->currentIndex());
    l.kontakt = std::max(0, kontakt->currentIndex());
    l.eig = std::max(0, eig->currentIndex());
    l.bearb = std::max(0, bearb->currentIndex());
    l.modus = modus;
    return l;
}

void BearbeiterFuellen(QComboBox* box, const QStringList& namen)
{
    const QSignalBlocker sperre(box);
    box->clear();
    box->addItem(QString());
    for (const QString& name : namen)
        if (!name.trimmed().isEmpty() && name != QStringLiteral("<alle>"))
            box->addItem(name);
}

void BearbeiterUebernehmen(QComboBox* box)
{
    const QString name = box->currentText().trimmed();
    if (name.isEmpty() || box->findText(name, Qt::MatchExactly) >= 0)
        return;
    // The box takes the name before Vars is checked, so it stays selectable even where nothing can
    // be stored.
    box->addItem(name);
    box->setCurrentIndex(box->count() - 1);
    if (!Vars)
        return;
    bool neu = false;
    const QStringList gespeichert = BearbeiterErgaenzt(Vars->ReadStatusList(QStringLiteral("TERMBEAR")), name, &neu);
    if (neu)
        Vars->WriteStatusList(gespeichert, QStringLiteral("TERMBEAR"));
}

} // namespace kovaro
