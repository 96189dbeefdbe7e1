// Per-frame cost of an idle scene: objects whose components have empty per-frame hooks,
// against the physical floor, a plain loop making the same number of virtual calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/ratio.h"
#include "platform/engine/engine.h"

namespace {

using namespace arbook;

class Idle : public Component {
 protected:
  void OnFrame() override { benchmark::ClobberMemory(); }
  void OnLateFrame() override { benchmark::ClobberMemory(); }
};

// The floor: the same virtual calls through a flat array of pointers. The bodies are kept
// out of line so the compiler cannot turn the calls into inlined code the engine never gets.
struct Plain {
  virtual ~Plain() = default;
  virtual void Frame() = 0;
  virtual void Late() = 0;
};
struct PlainIdle : Plain {
  [[gnu::noinline]] void Frame() override { benchmark::ClobberMemory(); }
  [[gnu::noinline]] void Late() override { benchmark::ClobberMemory(); }
};

void BuildScene(Engine& engine, int objects) {
  Object* root = engine.CreateObject("root");
  for (int i = 0; i < objects; ++i) engine.CreateObject("o", root)->AddComponent<Idle>();
  engine.Step(1.0f / 60);  // first frames done
}

double EngineFrameSeconds(int objects, int frames) {
  Engine engine;
  if (objects > 0) BuildScene(engine, objects);
  return bench::MedianSeconds(9, [&] {
    for (int f = 0; f < frames; ++f) engine.Step(1.0f / 60);
  }) / frames;
}

double PlainFrameSeconds(int objects, int frames) {
  std::vector<std::unique_ptr<Plain>> items;
  for (int i = 0; i < objects; ++i) items.push_back(std::make_unique<PlainIdle>());
  std::vector<Plain*> list;
  for (auto& p : items) list.push_back(p.get());
  return bench::MedianSeconds(9, [&] {
    for (int f = 0; f < frames; ++f) {
      for (Plain* p : list) p->Frame();
      for (Plain* p : list) p->Late();
    }
  }) / frames;
}

void BM_EngineFrame(benchmark::State& state) {
  Engine engine;
  BuildScene(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) engine.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) {
    benchmark::RunSpecifiedBenchmarks();
    return 0;
  }
  bool ok = true;
  for (int n : {1000, 10000}) {
    const int frames = n == 1000 ? 2000 : 200;
    double ours = EngineFrameSeconds(n, frames);
    double floor = PlainFrameSeconds(n, frames);
    double perCall = ours / (2.0 * n) * 1e9;
    bench::PrintPair("frame with " + std::to_string(n) + " idle objects", ours * 1e6, "plain virtual loop",
                     floor * 1e6, "us");
    std::printf("%-40s %.2f ns per callback\n", "", perCall);
    ok &= bench::Ratio("frame_loop_" + std::to_string(n) + "_vs_virtual_loop", ours / floor, "<=", 3);
    ok &= bench::Ratio("frame_loop_" + std::to_string(n) + "_ns_per_callback", perCall, "<=", 20);
  }
  double empty = EngineFrameSeconds(0, 20000);
  bench::PrintPair("frame with nothing to do", empty * 1e6, "goal", 2.0, "us");
  ok &= bench::Ratio("frame_loop_empty_us", empty * 1e6, "<=", 2);
  return 0;
}
