#pragma once

#include <QString>

#include <memory>

namespace kovaro {

class TDM_2;
class TMain_DM;
class TU1_DM;
class TU2_DM;
class TVars;
struct VarsTeile;

/// The program's global objects, made in their one order and torn down in the reverse one: the
/// parts of the global state (settings, manager profile, pick lists, services: `VarsTeile`), `Vars`
/// over them (created for the installation folder), `Main_DM` (not connected yet), `DM_2`, then the
/// list modules `U1_DM` and `U2_DM`. The global pointers name them while they live and are null
/// again afterwards. The program makes all of them; test fixtures may leave out the list modules.
class GlobalObjects
{
public:
    enum class Umfang
    {
        Alle,        ///< what the program runs with
        OhneListen,  ///< without `U1_DM` and `U2_DM`, which a suite makes itself when it needs them
    };

    explicit GlobalObjects(const QString& progDir, Umfang umfang = Umfang::Alle);
    ~GlobalObjects();
    GlobalObjects(const GlobalObjects&) = delete;
    GlobalObjects& operator=(const GlobalObjects&) = delete;

    [[nodiscard]] VarsTeile& varsTeile() { return *m_varsTeile; }
    [[nodiscard]] TVars& vars() { return *m_vars; }
    [[nodiscard]] TMain_DM& mainDM() { return *m_mainDM; }
    [[nodiscard]] TDM_2& dm2() { return *m_dm2; }

private:
    std::unique_ptr<VarsTeile> m_varsTeile;
    std::unique_ptr<TVars> m_vars;
    std::unique_ptr<TMain_DM> m_mainDM;
    std::unique_ptr<TDM_2> m_dm2;
    std::unique_ptr<TU1_DM> m_u1;
    std::unique_ptr<TU2_DM> m_u2;
};

} // namespace kovaro
