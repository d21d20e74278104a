#pragma once
// Helpers around the listening socket that this cpp-httplib version does not expose.

namespace veltra {

// True when something already accepts connections on the loopback port. cpp-httplib sets
// SO_REUSEPORT, so a second server would otherwise share the port with the first without a word.
bool port_in_use(int port);

// cpp-httplib listens with a backlog of 5; a burst of clients then overflows the accept queue
// and connections get reset. Calling listen() again on the bound socket raises the backlog.
void widen_listen_backlog(int port);

}  // namespace veltra
