#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "command_line.h"
#include "exit_codes.h"
#include "manual_page.h"

namespace {

int Run(int argc, char** argv) {
    using pointrix::cli::CliContext;
    CliContext ctx;
    CLI::App app;
    pointrix::cli::BuildCommandLine(app, ctx, POINTRIX_VERSION);
    // A build step, not a command: the manual printed from this very table.
    if (argc == 3 && std::string_view(argv[1]) == "--manual-page") {
        std::ifstream frame(argv[2], std::ios::binary);
        std::ostringstream text;
        text << frame.rdbuf();
        if (!frame) {
            std::cerr << "pointrixctl: cannot read the manual's frame " << argv[2] << "\n";
            return pointrix::cli::kExitFailure;
        }
        std::cout << pointrix::cli::ManualPage(app, text.str());
        std::cout.flush();
        return std::cout ? 0 : pointrix::cli::kExitFailure;
    }
    int code = 0;
    try {
        app.parse(argc, argv);
        code = ctx.exitCode;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() != 0 && app.get_subcommands().empty() && !app.remaining().empty()) {
            std::cerr << "pointrixctl: unknown command '" << app.remaining().front()
                      << "' (see --help)\n";
            return pointrix::cli::kExitUsage;
        }
        code = app.exit(e) == 0 ? 0 : pointrix::cli::kExitUsage;
    }
    // Output that did not reach its file (a full disk, a closed pipe) is a
    // failure, even when the command itself worked.
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout) {
        const int error = errno;
        std::cerr << "pointrixctl: cannot write the output: " << std::strerror(error) << "\n";
        return pointrix::cli::kExitFailure;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Our code does not throw; what the libraries might (a failed allocation) ends in one line.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "pointrixctl: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "pointrixctl: unexpected failure\n";
    }
    return 1;
}
