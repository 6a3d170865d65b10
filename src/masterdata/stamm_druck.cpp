/*
 * Prepares the data and label texts for printed house and unit sheets, and the address text for
 * the clipboard. StammDruckDaten opens its queries and enters them by name in the shared data
 * module registry, where they stay until it is destroyed, so it has to outlive the printing that
 * reads them. The StammDruck functions turn column values into finished strings, and the two Fill
 * functions put such strings into the labels of a loaded layout. Apart from PersonenZeilen, which
 * runs a query of its own, the text functions depend on their arguments alone.
 */
#include "masterdata/stamm_druck.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "reports/report_layout.h"

namespace kovaro {

namespace {

/// The house row with what its sheet shows beside it: the number of its units, counted (the row's
/// own count is not kept), and the bank linked to the house, else the bank written into the row.
const QString kObjektSql = QStringLiteral(
    "select o.*, (select count(*) from WOHNUNG w where w.ONR = o.ONR) as EINHEITEN, "
    "iif(b.NR is null, o.BANK, b.BEZEICHNUNG) as BANKNAME, iif(b.NR is null, o.NAME, b.INHABER) as BANKINHABER, "
    "iif(b.NR is null, o.KTO, b.KONTO) as BANKKONTO, iif(b.NR is null, o.BLZ, b.BLZ) as BANKBLZ "
    "from OBJEKTE o left join BANKEN b on b.NR = o.LEVBANKNR where o.ONR=:ONR");

} // namespace

StammDruckDaten::StammDruckDaten(db::Connection& conn, int onr)
{
    add(conn, "ObjektIBQuery", kObjektSql, {{"ONR", onr}});
}

StammDruckDaten::StammDruckDaten(db::Connection& conn, int onr, int enr, int bewKnr, int eigKnr)
{
    add(conn, "ObjektIBQuery", kObjektSql, {{"ONR", onr}});
    add(conn, "WohnungIBQuery", QStringLiteral("select * from WOHNUNG where ONR=:ONR and ENR=:ENR"), {{"ONR", onr}, {"ENR", enr}});
    add(conn, "BewohnerIBQuery", QStringLiteral("select * from BEWOHNER where ONR=:ONR and KNR=:KNR"), {{"ONR", onr}, {"KNR", bewKnr}});
    // The left join keeps the owner row even when no address matches, with the address columns
    // null. KNR and EIGENNUTZER are named separately because A.* covers the address table alone.
    add(conn, "EigentuemerIBQuery",
        QStringLiteral("select A.*, E.KNR, E.EIGENNUTZER from EIGENTUEMER E left join EIGADR A on A.EIGNR = E.EIGNR "
                       "where E.ONR=:ONR and E.KNR=:KNR"),
        {{"ONR", onr}, {"KNR", eigKnr}});
}

StammDruckDaten::~StammDruckDaten()
{
    // The registry was given raw pointers. The names must go here, before the members are
    // destroyed and the datasets with them.
    for (const QString& name : m_namen)
        dataModuleDatasets().remove(name);
}

void StammDruckDaten::add(db::Connection& conn, const char* name, const QString& sql,
                          std::initializer_list<std::pair<const char*, int>> params)
{
    auto ds = std::make_unique<QueryDataset>(conn, sql);
    // Each parameter is passed as a 64-bit integer, so this helper suits queries with whole-number
    // keys.
    for (const auto& [p, v] : params)
        ds->setParam(QString::fromLatin1(p), db::DbValue(int64_t(v)));
    try {
        ds->open();
    } catch (...) {
        // The constructor does not finish: what it registered goes now.
        for (const QString& n : m_namen)
            dataModuleDatasets().remove(n);
        m_namen.clear();
        throw;
    }
    // Registration waits until open() has succeeded, so no name ever leads to a dataset that
    // failed to open. The raw pointer stays valid after the move below, since moving a unique_ptr
    // does not move the object it owns.
    dataModuleDatasets().add(QString::fromLatin1(name), ds.get());
    m_namen << QString::fromLatin1(name);
    m_datasets.push_back(std::move(ds));
}

namespace StammDruck {

QString TitelText(int enr, const QString& ebez, const QString& hausText)
{
    // The two texts are inserted by one arg() call, so a "%3" inside the unit's description is not
    // taken for a placeholder.
    return QStringLiteral("Einheit %1 %2 im Haus %3").arg(enr).arg(ebez, hausText);
}

QString NameText(const QString& name, const QString& vorname, const QString& name2, const QString& vorname2,
                 const QString& zusatz)
{
    // Separators are added even around empty parts. Name "N", first name "V" and addition "Z" give
    // "N V  Z" with two blanks before the addition.
    QString t = name + u' ' + vorname + u' ';
    if (!name2.isEmpty())
        t += QStringLiteral(" und ") + name2 + u' ' + vorname2 + u' ';
    return t + u' ' + zusatz;
}

QString AdresseText(const QString& strasse, const QString& plzOrt)
{
    return strasse + QStringLiteral(", ") + plzOrt + u' ';
}

QString Tel1Text(const QString& tel, const QString& tel2, const QString& fax)
{
    // The leading blanks belong to the later parts, so a fax number without any telephone gives a
    // line that starts with two blanks.
    QString t;
    if (!tel.isEmpty())
        t += QStringLiteral("Tel.(p) ") + tel;
    if (!tel2.isEmpty())
        t += QStringLiteral("  Tel.(d) ") + tel2;
    if (!fax.isEmpty())
        t += QStringLiteral("  Fax ") + fax;
    return t;
}

QString Tel2Text(const QString& handy, const QString& email)
{
    QString t;
    if (!handy.isEmpty())
        t += QStringLiteral("Mobiltel. ") + handy + u' ';
    if (!email.isEmpty())
        t += QStringLiteral("EMail ") + email;
    return t;
}

QString BankText(const QString& bank, const QString& konto, const QString& blz, const QString& inhaber)
{
    // Bank, account and sort code keep their captions when the values are empty; the holder's part
    // is dropped as a whole.
    QString t = bank + QStringLiteral(", Konto ") + konto + QStringLiteral(", BLZ ") + blz;
    if (!inhaber.isEmpty())
        t += QStringLiteral(", Inh. ") + inhaber;
    return t;
}

QString AnteilZeile(const QStringList& s)
{
    // A list shorter than six entries yields empty columns instead of an index out of range.
    const auto spalte = [&s](int i) { return i < s.size() ? s[i] : QString(); };
    // leftJustified pads but does not cut. A key name of 10 characters gets 5 blanks, while one of
    // 20 pushes the following columns to the right.
    return spalte(0) + u' ' + spalte(1).leftJustified(15) + spalte(2) + spalte(3) + u' ' + spalte(4).leftJustified(5) + u' ' +
           spalte(5).leftJustified(5);
}

QStringList PersonenZeilen(db::Connection& conn, int onr, int knr, bool eigentuemerSeite)
{
    QStringList zeilen;
    // Within one PTNR the latest start date comes first, so the limit of eight lines drops older
    // entries of the last keys before anything else.
    db::Query q(conn, QStringLiteral("select * from personen where ONR=:ONR and KNR=:KNR order by PTNR, Ab Desc"));
    q.bind("ONR", onr).bind("KNR", knr);
    for (q.exec(); q.next() && zeilen.size() < 8;) {
        const int ptnr = int(q.asInt(QStringLiteral("PTNR")));
        const char* const bewohner[] = {"Schl. 2: ", "Schl. 48: ", "Schl. 49: "};
        const char* const eigentuemer[] = {"Schl. 51: ", "Schl. 98: ", "Schl. 99: "};
        // PTNR 1 to 3 select the array entry one lower: PTNR 2 gives "Schl. 98: " on the owner
        // side and "Schl. 48: " on the occupant side. Any other number gets no prefix but still
        // gets its line.
        const QString prefix = ptnr >= 1 && ptnr <= 3
                                   ? QString::fromLatin1(eigentuemerSeite ? eigentuemer[ptnr - 1] : bewohner[ptnr - 1])
                                   : QString();
        const QDate ab = q.asDate(QStringLiteral("AB"));
        zeilen << prefix + FormatFloat(QStringLiteral("#,#0.0"), q.asDouble(QStringLiteral("ANZ"))) + QStringLiteral(" ab ") +
                      (ab.isValid() ? ab.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    }
    return zeilen;
}

void FillEStammLayout(reports::ReportLayout& l, const EStammDruckTexte& t)
{
    l.setCaption(QStringLiteral("Titel2"), t.titel2);
    l.setCaption(QStringLiteral("Name"), t.name);
    l.setCaption(QStringLiteral("Adresse"), t.adresse);
    l.setCaption(QStringLiteral("Tel1"), t.tel1);
    l.setCaption(QStringLiteral("Tel2"), t.tel2);
    l.setCaption(QStringLiteral("Bank"), t.bank);
    l.setCaption(QStringLiteral("ZMonat"), t.zMonat);
    // Array indexes start at 0 and label names at 1, so z[0] goes to "Z1" and z[7] to "Z8". The
    // three loops below number their labels the same way.
    for (size_t i = 0; i < t.z.size(); ++i)
        l.setCaption(QStringLiteral("Z%1").arg(i + 1), t.z[i]);
    for (size_t i = 0; i < t.a.size(); ++i)
        l.setCaption(QStringLiteral("A%1").arg(i + 1), t.a[i]);
    for (size_t i = 0; i < t.p.size(); ++i)
        l.setCaption(QStringLiteral("P%1").arg(i + 1), t.p[i]);
    for (size_t i = 0; i < t.f.size(); ++i)
        l.setCaption(QStringLiteral("F%1").arg(i + 1), t.f[i]);
    l.setCaption(QStringLiteral("LAST"), t.last);
    l.setCaption(QStringLiteral("GEWERBE"), t.gewerbe);
}

void FillHStammLayout(reports::ReportLayout& l, const QString& hausText, const QStringList& freiCaptions)
{
    l.setCaption(QStringLiteral("HAUS"), hausText);
    for (int n = 1; n <= 12; ++n)
        l.setCaption(QStringLiteral("Frei%1").arg(n), freiCaptions.value(n - 1));
}

QString ZwischenablageText(const AdressPersonen& a, bool zweitePerson)
{
    QStringList zeilen;
    if (zweitePerson) {
        zeilen << a.anrede2 + u' ' + a.titel2 << a.vorname2 + u' ' + a.name2 << a.zusatz2;
    } else if (!a.name2.trimmed().isEmpty()) {
        // With two persons each gets a single line holding salutation, title and names, and
        // neither addition is put out. The single-person forms spread the same parts over two
        // lines and give the addition a third.
        zeilen << a.anrede + u' ' + a.titel + u' ' + a.vorname + u' ' + a.name
               << a.anrede2 + u' ' + a.titel2 + u' ' + a.vorname2 + u' ' + a.name2;
    } else {
        zeilen << a.anrede + u' ' + a.titel << a.vorname + u' ' + a.name << a.zusatz;
    }
    // Empty values still take a line, so the street is the fourth line for a single person and the
    // third for two.
    zeilen << a.strasse << a.plzOrt;
    return zeilen.join(QChar(u'\r'));
}

} // namespace StammDruck

} // namespace kovaro
