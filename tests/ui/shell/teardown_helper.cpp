// A main window whose worker is stuck in a long cycle: teardown must give up
// waiting after its bound and the process must still end normally.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <thread>

#include "support/loop_worker.h"
#include "ui/shell/main_window_shell.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libQt6\nleak:libglib\nleak:libdbus\nleak:libX11\nleak:"
           "libxcb\n";
}
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pointrix::gui::MainWindowShell window;
    window.SetWorker(std::make_unique<pointrix::gui::LoopWorker>([](std::optional<int>) {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        return false;
    }));
    if (!window.CreateMain()) {
        return 3;
    }
    QElapsedTimer clock;
    window.SetAfterShow([&] {
        QTimer::singleShot(100, [&] {
            clock.start();
            window.Quit();
        });
    });
    window.Run(false);
    std::printf("stopped_in_time=%d teardown_ms=%lld\n", window.WorkerStoppedInTime() ? 1 : 0,
                static_cast<long long>(clock.elapsed()));
    return window.TornDown() ? 0 : 4;
}
