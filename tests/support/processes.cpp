/*
 * Forks child processes for tests and reads one counter the kernel keeps for the calling process.
 * Parent and child talk over pipes and treat end of file as a message, so each side closes the
 * ends it does not use. One kind of child sends back a string and is reaped before the call
 * returns; the other answers with one byte, then lives until its holder closes a pipe.
 */
#include "support/processes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace cvt::test {

// Runs `body` in a forked child and returns what it returned, or a line
// saying how the child died.
std::string inChild(const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        try {
            out = body();
        } catch (const std::exception& e) {
            out = std::string("unexpected exception: ") + e.what();
        }
        const char* p = out.data();
        size_t left = out.size();
        while (left > 0) {
            ssize_t n = ::write(fds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // Read to end of file before waiting: a child with more output than the pipe holds blocks in
    // write until it is read, so waiting first could hang both.
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return "child killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child exited with status " + std::to_string(WEXITSTATUS(status));
    return out;
}

FileHolder::FileHolder(const std::string& path, int flags)
{
    int ready[2];
    int release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only calls safe after a fork: it tells whether the file is open,
        // then waits for the end of the release pipe.
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        const char answer = fd >= 0 ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        ::close(ready[1]);
        char byte;
        // No byte is ever sent: read returns 0 once the last write end of the pipe is closed.
        while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    pid_ = pid;
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    // Stays 'n' if the child ends without answering; the read then returns 0, which also counts as
    // failure.
    char answer = 'n';
    ssize_t n;
    while ((n = ::read(ready[0], &answer, 1)) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    if (n != 1 || answer != 'y') {
        // A constructor that throws gets no destructor call, so the pipe end and the child are
        // cleaned up here.
        this->~FileHolder();
        throw std::runtime_error("the child could not open " + path);
    }
}

FileHolder::~FileHolder()
{
    if (release_ >= 0)
        ::close(release_);
    release_ = -1;
    if (pid_ > 0)
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    pid_ = -1;
}

uint64_t bytesDirtiedByThisProcess()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    uint64_t value = 0;
    // A line such as "write_bytes: 4096" splits into the name with its colon and the number.
    while (io >> name >> value)
        if (name == "write_bytes:")
            return value;
    throw std::runtime_error("no write_bytes in /proc/self/io");
}

}  // namespace cvt::test
