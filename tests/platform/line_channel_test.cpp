// The line channels (debug log, diagnostics) are written by decoder and loader threads while
// a host or a test sets their sink: a sink set or cleared is never called after SetSink
// returns, and lines written meanwhile go to one sink or the other, never lost in between.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/engine/line_channel.h"

namespace arbook::test {
namespace {

struct Counted {
  std::atomic<bool> retired{false};
  std::atomic<int> lines{0};
  std::atomic<int> afterRetired{0};
};

TEST(LineChannelTest, ASinkReplacedWhileThreadsWriteIsNeverCalledAfterwards) {
  LineChannel channel;
  constexpr int kWriters = 4, kSwaps = 200;
  std::atomic<bool> stop{false};
  std::atomic<int> written{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&] {
      while (!stop.load()) {
        channel.Write("decoder: frame late");
        written.fetch_add(1);
      }
    });

  std::vector<std::unique_ptr<Counted>> sinks;
  int total = 0;
  for (int i = 0; i < kSwaps; ++i) {
    auto next = std::make_unique<Counted>();
    Counted* c = next.get();
    channel.SetSink([c](const std::string& line) {
      if (c->retired.load()) c->afterRetired.fetch_add(1);
      c->lines.fetch_add(static_cast<int>(line.size() > 0));
    });
    if (!sinks.empty()) sinks.back()->retired = true;
    sinks.push_back(std::move(next));
    // Each sink hears a line before the next replaces it, so writers are mid-line at every swap
    // however the threads are scheduled.
    while (c->lines.load() == 0) std::this_thread::yield();
  }
  channel.SetSink(nullptr);
  sinks.back()->retired = true;
  const int before = written.load();
  // Lines written with no sink go nowhere, and nothing calls a cleared sink.
  while (written.load() < before + 100) std::this_thread::yield();
  stop = true;
  for (std::thread& t : writers) t.join();

  for (const auto& s : sinks) {
    EXPECT_EQ(s->afterRetired.load(), 0);
    total += s->lines.load();
  }
  EXPECT_GE(total, kSwaps);
}

TEST(LineChannelTest, ASinkMayWriteToItsOwnChannelAndClearIt) {
  LineChannel channel;
  std::vector<std::string> seen;
  channel.SetSink([&](const std::string& line) {
    seen.push_back(line);
    if (line == "first") channel.Write("echo");
    if (line == "last") channel.SetSink(nullptr);
  });
  channel.Write("first");
  channel.Write("last");
  channel.Write("unheard");
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "echo", "last"}));
}

}  // namespace
}  // namespace arbook::test
