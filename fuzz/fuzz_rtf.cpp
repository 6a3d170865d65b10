// The RTF reader on any bytes (letters and templates taken over from RTF files, the agenda's stored
// texts): it reads a document or refuses it with TxLoadError. What it reads lays out, is saved in
// the own format and loads from there again, and written as RTF reads back.
#include "documents/rtf_format.h"
#include "tx_pruef.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovaro::fuzz::startGui("fuzz_rtf");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)kovaro::RtfToPlainText(bytes);
    kovaro::TxDocument doc;
    try {
        kovaro::ReadRtf(doc, bytes);
    } catch (const kovaro::TxLoadError&) {
        return 0;
    }
    kovaro::fuzz::layOutEveryPart(doc);
    // A document the reader took is one the program can store.
    kovaro::fuzz::savesAndLoads(doc);
    kovaro::TxDocument again;
    try {
        kovaro::ReadRtf(again, kovaro::WriteRtf(doc));
    } catch (const kovaro::TxLoadError&) {
        __builtin_trap(); // what the program wrote, it reads
    }
    return 0;
}
