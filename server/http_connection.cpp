/*
 * Runs one client connection as a state machine over phase_: wait idle, read and parse a request,
 * hand it to the front, write the answer, then start again or close. Input goes through Read(),
 * OnRead() and Parse(); a complete request goes on to Dispatch(), whose answer returns through
 * Send(), SendHead() and SendFile(). Errors in a request leave that path through Fail(), which
 * answers and closes. No lock guards the members, so the work must run on the socket's executor.
 * Pending callbacks hold a shared pointer to the connection, and generation numbers tell outdated
 * ones from current ones.
 */
#include "server/http_connection.h"

#include <sys/sendfile.h>
#include <sys/socket.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>

#include <cerrno>
#include <ctime>

#include "server/http_front.h"

namespace arbook {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;

namespace {

constexpr std::size_t kReadBytes = 16 * 1024;
constexpr std::size_t kFileStepBytes = 1 << 20;

// A header of the most bytes allowed fits, with room for the start of a pipelined request.
std::size_t BufferBytes(const HttpLimits& limits) { return limits.maxHeaderBytes + kReadBytes; }

// Formatted once a second per thread.
const char* HttpDate() {
  // The pointer returned is to this thread's own text, overwritten in a later second, so callers
  // copy it at once.
  thread_local std::time_t last = 0;
  thread_local char text[40] = {};
  const std::time_t now = std::time(nullptr);
  if (now != last) {
    last = now;
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  }
  return text;
}

}  // namespace

HttpConnection::HttpConnection(asio::ip::tcp::socket socket, HttpFront& front, std::string address)
    : socket_(std::move(socket)),
      timer_(socket_.get_executor()),
      front_(front),
      address_(std::move(address)),
      buffer_(BufferBytes(front.limits())) {}

// Runs when the last callback or unanswered request lets go of its pointer, which may be well
// after Stop().
HttpConnection::~HttpConnection() { front_.Left(this, address_); }

void HttpConnection::Start() {
  error_code ec;
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
  // sendfile is called on the socket directly and must not block the thread.
  socket_.native_non_blocking(true, ec);
  NextRequest();
}

void HttpConnection::Stop() {
  // cancel() cannot recall a timer callback that is already queued; the raised generation makes it
  // return.
  ++deadlineGeneration_;
  deadline_ = Clock::time_point::max();
  error_code ec;
  timer_.cancel();
  socket_.close(ec);
  phase_ = Phase::Closed;
}

void HttpConnection::NextRequest() {
  const HttpLimits& limits = front_.limits();
  // A Beast parser handles one message, so each request needs a new one with its limits set again.
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
  parser_->body_limit(limits.maxBodyBytes);
  headRequest_ = false;
  if (buffer_.size() > 0) {
    // A pipelined request: parsed from the loop, not from inside the answer before it.
    phase_ = Phase::Header;
    SetDeadline(limits.headerTime);
    asio::post(socket_.get_executor(), [self = shared_from_this()] {
      if (self->phase_ == Phase::Header) self->Parse();
    });
  } else {
    phase_ = Phase::Idle;
    SetDeadline(limits.keepAliveTime);
    Read();
  }
}

void HttpConnection::Read() {
  const std::size_t room = buffer_.max_size() - buffer_.size();
  if (room == 0) return Fail(phase_ == Phase::Body ? 413 : 431, "Request too large\n");
  reading_ = true;
  const unsigned generation = ++readGeneration_;
  socket_.async_read_some(buffer_.prepare(std::min(room, kReadBytes)),
                          [self = shared_from_this(), generation](const error_code& ec, std::size_t n) {
                            self->OnRead(ec, n, generation);
                          });
}

void HttpConnection::OnRead(const error_code& ec, std::size_t n, unsigned generation) {
  // Fail() has already cleared reading_ for a read it cancelled, and Drain() may have set it again
  // for its own, so an outdated callback must not touch it.
  if (generation != readGeneration_) return;
  reading_ = false;
  if (phase_ != Phase::Idle && phase_ != Phase::Header && phase_ != Phase::Body) return;
  // The client went away, before or in the middle of a request: nobody to answer.
  if (ec) return CloseNow();
  buffer_.commit(n);
  if (phase_ == Phase::Idle) {
    phase_ = Phase::Header;
    // Set once at the first bytes and not on later reads, so a header sent in small pieces gains
    // no time.
    SetDeadline(front_.limits().headerTime);
  }
  Parse();
}

void HttpConnection::Parse() {
  while (!parser_->is_done()) {
    if (buffer_.size() == 0) return Read();
    boost::beast::error_code ec;
    const std::size_t used = parser_->put(buffer_.data(), ec);
    buffer_.consume(used);
    // Bytes the parser did not consume stay in the buffer and are offered again together with the
    // next ones.
    if (ec == http::error::need_more) return Read();
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
      return Fail(431, "Request header too large\n");
    if (ec == http::error::body_limit) return Fail(413, "Request body too large\n");
    if (ec) return Fail(400, "Bad request\n");
    // Runs once per request, since CheckHeader() moves the phase to Body. After a failure parser_
    // is gone, so the loop must not go round again.
    if (phase_ == Phase::Header && parser_->is_header_done() && !CheckHeader()) return;
    if (used == 0 && !parser_->is_done()) return Read();
  }
  Dispatch();
}

bool HttpConnection::CheckHeader() {
  const auto& req = parser_->get();
  const unsigned version = req.version();
  if (version != 10 && version != 11) {
    Fail(505, "HTTP version not supported\n");
    return false;
  }
  // One Host in HTTP/1.1; a length given two ways, or a coding that does not end in chunked,
  // would let a proxy in front of us and this server disagree on where the request ends.
  if (version == 11 && req.count(http::field::host) != 1) {
    Fail(400, "Bad request: one Host header is required\n");
    return false;
  }
  if (req.count(http::field::transfer_encoding) > 0) {
    if (version == 10 || req.count(http::field::content_length) > 0 || !parser_->chunked()) {
      Fail(400, "Bad request: ambiguous message length\n");
      return false;
    }
  }
  const auto expect = req.find(http::field::expect);
  const bool bodyFollows = !parser_->is_done();
  if (expect != req.end()) {
    if (!EqualsIgnoringCase(std::string_view(expect->value().data(), expect->value().size()), "100-continue")) {
      Fail(417, "Expectation failed\n");
      return false;
    }
    if (version == 11 && bodyFollows) {
      // Twenty-five bytes into an idle socket's buffer; a client that misses them sends its
      // body after its own wait anyway.
      static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      (void)::send(socket_.native_handle(), kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
  }
  phase_ = Phase::Body;
  if (bodyFollows) {
    const HttpLimits& limits = front_.limits();
    // A chunked body declares no length and is given time for the largest body allowed.
    const std::uint64_t declared = parser_->content_length().value_or(limits.maxBodyBytes);
    const std::uint64_t rate = std::max<std::size_t>(limits.minBodyBytesPerSecond, 1);
    // With a base of 10 s, a rate of 1000 bytes a second and 50000 bytes declared, the body has 10
    // s + 50000 ms = 60 s.
    SetDeadline(limits.bodyBaseTime + std::chrono::milliseconds(declared * 1000 / rate));
  }
  return true;
}

void HttpConnection::Dispatch() {
  phase_ = Phase::Handling;
  // Handlers have no time limit here; a timer already running finds this value and does not set
  // itself again.
  deadline_ = Clock::time_point::max();
  auto& req = parser_->get();
  keepAlive_ = req.keep_alive();
  version10_ = req.version() == 10;
  HttpRequest request;
  request.method = std::string(req.method_string());
  request.target = std::string(req.target());
  // The absolute form (what a client sends to a proxy) names the same resource as its path.
  std::string_view origin(request.target);
  for (std::string_view scheme : {"http://", "https://"}) {
    if (origin.size() > scheme.size() && EqualsIgnoringCase(origin.substr(0, scheme.size()), scheme)) {
      const std::size_t slash = origin.find_first_of("/?", scheme.size());
      origin = slash == std::string_view::npos ? std::string_view("/") : origin.substr(slash);
      if (!origin.empty() && origin.front() == '?') origin = std::string_view();  // "http://host?x": no path
    }
  }
  const std::size_t question = origin.find('?');
  request.path = std::string(origin.substr(0, question));
  if (question != std::string_view::npos) request.query = std::string(origin.substr(question + 1));
  for (const auto& field : req) request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  request.body = std::move(req.body());
  request.remoteAddress = address_;
  headRequest_ = request.method == "HEAD";
  // req refers into the parser, so everything needed later, such as keepAlive_ and version10_, is
  // copied out before this.
  parser_.reset();
  // Refuses targets without a path, such as "*" or the host:port of CONNECT.
  if (request.path.empty() || request.path.front() != '/') {
    HttpResponse bad = HttpResponse::Text(400, "Bad request target\n");
    bad.close = true;
    return Send(std::move(bad));
  }
  auto self = shared_from_this();
  // Answers given on this loop's thread (the bundles) are sent at once; others are handed over.
  front_.Dispatch(request, [self](HttpResponse response) {
    asio::dispatch(self->socket_.get_executor(),
                   [self, response = std::move(response)]() mutable { self->Send(std::move(response)); });
  });
}

void HttpConnection::Send(HttpResponse response) {
  // The connection may have been stopped while the handler worked; its answer is then dropped.
  if (phase_ != Phase::Handling) return;
  phase_ = Phase::Writing;
  closeAfter_ = response.close || !keepAlive_;
  out_.clear();
  out_ += "HTTP/1.1 " + std::to_string(response.status) + " " + HttpReason(response.status) + "\r\n";
  for (const auto& [name, value] : response.headers) out_ += name + ": " + value + "\r\n";
  // HEAD gets the length GET would have, although the body is left out below.
  out_ += "Content-Length: " + std::to_string(response.ContentLength()) + "\r\n";
  out_ += "Date: ";
  out_ += HttpDate();
  out_ += "\r\n";
  if (closeAfter_) {
    out_ += "Connection: close\r\n";
  } else if (version10_) {
    out_ += "Connection: keep-alive\r\n";
  }
  out_ += "\r\n";
  if (!headRequest_ && !response.file) out_ += response.body;
  file_ = headRequest_ ? nullptr : std::move(response.file);
  // An empty region would make SendHead() announce more data with MSG_MORE that does not follow,
  // holding the header back.
  if (file_ && file_->length == 0) file_.reset();
  fileSent_ = 0;
  outSent_ = 0;
  SendHead();
}

void HttpConnection::SendHead() {
  // Straight to the socket; only a full socket buffer makes it wait (with a deadline).
  const int flags = MSG_NOSIGNAL | (file_ ? MSG_MORE : 0);
  while (outSent_ < out_.size()) {
    const ssize_t n = ::send(socket_.native_handle(), out_.data() + outSent_, out_.size() - outSent_, flags);
    if (n > 0) {
      outSent_ += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Each time the socket fills up the time starts anew, so it limits a stall and not the whole
      // answer.
      SetDeadline(front_.limits().writeTime);
      socket_.async_wait(asio::ip::tcp::socket::wait_write, [self = shared_from_this()](const error_code& ec) {
        // Fail() sends its answer through here too, so both phases are valid.
        if (ec || (self->phase_ != Phase::Writing && self->phase_ != Phase::Failing)) return self->CloseNow();
        self->SendHead();
      });
      return;
    }
    return CloseNow();
  }
  if (phase_ == Phase::Failing) return CloseGracefully();
  if (file_) return SendFile();
  Sent();
}

void HttpConnection::SendFile() {
  while (fileSent_ < file_->length) {
    // Passing an offset leaves the descriptor's own position alone and lets a later call resume:
    // offset 800 with 50 sent continues at 850.
    off_t offset = static_cast<off_t>(file_->offset + fileSent_);
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(file_->length - fileSent_, kFileStepBytes));
    const ssize_t n = ::sendfile(socket_.native_handle(), file_->fd, &offset, want);
    if (n > 0) {
      fileSent_ += static_cast<std::uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      SetDeadline(front_.limits().writeTime);
      socket_.async_wait(asio::ip::tcp::socket::wait_write, [self = shared_from_this()](const error_code& ec) {
        if (ec || self->phase_ != Phase::Writing) return self->CloseNow();
        self->SendFile();
      });
      return;
    }
    // A failed socket, or a file that shrank under us: the client sees the answer cut short.
    return CloseNow();
  }
  file_.reset();
  Sent();
}

void HttpConnection::Sent() {
  // clear() would keep the capacity, and an idle connection would hold the memory of its largest
  // answer.
  if (out_.capacity() > 64 * 1024) std::string().swap(out_);
  if (closeAfter_) return CloseGracefully();
  NextRequest();
}

void HttpConnection::Fail(int status, const char* text) {
  // A second failure must not overwrite out_ while the first answer is being sent.
  if (phase_ == Phase::Failing || phase_ == Phase::Closing || phase_ == Phase::Closed) return;
  phase_ = Phase::Failing;
  ++readGeneration_;
  if (reading_) {
    error_code ec;
    socket_.cancel(ec);
    reading_ = false;
  }
  parser_.reset();
  // Where the bad request ends is unknown, so what follows it cannot be read as another request.
  buffer_.consume(buffer_.size());
  const std::string body = text;
  out_ = "HTTP/1.1 " + std::to_string(status) + " " + HttpReason(status) +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nDate: " + HttpDate() + "\r\nConnection: close\r\n\r\n" + body;
  file_.reset();
  outSent_ = 0;
  SendHead();
}

void HttpConnection::CloseGracefully() {
  phase_ = Phase::Closing;
  error_code ec;
  // Ends our direction only. Closing with unread input can make TCP reset the connection and lose
  // the answer before the client has read it, so Drain() first discards what still arrives, for at
  // most lingerTime.
  socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
  buffer_.consume(buffer_.size());
  SetDeadline(front_.limits().lingerTime);
  Drain();
}

void HttpConnection::Drain() {
  reading_ = true;
  const unsigned generation = ++readGeneration_;
  socket_.async_read_some(buffer_.prepare(kReadBytes),
                          [self = shared_from_this(), generation](const error_code& ec, std::size_t) {
                            if (generation != self->readGeneration_) return;
                            self->reading_ = false;
                            if (ec || self->phase_ != Phase::Closing) return self->CloseNow();
                            self->Drain();
                          });
}

void HttpConnection::CloseNow() {
  if (phase_ == Phase::Closed) return;
  Stop();
}

// The deadline moves with every request; the timer is only set again when the deadline
// comes earlier than the time it is set for, and a timer that fires early sets itself again.
void HttpConnection::SetDeadline(std::chrono::milliseconds after) {
  deadline_ = Clock::now() + after;
  // Say the timer is set for 60 s and a first byte at 5 s allows 10 s more: 15 is earlier, so the
  // timer is set again. If the next deadline is 66, the timer still fires at 15 and then moves
  // itself to 66.
  if (timerArmed_ && armedAt_ <= deadline_) return;
  Arm();
}

void HttpConnection::Arm() {
  armedAt_ = deadline_;
  timerArmed_ = true;
  const unsigned generation = ++deadlineGeneration_;
  timer_.expires_at(armedAt_);
  timer_.async_wait([self = shared_from_this(), generation](const error_code& ec) {
    if (ec || generation != self->deadlineGeneration_) return;
    self->timerArmed_ = false;
    // A request is being handled; the next SetDeadline() sets the timer again because timerArmed_
    // is now false.
    if (self->deadline_ == Clock::time_point::max()) return;
    if (Clock::now() < self->deadline_) return self->Arm();
    self->OnDeadline();
  });
}

void HttpConnection::OnDeadline() {
  switch (phase_) {
    case Phase::Idle:
      return CloseNow();
    case Phase::Header:
    case Phase::Body:
      return Fail(408, "Request took too long\n");
    case Phase::Writing:
    case Phase::Failing:
    case Phase::Closing:
      // Part of an answer may already be out, so no error answer can follow.
      return CloseNow();
    case Phase::Handling:
    case Phase::Closed:
      return;
  }
}

}  // namespace arbook
