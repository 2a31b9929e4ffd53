/*
 * Calls a function when a file descriptor becomes readable, through a Qt notifier that needs a
 * running event loop; destroying the returned object ends the watch.
 */
#include "ui/dui/fd_watch.h"

#include <QSocketNotifier>

namespace DUI {

namespace {

class QtFdWatch final : public FdWatch {
  public:
    QtFdWatch(int fd, std::function<void()> onReadable)
        : notifier_(fd, QSocketNotifier::Read), onReadable_(std::move(onReadable)) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_,
                         [this] { onReadable_(); });
    }

  private:
    QSocketNotifier notifier_;
    std::function<void()> onReadable_;
};

}  // namespace

std::unique_ptr<FdWatch> WatchReadable(int fd, std::function<void()> onReadable) {
    // An empty std::function would throw when called, so it is refused up front.
    if (fd < 0 || !onReadable) {
        return nullptr;
    }
    return std::make_unique<QtFdWatch>(fd, std::move(onReadable));
}

}  // namespace DUI
