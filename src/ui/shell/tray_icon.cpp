#include "ui/shell/tray_icon.h"

#include <QIcon>
#include <QSystemTrayIcon>

#include "ui/dui/qt/skin.h"
#include "ui/dui/text.h"
#include "worker/window_messages.h"

namespace pointrix::gui {

std::string TrayTip(const std::string& caption) {
    return DUI::CutToUtf16Units(caption.empty() ? std::string("Pointrix") : caption, 255);
}

TrayIcon::TrayIcon(std::shared_ptr<DUI::Dispatcher> target, const std::string& iconFile,
                   const std::string& tip)
    : icon_(std::make_unique<QSystemTrayIcon>()), target_(std::move(target)) {
    const QString path = DUI::skin::Resolve(iconFile);
    if (!path.isEmpty()) {
        icon_->setIcon(QIcon(path));
    }
    icon_->setToolTip(QString::fromStdString(DUI::CutToUtf16Units(tip, 255)));
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [target = target_](QSystemTrayIcon::ActivationReason reason) {
                         std::intptr_t mouse = 0;
                         switch (reason) {
                             case QSystemTrayIcon::Trigger:
                             case QSystemTrayIcon::MiddleClick:
                                 mouse = kTrayLeftDown;
                                 break;
                             case QSystemTrayIcon::DoubleClick:
                                 mouse = kTrayLeftDouble;
                                 break;
                             case QSystemTrayIcon::Context:
                                 mouse = kTrayRightUp;
                                 break;
                             default:
                                 return;
                         }
                         target->PostWindowMessage(kWmTrayNotify, 0, mouse);
                     });
}

TrayIcon::~TrayIcon() {
    Remove();
}

bool TrayIcon::SystemTrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::Show() {
    if (!SystemTrayAvailable()) {
        return false;
    }
    icon_->show();
    return true;
}

void TrayIcon::Remove() {
    if (icon_ != nullptr && icon_->isVisible()) {
        icon_->hide();
    }
}

bool TrayIcon::IsShown() const {
    return icon_ != nullptr && icon_->isVisible();
}

std::string TrayIcon::Tip() const {
    return icon_ != nullptr ? icon_->toolTip().toStdString() : std::string();
}

}  // namespace pointrix::gui
