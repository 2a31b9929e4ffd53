// main() of every test program: a sandboxed environment, then GoogleTest.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0";
}
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}
// Leaks inside system GUI libraries are theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libQt6\nleak:libglib\nleak:libdbus\nleak:libX11\n";
}

namespace {
void SetSandbox() {
    namespace fs = std::filesystem;
    const fs::path sandbox = POINTRIX_TEST_SANDBOX;
    const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_CACHE_HOME", "cache"},
                                                           {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& [var, sub] : folders) {
        const fs::path dir = sandbox / sub;
        std::error_code ec;
        fs::create_directories(dir, ec);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        setenv(var, dir.c_str(), 1);
    }
    // Never the developer's own session bus: a test that wants one starts its own.
    setenv("DBUS_SESSION_BUS_ADDRESS",
           ("unix:path=" + (sandbox / "runtime" / "no-bus").string()).c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("POINTRIX_SOURCE_DIR", POINTRIX_SOURCE_DIR, 1);
    setenv("POINTRIX_PRODUCT_DIR", (fs::path(POINTRIX_SOURCE_DIR) / "data").c_str(), 1);
    setenv("POINTRIX_BIN_DIR", POINTRIX_BIN_DIR, 1);
    // Only the test's own servers on 127.0.0.1 are reached: a request for any other host (the
    // shipped https://pointrix.example/ addresses) goes to a proxy port where nothing listens,
    // so it fails at once and never resolves a name.
    for (const char* var :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        setenv(var, "http://127.0.0.1:9", 1);
    }
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1", 1);
    if (POINTRIX_TEST_GUI) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}
}  // namespace

int main(int argc, char** argv) {
    SetSandbox();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
