// The top-level Qt widget of an MWindow.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QWidget>

#include <cstdint>

namespace DUI {
class MWindow;
}

namespace DUI::detail {

// A posted window message.
class WindowMessageEvent : public QEvent {
  public:
    static QEvent::Type EventType();
    WindowMessageEvent(unsigned messageNumber, std::uintptr_t w, std::intptr_t l)
        : QEvent(EventType()), message(messageNumber), wParam(w), lParam(l) {}
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

class WindowWidget : public QWidget {
  public:
    WindowWidget(QWidget* parent, MWindow* window);
    MWindow* window() const { return window_; }
    void Detach() { window_ = nullptr; }
    // The desktop window, made without marking the widget native.
    void CreateNative() { create(); }

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    MWindow* window_;
    bool dragging_ = false;  // moving by hand: the platform has no system move
    QPoint dragOffset_;
};

}  // namespace DUI::detail
