#pragma once

// The suite of the print path: the global objects with the list data module, the stored layouts of
// the report database, and drivers for the modal dialogs, printers and previews a test meets.
#include "report_builders.h"

#include "foundation/db/query.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "support/app_fixture.h"

#include <QDialog>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

namespace kovaro::reports::test {

/// Pages that went to the printer.
class RecordingPrinter : public PrintTarget
{
public:
    bool printPages(const PageSet& pages, QString*) override
    {
        printed.push_back(pages);
        return true;
    }
    std::vector<PageSet> printed;
};

/// Answers the dialogs that open modally while a test runs, one step per dialog shown, in order.
/// A step must end the dialog; a dialog without a step left fails the test and is cancelled.
class ModalDriver : public QObject
{
public:
    using Step = std::function<void(QDialog& dialog)>;
    ModalDriver();
    ~ModalDriver() override;
    ModalDriver& then(Step step)
    {
        m_steps.push_back(std::move(step));
        return *this;
    }
    [[nodiscard]] bool done() const { return m_steps.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::deque<Step> m_steps;
};

class ReportsTest : public kovaro::test::AppTest
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// Stores a layout row in the report database (committed).
    static void storeLayout(int64_t nr, const QString& typ, const QString& name, const QString& text);
    static void clearLayouts();
    /// The layouts shipped with the program, stored as the installation stores them.
    static void storeShippedLayouts();
    /// A small layout over the payment overview rows whose title names it.
    static QString simpleLayout(const QString& title);

    /// The house 5 "Lindenhof" with the manager's letterhead, a bank and three residents: Anna Müller
    /// owes 1,000.00 since 1 March 2024, Bernd Schulz has paid everything, Carla Weber paid 100.00 too
    /// much. Payments carry the number of the target they settle.
    static void createHouseWithResidents();

    static void execMain(const QString& sql);

    std::unique_ptr<TU1_DM> u1;
    std::vector<std::shared_ptr<PageSet>> previews; ///< what went to the preview window
    std::vector<int> previewAusgaben;               ///< ... and the output mode of each
    RecordingPrinter printer;
};

} // namespace kovaro::reports::test
