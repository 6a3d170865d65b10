#include "foundation/db/engine_library_search.h"

#include <dlfcn.h>
#include <glob.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace kovaro::db {

namespace {

void addDirectory(std::vector<std::string>& dirs, std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (dir.empty() || dir.front() != '/')
        return;
    for (const std::string& known : dirs)
        if (known == dir)
            return;
    dirs.push_back(dir);
}

/// The directories of a loader configuration file and of the files it includes.
void readLoaderConfig(std::vector<std::string>& dirs, const std::string& path, int depth)
{
    if (depth > 8)
        return;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        if (line.rfind("include", 0) == 0 && line.size() > 7 && (line[7] == ' ' || line[7] == '\t')) {
            std::string pattern = line.substr(line.find_first_not_of(" \t", 7));
            if (pattern.front() != '/')
                pattern = path.substr(0, path.rfind('/') + 1) + pattern;
            glob_t found = {};
            if (::glob(pattern.c_str(), 0, nullptr, &found) == 0)
                for (size_t i = 0; i < found.gl_pathc; ++i)
                    readLoaderConfig(dirs, found.gl_pathv[i], depth + 1);
            ::globfree(&found);
            continue;
        }
        // "dir=type" entries of older formats name the directory before the "=".
        addDirectory(dirs, line.substr(0, line.find_first_of("= \t")));
    }
}

/// Where the system loader looks for a bare library name: LD_LIBRARY_PATH, the directories of its
/// cache (the loader configuration) and the system's own, each with its hardware-capability
/// subdirectories.
const std::vector<std::string>& searchDirectories()
{
    static const std::vector<std::string> dirs = [] {
        std::vector<std::string> base;
        if (const char* env = std::getenv("LD_LIBRARY_PATH")) {
            std::string list(env);
            size_t start = 0;
            while (start <= list.size()) {
                const size_t end = list.find_first_of(":;", start);
                addDirectory(base, list.substr(start, end == std::string::npos ? std::string::npos : end - start));
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
        }
        readLoaderConfig(base, "/etc/ld.so.conf", 0);
        for (const char* d : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib64", "/lib",
                              "/usr/lib"})
            addDirectory(base, d);
        std::vector<std::string> all;
        for (const std::string& d : base) {
            glob_t found = {};
            if (::glob((d + "/glibc-hwcaps/*").c_str(), GLOB_ONLYDIR, nullptr, &found) == 0)
                for (size_t i = 0; i < found.gl_pathc; ++i)
                    all.emplace_back(found.gl_pathv[i]);
            ::globfree(&found);
            all.push_back(d);
        }
        return all;
    }();
    return dirs;
}

bool loadedUnder(const char* name)
{
    struct Search
    {
        const char* name;
        bool found = false;
    } search{name};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const char* path = info->dlpi_name;
            if (!path || !*path)
                return 0;
            const char* slash = std::strrchr(path, '/');
            if (std::strcmp(slash ? slash + 1 : path, s->name) == 0) {
                s->found = true;
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

using DlopenFunction = void* (*)(const char*, int) noexcept;

DlopenFunction systemDlopen()
{
    static const DlopenFunction f = reinterpret_cast<DlopenFunction>(::dlsym(RTLD_NEXT, "dlopen"));
    return f;
}

} // namespace

bool isUnicodeLibraryName(const char* name)
{
    if (!name || std::strchr(name, '/'))
        return false;
    return std::strncmp(name, "libicuuc.so.", 12) == 0 || std::strncmp(name, "libicui18n.so.", 14) == 0;
}

bool libraryFindable(const char* name)
{
    if (loadedUnder(name))
        return true;
    for (const std::string& dir : searchDirectories())
        if (::access((dir + '/' + name).c_str(), F_OK) == 0)
            return true;
    return false;
}

} // namespace kovaro::db

namespace {

/// A path that cannot exist: the loader fails at once and dlerror() tells the caller so.
[[gnu::noinline]] void* failAtOnce(const char* file, int mode) noexcept
{
    const std::string impossible = std::string("/dev/null/") + file;
    return kovaro::db::systemDlopen()(impossible.c_str(), mode);
}

} // namespace

/// Takes the place of the system's dlopen for the whole program (see engine_library_search.h).
/// Everything else reaches the system's dlopen as a tail call, so the loader still sees the
/// original caller (whose run path and $ORIGIN it uses).
extern "C" __attribute__((visibility("default"))) void* dlopen(const char* file, int mode) noexcept
{
    if (kovaro::db::isUnicodeLibraryName(file) && !kovaro::db::libraryFindable(file))
        return failAtOnce(file, mode);
    return kovaro::db::systemDlopen()(file, mode);
}
