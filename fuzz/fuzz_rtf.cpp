// The RTF reader on any bytes (letters and templates taken over from RTF files, the agenda's stored
// texts): it reads a document or refuses it with TxLoadError. What it reads lays out, is saved in
// the own format and loads from there again, and written as RTF reads back.
#include "documents/rtf_format.h"
#include "documents/txm_format.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)kovaro::RtfToPlainText(bytes);
    kovaro::TxDocument doc;
    try {
        kovaro::ReadRtf(doc, bytes);
    } catch (const kovaro::TxLoadError&) {
        return 0;
    }
    for (int flag : {kovaro::txMainText, kovaro::txHeader, kovaro::txFirstHeader, kovaro::txFooter})
        if (kovaro::TxPart* part = doc.Part(flag)) {
            QTextDocument& d = part->document();
            d.setPageSize(QSizeF(600, 800));
            (void)d.documentLayout()->documentSize();
        }
    kovaro::TxDocument saved;
    try {
        kovaro::LoadTxm(saved, kovaro::SaveTxm(doc));
    } catch (const kovaro::TxLoadError&) {
        __builtin_trap(); // a document the reader took is one the program can store
    }
    kovaro::TxDocument again;
    try {
        kovaro::ReadRtf(again, kovaro::WriteRtf(doc));
    } catch (const kovaro::TxLoadError&) {
        __builtin_trap(); // what the program wrote, it reads
    }
    return 0;
}
