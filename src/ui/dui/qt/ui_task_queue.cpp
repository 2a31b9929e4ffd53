#include "ui/dui/ui_task_queue.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <mutex>

namespace DUI {

namespace {

struct QueueState {
    std::mutex mutex;
    bool closed = false;
};

class QtUiTaskQueue final : public UiTaskQueue {
  public:
    QtUiTaskQueue() : state_(std::make_shared<QueueState>()), receiver_(new QObject()) {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            receiver_->moveToThread(app->thread());
        }
    }
    ~QtUiTaskQueue() override { Close(); }

    bool Post(std::function<void()> task) override {
        std::lock_guard lock(state_->mutex);
        if (state_->closed || receiver_ == nullptr) {
            return false;
        }
        // The check runs again on delivery: Close may come between post and delivery.
        QMetaObject::invokeMethod(
            receiver_.data(),
            [state = state_, task = std::move(task)] {
                {
                    std::lock_guard inner(state->mutex);
                    if (state->closed) {
                        return;
                    }
                }
                task();
            },
            Qt::QueuedConnection);
        return true;
    }

    void Close() override {
        std::lock_guard lock(state_->mutex);
        if (state_->closed) {
            return;
        }
        state_->closed = true;
        if (receiver_ != nullptr) {
            // A task being run may be the one closing: delete after it returns.
            receiver_->deleteLater();
            receiver_.clear();
        }
    }

  private:
    std::shared_ptr<QueueState> state_;
    QPointer<QObject> receiver_;
};

}  // namespace

std::shared_ptr<UiTaskQueue> UiTaskQueue::Create() {
    return std::make_shared<QtUiTaskQueue>();
}

}  // namespace DUI
