#pragma once

#include <functional>

namespace veltra {

// Runs `work` on a new thread with an 8 MiB stack and waits for it. Returns false when the
// thread cannot be created; `work` has then not run.
bool run_on_big_stack(const std::function<void()>& work);

}  // namespace veltra
