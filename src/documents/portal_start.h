#pragma once

#include "documents/mail_versand.h"
#include "foundation/db/connection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace kovaro {

/// The seven values the upload program is started with, in their order.
struct PortalStartWerte
{
    QString nachweisPfad;          ///< the documents folder
    QString datenbank;             ///< the main database's connection string
    int stil = 0;                  ///< the colour style (KOVA.INI [Voreinstellungen] APPLICATIONSTYLE)
    int verwalter = -1;            ///< the logged-in manager
    bool alleObjekteZeigen = true; ///< STATUS.ALLEOBJEKTEZEIGEN
    int land = 1;                  ///< STATUS.LAND
};

/// What the launcher needs from the desktop and the user.
struct PortalStartDienste
{
    /// Whether the PC is online; shows its own message when it is not (TVars.CheckOnline).
    std::function<bool()> online;
    /// The portal information dialog: true when it was left through its start button.
    std::function<bool()> zugangBestaetigen;
    /// Starts the upload program; empty: a process of the launcher's own, kept until it ends.
    ProgrammStarter starter;
};

/// Starts the portal upload program "kovaroportal" of the program folder (`TVars.StartPortal`).
/// `STATUS.PORTALGESTARTET` keeps two workstations from running it at once: it is claimed in one
/// statement, so that of two simultaneous starts only one wins, and cleared when the program the
/// launcher started ends (or did not start at all). A flag that a program left behind (a crash, a
/// workstation switched off) is taken over by a workstation that is the only one attached.
class PortalStart : public QObject
{
    Q_OBJECT
public:
    PortalStart(QString progDir, PortalStartDienste dienste, QObject* parent = nullptr);
    /// Leaves a running upload program running.
    ~PortalStart() override;

    static const QString MeldungOffline;
    static const QString MeldungZugang;
    static const QString MeldungNichtGefunden;
    static const QString MeldungGestartet;
    static constexpr int HilfeNichtGefunden = 517;

    [[nodiscard]] static QString programmPfad(const QString& progDir);
    /// The membership and hosting contract shipped in the data folder.
    [[nodiscard]] static QString vertragsDatei(const QString& dataDir);
    /// Whether the upload program is there; otherwise the message (with its help topic), false.
    [[nodiscard]] static bool programmVorhanden(const QString& progDir);
    /// The upload program's arguments; the last is "1" when the portal access was just confirmed.
    [[nodiscard]] static QStringList argumente(const PortalStartWerte& werte, bool zugangBestaetigt);

    /// Claims the portal for this workstation and commits (retaining): true when the flag was clear,
    /// or set while this workstation is the only one attached. False when another workstation holds
    /// it or claims it at this moment.
    [[nodiscard]] static bool beanspruchen(db::Connection& conn);
    /// Clears the flag and commits (retaining).
    static void freigeben(db::Connection& conn);

    /// The whole start: online, the portal access, the program, the claim, the start. True when the
    /// upload program was started.
    [[nodiscard]] bool starten(db::Connection& conn, const QString& portalKontoId, const PortalStartWerte& werte);

    /// An upload program this launcher started is still running.
    [[nodiscard]] bool laeuft() const;
    /// Waits until that program has ended (its flag cleared); returns at once when none runs.
    void warteAufEnde();

signals:
    /// The upload program this launcher started has ended and the flag was cleared.
    void beendet();

private:
    bool eigenerStart(const QString& programm, const QStringList& argumente, const db::ConnectParams& params);
    void programmEnde();

    QString m_progDir;
    PortalStartDienste m_dienste;
    QPointer<QProcess> m_prozess;
    db::ConnectParams m_params;
};

} // namespace kovaro
