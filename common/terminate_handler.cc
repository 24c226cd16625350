// The static programs' last words for an exception that nobody catches (in
// practice std::bad_alloc) and for any other call of std::terminate. It stands
// in for the C++ runtime's own handler of that name, which names the
// exception's type through the demangler: linked statically, that handler
// alone carries the demangler into every program, pages a run never needs.
// Built only into the static programs, and on its own (standard error through
// the C library), since a program may link nothing else of ours.
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  static bool entered = false;  // a throw from what() comes back here
  if (!entered) {
    entered = true;
    if (std::exception_ptr current = std::current_exception()) {
      const char* what = "an exception that is no std::exception";
      try {
        std::rethrow_exception(current);
      } catch (const std::exception& exception) {
        what = exception.what();
      } catch (...) {
      }
      std::fprintf(stderr, "terminate called after throwing: %s\n", what);
    } else {
      std::fputs("terminate called without an active exception\n", stderr);
    }
  }
  std::abort();
}

}  // namespace __gnu_cxx
