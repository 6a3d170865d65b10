/*
 * Turns a caller number into the person behind it and keeps the table of missed calls. A lookup
 * takes two queries: the index row in TAPITEL yields an id, and the id column that is filled
 * decides the page; the page's rule then names the table, key and columns from which fields and
 * name are read. A missed call is stored as one row of a memory table, and the current row can
 * later be handed to a contact action. Apart from the constant page rules nothing is kept between
 * calls: connection, table and action come from the caller.
 */
#include "telephony/incoming_call.h"

#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro::telephony {

namespace {

/// One page of the incoming-call window: its person table, key column and the columns behind the
/// captions, in the page's order (the name columns first: surname, first name, addition).
struct CallerPageRule
{
    CallerPage page;
    const char* category;
    const char* select;
    const char* key;
    const char* surname;
    const char* firstName;
    const char* addition;
    // Captions contain umlauts and are decoded as UTF-8, column names as Latin-1. An entry need
    // not be a real column: LookupCaller builds "PLZ ORT" from two columns.
    QList<QPair<const char*, const char*>> fields;
};

// The rules are built once, on first use, and live until the program ends, so the returned
// reference may be kept. Pages without a rule of their own fall to the resident rule, which is why
// LookupCaller returns before this call when no person was found.
const CallerPageRule& incomingCallPageRule(CallerPage page)
{
    static const CallerPageRule bewohner{
        CallerPage::Bewohner, "Bewohner", "SELECT * FROM BEWOHNER WHERE ID = :ID", "ID", "BNAME", "BVNAME", "BZUSATZ",
        {{"Anrede:", "BANREDE"}, {"Titel:", "BTITEL"}, {"Vorname:", "BVNAME"}, {"Name:", "BNAME"},
         {"Zusatz:", "BZUSATZ"}, {"Straße:", "BSTR"}, {"PLZ Ort:", "BPLZORT"}, {"Tel (p):", "BTEL"},
         {"Tel (g):", "BTEL2"}, {"Mobil:", "BHANDY"}, {"Fax:", "BFAX"}, {"eMail:", "BEMAIL"}}};
    static const CallerPageRule eigentuemer{
        CallerPage::Eigentuemer, "Eigentümer", "SELECT * FROM EIGADR WHERE EIGNR = :ID", "EIGNR", "ENAME", "EVNAME",
        "EZUSATZ",
        {{"Anrede:", "EANREDE"}, {"Titel:", "ETITEL"}, {"Vorname:", "EVNAME"}, {"Name:", "ENAME"},
         {"Zusatz:", "EZUSATZ"}, {"Straße:", "ESTR"}, {"PLZ Ort:", "EPLZORT"}, {"Tel (p):", "ETEL1"},
         {"Tel (g):", "ETEL2"}, {"Mobil:", "EHANDY"}, {"Fax:", "EFAX"}, {"eMail:", "EEMAIL"}}};
    // Contacts have no title, so this page shows eleven fields where the other two show twelve.
    static const CallerPageRule kontakt{
        CallerPage::Kontakt, "Kontakt/Lieferant", "SELECT * FROM LIEFERAN WHERE KNR = :ID", "KNR", "NAME", "VORNAME",
        "ZUSATZ",
        {{"Anrede:", "ANREDE"}, {"Vorname:", "VORNAME"}, {"Name:", "NAME"}, {"Zusatz:", "ZUSATZ"},
         {"Straße:", "STRASSE"}, {"PLZ Ort:", "PLZ ORT"}, {"Tel (p):", "TEL1"}, {"Tel (g):", "TEL2"},
         {"Mobil:", "MOBIL"}, {"Fax:", "FAX"}, {"eMail:", "EMAIL"}}};
    switch (page) {
    case CallerPage::Eigentuemer:
        return eigentuemer;
    case CallerPage::Kontakt:
        return kontakt;
    default:
        return bewohner;
    }
}

// The name as the window and the missed calls show it: surname, then ", " and each of first name
// and addition that is not empty, all trimmed.
QString incomingCallName(const db::Query& q, const CallerPageRule& regel)
{
    // A surname "Muster" with an empty first name and the addition "Hinterhaus" gives "Muster,
    // Hinterhaus": an empty part leaves no stray comma.
    QString name = q.asString(QLatin1String(regel.surname)).trimmed();
    for (const char* column : {regel.firstName, regel.addition}) {
        const QString part = q.asString(QLatin1String(column)).trimmed();
        if (!part.isEmpty())
            name += QStringLiteral(", ") + part;
    }
    return name;
}

} // namespace

