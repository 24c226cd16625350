// A program for the tests of the fault tracer: it performs the file
// operations its arguments name, one after the other, on one descriptor, and
// prints what each returned (the value, or -errno), one a line.
//   open:PATH  open for reading      create:PATH  create for writing
//   read  write:TEXT  fstat  close   signal: raise SIGUSR1 with a handler set,
//                                    print 1 when the handler ran
//   throw:TEXT  throw std::runtime_error(TEXT), which nobody catches (for the
//               static programs' terminate handler)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

volatile sig_atomic_t handled = 0;

void Handle(int) { handled = 1; }

long Outcome(long result) { return result < 0 ? -errno : result; }

}  // namespace

int main(int argc, char** argv) {
  int fd = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string step = argv[i];
    const std::string operand = step.substr(step.find(':') + 1);
    long result = 0;
    if (step.starts_with("open:")) {
      result = Outcome(fd = ::open(operand.c_str(), O_RDONLY | O_CLOEXEC));
    } else if (step.starts_with("create:")) {
      result = Outcome(fd = ::open(operand.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    } else if (step == "read") {
      char buffer[4096];
      result = Outcome(::read(fd, buffer, sizeof buffer));
    } else if (step.starts_with("write:")) {
      result = Outcome(::write(fd, operand.data(), operand.size()));
    } else if (step == "fstat") {
      struct stat info;
      result = Outcome(::fstat(fd, &info));
    } else if (step == "close") {
      result = Outcome(::close(fd));
    } else if (step == "signal") {
      struct sigaction action = {};
      action.sa_handler = Handle;
      ::sigaction(SIGUSR1, &action, nullptr);
      ::raise(SIGUSR1);
      result = handled;
    } else if (step.starts_with("throw:")) {
      throw std::runtime_error(operand);
    } else {
      return 2;
    }
    std::printf("%ld\n", result);
  }
  return 0;
}
