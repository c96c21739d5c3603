#pragma once
// The asking side of `quorvel --lookup-selection`: a desktop's own key binding
// runs the program with this option, and the request goes to the program
// already running for this user and display over a local socket. Plain C++:
// it runs before the rest of the program is loaded, and mostly instead of it.
//
// One program per user and display listens: the one holding the lock file
// beside the socket for its whole life. The socket and the lock live in a
// folder only the user can enter, and neither side talks to a peer of
// another user.
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/ActivationToken.h"

namespace request {

// The option a key binding passes.
inline constexpr char kLookupSelectionOption[] = "--lookup-selection";
// What is said on the socket: the request (optionally followed by a space and
// a token), and the running program's answer once it has taken it.
inline constexpr char kLookupRequestWord[] = "lookup-selection";
inline constexpr char kLookupTakenLine[] = "taken\n";
// The longest request line, newline included; a longer one is dropped unread.
inline constexpr std::size_t kMaxRequestLine = 4096;

// The request line with the launcher's activation token, "lookup-selection
// <token>\n"; a text that is no token is left out.
std::string LookupRequestLine(const std::string& activationToken);
// Whether the line (without its newline) is a request; the token it carries
// in token, empty when it carries none or one that is no token.
bool ParseRequestLine(const std::string& line, std::string* token = nullptr);
// The token the launcher gave this process (XDG_ACTIVATION_TOKEN, else
// DESKTOP_STARTUP_ID); empty when there is none or it is not a token.
std::string ActivationTokenHere();

// Where the socket may live: a folder of the user's alone.
struct FolderCheck {
  bool exists = false;
  bool directory = false;  // a folder, not a link or anything else
  uid_t owner = 0;
  mode_t mode = 0;
};
// The user's runtime folder is used when it is a folder of the user's that
// the user can write; the fallback folder when it is the user's with no
// access for anyone else.
bool RuntimeFolderUsable(const FolderCheck& folder, uid_t user, bool writable);
bool PrivateFolderUsable(const FolderCheck& folder, uid_t user);
// Looks at a path without following a final link.
FolderCheck CheckFolder(const std::string& path);

// The folder for the socket: the runtime folder when usable; otherwise
// <tempDir>/quorvel-<uid>, made 0700 if missing, or, when that name is taken
// by someone or something else, the first of quorvel-<uid>-1... that is the
// user's own or can be made. "" when none can be had.
std::string ChannelFolder(const std::string& runtimeDir, const std::string& tempDir, uid_t user);

// The socket's file name for a display ("quorvel-<display>"), and its path in a folder.
std::string LookupRequestSocketName(const std::string& display);
std::string LookupRequestSocketPath(const std::string& folder, const std::string& display);
// The lock file beside a socket.
std::string ChannelLockPath(const std::string& socketPath);
// The socket path of this process's user and display (WAYLAND_DISPLAY, else
// DISPLAY); the fallback folder is made when needed. "" when there is no
// safe place.
std::string LookupRequestSocketPathHere();

// Takes the channel's lock without waiting: the lock file's descriptor, held
// until closed, or -1 when another program holds it or it cannot be had.
int TryTakeChannelLock(const std::string& socketPath);
// Whether the peer of a connected Unix socket runs as this process's user.
bool PeerIsThisUser(int fd);

// Hands one request, with the activation token when there is one, to the
// program listening at the path; true once that program has taken it.
// Blocks for at most timeoutMs.
bool HandOverLookupRequest(const std::string& path, int timeoutMs, const std::string& activationToken = {});

// What a `--lookup-selection` with no listener does. Returns true once a
// program has taken the request. Otherwise *lockFd is the channel's lock
// when this process is to start the program, or -1 when waitMs passed with
// another holding it (the process then starts a program of its own).
bool HandOverOrTakeLock(const std::string& path, int waitMs, int* lockFd, const std::string& activationToken = {});

}  // namespace request
