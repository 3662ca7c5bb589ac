#pragma once
// A copy of the game that is killed (SIGKILL) at a chosen moment: the flow runs in a child
// process, which reports one number back and then waits to be killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace testing_support {

// Runs flow in a child and kills the child as soon as flow has returned; gives what flow
// returned, or none when the child failed or reported nothing (a failed check inside flow counts).
inline std::optional<std::int64_t> runThenKill(const std::function<std::int64_t()>& flow) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::close(fds[0]);
    // Only the checks made in the child count: it inherits the test's earlier results.
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int earlier = result->total_part_count();
    std::int64_t value = flow();
    for (int i = earlier; i < result->total_part_count(); ++i)
      if (result->GetTestPartResult(i).failed()) ::_exit(1);
    if (::write(fds[1], &value, sizeof value) != sizeof value) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(fds[1]);
  std::int64_t value = 0;
  ssize_t got = ::read(fds[0], &value, sizeof value);
  ::close(fds[0]);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (got != sizeof value) {
    ADD_FAILURE() << "the killed copy failed before its report, status " << status;
    return std::nullopt;
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  return value;
}

}  // namespace testing_support
