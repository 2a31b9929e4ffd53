/*
 * Publishes the mice on the session bus and lets other programs read and change their settings.
 * The worker's view calls come in through Feeder, are queued to the service's thread, update
 * DevicePresence there and lead to Refresh, which brings the object tree in line and sends
 * notices. A device method call goes the other way: DeviceCall checks its shape and parks it,
 * CheckPendingReplies makes it once the worker has caught up, and the answer follows after the
 * change's own tasks have run. Manager and app profile calls are answered at once, since they
 * queue no task here.
 */
#include "ui/bus/pointrix_bus_service.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <span>
#include <utility>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "app/session_bus_names.h"
#include "device/device_operations.h"
#include "device/task_codes.h"
#include "features/app_profile_edits.h"
#include "features/app_profile_rules.h"
#include "features/dpi_stages.h"
#include "features/feature_change.h"
#include "features/performance_options.h"
#include "features/profile_settings.h"
#include "localization/lan_text.h"
#include "platform/settings_store.h"
#include "platform/trace.h"
#include "store/profile_list.h"
#include "store/settings_database.h"
#include "ui/bus/app_profile_rule_list.h"
#include "ui/bus/bus_interface_xml.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/main_window/device_main_dlg.h"
#include "worker/device_view.h"
#include "worker/device_worker.h"
#include "worker/update_center.h"

namespace pointrix::bus {

namespace {

using Clock = std::chrono::steady_clock;

// A task that has not run by then will not run soon: the caller hears so.
constexpr auto kReplyLimit = std::chrono::seconds(20);

// Texts of the notices and the settings page.
constexpr int kTextBatteryLowTitle = 660;
// Filled with the name first and the battery level second, so the text needs two place markers,
// the lower numbered one for the name.
constexpr int kTextBatteryLowBody = 661;
constexpr int kTextDisconnectedTitle = 662;
constexpr int kTextDisconnectedBody = 663;
constexpr int kTextConnectedTitle = 664;
constexpr int kTextConnectedBody = 665;
constexpr int kTextSoftwareTitle = 666;
constexpr int kTextSoftwareBody = 667;
constexpr int kTextFirmwareTitle = 668;
// The version fills the first marker and the mouse's name the second, while in the connection
// texts the name is the first value.
constexpr int kTextFirmwareBody = 669;

QString Text(int number) {
    return QString::fromStdString(GetLanText(number));
}

// Release 0 means not known and gives an empty string. The formatter has to return at least two
// characters even for an empty label, because substr throws when its start lies past the end.
QString ReleaseText(std::uint32_t release) {
    if (release == 0) {
        return {};
    }
    // The device list's form of the release, without its label.
    return QString::fromStdString(ui::FormatReleaseVersion("", release).substr(2));
}

QDBusMessage Refusal(const QDBusMessage& message, const char* name, const std::string& text) {
    return message.createErrorReply(QString::fromLatin1(name), QString::fromStdString(text));
}

// Turns the outcome of a stored change into an error reply; nullopt means the change was accepted
// and the caller goes on. A failed store gets its own error name, and every other refusal counts
// as invalid input. A refusal without a text of its own still gets one, so the caller never
// receives an empty message.
std::optional<QDBusMessage> ChangeRefusal(const QDBusMessage& message,
                                          const features::FeatureChange& change) {
    if (change.Accepted()) {
        return std::nullopt;
    }
    const std::string why = change.error.empty() ? "the change was refused" : change.error;
    return Refusal(
        message,
        change.status == features::ChangeStatus::kStoreFailed ? kErrorStoreFailed : kErrorInvalid,
        why);
}

// What pointrixctl says alone when the mouse did not confirm the same change.
std::string WriteFailureText(const QDBusMessage& call, const std::string& modelName) {
    const QString member = call.member();
    // A profile switch sends the whole new profile, as a write of all.
    if (member == QLatin1String("WriteAll") || member == QLatin1String("SwitchProfile")) {
        return modelName + " did not confirm the all write";
    }
    // WriteGroup names its group in the text: "dpi" on a mouse called M1 gives "M1 did not confirm
    // the dpi write". The methods that change one setting fall through to the general sentence,
    // which says that the store already holds the change.
    if (member == QLatin1String("WriteGroup")) {
        return modelName + " did not confirm the " +
               call.arguments().value(0).toString().toStdString() + " write";
    }
    return "stored, but the mouse did not confirm the change";
}

// The answer to a call whose task the mouse failed: the read it did not answer or the write
// it did not confirm.
QDBusMessage MouseFailure(const QDBusMessage& call, const std::string& modelName) {
    if (call.member() == QLatin1String("ReadFromMouse")) {
        return Refusal(call, kErrorReadFailed, modelName + " did not answer the settings read");
    }
    return Refusal(call, kErrorWriteFailed, WriteFailureText(call, modelName));
}

// What pointrixctl says alone after a write whose button map left buttons out.
QDBusMessage LeftOutRefusal(const QDBusMessage& call,
                            std::span<const device::OversizedMacroButton> leftOut) {
    return Refusal(call, kErrorMacroTooLong, "sent, but " + device::OversizedMacroText(leftOut));
}

// The arguments each method takes.
struct MethodShape {
    const char* name;
    const char* signature;
};
// Signatures are D-Bus type codes: u is an unsigned 32-bit number, s a string, b a boolean, and an
// empty one means no arguments. DeviceCall lets a call through on this table alone, so a name
// added here also needs its branch in RunMethod, or the call waits for the worker and is then
// refused as unknown.
constexpr MethodShape kDeviceMethods[] = {
    {"SwitchProfile", "u"},    {"SetDpiStage", "u"},   {"SetDpiStageValue", "uu"},
    {"SetDpiStageCount", "u"}, {"SetReportRate", "u"}, {"ResetReportRate", ""},
    {"WriteAll", ""},          {"WriteGroup", "s"},    {"ReadFromMouse", ""},
};

// The groups WriteGroup sends, named as pointrixctl write names them.
struct WriteGroupTask {
    const char* group;
    device::Task task;
};
// RunMethod looks the group up here, but its refusal spells out the valid names by hand, so a new
// group has to be added to that text as well.
constexpr WriteGroupTask kWriteGroups[] = {
    {"all", device::Task::kWriteAll},
    {"buttons", device::Task::kWriteButtons},
    {"dpi", device::Task::kWriteDpiStages},
    {"dpi-colours", device::Task::kWriteDpiColours},
    {"rate", device::Task::kWriteReportRate},
    {"sensor", device::Task::kWriteSensorOptions},
    {"power", device::Task::kWritePowerOptions},
    {"lighting", device::Task::kWriteLighting},
};
// AppProfileCall tests for the first three names and treats whatever else passes this table as
// SetRuleProfile. A fifth method added here without a branch there would change a rule's profile.
constexpr MethodShape kAppProfileMethods[] = {
    {"AddRule", "ssu"},
    {"RemoveRule", "u"},
    {"EnableRule", "ub"},
    {"SetRuleProfile", "uu"},
};
// ManagerCall does not look at the member name, since this single entry decides it. A second entry
// needs a branch there first.
constexpr MethodShape kManagerMethods[] = {
    {"SetAppProfileSwitching", "b"},
};

// The reply for a call that is not one of `methods` or has other arguments.
template <std::size_t N>
std::optional<QDBusMessage> ShapeRefusal(const QDBusMessage& message, const char* interface,
                                         const MethodShape (&methods)[N]) {
    const QString member = message.member();
    for (const MethodShape& s : methods) {
        if (member != QLatin1String(s.name)) {
            continue;
        }
        // Signatures are compared as text, with no conversion between number types.
        // SetAppProfileSwitching called with a string is answered "SetAppProfileSwitching takes
        // (b), not (s)". nullopt means the name and arguments fit, so the methods can read the
        // arguments by position.
        if (message.signature() == QLatin1String(s.signature)) {
            return std::nullopt;
        }
        return message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("%1 takes (%2), not (%3)")
                .arg(member, QString::fromLatin1(s.signature), message.signature()));
    }
    return message.createErrorReply(
        QDBusError::UnknownMethod,
        QStringLiteral("no method %1 in %2").arg(member, QString::fromLatin1(interface)));
}

}  // namespace

