#pragma once

#include "documents/ui/versand_daten_dlg.h"

class QListWidget;

namespace kovaro {

/// What the fax dialog needs to know of the manager and the installation.
struct FaxAbsender
{
    bool faxMoeglich = false;
    QString name;
    QString firma;
    QString mail;
    QString faxServer;
    int land = 1;
};
/// The logged-in manager's sender data and the installation's country, as the global state holds them.
[[nodiscard]] FaxAbsender FaxAbsenderAusVars();

/// "Fax": the recipients with their fax numbers, the sender, the documents and the archive folder of
/// a fax run. Faxes go out as mails to the fax-by-mail gateway; OK turns every recipient line into
/// such an address for the senders.
class TFaxDatenDlg : public TVersandDatenDlg
{
    Q_OBJECT
public:
    /// `ini`: the KOVA.INI that keeps the folder choice.
    TFaxDatenDlg(db::Connection& conn, const FaxAbsender& absender, const QString& ini, QWidget* parent = nullptr);
    ~TFaxDatenDlg() override;

    // --- Results after OK -------------------------------------------------------------------------
    /// The manager's mailbox that receives the gateway's confirmations.
    QString AbsenderAdresse;

    /// Prepares the lists as showing does, then runs modally: true after "&Senden".
    bool Execute();

    // --- Handlers the tests drive ---------------------------------------------------------------
    void OKBtnClick() override;
    void AnhangEntfernen() override;
    void Vorbereiten();

    QListWidget* ListBoxFaxe;

protected:
    void statusZeigen() override;

private:
    QString m_faxServer;
    int m_land = 1;
};

} // namespace kovaro
