/*
 * Carries out the worker's tasks and handles what the mouse reports by itself. Run dispatches one
 * task: the refresh tasks rebuild the device list, choose the current model, open its settings
 * database, read the mouse into the active profile and reload the pages, while the write tasks
 * send stored settings to the mouse. PollOnce takes one report and passes link and DPI stage
 * changes on. These paths share the current model, its description and the set of models already
 * read, so a settings read relies on what DeviceStateRefresh chose before it.
 */
#include "worker_tasks.h"

#include <array>
#include <cstdio>

#include "device/protocol/frames.h"
#include "device/task_codes.h"
#include "features/device_values.h"
#include "features/dpi_stages.h"
#include "features/profile_settings.h"
#include "features/settings_first_use.h"
#include "localization/lan_text.h"
#include "platform/folders.h"
#include "platform/trace.h"
#include "store/profile_list.h"
#include "update/update_flows.h"

namespace pointrix::device {

namespace {

using namespace std::chrono_literals;

constexpr int kProfilesWithButtonRows = 5;
constexpr int kWildcardModel = 101;

void WorkerTrace(const std::string& message) {
    pointrix::Trace(pointrix::TraceLevel::Debug, message);
}

std::vector<SupportedModel> RegistryModels(const DeviceCatalog& catalog) {
    std::vector<SupportedModel> models;
    for (const auto& entry : catalog.SupportedModels()) {
        models.push_back(
            {entry.vid, entry.pid, entry.name, entry.modelNumber, entry.mode, entry.devId});
    }
    return models;
}

std::string NotifyText(std::span<const std::uint8_t> report) {
    std::array<std::uint8_t, 6> b{};
    // Reports shorter than six bytes are padded with zeros and longer ones are cut: a report of 01
    // 02 is printed as 01 02 00 00 00 00.
    std::copy_n(report.begin(), std::min(report.size(), b.size()), b.begin());
    char text[64];
    std::snprintf(text, sizeof text, "mouse notify data: %02X %02X %02X %02X %02X %02X", b[0], b[1],
                  b[2], b[3], b[4], b[5]);
    return text;
}

// "%s: V%s.%s" style: text, the first character and the last two of a version.
std::string VersionLabel(const std::string& caption, const char* separator,
                         const std::string& version) {
    const auto [first, last] = update::VersionDisplayParts(version);
    return caption + separator + first + "." + last;
}

}  // namespace

WorkerTasks::WorkerTasks(WorkerDeps deps, Sleep sleep)
    : d_(std::move(deps)), sleep_(std::move(sleep)) {
    // Missing page, update and firmware parts are replaced here, so the tasks call them without
    // null checks. The devices, the database and the view get no replacement and must be supplied.
    if (!d_.pages) {
        d_.pages = MakeFeaturePageReloader(d_.db);
    }
    if (!d_.updates) {
        d_.updates = MakeNullUpdateTasks();
    }
    if (!d_.firmware) {
        d_.firmware = MakeNullFirmwareUpgrader();
    }
    if (d_.catalog) {
        for (const auto& model : d_.catalog->Models()) {
            list_.AddDevice(model.name, model.modelNumber);
        }
    }
}

// After this, the next successful read of each model copies the mouse's settings into the profile
// again. The mutex is the one SettingsRead takes for the same set.
void WorkerTasks::ForgetSettingsRead() {
    std::lock_guard lock(readMutex_);
    settingsRead_.clear();
}

// The database's active profile wins; profile_, left by the last ReloadProfilePage, is the
// fallback. Callers that store or send treat zero or less as no profile.
int WorkerTasks::Profile() const {
    const int active = d_.db->GetActiveProfile();
    return active > 0 ? active : profile_;
}

// False comes from a reload, a write or a DPI reset that got no proper answer from the mouse. The
// other tasks return true whatever happened, and so does a task without a case here.
bool WorkerTasks::Run(device::Task task) {
    // Emptied before every task, so that entries of an earlier write are not taken for those of
    // this one.
    leftOut_.clear();
    switch (task) {
        case Task::kStartupRefresh:
            RegistryRefresh();
            DeviceRead(0ms);
            break;
        case Task::kArrivalRefresh:
            RegistryRefresh();
            DeviceRead(1ms);
            break;
        case Task::kRemovalRefresh:
            RemovalRefresh();
            break;
        case Task::kReload:
            return Reload();
        case Task::kWriteAll:
        case Task::kWriteButtons:
        case Task::kWriteLighting:
        case Task::kWriteDpiStages:
        case Task::kWriteDpiColours:
        case Task::kWriteReportRate:
        case Task::kWriteSensorOptions:
        case Task::kWritePowerOptions:
        case Task::kReadLighting:
            return Write(task);
        case Task::kDpiFactoryReset:
            return DpiFactoryReset();
        case Task::kDeviceFactoryReset:
            DeviceFactoryReset();
            break;
        case Task::kSoftwareCheck:
            d_.updates->CheckSoftware();
            break;
        case Task::kFirmwareCheck:
            d_.updates->CheckFirmware(current_.firmwareUrl, localFirmwareVersion_);
            break;
        case Task::kInstallerDownload:
            d_.updates->DownloadInstaller();
            break;
        case Task::kFirmwareUpgrade:
            FirmwareUpgrade();
            break;
        default:
            WorkerTrace("worker: task " + std::to_string(TaskNumber(task)) + " ignored");
            break;
    }
    return true;
}

void WorkerTasks::RegistryRefresh() {
    const int deviceType = d_.settings.ReadDeviceType();
    d_.devices->SetSupportedModels(RegistryModels(*d_.catalog));
    d_.devices->Refresh();
    // This loads the remembered model; DeviceStateRefresh may later replace it by one that is
    // plugged in.
    LoadDescription(deviceType);
}

void WorkerTasks::LoadDescription(int model) {
    // Reset first, so that fields the loading does not fill keep nothing of the previous model.
    current_ = CurrentDevice{};
    description_ = LoadCurrentDevice(*d_.catalog, model, d_.productDir, current_);
    // Refreshing the same model again keeps its database open; it is opened when the attribute
    // differs from the one opened last or when the store is closed.
    if (!current_.deviceAttr.empty() && (current_.deviceAttr != openAttr_ || !d_.db->IsOpen())) {
        CreateFolders(DatabaseFolder(d_.dataFolder));
        if (d_.db->OpenForDevice(d_.dataFolder, current_.deviceAttr)) {
            openAttr_ = current_.deviceAttr;
        } else {
            // With the name forgotten, the next LoadDescription tries to open the database again.
            openAttr_.clear();
            WorkerTrace("worker: the settings database of " + current_.deviceAttr +
                        " cannot be opened");
        }
    }
    d_.view->ShowCurrentDevice(model, current_);
}

void WorkerTasks::DeviceRead(std::chrono::milliseconds wait) {
    // A false result from the sleep ends the task before this method has changed anything.
    if (!sleep_(wait)) {
        return;
    }
    linkFlag_ = 0;
    DeviceStateRefresh();
    if (d_.devices->ConnectionKind() == ConnectionMode::kNone) {
        return;
    }
    // The profile page comes first because it determines the profile number that the other pages
    // fall back on.
    ReloadProfilePage();
    ReloadPages();
    if (!SettingsRead(Variant::kRefresh)) {
        return;
    }
    // Loaded a second time because SettingsRead may just have replaced stored values by those of
    // the mouse. The first round showed what the database held while the mouse was still to be
    // asked.
    ReloadPages();
    ReloadDpiPage();
    // Comes after the read because a receiver version found there replaces the local version that
    // ShowVersionLabels took from the release number.
    d_.updates->CheckFirmware(current_.firmwareUrl, localFirmwareVersion_);
}

bool WorkerTasks::Reload() {
    ReloadProfilePage();
    ReloadPages();
    // Starts as true because SettingsRead leaves it alone when this model was read before; a first
    // read that brings no setting at all turns it false.
    bool answered = true;
    if (!SettingsRead(Variant::kRefresh, &answered)) {
        return false;
    }
    ReloadPages();
    ReloadDpiPage();
    return answered;
}

void WorkerTasks::RemovalRefresh() {
    if (!sleep_(500ms)) {
        return;
    }
    linkFlag_ = 0;
    DeviceStateRefresh();
    // Another connection may remain after the removal; its settings are then read and shown.
    if (d_.devices->ConnectionKind() != ConnectionMode::kNone && SettingsRead(Variant::kRefresh)) {
        ReloadPages();
        ReloadDpiPage();
    }
}

void WorkerTasks::SetStateText(int number, const std::string& text) {
    d_.view->SetStateText(number, text);
}

// Keeps the worker's own list, from which it decides what to select and show, in step with the
// window's list.
void WorkerTasks::SetDeviceState(int model, ConnectionMode linkKind, int online) {
    list_.SetDeviceState(model, linkKind, online);
    d_.view->SetDeviceState(model, linkKind, online);
}

void WorkerTasks::DeviceStateRefresh() {
    auto& devices = *d_.devices;
    auto& view = *d_.view;
    const int deviceType = d_.settings.ReadDeviceType();
    devices.Refresh();

    // The selection is 0 just around GetOnlineList. The remembered model is put back right after
    // it, so it stays selected when no record carries a model number.
    devices.SetSelectedModel(0);
    std::vector<HidDeviceInfo> records;
    devices.GetOnlineList(records);
    devices.SetSelectedModel(deviceType);

    // All models go offline first and the records then switch their own back on, so a model
    // without a record ends offline.
    list_.SetAllDeviceState(0);
    view.SetAllDeviceState(0);
    bool anyModel = false;
    for (const auto& record : records) {
        // Such a record is not listed, but it still makes the record list non-empty and so counts
        // for receiverPresent_ below.
        if (record.modelNumber <= 0) {
            continue;
        }
        anyModel = true;
        SetDeviceState(record.modelNumber, record.connectionMode, record.linkState);
        list_.SetDeviceVersion(record.modelNumber, record.releaseNumber);
        view.SetDeviceVersion(record.modelNumber, record.releaseNumber);
    }

    if (anyModel) {
        list_.SetSelectDevice(deviceType);
        // The remembered model may not be plugged in while another one is:
        // that one is shown rather than a no-device view with a hidden list.
        auto connected = [&](int model) {
            return std::any_of(records.begin(), records.end(),
                               [&](const HidDeviceInfo& r) { return r.modelNumber == model; });
        };
        // With 12 remembered and records for 7 and 9, both known to the list, 7 is selected
        // because it comes first. If the list knows none of the recorded models, the loop changes
        // nothing.
        if (!connected(list_.GetSelectDevice())) {
            for (const auto& record : records) {
                if (record.modelNumber > 0 && list_.Has(record.modelNumber)) {
                    list_.SetSelectDevice(record.modelNumber);
                    break;
                }
            }
        }
        view.SetSelectDevice(list_.GetSelectDevice());
        currentModel_ = list_.GetSelectDevice();
        devices.SetSelectedModel(currentModel_);
        devices.ClearCurrentHandle();
        // Saved so that the next refresh, which starts from ReadDeviceType, begins with the model
        // chosen here.
        d_.settings.WriteDeviceType(currentModel_);
        LoadDescription(currentModel_);
    }

    if (!records.empty()) {
        receiverPresent_ = true;
        switch (devices.ConnectionKind()) {
            case ConnectionMode::kCable:
                view.ShowDeviceView();
                SetStateText(51, GetLanText(51));
                view.ShowDeviceList(true);
                break;
            case ConnectionMode::kReceiver:
                view.ShowDeviceView();
                SetStateText(52, GetLanText(52));
                view.ShowDeviceList(true);
                break;
            // There are records, but the selected model has no connection. The window looks as it
            // does without records, while receiverPresent_ is true and mouseLinked_ keeps its
            // value.
            default:
                view.ShowNoDeviceView();
                SetStateText(50, GetLanText(50));
                view.SelectPageTab(0);
                view.ShowDeviceList(false);
                break;
        }
    } else {
        receiverPresent_ = false;
        mouseLinked_ = false;
        view.ShowNoDeviceView();
        SetStateText(50, GetLanText(50));
        view.SelectPageTab(0);
        view.ShowDeviceList(false);
    }
    view.ClosePopups();
    // Done last because the label depends on the connection kind of the model selected above.
    ShowVersionLabels();
}

void WorkerTasks::ShowVersionLabels() {
    const ConnectionMode kind = d_.devices->ConnectionKind();
    const std::uint32_t release =
        kind != ConnectionMode::kNone ? d_.devices->ReleaseNumberByMode(kind).value_or(0) : 0;
    char text[16];
    // Hexadecimal without leading zeros: 0x0123 becomes "123". No connection or an unknown release
    // number gives "0". A 32-bit number needs at most eight digits, so the buffer is large enough.
    std::snprintf(text, sizeof text, "%X", release);
    localFirmwareVersion_ = text;
    d_.view->ShowFirmwareVersion(kind, VersionLabel(GetLanText(551), ": V", text), GetLanText(580));
}

void WorkerTasks::ApplyDeviceInformation(Variant variant) {
    std::array<std::uint8_t, kInformationLength> information{};
    DeviceInfo info;
    // When the query or the decoding fails, info keeps its default values and they are applied
    // like an answer; SettingsRead then judges by the link flag.
    if (d_.devices->QueryDeviceInfo(information)) {
        if (auto decoded = DecodeDeviceInfo(information)) {
            info = *decoded;
        }
    }
    const auto table =
        variant == Variant::kRefresh ? SensorTableVariant::kRefresh : SensorTableVariant::kLinked;
    sensor_ = {info.sensorCode, LookupSensorLimits(info.sensorCode, table)};
    rateLevel_ = info.rateLevel;
    battery_ = info.batteryLevel;
    charging_ = info.chargingState;
    linkFlag_ = info.linkFlag;
    d_.view->ShowSensor(sensor_.sensorCode, sensor_.limits);
    d_.view->ShowReportRateLevel(rateLevel_);
    d_.view->SetBatteryInfo(battery_, charging_);
    list_.SetDeviceBattery(currentModel_, charging_, battery_);
    d_.view->SetDeviceBattery(currentModel_, charging_, battery_);
}

// Queries the device information each time, but copies the mouse's settings into the profile just
// once per model until ForgetSettingsRead. The answered flag is written only during that copy, so
// the caller has to give it a value beforehand.
bool WorkerTasks::SettingsRead(Variant variant, bool* answered) {
    if (variant == Variant::kRefresh) {
        d_.view->SetBatteryInfo(battery_, 100);
        list_.SetDeviceBattery(currentModel_, charging_, 100);
        d_.view->SetDeviceBattery(currentModel_, charging_, 100);
        linkFlag_ = 0;
    }
    ApplyDeviceInformation(variant);
    // Leaving here keeps the model out of settingsRead_, so a later read still makes the full
    // copy.
    if (linkFlag_ == 0) {
        WriteFailure();
        return false;
    }
    const int profile = Profile();
    bool firstRead = false;
    if (profile > 0) {
        // Without an open store the read waits for a connection that has one.
        std::lock_guard lock(readMutex_);
        // The insert reports true only for a model not yet in the set: for model 7 the first call
        // gives true and the next false. The model is marked before the transfer, and the lock is
        // released before the slow exchange with the mouse starts.
        firstRead = settingsRead_.insert(currentModel_).second;
    }
    if (firstRead) {
        const bool receiver = variant == Variant::kRefresh &&
                              d_.devices->ConnectionKind() == ConnectionMode::kReceiver;
        bool stored = true;
        const auto reading = ReadDeviceSettingsIntoProfile(*d_.devices, *d_.db, profile,
                                                           sensor_.sensorCode, receiver, &stored);
        if (!stored) {
            WorkerTrace("worker: the settings read could not be stored");
        }
        // Tells whether the mouse returned a setting, independently of whether the store accepted
        // it.
        if (answered != nullptr) {
            *answered = reading.AnySetting();
        }
        if (reading.receiverVersion) {
            receiverVersion_ = *reading.receiverVersion;
            // From here on a firmware check is given the receiver's version as the local one.
            localFirmwareVersion_ = receiverVersion_;
            d_.view->ShowReceiverVersion(VersionLabel(GetLanText(551), ": ", receiverVersion_),
                                         GetLanText(580));
        }
    }
    return true;
}

// Applies to a receiver connection alone, which is shown as online although the mouse behind it
// did not answer. The state text and the wildcard entry are set once; mouseLinked_ blocks repeats
// until a lost link or an empty device list clears it.
void WorkerTasks::WriteFailure() {
    if (d_.devices->ConnectionKind() != ConnectionMode::kReceiver) {
        return;
    }
    d_.view->ClosePopups();
    SetDeviceState(currentModel_, ConnectionMode::kReceiver, 1);
    if (!mouseLinked_) {
        SetStateText(52, GetLanText(52));
        SetDeviceState(kWildcardModel, ConnectionMode::kReceiver, 1);
        mouseLinked_ = true;
    }
}

void WorkerTasks::ReloadProfilePage() {
    // Without an open database profile_ keeps its last value and the page is not shown again.
    if (!d_.db->IsOpen()) {
        return;
    }
    profile_ = features::PrepareModelSettings(*d_.db, current_, description_, GetLanText(61));
    std::string name;
    d_.db->GetProfileName(profile_, name);
    d_.view->ShowProfileName(profile_, name);
    d_.view->ShowPage(Page::kProfile, profile_);
}

void WorkerTasks::ReloadPage(Page page) {
    const int profile = Profile();
    switch (page) {
        case Page::kButtons:
            d_.pages->ReloadButtons(profile, current_);
            break;
        case Page::kMacros:
            d_.pages->ReloadMacros(profile, current_);
            break;
        case Page::kReportRate:
            d_.pages->ReloadReportRate(profile, current_);
            break;
        case Page::kLighting:
            d_.pages->ReloadLighting(profile, current_);
            break;
        case Page::kDpi:
            d_.pages->ReloadDpi(profile, current_);
            break;
        case Page::kProfile:
            ReloadProfilePage();
            // ReloadProfilePage has already called ShowPage with the profile it just determined.
            // The number taken at the top of this method may be older, so the common call below is
            // skipped.
            return;
    }
    d_.view->ShowPage(page, profile);
}

void WorkerTasks::ReloadPages() {
    ReloadPage(Page::kButtons);
    ReloadPage(Page::kMacros);
    ReloadPage(Page::kReportRate);
    if (current_.lighting) {
        ReloadPage(Page::kLighting);
    }
}

void WorkerTasks::ReloadDpiPage() {
    ReloadPage(Page::kDpi);
}

std::optional<PendingMacro> WorkerTasks::TakePendingMacro(int profile) {
    // Reads the button code and resets it to -1 in one step, so that one request serves one write
    // and a code set meanwhile is not wiped out. Zero is a valid button; negative means nothing is
    // pending.
    const int button = pendingMacroButton_.exchange(-1);
    if (button < 0) {
        return std::nullopt;
    }
    return LoadButtonMacro(*d_.db, profile, button);
}

bool WorkerTasks::Write(device::Task task) {
    auto& devices = *d_.devices;
    const int profile = Profile();
    if (profile <= 0) {
        // Without a profile there are only defaults, which must not
        // overwrite what the mouse holds.
        WorkerTrace("worker: task " + std::to_string(TaskNumber(task)) +
                    ": no profile open, nothing sent");
        return true;
    }
    bool ok = true;
    if (task == Task::kWriteAll) {
        ReloadPage(Page::kButtons);
        ReloadPage(Page::kReportRate);
        if (current_.lighting) {
            ReloadPage(Page::kLighting);
        }
        ok = WriteAllSettingsFromProfile(devices, *d_.db, profile, current_.lighting, sensor_,
                                         TakePendingMacro(profile), &leftOut_);
    } else if (task == Task::kReadLighting) {
        // A read: its failure keeps the stored values and is no write failure.
        if (const auto state = ReadLighting(devices)) {
            // Just the lighting is filled in; the reading's other settings stay as they were
            // constructed.
            DeviceSettingsReading reading;
            reading.lighting = state;
            StoreDeviceSettings(*d_.db, profile, reading);
            ReloadPage(Page::kLighting);
        }
        return true;
    } else {
        features::MacroHandOver handOver;
        // Other single writes leave a pending macro in place for the next write of the buttons or
        // of everything.
        if (task == Task::kWriteButtons) {
            handOver.buttonCode = pendingMacroButton_.exchange(-1);
            handOver.pending = handOver.buttonCode >= 0;
        }
        ok = features::RunWriteTask(task, devices, *d_.db, profile, sensor_, &handOver, &leftOut_);
    }
    if (!ok) {
        WorkerTrace("worker: task " + std::to_string(TaskNumber(task)) +
                    ": the mouse did not confirm");
        WriteFailure();
    }
    return ok;
}

bool WorkerTasks::DpiFactoryReset() {
    const int profile = Profile();
    if (profile <= 0) {
        WorkerTrace("worker: task " + std::to_string(TaskNumber(Task::kDpiFactoryReset)) +
                    ": no profile open, nothing sent");
        return true;
    }
    // A failed store does not stop the reset: the writes below go on with whatever the profile
    // then holds.
    if (description_ && profile > 0 &&
        !features::ReloadDpiDefaults(*d_.db, profile, *description_)) {
        WorkerTrace("worker: the DPI factory values could not be stored");
    }
    ReloadDpiPage();
    // The stages and colours are sent from the profile, so they must follow ReloadDpiDefaults.
    // Both results are collected before they are tested, so the colours are sent even when the
    // stages failed.
    const bool stages =
        features::RunWriteTask(Task::kWriteDpiStages, *d_.devices, *d_.db, profile, sensor_);
    const bool colours =
        features::RunWriteTask(Task::kWriteDpiColours, *d_.devices, *d_.db, profile, sensor_);
    if (!stages || !colours) {
        WriteFailure();
        return false;
    }
    return true;
}

void WorkerTasks::DeviceFactoryReset() {
    RestoreDeviceDefaults(*d_.devices);
    ReloadProfilePage();
    bool stored = true;
    for (int profile = 1; profile <= kProfilesWithButtonRows; ++profile) {
        // The call stands to the left of && so that it runs for each profile. The other way round,
        // a failure at profile 2 would skip profiles 3 to 5.
        stored = d_.db->DeleteButtonAssignments(profile) && stored;
    }
    if (current_.lighting) {
        ReloadPage(Page::kLighting);
    }
    ReloadPage(Page::kButtons);
    ReloadPage(Page::kMacros);
    const int profile = Profile();
    // Without a description there are no factory values to apply, and without a profile there is
    // no place for them.
    if (description_ && profile > 0) {
        stored =
            store::ApplyFactoryValues(*d_.db, profile, FactoryResetValues(*description_)) && stored;
    }
    if (!stored) {
        WorkerTrace("worker: task " + std::to_string(TaskNumber(Task::kDeviceFactoryReset)) +
                    ": the settings store kept part of its old settings");
    }
    // These pages are loaded after ApplyFactoryValues so that they show what was just stored;
    // lighting was already shown once above with the earlier values.
    ReloadPage(Page::kReportRate);
    if (current_.lighting) {
        ReloadPage(Page::kLighting);
    }
}

void WorkerTasks::FirmwareUpgrade() {
    d_.firmware->Upgrade(*d_.devices, current_);
    // The result of the sleep is ignored, so the progress window is closed even when the wait is
    // cut short.
    sleep_(100ms);
    d_.view->CloseUpgradeProgress();
    sleep_(100ms);
}

void WorkerTasks::PollOnce() {
    std::array<std::uint8_t, kNotificationLength> report{};
    int model = 0;
    std::size_t length = 0;
    const auto wait = static_cast<int>(d_.notificationWait.count());
    // A poll without a report and an empty report are treated alike. The length test also
    // guarantees that data[0] exists below.
    if (!d_.devices->PollNotification(report, &model, &length, wait) || length == 0) {
        return;
    }
    const auto data = std::span<const std::uint8_t>(report.data(), length);
    // A report that starts with zero is not traced, but it is decoded like the others.
    if (data[0] != 0) {
        WorkerTrace(NotifyText(data));
    }
    const auto notification = DecodeNotification(data);
    if (const auto* link = std::get_if<LinkReport>(&notification)) {
        // A poll that names no model leaves 0, and the report is then taken to concern the current
        // model. Decoded reports other than link and DPI stage cause no action.
        HandleLink(*link, model > 0 ? model : currentModel_);
    } else if (const auto* stage = std::get_if<DpiStageReport>(&notification)) {
        HandleDpiStage(*stage);
    }
}

void WorkerTasks::HandleLink(const LinkReport& report, int model) {
    auto& view = *d_.view;
    view.ClosePopups();
    const ConnectionMode kind = d_.devices->ConnectionKind();
    if (report.linked) {
        // A receiver that was current without a mouse kept the reply that
        // said so, and a report with a battery level is newer than the kept
        // reply (whose older level would show for a moment): the mouse is
        // asked again.
        std::array<std::uint8_t, kInformationLength> stored{};
        // With stored[14] at 1 and a reported level of 0 the kept reply stands; with a reported
        // level of 80 it is fetched again. When the query itself fails, nothing is asked anew.
        if (d_.devices->QueryDeviceInfo(stored) && (stored[14] == 0 || report.batteryLevel != 0)) {
            d_.devices->RequeryDeviceInfo();
        }
        mouseLinked_ = true;
        if (kind == ConnectionMode::kReceiver) {
            SetStateText(52, GetLanText(52));
        } else {
            SetStateText(51, GetLanText(51));
        }
        // Whatever is not a receiver is recorded as a cable link, even when the current connection
        // kind is none.
        const ConnectionMode mode =
            kind == ConnectionMode::kReceiver ? ConnectionMode::kReceiver : ConnectionMode::kCable;
        SetDeviceState(model, mode, 1);
        d_.devices->SetLinkState(model, mode, 1);
        view.ShowDeviceView();
        view.ShowDeviceList(true);
        view.SelectPageTab(1);
        ReloadPages();
        // A zero link flag ends this with the pages as just loaded from the store; otherwise they
        // are loaded again, now together with the DPI page.
        if (SettingsRead(Variant::kLink)) {
            ReloadPages();
            ReloadDpiPage();
        }
    } else {
        mouseLinked_ = false;
        SetStateText(50, GetLanText(50));
        view.SelectPageTab(0);
        view.ShowNoDeviceView();
        // A lost link is recorded against the receiver connection, whatever connection kind is
        // current.
        SetDeviceState(model, ConnectionMode::kReceiver, 0);
        d_.devices->SetLinkState(model, ConnectionMode::kReceiver, 0);
        d_.devices->RefreshLinkStates();
        if (current_.flags.showDpiTips) {
            view.HideDpiPopup();
        }
        // Counted after SetDeviceState has taken this model offline, so the device list stays
        // visible only if another device is still online.
        const bool none = list_.GetOnlineDevCount() < 1;
        view.ShowNoDevicePanels(none);
        view.ShowDeviceList(!none);
    }
    // A level of zero leaves the display alone. Coming after SettingsRead, a reported level
    // overrides the one from the device information.
    if (report.batteryLevel != 0) {
        view.SetBatteryInfo(report.batteryLevel, report.chargingState);
    }
}

void WorkerTasks::HandleDpiStage(const DpiStageReport& report) {
    const int profile = Profile();
    // Without a profile there is nothing to compare with or store into, so the report is dropped
    // and the page stays unchanged.
    if (profile <= 0) {
        return;
    }
    auto& db = *d_.db;
    // The page shows what the mouse uses even when the store did not take it.
    if (report.count != db.GetConfigInt(profile, "dpi_count", 0)) {
        if (!db.SetConfigInt(profile, "dpi_count", report.count)) {
            WorkerTrace("worker: the settings store did not take the DPI stage count");
        }
        d_.view->ShowDpiCount(report.count);
    }
    if (report.index != db.GetConfigInt(profile, "dpi_index", 0)) {
        if (!db.SetConfigInt(profile, "dpi_index", report.index)) {
            WorkerTrace("worker: the settings store did not take the DPI stage");
        }
        d_.view->ShowDpiStage(report.index);
    }
}

}  // namespace pointrix::device
