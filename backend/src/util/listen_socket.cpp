/*
 * port_in_use() tests a port with a loopback TCP connect. widen_listen_backlog() searches this
 * process's open descriptors for a listening IPv4 socket on a given port and calls listen() on it
 * again with SOMAXCONN to raise its queue length.
 */
#include "util/listen_socket.hpp"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace veltra {

bool port_in_use(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // If no socket can be created, the port is reported as free.
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return connected;
}

void widen_listen_backlog(int port) {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    // atoi gives 0 for "." and "..", so the check below skips those entries along with descriptors
    // 0–2.
    int fd = std::atoi(entry->d_name);
    if (fd <= 2 || fd == dirfd(dir)) continue;
    int listening = 0;
    socklen_t size = sizeof listening;
    // Descriptors that are not sockets fail getsockopt and are skipped.
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 && addr.sin_family == AF_INET &&
        ntohs(addr.sin_port) == port)
      listen(fd, SOMAXCONN);
  }
  closedir(dir);
}

}  // namespace veltra
