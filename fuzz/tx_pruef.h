#pragma once
// What the targets of the text readers share: a GUI application for the text layout, and the checks
// every document a reader took must pass.
#include "documents/txm_format.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>

namespace kovaro::fuzz {

/// Starts the application once, off screen: the documents lay out through Qt's text layout.
inline void startGui(const char* target)
{
    static int argc = 1;
    static char name[64];
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [target] {
        qstrncpy(name, target, sizeof name);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

/// Lays out every part of the document on a page.
inline void layOutEveryPart(TxDocument& doc)
{
    for (int flag : {txMainText, txHeader, txFirstHeader, txFooter})
        if (TxPart* part = doc.Part(flag)) {
            QTextDocument& d = part->document();
            d.setPageSize(QSizeF(600, 800));
            (void)d.documentLayout()->documentSize();
            (void)d.toPlainText();
        }
}

/// Traps unless the document, saved in the own format, loads again: what the program wrote, it reads.
inline void savesAndLoads(TxDocument& doc)
{
    TxDocument again;
    try {
        LoadTxm(again, SaveTxm(doc));
    } catch (const TxLoadError&) {
        __builtin_trap();
    }
}

} // namespace kovaro::fuzz
