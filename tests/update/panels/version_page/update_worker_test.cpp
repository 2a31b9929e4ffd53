// The window with the real device worker, a simulated mouse and an update
// server on 127.0.0.1: the worker's checks lead to the page's offers, the
// installer download reports its progress and checks the signature, and the
// firmware upgrade reaches the simulated mouse.
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/sim/simulated_mouse.h"
#include "device/sim/simulated_upgrade.h"
#include "device/sim/simulator_backend.h"
#include "localization/lan_text.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/no_browser.h"
#include "support/temp_dir.h"
#include "support/test_archives.h"
#include "support/test_http_server.h"
#include "support/test_keys.h"
#include "support/test_paths.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dui/dui.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/main_window/window_device_session.h"
#include "update/firmware_files.h"
#include "update/panels/version_page/version_page.h"
#include "update/update_flows.h"
#include "version_page_fixture.h"
#include "worker/update_center.h"
#include "worker/window_messages.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// The same release in two forms: the number the mouse reports and the text the server sends.
// 0x0108 matches "108", which the page shows as V1.08. The simulated mouse starts at 0x0105, so
// this one is newer.
constexpr std::uint16_t kNewRelease = 0x0108;
const std::string kFirmwareVersion = "108";
const std::string kSoftwareVersion = "1.0.1";

// Keeps the update messages it receives, in order.
class ObservedWindow : public ui::DeviceMainDlg {
  public:
    using DeviceMainDlg::DeviceMainDlg;
    std::vector<int> Offers() const {
        std::lock_guard lock(mutex_);
        return offers_;
    }
    std::vector<int> Progress() const {
        std::lock_guard lock(mutex_);
        return progress_;
    }

  protected:
    std::intptr_t OnWindowMessage(unsigned message, std::uintptr_t wParam,
                                  std::intptr_t lParam) override {
        {
            // The lock ends with this block, before the base handler runs. The mutex is not
            // recursive, so if that handler led to another message on this thread while it was
            // held, the window would deadlock.
            std::lock_guard lock(mutex_);
            if (message == gui::kWmUpdateAvailable) {
                // The offer kind travels in wParam, 1 for the software and 2 for the firmware in
                // the tests below, while the progress value travels in lParam.
                offers_.push_back(static_cast<int>(wParam));
            } else if (message == gui::kWmDownloadProgress) {
                progress_.push_back(static_cast<int>(lParam));
            }
        }
        return DeviceMainDlg::OnWindowMessage(message, wParam, lParam);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<int> offers_;
    std::vector<int> progress_;
};

class UpdateWorkerTest : public ::testing::Test {
  protected:
    // The server and the key come first because CopyProductData writes the server's address and
    // the public key into the product copy.
    void SetUp() override {
        App();
        ASSERT_TRUE(server_.Running());
        ASSERT_TRUE(key_.Valid());
        SetLanguageProductDir(ProductDataDir());
        SetCurrentLanguage(1033);
        DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
        settings_ = SettingsStore(dir_ / "config");
        CopyProductData();
    }
    // The window is torn down before it is destroyed, and the events still pending get a short
    // time to run. The window is null if a test stopped before Make.
    void TearDown() override {
        if (window_ != nullptr) {
            window_->Teardown();
            window_.reset();
        }
        Spin(20);
    }

    // The shipped product data, its update addresses on our server and its
    // publisher key ours.
    void CopyProductData() {
        fs::copy(ProductDataDir(), product_, fs::copy_options::recursive);
        const std::string shipped = "https://pointrix.example/";
        const std::string ours = server_.Url("/pointrix/");
        for (const fs::path& file : {product_ / "config.xml", product_ / "device" / "vireo.xml"}) {
            std::string text = ReadFile(file);
            // The search restarts from the beginning after each replacement. It ends because the
            // new address does not contain the shipped one. What followed the shipped prefix now
            // follows /pointrix/ on the test server, which is why the served paths begin with
            // that.
            for (auto at = text.find(shipped); at != std::string::npos; at = text.find(shipped)) {
                text.replace(at, shipped.size(), ours);
            }
            fs::remove(file);
            ASSERT_TRUE(WriteFile(file, text));
        }
        fs::remove(product_ / "update" / "publisher.pub");
        // Makes signatures by key_ verify as the publisher's; those by another key do not.
        ASSERT_TRUE(WriteFile(product_ / "update" / "publisher.pub", key_.PublicPem()));
    }

