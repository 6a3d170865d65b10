// The global state's allocation-key and payment-kind tables and its account-number routines.
#include "foundation/db/query.h"
#include "foundation/haus_kontext.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"

namespace kovaro {

// --- Allocation keys and payment kinds ----------------------------------------------------------------

void TVars::LoadUmlageschluessel(int nr, bool fromSampleChart)
{
    Schluessel = kovaro::LadeUmlageschluessel(MainConnection(), nr, fromSampleChart);
}

// Works on the table already held in Schluessel and on the house in AktObjekt, so both have to be
// set first; LoadUmlageschluessel replaces the whole table, and marks made before such a reload go
// with it.
void TVars::MarkUsedUmlageschluessel()
{
    kovaro::MarkiereBenutzteUmlageschluessel(MainConnection(), AktObjekt, Schluessel);
}

// Bit 0 of the mask stands for meter 1 and bit 15 for meter 16; higher bits are ignored. Mask 5
// with the prefix "Z" gives "Z1+Z3". With empty set, text keeps what the caller had in it, whereas
// a mask without bits clears it.
void TVars::ZaehlerMaskText(int mask, bool empty, QString& text, const QString& prefix)
{
    if (empty)
        return;
    QStringList meters;
    for (int n = 1; n <= 16; ++n)
        if (mask & (1 << (n - 1)))
            meters << prefix + QString::number(n);
    text = meters.join(u'+');
}

// --- Account numbers ------------------------------------------------------------------------------------

QString TVars::KontoNrToText(int64_t knr)
{
    // The namespace qualifier is needed here and in the three forwarders below: inside the class
    // the bare name finds the member first, so the call would end in itself instead of the free
    // function.
    return kovaro::KontoNrToText(knr);
}

QString TVars::KontoTextToNr(const QString& text)
{
    return kovaro::KontoTextToNr(text);
}

void TVars::KontoNrToEinheit(int64_t knr, bool& isSubKonto, int& enr)
{
    kovaro::KontoNrToEinheit(knr, isSubKonto, enr);
}

int TVars::ParseKontoItem(const QString& itemText, QString& kontoText, QString& name)
{
    return kovaro::ParseKontoItem(itemText, kontoText, name);
}

// --- Look-ups ----------------------------------------------------------------------------------------------

void TVars::GetKontoBez(int onr, int knr, QString& text)
{
    db::Query q(MainConnection(), QStringLiteral("select KBEZ, KKLASSE, USTVOR from konten where ONR=:ONR and KNR=:KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    // An unknown account clears the text, so a name left over from an earlier call never survives.
    text = q.execFirst() ? q.asString("KBEZ") : QString();
    q.close();
}

// Returns the account class and hands out USTVOR rounded to a whole number, though the type stays
// double. An account the house does not have gives 0 for both, with no fallback to the sample
// chart; GetKontoKlasseMitMuster has that fallback.
int TVars::GetKontoKlasse(int onr, int knr, double& ustVor)
{
    db::Query q(MainConnection(), QStringLiteral("select KBEZ, KKLASSE, USTVOR from konten where ONR=:ONR and KNR=:KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    const bool found = q.execFirst();
    ustVor = found ? double(RoundToInteger(q.asDouble("USTVOR"))) : 0.0;
    const int klasse = found ? int(q.asInt("KKLASSE")) : 0;
    q.close();
    return klasse;
}

int TVars::GetKontoKlasseMitMuster(int onr, int knr)
{
    // The shared sample chart (house 0) stands in for an account the house does not have.
    db::Query q(MainConnection(), QStringLiteral("select KKLASSE from konten where ONR=:ONR and KNR=:KNR"));
    // The house's own row has to come first, because the first hit ends the search. Only a missing
    // row leads on to house 0; an own account whose class is 0 is returned as it is.
    for (int house : {onr, 0}) {
        q.bind("ONR", house).bind("KNR", knr);
        if (q.execFirst()) {
            const int klasse = int(q.asInt("KKLASSE"));
            q.close();
            return klasse;
        }
    }
    return 0;
}

// The result 0 has two sources: a house stored with 0 and a house that does not exist. Callers
// cannot tell them apart.
int TVars::GetHausArt(int onr)
{
    db::Query q(MainConnection(), QStringLiteral("select BSONST from objekte where ONR=:ONR"));
    q.bind("ONR", onr);
    const int art = q.execFirst() ? int(q.asInt("BSONST")) : 0;
    q.close();
    return art;
}

// The number is padded to three digits, so house 7 appears as "007->" after its ART, while 1234
// stays whole. For an unknown house each field reads as empty, and only the number and the
// separators remain.
void TVars::HausCaption(int onr, bool noPrefix, QString& text)
{
    db::Query q(MainConnection(), QStringLiteral("select ONR,Art,OBEZ,OStrasse,OPLZOrt from objekte where ONR=:ONR"));
    q.bind("ONR", onr);
    const bool found = q.execFirst();
    auto field = [&](const char* column) { return found ? q.asString(QString::fromLatin1(column)) : QString(); };
    const QString prefix = noPrefix ? QString()
                                    : field("ART") + u' ' + QStringLiteral("%1").arg(onr, 3, 10, QChar(u'0')) +
                                          QStringLiteral("->");
    text = prefix + field("OBEZ") + u' ' + field("OSTRASSE") + QStringLiteral(", ") + field("OPLZORT");
    q.close();
}

void TVars::GetZahlartText(int onr, int knr, const VZArten_Typ& arten, QString& text)
{
    // Slots count from 1 to 8. An entry above 99999 only marks the slot as a payment kind: knr is
    // then compared with arten.KNR of the same slot and the text comes from arten.Bez. An entry up
    // to 99999 is itself the account number, so knr 60000 meeting the entry 60000 gives "60000 "
    // and the account's name. The first match wins; without one, text stays unchanged.
    for (size_t i = 1; i <= 8; ++i) {
        const int entry = ZahlartKonten[i];
        if (entry > 99999 && knr == arten.KNR[i]) {
            text = arten.Bez[i];
            return;
        }
        if (entry <= 99999 && knr == entry) {
            QString bez;
            GetKontoBez(onr, entry, bez);
            text = QString::number(entry) + u' ' + bez;
            return;
        }
    }
}

// --- Account-class filter -----------------------------------------------------------------------------------

QStringList TVars::KlassenFilterListe(int side)
{
    // FillKlassenFilter relies on positions in these lists: these four entries must stay first and
    // in this order, and "Alle Kontenklassen" must stay last. The texts count too, since
    // KlassenFilterCode and IndexOfContaining search for them.
    const QStringList common = {QStringLiteral("Ausgabekonten"), QStringLiteral("Einnahmekonten"),
                                QStringLiteral("Umlagefähige Konten"), QStringLiteral("Nicht umlf. Konten")};
    const QString heizung = QStringLiteral("Heizkosten Konten");
    const QString betrieb = QStringLiteral("Betriebskosten Konten");
    const QString aktiv = QStringLiteral("Bestandskonten (A)");
    const QString passiv = QStringLiteral("Bestandskonten (P)");
    const QString kreditoren = QStringLiteral("Lieferanten (Kreditoren)");
    const QString alle = QStringLiteral("Alle Kontenklassen");
    switch (side) {
    case 0:
        return common + QStringList{betrieb, heizung, aktiv, passiv, QStringLiteral("Bewohner (Debitoren)"), kreditoren,
                                    alle};
    case 1:
        return common + QStringList{aktiv, passiv, QStringLiteral("Eigentümer (Debitoren)"), kreditoren, alle};
    default:
        return common + QStringList{QStringLiteral("Umlagefähige Konten (Bew.)"),
                                    QStringLiteral("Umlagefähige Konten (Eig.)"),
                                    betrieb,
                                    heizung,
                                    aktiv,
                                    passiv,
                                    QStringLiteral("Bew./Eig. (Debitoren)"),
                                    kreditoren,
                                    alle};
    }
}

// Returns the entry to select and swaps items only when the side changed or the list is empty.
// First the old selection is carried over to the new list, then a real account number overrides it
// by its class.
int TVars::FillKlassenFilter(int side, int prevSide, int knr, int onr, int prevIndex, QStringList& items)
{
    int result = 0;
    if (side != prevSide || items.isEmpty()) {
        items = side == 0 ? KlassenFilterBew : side == 1 ? KlassenFilterEig : KlassenFilterAlle;
        // The first four entries are the same in every list; the others move with the list.
        if (prevSide != -1) {
            // The offsets follow from the list lengths in KlassenFilterListe. "Bestandskonten (A)"
            // is entry 6 for side 0, 4 for side 1 and 8 for side 2, so going from 1 to 2 adds 4.
            // An entry for which no rule exists falls back to 0. Adding an entry to one list means
            // changing these numbers.
            if (prevIndex >= 0 && prevIndex <= 3)
                result = prevIndex;
            else if (prevSide == 1 && prevIndex > 3)
                result = side == 0 ? prevIndex + 2 : side == 2 ? prevIndex + 4 : 0;
            else if (prevSide == 2 && prevIndex > 7)
                result = side == 0 ? prevIndex - 2 : side == 1 ? prevIndex - 4 : 0;
            else if (prevSide == 0 && prevIndex >= 6)
                result = side == 1 ? prevIndex - 2 : side == 2 ? prevIndex + 2 : 0;
        }
    }
    // These numbers name no account to look up. The old index is kept if the list is the same or
    // there was none before; after a change of side the index worked out above stands.
    if (knr == 0 || knr == -1 || knr == -2) {
        if (prevSide == side || prevSide == -1)
            result = prevIndex;
    } else {
        // Class 62, for example, selects the entry containing "Debitoren", whose full text and
        // position differ by side. A class not named here leaves the result as it was.
        const int klasse = GetKontoKlasseMitMuster(onr, knr);
        if (klasse == 1)
            result = 0;
        else if (klasse >= 10 && klasse <= 19)
            result = 1;
        else if (klasse >= 20 && klasse <= 24)
            result = IndexOfContaining(QStringLiteral("Bestandskonten (A)"), items);
        else if (klasse == 27)
            result = IndexOfContaining(QStringLiteral("Bestandskonten (P)"), items);
        else if (klasse == 30)
            result = int(items.size()) - 1;
        else if (klasse >= 60 && klasse <= 64)
            result = IndexOfContaining(QStringLiteral("Debitoren"), items);
        else if (klasse == 71)
            result = IndexOfContaining(QStringLiteral("Kreditoren"), items);
    }
    // prevIndex comes from the caller unchecked and may be -1 or lie beyond a shorter list, so
    // anything outside the list becomes the first entry.
    return result >= 0 && result < items.size() ? result : 0;
}

// The debtor entry is worded differently for each side, hence the search for a part of the text.
// Entries not named here, such as "Ausgabekonten" or the heating accounts, share the code 1.
int TVars::KlassenFilterCode(const QString& entry)
{
    if (entry == u"Einnahmekonten")
        return 3;
    if (entry == u"Bestandskonten (A)")
        return 18;
    if (entry == u"Bestandskonten (P)")
        return 15;
    if (entry.contains(u"Debitoren"))
        return 9;
    if (entry.contains(u"Kreditoren"))
        return 14;
    if (entry == u"Alle Kontenklassen")
        return 0;
    return 1;
}

// The search is case-sensitive and takes the first hit. No hit also gives 0, which looks the same
// as a hit on the first entry.
int TVars::IndexOfContaining(const QString& text, const QStringList& items)
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).contains(text))
            return i;
    return 0;
}

} // namespace kovaro
