#pragma once
// One client connection of the HTTP front, on one event loop: reads a request within its byte and time
// bounds, hands it to the front's routes, writes the answer (file bodies with sendfile, as
// the socket takes them) and waits for the next request, all without blocking a thread.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <memory>
#include <optional>
#include <string>

#include "server/http_message.h"

namespace arbook {

class HttpFront;

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  // `socket` runs on a strand of its own; `address` was counted by the front.
  HttpConnection(boost::asio::ip::tcp::socket socket, HttpFront& front, std::string address);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  void Start();
  boost::asio::any_io_executor executor() { return socket_.get_executor(); }
  // Closes the socket and ends every wait; for the front as it stops.
  void Stop();

 private:
  enum class Phase { Idle, Header, Body, Handling, Writing, Failing, Closing, Closed };

  void NextRequest();
  void Read();
  void OnRead(const boost::system::error_code& ec, std::size_t n, unsigned generation);
  void Parse();
  // The checks the parser leaves to us once the header is in; false after Fail().
  bool CheckHeader();
  void Dispatch();
  void Send(HttpResponse response);
  void SendHead();
  void SendFile();
  void Sent();
  // Answers `status` with a short text and closes.
  void Fail(int status, const char* text);
  void CloseGracefully();
  void Drain();
  void CloseNow();
  void SetDeadline(std::chrono::milliseconds after);
  void Arm();
  void OnDeadline();

  boost::asio::ip::tcp::socket socket_;
  boost::asio::steady_timer timer_;
  HttpFront& front_;
  std::string address_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  Phase phase_ = Phase::Idle;
  unsigned readGeneration_ = 0;
  using Clock = std::chrono::steady_clock;
  unsigned deadlineGeneration_ = 0;
  Clock::time_point deadline_ = Clock::time_point::max();  // max: none
  Clock::time_point armedAt_{};
  bool timerArmed_ = false;
  bool reading_ = false;
  bool headRequest_ = false;
  bool keepAlive_ = false;
  bool version10_ = false;
  bool closeAfter_ = false;
  std::string out_;                      // head (and text body) being written
  std::size_t outSent_ = 0;
  std::shared_ptr<FileRegion> file_;     // file body being written
  std::uint64_t fileSent_ = 0;
};

}  // namespace arbook