// Where the worker's calls go: the service while it exists. The worker may
// outlive the service (a stop that timed out), so the pointer is cleared
// under the lock before the service goes.
struct PointrixBusService::FeedTarget {
    std::mutex mutex;
    PointrixBusService* service = nullptr;
};

// The worker's view calls, queued to the service's thread.
class PointrixBusService::Feeder final : public device::DeviceView {
  public:
    explicit Feeder(std::shared_ptr<FeedTarget> target) : target_(std::move(target)) {}

    void SetAllDeviceState(int) override {
        Post([](DevicePresence& p) { p.AllOffline(); });
    }
    void SetDeviceState(int model, ConnectionMode linkKind, int online) override {
        Post([=](DevicePresence& p) { p.State(model, linkKind, online); });
    }
    void SetDeviceVersion(int model, std::uint32_t release) override {
        Post([=](DevicePresence& p) { p.Version(model, release); });
    }
    // The values are dropped here, because presence takes its battery reading from SetBatteryInfo,
    // which speaks of the selected model. The call is still passed on as Other, as are the page
    // and popup calls below: each of them tells DevicePresence that a listing is over.
    void SetDeviceBattery(int, int, int) override { Other(); }
    void SetSelectDevice(int model) override {
        Post([=](DevicePresence& p) { p.Selected(model); });
    }
    void ShowDeviceList(bool) override { Other(); }
    void SetBatteryInfo(int level, int charging) override {
        Post([=](DevicePresence& p) { p.SelectedBattery(level, charging); });
    }
    void SetStateText(int, const std::string&) override { Other(); }
    void ShowDeviceView() override { Other(); }
    void ShowNoDeviceView() override { Other(); }
    void ShowNoDevicePanels(bool) override { Other(); }
    void SelectPageTab(int) override { Other(); }
    void ClosePopups() override { Other(); }
    void HideDpiPopup() override { Other(); }
    void ShowCurrentDevice(int, const CurrentDevice&) override { Other(); }
    void ShowPage(device::Page, int) override { Other(); }
    void ShowProfileName(int, const std::string&) override { Other(); }
    void ShowSensor(int, const device::SensorLimits&) override { Other(); }
    void ShowReportRateLevel(int) override { Other(); }
    void ShowDpiCount(int) override { Other(); }
    void ShowDpiStage(int) override { Other(); }
    void ShowReceiverVersion(const std::string&, const std::string&) override { Other(); }
    void ShowFirmwareVersion(ConnectionMode, const std::string&, const std::string&) override {
        Other();
    }
    void CloseUpgradeProgress() override { Other(); }

