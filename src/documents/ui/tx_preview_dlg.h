#pragma once

#include <QDialog>

#include <memory>

class QPushButton;
class QScrollBar;

namespace kovaro {

class TxDocument;
class TxDrucker;
class TxPagePainter;

/// "Druckvorschau": the pages of the editor's document as they print, one or two at a time, whole,
/// at three quarters or at real size, and printing a range of them.
class TTxPreviewDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TTxPreviewDlg(QWidget* parent = nullptr);
    ~TTxPreviewDlg() override;

    /// Prepares the preview of the document and shows it modally. `printZoom` is the editor's print
    /// zoom: the preview paints through it and gives it back as it was when it closes; `drucker`
    /// prints "&Print" (not owned).
    int ShowPreview(const TxDocument& doc, int& printZoom, TxDrucker* drucker);
    /// The same without the modal run (the tests drive the window).
    void Vorbereiten(const TxDocument& doc, int& printZoom, TxDrucker* drucker);

    /// The document's name: the title of the printed job and of its messages.
    void setDocName(const QString& name) { m_docName = name; }

    /// `CalculatePrintZoom` for a surface of that size: the smaller of the zooms by width and by
    /// height; below 10 nothing is painted (0).
    [[nodiscard]] int CalculatePrintZoom(QSize flaeche) const;
    void ToggleButtons();
    void SetZoomMode(int mode);
    void FormResize();

    void NextClick();
    void PreviousClick();
    void TwoPagesClick();
    void ZoomInClick();
    void ZoomOutClick();
    void PrintClick();
    /// A click on the first page at `punkt` (surface coordinates); with Ctrl zooms out.
    void SeiteGeklickt(QPoint punkt, bool strg);

    [[nodiscard]] int seite() const { return m_seite; }
    [[nodiscard]] int seitenAnzahl() const;
    [[nodiscard]] int zoomModus() const { return m_zoomModus; }
    [[nodiscard]] bool zweiSeiten() const { return m_zweiSeiten; }
    /// The page surfaces: 0 the first, 1 the second (two-page mode).
    [[nodiscard]] QWidget* flaeche(int n) const;

    QPushButton* PrintBtn;
    QPushButton* NextBtn;
    QPushButton* PreviousBtn;
    QPushButton* TwoPagesBtn;
    QPushButton* ZoomInBtn;
    QPushButton* ZoomOutBtn;
    QPushButton* CloseBtn;
    QScrollBar* VScroll;
    QScrollBar* HScroll;

public Q_SLOTS:
    void done(int r) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Flaeche;
    friend class Flaeche;
    void malen(QWidget* flaeche, int seite);
    void scrollen();
    [[nodiscard]] QSize seitePx() const;

    const TxDocument* m_doc = nullptr;
    std::unique_ptr<TxPagePainter> m_painter;
    int* m_printZoom = nullptr;
    int m_printZoomVorher = 100;
    TxDrucker* m_drucker = nullptr;
    QString m_docName;
    QWidget* m_ansicht;
    Flaeche* m_flaeche1;
    Flaeche* m_flaeche2;
    int m_seite = 1;
    int m_zoomModus = 0;
    bool m_zweiSeiten = false;
};

} // namespace kovaro
