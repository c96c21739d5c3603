#pragma once
// The asking side of `quorvel --lookup-selection`: a desktop's own key binding
// runs the program with this option, and the request goes to the program
// already running for this user and display over a local socket. Plain C++:
// it runs before the rest of the program is loaded, and mostly instead of it.
#include <string>

namespace request {

// The option a key binding passes.
inline constexpr char kLookupSelectionOption[] = "--lookup-selection";
// What is said on the socket: the request, and the running program's answer once it has taken it.
inline constexpr char kLookupRequestLine[] = "lookup-selection\n";
inline constexpr char kLookupTakenLine[] = "taken\n";

// The socket's path for a user and a display: in the user's runtime folder
// when there is one, else in the temporary folder with the user's id.
std::string LookupRequestSocketPath(const std::string& runtimeDir, const std::string& tempDir,
                                    const std::string& userId, const std::string& display);
// The socket path of this process's user and display (WAYLAND_DISPLAY, else DISPLAY).
std::string LookupRequestSocketPathHere();

// Hands one request to the program listening at the path; true once that
// program has taken it. Blocks for at most timeoutMs.
bool HandOverLookupRequest(const std::string& path, int timeoutMs);

}  // namespace request
