#pragma once

#include "documents/portal_einstellungen.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

/// The test access of the sample house on the portal: user names and passwords of one owner and
/// one resident. The start button opens the portal and closes with OK, "Zurück" cancels. A view
/// whose user name is not configured is hidden.
class TwbzDemoInfoDlg : public QDialog
{
    Q_OBJECT
public:
    TwbzDemoInfoDlg(PortalEinstellungen einstellungen, bool vertragVorhanden, QWidget* parent = nullptr);

    QLabel* InfoText = nullptr;
    QGroupBox* EigentuemerGruppe = nullptr;
    QLineEdit* EigentuemerBenutzer = nullptr;
    QLineEdit* EigentuemerKennwort = nullptr;
    QGroupBox* BewohnerGruppe = nullptr;
    QLineEdit* BewohnerBenutzer = nullptr;
    QLineEdit* BewohnerKennwort = nullptr;
    QPushButton* cxButtonMitglied = nullptr;
    QPushButton* cxButtonMitgliedwerden = nullptr;
    QPushButton* ZurueckBtn = nullptr;

private:
    QGroupBox* zugangsGruppe(const QString& titel, const QString& benutzer, const QString& kennwort,
                             QLineEdit*& benutzerFeld, QLineEdit*& kennwortFeld);

    PortalEinstellungen m_einstellungen;
};

} // namespace kovaro