    void Serve(const std::string& path, const std::string& body) {
        TestReply reply;
        reply.body = body;
        server_.Serve(path, reply);
    }
    // Returns the bytes of an archive built in a scratch file. Each call reuses the same name, so
    // the previous archive is removed first. A failure is reported with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::string Zip(const std::vector<TestZipEntry>& entries) {
        const fs::path zip = dir_ / "made.zip";
        fs::remove(zip);
        EXPECT_TRUE(WriteTestZip(zip, entries));
        return ReadFile(zip);
    }
    // The installer and the data its signature covers are separate arguments, so a test can serve
    // a properly made signature that belongs to other bytes.
    void ServeInstaller(const std::string& installer, const std::string& signedData) {
        const std::string name = update::InstallerFileName(kSoftwareVersion);
        Serve("/pointrix/version", kSoftwareVersion);
        Serve("/pointrix/" + update::InstallerArchiveName(kSoftwareVersion),
              Zip({{name, installer}, {name + ".sig", key_.Sign(signedData)}}));
    }
    // The image with its signature by signer (the product's key unless given; none: unsigned).
    void ServeFirmware(std::size_t imageLength, const TestSigningKey* signer = nullptr,
                       bool sign = true) {
        const auto bytes = device::BuildSimulatedFirmwareImage(kNewRelease, imageLength);
        const std::string image(bytes.begin(), bytes.end());
        const std::string name = device::FirmwareImageName(kFirmwareVersion);
        std::vector<TestZipEntry> entries = {{name, image}};
        if (sign) {
            // The signature covers the image itself, not the archive around it.
            entries.push_back({name + ".sig", (signer != nullptr ? *signer : key_).Sign(image)});
        }
        Serve("/pointrix/firmware/vireo/mouse/version", kFirmwareVersion);
        Serve("/pointrix/firmware/vireo/mouse/" + device::FirmwareArchiveName(kFirmwareVersion),
              Zip(entries));
    }

    // The window over a simulated wired mouse, not yet started.
    ObservedWindow& Make() {
        ui::MainWindowSetup setup;
        setup.productDir = product_;
        setup.settings = &settings_;
        setup.database = &db_;
        setup.languages = {1033, 2052};
        setup.urls = &noBrowser_;
        ui::FeaturePages pages;
        // The page and the device session below share this one center, so the page sees what the
        // worker's checks store, and the tests can read it too.
        pages.version = ui::MakeVersionPage(center_);
        window_ = std::make_unique<ObservedWindow>(setup, std::move(pages));
        ui::DeviceSessionSetup devices;
        devices.productDir = product_;
        devices.dataFolder = data_;
        devices.settings = settings_;
        devices.database = &db_;
        devices.simulate = {"vireo:cable"};
        devices.updates = center_;
        std::string error;
        auto session = ui::DeviceSession::Create(*window_, devices, &error);
        EXPECT_NE(session, nullptr) << error;
        // Taken before the session moves into the window. The mouse exists from here on, so a test
        // can set its faults between Make and Start.
        mouse_ = session->Simulator()->Mice().front();
        window_->SetWorker(std::move(session));
        return *window_;
    }
    void Start() {
        // A modal window that nothing ends would hold the test for ever.
        QTimer::singleShot(30000, &guard_, [this] {
            if (window_ != nullptr) {
                window_->Teardown();
            }
        });
        ASSERT_TRUE(window_->CreateMain());
        window_->Realize();
        window_->ShowWindow(true);
        // The page the tests read is built when first shown.
        window_->OpenPage(ui::kIdVersionPage);
    }
    fs::path Temp() const { return data_ / "temp"; }

    TestHttpServer server_;
    TestSigningKey key_;
    TempDir dir_;
    fs::path product_ = dir_ / "product";
    fs::path data_ = dir_ / "data";
    SettingsStore settings_;
    store::SettingsDatabase db_;
    NoBrowser noBrowser_;
    std::shared_ptr<update::UpdateCenter> center_ = std::make_shared<update::UpdateCenter>();
    std::unique_ptr<ObservedWindow> window_;
    std::shared_ptr<device::SimulatedMouse> mouse_;
    // Context object of the timer in Start. Qt drops the call once it is destroyed, and as the
    // last member it goes first, so the lambda cannot reach a dead fixture.
    QObject guard_;
};

