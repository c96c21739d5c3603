#pragma once
// The asking side of `quorvel --lookup-selection`: a desktop's own key binding
// runs the program with this option, and the request goes to the program
// already running for this user and display over a local socket. Plain C++:
// it runs before the rest of the program is loaded, and mostly instead of it.
#include <cstddef>
#include <string>

#include "platform/ActivationToken.h"

namespace request {

// The option a key binding passes.
inline constexpr char kLookupSelectionOption[] = "--lookup-selection";
// What is said on the socket: the request line, "lookup-selection\n" or, with
// the launcher's activation token, "lookup-selection <token>\n"; and the
// running program's answer once it has taken it.
inline constexpr char kLookupRequestWord[] = "lookup-selection";
inline constexpr char kLookupTakenLine[] = "taken\n";
// The longest request line the running program reads, newline included.
inline constexpr std::size_t kLookupRequestLineMax = 4096;

// The token the launcher gave this process (XDG_ACTIVATION_TOKEN, else
// DESKTOP_STARTUP_ID); empty when there is none or it is not a token.
std::string ActivationTokenHere();

// The request line with the token; a text that is no token is left out.
std::string LookupRequestLine(const std::string& activationToken);
// A line read from the socket, newline included: whether it is a request,
// and the token it carries (empty when it carries none or an invalid one).
struct ParsedLookupRequest {
  bool isRequest = false;
  std::string activationToken;
};
ParsedLookupRequest ParseLookupRequestLine(const std::string& line);

// The socket's path for a user and a display: in the user's runtime folder
// when there is one, else in the temporary folder with the user's id.
std::string LookupRequestSocketPath(const std::string& runtimeDir, const std::string& tempDir,
                                    const std::string& userId, const std::string& display);
// The socket path of this process's user and display (WAYLAND_DISPLAY, else DISPLAY).
std::string LookupRequestSocketPathHere();

// Hands one request, with the activation token when there is one, to the
// program listening at the path; true once that program has taken it.
// Blocks for at most timeoutMs.
bool HandOverLookupRequest(const std::string& path, int timeoutMs, const std::string& activationToken = {});

}  // namespace request
