// The verifier's child process: nothing of the worker's environment reaches it, and a child
// that hangs is killed with everything it started.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>

#include "boards/Verifier.h"

namespace sw::boards {
namespace {

ChildLimits Quick(double seconds = 10) {
  ChildLimits l;
  l.wallSeconds = seconds;
  l.memoryMiB = 0;  // the sanitizers reserve more address space than any limit here
  return l;
}

TEST(Child, GetsOnlyPathAndNoInput) {
  ::setenv("STARWAKE_BOARDS_CHILD_TEST", "secret", 1);
  const ChildResult env = RunChild({"/usr/bin/env"}, Quick());
  EXPECT_EQ(env.exitCode, 0);
  EXPECT_EQ(env.out, "PATH=/usr/bin:/bin\n");
  const ChildResult input = RunChild({"/bin/cat"}, Quick());
  EXPECT_EQ(input.exitCode, 0);
  EXPECT_EQ(input.out, "");
}

TEST(Child, ItsExitAndOutputAreItsOwn) {
  const ChildResult r = RunChild({"/bin/sh", "-c", "echo one; echo two >&2; exit 3"}, Quick());
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "one\n");
}

TEST(Child, AHangingChildAndItsOwnChildrenAreKilledAtTheDeadline) {
  // The grandchild holds stdout open: only killing the group ends the wait.
  const ChildResult r = RunChild({"/bin/sh", "-c", "sleep 30 & sleep 30"}, Quick(0.3));
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.exitCode, -1);
  EXPECT_EQ(r.signal, SIGKILL);
  EXPECT_LT(r.seconds, 10);
}

TEST(Child, OutputPastTheLimitIsDropped) {
  ChildLimits l = Quick();
  l.maxOutput = 10;
  const ChildResult r = RunChild({"/bin/sh", "-c", "echo 0123456789abcdef"}, l);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "0123456789");
}

TEST(Child, AStopKillsIt) {
  std::atomic<bool> stop{true};
  const ChildResult r = RunChild({"/bin/sh", "-c", "sleep 30"}, Quick(), &stop);
  EXPECT_TRUE(r.stopped);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.signal, SIGKILL);
}

TEST(Child, AProgramThatCannotStartIsAFailure) {
  const ChildResult r = RunChild({"/nonexistent/starwake"}, Quick());
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.exitCode, 1);
  EXPECT_NE(r.exitCode, 2);
}

}  // namespace
}  // namespace sw::boards
