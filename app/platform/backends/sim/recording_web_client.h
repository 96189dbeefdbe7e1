#pragma once
// Sim observation of the web-request service (WebClient, services/web_request.h). The sim's
// web requests are the library backend's (libcurl against local servers); this client stands
// in front of it and records what the app asked for, so the driver and the tests can tell
// whether the app made a request at all.
// Implements:
//   - Head, Get, GetToFile and PostForm: recorded (method and address), then passed on;
//   - Poll and activeCount: passed on.
#include <string>
#include <vector>

#include "platform/services/web_request.h"

namespace arbook {

class RecordingWebClient final : public WebClient {
 public:
  struct Call {
    WebMethod method;
    std::string url;
  };

  // `inner` must outlive this client.
  explicit RecordingWebClient(WebClient& inner) : inner_(inner) {}

  WebRequestPtr Head(const std::string& url) override;
  WebRequestPtr Get(const std::string& url) override;
  WebRequestPtr GetToFile(const std::string& url, const std::string& path) override;
  WebRequestPtr PostForm(const std::string& url, const FormFields& fields) override;
  void Poll() override { inner_.Poll(); }
  std::size_t activeCount() const override { return inner_.activeCount(); }

  // Every request made through this client, in order.
  const std::vector<Call>& calls() const { return calls_; }

 private:
  WebClient& inner_;
  std::vector<Call> calls_;
};

}  // namespace arbook
