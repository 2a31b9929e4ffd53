// The worker's update tasks on their own, against a local server: what they
// show, what they post, and that only a verified installer is started.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "localization/lan_text.h"
#include "support/temp_dir.h"
#include "support/test_archives.h"
#include "support/test_http_server.h"
#include "support/test_keys.h"
#include "update/update_flows.h"
#include "worker/window_messages.h"
#include "worker/worker_update_tasks.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;
using Message = std::tuple<unsigned, std::uintptr_t, std::intptr_t>;

// Stands in for the window and keeps what is posted in order, so that a test can check the
// sequence as well as the content.
class RecordingDispatcher : public DUI::Dispatcher {
  public:
    bool PostWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        std::lock_guard lock(mutex_);
        messages.emplace_back(message, wParam, lParam);
        // Tells the poster that the message was delivered.
        return true;
    }
    // Picks the percentages out of the mixed messages, in the order they were posted; the value
    // travels in lParam.
    std::vector<int> Progress() const {
        std::vector<int> out;
        for (const auto& [m, w, l] : messages) {
            if (m == gui::kWmDownloadProgress) {
                out.push_back(static_cast<int>(l));
            }
        }
        return out;
    }
    std::vector<Message> messages;

  private:
    std::mutex mutex_;
};

// Keeps successes and failures in separate lists, so a test can tell which of the two lines the
// worker wrote. The calls pile up until a test clears them.
class RecordingUpdateView : public update::UpdateView {
  public:
    void ShowSoftwareStatus(const std::string& label, bool enabled) override {
        software.emplace_back(label, enabled);
    }
    void ShowSoftwareCheckFailed(const std::string& label) override { failed.push_back(label); }
    void ShowFirmwareStatus(const std::string& label, bool enabled) override {
        firmware.emplace_back(label, enabled);
    }
    void ShowFirmwareCheckFailed(const std::string& label) override {
        firmwareFailed.push_back(label);
    }
    void EndDownload(int textNumber) override { endings.push_back(textNumber); }
    // Ignored, as no test here runs a firmware upgrade.
    void ShowUpgradeProgress(int, const std::string&) override {}
    std::vector<std::pair<std::string, bool>> software;
    std::vector<std::string> failed;
    std::vector<std::pair<std::string, bool>> firmware;
    std::vector<std::string> firmwareFailed;
    std::vector<int> endings;
};

class WorkerUpdateTasksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running());
        // The tasks get the public half of key_ as the publisher's key, so what key_ signs here is
        // what they accept.
        ASSERT_TRUE(WriteFile(dir_ / "publisher.pub", key_.PublicPem()));
        update::UpdateTaskSetup setup;
        setup.localVersion = "1.0.0";
        setup.upgradeUrl = server_.Url("/sw/");
        setup.tempFolder = dir_ / "temp";
        setup.publisherKey = dir_ / "publisher.pub";
        // The requests must go straight to the local server, whatever proxy the machine has set.
        setup.http.useSystemProxy = false;
        setup.http.lowSpeedSeconds = 5;
        tasks_ = update::MakeWorkerUpdateTasks(setup, {center_, view_, window_},
                                               [this](const fs::path& installer) {
                                                   // Notes the path in place of starting anything, and
                                                   // returns true as if the start had worked.
                                                   started_.push_back(installer);
                                                   return true;
                                               });
    }
    void Serve(const std::string& path, const std::string& body) {
        TestReply reply;
        reply.body = body;
        server_.Serve(path, reply);
    }
    // Serves a zip with an installer and its signature, named as the tasks expect for this
    // version. An empty signedData signs the installer itself; any other text gives a proper
    // signature by the right key, but over different content.
    void ServeInstaller(const std::string& version, const std::string& signedData) {
        const std::string name = update::InstallerFileName(version);
        const std::string installer(30000, 'x');
        const fs::path zip = dir_ / "made.zip";
        ASSERT_TRUE(WriteTestZip(
            zip, {{name, installer},
                  {name + ".sig", key_.Sign(signedData.empty() ? installer : signedData)}}));
        Serve("/sw/" + update::InstallerArchiveName(version), ReadFile(zip));
    }

    TestHttpServer server_;
    TestSigningKey key_;
    TempDir dir_;
    std::shared_ptr<update::UpdateCenter> center_ = std::make_shared<update::UpdateCenter>();
    std::shared_ptr<RecordingUpdateView> view_ = std::make_shared<RecordingUpdateView>();
    std::shared_ptr<RecordingDispatcher> window_ = std::make_shared<RecordingDispatcher>();
    std::shared_ptr<device::UpdateTasks> tasks_;
    std::vector<fs::path> started_;
};

