// Compiled, not run: with ARBOOK_USE_RESULT it keeps the result and must compile; without it
// drops the result, which -Werror=unused-result must refuse.
#include "platform/engine/error_or.h"

namespace {
arbook::ErrorOr<int> Open() { return arbook::Error("no"); }
arbook::ErrorOr<void> Start() { return arbook::Ok(); }
}  // namespace

int main() {
#ifdef ARBOOK_USE_RESULT
  const auto opened = Open();
  const auto started = Start();
  return opened.ok() && started.ok() ? 0 : 1;
#else
  Open();
  Start();
  return 0;
#endif
}
