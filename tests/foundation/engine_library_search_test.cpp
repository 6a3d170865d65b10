/*
 * Checks the name filter and lookup for versioned ICU libraries, and the program's own dlopen,
 * which every library's call is meant to reach. The name that must be found is read from the
 * libraries already loaded into the process, so no particular ICU version is assumed. A version
 * that isn't there must give a null handle and an error text, just as a system loader would.
 */
#include "foundation/db/engine_library_search.h"

#include <dlfcn.h>
#include <link.h>

#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace kovaro::db;

namespace {

/// The file name of the ICU common library the program runs with (Qt brings it in).
std::string loadedIcuName()
{
    std::string name;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // The loader may report an object without a usable path, so null is ruled out before
            // strrchr.
            const char* slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
            // The 12 characters include the dot after "so", so an unversioned name doesn't match.
            if (slash && std::strncmp(slash + 1, "libicuuc.so.", 12) == 0) {
                *static_cast<std::string*>(data) = slash + 1;
                return 1;
            }
            // Zero continues the walk and nonzero ends it; with no match the name stays empty,
            // which the caller asserts against.
            return 0;
        },
        &name);
    return name;
}

TEST(EngineLibrarySearch, OnlyBareIcuNamesAreLookedAt)
{
    struct Case
    {
        const char* name;
        bool icu;
    } cases[] = {
        {"libicuuc.so.4_19", true},    {"libicui18n.so.719", true},     {"libicuuc.so.72", true},
        {"/usr/lib/libicuuc.so.72", false}, {"libicudata.so.72", false}, {"libfbintl.so", false},
        {"libicuuc.so", false},        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUnicodeLibraryName(c.name), c.icu) << (c.name ? c.name : "null");
}

TEST(EngineLibrarySearch, TheInstalledLibraryIsFoundAndTheVersionsThatAreNotThereFailAtOnce)
{
    const std::string installed = loadedIcuName();
    ASSERT_FALSE(installed.empty()) << "the program runs with ICU";
    EXPECT_TRUE(libraryFindable(installed.c_str()));
    EXPECT_FALSE(libraryFindable("libicuuc.so.4_19"));

    // The program's dlopen is the one every library calls.
    Dl_info where = {};
    ASSERT_NE(::dladdr(::dlsym(RTLD_DEFAULT, "dlopen"), &where), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(where.dli_fname).contains(QStringLiteral("kovaro_core"))) << where.dli_fname;

    void* handle = ::dlopen(installed.c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    // RTLD_NOLOAD succeeds only for a library already loaded and still adds a reference, hence two
    // dlclose calls.
    EXPECT_EQ(handle, ::dlopen(installed.c_str(), RTLD_NOW | RTLD_NOLOAD));
    ::dlclose(handle);
    ::dlclose(handle);

    EXPECT_EQ(::dlopen("libicuuc.so.4_19", RTLD_NOW), nullptr);
    // Reading dlerror clears it, so the text is fetched once and kept.
    const char* error = ::dlerror();
    ASSERT_NE(error, nullptr) << "the caller learns why, as from the system's loader";
    EXPECT_NE(std::strstr(error, "libicuuc.so.4_19"), nullptr) << error;
    // Other names go to the system's loader unchanged.
    EXPECT_EQ(::dlopen("libkovaro_gibt_es_nicht.so", RTLD_NOW), nullptr);
    EXPECT_NE(::dlerror(), nullptr);
}

} // namespace
