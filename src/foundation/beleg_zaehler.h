#pragma once

namespace kovaro {

namespace db {
class UnitOfWork;
}

/// The running voucher number of one house (OBJEKTE.BELNR) as the run that uses it holds it: the
/// posting dialog's payment context, a batch, a payment run. Each run has its own; none is global.
class BelegZaehler
{
public:
    BelegZaehler() = default;
    explicit BelegZaehler(int wert) : m_wert(wert) {}

    [[nodiscard]] int wert() const { return m_wert; }
    void setzen(int wert) { m_wert = wert; }
    /// Counts on by one and gives the new number.
    int weiter() { return ++m_wert; }

    /// The number as it is now comes back when `einheit` ends without commit.
    void teilnehmen(db::UnitOfWork& einheit);

private:
    int m_wert = 0;
};

} // namespace kovaro
