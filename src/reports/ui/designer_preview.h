#pragma once

#include "reports/page_set.h"

#include <QDialog>

#include <memory>

class QLabel;
class QScrollArea;

namespace kovaro::reports {

/// The designer's own look at prepared pages, for a designer whose caller routes no preview to the
/// program's preview window: page by page, at screen resolution.
class DesignerPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    DesignerPreviewDialog(std::shared_ptr<PageSet> pages, QWidget* parent = nullptr);

    [[nodiscard]] int currentPage() const { return m_page; }
    [[nodiscard]] const PageSet* pages() const { return m_pages.get(); }
    void showPage(int index);

private:
    std::shared_ptr<PageSet> m_pages;
    int m_page = 0;
    QLabel* m_image;
    QLabel* m_status;
    QScrollArea* m_scroll;
};

} // namespace kovaro::reports
