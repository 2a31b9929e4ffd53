/*
 * Fetches a URL into a string or a file; both paths hand an HttpExchange to RunHttpHelper and act
 * through its callbacks. For a file, onOpened opens the DownloadSink, the sink callback feeds it
 * body bytes, and Commit gives the file its final name after kHttpComplete. A callback that
 * returns false, for instance over a size limit, fails the transfer.
 */
#include "update/http_client.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/replace_file.h"
#include "platform/unique_fd.h"
#include "update/http_exchange.h"
#include "update/http_helper_run.h"

namespace pointrix::update {

// Swaps in the new value atomically and compares the one it replaced, so 100 from the last chunk
// and again from Commit reaches the callback once.
void HttpTransfer::Report(int percent, const std::function<void(int)>& progress) {
    if (lastProgress_.exchange(percent) == percent) {
        return;
    }
    if (progress) {
        progress(percent);
    }
}

// Appends to the whole name: a.zip becomes a.zip.part in the same folder, which keeps the final
// rename within one directory.
std::filesystem::path PartialDownloadPath(const std::filesystem::path& file) {
    std::filesystem::path partial = file;
    partial += ".part";
    return partial;
}

namespace {

constexpr std::size_t kChunkSize = 10240;

// The file side of a download: chunked writes into the partial file, progress per chunk.
class DownloadSink {
  public:
    // partial_ is built from the member file_, as the parameter is already moved from, so file_
    // must stay declared before partial_. progress is held by reference and must outlive the sink.
    DownloadSink(HttpTransfer& transfer, const std::function<void(int)>& progress,
                 std::filesystem::path file)
        : transfer_(transfer),
          progress_(progress),
          file_(std::move(file)),
          partial_(PartialDownloadPath(file_)) {}
    ~DownloadSink() {
        if (!committed_) {
            fd_.Reset();
            std::error_code ec;
            std::filesystem::remove(partial_, ec);
        }
    }
    DownloadSink(const DownloadSink&) = delete;
    DownloadSink& operator=(const DownloadSink&) = delete;

    bool Open(std::int64_t contentLength) {
        std::error_code ec;
        // An earlier file goes as soon as a reply is accepted, so a later failure leaves no stale
        // copy under the final name.
        std::filesystem::remove(file_, ec);
        if (ec) {
            return false;
        }
        std::filesystem::remove(partial_, ec);
        fd_.Reset(
            ::open(partial_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (!fd_.Valid()) {
            return false;
        }
        // Counts full chunks only: 25600 bytes give 2; an unknown length or one below 10240 gives
        // 0, which turns the per-chunk percentages off.
        chunksExpected_ =
            contentLength > 0 ? contentLength / static_cast<std::int64_t>(kChunkSize) : 0;
        transfer_.Report(10, progress_);
        return true;
    }

    bool Take(const char* data, std::size_t size) {
        while (size > 0) {
            const std::size_t room = kChunkSize - buffer_.size();
            const std::size_t n = std::min(room, size);
            buffer_.insert(buffer_.end(), data, data + n);
            data += n;
            size -= n;
            if (buffer_.size() == kChunkSize && !Flush()) {
                return false;
            }
        }
        return true;
    }

    bool Commit() {
        if (!buffer_.empty() && !Flush()) {
            return false;
        }
        // Syncing and closing come before the rename, so a write error that surfaces only here
        // still keeps the data from getting its final name.
        if (::fsync(fd_.Get()) != 0 || !fd_.Reset()) {
            return false;
        }
        std::error_code ec;
        std::filesystem::rename(partial_, file_, ec);
        if (ec) {
            return false;
        }
        committed_ = true;
        transfer_.Report(100, progress_);
        return true;
    }

  private:
    bool Flush() {
        if (!WriteAll(fd_.Get(), std::string_view(buffer_.data(), buffer_.size()))) {
            return false;
        }
        buffer_.clear();
        ++chunksWritten_;
        // With 2 chunks expected, the first write reports 10 + 90 / 2 = 55 and the second 100; a
        // third, shorter one computes 145 and is capped.
        if (chunksExpected_ != 0) {
            // The last, shorter chunk would go past 100.
            const std::int64_t percent = 10 + 90 * chunksWritten_ / chunksExpected_;
            transfer_.Report(static_cast<int>(std::min<std::int64_t>(percent, 100)), progress_);
        }
        return true;
    }

    HttpTransfer& transfer_;
    const std::function<void(int)>& progress_;
    std::filesystem::path file_;
    std::filesystem::path partial_;
    UniqueFd fd_;
    std::vector<char> buffer_;
    std::int64_t chunksExpected_ = 0;
    std::int64_t chunksWritten_ = 0;
    bool committed_ = false;
};

}  // namespace

int HttpGetText(HttpTransfer& transfer, const std::string& url, std::string& out,
                const HttpOptions& options) {
    transfer.Start();
    out.clear();
    std::string body;
    HttpExchange exchange{transfer, url, options, {}, {}, {}};
    exchange.sink = [&body, &options](const char* data, std::size_t size, std::uint64_t) {
        if (body.size() + size > options.maxTextBytes) {
            return false;
        }
        body.append(data, size);
        return true;
    };
    const int rc = RunHttpHelper(exchange);
    if (rc == kHttpComplete) {
        out = std::move(body);
    }
    return rc;
}

int HttpDownloadFile(HttpTransfer& transfer, const std::string& url,
                     const std::filesystem::path& file, const std::function<void(int)>& progress,
                     const HttpOptions& options) {
    transfer.Start();
    transfer.Report(0, progress);
    DownloadSink sink(transfer, progress, file);
    HttpExchange exchange{transfer, url, options, {}, {}, {}};
    exchange.onHandle = [&transfer, &progress] { transfer.Report(2, progress); };
    exchange.onOpened = [&sink, &transfer, &progress, &options](std::int64_t known) {
        // The sign test comes first because an unannounced length of -1 would become a huge value
        // in the unsigned comparison.
        if (known > 0 && static_cast<std::uint64_t>(known) > options.maxDownloadBytes) {
            return false;
        }
        transfer.Report(8, progress);
        return sink.Open(std::max<std::int64_t>(known, 0));
    };
    exchange.sink = [&sink, &options](const char* data, std::size_t size, std::uint64_t received) {
        // The limit is tested before Take, so the piece that crosses it is not written.
        return received <= options.maxDownloadBytes && sink.Take(data, size);
    };
    const int rc = RunHttpHelper(exchange);
    if (rc != kHttpComplete) {
        return rc;
    }
    // kHttpComplete implies that onOpened succeeded, so the sink has an open file here even when
    // the body was empty.
    return sink.Commit() ? kHttpComplete : kHttpFailed;
}

}  // namespace pointrix::update
