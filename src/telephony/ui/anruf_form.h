#pragma once

#include "telephony/incoming_call.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QFormLayout;

namespace kovaro::db {
class Connection;
}

namespace kovaro::telephony {

/// "Einkommender Anruf": names the caller of an accepted call (resident, owner, contact, or unknown)
/// and offers "Annehmen". Lives for the whole run and is shown, not modally, for every call.
class TAnrufForm : public QDialog, public IncomingCallWindow
{
    Q_OBJECT
public:
    explicit TAnrufForm(QWidget* parent = nullptr);

    void setStatus(const QString& text) override;
    void setCallerNumber(const QString& text) override;
    void showCall() override;
    void closeCall() override;
    IncomingCallState& state() override { return m_state; }

    /// The caller lookup of showing: the pages reset, the number looked up, one page shown.
    void FormShow();
    /// "Annehmen": the telephony host's dial button (it answers while it reads "Answer").
    std::function<void()> OnAnnehmen;
    /// The database the lookup reads; the main database unless a caller sets another.
    std::function<db::Connection&()> Database;

    QLabel* Label2 = nullptr;
    QLabel* lblNummer = nullptr;
    QPushButton* btnAnnehmen = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    /// The page shown by the last lookup.
    [[nodiscard]] CallerPage shownPage() const { return m_page; }
    /// The value label of a caption on a page ("Name:" on page 1), for the window's readers.
    [[nodiscard]] QString fieldText(CallerPage page, const QString& caption) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildPersonPage(CallerPage page, const QStringList& captions);
    void fillPage(const CallerMatch& match);

    IncomingCallState m_state;
    CallerPage m_page = CallerPage::None;
    std::array<QList<QPair<QString, QLabel*>>, 3> m_values;
};

} // namespace kovaro::telephony
