#include "foundation/tvars.h"

#include "foundation/haus_auswahl.h"

#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"
#include "foundation/managers.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/text_files.h"

#include <QDir>

namespace kovaro {

TVars* Vars = nullptr;

namespace {

const QString kHdEinlText = QStringLiteral(
    "Hiermit wird bescheinigt, dass in der Jahresabrechnung/Nebenkostenabrechnung für das oben bezeichnete Objekt "
    "anteilig folgende steuerbegünstigte Aufwendungen enthalten sind:");
const QString kHdAbschlText = QStringLiteral(
    "Hinweis der Finanzverwaltung: Zur Überprüfung der Bescheinigung kann das Finanzamt die Vorlage von Unterlagen "
    "und Zahlungsnachweisen vom Verwalter oder Vermieter verlangen.");

std::unique_ptr<QStringList> sortedList(const QString& memo, bool acceptDuplicates)
{
    auto list = std::make_unique<QStringList>(linesOf(memo));
    list->sort(Qt::CaseInsensitive);
    if (!acceptDuplicates)
        list->removeDuplicates();
    return list;
}

} // namespace

TVars::TVars()
    : MsgInBearbeitung(QStringLiteral("Dieser Datensatz wird gerade von einem anderen Benutzer bearbeitet. Die Funktion "
                                      "kann erst dann ausgeführt werden, sobald der andere Benutzer die Bearbeitung "
                                      "abgeschlossen hat.")),
      MsgNetzZugriff(QStringLiteral("Funktion kann nicht ausgeführt werden, da gerade ein Zugriff auf die Daten von "
                                    "einem Netz-Arbeitsplatz erfolgt.")),
      MsgUngueltigesDatum(QStringLiteral("Ungültiges Datum. Bitte berichtigen.")),
      MsgNichtGefunden(QStringLiteral("Fehler: Datensatz nicht gefunden.")),
      MsgKeinEintrag(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")),
      MsgBitteAuswaehlen(QStringLiteral("Wählen Sie bitte zuerst einen Eintrag aus der Liste.")),
      MsgBelegNr(QStringLiteral("Bitte geben Sie eine maximal 7-stellige Beleg-Nr. ein.")),
      MsgKontenGesperrt(QStringLiteral(
          "Aufgrund der durchgeführten Buchungen konnten einige Konten nicht aktualisiert werden, da sie von einem "
          "anderen Benutzer gesperrt waren. Bitte rufen Sie den \"Register Verwaltung - Konten - Sonstiges\" und "
          "\"Kontostände aktualisieren\" auf.")),
      MsgNurServer(QStringLiteral("Diese Funktion kann nicht von einem Netzarbeitsplatzrechner durchgeführt werden. "
                                  "Bitte starten Sie diese Funktion auf dem Server-PC")),
      MsgBuchungGesperrt(QStringLiteral("Die Buchung kann im Moment nicht gespeichert werden, da gerade ein anderer "
                                        "Benutzer bucht. Bitte in einigen Sekunden wiederholen... ")),
      MasterKennwort(InstallationSettings::DefaultMasterPassword),
      m_auswahl(std::make_unique<HausAuswahl>(*this))
{
    Letzte20.fill(-1);
}

TVars::~TVars()
{
    FormDestroy();
}

void TVars::OnCreate(const QString& progDir)
{
    PortalAktiv = false;
    PortalKontoId.clear();
    ProgDir = progDir.endsWith(u'/') ? progDir : progDir + u'/';
    DataDir = ProgDir + QStringLiteral("daten/");
    SevEinnahmeArten = {QStringLiteral("Mietgutschrift"), QStringLiteral("Mehrerlös (Garantiemiete)"),
                        QStringLiteral("Mietzuschuß (Mindestmietgarantie)"),
                        QStringLiteral("Garantiegeber (Mindestmietgarantie)"), QStringLiteral("Sonstige Einnahmen")};
    SevAusgabeArten = {QStringLiteral("Verwaltervergütung"), QStringLiteral("Hausgeld an WEG"),
                       QStringLiteral("Zuführung Sonderrücklage"), QStringLiteral("Entnahmen (Miete an Eigentümer)"),
                       QStringLiteral("Sonstige Ausgaben")};
}

void TVars::LoadStatusSettings()
{
    db::Connection& c = MainConnection();
    db::Query q(c, QStringLiteral("SELECT * FROM STATUS ORDER BY NR"));
    if (!q.execFirst())
        throw db::DbError(QStringLiteral("Die Tabelle STATUS enthält keine Einstellungen."));

    SollTag = int(q.asInt("SOLLTAG"));
    MahnTage1 = int(q.asInt("MAHNTAGE1"));
    MahnTage2 = int(q.asInt("MAHNTAGE2"));
    MahnTage3 = int(q.asInt("MAHNTAGE3"));
    MahnGeb1 = q.asDouble("MAHNGEB1");
    MahnGeb2 = q.asDouble("MAHNGEB2");
    MahnGeb3 = q.asDouble("MAHNGEB3");
    MahnenAb = q.asDouble("MAHNENAB");
    IstBuchhaltung = q.isNull("ISTBUCHHALTUNG") ? 255 : int(q.asInt("ISTBUCHHALTUNG"));
    AlleObjekteZeigen = q.isNull("ALLEOBJEKTEZEIGEN") || q.asInt("ALLEOBJEKTEZEIGEN") == 1;
    ZaehlerAnfangEnde = q.asString("BANFENDE") == u"J";
    DMKonv = q.asDouble("DMKONV");
    EuroKonv = 1.0;
    BDMVorein = true;
    GeldSymbol = q.asString("GELDSYMBOL");
    const int land = int(q.asInt("LAND"));
    Land = (land >= 1 && land <= 3) ? land : 1;
    if (SetMusterLand)
        SetMusterLand(Land);
    if (GeldSymbol.isEmpty())
        GeldSymbol = Land == 1 ? QStringLiteral("EUR") : QStringLiteral("sFr");
    WarGeldSymbol = q.asString("WARGELDSYMBOL");
    LastBackup = q.isNull("LASTBACKUP") ? QDate::currentDate() : q.asDate("LASTBACKUP");

    Anreden = sortedList(q.asString("ANREDE"), false);
    BriefAnreden = sortedList(q.asString("BANREDE"), true);
    Titel = sortedList(q.asString("TITEL"), false);
    ObjektArten = sortedList(q.asString("OART"), false);
    EinheitArten = sortedList(q.asString("EART"), false);
    Kategorien = sortedList(q.asString("KATEGOR"), false);
    AusgabeTexte = sortedList(q.asString("ABUTEXTE"), false);
    EinnahmeTexte = sortedList(q.asString("EBUTEXTE"), false);
    UmbuchungsTexte = sortedList(q.asString("UBUTEXTE"), false);
    for (int i = 1; i <= 8; ++i)
        MwstSatz[size_t(i)] = q.asDouble(QStringLiteral("MWSTSATZ%1").arg(i));
    AbrNachkommastellen = int(q.asInt("ABRNACHKOMMASTELLEN"));
    HdTaetigkeiten = sortedList(q.asString("HD_TAETIGKEIT"), false);
    HdDienstleistungen = sortedList(q.asString("HD_DIENSTLEISTUNG"), false);

    const bool noEinl = q.isNull("HD_EINLTEXT");
    const bool noAbschl = q.isNull("HD_ABSCHLTEXT");
    const int64_t nr = q.asInt("NR");
    q.close();
    // The certificate's default texts are written once, only where nothing (not even "") is stored.
    if (noEinl) {
        db::Query u(c, QStringLiteral("UPDATE STATUS SET HD_EINLTEXT = :T WHERE NR = :NR AND HD_EINLTEXT IS NULL"));
        u.bind("T", kHdEinlText).bind("NR", nr).exec();
    }
    if (noAbschl) {
        db::Query u(c, QStringLiteral("UPDATE STATUS SET HD_ABSCHLTEXT = :T WHERE NR = :NR AND HD_ABSCHLTEXT IS NULL"));
        u.bind("T", kHdAbschlText).bind("NR", nr).exec();
    }
    if (noEinl || noAbschl)
        c.commitRetaining();

    if (PortalAktiv) {
        PortalKontoId.clear();
        try {
            db::Query p(c, QStringLiteral("SELECT WBZSONST1 FROM STATUS"));
            if (p.execFirst() && !p.isNull("WBZSONST1") && DescramblePortalId)
                PortalKontoId = DescramblePortalId(p.asString("WBZSONST1"));
        } catch (...) {
            PortalKontoId.clear(); // the only value whose failure is swallowed
        }
    }

    m_loaded.valid = true;
    m_loaded.zaehlerAnfangEnde = ZaehlerAnfangEnde;
    m_loaded.bdmVorein = BDMVorein;
    m_loaded.land = Land;
    m_loaded.dmKonv = DMKonv;
    m_loaded.lastBackup = LastBackup;
    m_loaded.hdTaetigkeiten = *HdTaetigkeiten;
    m_loaded.hdDienstleistungen = *HdDienstleistungen;
}

void TVars::TakeVerwalterProfile(const ManagerRecord& r)
{
    VerwOrt = r.verwOrt;
    VerwStr = r.verwStr;
    VerwName = r.verwName;
    VerwFirma = r.verwFirma;
    VerwTel = r.verwTel;
    VerwFax = r.verwFax;
    MailOutlook = r.mailOutlook;
    MailLogin = r.mailLogin;
    MailServer = r.mailServer;
    MailBenutzer = r.mailBenutzer;
    MailPort = r.mailPort.value_or(0);
    FaxServer = r.faxServer;
    LoginName = r.loginName;
    VerwMail = r.verwMail;
    MailKontoVerwalter = r.nr;
    MailPasswort.reset();
}

void TVars::LoadVerwalter(int verwNr, QString& loginName)
{
    db::Connection& c = MainConnection();
    int onr = AktObjekt;
    int enr = AktEinheit;
    if (const auto r = Managers::load(c, verwNr)) {
        TakeVerwalterProfile(*r);
        loginName = LoginName;
        onr = r->iaktObj.value_or(0);
        enr = r->iaktEinh.value_or(0);
    }

    // The remembered house must still be one of the manager's; else his first house and its first unit.
    db::Query houses(c, QStringLiteral("SELECT ONR FROM OBJEKTE WHERE VERWNR = :VERWNR AND ONR <> 0"));
    houses.bind("VERWNR", verwNr);
    int first = -1;
    bool found = false;
    for (houses.exec(); houses.next();) {
        const int nr = int(houses.asInt("ONR"));
        if (first < 0)
            first = nr;
        found = found || nr == onr;
    }
    if (first >= 0 && !found)
        onr = first;

    db::Query units(c, QStringLiteral("SELECT ENR FROM WOHNUNG WHERE ONR = :ONR"));
    units.bind("ONR", onr);
    int firstUnit = -1;
    bool unitFound = false;
    for (units.exec(); units.next();) {
        const int nr = int(units.asInt("ENR"));
        if (firstUnit < 0)
            firstUnit = nr;
        unitFound = unitFound || nr == enr;
    }
    if (firstUnit >= 0 && !unitFound)
        enr = firstUnit;

    if (MailOutlook) {
        EMailMoeglich = true;
        FaxMoeglich = !FaxServer.isEmpty();
    } else {
        EMailMoeglich = !MailServer.isEmpty();
        FaxMoeglich = EMailMoeglich && !FaxServer.isEmpty();
    }

    // House 0 holds the default letter texts; it is nobody's current house.
    db::Query exists(c, QStringLiteral("SELECT ONR FROM OBJEKTE WHERE ONR = :ONR AND ONR <> 0"));
    exists.bind("ONR", onr);
    if (!exists.execFirst()) {
        db::Query any(c, QStringLiteral("SELECT ONR FROM OBJEKTE WHERE ONR <> 0 AND VERWNR = :VERWNR"));
        any.bind("VERWNR", AktVerwalter);
        onr = any.execFirst() ? int(any.asInt("ONR")) : -1;
    }
    Auswahl().Aendern({.objekt = onr, .einheit = enr});
}

bool TVars::SaveAktAuswahl(bool freeLists)
{
    db::Connection& c = MainConnection();
    db::Query v(c, QStringLiteral("UPDATE VERWALTER SET IAKTOBJ = :IONR, IAKTEINH = :IENR WHERE NR = :IVERWNR"));
    v.bind("IONR", AktObjekt).bind("IENR", AktEinheit).bind("IVERWNR", AktVerwalter).exec();

    // Only what this run changed goes back, so that a workstation closing later does not undo what
    // another one changed meanwhile (the row is shared by all workstations).
    if (m_loaded.valid) {
        QStringList sets;
        std::vector<std::pair<QString, db::DbValue>> values;
        auto yesNo = [](bool b) { return b ? QStringLiteral("J") : QStringLiteral("N"); };
        if (ZaehlerAnfangEnde != m_loaded.zaehlerAnfangEnde)
            values.emplace_back(QStringLiteral("BANFENDE"), yesNo(ZaehlerAnfangEnde));
        if (BDMVorein != m_loaded.bdmVorein)
            values.emplace_back(QStringLiteral("BDMVOREIN"), yesNo(BDMVorein));
        if (Land != m_loaded.land)
            values.emplace_back(QStringLiteral("LAND"), db::DbValue(int64_t(Land)));
        if (DMKonv != m_loaded.dmKonv)
            values.emplace_back(QStringLiteral("DMKONV"), db::DbValue(DMKonv));
        if (HdTaetigkeiten && *HdTaetigkeiten != m_loaded.hdTaetigkeiten)
            values.emplace_back(QStringLiteral("HD_TAETIGKEIT"), HdTaetigkeiten->join(QStringLiteral("\r\n")));
        if (HdDienstleistungen && *HdDienstleistungen != m_loaded.hdDienstleistungen)
            values.emplace_back(QStringLiteral("HD_DIENSTLEISTUNG"), HdDienstleistungen->join(QStringLiteral("\r\n")));
        for (const auto& [column, value] : values)
            sets << column + QStringLiteral(" = :") + column; // column names are this routine's own constants
        if (!sets.isEmpty()) {
            db::Query u(c, QStringLiteral("UPDATE STATUS SET %1, EUROKONV = 1.0 WHERE NR = 1").arg(sets.join(u", ")));
            for (const auto& [column, value] : values)
                u.bind(column, value);
            u.exec();
        }
        if (LastBackup.isValid() && LastBackup != m_loaded.lastBackup) {
            db::Query b(c, QStringLiteral("UPDATE STATUS SET LASTBACKUP = :D WHERE NR = 1 AND "
                                          "(LASTBACKUP IS NULL OR LASTBACKUP < :D)"));
            b.bind("D", LastBackup).exec();
        }
    }
    c.commit(); // the one full commit of the run

    if (m_loaded.valid) { // what is stored now is the new base for a later save
        m_loaded.zaehlerAnfangEnde = ZaehlerAnfangEnde;
        m_loaded.bdmVorein = BDMVorein;
        m_loaded.land = Land;
        m_loaded.dmKonv = DMKonv;
        m_loaded.lastBackup = LastBackup;
        if (HdTaetigkeiten)
            m_loaded.hdTaetigkeiten = *HdTaetigkeiten;
        if (HdDienstleistungen)
            m_loaded.hdDienstleistungen = *HdDienstleistungen;
    }
    if (freeLists && Anreden) {
        for (auto* list : {&Anreden, &BriefAnreden, &Titel, &ObjektArten, &EinheitArten, &Kategorien, &AusgabeTexte,
                           &EinnahmeTexte, &UmbuchungsTexte, &HdTaetigkeiten, &HdDienstleistungen})
            list->reset();
    }
    return true;
}

void TVars::FormDestroy()
{
    SevEinnahmeArten.clear();
    SevAusgabeArten.clear();
}

QStringList TVars::ReadStatusList(const QString& fieldName)
{
    // The column name is spliced as an identifier: it comes from the callers' own constants.
    db::Query q(MainConnection(),
                QStringLiteral("SELECT %1 FROM STATUS ORDER BY NR").arg(db::quoteIdentifier(fieldName)));
    if (!q.execFirst())
        return {};
    return linesOf(db::toString(q.value(0)));
}

void TVars::WriteStatusList(const QStringList& list, const QString& fieldName)
{
    db::Query u(MainConnection(), QStringLiteral("UPDATE STATUS SET %1 = :T WHERE NR = (SELECT MIN(NR) FROM STATUS)")
                                      .arg(db::quoteIdentifier(fieldName)));
    u.bind("T", list.join(QStringLiteral("\r\n")));
    u.exec();
}

int TVars::ReadQRDIdx(const QString& section) const
{
    return kovaIni().ReadInteger(section, QStringLiteral("QRDIDX"), 0);
}

void TVars::WriteQRDIdx(const QString& section, int index) const
{
    kovaIni().WriteInteger(section, QStringLiteral("QRDIDX"), index);
}

bool TVars::ReadMitVortrag() const
{
    return kovaIni().ReadBool(QStringLiteral("Mit_Vortrag"), QStringLiteral("Vortrag"), false);
}

void TVars::ShowInBearbeitung() const
{
    MsgDlg(MsgInBearbeitung, mtInformation, 0, mbOK);
}

void TVars::ShowDbError(const QString& text, const std::exception& e) const
{
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&e); dbError && dbError->isLockConflict()) {
        ShowInBearbeitung();
        return;
    }
    MsgDlg(text + QStringLiteral("\n\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
}

} // namespace kovaro
