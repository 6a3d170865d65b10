#pragma once

#include "documents/tx_document.h"

#include <QImage>
#include <QSizeF>

#include <memory>

class QPainter;
class QPaintDevice;
class QIODevice;

namespace kovaro {

/// Lays a document out on its pages and paints one page at a time: the main text runs between
/// the header (the first-page header on page 1 where there is one) and the footer, inside the
/// margins. The layout is made once, in twips, so every device shows the same pages; printing,
/// PDF, the previews and the print preview all paint through it. It works on copies: later
/// changes to the document need a new painter.
class TxPagePainter
{
public:
    explicit TxPagePainter(const TxDocument& doc);
    ~TxPagePainter();
    TxPagePainter(const TxPagePainter&) = delete;
    TxPagePainter& operator=(const TxPagePainter&) = delete;

    /// The number of pages (at least 1).
    [[nodiscard]] int CurrentPages() const;
    /// The page's size in twips.
    [[nodiscard]] QSizeF PageSizeTwips() const;

    /// Paints page `page` (1-based) with its top left corner at the painter's origin, at `zoom`
    /// (1.0 = natural size on the painter's device). False when there is no such page.
    bool PaintPage(QPainter& painter, int page, double zoom = 1.0) const;

    /// `PrintDevice` and `PrintZoom` (percent): the device `PrintPage` paints onto.
    void SetPrintDevice(QPaintDevice* device) { m_device = device; }
    int PrintZoom = 100;
    /// Paints one page onto the print device in a painter of its own.
    bool PrintPage(int page) const;

    /// The page as a picture of `dpi` dots per inch on white.
    [[nodiscard]] QImage RenderPage(int page, double dpi) const;
    /// Writes every page into a PDF file (stream type 12). False when the file cannot be written.
    bool SavePdf(const QString& fileName) const;
    /// The same into an open device.
    bool SavePdf(QIODevice& device) const;

private:
    struct Layout;
    std::unique_ptr<Layout> m_layout;
    QPaintDevice* m_device = nullptr;
};

} // namespace kovaro
