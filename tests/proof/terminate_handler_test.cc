// A program that ends through std::terminate says why on standard error and
// aborts. The static programs carry our own handler (the runtime's would
// bring the demangler along); the dynamic builds keep the runtime's.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/test_support.h"

namespace zorbi {
namespace {

TEST(TerminateHandler, AnExceptionNobodyCatchesIsToldByItsTextAndAborts) {
  testing::TempDir folder;  // for a core file, where the host writes one
  testing::RunOptions options;
  options.working_directory = folder.path();
  const testing::RunResult run = testing::RunProgram(ZORBI_TRACER_PROBE_PATH, {"throw:no memory left"}, options);
  EXPECT_EQ(run.signal, SIGABRT);
#if ZORBI_STATIC_PROGRAMS
  EXPECT_EQ(run.standard_error, "terminate called after throwing: no memory left\n");
#else
  EXPECT_NE(run.standard_error.find("no memory left"), std::string::npos) << run.standard_error;
#endif
}

}  // namespace
}  // namespace zorbi
