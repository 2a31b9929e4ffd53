// Writes the image a simulated mouse takes, for bench/cli_start.sh:
//   pointrix_firmware_image <version digits> <release hex> <length> <folder>
// The file is named as a firmware archive names its image.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "device/sim/simulated_upgrade.h"
#include "update/firmware_files.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <version> <release hex> <length> <folder>\n", argv[0]);
        return 2;
    }
    const std::string version = argv[1];
    const auto release = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 16));
    const auto length = static_cast<std::size_t>(std::strtoul(argv[3], nullptr, 10));
    const auto image = pointrix::device::BuildSimulatedFirmwareImage(release, length);
    const std::filesystem::path file =
        std::filesystem::path(argv[4]) / pointrix::device::FirmwareImageName(version);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    if (!out) {
        return 1;
    }
    std::printf("%s\n", file.filename().c_str());
    return 0;
}
