#pragma once

#include "reports/bericht_kopf.h"
#include "reports/page_set.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace kovaro {

/// "Vorschau": the one preview window of the program. Shows the prepared pages of a report with
/// paging and zoom, prints them at once or after the printer set-up, exports them (PDF by default)
/// with an optional archive record, or sends them as a PDF by e-mail or fax. Each preview owns its
/// page set and frees itself when it closes; several may be open at once.
class TPreviewForm : public QWidget
{
    Q_OBJECT
public:
    /// `ausgabe`: the printout's output mode; e-mail (18) and fax (44) offer only that way of sending.
    explicit TPreviewForm(std::shared_ptr<reports::PageSet> pages, int ausgabe = AusgabeDrucken,
                          QWidget* parent = nullptr);
    ~TPreviewForm() override;

    /// Makes every preview of the program open in a new preview window.
    static void installAsPreviewHandler();
    /// A new preview window in front of the window that asked for it, owned by that window so
    /// that the window manager keeps it above. Asked from inside a modal dialog, the preview is
    /// modal over that dialog and returns (nullptr) only once it has closed; otherwise it returns
    /// the open preview.
    static TPreviewForm* Zeigen(std::shared_ptr<reports::PageSet> pages, int ausgabe);
    /// While one exists, the caller waits for the previews it opens (the report selection shows
    /// itself again after a preview): they are modal as from inside a modal dialog.
    class AufruferWartet
    {
    public:
        AufruferWartet() { ++s_wartet; }
        ~AufruferWartet() { --s_wartet; }
        AufruferWartet(const AufruferWartet&) = delete;
        AufruferWartet& operator=(const AufruferWartet&) = delete;
    };
    /// How a preview is brought to the front (raise and activate); tests watch it.
    static std::function<void(QWidget*)>& NachVorne();

    bool Schliesst = false;    ///< closing has been allowed
    bool Sendet = false;       ///< an e-mail or fax is being prepared; closing is refused meanwhile
    bool OhneNachweis = false; ///< no archive question after an export

    [[nodiscard]] int page() const { return m_page; }
    [[nodiscard]] int zoom() const { return m_zoom; }
    [[nodiscard]] const reports::PageSet& pages() const { return *m_pages; }
    [[nodiscard]] QString statusPageText() const;
    [[nodiscard]] QString statusZoomText() const;

    /// Writes the pages to a file chosen by the user (what "Exportieren" does after its save dialog),
    /// then asks for the archive record. False when nothing was written.
    bool ExportTo(const QString& fileName);
    /// Sends the pages as a PDF by e-mail (18) or fax (44); the preview then keeps that output mode.
    void Senden(int modus);
    [[nodiscard]] int ausgabe() const { return m_ausgabe; }

    QToolButton* BtnOK = nullptr;
    QToolButton* BtnPrintOptions = nullptr;
    QToolButton* BtnPrint = nullptr;
    QToolButton* dxBarLargeButtonEMail = nullptr;
    QToolButton* dxBarLargeButtonFax = nullptr;
    QComboBox* dxBarComboEmpfaenger = nullptr;
    QToolButton* BtnFirstPage = nullptr;
    QToolButton* BtnPrevPage = nullptr;
    QToolButton* BtnNextPage = nullptr;
    QToolButton* BtnLastPage = nullptr;
    QToolButton* BtnZoomIn = nullptr;
    QToolButton* BtnZoomOut = nullptr;
    QToolButton* BtnFensterAnpassen = nullptr;
    QToolButton* Btn100Prozent = nullptr;
    QToolButton* BtnBreiteAnpassen = nullptr;
    QToolButton* BtnExport = nullptr;

public Q_SLOTS:
    void setPage(int page);
    void setZoom(int percent);
    void zoomToFit();
    void zoomToWidth();
    void BtnPrintOptionsClick();
    void BtnPrintClick();
    void BtnExportClick();
    /// The preview was minimised: asks whether to close it (not while it closes, sends or shows a
    /// dialog of its own).
    void FormDeactivate();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void applyButtonRules();
    void renderPage();
    void updateStatus();

    std::shared_ptr<reports::PageSet> m_pages;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageView = nullptr;
    QLabel* m_statusPage = nullptr;
    QLabel* m_statusZoom = nullptr;
    QLabel* m_empfaengerLabel = nullptr;
    int m_ausgabe = AusgabeDrucken;
    QString m_drucker; ///< the queue last chosen in the print set-up; empty: the default printer
    int m_page = 1;
    int m_zoom = 100;
    int m_ownDialogs = 0; // the preview's own modal dialogs do not count as another window
    static inline int s_wartet = 0;
    bool m_asking = false;
    bool m_minimiertGemeldet = false; // a question about minimising is on its way
};

} // namespace kovaro
