#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kovaro {

/// The help topics and manuals the help page and the quick-start help offer.
namespace hilfe {
/// Opens a manual of the installation's "handbuch/" folder; help topic 318 when it is missing.
void OeffneHandbuch(const QString& datei);
/// Adds the shared entries (manual, topics) to a navigation column as link buttons.
void AddThemen(QVBoxLayout* spalte, QWidget* parent);
/// A flat link button of the navigation bars.
QPushButton* LinkButton(const QString& text, QWidget* parent, std::function<void()> aktion);
} // namespace hilfe

/// The help page: help topics and manuals, the program's folders and version, and the settings of
/// the automatic service check (stored when the page goes). Embedded as the page of the ribbon tab
/// "Hilfe", or as the info window with its own close button.
class THilfeForm : public QWidget
{
    Q_OBJECT
public:
    /// `eingebettet`: a borderless child of the tab's host; otherwise the info window.
    THilfeForm(QWidget* parent, bool eingebettet);
    ~THilfeForm() override;

    /// Shows the info window modally over `parent` (the "&Info..." command).
    static void ZeigeInfo(QWidget* parent, std::function<void()> servicePruefen = {});
    /// Fills the program's version, folders and the service-check settings.
    void FillInfo();
    /// The on-demand service check of "&Im Internet aktualisieren"; empty hides the button.
    void SetServicePruefen(std::function<void()> pruefen);

    QLabel* ProductName = nullptr;
    QLabel* LabelInterneVersion = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LabelDB = nullptr;
    QLabel* LabelIni = nullptr;
    QLabel* LabelNachweis = nullptr;
    QLabel* RNLabel = nullptr;
    QCheckBox* WebSucheCheckBox = nullptr;
    QComboBox* cxComboBoxWieOft = nullptr;
    QPushButton* cxButtonService = nullptr;
    QPushButton* FensterSchliessen = nullptr;
    QWidget* Navigation = nullptr;

Q_SIGNALS:
    void schliessen();

private:
    bool m_gefuellt = false;
    std::function<void()> m_servicePruefen;
};

} // namespace kovaro
