#pragma once

#include "support/app_fixture.h"
#include "support/modal_driver.h"
#include "support/qt_printers.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

namespace kovaro {
class THStammDlg;
}

namespace kovaro::test {

/// The global objects with manager 1 logged in, the bank "Giro" (1), a second bank "Tagesgeld" (2)
/// and the cash box "Handkasse" (3), and house 1 (a rental house of manager 1 with the bank linked
/// as 1200 and chosen for direct debits, made through the data layer as the dialog makes it).
/// The dialogs commit, so every suite works on a database of its own.
class HouseTest : public AppTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void exec(const QString& sql);
    static int64_t num(const QString& sql);
    static QString text(const QString& sql);
    static QStringList column(const QString& sql);

    /// A house made as a new house is made (defaults, data-layer rows), of kind `art`, with the bank
    /// "Giro" linked as 1200 and chosen for direct debits (both sides).
    static void haus(int onr, int art, const QString& name = QStringLiteral("Haus"));

    /// The number picker takes `nummer`.
    static void mitNummer(ModalDriver& driver, int nummer);
    /// Fills name, street and town on page 0 of the dialog.
    static void adresse(THStammDlg& dlg, const QString& name);
    /// Where the pictures of dialogs go (build/testwork/screenshots).
    static QString bilderOrdner();
};

} // namespace kovaro::test
