#pragma once

#include <QDate>
#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace kovaro {

/// "Neue Umsatzsteuer 19% ab 2007": the three steps of the VAT-rate changeover, each recording
/// its date in KOVA.INI [UstNeu]: the new rate in the preferences, the switch of templates,
/// accounts and persons, and the raise of gross payments (`TUstErhDlg`).
class TUstneuStepDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TUstneuStepDlg(QWidget* parent = nullptr);

    /// The labels from KOVA.INI; steps 2 and 3 enabled once step 1 is done.
    void Anzeigen();
    void btnMwStVoreinClick(); ///< "&1."
    void btnMwStKontenClick(); ///< "&2."
    void btnMwStVZClick();     ///< "&3."

    /// Today, which must not lie before 2007.
    std::function<QDate()> Heute = [] { return QDate::currentDate(); };
    /// The preferences on their VAT page, confirming only with exactly one rate of 19 %; true when
    /// confirmed. Without the preferences dialog the step ends.
    std::function<bool()> Voreinstellungen;
    /// The raise of gross payments, modally.
    std::function<void()> Erhoehen;

    QPushButton* btnMwStVorein = nullptr;
    QPushButton* btnMwStKonten = nullptr;
    QPushButton* btnMwStVZ = nullptr;
    std::array<QLabel*, 3> ErledigtLabel{};
    QPushButton* ZurueckBtn = nullptr;

private:
    [[nodiscard]] bool datumZugelassen();
};

} // namespace kovaro
