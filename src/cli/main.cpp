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
    // A build step, not a command: the manual printed from the whole table.
    if (argc == 3 && std::string_view(argv[1]) == "--manual-page") {
        pointrix::cli::BuildCommandLine(app, ctx, POINTRIX_VERSION);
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
    pointrix::cli::BuildCommandLineFor(app, ctx, POINTRIX_VERSION, argc, argv);
    const int code = pointrix::cli::ParseAndRun(app, ctx, argc, argv, std::cout, std::cerr);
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
