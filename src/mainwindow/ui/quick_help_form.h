#pragma once

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QStackedWidget;
class QTimer;

namespace kovaro {

/// "Hilfe Schnellstart": a small window that stays on top after the first start and shows, every
/// two seconds, the next of eight pictures of the program's own screens with a hint, beside the
/// help topics. Closing it tells that it will not come again.
class TQuickHelpForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Seiten = 8;
    static constexpr int IntervallMs = 2000;
    static const QStringList Hinweise;

    /// `bild` makes the picture of a page (0..7); by default from the main window `quelle`.
    explicit TQuickHelpForm(QWidget* quelle, std::function<QPixmap(int seite)> bild = {});

    /// The timer's step: the next page, after 7 back to 0.
    void Weiter();
    [[nodiscard]] int Seite() const { return m_seite; }
    [[nodiscard]] QTimer* timer() const { return m_timer; }

    QStackedWidget* Bilder = nullptr;
    QGroupBox* HinweisBox = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void zeige(int seite);
    QTimer* m_timer = nullptr;
    int m_seite = 0;
};

/// The picture of a quick-start page made from the main window: the window scaled down, with the
/// place the hint speaks of marked (the ribbon tab of that step).
[[nodiscard]] QPixmap SchnellstartBild(QWidget* hauptfenster, int seite);

} // namespace kovaro
