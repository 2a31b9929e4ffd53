/*
 * Passes messages to one process-wide sink kept in a mutex-guarded slot; Trace copies the shared
 * pointer under the lock and calls the sink after releasing it. A sink may therefore call Trace or
 * SetTraceSink itself, may run on several threads at once, and may still finish a call after being
 * replaced.
 */
#include "platform/trace.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace pointrix {

namespace {
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<TraceSink>& SinkSlot() {
    static std::shared_ptr<TraceSink> sink;
    return sink;
}
}  // namespace

void SetTraceSink(TraceSink sink) {
    std::lock_guard lock(SinkMutex());
    SinkSlot() = sink ? std::make_shared<TraceSink>(std::move(sink)) : nullptr;
}

TraceSink StderrTraceSink() {
    return [](TraceLevel, std::string_view message) {
        std::string line = "trace: ";
        line.append(message);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
    };
}

void Trace(TraceLevel level, std::string_view message) {
    std::shared_ptr<TraceSink> sink;
    {
        std::lock_guard lock(SinkMutex());
        sink = SinkSlot();
    }
    if (sink) {
        (*sink)(level, message);
    }
}

}  // namespace pointrix
