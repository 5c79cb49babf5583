/*
 * Measures this process and runs child programs for the benchmarks. residentBytes and
 * processorMilliseconds read the kernel's figures for the calling process, runUntilFirstLine times
 * a child from its spawn to its first printed line, and median reduces repeated timings to one
 * figure. The functions share no state and may be called in any order. Each one throws
 * std::runtime_error when the system refuses the figure or the child.
 */
#include "support/process_stats.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillet::bench {

size_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) throw std::runtime_error("cannot read /proc/self/statm");
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    if (read != 2) throw std::runtime_error("unexpected /proc/self/statm");
    // statm counts pages, so the resident page count is scaled by the page size: 3000 pages of
    // 4096 bytes give 12,288,000 bytes.
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

double processorMilliseconds() {
    timespec used{};
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0)
        throw std::runtime_error("cannot read the process's processor time");
    // Two seconds and 500,000,000 nanoseconds give 2500.0 ms.
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

FirstLine runUntilFirstLine(const std::vector<std::string>& command,
                            const std::vector<std::string>& environment) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
        variables.emplace_back(*variable);
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int output[2];
    // Both ends are close-on-exec, so the child keeps only the copy made onto its standard output;
    // closing the parent's write end after the spawn lets read() see end of file if the child
    // exits without printing a line.
    if (::pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments = command;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // command must hold at least the program, and posix_spawn takes it as a path with no PATH
    // search.
    const std::string& program = command.front();

    // The clock starts before the spawn, so the figure includes creating the process.
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        throw std::runtime_error("cannot start " + program);
    }
    std::string line;
    char byte = 0;
    ssize_t got = 0;
    // One byte at a time, so nothing after the first line feed is consumed; got is still 1 only
    // when a line feed ended the loop, while end of file or an error leaves 0 or -1.
    while ((got = ::read(output[0], &byte, 1)) == 1 && byte != '\n')
        line.push_back(byte);
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ::close(output[0]);
    ::kill(child, SIGKILL);
    // The child is killed whether or not it has already exited, and waitpid reaps it so no zombie
    // is left behind.
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got != 1) throw std::runtime_error(program + " ended before it printed a line");
    return {elapsed, line};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For an even count this is the upper middle value: {1, 2, 3, 4} gives 3.
    return values[values.size() / 2];
}

}  // namespace quillet::bench
