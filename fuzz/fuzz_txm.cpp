// The reader of the own text format (".TXM" files and stored templates) on any bytes: it loads the
// document or refuses it with TxLoadError; what it loads lays out, saves and loads again.
#include "documents/txm_format.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_txm";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    kovaro::TxDocument doc;
    try {
        kovaro::LoadTxm(doc, bytes);
    } catch (const kovaro::TxLoadError&) {
        return 0;
    }
    for (int flag : {kovaro::txMainText, kovaro::txHeader, kovaro::txFirstHeader, kovaro::txFooter})
        if (kovaro::TxPart* part = doc.Part(flag)) {
            QTextDocument& d = part->document();
            d.setPageSize(QSizeF(600, 800));
            (void)d.documentLayout()->documentSize();
            (void)d.toPlainText();
        }
    kovaro::TxDocument again;
    try {
        kovaro::LoadTxm(again, kovaro::SaveTxm(doc));
    } catch (const kovaro::TxLoadError&) {
        __builtin_trap(); // what the program wrote, it reads
    }
    return 0;
}
