// The running window on the session bus: the name io.pointrix.Pointrix1,
// the manager object and one object per plugged-in model. Properties
// follow what the worker shows the window and what the shown model's
// store holds; methods go through the same feature logic, store and worker
// tasks as the window's controls. It also raises the desktop notices
// (battery low, connection changes, updates found).
#pragma once

#include <QObject>
#include <QTimer>

#include <QDBusConnection>
#include <QDBusMessage>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/app_profile_switcher.h"
#include "ui/bus/battery_low_alert.h"
#include "ui/bus/bus_object_tree.h"
#include "ui/bus/desktop_notifier.h"
#include "ui/bus/device_presence.h"

namespace pointrix {
struct DeviceModel;
namespace device {
class DeviceView;
class DeviceWorker;
}  // namespace device
namespace update {
class UpdateCenter;
}
namespace ui {
class DeviceMainDlg;
}
}  // namespace pointrix

namespace pointrix::bus {

struct BusServiceSetup {
    ui::DeviceMainDlg* window = nullptr;  // required; outlives the service
    std::shared_ptr<update::UpdateCenter> updates;
    // Whether connection changes are announced; asked each time.
    std::function<bool()> connectionNotices;
};

class PointrixBusService final : public QObject {
  public:
    // The service on `connection`; nullptr (why says it) when the bus is not
    // there or the name is owned by someone else.
    static std::unique_ptr<PointrixBusService> Start(BusServiceSetup setup,
                                                     QDBusConnection connection, std::string* why);
    ~PointrixBusService() override;

    // What the worker tells the window, handed on to the service (any thread).
    std::shared_ptr<device::DeviceView> Feed();
    // The worker the methods wait for; before the window starts it.
    void AttachWorker(device::DeviceWorker* worker) { worker_ = worker; }
    // Called with the worker's finding: 1 newer software, 2 newer firmware.
    void UpdateFound(int kind);

    // The worker's calls, on the UI thread.
    DevicePresence& Presence() { return presence_; }
    void Refresh();

  private:
    PointrixBusService(BusServiceSetup setup, QDBusConnection connection);
    class Feeder;
    struct FeedTarget;
    struct Reply;

    QVariantMap ManagerProperties() const;
    std::optional<QDBusMessage> ManagerCall(const QDBusMessage& message);
    QVariantMap AppProfileProperties(int model) const;
    std::optional<QDBusMessage> AppProfileCall(int model, const QDBusMessage& message);
    // The window's rules or option changed; each automatic switch.
    void AppProfilesChanged();
    void AppProfileSwitched(const features::AppProfileSwitcher::Switch& made);
    QVariantMap DeviceProperties(int model) const;
    std::optional<QDBusMessage> DeviceCall(int model, const QDBusMessage& message);
    // The change the call asked for; an error reply when it was refused.
    std::optional<QDBusMessage> RunMethod(int model, const QDBusMessage& message);
    // The checks and the change, once the worker ran what came before.
    std::optional<QDBusMessage> MakeCall(int model, const QDBusMessage& message);
    void CheckPendingReplies();
    void Notices();
    const DeviceModel* ModelOf(int modelNumber) const;
    QString PathOf(const DeviceModel& model) const;
    bool ShowsStoreOf(int model) const;

    BusServiceSetup setup_;
    QDBusConnection connection_;
    BusObjectTree tree_;
    DesktopNotifier notifier_;
    DevicePresence presence_;
    device::DeviceWorker* worker_ = nullptr;
    std::shared_ptr<Feeder> feeder_;
    std::shared_ptr<FeedTarget> feedTarget_;
    std::map<int, BatteryLowAlert> batteryAlerts_;
    std::map<int, bool> lastOnline_;
    std::vector<Reply> pending_;
    QTimer pendingTimer_;
    bool nameOwned_ = false;
    bool firstListingSeen_ = false;
};

}  // namespace pointrix::bus
