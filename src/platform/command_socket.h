#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

// The per-user local socket of the running window: one command line in, one answer line out.
// Only peers of the same user are spoken to, in either direction.
namespace pointrix::platform {

inline constexpr std::size_t kMaxCommandLine = 64;

enum class ListenOutcome { kListening, kAddressInUse, kFailed };

struct ListeningSocket {
    ListenOutcome outcome = ListenOutcome::kFailed;
    UniqueFd fd;  // non-blocking; valid when listening
};

// Binds and listens at path, readable and writable by this user only. An existing file at
// path is never replaced: that gives kAddressInUse.
ListeningSocket ListenPrivately(const std::string& path);

// The next pending connection of a peer of this user (non-blocking); connections of other
// users are closed unanswered and skipped. Empty when none is pending.
std::optional<UniqueFd> AcceptSameUser(int listeningFd);

// True when path is a socket owned by this user (a file of anyone else is never touched).
bool IsOwnSocket(const std::string& path);

// True when a socket of this user at path accepts connections. Never waits: a listener whose
// backlog is full counts. The connection is closed again at once without sending anything.
bool AcceptsConnections(const std::string& path);

// The command or answer in what a peer sent: its first line, at most kMaxCommandLine bytes,
// without the blanks around it.
std::string CommandLineOf(std::string_view received);

// Connects to path (a socket of this user), sends command and a newline and reads the answer
// line (without its newline) into answer when given. False when nothing of ours listens
// there or the command could not be sent in time; a peer that closes before it answers still
// counts as reached.
bool SendCommandLine(const std::string& path, const std::string& command,
                     std::chrono::milliseconds timeout, std::string* answer);

}  // namespace pointrix::platform
