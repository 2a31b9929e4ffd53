#pragma once

#include <functional>
#include <string_view>

namespace pointrix {

// The trace hook: called at interesting points (malformed product files,
// device events). Without a sink it does nothing.
enum class TraceLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

using TraceSink = std::function<void(TraceLevel, std::string_view)>;

// Replaces the process-wide sink (an empty function switches tracing off).
void SetTraceSink(TraceSink sink);
// A sink that writes one line per message to stderr.
TraceSink StderrTraceSink();
void Trace(TraceLevel level, std::string_view message);

}  // namespace pointrix
