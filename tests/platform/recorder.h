#pragma once
// A test double that records its callbacks, so a test compares the order with a list.
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace arbook::test {

struct Log {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
  void Clear() { lines.clear(); }
};

class Recorder : public Component {
 public:
  Recorder(Log* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  std::string field = "unset";
  std::string fieldAtCreate;
  std::function<void()> onFrame;

 protected:
  void OnCreate() override {
    fieldAtCreate = field;
    log_->Add(tag_ + ".create");
  }
  void OnFirstFrame() override { log_->Add(tag_ + ".first"); }
  void OnFrame() override {
    log_->Add(tag_ + ".frame");
    if (onFrame) onFrame();
  }
  void OnLateFrame() override { log_->Add(tag_ + ".late"); }
  void OnDestroy() override { log_->Add(tag_ + ".destroy"); }

 private:
  Log* log_;
  std::string tag_;
};

}  // namespace arbook::test
