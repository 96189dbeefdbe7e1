/*
 * Turns the binary addresses the socket calls return into text and a port number. PeerAddressOf
 * and LocalAddressOf differ only in which end they ask for; both pass the result to
 * SocketAddressText, which picks the format by family.
 */
#include "server/socket_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace arbook {

bool SocketAddressText(const sockaddr* address, socklen_t length, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
    sockaddr_in v4;
    // Copied rather than cast, which avoids alignment and aliasing trouble with the generic
    // pointer.
    std::memcpy(&v4, address, sizeof v4);
    if (!::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text)) return false;
    port = ntohs(v4.sin_port);
  } else if (address->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
    sockaddr_in6 v6;
    std::memcpy(&v6, address, sizeof v6);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      in_addr v4;
      // In a mapped address the first 12 bytes are a fixed prefix and the last 4 are the IPv4
      // address, already in the network order inet_ntop expects.
      std::memcpy(&v4, v6.sin6_addr.s6_addr + 12, sizeof v4);
      if (!::inet_ntop(AF_INET, &v4, text, sizeof text)) return false;
    } else if (!::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text)) {
      return false;
    }
    port = ntohs(v6.sin6_port);
  } else {
    return false;
  }
  ip = text;
  return true;
}

bool PeerAddressOf(int fd, std::string& ip, int& port) {
  // sockaddr_storage is large enough for either family.
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
  return SocketAddressText(reinterpret_cast<const sockaddr*>(&address), length, ip, port);
}

bool LocalAddressOf(int fd, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
  return SocketAddressText(reinterpret_cast<const sockaddr*>(&address), length, ip, port);
}

}  // namespace arbook
