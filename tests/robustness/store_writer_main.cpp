// The crash test's child: writes transactions in a loop and reports each one committed by
// writing its number and a line break to the given descriptor, until it is killed.
//   pointrix_store_writer <data folder> <descriptor>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "store/profile_list.h"
#include "store_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pointrix_store_writer <data folder> <descriptor>\n");
        return 2;
    }
    const int report = std::atoi(argv[2]);
    pointrix::store::SettingsDatabase db;
    if (!db.OpenForDevice(argv[1], pointrix::test::kCrashModel)) {
        std::fprintf(stderr, "pointrix_store_writer: cannot open the store\n");
        return 1;
    }
    const auto names = pointrix::store::DefaultProfileNames("Profile");
    if (pointrix::store::InitializeProfileList(db, names, {}) == 0) {
        std::fprintf(stderr, "pointrix_store_writer: no profiles\n");
        return 1;
    }
    std::string why;
    const auto last = pointrix::test::VerifyCrashSteps(db, why);
    if (!last) {
        std::fprintf(stderr, "pointrix_store_writer: the store is inconsistent: %s\n", why.c_str());
        return 1;
    }
    for (int n = *last + 1;; ++n) {
        if (!pointrix::test::WriteCrashStep(db, n)) {
            std::fprintf(stderr, "pointrix_store_writer: transaction %d failed\n", n);
            return 1;
        }
        const std::string line = std::to_string(n) + "\n";
        if (write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 1;
        }
    }
}
