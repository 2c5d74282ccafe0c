#pragma once
// Kill trials: a child process writes in a loop and is killed with SIGKILL at a chosen moment,
// so that a test can check what the writes left behind, as a crash or a power cut would.
//
//   const testsupport::KillTrial trial = testsupport::KillTrial::Run(
//       [&](const testsupport::KillTrial::Ack& ack) {
//           for (;;) { WriteTheNextValue(); ack(); }
//       },
//       3, std::chrono::microseconds(500));
//   ASSERT_TRUE(trial.killed);
//   // trial.acknowledged writes completed; the one in flight may or may not have landed.
//
// The child is a fork of the test process: `writer` runs there and calls ack() after each
// write it has completed. The parent waits for `acksBeforeKill` acknowledgements, then for
// `delay`, sends SIGKILL, reaps the child and counts every acknowledgement it sent. A writer
// that returns ends the child with exit code 0 (and a failed ack with 1): `killed` is then
// false, which the test reports as a failure of its own set-up.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

struct KillTrial {
    using Ack = std::function<void()>;

    int acknowledged = 0;  // writes the child reported complete before it died
    bool killed = false;   // it died of the SIGKILL

    static KillTrial Run(const std::function<void(const Ack&)>& writer, int acksBeforeKill,
                         std::chrono::microseconds delay = {}) {
        KillTrial trial;
        int acks[2];
        if (::pipe(acks) != 0) return trial;
        const pid_t child = ::fork();
        if (child < 0) {
            ::close(acks[0]);
            ::close(acks[1]);
            return trial;
        }
        if (child == 0) {
            ::close(acks[0]);
            const Ack ack = [fd = acks[1]] {
                const char done = 1;
                if (::write(fd, &done, 1) != 1) ::_exit(1);
            };
            writer(ack);
            ::_exit(0);  // never through the test framework's exit handlers
        }
        ::close(acks[1]);
        char done;
        while (trial.acknowledged < acksBeforeKill && ::read(acks[0], &done, 1) == 1) ++trial.acknowledged;
        if (delay.count() > 0) std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        trial.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        // What it sent between the last read and its death still counts.
        while (::read(acks[0], &done, 1) == 1) ++trial.acknowledged;
        ::close(acks[0]);
        return trial;
    }
};

}  // namespace testsupport
