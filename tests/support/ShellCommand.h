#pragma once
// Runs a shell command for a test (the built executable as a child process) and keeps what it
// printed and how it ended:
//
//   const testsupport::CommandOutcome out = testsupport::RunShellCommand("grower --version 2>&1");
//   EXPECT_EQ(out.exitCode, 0) << out.output;
//
// `output` is the command's standard output (redirect inside the command to keep stderr too);
// `exitCode` is its exit status, or -1 when the shell could not be started or the command was
// ended by a signal.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testsupport {

struct CommandOutcome {
    int exitCode = -1;
    std::string output;
};

inline CommandOutcome RunShellCommand(const std::string& command) {
    CommandOutcome out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) out.output += buffer.data();
    const int status = ::pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

}  // namespace testsupport