TEST_F(WorkerUpdateTasksTest, TheSoftwareCheckShowsAndOffersOnlyANewerVersion) {
    struct Case {
        const char* remote;
        bool shown;
        bool newer;
    };
    const Case cases[] = {
        {"1.0.1", true, true},   {"1.0.0", true, false},        {"0.9", true, false},
        {"1.0.0.1", true, true}, {"12345678901", false, false}, {"../1.0.1", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote);
        // The view and the messages are cleared between cases, but the center is not.
        view_->software.clear();
        view_->failed.clear();
        window_->messages.clear();
        Serve("/sw/version", c.remote);
        tasks_->CheckSoftware();
        if (!c.shown) {
            EXPECT_TRUE(view_->software.empty());
            EXPECT_EQ(view_->failed, std::vector<std::string>{GetLanText(584)})
                << "the status line says the check failed";
            EXPECT_TRUE(window_->messages.empty());
            EXPECT_EQ(center_->State().remoteSoftwareVersion, "");
            continue;
        }
        ASSERT_EQ(view_->software.size(), 1U);
        EXPECT_TRUE(view_->failed.empty());
        EXPECT_EQ(center_->State().remoteSoftwareVersion, c.remote);
        if (c.newer) {
            // The second value enables the button, which makes sense only when there is something
            // to download.
            EXPECT_EQ(view_->software[0], std::make_pair(GetLanText(582) + ": v" + c.remote, true));
            EXPECT_EQ(window_->messages, (std::vector<Message>{{gui::kWmUpdateAvailable, 1, 1}}));
            EXPECT_EQ(center_->State().software, update::kUpdateAvailable);
        } else {
            EXPECT_EQ(view_->software[0], std::make_pair(GetLanText(580), false));
            // An equal or older version is reported in the status line alone; no message means no
            // question to the user.
            EXPECT_TRUE(window_->messages.empty());
            EXPECT_EQ(center_->State().software, update::kUpdateNone);
        }
    }
}

TEST_F(WorkerUpdateTasksTest, TheFirmwareCheckComparesWithTheLocalText) {
    Serve("/fw/mouse/version", "108");
    // The address has no slash at its end, and the request still has to reach /fw/mouse/version.
    tasks_->CheckFirmware(server_.Url("/fw"), "105");
    ASSERT_EQ(view_->firmware.size(), 1U);
    EXPECT_EQ(view_->firmware[0], std::make_pair(GetLanText(582) + ": V1.08", true));
    EXPECT_EQ(window_->messages, (std::vector<Message>{{gui::kWmUpdateAvailable, 2, 1}}));
    // Without a local version the remote one is kept but nothing is compared.
    tasks_->CheckFirmware(server_.Url("/fw"), "");
    // Still the one entry from the first check, so the second call showed nothing.
    EXPECT_EQ(view_->firmware.size(), 1U);
    EXPECT_EQ(center_->State().remoteFirmwareVersion, "108");
}

