#pragma once
// Address texts of a connected socket's two ends, as the server counts and reports them.
#include <sys/socket.h>

#include <string>

namespace arbook {

// The numeric text of an IPv4 or IPv6 address, and its port. An IPv4-mapped IPv6 address
// (what a dual-stack socket reports for an IPv4 client) is given as the IPv4 address, so that
// one client has one text whichever way it came in. Returns false for other families.
bool SocketAddressText(const sockaddr* address, socklen_t length, std::string& ip, int& port);

// The peer's and the local end's address of a connected socket; false when there is none
// (the peer is already gone).
bool PeerAddressOf(int fd, std::string& ip, int& port);
bool LocalAddressOf(int fd, std::string& ip, int& port);

}  // namespace arbook
