/*
 * Holds the lists of houses and units with one current row in each, and offers separate queries
 * for list rows by house or unit. OpenLists() fills the houses and the units of the current house;
 * changing the house reloads the units, and each change is reported through AuswahlChanged. The
 * queries below the selection code work straight on the database and leave the selection alone.
 * Column names in the SQL texts, the row readers and the row structs have to agree, and the
 * display methods then turn raw rows into text.
 */
#include "mainwindow/u2_dm.h"

#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "masterdata/person_konto.h"

#include <algorithm>

namespace kovaro {

// The constructor does not set this pointer; whoever creates the module has to. The destructor
// clears it only if it still points to the object being destroyed.
TU2_DM* U2_DM = nullptr;

namespace {

// Both manager limits are inclusive, so equal limits select a single manager. House 0 is left out.
const QString kObjekteSql = QStringLiteral(
    "select onr, obez, ostrasse, oplzort, art, hmname, hmtel, bsonst from objekte where onr<>0 "
    "and (verwnr>=:verwnr and verwnr<=:verwnr1) "
    "order by onr");

// The joins are inner joins: a unit appears only if the resident and owner accounts it names exist
// and the owner has an address row. The two statements that follow repeat these joins, and a
// change to one must be made in all three, or the lists would disagree about which units exist.
const QString kEinhSql = QStringLiteral(
    "select wohnung.onr, wohnung.enr, wohnung.ebez, wohnung.art, bname, ename, btel, etel1, bname2, ename2, btel2, etel2, "
    "bhandy, ehandy from wohnung, bewohner, eigentuemer, eigadr "
    "where wohnung.onr=:ONR "
    "and wohnung.onr=bewohner.onr and wohnung.bknr = bewohner.knr "
    "and wohnung.onr=eigentuemer.onr and wohnung.eknr = eigentuemer.knr "
    "and eigentuemer.eignr=eigadr.eignr "
    "order by wohnung.enr");

// kEinhSql for every house at once.
const QString kEinhAlleSql = QStringLiteral(
    "select wohnung.onr, wohnung.enr, wohnung.ebez, wohnung.art, bname, ename, btel, etel1, bname2, ename2, btel2, etel2, "
    "bhandy, ehandy from wohnung, bewohner, eigentuemer, eigadr "
    "where wohnung.onr=bewohner.onr and wohnung.bknr = bewohner.knr "
    "and wohnung.onr=eigentuemer.onr and wohnung.eknr = eigentuemer.knr "
    "and eigentuemer.eignr=eigadr.eignr "
    "order by wohnung.onr, wohnung.enr");

// The houses for which kEinhSql finds a unit; each house's search stops at its first unit.
const QString kHaeuserMitEinheitenSql = QStringLiteral(
    "select objekte.onr from objekte where exists (select 1 from wohnung, bewohner, eigentuemer, eigadr "
    "where wohnung.onr=objekte.onr "
    "and wohnung.onr=bewohner.onr and wohnung.bknr = bewohner.knr "
    "and wohnung.onr=eigentuemer.onr and wohnung.eknr = eigentuemer.knr "
    "and eigentuemer.eignr=eigadr.eignr)");

// Ends inside the where clause, so callers can append further " and ..." conditions and then an
// order.
const QString kHausListSql =
    QStringLiteral("select ONR, OBEZ, OStrasse, ART, HMName, HMTel, OPLZOrt from objekte where ONr>0");

// Also open to further conditions at its end. objekte is joined so that each unit row carries the
// BSONST of its house, which name(), telBew() and telEig() need.
const QString kWhgListSql = QStringLiteral(
    "select wohnung.onr, wohnung.enr, wohnung.ebez, wohnung.art, "
    "bewohner.bname, bewohner.bname2, bewohner.bvname, bewohner.btel, bewohner.btel2, bewohner.bhandy, "
    "eigadr.ename, eigadr.ename2, eigadr.evname, eigadr.etel1, eigadr.etel2, eigadr.ehandy, eigadr.eignr, bsonst "
    "from wohnung, bewohner, eigentuemer, eigadr, objekte "
    "where wohnung.onr=:ionr and "
    "wohnung.onr = bewohner.onr and wohnung.bknr = bewohner.knr and "
    "wohnung.onr = eigentuemer.onr and wohnung.eknr = eigentuemer.knr and "
    "eigentuemer.eignr=eigadr.eignr and objekte.onr=wohnung.onr");

/// Reads the named text columns of the query's row, trimmed, into the row's fields.
template <typename Row>
void readTexts(const db::Query& q, Row& row, std::initializer_list<std::pair<QString Row::*, const char*>> fields)
{
    // Each pair couples a struct field with its column, so a new text field needs only one more
    // pair here and the column in the SQL text.
    for (const auto& [member, column] : fields)
        row.*member = q.asString(QString::fromLatin1(column)).trimmed();
}

int readInt(const db::Query& q, const char* column)
{
    return int(q.asInt(QString::fromLatin1(column)));
}

ObjektZeile objektZeile(const db::Query& q)
{
    ObjektZeile z;
    z.onr = readInt(q, "ONR");
    z.bsonst = readInt(q, "BSONST");
    readTexts<ObjektZeile>(q, z,
                           {{&ObjektZeile::obez, "OBEZ"}, {&ObjektZeile::ostrasse, "OSTRASSE"}, {&ObjektZeile::oplzort, "OPLZORT"},
                            {&ObjektZeile::art, "ART"}, {&ObjektZeile::hmname, "HMNAME"}, {&ObjektZeile::hmtel, "HMTEL"}});
    return z;
}

EinheitZeile einheitZeile(const db::Query& q)
{
    using E = EinheitZeile;
    E z;
    z.onr = readInt(q, "ONR");
    z.enr = readInt(q, "ENR");
    readTexts<E>(q, z,
                 {{&E::ebez, "EBEZ"}, {&E::art, "ART"}, {&E::bname, "BNAME"}, {&E::ename, "ENAME"}, {&E::btel, "BTEL"},
                  {&E::etel1, "ETEL1"}, {&E::bname2, "BNAME2"}, {&E::ename2, "ENAME2"}, {&E::btel2, "BTEL2"},
                  {&E::etel2, "ETEL2"}, {&E::bhandy, "BHANDY"}, {&E::ehandy, "EHANDY"}});
    return z;
}

HausListZeile hausListZeile(const db::Query& q)
{
    using H = HausListZeile;
    H z;
    z.onr = readInt(q, "ONR");
    readTexts<H>(q, z,
                 {{&H::obez, "OBEZ"}, {&H::ostrasse, "OSTRASSE"}, {&H::art, "ART"}, {&H::hmname, "HMNAME"},
                  {&H::hmtel, "HMTEL"}, {&H::oplzort, "OPLZORT"}});
    return z;
}

WhgListZeile whgListZeile(const db::Query& q)
{
    using W = WhgListZeile;
    W z;
    z.onr = readInt(q, "ONR");
    z.enr = readInt(q, "ENR");
    readTexts<W>(q, z,
                 {{&W::ebez, "EBEZ"}, {&W::art, "ART"}, {&W::bname, "BNAME"}, {&W::bname2, "BNAME2"},
                  {&W::bvname, "BVNAME"}, {&W::btel, "BTEL"}, {&W::btel2, "BTEL2"}, {&W::bhandy, "BHANDY"},
                  {&W::ename, "ENAME"}, {&W::ename2, "ENAME2"}, {&W::evname, "EVNAME"}, {&W::etel1, "ETEL1"},
                  {&W::etel2, "ETEL2"}, {&W::ehandy, "EHANDY"}});
    // An owner number that is NULL leaves eignr without a value, which name() treats as no owner,
    // instead of passing for a real number.
    if (!q.isNull(QStringLiteral("EIGNR")))
        z.eignr = readInt(q, "EIGNR");
    z.bsonst = readInt(q, "BSONST");
    return z;
}

/// " Name[, Name2]" or " Unbelegt".
QString personPart(const QString& name, const QString& vorname, const QString& name2)
{
    // The first name is used only when the last name is empty. "Muster" with the second name
    // "Beispiel" gives " Muster, Beispiel"; the leading space is part of the result.
    if (name.isEmpty() && vorname.isEmpty())
        return QStringLiteral(" Unbelegt");
    QString text = u' ' + (name.isEmpty() ? vorname : name);
    if (!name2.isEmpty())
        text += QStringLiteral(", ") + name2;
    return text;
}

/// "TEL o. HANDY" or "TEL o. TEL2"; either alone when TEL is empty.
QString phonePair(const QString& tel, const QString& tel2, const QString& handy)
{
    // The mobile number takes precedence over the second number, which is dropped when all three
    // are present. If only one number is filled, it stands alone without the joining word.
    const QString second = !handy.isEmpty() ? handy : tel2;
    if (tel.isEmpty())
        return second;
    if (second.isEmpty())
        return tel;
    return tel + QStringLiteral(" o. ") + second;
}

// Blank parts vanish together with their separator: "123", "" and "456" joined with "; " give
// "123; 456".
QString joinNonBlank(std::initializer_list<QString> parts, const QString& separator)
{
    QStringList list;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            list << p.trimmed();
    return list.join(separator);
}

QString withSecond(const QString& first, const QString& second)
{
    return second.trimmed().isEmpty() ? first : first + QStringLiteral(", ") + second;
}

} // namespace

// Pads but never cuts: 7 becomes "007" and 1234 stays "1234".
QString Nr3(int nr)
{
    return QString::number(nr).rightJustified(3, u'0');
}

// --- Display texts ---------------------------------------------------------------------------------

QString EinheitZeile::bnameText(int hausArt) const
{
    // The four display texts of a unit share one rule: house type 1 hides the residents, type 0
    // hides the owners, and any other value shows both.
    return hausArt == 1 ? QString() : withSecond(bname, bname2);
}

QString EinheitZeile::enameText(int hausArt) const
{
    return hausArt == 0 ? QString() : withSecond(ename, ename2);
}

QString EinheitZeile::btelText(int hausArt) const
{
    // Unlike phonePair(), this shows all the numbers that are filled in.
    return hausArt == 1 ? QString() : joinNonBlank({btel, btel2, bhandy}, QStringLiteral("; "));
}

QString EinheitZeile::etelText(int hausArt) const
{
    return hausArt == 0 ? QString() : joinNonBlank({etel1, etel2, ehandy}, QStringLiteral("; "));
}

QString HausListZeile::bezeichnung() const
{
    return Nr3(onr) + QStringLiteral("  ") + obez;
}

QString HausListZeile::langText() const
{
    return Nr3(onr) + QStringLiteral("  ") + obez + QStringLiteral(", ") + ostrasse + QStringLiteral(", ") + oplzort;
}

QString WhgListZeile::bezeichnung() const
{
    return Nr3(enr) + QStringLiteral("  ") + ebez;
}

QString WhgListZeile::name() const
{
    const QString residents = personPart(bname, bvname, bname2);
    const QString owners = personPart(ename, evname, ename2);
    // 1 shows the owner alone, 2 both and any other value the resident alone. For 2, resident
    // "Meier" and owner "Schulz" give " Meier / Schulz".
    switch (bsonst) {
    case 1:
        return owners;
    case 2: {
        // A missing owner number outweighs a name that may still be there. The owner text is
        // trimmed below because the separator already ends with a space.
        const bool noOwner = !eignr.has_value() || (ename.isEmpty() && evname.isEmpty());
        return residents + QStringLiteral(" / ") + (noOwner ? QStringLiteral("Unbelegt") : owners.trimmed());
    }
    default:
        return residents;
    }
}

QString WhgListZeile::telBew() const
{
    // Follows the choice made in name(): for 1 there is no resident shown, so there is no number
    // either; telEig() does the same for 0.
    return bsonst == 1 ? QString() : phonePair(btel, btel2, bhandy);
}

QString WhgListZeile::telEig() const
{
    return bsonst == 0 ? QString() : phonePair(etel1, etel2, ehandy);
}

// --- TU2_DM ----------------------------------------------------------------------------------------

TU2_DM::TU2_DM(TMain_DM& dm)
    : m_vorlagen(std::make_unique<TDokumentVorlagen>(dm)), DokumentVorlagen(m_vorlagen->DokumentVorlagen), m_dm(dm)
{
}

// The comparison keeps an old module from clearing the pointer when another one has already taken
// its place.
TU2_DM::~TU2_DM()
{
    if (U2_DM == this)
        U2_DM = nullptr;
}

// Starts from empty lists, so a second call replaces the first instead of adding to it. Without
// any house both rows stay -1, yet the change is still reported so that listeners can empty their
// display.
void TU2_DM::OpenLists(int verwVon, int verwBis, int onr)
{
    CloseLists();
    db::Query q(m_dm.IBDatabase1, kObjekteSql);
    q.bind("VERWNR", verwVon).bind("VERWNR1", verwBis);
    for (q.exec(); q.next();)
        m_objekte.push_back(objektZeile(q));
    m_open = true;
    if (!m_objekte.empty()) {
        const int row = FindObjekt(onr);
        // A house number that is not in the list selects the first house.
        m_objektRow = row < 0 ? 0 : row;
        loadEinheiten(m_objekte[size_t(m_objektRow)].onr);
    }
    // The house level is reported before the unit level, and only after both lists are complete,
    // so a listener sees matching data.
    report(true);
    report(false);
}

// Sends no report. Pointers obtained earlier from AktObjektZeile() or AktEinheitZeile() are
// invalid afterwards.
void TU2_DM::CloseLists()
{
    m_open = false;
    m_objekte.clear();
    m_einheiten.clear();
    m_objektRow = -1;
    m_einheitRow = -1;
}

// Returns its own vector and leaves the current selection untouched, so it can be asked about any
// house.
std::vector<EinheitZeile> TU2_DM::EinheitenVon(int onr)
{
    std::vector<EinheitZeile> rows;
    db::Query q(m_dm.IBDatabase1, kEinhSql);
    q.bind("ONR", onr);
    for (q.exec(); q.next();)
        rows.push_back(einheitZeile(q));
    return rows;
}

// One query replaces a query per house. A house without units has no entry in the map, and the
// units of each house keep their order by number.
std::map<int, std::vector<EinheitZeile>> TU2_DM::EinheitenAllerHaeuser()
{
    std::map<int, std::vector<EinheitZeile>> rows;
    db::Query q(m_dm.IBDatabase1, kEinhAlleSql);
    for (q.exec(); q.next();) {
        EinheitZeile e = einheitZeile(q);
        // The key is read before push_back empties the row.
        rows[e.onr].push_back(std::move(e));
    }
    return rows;
}

std::set<int> TU2_DM::HaeuserMitEinheiten()
{
    std::set<int> onrs;
    db::Query q(m_dm.IBDatabase1, kHaeuserMitEinheitenSql);
    for (q.exec(); q.next();)
        onrs.insert(readInt(q, "ONR"));
    return onrs;
}

// Replaces the whole list, which invalidates pointers to earlier units, and selects the first unit
// or none. It does not report; that is left to the callers, once their own state is final.
void TU2_DM::loadEinheiten(int onr)
{
    m_einheiten = EinheitenVon(onr);
    m_einheitRow = m_einheiten.empty() ? -1 : 0;
}

// Points into the list itself and is null when no row is current. Use it at once, since refilling
// or closing the list ends its validity.
const ObjektZeile* TU2_DM::AktObjektZeile() const
{
    return m_objektRow >= 0 && size_t(m_objektRow) < m_objekte.size() ? &m_objekte[size_t(m_objektRow)] : nullptr;
}

const EinheitZeile* TU2_DM::AktEinheitZeile() const
{
    return m_einheitRow >= 0 && size_t(m_einheitRow) < m_einheiten.size() ? &m_einheiten[size_t(m_einheitRow)] : nullptr;
}

void TU2_DM::SetObjektRow(int row)
{
    // Choosing the current row again does nothing, which saves a query and also stops a listener
    // that sets the same row from inside its callback from going round in circles.
    if (!m_open || row < 0 || size_t(row) >= m_objekte.size() || row == m_objektRow)
        return;
    m_objektRow = row;
    loadEinheiten(m_objekte[size_t(row)].onr);
    report(true);
    report(false);
}

// Only the unit level is reported, because the house and the list of units stay the same.
void TU2_DM::SetEinheitRow(int row)
{
    if (!m_open || row < 0 || size_t(row) >= m_einheiten.size() || row == m_einheitRow)
        return;
    m_einheitRow = row;
    report(false);
}

// Returns a position in the list, not a house number, or -1 when the house is not loaded.
int TU2_DM::FindObjekt(int onr) const
{
    for (size_t i = 0; i < m_objekte.size(); ++i)
        if (m_objekte[i].onr == onr)
            return int(i);
    return -1;
}

// Searches only the units of the current house, as unit numbers are meaningful only together with
// a house.
int TU2_DM::FindEinheit(int enr) const
{
    for (size_t i = 0; i < m_einheiten.size(); ++i)
        if (m_einheiten[i].enr == enr)
            return int(i);
    return -1;
}

// Reads the units of the current house afresh and returns to the given unit. If that unit is gone,
// the first row chosen by loadEinheiten() stays; without a current house nothing is read or
// reported.
void TU2_DM::ReopenEinheiten(int enr)
{
    const ObjektZeile* haus = AktObjektZeile();
    if (!haus)
        return;
    loadEinheiten(haus->onr);
    const int row = FindEinheit(enr);
    if (row >= 0)
        m_einheitRow = row;
    report(false);
}

// True stands for a change of house and false for a change of unit. An unset callback is skipped,
// since calling an empty std::function would throw.
void TU2_DM::report(bool houseLevel)
{
    if (AuswahlChanged)
        AuswahlChanged(houseLevel);
}

std::optional<HausListZeile> TU2_DM::HausListZeileVon(int onr)
{
    db::Query q(m_dm.IBDatabase1, kHausListSql + QStringLiteral(" and ONr=:ONR"));
    q.bind("ONR", onr);
    // Only the first row is wanted, so the query is closed by hand after the row has been copied
    // out.
    if (!q.execFirst())
        return std::nullopt;
    HausListZeile z = hausListZeile(q);
    q.close();
    return z;
}

std::vector<HausListZeile> TU2_DM::HausListMainForm(bool alleObjekte, int verwNr, int sortOrder)
{
    static const char* const orders[] = {" order by ONR", " order by OBEZ", " order by OSTRASSE, ONR",
                                         " order by OPLZORT,ONR"};
    QString sql = kHausListSql;
    if (!alleObjekte)
        sql += QStringLiteral(" and VERWNR=:VERWNR");
    // The range test guards the index into the four orders, and other values sort by number. A
    // fifth order needs a new entry above and a new upper limit here.
    sql += QString::fromLatin1(orders[sortOrder >= 0 && sortOrder <= 3 ? sortOrder : 0]);
    db::Query q(m_dm.IBDatabase1, sql);
    if (!alleObjekte)
        q.bind("VERWNR", verwNr);
    std::vector<HausListZeile> rows;
    for (q.exec(); q.next();)
        rows.push_back(hausListZeile(q));
    return rows;
}

std::optional<WhgListZeile> TU2_DM::WhgListZeileVon(int onr, int enr)
{
    db::Query q(m_dm.IBDatabase1, kWhgListSql + QStringLiteral(" and wohnung.enr=:ienr"));
    q.bind("IONR", onr).bind("IENR", enr);
    if (!q.execFirst())
        return std::nullopt;
    WhgListZeile z = whgListZeile(q);
    q.close();
    return z;
}

std::vector<WhgListZeile> TU2_DM::WhgListMainForm(int onr, int sortOrder, int hausArt)
{
    QString order;
    switch (sortOrder) {
    case 1:
        order = QStringLiteral(" order by wohnung.EBEZ");
        break;
    case 2:
        // In a house of type 1 the owner's name is the sort key, otherwise the resident's, in line
        // with the texts that hide residents for that type.
        order = hausArt == 1 ? QStringLiteral(" order by EigAdr.EName") : QStringLiteral(" order by Bewohner.BName");
        break;
    default:
        order = QStringLiteral(" order by wohnung.ENR");
    }
    db::Query q(m_dm.IBDatabase1, kWhgListSql + order);
    q.bind("IONR", onr);
    std::vector<WhgListZeile> rows;
    for (q.exec(); q.next();)
        rows.push_back(whgListZeile(q));
    return rows;
}

void TU2_DM::OpenDokumentVorlagen(int nrVon, int nrBis)
{
    m_vorlagen->OpenDokumentVorlagen(nrVon, nrBis);
}

int TU2_DM::GetPersonId(int onr, int knr)
{
    return PersonIdZuKonto(m_dm.IBDatabase1, onr, knr);
}

// Returns true when portal documents remain, after telling the user, so a caller can stop what it
// was about to do. -1 means not given: the unit takes precedence over the account, and with
// neither the whole house is checked.
bool TU2_DM::CheckPortalDokumente(int onr, int enr, int knr)
{
    QString sql = QStringLiteral("select count(*) as anz from nachweis where IMWEB=1 and OBJEKT=:ONR");
    if (enr != -1)
        sql += QStringLiteral(" and ENR=:ENR");
    else if (knr != -1)
        sql += QStringLiteral(" and KNR=:KNR");
    db::Query q(m_dm.IBDatabase1, sql);
    q.bind("ONR", onr);
    // Must mirror the branches that built the text, because a parameter exists only where its
    // condition was added.
    if (enr != -1)
        q.bind("ENR", enr);
    else if (knr != -1)
        q.bind("KNR", knr);
    const int64_t anz = q.execFirst() ? q.asInt(QStringLiteral("ANZ")) : 0;
    q.close();
    if (anz <= 0)
        return false;
    MsgDlg(QStringLiteral("Es sind noch Dokumente (Anz: ") + QString::number(anz) +
               QStringLiteral(") im Internetportal vorhanden. Gehen Sie zuerst in das Dokumenten- und "
                              "Nachweismanagement und löschen Sie die Nachweise mit Dokumente im Internetportal und "
                              "starten Sie die Portalanwendung, damit die Dokumente auf dem Internetserver gelöscht "
                              "werden."),
           mtInformation, 0, mbOK);
    return true;
}

} // namespace kovaro
