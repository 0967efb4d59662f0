#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kConnectAttempts = 20;
constexpr useconds_t kRetryMicroseconds = 10000;
constexpr char kFrontRequest = 'F';  // followed by the file to open, if any
constexpr int kReceiveTimeoutMs = 200;  // a second start sends at once and closes
constexpr size_t kMaxRequestBytes = 1 + 4096;

// The socket lives in the abstract namespace (a leading zero byte): it has
// no file to leave behind, and it vanishes when its process ends.
socklen_t MakeAddress(const char* programDir, sockaddr_un* address) {
  char canonical[PATH_MAX];
  const char* dir = realpath(programDir, canonical) ? canonical : programDir;
  uint64_t hash = 1469598103934665603ull;  // 64-bit FNV-1a of the directory
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(dir); *p; ++p)
    hash = (hash ^ *p) * 1099511628211ull;
  std::memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  int length = std::snprintf(address->sun_path + 1, sizeof(address->sun_path) - 1, "quavrion-%u-%016llx",
                             static_cast<unsigned>(getuid()), static_cast<unsigned long long>(hash));
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

int OpenSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

bool AskRunningCopy(const sockaddr_un& address, socklen_t length, const char* openFile) {
  int sock = OpenSocket();
  if (sock < 0) return false;
  std::string request(1, kFrontRequest);
  if (openFile) request += openFile;
  bool reached = connect(sock, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                 send(sock, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  close(sock);
  return reached;
}

// The request of one connection, read until the sender closes (bounded in
// time and size, so that a stray connection never holds up the studio).
std::string ReceiveRequest(int client) {
  std::string request;
  char buffer[1024];
  while (request.size() < kMaxRequestBytes) {
    pollfd readable{client, POLLIN, 0};
    if (poll(&readable, 1, kReceiveTimeoutMs) != 1) break;
    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, static_cast<size_t>(got));
  }
  return request;
}
}  // namespace

CSingleInstance::~CSingleInstance() { Release(); }

CSingleInstance::Claim CSingleInstance::ClaimDirectory(const char* programDir, const char* openFile) {
  Release();
  sockaddr_un address;
  socklen_t length = MakeAddress(programDir, &address);
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    int sock = OpenSocket();
    if (sock < 0) return Claim::Unavailable;
    if (bind(sock, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      if (listen(sock, 8) != 0 || fcntl(sock, F_SETFL, O_NONBLOCK) != 0) {
        close(sock);
        return Claim::Unavailable;
      }
      m_Listener = sock;
      return Claim::First;
    }
    int error = errno;
    close(sock);
    if (error != EADDRINUSE) return Claim::Unavailable;
    if (AskRunningCopy(address, length, openFile)) return Claim::AnotherRunning;
    // The holder is between bind and listen, or just ending: look again.
    usleep(kRetryMicroseconds);
  }
  return Claim::Unavailable;
}

bool CSingleInstance::TakeFrontRequest(std::string* openFile) {
  if (openFile) openFile->clear();
  if (m_Listener < 0) return false;
  // A poll first: accept itself costs a socket allocation even when no one is waiting.
  pollfd waiting{m_Listener, POLLIN, 0};
  if (poll(&waiting, 1, 0) != 1 || !(waiting.revents & POLLIN)) return false;
  int client = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return false;
  // The connection itself is the request to come to the front; what follows
  // its first byte is a file to open. A request cut short opens nothing.
  const std::string request = ReceiveRequest(client);
  close(client);
  if (openFile && request.size() > 1 && request.size() < kMaxRequestBytes && request[0] == kFrontRequest &&
      request.find('\0') == std::string::npos)
    *openFile = request.substr(1);
  return true;
}

void CSingleInstance::Release() {
  if (m_Listener >= 0) close(m_Listener);
  m_Listener = -1;
}