  private:
    void Other() {
        Post([](DevicePresence& p) { p.Other(); });
    }
    template <class Change>
    void Post(Change change) {
        // The lock is held until the call has been queued. The destructor clears the pointer under
        // the same lock, so the worker either finds the service alive for the whole of this step
        // or finds null and drops the call.
        std::lock_guard lock(target_->mutex);
        if (target_->service == nullptr) {
            return;
        }
        // The queued function runs later, when the lock is long released, so it cannot rely on the
        // test above. It asks the QPointer instead, which turns null when the service is
        // destroyed.
        QPointer<PointrixBusService> service(target_->service);
        QMetaObject::invokeMethod(
            target_->service,
            [service, change] {
                if (service.isNull()) {
                    return;
                }
                change(service->Presence());
                // AllOffline has just marked every known model offline, and the State calls that
                // follow bring them back one by one. A Refresh in between would announce mice as
                // offline that are still connected and could send a notice for each. The call that
                // ends the listing brings the Refresh for all of them.
                if (!service->Presence().Listing()) {
                    service->Refresh();
                }
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<FeedTarget> target_;
};

// A call waits twice: until the worker has run what was queued before it
// came (the read of a mouse that just connected, for one), then, once made,
// until the worker has run the change's own tasks.
struct PointrixBusService::Reply {
    QDBusMessage call;
    int model = 0;
    bool made = false;
    std::uint64_t before = 0;  // the tasks queued before the call's own
    // The count of finished tasks this call waits for. It starts as the number queued when the
    // call came and is raised once the call is made, to take in the tasks the change queued.
    std::uint64_t tasks = 0;
    // Set once on arrival, so both waits together share the one limit.
    Clock::time_point deadline;
};

// Builds the service in the order its parts depend on each other: the checks, the object tree, the
// manager object, the bus name and last the window's hooks. A step that fails returns null with
// the reason in `why`, if one was passed, and the half-built service is destroyed on the way out.
std::unique_ptr<PointrixBusService> PointrixBusService::Start(BusServiceSetup setup,
                                                              QDBusConnection connection,
                                                              std::string* why) {
    auto fail = [why](const std::string& text) {
        if (why != nullptr) {
            *why = text;
        }
        return nullptr;
    };
    // Tested before the service is built, because its destructor uses the window without a test,
    // even after a failed start.
    if (setup.window == nullptr) {
        return fail("no window");
    }
    if (!connection.isConnected()) {
        return fail("no session bus (" + connection.lastError().message().toStdString() + ")");
    }
    std::unique_ptr<PointrixBusService> service(
        new PointrixBusService(std::move(setup), std::move(connection)));
    if (!service->tree_.Register()) {
        return fail("the object path " + std::string(kManagerPath) + " is taken");
    }
    RegisterAppProfileRuleList();
    // The callbacks below keep this bare pointer. Those in the tree go away with the service that
    // owns it, and the window's hooks are emptied by the destructor.
    PointrixBusService* raw = service.get();
    service->tree_.SetObject(
        QString::fromLatin1(kManagerPath),
        {{QString::fromLatin1(kManagerInterface), ManagerInterfaceXml(),
          [raw] { return raw->ManagerProperties(); },
          [raw](const QDBusMessage& message) { return raw->ManagerCall(message); }}});
    QDBusConnectionInterface* bus = service->connection_.interface();
    // The manager object is in place before the name is claimed, so a client that sees the name
    // appear can call it at once. DontQueueService makes a taken name fail here, where waiting in
    // the queue would leave a service running that nobody can reach by its name.
    if (bus == nullptr || bus->registerService(QString::fromLatin1(kServiceName),
                                               QDBusConnectionInterface::DontQueueService,
                                               QDBusConnectionInterface::DontAllowReplacement)
                                  .value() != QDBusConnectionInterface::ServiceRegistered) {
        return fail(std::string("the name ") + kServiceName + " is owned by another program");
    }
    // Set only after the claim succeeded. The destructor also runs for a start that failed, and
    // must not try to give up a name another program holds.
    service->nameOwned_ = true;
    service->setup_.window->SetAppProfileHooks(
        [raw] { raw->AppProfilesChanged(); },
        [raw](const features::AppProfileSwitcher::Switch& made) { raw->AppProfileSwitched(made); });
    return service;
}

// tree_ and notifier_ are built from the member connection_, not from the argument, which has been
// moved from by then. Members are initialised in the order of their declaration, so connection_
// has to be declared ahead of both.
PointrixBusService::PointrixBusService(BusServiceSetup setup, QDBusConnection connection)
    : setup_(std::move(setup)),
      connection_(std::move(connection)),
      tree_(connection_, QString::fromLatin1(kManagerPath)),
      notifier_(connection_) {
    // Looks at the waiting calls every 5 ms. DeviceCall starts the timer with the first call and
    // CheckPendingReplies stops it when none is left, so an idle service does not wake up.
    pendingTimer_.setInterval(5);
    QObject::connect(&pendingTimer_, &QTimer::timeout, this, [this] { CheckPendingReplies(); });
}

PointrixBusService::~PointrixBusService() {
    // The hooks hold a bare pointer to this object and have to go first, or the window could call
    // into a service that is being taken down.
    setup_.window->SetAppProfileHooks({}, {});
    // Null when Feed was never called. Otherwise the lock waits for a worker call that is being
    // queued at this moment, and later ones find no service.
    if (feedTarget_ != nullptr) {
        std::lock_guard lock(feedTarget_->mutex);
        feedTarget_->service = nullptr;
    }
    // These callers were promised an answer when DeviceCall returned without one. Without this
    // they would wait until their own time limit. The refusal does not undo a change already made.
    for (const Reply& reply : pending_) {
        connection_.send(Refusal(reply.call, kErrorNotConnected, "the window is closing"));
    }
    if (nameOwned_ && connection_.interface() != nullptr) {
        connection_.interface()->unregisterService(QString::fromLatin1(kServiceName));
    }
}

// Makes the feeder on the first call and hands out the same one afterwards. The caller shares
// ownership of it, and the feeder shares ownership of the target, so a worker that outlives the
// service still has a valid mutex to lock and a null pointer to find.
std::shared_ptr<device::DeviceView> PointrixBusService::Feed() {
    if (feeder_ == nullptr) {
        feedTarget_ = std::make_shared<FeedTarget>();
        feedTarget_->service = this;
        feeder_ = std::make_shared<Feeder>(feedTarget_);
    }
    return feeder_;
}

const DeviceModel* PointrixBusService::ModelOf(int modelNumber) const {
    return setup_.window->Catalog().FindModel(modelNumber);
}

QString PointrixBusService::PathOf(const DeviceModel& model) const {
    return QString::fromStdString(DeviceObjectPath(model.deviceAttr));
}

// The window has one settings store at a time, that of the mouse it shows. The worker's selection
// and the window's own device have to name the same model, and the store must be open. If they
// disagree, the values read would belong to another mouse, so callers treat false as no store at
// all.
bool PointrixBusService::ShowsStoreOf(int model) const {
    ui::MainWindowServices& window = setup_.window->Services();
    const DeviceModel* m = ModelOf(model);
    return m != nullptr && model == presence_.SelectedModel() && window.Database().IsOpen() &&
           window.Device().deviceAttr == m->deviceAttr;
}

QVariantMap PointrixBusService::ManagerProperties() const {
    QList<QDBusObjectPath> devices;
    // A model stays in this map while it is offline and leaves it when a listing does not name it.
    // Devices can therefore hold a mouse whose Online is false. Models the catalog does not know
    // are passed over, as they have no path.
    for (const auto& [model, presence] : presence_.Models()) {
        if (const DeviceModel* m = ModelOf(model)) {
            devices.push_back(QDBusObjectPath(PathOf(*m)));
        }
    }
    return {{QStringLiteral("Devices"), QVariant::fromValue(devices)},
            {QStringLiteral("Version"),
             QString::fromStdString(setup_.window->Catalog().Software().version)},
            {QStringLiteral("AppProfileSwitching"),
             features::AppProfileSwitchingOn(setup_.window->Services().Settings())}};
}

QVariantMap PointrixBusService::DeviceProperties(int model) const {
    const DeviceModel* m = ModelOf(model);
    auto found = presence_.Models().find(model);
    // A model that has just left the map is described by the defaults: offline, battery -1 and no
    // release. The object may still be asked for its properties until the next Refresh removes it.
    const ModelPresence presence =
        found != presence_.Models().end() ? found->second : ModelPresence{};
    QString link = QStringLiteral("offline");
    if (presence.Online()) {
        link = presence.linkKind == ConnectionMode::kReceiver ? QStringLiteral("receiver")
                                                              : QStringLiteral("cable");
    }
    uint activeProfile = 0;
    QStringList profiles;
    uint dpiStage = 0;
    QList<uint> dpiStages;
    uint reportRate = 0;
    // For a mouse the window does not show, the profile, DPI and rate values stay 0 or empty.
    // Readers have to take 0 as not available and not as a setting.
    if (ShowsStoreOf(model)) {
        ui::MainWindowServices& window = setup_.window->Services();
        store::SettingsDatabase& db = window.Database();
        const int profile = window.ActiveProfile();
        activeProfile = profile > 0 ? static_cast<uint>(profile) : 0u;
        std::vector<store::ProfileInfo> rows;
        db.LoadProfiles(rows);
        for (const store::ProfileInfo& row : rows) {
            profiles.push_back(
                QString::fromStdString(store::ProfileDisplayName(row.name, GetLanText(61))));
        }
        if (profile > 0) {
            const features::DpiProfile dpi = features::ReadDpiProfile(db, profile);
            // Stages are counted from 0 in the store and from 1 on the bus: index 2 of 5 stages is
            // shown as DpiStage 3. That leaves 0 free to mean that there is no stage, and matches
            // what SetDpiStage accepts.
            dpiStage = dpi.count > 0 ? static_cast<uint>(dpi.index + 1) : 0u;
            for (int i = 0; i < dpi.count; ++i) {
                dpiStages.push_back(static_cast<uint>(dpi.values[static_cast<std::size_t>(i)]));
            }
            // A stored code that matches no known rate leaves ReportRate at 0.
            if (const auto* rate =
                    features::FindReportRateByCode(device::LoadReportRate(db, profile))) {
                reportRate = static_cast<uint>(rate->hertz);
            }
        }
    }
    return {
        {QStringLiteral("Name"), m != nullptr ? QString::fromStdString(m->name) : QString()},
        {QStringLiteral("Model"), m != nullptr ? QString::fromStdString(m->deviceAttr) : QString()},
        {QStringLiteral("Link"), link},
        {QStringLiteral("Online"), presence.Online()},
        {QStringLiteral("BatteryLevel"), presence.batteryLevel},
        {QStringLiteral("Charging"), presence.charging},
        {QStringLiteral("Firmware"), ReleaseText(presence.release)},
        {QStringLiteral("ActiveProfile"), activeProfile},
        {QStringLiteral("Profiles"), profiles},
        {QStringLiteral("DpiStage"), dpiStage},
        {QStringLiteral("DpiStages"), QVariant::fromValue(dpiStages)},
        {QStringLiteral("ReportRate"), reportRate},
    };
}

// Compares the object tree with the models present and changes only the difference, so running it
// again without news adds and removes nothing. The object is set before DeviceAdded is sent and
// taken away before DeviceRemoved, so a client acting on the signal finds the tree as described.
// Changed properties are announced after that, and the notices come last.
void PointrixBusService::Refresh() {
    const QString managerPath = QString::fromLatin1(kManagerPath);
    const QString manager = QString::fromLatin1(kManagerInterface);
    // Objects of models pulled out go; those of models plugged in come.
    std::vector<QString> present;
    for (const auto& [model, presence] : presence_.Models()) {
        const DeviceModel* m = ModelOf(model);
        if (m == nullptr) {
            continue;
        }
        const QString path = PathOf(*m);
        present.push_back(path);
        if (!tree_.Has(path)) {
            const int number = model;
            // The functions keep the model number and not a reference into the map, whose entry
            // may be erased while the object exists. Properties and calls look the model up anew
            // each time.
            tree_.SetObject(path,
                            {{QString::fromLatin1(kDeviceInterface), DeviceInterfaceXml(),
                              [this, number] { return DeviceProperties(number); },
                              [this, number](const QDBusMessage& message) {
                                  return DeviceCall(number, message);
                              }},
                             {QString::fromLatin1(kAppProfilesInterface), AppProfilesInterfaceXml(),
                              [this, number] { return AppProfileProperties(number); },
                              [this, number](const QDBusMessage& message) {
                                  return AppProfileCall(number, message);
                              }}});
            tree_.EmitSignal(managerPath, manager, QStringLiteral("DeviceAdded"),
                             {QVariant::fromValue(QDBusObjectPath(path))});
        }
    }
    // Models pulled out are already gone from presence, so the search goes through the whole
    // catalog. That finds every object, since one is set only for a model of the catalog.
    for (const DeviceModel& m : setup_.window->Catalog().Models()) {
        const QString path = PathOf(m);
        if (tree_.Has(path) && std::find(present.begin(), present.end(), path) == present.end()) {
            tree_.RemoveObject(path);
            tree_.EmitSignal(managerPath, manager, QStringLiteral("DeviceRemoved"),
                             {QVariant::fromValue(QDBusObjectPath(path))});
        }
    }
    tree_.AnnounceChanges(managerPath);
    for (const QString& path : present) {
        tree_.AnnounceChanges(path);
    }
    Notices();
}

void PointrixBusService::Notices() {
    if (!presence_.Settled()) {
        return;
    }
    // The setting is asked for on each run, so switching it takes effect without a restart. An
    // unset function counts as off. It governs the connection notices alone and not the battery
    // ones.
    const bool connections = setup_.connectionNotices && setup_.connectionNotices();
    std::map<int, bool> online;
    for (const auto& [model, presence] : presence_.Models()) {
        const DeviceModel* m = ModelOf(model);
        if (m == nullptr) {
            continue;
        }
        online[model] = presence.Online();
        const QString name = QString::fromStdString(m->name);
        // The alert is updated only for a mouse that is online through its receiver, as the tests
        // before it end the condition early. On the cable or offline it keeps the state it had.
        // Each model has its own alert, made on first use.
        if (presence.Online() && presence.linkKind == ConnectionMode::kReceiver &&
            batteryAlerts_[model].Update(presence.batteryLevel, presence.charging)) {
            notifier_.Notify(Text(kTextBatteryLowTitle),
                             Text(kTextBatteryLowBody).arg(name).arg(presence.batteryLevel));
        }
    }
    if (connections) {
        // The catalog is walked because a mouse pulled out is no longer in presence. A model
        // missing from a map counts as offline: true in lastOnline_ and absent from `online` gives
        // the disconnected notice, while false or absent before and true now gives the connected
        // one.
        for (const DeviceModel& m : setup_.window->Catalog().Models()) {
            auto before = lastOnline_.find(m.modelNumber);
            auto now = online.find(m.modelNumber);
            const bool was = before != lastOnline_.end() && before->second;
            const bool is = now != online.end() && now->second;
            const QString name = QString::fromStdString(m.name);
            // The first listing after start only says what is there already.
            if (was && !is) {
                notifier_.Notify(Text(kTextDisconnectedTitle),
                                 Text(kTextDisconnectedBody).arg(name));
            } else if (!was && is && firstListingSeen_) {
                notifier_.Notify(Text(kTextConnectedTitle), Text(kTextConnectedBody).arg(name));
            }
        }
    }
    // Kept up to date even with the connection notices off. Otherwise switching them on would
    // report changes that happened long before.
    lastOnline_ = std::move(online);
    firstListingSeen_ = true;
}

// Kind 1 is new mouse software and kind 2 new firmware; other kinds show nothing. The version
// comes from the update state at this moment, and the firmware notice names the mouse the window
// shows.
void PointrixBusService::UpdateFound(int kind) {
    if (setup_.updates == nullptr) {
        return;
    }
    const update::UpdateState state = setup_.updates->State();
    if (kind == 1) {
        notifier_.Notify(
            Text(kTextSoftwareTitle),
            Text(kTextSoftwareBody).arg(QString::fromStdString(state.remoteSoftwareVersion)));
    } else if (kind == 2) {
        const std::string name = setup_.window->Services().Device().name;
        // Giving both values to one arg call fills the markers in a single pass, so a percent sign
        // inside the version is not taken for the second marker.
        notifier_.Notify(Text(kTextFirmwareTitle),
                         Text(kTextFirmwareBody)
                             .arg(QString::fromStdString(state.remoteFirmwareVersion),
                                  QString::fromStdString(name)));
    }
}

// Returns an error reply at once for a wrong name or wrong arguments. With a worker, nullopt means
// the answer will be sent later by CheckPendingReplies and not that the call is done.
std::optional<QDBusMessage> PointrixBusService::DeviceCall(int model, const QDBusMessage& message) {
    const QString member = message.member();
    const MethodShape* shape = nullptr;
    for (const MethodShape& s : kDeviceMethods) {
        if (member == QLatin1String(s.name)) {
            shape = &s;
        }
    }
    if (shape == nullptr) {
        return message.createErrorReply(QDBusError::UnknownMethod,
                                        QStringLiteral("no method %1 in %2")
                                            .arg(member, QString::fromLatin1(kDeviceInterface)));
    }
    if (message.signature() != QLatin1String(shape->signature)) {
        return message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("%1 takes (%2), not (%3)")
                .arg(member, QString::fromLatin1(shape->signature), message.signature()));
    }
    // With no worker there is no queue to wait for, so the change is made and answered on the
    // spot.
    if (worker_ == nullptr) {
        if (std::optional<QDBusMessage> refused = MakeCall(model, message)) {
            return refused;
        }
        return message.createReply();
    }
    // The call first waits for the tasks queued up to now. With 7 queued, it is made when the
    // worker has finished 7, however many have joined the queue since.
    pending_.push_back(
        {message, model, false, 0, worker_->TasksQueued(), Clock::now() + kReplyLimit});
    if (!pendingTimer_.isActive()) {
        pendingTimer_.start();
    }
    return std::nullopt;
}

// Does the work of a device call that has passed the shape check; here nullopt means it was made.
// Connection and selection are tested now and not on arrival, because either may have changed
// while the call waited.
std::optional<QDBusMessage> PointrixBusService::MakeCall(int model, const QDBusMessage& message) {
    const DeviceModel* m = ModelOf(model);
    auto found = presence_.Models().find(model);
    if (m == nullptr || found == presence_.Models().end() || !found->second.Online()) {
        return Refusal(message, kErrorNotConnected,
                       (m != nullptr ? m->name : std::string("this mouse")) + " is not connected");
    }
    if (!ShowsStoreOf(model)) {
        return Refusal(message, kErrorNotConnected,
                       "the window shows another mouse; select the " + m->name + " there first");
    }
    if (std::optional<QDBusMessage> refused = RunMethod(model, message)) {
        return refused;
    }
    // Announces the new stored values before the mouse has them. CheckPendingReplies refreshes
    // again once the tasks have run.
    Refresh();
    return std::nullopt;
}

// Runs the method against the store and window of the mouse shown, which MakeCall has found to be
// the one addressed. The methods that change a setting share one path: change the store, return
// its refusal if there is one, queue the write, then show the new value in the window. Nothing is
// queued for a refused change.
std::optional<QDBusMessage> PointrixBusService::RunMethod(int model, const QDBusMessage& message) {
    (void)model;
    ui::DeviceMainDlg& window = *setup_.window;
    ui::MainWindowServices& services = window.Services();
    store::SettingsDatabase& db = services.Database();
    const int profile = services.ActiveProfile();
    const QString member = message.member();
    const QVariantList args = message.arguments();
    auto arg = [&args](int i) { return args.value(i).toUInt(); };
    // A stored change asks the worker for its write, as a page does.
    auto queue = [&services](const features::FeatureChange& change) {
        // A change can be accepted and still need no write. Then nothing is pushed, and the call
        // is answered without a task of its own to wait for.
        if (change.task != device::Task::kNone) {
            services.PushTask(change.task);
            services.RequestSavingNotice();
        }
    };

    if (member == QLatin1String("SwitchProfile")) {
        if (!window.ChooseProfile(static_cast<int>(arg(0)))) {
            return Refusal(message, kErrorInvalid,
                           "no profile " + std::to_string(arg(0)) + " in the store");
        }
        return std::nullopt;
    }
    if (member == QLatin1String("WriteAll")) {
        services.PushTask(device::Task::kWriteAll);
        services.RequestSavingNotice();
        return std::nullopt;
    }
    if (member == QLatin1String("WriteGroup")) {
        const std::string group = args.value(0).toString().toStdString();
        const auto* found =
            std::find_if(std::begin(kWriteGroups), std::end(kWriteGroups),
                         [&group](const WriteGroupTask& g) { return group == g.group; });
        if (found == std::end(kWriteGroups)) {
            return Refusal(
                message, kErrorInvalid,
                "no settings group '" + group +
                    "' (all, buttons, dpi, dpi-colours, rate, sensor, power or lighting)");
        }
        if (found->task == device::Task::kWriteLighting) {
            if (!services.Device().lighting) {
                return Refusal(message, kErrorInvalid, services.Device().name + " has no lighting");
            }
            // Checked before the task is pushed, so the caller hears why nothing was sent. The
            // profile test comes first and keeps a lookup without an active profile from being
            // made.
            if (profile <= 0 || !device::LoadActiveLighting(db, profile)) {
                return Refusal(
                    message, kErrorInvalid,
                    "the active profile has no lighting row for its lighting mode; nothing sent");
            }
        }
        services.PushTask(found->task);
        services.RequestSavingNotice();
        return std::nullopt;
    }
    if (member == QLatin1String("ReadFromMouse")) {
        // Has to come before the push. The worker could otherwise run the reload while the
        // settings still count as read, and leave out the read the caller asked for.
        if (worker_ != nullptr) {
            worker_->ForgetSettingsRead();
        }
        // The reload reads a mouse whose settings were not read yet, then shows the pages.
        services.PushTask(device::Task::kReload);
        return std::nullopt;
    }
    // The methods above work on the whole store or choose a profile, so they come before this
    // test. Those below read or change a row of the active profile and cannot do without one.
    if (profile <= 0) {
        return Refusal(message, kErrorStoreFailed, "the store has no active profile");
    }
    const features::DpiProfile dpi = features::ReadDpiProfile(db, profile);
    // Turns the bus's stage number, counted from 1, into the store's index. With 5 stages, 5 gives
    // 4, while 0 and 6 give nullopt. The range is tested on the unsigned value, so a huge number
    // is refused before it is cast. With no stages every number is refused.
    auto stageIndex = [&dpi](uint stage) -> std::optional<int> {
        if (stage < 1 || stage > static_cast<uint>(dpi.count)) {
            return std::nullopt;
        }
        return static_cast<int>(stage) - 1;
    };
    auto stageRefusal = [&](uint stage) {
        return Refusal(message, kErrorInvalid,
                       "stage " + std::to_string(stage) + " is out of range (1-" +
                           std::to_string(dpi.count) + ")");
    };
    if (member == QLatin1String("SetDpiStage")) {
        const std::optional<int> index = stageIndex(arg(0));
        if (!index) {
            return stageRefusal(arg(0));
        }
        const features::FeatureChange change =
            features::SelectDpiStage(db, profile, *index, dpi.index);
        if (auto refused = ChangeRefusal(message, change)) {
            return refused;
        }
        queue(change);
        window.ShowDpiStage(*index);
        return std::nullopt;
    }
    if (member == QLatin1String("SetDpiStageValue")) {
        const std::optional<int> index = stageIndex(arg(0));
        if (!index) {
            return stageRefusal(arg(0));
        }
        // Typed as on the page: stepped and kept within the sensor's range.
        const features::FeatureChange change = features::EditDpiStageValue(
            db, profile, *index, std::to_string(arg(1)), window.SensorCode());
        if (auto refused = ChangeRefusal(message, change)) {
            return refused;
        }
        queue(change);
        window.ShowPage(ui::DeviceMainDlg::PageKind::kDpi, profile);
        return std::nullopt;
    }
    if (member == QLatin1String("SetDpiStageCount")) {
        // Limited before the cast, since a larger value would turn negative as an int: 4294967295
        // becomes 2147483647 and not -1. SetDpiStageCount then judges the number.
        const auto count = static_cast<int>(std::min<uint>(arg(0), 0x7fffffffu));
        const features::FeatureChange change = features::SetDpiStageCount(db, profile, count);
        if (auto refused = ChangeRefusal(message, change)) {
            return refused;
        }
        queue(change);
        window.ShowPage(ui::DeviceMainDlg::PageKind::kDpi, profile);
        return std::nullopt;
    }
    if (member == QLatin1String("ResetReportRate")) {
        // As the page's reset: without a readable description only the write is asked for.
        features::FeatureChange change =
            features::FeatureChange::Stored(device::Task::kWriteReportRate);
        if (const std::filesystem::path file = services.DescriptionFile(); !file.empty()) {
            if (const auto description = ReadDeviceDescription(file)) {
                change = features::ResetReportRate(db, profile, *description);
            }
        }
        if (auto refused = ChangeRefusal(message, change)) {
            return refused;
        }
        queue(change);
        window.ShowPage(ui::DeviceMainDlg::PageKind::kReportRate, profile);
        return std::nullopt;
    }
    if (member == QLatin1String("SetReportRate")) {
        const features::ReportRateItem* item =
            features::FindReportRateByHertz(static_cast<int>(arg(0)));
        if (item == nullptr) {
            return Refusal(message, kErrorInvalid,
                           "no report rate " + std::to_string(arg(0)) +
                               " Hz (125, 250, 500, 1000, 2000, 4000 or 8000)");
        }
        // The store takes the item's code and not the rate in hertz. DeviceProperties turns the
        // code back into hertz when the rate is read.
        const features::FeatureChange change =
            features::SetReportRate(db, profile, item->code, window.ReportRateLevel());
        if (auto refused = ChangeRefusal(message, change)) {
            return refused;
        }
        queue(change);
        window.ShowPage(ui::DeviceMainDlg::PageKind::kReportRate, profile);
        return std::nullopt;
    }
    // Reached only by a name that kDeviceMethods lists and no branch above handles.
    return message.createErrorReply(QDBusError::UnknownMethod, member);
}

std::optional<QDBusMessage> PointrixBusService::ManagerCall(const QDBusMessage& message) {
    if (auto refused = ShapeRefusal(message, kManagerInterface, kManagerMethods)) {
        return refused;
    }
    // SetAppProfileSwitching, the window's own option.
    const bool on = message.arguments().value(0).toBool();
    // The choice is saved first. If that fails, neither the window nor the bus is told of a
    // change, and both keep showing what is stored.
    if (!features::SetAppProfileSwitching(setup_.window->Services().Settings(), on)) {
        return Refusal(message, kErrorStoreFailed, "the settings file did not take the choice");
    }
    setup_.window->AppProfilesEdited();
    AppProfilesChanged();
    return message.createReply();
}

QVariantMap PointrixBusService::AppProfileProperties(int model) const {
    std::vector<store::AppProfileRule> rules;
    // For a mouse the window does not show, the list is empty. That does not mean the mouse has no
    // rules.
    if (ShowsStoreOf(model)) {
        setup_.window->Services().Database().LoadAppProfileRules(rules);
    }
    return {{QStringLiteral("Rules"), QVariant::fromValue(BusRules(rules))}};
}

std::optional<QDBusMessage> PointrixBusService::AppProfileCall(int model,
                                                               const QDBusMessage& message) {
    if (auto refused = ShapeRefusal(message, kAppProfilesInterface, kAppProfileMethods)) {
        return refused;
    }
    // Asks only for the store and not for a connected mouse, unlike MakeCall. Rules live in the
    // store and no task is sent to the mouse, so they can be edited while it is offline.
    if (!ShowsStoreOf(model)) {
        const DeviceModel* m = ModelOf(model);
        return Refusal(message, kErrorNotConnected,
                       "the window shows another mouse; select the " +
                           (m != nullptr ? m->name : std::string("mouse")) + " there first");
    }
    store::SettingsDatabase& db = setup_.window->Services().Database();
    const QVariantList args = message.arguments();
    const QString member = message.member();
    // Read for all four methods before the branch. For AddRule the first argument is a text and
    // this number goes unused.
    const int id = static_cast<int>(std::min<uint>(args.value(0).toUInt(), 0x7fffffffu));
    std::optional<QDBusMessage> reply;
    if (member == QLatin1String("AddRule")) {
        const int profile = static_cast<int>(std::min<uint>(args.value(2).toUInt(), 0x7fffffffu));
        const features::AppProfileRuleAdded added =
            features::AddAppProfileRule(db, args.value(0).toString().toStdString(),
                                        args.value(1).toString().toStdString(), profile);
        reply = ChangeRefusal(message, added.change);
        if (!reply) {
            // The caller gets the new rule's number, which is what the other three methods take as
            // their first argument.
            reply = message.createReply(QVariant::fromValue(static_cast<uint>(added.id)));
        }
    } else {
        // Only SetRuleProfile uses this number. RemoveRule has no second argument, which reads as
        // 0, and EnableRule reads the same argument as a boolean.
        const int profile = static_cast<int>(std::min<uint>(args.value(1).toUInt(), 0x7fffffffu));
        const features::FeatureChange change =
            member == QLatin1String("RemoveRule") ? features::RemoveAppProfileRule(db, id)
            : member == QLatin1String("EnableRule")
                ? features::EnableAppProfileRule(db, id, args.value(1).toBool())
                : features::SetAppProfileRuleProfile(db, id, profile);
        reply = ChangeRefusal(message, change);
        if (!reply) {
            reply = message.createReply();
        }
    }
    // Both branches have set a reply by now. A refused edit left nothing to announce, so the
    // window and the bus hear only of accepted ones.
    if (reply->type() != QDBusMessage::ErrorMessage) {
        setup_.window->AppProfilesEdited();
        AppProfilesChanged();
    }
    return reply;
}

void PointrixBusService::AppProfilesChanged() {
    // A listing under way shows half the mice; its end announces everything.
    if (!presence_.Listing()) {
        Refresh();
    }
}

void PointrixBusService::AppProfileSwitched(const features::AppProfileSwitcher::Switch& made) {
    const DeviceModel* m = ModelOf(presence_.SelectedModel());
    // The signal is sent from the mouse's own object, so without that object there is nowhere to
    // send it from.
    if (m == nullptr || !tree_.Has(PathOf(*m))) {
        return;
    }
    // The signal carries unsigned numbers. A value of -1 would arrive as 4294967295, so zero and
    // below are sent as 0, meaning none.
    auto profile = [](int p) { return static_cast<uint>(p > 0 ? p : 0); };
    tree_.EmitSignal(PathOf(*m), QString::fromLatin1(kAppProfilesInterface),
                     QStringLiteral("Switched"),
                     {QString::fromStdString(made.window.program),
                      QString::fromStdString(made.window.instanceName),
                      QString::fromStdString(made.window.className), profile(made.from),
                      profile(made.to), profile(made.ruleId)});
}

// Takes each waiting call one step further per run: make it, answer it, refuse it as late or leave
// it. A call made in this run is answered in a later one at the earliest, even if it queued
// nothing.
void PointrixBusService::CheckPendingReplies() {
    if (worker_ == nullptr) {
        return;
    }
    bool refreshed = false;
    auto nameOf = [this](int model) {
        const DeviceModel* m = ModelOf(model);
        return m != nullptr ? m->name : std::string("the mouse");
    };
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (worker_->TasksFinished() >= it->tasks && !it->made) {
            // Taken right before the call is made, so that tasks others queued during the wait are
            // not blamed on it. If the call came at 7, the queue stands at 8 now and the change
            // adds one, then before is 8 and tasks is 9, and only what lies between them counts as
            // this call's failure.
            it->before = worker_->TasksQueued();
            if (std::optional<QDBusMessage> refused = MakeCall(it->model, it->call)) {
                connection_.send(*refused);
                it = pending_.erase(it);
                continue;
            }
            it->made = true;
            it->tasks = worker_->TasksQueued();
            ++it;
        } else if (worker_->TasksFinished() >= it->tasks) {
            if (!refreshed) {
                // The properties show what the tasks did before the caller hears back.
                Refresh();
                // One Refresh serves all the calls answered in this run.
                refreshed = true;
            }
            // The worker keeps a read the mouse did not answer among the failed tasks too;
            // as alone, a write the mouse did not confirm is said before buttons left out.
            if (worker_->WriteFailedAmong(it->before, it->tasks)) {
                connection_.send(MouseFailure(it->call, nameOf(it->model)));
            } else if (const auto leftOut = worker_->LeftOutAmong(it->before, it->tasks);
                       !leftOut.empty()) {
                connection_.send(LeftOutRefusal(it->call, leftOut));
            } else {
                connection_.send(it->call.createReply());
            }
            it = pending_.erase(it);
        } else if (Clock::now() >= it->deadline) {
            // This can hit a call that was already made. The stored change and its queued tasks
            // stay; only the waiting ends.
            connection_.send(Refusal(it->call, kErrorNotConnected,
                                     "the mouse did not finish the change in time"));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    if (pending_.empty()) {
        pendingTimer_.stop();
    }
}

}  // namespace pointrix::bus
