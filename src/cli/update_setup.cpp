#include "update_setup.h"

#include <unistd.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <system_error>

namespace pointrix::cli {

namespace {

namespace fs = std::filesystem;

fs::path ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path ProductDir(const CliContext& ctx) {
    if (!ctx.productDir.empty()) {
        return ctx.productDir;
    }
    const fs::path beside = ExecutableDir();
    std::error_code ec;
    if (!beside.empty() && fs::exists(beside / "config.xml", ec)) {
        return beside;
    }
    return beside.parent_path() / "share" / "pointrix";
}

fs::path DataDir(const CliContext& ctx, const std::string& caption) {
    if (!ctx.dataDir.empty()) {
        return ctx.dataDir;
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    fs::path base = xdg != nullptr && *xdg != '\0' ? fs::path(xdg)
                    : home != nullptr              ? fs::path(home) / ".local" / "share"
                                                   : fs::path();
    return base / (caption + " Files");
}

}  // namespace

std::optional<UpdateSetup> LoadUpdateSetup(const CliContext& ctx, const std::string& server,
                                           std::string& error) {
    const fs::path productDir = ProductDir(ctx);
    const fs::path configFile = productDir / "config.xml";
    pugi::xml_document doc;
    if (!doc.load_file(configFile.c_str())) {
        error = "cannot read " + configFile.string();
        return std::nullopt;
    }
    const pugi::xml_node software = doc.child("config").child("software");
    UpdateSetup setup;
    setup.localVersion = software.attribute("version").as_string();
    setup.upgradeUrl = server.empty()
                           ? std::string(software.child("upgrade").attribute("url").as_string())
                           : server;
    setup.tempFolder = DataDir(ctx, software.attribute("caption").as_string()) / "temp";
    setup.publisherKey = productDir / "update" / "publisher.pub";
    return setup;
}

}  // namespace pointrix::cli
