#pragma once

#include <string>
#include <vector>

namespace pointrix::cli {

// Global options of pointrixctl, shared by every command group.
struct CliContext {
    std::string productDir;  // empty: beside the executable, else <prefix>/share/pointrix
    std::string dataDir;     // empty: the per-user data folder
    std::string configDir;   // empty: the per-user settings folder
    int lang = 0;            // 0: the start-up language choice
    std::string model;       // device_attr or device_type; empty: the usual choice
    bool json = false;
    bool trace = false;
    std::vector<std::string> simulate;  // <device_attr|dev_id>[:cable|:receiver]
    std::string simState;               // file that keeps the simulated mouse's memory
    int exitCode = 0;
};

}  // namespace pointrix::cli
