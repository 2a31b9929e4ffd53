#include "ui/dui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>
#include <mutex>

#include "ui/dui/input_controls.h"
#include "ui/dui/manager.h"
#include "ui/dui/qt/native.h"
#include "ui/dui/qt/skin.h"
#include "ui/dui/qt/window_widget.h"

namespace DUI {

namespace detail {

QEvent::Type WindowMessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

WindowWidget::WindowWidget(QWidget* parent, MWindow* window) : QWidget(parent), window_(window) {
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

bool WindowWidget::event(QEvent* event) {
    if (event->type() == WindowMessageEvent::EventType()) {
        auto* m = static_cast<WindowMessageEvent*>(event);
        if (window_ != nullptr) {
            window_->DispatchWindowMessage(m->message, m->wParam, m->lParam);
        }
        return true;
    }
    return QWidget::event(event);
}

void WindowWidget::paintEvent(QPaintEvent*) {
    if (window_ == nullptr) {
        return;
    }
    QPainter p(this);
    const QRectF r = rect();
    const bool layered = (window_->GetExStyle() & kExStyleLayered) != 0;
    if (skin::DrawImage(p, r, window_->BkgImage(), 1, 0, window_->BkgMode(), window_->BkgValue())) {
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = layered ? 10.0 : 0.0;
    p.setPen(QPen(skin::FromArgb(window_->BkBorder()), 1));
    p.setBrush(skin::FromArgb(window_->BkFill()));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (window_ != nullptr) {
        window_->DispatchResize();
    }
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    // A press that no control took: drag the window by its title strip, with
    // the window manager's own move where there is one (X11 with a window
    // manager, Wayland) and by hand where there is not.
    if (window_ != nullptr && event->button() == Qt::LeftButton &&
        event->position().y() < window_->GetDragHeight() && !isMaximized()) {
        QWindow* handle = windowHandle();
        if (handle == nullptr || !handle->startSystemMove()) {
            dragging_ = true;
            dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        }
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        move(event->globalPosition().toPoint() - dragOffset_);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    // Closing is the window's decision, never the toolkit's.
    event->ignore();
    if (window_ != nullptr) {
        window_->DispatchCloseRequest();
    }
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && window_ != nullptr) {
        window_->DispatchEscape();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WindowWidget::timerEvent(QTimerEvent* event) {
    if (window_ != nullptr) {
        window_->DispatchTimer(event->timerId());
    }
}

}  // namespace detail

// Posts to the window's widget while it exists. The lock makes a post and
// the widget's removal exclusive, so a worker never posts to a deleted object.
class MWindow::DispatcherImpl : public Dispatcher {
  public:
    bool PostWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        std::lock_guard lock(mutex_);
        if (receiver_ == nullptr) {
            return false;
        }
        QCoreApplication::postEvent(receiver_,
                                    new detail::WindowMessageEvent(message, wParam, lParam));
        return true;
    }
    void SetReceiver(QObject* receiver) {
        std::lock_guard lock(mutex_);
        receiver_ = receiver;
    }

  private:
    std::mutex mutex_;
    QObject* receiver_ = nullptr;
};

namespace {
detail::WindowWidget* TopWidget(const detail::NativeControl* native) {
    return native != nullptr ? static_cast<detail::WindowWidget*>(native->widget.data()) : nullptr;
}
}  // namespace

MWindow::MWindow() : dispatcher_(std::make_shared<DispatcherImpl>()) {}

MWindow::~MWindow() {
    for (MWindow* w : owned_) {
        w->owner_ = nullptr;
    }
    if (owner_ != nullptr) {
        std::erase(owner_->owned_, this);
    }
    dispatcher_->SetReceiver(nullptr);
    if (auto* w = TopWidget(native_.get())) {
        w->Detach();
    }
    // Children first, newest first, then the window itself.
    while (!controls_.empty()) {
        controls_.pop_back();
    }
    native_.reset();
}

bool MWindow::Create(MWindow* owner, const std::string& className, std::uint32_t style,
                     std::uint32_t exStyle, int width, int height) {
    if (IsCreated()) {
        return false;
    }
    skin::EnsureInstalled();
    owner_ = owner;
    if (owner != nullptr &&
        std::find(owner->owned_.begin(), owner->owned_.end(), this) == owner->owned_.end()) {
        owner->owned_.push_back(this);
    }
    className_ = className;
    style_ = style;
    exStyle_ = exStyle;
    QWidget* parent = owner != nullptr ? TopWidget(owner->native_.get()) : nullptr;
    auto* w = new detail::WindowWidget(parent, this);
    Qt::WindowFlags flags = Qt::Window;
    if ((style & kStylePopup) != 0) {
        flags |= Qt::FramelessWindowHint;
    }
    if ((exStyle & kExStyleToolWindow) != 0) {
        flags |= Qt::Tool;
    }
    if ((exStyle & kExStyleTopmost) != 0) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    w->setWindowFlags(flags);
    if ((exStyle & kExStyleLayered) != 0) {
        w->setAttribute(Qt::WA_TranslucentBackground);
    }
    w->setObjectName(QString::fromStdString(className));
    const std::string caption = Manager::GetDeviceName();
    w->setWindowTitle(QString::fromStdString(caption.empty() ? className : caption));
    w->resize(std::max(1, width), std::max(1, height));
    native_ = std::make_unique<detail::NativeControl>(w);
    dispatcher_->SetReceiver(w);
    InitUI();
    DispatchResize();
    return true;
}

bool MWindow::Create(MWindow* owner, const std::string& className, std::uint32_t style,
                     std::uint32_t exStyle, const Rect& screenRect) {
    if (!Create(owner, className, style, exStyle, screenRect.Width(), screenRect.Height())) {
        return false;
    }
    SetWindowRect(screenRect);
    return true;
}

bool MWindow::IsCreated() const {
    return TopWidget(native_.get()) != nullptr;
}

std::uintptr_t MWindow::GetSafeHwnd() const {
    return reinterpret_cast<std::uintptr_t>(TopWidget(native_.get()));
}

void MWindow::CenterWindow() {
    QWidget* w = TopWidget(native_.get());
    if (w == nullptr) {
        return;
    }
    QScreen* screen = nullptr;
    if (QWidget* o = owner_ != nullptr ? TopWidget(owner_->native_.get()) : nullptr) {
        screen = o->screen();
    }
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    QRect frame = w->frameGeometry();
    frame.moveCenter(area.center());
    w->move(frame.topLeft());
}

void MWindow::Realize() {
    if (!initDone_ && IsCreated()) {
        initDone_ = true;
        OnInitDialog();
    }
    if (detail::WindowWidget* w = TopWidget(native_.get())) {
        // create(), not winId(): asking an owned window for its id marks it
        // native, which turns every control of its owner into a native window
        // of its own, and the window manager's move then holds the owner by
        // its corner instead of the point pressed.
        w->CreateNative();
    }
}

void MWindow::ShowWindow(bool show) {
    QWidget* w = TopWidget(native_.get());
    if (w == nullptr) {
        return;
    }
    if (show && !initDone_) {
        initDone_ = true;
        OnInitDialog();
        w = TopWidget(native_.get());
        if (w == nullptr) {
            return;
        }
    }
    w->setVisible(show);
}

bool MWindow::IsWindowVisible() const {
    QWidget* w = TopWidget(native_.get());
    return w != nullptr && w->isVisible();
}

void MWindow::Activate() {
    QWidget* w = TopWidget(native_.get());
    if (w == nullptr) {
        return;
    }
    if (w->isMinimized()) {
        w->showNormal();
    }
    w->show();
    w->update();
    w->raise();
    w->activateWindow();
}

void MWindow::Minimize() {
    if (QWidget* w = TopWidget(native_.get())) {
        w->showMinimized();
    }
}

void MWindow::ToggleMaximize() {
    if (QWidget* w = TopWidget(native_.get())) {
        if (w->isMaximized()) {
            w->showNormal();
        } else {
            w->showMaximized();
        }
    }
}

bool MWindow::IsMaximized() const {
    QWidget* w = TopWidget(native_.get());
    return w != nullptr && w->isMaximized();
}

void MWindow::SetTopMost(bool topMost) {
    QWidget* w = TopWidget(native_.get());
    if (w == nullptr) {
        return;
    }
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    if (visible) {
        w->show();  // changing flags hides a window
    }
}

void MWindow::SetWindowText(const std::string& title) {
    if (QWidget* w = TopWidget(native_.get())) {
        w->setWindowTitle(QString::fromStdString(title));
    }
}

std::string MWindow::GetWindowText() const {
    QWidget* w = TopWidget(native_.get());
    return w != nullptr ? w->windowTitle().toStdString() : std::string();
}

void MWindow::SetWindowIcon(const std::string& file) {
    QWidget* w = TopWidget(native_.get());
    const QString path = skin::Resolve(file);
    if (w != nullptr && !path.isEmpty()) {
        w->setWindowIcon(QIcon(path));
    }
}

void MWindow::SetWindowRect(const Rect& screenRect) {
    if (QWidget* w = TopWidget(native_.get())) {
        w->setGeometry(screenRect.left, screenRect.top, std::max(1, screenRect.Width()),
                       std::max(1, screenRect.Height()));
    }
}

Rect MWindow::GetWindowRect() const {
    QWidget* w = TopWidget(native_.get());
    if (w == nullptr) {
        return {};
    }
    const QRect g = w->geometry();
    return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

Rect MWindow::GetClientRect() const {
    QWidget* w = TopWidget(native_.get());
    return w != nullptr ? Rect{0, 0, w->width(), w->height()} : Rect{};
}

void MWindow::SetBkgImage(const std::string& file, int mode, int value) {
    bkgImage_ = file;
    bkgMode_ = mode;
    bkgValue_ = value;
    if (QWidget* w = TopWidget(native_.get())) {
        w->update();
    }
}

void MWindow::SetBkColor(Argb fill, Argb border) {
    bkFill_ = fill;
    bkBorder_ = border;
    if (QWidget* w = TopWidget(native_.get())) {
        w->update();
    }
}

int MWindow::ShowModal(bool show) {
    QWidget* w = TopWidget(native_.get());
    if (w == nullptr || inModal_) {
        return 0;
    }
    modalResult_ = 0;
    endPending_ = false;
    if (!initDone_) {
        initDone_ = true;
        OnInitDialog();
    }
    w = TopWidget(native_.get());
    if (w != nullptr && !endPending_) {
        if (owner_ != nullptr) {
            w->setWindowModality(Qt::ApplicationModal);
        }
        if (show) {
            w->show();
            w->raise();
            w->activateWindow();
        }
        QEventLoop loop;
        modalLoop_ = &loop;
        inModal_ = true;
        loop.exec(QEventLoop::DialogExec);
        inModal_ = false;
        modalLoop_ = nullptr;
    }
    endPending_ = false;
    return modalResult_;
}

void MWindow::EndDialog(int result) {
    modalResult_ = result;
    endPending_ = true;
    if (QWidget* w = TopWidget(native_.get())) {
        w->hide();
    }
    if (modalLoop_ != nullptr) {
        static_cast<QEventLoop*>(modalLoop_)->exit(result);
    }
}

void MWindow::DestroyWindow() {
    detail::WindowWidget* w = TopWidget(native_.get());
    if (w == nullptr) {
        return;
    }
    OnDestroy();
    // Owned windows go first; this also ends a modal loop running in one of them.
    const std::vector<MWindow*> owned = owned_;
    for (MWindow* child : owned) {
        child->DestroyWindow();
    }
    for (const auto& [id, nativeId] : timers_) {
        w->killTimer(nativeId);
    }
    timers_.clear();
    if (mTimerNative_ != 0) {
        w->killTimer(mTimerNative_);
        mTimerNative_ = 0;
        mTimerPeriod_ = 0;
    }
    dispatcher_->SetReceiver(nullptr);
    endPending_ = true;
    if (modalLoop_ != nullptr) {
        static_cast<QEventLoop*>(modalLoop_)->exit(modalResult_);
    }
    w->hide();
    w->Detach();
    // We may be inside one of its children's event handlers: let Qt delete it later.
    w->deleteLater();
    native_->widget.clear();
    native_.reset();
}

void MWindow::SetTimer(int id, int periodMs) {
    QWidget* w = TopWidget(native_.get());
    if (w == nullptr) {
        return;
    }
    KillTimer(id);
    const int nativeId = w->startTimer(std::max(periodMs, 0));
    if (nativeId != 0) {
        timers_[id] = nativeId;
    }
}

void MWindow::KillTimer(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    if (QWidget* w = TopWidget(native_.get())) {
        w->killTimer(it->second);
    }
    timers_.erase(it);
}

bool MWindow::HasTimer(int id) const {
    return timers_.count(id) != 0;
}

void MWindow::SetMTimer(int periodMs) {
    QWidget* w = TopWidget(native_.get());
    if (w == nullptr) {
        return;
    }
    if (mTimerNative_ != 0) {
        w->killTimer(mTimerNative_);
        mTimerNative_ = 0;
    }
    mTimerPeriod_ = periodMs > 0 ? periodMs : 0;
    if (mTimerPeriod_ > 0) {
        mTimerNative_ = w->startTimer(mTimerPeriod_);
    }
}

void MWindow::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    dispatcher_->PostWindowMessage(message, wParam, lParam);
}

std::shared_ptr<Dispatcher> MWindow::GetDispatcher() {
    return dispatcher_;
}

MControl* MWindow::FindControl(int id) const {
    for (const auto& c : controls_) {
        if (c->GetID() == id) {
            return c.get();
        }
    }
    return nullptr;
}

MControl* MWindow::FocusedControl() const {
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w != nullptr; w = w->parentWidget()) {
        for (const auto& c : controls_) {
            if (detail::WidgetOf(c.get()) == w) {
                return c.get();
            }
        }
    }
    return nullptr;
}

int MWindow::DispatchControlEvent(int id, int event, std::intptr_t param) {
    return OnMessage(id, event, param);
}

std::intptr_t MWindow::DispatchWindowMessage(unsigned message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
    return OnWindowMessage(message, wParam, lParam);
}

void MWindow::DispatchTimer(int nativeId) {
    if (nativeId == mTimerNative_ && mTimerNative_ != 0) {
        OnMTimer();
        return;
    }
    for (const auto& [id, n] : timers_) {
        if (n == nativeId) {
            const int ourId = id;
            OnTimer(ourId);
            return;
        }
    }
}

void MWindow::DispatchResize() {
    if (IsCreated()) {
        UISize(GetClientRect());
    }
}

void MWindow::DispatchCloseRequest() {
    OnCloseRequest();
}

void MWindow::Adopt(std::unique_ptr<MControl> control) {
    controls_.push_back(std::move(control));
}

void MWindow::UncheckGroup(const std::string& group, const MControl* except) {
    if (group.empty()) {
        return;
    }
    for (const auto& c : controls_) {
        auto* check = dynamic_cast<CCheckButton*>(c.get());
        if (check != nullptr && check != except && check->IsExclusive() &&
            check->GetGroupName() == group) {
            check->SetCheck(false);
        }
    }
}

}  // namespace DUI
