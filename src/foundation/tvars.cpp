/*
 * Builds the program-wide state object over a bundle of parts and moves that state between the
 * database and memory. The constructor binds the public names to fields of the parts, so whatever
 * a load writes into a part is visible at once through those names. OnCreate comes first with
 * folders and fixed texts, LoadStatusSettings then fills settings and pick lists, and
 * LoadVerwalter takes over a manager's profile and settles a house and unit before handing both to
 * the selection object. SaveAktAuswahl is the way back into the database. The remaining methods
 * are thin forwards to the INI file, message boxes and installed hooks.
 */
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
#include "foundation/vars_teile.h"

#include <QDir>

namespace kovaro {

// Null until someone assigns it; the constructors do not register the new object here.
TVars* Vars = nullptr;

TVars::TVars(VarsTeile& teile) : TVars(nullptr, &teile) {}

TVars::TVars() : TVars(std::make_unique<VarsTeile>(), nullptr) {}

// Members are initialised in the order the class declares them, whatever the order of this list,
// so m_eigeneTeile must stay declared before m_teile, and m_teile before the references. When
// m_teile is bound, eigene has already been moved from, which is why the owned branch dereferences
// m_eigeneTeile. The two public constructors pass exactly one non-null argument. m_auswahl is
// declared last, so HausAuswahl receives *this with the other members already built.
TVars::TVars(std::unique_ptr<VarsTeile> eigene, VarsTeile* fremde)
    : m_eigeneTeile(std::move(eigene)),
      m_teile(fremde ? *fremde : *m_eigeneTeile),
      SollTag(m_teile.status.SollTag),
      MahnTage1(m_teile.status.MahnTage1),
      MahnTage2(m_teile.status.MahnTage2),
      MahnTage3(m_teile.status.MahnTage3),
      MahnGeb1(m_teile.status.MahnGeb1),
      MahnGeb2(m_teile.status.MahnGeb2),
      MahnGeb3(m_teile.status.MahnGeb3),
      MahnenAb(m_teile.status.MahnenAb),
      IstBuchhaltung(m_teile.status.IstBuchhaltung),
      AlleObjekteZeigen(m_teile.status.AlleObjekteZeigen),
      ZaehlerAnfangEnde(m_teile.status.ZaehlerAnfangEnde),
      DMKonv(m_teile.status.DMKonv),
      EuroKonv(m_teile.status.EuroKonv),
      BDMVorein(m_teile.status.BDMVorein),
      GeldSymbol(m_teile.status.GeldSymbol),
      WarGeldSymbol(m_teile.status.WarGeldSymbol),
      Land(m_teile.status.Land),
      LastBackup(m_teile.status.LastBackup),
      MwstSatz(m_teile.status.MwstSatz),
      AbrNachkommastellen(m_teile.status.AbrNachkommastellen),
      Anreden(m_teile.listen.Anreden),
      BriefAnreden(m_teile.listen.BriefAnreden),
      Titel(m_teile.listen.Titel),
      ObjektArten(m_teile.listen.ObjektArten),
      EinheitArten(m_teile.listen.EinheitArten),
      Kategorien(m_teile.listen.Kategorien),
      AusgabeTexte(m_teile.listen.AusgabeTexte),
      EinnahmeTexte(m_teile.listen.EinnahmeTexte),
      UmbuchungsTexte(m_teile.listen.UmbuchungsTexte),
      HdTaetigkeiten(m_teile.listen.HdTaetigkeiten),
      HdDienstleistungen(m_teile.listen.HdDienstleistungen),
      VerwName(m_teile.profil.VerwName),
      VerwFirma(m_teile.profil.VerwFirma),
      VerwStr(m_teile.profil.VerwStr),
      VerwOrt(m_teile.profil.VerwOrt),
      VerwTel(m_teile.profil.VerwTel),
      VerwFax(m_teile.profil.VerwFax),
      VerwMail(m_teile.profil.VerwMail),
      MailOutlook(m_teile.profil.MailOutlook),
      MailLogin(m_teile.profil.MailLogin),
      MailServer(m_teile.profil.MailServer),
      MailBenutzer(m_teile.profil.MailBenutzer),
      FaxServer(m_teile.profil.FaxServer),
      LoginName(m_teile.profil.LoginName),
      MailPort(m_teile.profil.MailPort),
      EMailMoeglich(m_teile.profil.EMailMoeglich),
      FaxMoeglich(m_teile.profil.FaxMoeglich),
      MailKontoVerwalter(m_teile.profil.MailKontoVerwalter),
      MailPasswort(m_teile.profil.MailPasswort),
      OutlookEMailStart(m_teile.profil.OutlookEMailStart),
      MsgInBearbeitung(QStringLiteral("Dieser Datensatz wird gerade von einem anderen Benutzer bearbeitet. Die Funktion "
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
      DescramblePortalId(m_teile.dienste.module.DescramblePortalId),
      SetMusterLand(m_teile.dienste.module.SetMusterLand),
      MasterKennwort(InstallationSettings::DefaultMasterPassword),
      Telefonie(m_teile.dienste.telefon.Telefonie),
      OpenUrl(m_teile.dienste.desktop.OpenUrl),
      PlatformOnline(m_teile.dienste.desktop.PlatformOnline),
      ChooseFolder(m_teile.dienste.desktop.ChooseFolder),
      ReopenLetzteBuchungen(m_teile.dienste.module.ReopenLetzteBuchungen),
      SerienbriefStatus(m_teile.dienste.mail.SerienbriefStatus),
      MailSender(m_teile.dienste.mail.MailSender),
      MailClientVorhanden(m_teile.dienste.desktop.MailClientVorhanden),
      PortalStarter(m_teile.dienste.portal.StartPortal),
      PortalVertragOeffnen(m_teile.dienste.portal.OpenPortalVertrag),
      m_auswahl(std::make_unique<HausAuswahl>(*this))
{
    // The array starts zeroed, and 0 would read as a posting number; -1 marks an empty slot.
    Letzte20.fill(-1);
}

// Must be defined here, not in the header: the header only forward-declares VarsTeile and
// HausAuswahl, and unique_ptr needs the complete types to delete them.
TVars::~TVars()
{
    FormDestroy();
}

void TVars::OnCreate(const QString& progDir)
{
    // Switches the portal off, so a caller that wants it must set the flag after this call and
    // before LoadStatusSettings, which reads it.
    PortalAktiv = false;
    PortalKontoId.clear();
    // Adds the slash only when it is missing: "/opt/kova" and "/opt/kova/" both give "/opt/kova/"
    // and the data folder "/opt/kova/daten/". An empty argument gives "/".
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
    m_teile.status.laden(c);
    // Has to follow the status load, because Land is a reference into that part and would
    // otherwise still hold the previous country. The test is needed since calling an empty
    // std::function throws.
    if (SetMusterLand)
        SetMusterLand(Land);
    m_teile.listen.laden(c);

    if (PortalAktiv) {
        PortalKontoId.clear();
        try {
            db::Query p(c, QStringLiteral("SELECT WBZSONST1 FROM STATUS"));
            // The order of the tests matters: the column is looked at only once a row exists, and
            // the hook is called only when installed. If one test fails, the id stays empty from
            // the clear above.
            if (p.execFirst() && !p.isNull("WBZSONST1") && DescramblePortalId)
                PortalKontoId = DescramblePortalId(p.asString("WBZSONST1"));
        } catch (...) {
            PortalKontoId.clear(); // the only value whose failure is swallowed
        }
    }
}

void TVars::TakeVerwalterProfile(const ManagerRecord& r)
{
    m_teile.profil.uebernehmen(r);
}

// Works on local copies of house and unit and hands them over in one call at the end. An error on
// the way therefore leaves the current selection as it was, although the profile may already be
// the new manager's. Without a record for verwNr, the profile and loginName stay unchanged and the
// search starts from the current selection.
void TVars::LoadVerwalter(int verwNr, QString& loginName)
{
    db::Connection& c = MainConnection();
    int onr = AktObjekt;
    int enr = AktEinheit;
    if (const auto r = Managers::load(c, verwNr)) {
        TakeVerwalterProfile(*r);
        loginName = LoginName;
        // A missing value becomes 0, which cannot match a row below because the query leaves out
        // house 0, so the manager's first house is taken.
        onr = r->iaktObj.value_or(0);
        enr = r->iaktEinh.value_or(0);
    }

    // The remembered house must still be one of the manager's; else his first house and its first unit.
    db::Query houses(c, QStringLiteral("SELECT ONR FROM OBJEKTE WHERE VERWNR = :VERWNR AND ONR <> 0"));
    houses.bind("VERWNR", verwNr);
    int first = -1;
    bool found = false;
    // Reads all rows because it needs both the first house and whether the remembered one is among
    // them. Without an ORDER BY, first means the first row delivered.
    for (houses.exec(); houses.next();) {
        const int nr = int(houses.asInt("ONR"));
        if (first < 0)
            first = nr;
        found = found || nr == onr;
    }
    // With houses 3 and 7, a remembered 7 stays and a remembered 5 becomes 3. Without any house,
    // onr keeps its value and the check further down decides.
    if (first >= 0 && !found)
        onr = first;

    // Runs after the house is settled, since unit numbers count only within their house: a
    // remembered unit 4 is kept if the chosen house also has a unit 4.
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
    // A house without units leaves enr as it was.
    if (firstUnit >= 0 && !unitFound)
        enr = firstUnit;

    m_teile.profil.versandWegeBestimmen();

    // House 0 holds the default letter texts; it is nobody's current house.
    db::Query exists(c, QStringLiteral("SELECT ONR FROM OBJEKTE WHERE ONR = :ONR AND ONR <> 0"));
    exists.bind("ONR", onr);
    if (!exists.execFirst()) {
        db::Query any(c, QStringLiteral("SELECT ONR FROM OBJEKTE WHERE ONR <> 0 AND VERWNR = :VERWNR"));
        any.bind("VERWNR", AktVerwalter);
        // When this finds no row either, -1 is passed on, the value AktObjekt uses for no house.
        onr = any.execFirst() ? int(any.asInt("ONR")) : -1;
    }
    Auswahl().Aendern({.objekt = onr, .einheit = enr});
}

// Selection, settings and lists are written on one connection and committed together. A failure
// leaves as an exception, so the result carries no error information.
bool TVars::SaveAktAuswahl(bool freeLists)
{
    db::Connection& c = MainConnection();
    db::Query v(c, QStringLiteral("UPDATE VERWALTER SET IAKTOBJ = :IONR, IAKTEINH = :IENR WHERE NR = :IVERWNR"));
    v.bind("IONR", AktObjekt).bind("IENR", AktEinheit).bind("IVERWNR", AktVerwalter).exec();

    // Only what this run changed goes back, so that a workstation closing later does not undo what
    // another one changed meanwhile (the row is shared by all workstations).
    m_teile.status.speichern(c);
    m_teile.listen.speichern(c);
    c.commit(); // the one full commit of the run

    // What is stored now is the new base for a later save.
    m_teile.status.alsGespeichertMerken();
    m_teile.listen.alsGespeichertMerken();
    // Must come last, because the steps above still work on the lists. After freeing,
    // LoadStatusSettings has to run before the lists are used again.
    if (freeLists)
        m_teile.listen.freigeben();
    return true;
}

// May be called before the destructor calls it again, as clearing an empty list changes nothing.
// The parts are not touched.
void TVars::FormDestroy()
{
    SevEinnahmeArten.clear();
    SevAusgabeArten.clear();
}

QStringList TVars::ReadStatusList(const QString& fieldName)
{
    return LeseStatusListe(MainConnection(), fieldName);
}

void TVars::WriteStatusList(const QStringList& list, const QString& fieldName)
{
    SchreibeStatusListe(MainConnection(), list, fieldName);
}

// Each section has its own QRDIDX entry, with 0 as the default; WriteQRDIdx must use the same key.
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
    // The pointer form of dynamic_cast yields null for other exception types instead of throwing,
    // so those fall through to the general message. Callers must catch by reference, since a copy
    // made as std::exception would lose the lock-conflict information.
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&e); dbError && dbError->isLockConflict()) {
        ShowInBearbeitung();
        return;
    }
    MsgDlg(text + QStringLiteral("\n\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
}

// The portal belongs to the documents subsystem, which installs it as it does the mail sender.
bool TVars::StartPortal()
{
    // An empty hook ends the expression with false before the call; otherwise the launcher's own
    // result is returned.
    return PortalStarter && PortalStarter();
}

void TVars::OpenPortalVertrag()
{
    // Without an installed hook the call does nothing and the caller is not told.
    if (PortalVertragOeffnen)
        PortalVertragOeffnen();
}

} // namespace kovaro
