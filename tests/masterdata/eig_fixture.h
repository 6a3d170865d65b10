#pragma once

#include "house_fixture.h"
#include "masterdata/eig_adressen.h"

#include <memory>

namespace kovaro {
class TU1_DM;
}

namespace kovaro::test {

/// The list data module (photo list, bank-code lookup) for the scope of a test; the suites run
/// without it.
class MitListenModul
{
public:
    MitListenModul();
    ~MitListenModul();

private:
    std::unique_ptr<TU1_DM> m_dm;
};

/// The owner address book of a small estate: house 1 (rental, owned by "Müller"), house 2 (an
/// owners' association) whose unit 1 belongs to "O'Brien" and before to "Schulz", whose unit 2
/// belonged to "Schulz" and has no known owner now (the placeholder −1), and two addresses no
/// owner row names ("Quote \"X\" 50%" and "Unused_Name").
class OwnerTest : public HouseTest
{
protected:
    void SetUp() override;

    /// EIGNR of the address with this name.
    static int eig(const QString& name);
    /// Names (ENAME, "" for NULL) of the rows of the list under `abfrage`, in list order.
    static QStringList namen(const EigListeAbfrage& abfrage);
};

} // namespace kovaro::test
