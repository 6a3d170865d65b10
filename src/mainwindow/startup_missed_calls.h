#pragma once

namespace kovaro {

class IniFile;
class MemoryDataset;

/// The missed calls kept between runs in KOVA.INI [TAPITEL1] (newest) .. [TAPITEL20], each with
/// TELNR, NAME, DATUM and KATEGORIE, and the memory table of missed calls (TELNR, NAME, DATZEIT,
/// KATEGORIE) that the telephony windows append to, newest last.
class MissedCalls
{
public:
    static constexpr int Kept = 20;

    /// Appends the stored calls oldest first, so the newest ends up last. A section whose TELNR is "0"
    /// or whose NAME is empty holds no call.
    static void load(const IniFile& ini, MemoryDataset& table);
    /// Writes the newest 20 rows of the table, the newest as [TAPITEL1]; sections beyond the rows
    /// written are removed, so that a call no longer in the table does not come back.
    static void save(IniFile& ini, MemoryDataset& table);
};

} // namespace kovaro
