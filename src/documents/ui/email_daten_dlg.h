#pragma once

#include "documents/tx_document.h"
#include "documents/versand_daten.h"
#include "documents/ui/versand_daten_dlg.h"
#include "foundation/db/satz_stand.h"

#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QListWidget;
class QSplitter;

namespace kovaro {

class TxEditor;

/// What the e-mail dialog needs to know of the manager.
struct EMailAbsender
{
    bool emailMoeglich = false;
    QString name;
    QString firma;
    QString mail;
};
/// The logged-in manager's sender data, as the global state holds them.
[[nodiscard]] EMailAbsender EMailAbsenderAusVars();

/// "E-Mail": sender, subject, the text with its «Briefanrede» and «Name» placeholders, stored
/// templates per recipient kind, attachments and the archive folder of an e-mail run. The senders
/// read the fields after OK.
class TEMailDatenDlg : public TVersandDatenDlg
{
    Q_OBJECT
public:
    TEMailDatenDlg(db::Connection& conn, const EMailAbsender& absender, const QString& ini, QWidget* parent = nullptr);
    ~TEMailDatenDlg() override;

    /// A subject the caller proposes (the statement run); it replaces a template's subject.
    QString BetreffVorgabe;

    // --- Results after OK -------------------------------------------------------------------------
    [[nodiscard]] QString Betreff() const;
    [[nodiscard]] TxDocument& Text() { return m_text; }
    [[nodiscard]] int EmpfaengerArt() const { return m_art; }

    /// Prepares for the recipient group as showing does, then runs modally: true after "&Senden".
    bool Execute(int gruppe);

    // --- Handlers the tests drive ---------------------------------------------------------------
    void Vorbereiten(int gruppe);
    void OKBtnClick() override;
    void PlatzhalterEinfuegen(bool briefanrede);
    void VorlageWaehlen(int index);
    void VorlageSpeichern();
    void VorlageLoeschen();
    void AnhangEntfernen() override;
    /// Asks for a template name (tests replace it); nullopt when cancelled.
    std::function<std::optional<QString>(const QString& vorschlag)> NameAbfrage;

    QComboBox* CBoxBetreff;
    QComboBox* CBoxVorlagen;
    TxEditor* TXEMail;
    QListWidget* ListBoxEmails;
    QSplitter* Teiler;

protected:
    void statusZeigen() override;

private:
    void vorlagenListeLaden(int auswahlNr);
    void vorlageLaden(int nr);
    [[nodiscard]] QString vorlagenSchluessel() const;
    /// Remembers what template `nr` holds now.
    void standMerken(int nr);

    db::Connection& m_conn;
    TxDocument m_text;
    QList<EmailVorlage> m_vorlagen;
    bool m_ersteAnzeige = true;
    /// The template last loaded or saved here, as it was then: saving over what another window or
    /// workstation saved since is refused.
    int m_standNr = -1;
    db::SatzStand m_stand;
    int m_art = 0;
};

} // namespace kovaro
