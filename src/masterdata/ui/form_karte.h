#pragma once

#include "masterdata/karte_seiten.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QStatusBar;

namespace kovaro {

class KartenBrowser;

/// The browser part the map window and the house dialog's map page share: the four address
/// fields, "Anzeigen" for map and route, the browser with its status line, and "Bitte warten..."
/// until the page is complete.
class KartenPanel : public QWidget
{
    Q_OBJECT
public:
    /// `seite`: the house dialog's page (its own captions) instead of the window's panel.
    explicit KartenPanel(QWidget* parent = nullptr, bool seite = false);
    ~KartenPanel() override;

    QLineEdit* EnterEditKarteStr = nullptr;
    QLineEdit* EnterEditKartePLZOrt = nullptr;
    QLineEdit* EnterEditKarteStrVon = nullptr;
    QLineEdit* EnterEditKartePLZOrtVon = nullptr;

    /// The country name appended to every address (TFormKarte.Land).
    QString Land = QStringLiteral("Germany");

    /// Shows the map (false) or the route (true) of the fields; false when the page could not be
    /// written (the error was shown).
    bool ShowKarte(bool route);

    /// The browser, made with the first page shown (null before).
    [[nodiscard]] QWidget* browser() const { return m_browser; }
    [[nodiscard]] QWidget* wartePanel() const { return m_warten; }
    [[nodiscard]] QLabel* infoLabel() const { return m_info; }
    [[nodiscard]] QString statusText() const;

private:
    void fertig();
    bool browserAnlegen();

    QWidget* m_browser = nullptr;
    std::unique_ptr<KartenBrowser> m_web;
    QLabel* m_info = nullptr;
    QStackedLayout* m_stapel = nullptr;
    QWidget* m_warten = nullptr;
    QLabel* m_status = nullptr;
};

/// "Karte": an address, or the route from the manager's address to it, on a web map.
class TFormKarte : public QDialog
{
    Q_OBJECT
public:
    explicit TFormKarte(QWidget* parent = nullptr);

    [[nodiscard]] KartenPanel* panel() const { return m_panel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    KartenPanel* m_panel;
};

/// The map window for a destination and a start address, shown modally.
void KarteZeigen(QWidget* parent, const QString& str, const QString& plzOrt, const QString& strVon,
                 const QString& plzOrtVon);

/// Whether the embedded browser can run here (Qt WebEngine needs a GPU-less fallback and, as root,
/// no sandbox): false on the offscreen platform.
[[nodiscard]] bool BrowserVerfuegbar();

} // namespace kovaro
