#pragma once

#include "documents/doc_vorschau.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QToolButton;
class QVBoxLayout;

namespace kovaro {

class TxDocument;

/// "Dokumentenvorschau": shows a document file beside the dialog that asked for it without
/// blocking it. Text documents are painted page by page, PDF files through Qt's PDF library,
/// pictures through Qt's image readers, HTML without scripts or remote content; any other file gets
/// a note and a button that opens it when the desktop may.
class TDocPreview : public QWidget
{
    Q_OBJECT
public:
    /// `ini`: the KOVA.INI that keeps the zoom.
    explicit TDocPreview(const QString& ini, QWidget* parent = nullptr);
    ~TDocPreview() override;

    QString Datei;
    int Breite = 0;

    /// Loads `Datei` (the window shows it when it becomes visible).
    void ladeDatei();
    /// A message in place of a document, centred in the free preview area.
    void zeigeMeldung(const QString& text);
    /// Places the preview beside `aufrufer` on its screen and shows it; the caller's left and top
    /// position are put back when the preview closes.
    void ShowNextTo(QWidget* aufrufer, int alteLinke, int alteOben);

    [[nodiscard]] VorschauArt art() const { return m_art; }
    [[nodiscard]] int zoom() const { return m_zoom; }
    void setZoom(int zoom);

    QStackedWidget* Seiten = nullptr;
    QLabel* TextSeite = nullptr;     ///< pages of a text document, or the converter's message
    QLabel* BildSeite = nullptr;     ///< a picture or the pages of a PDF
    QTextBrowser* HtmlSeite = nullptr;
    QLabel* AndereText = nullptr;
    QPushButton* OeffnenBtn = nullptr;
    QToolButton* ZoomBtn = nullptr;

    void KopierenClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void zeigeText();
    void zeigePdf();
    void zeigeBild();
    void zeigeHtml();
    void zeigeAndere();
    void zurueckstellen();

    QString m_ini;
    QString m_geladen;
    VorschauArt m_art = VorschauArt::Andere;
    int m_zoom = 100;
    std::unique_ptr<TxDocument> m_text;
    QPointer<QWidget> m_aufrufer;
    int m_alteLinke = 0;
    int m_alteOben = 0;
};

} // namespace kovaro