TEST_F(UpdateWorkerTest, ANewerVersionIsOfferedDownloadedWithProgressAndStarted) {
    const fs::path marker = dir_ / "installer-ran";
    const std::string installer = "#!/bin/sh\necho ran > '" + marker.string() + "'\n";
    ServeInstaller(installer, installer);
    Make();
    // Has to exist before Start, because the offer is modal and waits for an answer.
    MessageBoxAnswer offer(1);
    Start();
    ASSERT_TRUE(WaitFor([&] { return offer.Seen(); }));
    EXPECT_EQ(offer.Message(), GetLanText(582) + ":V" + kSoftwareVersion + ", " + GetLanText(583));
    EXPECT_EQ(window_->Offers(), (std::vector<int>{1}));
    EXPECT_EQ(center_->State().software, update::kUpdateAvailable);

    // The verified installer starts and the program ends for it.
    ASSERT_TRUE(WaitFor([&] { return window_->TornDown(); }, 20000));
    // The installer is a process of its own and may write its marker after the window is gone, so
    // this is a separate wait.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(marker); }));
    const std::vector<int> progress = window_->Progress();
    // Four fixed opening values and the closing 100 make at least five.
    ASSERT_GE(progress.size(), 5U);
    EXPECT_EQ(std::vector<int>(progress.begin(), progress.begin() + 4),
              (std::vector<int>{0, 2, 8, 10}));
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Sorted values without equal neighbours are strictly increasing, so no progress value is sent
    // twice.
    EXPECT_TRUE(std::adjacent_find(progress.begin(), progress.end()) == progress.end())
        << "each value once";
}

TEST_F(UpdateWorkerTest, ATamperedInstallerIsRefusedDeletedAndNeverStarted) {
    const fs::path marker = dir_ / "installer-ran";
    const std::string installer = "#!/bin/sh\necho ran > '" + marker.string() + "'\n";
    // The signature is made with the right key but over another text, so it can be refused only by
    // checking it against the installer's bytes.
    ServeInstaller(installer, "#!/bin/sh\necho something else\n");
    Make();
    // Two boxes are expected: the offer, then the message about the failed check.
    MessageBoxAnswer boxes(1, 20000, 2);
    Start();
    ASSERT_TRUE(WaitFor([&] { return boxes.SeenCount() == 2; }, 20000));
    EXPECT_EQ(boxes.Title(0), GetLanText(581));
    EXPECT_EQ(boxes.Message(1), GetLanText(598));
    EXPECT_FALSE(fs::exists(Temp() / update::InstallerFileName(kSoftwareVersion)));
    EXPECT_FALSE(fs::exists(Temp() / (update::InstallerFileName(kSoftwareVersion) + ".sig")));
    EXPECT_FALSE(window_->TornDown());
    ASSERT_NE(window_->DownloadWindow(), nullptr);
    EXPECT_FALSE(window_->DownloadWindow()->IsCreated()) << "the download window closed";
    // Gives an installer started by mistake time to write its marker, so that its absence means
    // something.
    Spin(300);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(UpdateWorkerTest, AnOlderServerVersionOffersNothing) {
    Serve("/pointrix/version", "0.9.9");
    // 104 is below the 0x0105 that the simulated mouse reports.
    Serve("/pointrix/firmware/vireo/mouse/version", "104");
    Make();
    MessageBoxAnswer offer(1, 3000);
    Start();
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto s = center_->State();
            return s.software == update::kUpdateNone && s.firmware == update::kUpdateNone;
        },
        20000));
    // Each device read shows the labels (button enabled) and then checks again.
    ASSERT_TRUE(WaitFor(
        [&] {
            return window_->FindControl(246)->GetTitle() == GetLanText(580) &&
                   !window_->FindControl(248)->IsEnabled();
        },
        20000));
    // Leaves time for a late offer before checking that there was none.
    Spin(300);
    EXPECT_FALSE(offer.Seen());
    EXPECT_TRUE(window_->Offers().empty());
}

