// The runner every end-to-end test starts the game with: what it reads back, and that nothing it
// starts outlives it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "e2e/Run.h"

namespace sw::e2e {
namespace {

// Gone, or a zombie waiting for init to collect it: either way no longer running.
bool Running(pid_t pid) {
  if (::kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  return close == std::string::npos || text.substr(close + 2, 1) != "Z";
}

// Init collects an orphan a moment after its death; give it a few seconds.
bool StopsRunning(pid_t pid) {
  const test::Deadline deadline = test::After(std::chrono::seconds(5));
  while (Running(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(RunCommand, ReadsBothStreamsApartWhateverTheirSizeAndTheExitCode) {
  // Far more than a pipe holds on stderr before anything on stdout: reading one stream to its end
  // before the other would never finish.
  const Result r = RunCommand("head -c 300000 /dev/zero | tr '\\0' e >&2; echo out; exit 3");
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, std::string(300000, 'e'));
}

TEST(RunCommand, WhatACommandLeavesRunningIsKilledWhenItEnds) {
  const Result r = RunCommand("sleep 600 >/dev/null 2>&1 & echo $!");
  EXPECT_EQ(r.exitCode, 0);
  const pid_t left = std::stoi(r.out);
  EXPECT_TRUE(StopsRunning(left)) << "pid " << left;
}

TEST(RunCommand, ACommandPastItsDeadlineIsKilledWithAllItStartedAndFailsTheTest) {
  const std::string command = "sleep 600 & echo $!; echo waiting >&2; wait";
  Result r;
  EXPECT_NONFATAL_FAILURE(r = RunCommand(command, std::chrono::seconds(1)),
                          "killed after 1 s, still running: " + command);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.exitCode, -1);
  EXPECT_EQ(r.err, "waiting\n") << "what it said before is kept";
  const pid_t left = std::stoi(r.out);
  EXPECT_TRUE(StopsRunning(left)) << "pid " << left;
}

}  // namespace
}  // namespace sw::e2e
