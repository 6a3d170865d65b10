// The reader of the own text format (".TXM" files and stored templates) on any bytes: it loads the
// document or refuses it with TxLoadError; what it loads lays out, saves and loads again.
#include "tx_pruef.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovaro::fuzz::startGui("fuzz_txm");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    kovaro::TxDocument doc;
    try {
        kovaro::LoadTxm(doc, bytes);
    } catch (const kovaro::TxLoadError&) {
        return 0;
    }
    kovaro::fuzz::layOutEveryPart(doc);
    kovaro::fuzz::savesAndLoads(doc);
    return 0;
}
