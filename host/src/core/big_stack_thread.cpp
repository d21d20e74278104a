/*
 * Starts a pthread whose stack is set to 8u << 20 bytes, runs the callable there, and joins it
 * before returning. As a result, the callable and everything it captures by reference stay alive
 * for the whole run.
 */
#include "core/big_stack_thread.hpp"

#include <pthread.h>

namespace veltra {
namespace {

constexpr std::size_t stack_size = 8u << 20;

void* trampoline(void* arg) {
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}

}  // namespace

bool run_on_big_stack(const std::function<void()>& work) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attr, stack_size) == 0 &&
                       pthread_create(&thread, &attr, &trampoline, const_cast<std::function<void()>*>(&work)) == 0;
  // The attributes are destroyed whether or not the thread started.
  pthread_attr_destroy(&attr);
  if (!started) return false;
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace veltra
