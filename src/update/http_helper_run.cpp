/*
 * Runs one HTTP exchange in a child process and turns the events it writes back into the
 * exchange's callbacks. The request is encoded and sent whole, then a read loop feeds the event
 * reader, whose events must come in the order Handle, Opened, Body, End. The result in End counts
 * only after the helper has closed its output and exited with success. A stop, a refusing callback
 * or a malformed reply kills the helper instead.
 */
#include "update/http_helper_run.h"

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/child_process.h"
#include "platform/folders.h"
#include "platform/trace.h"
#include "update/http_wire.h"

namespace pointrix::update {

namespace {

// How long a stop may wait while the helper says nothing (a stalled server).
constexpr auto kStopLatency = std::chrono::milliseconds(25);

// kHttpStopped is left out on purpose: a stop is decided on this side from the running flag, so a
// helper that reports it is out of turn.
bool HelperResult(int result) {
    return result == kHttpComplete || result == kHttpFailed || result == kHttpNoHandle ||
           result == kHttpUnreachable;
}

class HelperSession {
  public:
    HelperSession(ChildProcess& helper, HttpExchange& exchange, std::string program)
        : helper_(helper), exchange_(exchange), program_(std::move(program)) {}

    int Run(const std::string& request) {
        if (!helper_.Send(request)) {
            return Broken("took no request");
        }
        helper_.EndInput();
        std::vector<char> buffer(std::size_t{64} * 1024);
        for (;;) {
            // Tested on each pass; since a read waits at most kStopLatency, a silent helper delays
            // a stop by about 25 ms.
            if (!exchange_.transfer.Running()) {
                return Stop();
            }
            std::size_t got = 0;
            switch (helper_.Read(buffer.data(), buffer.size(), kStopLatency, got)) {
                case ChildProcess::ReadStatus::TimedOut:
                    // Continues the outer loop and so reaches the running test again, whereas the
                    // break under Data leaves only the switch.
                    continue;
                case ChildProcess::ReadStatus::Failed:
                    return Broken("cannot be read");
                case ChildProcess::ReadStatus::Closed:
                    return Finish();
                case ChildProcess::ReadStatus::Data:
                    break;
            }
            reader_.Append(buffer.data(), got);
            if (const std::optional<int> done = TakeEvents()) {
                return *done;
            }
        }
    }

  private:
    // Handles every whole event received; a code when the transfer ends here.
    std::optional<int> TakeEvents() {
        HttpEvent type{};
        std::string_view payload;
        for (;;) {
            const HttpEventReader::Next next = reader_.Take(type, payload);
            if (next == HttpEventReader::Next::NeedMore) {
                return std::nullopt;
            }
            // Once End has set result_, a further event is as malformed as unreadable bytes.
            if (next == HttpEventReader::Next::Garbage || result_) {
                return Broken("sent a malformed reply");
            }
            // One read can bring many events, so the flag is tested again before each is handed to
            // a callback.
            if (!exchange_.transfer.Running()) {
                return Stop();
            }
            if (!Take(type, payload)) {
                // The caller refused the reply: not a fault of the helper's.
                helper_.Kill();
                return kHttpFailed;
            }
            // Take returns true for an event out of order and sets malformed_ instead, which keeps
            // a helper fault, traced as an error, apart from a caller's refusal, which is not.
            if (malformed_) {
                return Broken("sent a malformed reply");
            }
        }
    }

