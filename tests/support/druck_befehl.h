#pragma once
// A print command as a user meets it: the button, the report selection answered with "Drucken",
// the print dialog sent into a PDF file, and the file read back.
#include "support/modal_driver.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace kovaro {
class TQRDPrWasDlg;
}

namespace kovaro::test {

/// What reached the paper: the PDF's text (empty when nothing was printed) and the dialogs and
/// steps that went otherwise than a user would expect.
struct Druckergebnis
{
    QString text;
    QStringList unerwartet; ///< modal dialogs nobody asked for
    int offen = 0;          ///< steps the command never reached
};

/// The program's shared report selection for the scope of a test, with the shipped layouts of the
/// kinds the test prints in the report store, as a new installation has them.
class DruckBefehl
{
public:
    explicit DruckBefehl(const QStringList& arten);
    ~DruckBefehl();
    DruckBefehl(const DruckBefehl&) = delete;
    DruckBefehl& operator=(const DruckBefehl&) = delete;

    /// Presses the command (`druecken`) with `fahrer`, whose steps answer the dialogs the command
    /// shows before its report selection; then "Drucken" in the report selection and the print
    /// dialog's PDF file output into `pdf`. `auswahl` false: the command prints without one.
    Druckergebnis drucke(ModalDriver& fahrer, const std::function<void()>& druecken, const QString& pdf, bool auswahl = true);

    /// Presses button `knopf` of the shown window `fenster` as `drucke` does and expects every step
    /// taken, no dialog nobody asked for, and each of `erwartet` in the printed text.
    void pruefeKnopf(QWidget& fenster, const QString& knopf, const QString& pdf, const QStringList& erwartet);

    [[nodiscard]] TQRDPrWasDlg& auswahl() { return *m_auswahl; }

private:
    std::unique_ptr<TQRDPrWasDlg> m_auswahl;
};

} // namespace kovaro::test
