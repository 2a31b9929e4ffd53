#pragma once

#include <string>
#include <vector>

namespace pointrix::test {

// The xvfb-run program; empty when it is not installed.
std::string XvfbRun();

// xvfb-run's arguments with "-a" replaced by a display number no other test
// is using: "-a" alone lets parallel tests race for the same free one.
std::vector<std::string> WithOwnDisplay(std::vector<std::string> args);

}  // namespace pointrix::test
