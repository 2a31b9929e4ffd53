// Reading a descriptor from the UI thread's event loop (hot-plug monitors).
#pragma once

#include <functional>
#include <memory>

namespace DUI {

class FdWatch {
  public:
    virtual ~FdWatch() = default;
};

// onReadable runs on the UI thread each time fd has something to read, while
// the returned watch lives; nullptr for a negative fd.
std::unique_ptr<FdWatch> WatchReadable(int fd, std::function<void()> onReadable);

}  // namespace DUI
