#pragma once

#include "statements/neues_wirtschaftsjahr.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

class HausKontext;

/// "Neues Wirtschaftsjahr einstellen": moves the statement and heating periods of a house on by
/// one year, keeps the shares and meter readings of the ending year as a named snapshot and
/// carries the meters' end readings over as start readings.
class TNeuesWSDLG : public QDialog
{
    Q_OBJECT
public:
    explicit TNeuesWSDLG(QWidget* parent = nullptr);

    /// Shows the dialog for house `onr` of kind `hausArt` with its current periods; true when the
    /// new periods were written (the caller then commits).
    bool ShowNeuesWirtschaftsjahr(int onr, int hausArt, const neueswj::Perioden& aktuell);
    /// Fills the dialog without showing it.
    void Vorbereiten(int onr, int hausArt, const neueswj::Perioden& aktuell);
    void OKBtnClick();
    /// Writes what the dialog holds (after OK); false after a database error, which is shown.
    bool Ausfuehren();
    /// The new periods entered (valid after OK).
    [[nodiscard]] neueswj::Perioden Ergebnis() const;

    QLabel* HausLabel = nullptr;
    QLabel* LabelONR = nullptr;
    QLabel* UeberschriftLabel = nullptr;
    QLabel* LabelBKAktuell = nullptr;
    QLabel* LabelHKAktuell = nullptr;
    QLineEdit* DTBKVonEdit = nullptr;
    QLineEdit* DTBKBisEdit = nullptr;
    QLineEdit* DTHKVonEdit = nullptr;
    QLineEdit* DTHKBisEdit = nullptr;
    QGroupBox* HeizPanel = nullptr;
    QCheckBox* SpeichernCheck = nullptr;
    QLineEdit* NameEdit = nullptr;
    QCheckBox* VortragenCheck = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    [[nodiscard]] std::array<QString, 4> texte() const;

    int m_onr = -1;
    int m_hausArt = 0;
    bool m_ersetzen = false;
};

} // namespace kovaro