// The whole text has to be a number: "030123" gives 30123 and "+4930123" gives 4930123, while
// "030/123" and values beyond 64 bits give 0.
qint64 CallerNumberValue(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

CallerMatch LookupCaller(db::Connection& c, const QString& numberText)
{
    CallerMatch match;
    const qint64 number = CallerNumberValue(numberText);
    // A number read as 0 is not searched for. The page stays None here, whereas a readable number
    // without a match ends with KeineNummer.
    if (number == 0) {
        match.name = QStringLiteral("Unbekannter Anrufer");
        return match;
    }
    db::Query index(c, QStringLiteral("SELECT BID, EID, LIEFID FROM TAPITEL WHERE TEL1 = :TEL1 OR TEL2 = :TEL2 OR "
                                      "TEL3 = :TEL3"));
    index.bind("TEL1", static_cast<long long>(number))
        .bind("TEL2", static_cast<long long>(number))
        .bind("TEL3", static_cast<long long>(number));
    CallerPage page = CallerPage::KeineNummer;
    qint64 personId = 0;
    if (index.execFirst()) {
        // The first filled id wins, in the order resident, owner, contact. A row with all three
        // ids null counts as no match.
        if (!index.isNull(QStringLiteral("BID"))) {
            page = CallerPage::Bewohner;
            personId = index.asInt(QStringLiteral("BID"));
        } else if (!index.isNull(QStringLiteral("EID"))) {
            page = CallerPage::Eigentuemer;
            personId = index.asInt(QStringLiteral("EID"));
        } else if (!index.isNull(QStringLiteral("LIEFID"))) {
            page = CallerPage::Kontakt;
            personId = index.asInt(QStringLiteral("LIEFID"));
        }
    }
    // The id is already copied, so the index query can end before the person query runs on the
    // same connection.
    index.close();
    match.page = page;
    if (page == CallerPage::KeineNummer) {
        match.name = QStringLiteral("Unbekannter Anrufer");
        return match;
    }
    const CallerPageRule& regel = incomingCallPageRule(page);
    match.category = QString::fromUtf8(regel.category);
    db::Query person(c, QString::fromLatin1(regel.select));
    person.bind("ID", static_cast<long long>(personId));
    const bool found = person.execFirst();
    for (const auto& [caption, column] : regel.fields) {
        QString value;
        if (found) {
            // The contact's postcode and town stand side by side under one caption.
            const QString col = QString::fromLatin1(column);
            // The outer trim removes the joining blank when one part is empty: no postcode and the
            // town "Köln" give "Köln".
            value = col == u"PLZ ORT" ? QString(person.asString(QStringLiteral("PLZ")).trimmed() + u' ' +
                                                person.asString(QStringLiteral("ORT")).trimmed())
                                            .trimmed()
                                      : person.asString(col);
        }
        match.fields.append({QString::fromUtf8(caption), value});
    }
    // A row whose person is gone shows empty fields and no name.
    if (found)
        match.name = incomingCallName(person, regel);
    return match;
}

// The setters name no row, so they rely on appendRow making the new row the current one.
void AppendMissedCall(MemoryDataset& table, const IncomingCallState& call)
{
    table.appendRow({});
    // The texts are cut to 30, 115 and 20 characters; the longest category, "Kontakt/Lieferant"
    // with 17, still fits.
    table.setValue(QStringLiteral("TELNR"), db::DbValue(call.AnruferNummer.left(30)));
    table.setValue(QStringLiteral("NAME"), db::DbValue(call.AnruferName.left(115)));
    table.setValue(QStringLiteral("DATZEIT"), db::DbValue(call.AnrufZeit));
    table.setValue(QStringLiteral("KATEGORIE"), db::DbValue(call.Kategorie.left(20)));
}

bool CallBackMissedCall(MemoryDataset& table, const std::function<void(const QString&, const QString&)>& contactAction)
{
    // The values are read from the current row, so there has to be one before the fields are
    // touched.
    if (table.rowCount() == 0 || table.currentRow() < 0)
        return false;
    const auto text = [&table](const char* field) { return db::toString(table.fieldValue(QLatin1String(field))); };
    const QString number = text("TELNR");
    if (number.isEmpty() || number == u"0")
        return false;
    contactAction(number, text("NAME"));
    return true;
}

} // namespace kovaro::telephony
