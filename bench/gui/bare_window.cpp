// The baseline of the start-up benchmark: a bare Qt Widgets program showing
// a frameless 1300 x 788 window. Prints when the window is first painted.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <time.h>

#include <cstdio>

namespace {
long long NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

class FirstPaint : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            std::printf("mapped_ns=%lld\n", NowNs());
            std::fflush(stdout);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool reported_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(1300, 788);
    window.setStyleSheet("background: #1a1c21;");
    FirstPaint watcher;
    window.installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}
