#pragma once

#include "documents/portal_einstellungen.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace kovaro {

/// The portal information dialog, shown before the first start of the upload program: becoming a
/// member (the contract), the information topics on the web server, the test access of the sample
/// house, and the start button of a member, the only way it is left with OK. Links and groups whose
/// address is not configured are hidden.
class TwbzLogInDlg : public QDialog
{
    Q_OBJECT
public:
    TwbzLogInDlg(PortalEinstellungen einstellungen, QString progDir, bool vertragVorhanden, QWidget* parent = nullptr);

    QToolButton* BildMitgliedwerden = nullptr;
    QLabel* LabelMitgliedwerden = nullptr;
    QGroupBox* InfoGruppe = nullptr;
    std::array<QLabel*, 4> LabelTopic{};
    QPushButton* cxButtonMitglied = nullptr;
    QGroupBox* TestGruppe = nullptr;
    QLabel* LabelTopic5 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* ZurueckBtn = nullptr;

    void MitgliedClick();
    void TestenClick();

private:
    void baueMitgliedschaft(bool vertragVorhanden);
    void baueInformationen();
    void baueTest();

    PortalEinstellungen m_einstellungen;
    QString m_progDir;
};

} // namespace kovaro
