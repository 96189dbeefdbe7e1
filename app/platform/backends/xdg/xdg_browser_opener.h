#pragma once
// Implements: BrowserOpener on a desktop. Hands an http(s) address to `xdg-open` as its one
// argument through posix_spawnp (no shell, so nothing in the address is interpreted) and
// reaps the child on a detached thread.
#include <string>

#include "platform/services/browser_opener.h"

namespace arbook::xdg {

class XdgBrowserOpener : public BrowserOpener {
 public:
  // `program` is looked up on PATH.
  explicit XdgBrowserOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  bool OpenUrl(const std::string& url) override;

 private:
  std::string program_;
};

}  // namespace arbook::xdg
