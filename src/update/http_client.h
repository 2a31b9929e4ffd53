#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace pointrix::update {

// Result codes of HttpGetText and HttpDownloadFile.
inline constexpr int kHttpComplete = 1;
inline constexpr int kHttpStopped = -2;  // the running flag was cleared
inline constexpr int kHttpFailed = -1;   // URL, read, reply or file failure
inline constexpr int kHttpNoHandle = 0;  // no client handle could be made
// The server's name does not resolve, or nothing answers at its address (refused, no
// route, no connection within the connect timeout); a proxy counts as the server.
inline constexpr int kHttpUnreachable = -3;

// The state one transfer shares with other threads.
class HttpTransfer {
  public:
    // Clearing the flag from any thread ends the running transfer soon after.
    void Stop() { running_.store(false); }
    bool Running() const { return running_.load(); }

    // Used by the transfer functions themselves.
    void Start() { running_.store(true); }
    // Reports percent through the callback only when it differs from the last one reported.
    void Report(int percent, const std::function<void(int)>& progress);
    int LastProgress() const { return lastProgress_.load(); }

  private:
    std::atomic<bool> running_{false};
    std::atomic<int> lastProgress_{-1};
};

struct HttpOptions {
    long connectTimeoutSeconds = 15;
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds is a failure,
    // so a stalled server never holds the worker for ever.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 30;
    long maxRedirects = 5;
    // HttpGetText fails for a longer reply; its callers expect a few bytes.
    std::size_t maxTextBytes = std::size_t{64} * 1024;
    // HttpDownloadFile fails for a longer body, announced or received, so that a server
    // sending without end cannot fill the disk.
    std::uint64_t maxDownloadBytes = std::uint64_t{1} << 30;
    // Certificates of the authorities to trust (PEM file); empty: the system's own.
    std::string caFile;
    // Off: never use a proxy (the environment's http_proxy & co. are ignored).
    bool useSystemProxy = true;
};

// The body of url as text. Returns one of the kHttp codes; out is cleared first and filled
// only on kHttpComplete.
int HttpGetText(HttpTransfer& transfer, const std::string& url, std::string& out,
                const HttpOptions& options = {});

// Stores the body of url at file. progress gets the percentages 0 to 100 (each value once,
// in rising order). The body is written under a temporary name beside file and renamed when
// the whole declared length arrived, so a failed or stopped download leaves nothing at file.
int HttpDownloadFile(HttpTransfer& transfer, const std::string& url,
                     const std::filesystem::path& file, const std::function<void(int)>& progress,
                     const HttpOptions& options = {});

// The name the body is written under until it is complete.
std::filesystem::path PartialDownloadPath(const std::filesystem::path& file);

}  // namespace pointrix::update
