#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kovaro {

/// Word's file formats (DOC, DOCX) and the converter's PDF go through LibreOffice's headless
/// converter, as no reader or writer for them exists here. Each start gets a private temporary
/// folder with its own profile (`-env:UserInstallation`), so that it runs beside an office the
/// user has open, is started with an argument list (no shell) and is ended after a timeout.
class OfficeConverter
{
public:
    /// One file to convert into `format` ("docx", "doc", "rtf", "pdf"); empty: the output's
    /// extension, compared case-insensitively.
    struct Job
    {
        QString input;
        QString output;
        QString format;
    };

    /// The converter program: `TVars::GetWordPath(true)` unless a locator is installed.
    [[nodiscard]] static QString Program();
    /// Whether the converter is there; callers ask before they offer DOC and DOCX.
    [[nodiscard]] static bool Available() { return !Program().isEmpty(); }
    /// Replaces the search for the program (tests); an empty function restores it.
    static void SetProgramLocator(std::function<QString()> locator);

    /// The message shown when a file of `typeName` ("DOC", "DOCX") cannot be read or written
    /// because the converter is missing.
    [[nodiscard]] static QString MissingMessage(const QString& typeName);

    /// Converts the jobs, one converter start per target format, every file of that format in
    /// the same start. An output is written only when its conversion succeeded (an existing file
    /// is then replaced); throws TxLoadError with a German text naming what failed. Without the
    /// converter nothing is started or written and the error carries MissingMessage.
    static void Convert(const std::vector<Job>& jobs, int timeoutMs = 180000);

    /// How many times the converter was started in this process (tests count batches).
    [[nodiscard]] static int Starts();
};

} // namespace kovaro
