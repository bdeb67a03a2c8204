/*
 * Gives a fuzz process one private directory, made at the first request and reused for every later
 * input, and turns a broken expectation into a message and an abort.
 */
#include "fuzz/fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace cvt::fuzz {

namespace {

std::string makeWorkDirectory()
{
    std::filesystem::path base = std::filesystem::temp_directory_path();
    if (::access("/dev/shm", W_OK) == 0)
        base = "/dev/shm";
    std::string tmpl = (base / "corvfuzz.XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    // The exit handler is a plain function without captures, so the path must sit in a static that
    // outlives this call.
    static std::string removeAtExit;
    removeAtExit = tmpl;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(removeAtExit, ec);
    });
    return tmpl;
}

}  // namespace

const std::string& workDirectory()
{
    static const std::string dir = makeWorkDirectory();
    return dir;
}

bool onlyEntry(const std::string& directory, const std::string& name)
{
    // The count matters as much as the match: a second entry beside the right one gives false.
    int entries = 0;
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        ++entries;
        found = found || entry.path().filename() == name;
    }
    return entries == 1 && found;
}

void check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace cvt::fuzz