    // False when a callback refused what came.
    bool Take(HttpEvent type, std::string_view payload) {
        switch (type) {
            case HttpEvent::Handle:
                // Reads the flag before setting it, so the first Handle passes and a second is
                // malformed.
                malformed_ = handled_;
                handled_ = true;
                if (!malformed_ && exchange_.onHandle) {
                    exchange_.onHandle();
                }
                return true;
            case HttpEvent::Opened:
                malformed_ = !handled_ || opened_;
                opened_ = true;
                // The short circuit keeps an out-of-order event from the callback, and an unset
                // callback counts as acceptance; HttpGetText relies on that, as it sets only sink.
                return malformed_ || !exchange_.onOpened ||
                       exchange_.onOpened(DecodeOpenedLength(payload));
            case HttpEvent::Body:
                malformed_ = !opened_;
                // Added before the call, because sink expects a total that includes the current
                // bytes.
                received_ += payload.size();
                return malformed_ || !exchange_.sink ||
                       exchange_.sink(payload.data(), payload.size(), received_);
            case HttpEvent::End:
                // Only stored here; the read loop goes on until the output closes, and Finish then
                // judges the code.
                result_ = DecodeEndResult(payload);
                return true;
        }
        malformed_ = true;
        return true;
    }

    // The helper closed its output: it has ended or is about to.
    int Finish() {
        if (!reader_.Empty()) {
            return Broken("ended inside a message");
        }
        const int status = helper_.Wait();
        // A stop made while waiting for the exit wins over whatever result the helper gave.
        if (!exchange_.transfer.Running()) {
            return kHttpStopped;
        }
        if (!result_ || !ExitedWithSuccess(status)) {
            Trace(TraceLevel::Error, "the network helper " + program_ +
                                         " ended without a result (" + WaitStatusText(status) +
                                         ")");
            return kHttpFailed;
        }
        // Success without an Opened event is rejected, since the caller would be told of a
        // complete body it was never asked to accept.
        if (!HelperResult(*result_) || (*result_ == kHttpComplete && !opened_)) {
            Trace(TraceLevel::Error, "the network helper " + program_ + " gave the result " +
                                         std::to_string(*result_) + " out of turn");
            return kHttpFailed;
        }
        return *result_;
    }

    int Broken(const std::string& what) {
        helper_.Kill();
        Trace(TraceLevel::Error, "the network helper " + program_ + " " + what);
        return kHttpFailed;
    }

    int Stop() {
        helper_.Kill();
        return kHttpStopped;
    }

    ChildProcess& helper_;
    HttpExchange& exchange_;
    std::string program_;
    HttpEventReader reader_;
    bool handled_ = false;
    bool opened_ = false;
    bool malformed_ = false;
    std::uint64_t received_ = 0;
    // Empty until End arrives, so it also tells whether the helper has finished its reply.
    std::optional<int> result_;
};

}  // namespace

std::filesystem::path HttpHelperProgram() {
    const std::filesystem::path dir = ModuleDir();
    std::filesystem::path beside = dir / kHttpHelperFileName;
    std::error_code ec;
    if (std::filesystem::exists(beside, ec)) {
        return beside;
    }
    // For an executable in /opt/app/bin this gives /opt/app/lib/pointrix.
    const std::filesystem::path installed =
        dir.parent_path() / "lib" / "pointrix" / kHttpHelperFileName;
    // With neither file present the path beside the executable is returned, and the failed start
    // then names it in the trace.
    return std::filesystem::exists(installed, ec) ? installed : beside;
}

int RunHttpHelper(HttpExchange& exchange) {
    return RunHttpHelperProgram(HttpHelperProgram(), exchange);
}

int RunHttpHelperProgram(const std::filesystem::path& program, HttpExchange& exchange) {
    std::string request;
    std::string error;
    // Encoding comes before the start, so a refused request costs no process.
    if (!EncodeHttpRequest(exchange.url, exchange.options, request, error)) {
        Trace(TraceLevel::Error, "the transfer is refused: " + error);
        return kHttpFailed;
    }
    ChildProcess helper = ChildProcess::Start(
        program, {program.string(), "--parent", std::to_string(::getpid())}, error);
    if (!helper.Started()) {
        Trace(TraceLevel::Error,
              "the network helper " + program.string() + " cannot be started: " + error);
        return kHttpNoHandle;
    }
    HelperSession session(helper, exchange, program.string());
    return session.Run(request);
}

}  // namespace pointrix::update