TEST_F(WorkerUpdateTasksTest, BothChecksSayWhenNothingAnswersAtTheServersAddress) {
    const test::ClosedLocalPort closed;
    ASSERT_NE(closed.Port(), 0);
    update::UpdateTaskSetup setup;
    setup.localVersion = "1.0.0";
    setup.upgradeUrl = closed.Url("/sw/");
    setup.http.useSystemProxy = false;
    // A second set of tasks with the closed address, writing to the same center, view and window
    // as tasks_. That is why the lists below go on growing across both.
    const auto tasks = update::MakeWorkerUpdateTasks(setup, {center_, view_, window_},
                                                     [](const fs::path&) { return false; });
    tasks->CheckSoftware();
    EXPECT_EQ(view_->failed, std::vector<std::string>{GetLanText(585)});
    tasks->CheckFirmware(closed.Url("/fw"), "105");
    EXPECT_EQ(view_->firmwareFailed, std::vector<std::string>{GetLanText(585)});
    EXPECT_TRUE(view_->software.empty());
    EXPECT_TRUE(view_->firmware.empty());
    EXPECT_TRUE(window_->messages.empty());

    // A server that answers, but not with a version, is the other failure; the firmware line
    // stays as it was then.
    tasks_->CheckSoftware();
    // The list already holds text 585 from the closed port, so only its last entry belongs to this
    // check.
    EXPECT_EQ(view_->failed.back(), GetLanText(584));
    tasks_->CheckFirmware(server_.Url("/fw"), "105");
    EXPECT_EQ(view_->firmwareFailed.size(), 1U);
}

TEST_F(WorkerUpdateTasksTest, AVerifiedInstallerIsStartedAfterTheProgressAndThenTheProgramEnds) {
    Serve("/sw/version", "1.0.1");
    ServeInstaller("1.0.1", "");
    // The check must come first: it stores the remote version in the center, and the download
    // takes its file name from there.
    tasks_->CheckSoftware();
    // Drops the offer posted by the check, leaving only what the download posts.
    window_->messages.clear();
    tasks_->DownloadInstaller();
    ASSERT_EQ(started_.size(), 1U);
    EXPECT_EQ(started_[0], dir_ / "temp" / update::InstallerFileName("1.0.1"));
    const std::vector<int> progress = window_->Progress();
    ASSERT_GE(progress.size(), 5U);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    // The percentage may repeat but must not fall back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The quit comes last, after the progress and the start of the installer; sent earlier, it
    // could end the program before the installer runs.
    EXPECT_EQ(window_->messages.back(), (Message{gui::kWmExternalQuit, 0, gui::kExternalQuitCode}));
    EXPECT_TRUE(view_->endings.empty());
}

TEST_F(WorkerUpdateTasksTest, AnUnverifiedOrMissingInstallerIsNeverStarted) {
    Serve("/sw/version", "1.0.1");
    // The signature is genuine but belongs to other data, so the download itself succeeds and only
    // the verification fails.
    ServeInstaller("1.0.1", "something else");
    tasks_->CheckSoftware();
    tasks_->DownloadInstaller();
    EXPECT_TRUE(started_.empty());
    EXPECT_EQ(view_->endings, (std::vector<int>{598}));
    // The refused installer must not stay in the folder, where it could still be started by hand.
    EXPECT_FALSE(fs::exists(dir_ / "temp" / update::InstallerFileName("1.0.1")));
    for (const auto& [m, w, l] : window_->messages) {
        EXPECT_NE(m, gui::kWmExternalQuit);
    }

    // An archive the server does not have.
    Serve("/sw/version", "1.0.2");
    tasks_->CheckSoftware();
    tasks_->DownloadInstaller();
    EXPECT_TRUE(started_.empty());
    // The endings add up: 598 from the failed verification, then 597 from the failed download.
    EXPECT_EQ(view_->endings, (std::vector<int>{598, 597}));
}

TEST_F(WorkerUpdateTasksTest, WithoutAnAskedVersionNothingIsDownloaded) {
    // Comparing the number of requests shows that the server was not even asked, which the ending
    // alone would not tell.
    const auto before = server_.Requests().size();
    tasks_->DownloadInstaller();
    EXPECT_EQ(server_.Requests().size(), before);
    EXPECT_EQ(view_->endings, (std::vector<int>{597}));
    EXPECT_TRUE(started_.empty());
}

}  // namespace
}  // namespace pointrix::test