// The shipped https addresses, which the tests' proxy never lets out: the firmware line says
// the server cannot be reached, and nothing is offered.
TEST_F(UpdateWorkerTest, TheShippedAddressesCannotBeReached) {
    for (const fs::path& file : {fs::path("config.xml"), fs::path("device") / "vireo.xml"}) {
        // Undoes the address change made in SetUp. copy_file fails on an existing target unless
        // told otherwise, so the changed file goes first.
        fs::remove(product_ / file);
        fs::copy_file(ProductDataDir() / file, product_ / file);
    }
    Make();
    MessageBoxAnswer offer(1, 3000);
    Start();
    ASSERT_TRUE(
        WaitFor([&] { return window_->FindControl(246)->GetTitle() == GetLanText(585); }, 20000));
    Spin(300);
    EXPECT_FALSE(offer.Seen());
    EXPECT_TRUE(window_->Offers().empty());
    EXPECT_EQ(center_->State().remoteFirmwareVersion, "");
}

TEST_F(UpdateWorkerTest, TheFirmwareUpgradeInstallsTheNewReleaseWithProgress) {
    ServeFirmware(480);
    Make();
    MessageBoxAnswer offer(1);
    Start();
    ASSERT_TRUE(WaitFor([&] { return offer.Seen(); }));
    EXPECT_EQ(offer.Title(), GetLanText(551));
    // The last two digits of the served "108" follow the point, which gives V1.08.
    EXPECT_EQ(offer.Message(), GetLanText(582) + ":V1.08, " + GetLanText(583));
    EXPECT_EQ(window_->Offers(), (std::vector<int>{2}));
    // The firmware status shows the newer version.
    EXPECT_EQ(window_->FindControl(246)->GetTitle(), GetLanText(582) + ": V1.08");

    ASSERT_TRUE(WaitFor([&] { return mouse_->ReleaseNumber() == kNewRelease; }, 20000));
    // The mouse's new release and the window's closing text are separate results, so each has its
    // own wait. The window must also have left its modal loop.
    ASSERT_TRUE(WaitFor([&] {
        auto* tip = window_->UpgradeWindow();
        return tip != nullptr && !tip->IsInModalLoop() &&
               tip->GetProgressText() == GetLanText(593) + ": 100%";
    }));
    EXPECT_EQ(window_->UpgradeWindow()->Get<DUI::MProgress>(32)->GetProgress(), 100);
    EXPECT_FALSE(fs::exists(Temp() / device::FirmwareImageName(kFirmwareVersion)));
}

TEST_F(UpdateWorkerTest, ARefusedPacketEndsWithTheFailureText) {
    ServeFirmware(480);
    Make();
    device::SimUpgradeFaults faults;
    faults.refusePacket = 4;
    // Set before Start, so the fault is in place before the worker can begin an upgrade.
    mouse_->SetUpgradeFaults(faults);
    MessageBoxAnswer offer(1);
    Start();
    ASSERT_TRUE(WaitFor([&] { return offer.Seen(); }));
    ASSERT_TRUE(WaitFor(
        [&] {
            auto* tip = window_->UpgradeWindow();
            return tip != nullptr && !tip->IsInModalLoop() &&
                   tip->GetProgressText().rfind(GetLanText(594) + ": ", 0) == 0;
        },
        20000));
    EXPECT_NE(window_->UpgradeWindow()->GetProgressText(), GetLanText(594) + ": 100%");
    EXPECT_EQ(mouse_->ReleaseNumber(), 0x0105);
    EXPECT_EQ(mouse_->UpgradeReport().leavePackets, 1) << "the mouse leaves upgrade mode";
}

TEST_F(UpdateWorkerTest, AnImageSignedByAnotherKeyIsNeverSent) {
    const TestSigningKey stranger;
    // The signature fits the image, but its key is not the one in publisher.pub, so the key alone
    // decides the refusal.
    ServeFirmware(480, &stranger);
    Make();
    MessageBoxAnswer offer(1);
    Start();
    ASSERT_TRUE(WaitFor([&] { return offer.Seen(); }));
    ASSERT_TRUE(WaitFor(
        [&] {
            auto* tip = window_->UpgradeWindow();
            return tip != nullptr && !tip->IsInModalLoop() &&
                   tip->GetProgressText().rfind(GetLanText(594) + ": ", 0) == 0;
        },
        20000));
    EXPECT_TRUE(mouse_->UpgradeReport().writes.empty()) << "not even upgrade mode";
    EXPECT_EQ(mouse_->ReleaseNumber(), 0x0105);
    // The temp folder may not exist, and is_empty throws for a missing path, so existence is
    // tested first.
    EXPECT_TRUE(!fs::exists(Temp()) || fs::is_empty(Temp()));
}

}  // namespace
}  // namespace pointrix::test
