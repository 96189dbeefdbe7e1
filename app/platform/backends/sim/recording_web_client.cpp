/*
 * Notes the method and address of each request before handing it to the inner client, whose result
 * is returned unchanged; a request is therefore on record even if it fails.
 */
#include "platform/backends/sim/recording_web_client.h"

namespace arbook {

WebRequestPtr RecordingWebClient::Head(const std::string& url) {
  calls_.push_back({WebMethod::Head, url});
  return inner_.Head(url);
}

WebRequestPtr RecordingWebClient::Get(const std::string& url) {
  calls_.push_back({WebMethod::Get, url});
  return inner_.Get(url);
}

WebRequestPtr RecordingWebClient::GetToFile(const std::string& url, const std::string& path) {
  // Recorded like a plain Get; the destination path is not kept.
  calls_.push_back({WebMethod::Get, url});
  return inner_.GetToFile(url, path);
}

WebRequestPtr RecordingWebClient::PostForm(const std::string& url, const FormFields& fields) {
  calls_.push_back({WebMethod::Post, url});
  return inner_.PostForm(url, fields);
}

}  // namespace arbook
