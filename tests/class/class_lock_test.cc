// The class's lock within one process, as a server that serves many
// requests at once holds it: the host's lock belongs to the process, so the
// lock of our own in front of it is what makes two writers take turns.
#include "class/class_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

TEST(ClassLock, WithinOneProcessWritersTakeTurnsAndReadersShare) {
  TempDir root;
  const ClassFolder folder(root / "class");
  {
    // A reader of a class that does not exist holds nothing and makes nothing.
    const ClassLock reader(folder, LockMode::kShared);
    EXPECT_FALSE(reader.held());
    EXPECT_FALSE(FileExists(root / "class"));
  }

  std::atomic<bool> second_held{false};
  std::optional<ClassLock> first;
  first.emplace(folder, LockMode::kExclusive);
  ASSERT_TRUE(first->held());
  EXPECT_TRUE(FileExists(root / "class/class.lock"));
  std::thread second([&] {
    const ClassLock lock(folder, LockMode::kExclusive);
    second_held = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(second_held) << "a second writer got the lock while the first held it";
  first.reset();
  second.join();
  EXPECT_TRUE(second_held);

  const ClassLock reader(folder, LockMode::kShared);
  std::thread other_reader([&] {
    const ClassLock lock(folder, LockMode::kShared);
    EXPECT_TRUE(lock.held());
  });
  other_reader.join();  // never returns if readers do not share
}

}  // namespace
}  // namespace zorbi::testing
