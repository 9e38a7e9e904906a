#pragma once

#include <functional>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `work` in a child process that is stopped after `seconds` and may write
// no file larger than a few megabytes, and answers its exit status: work that
// would wait for ever or fill the disk fails the test instead of hanging it.
// A signal that ends the child answers 128 and the signal's number (142: it waited).
// Only for a process without windows: a window test runs such work in a
// process of its own (fresh_process.h).
inline int boundedChild(const std::function<int()> &work, unsigned seconds)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit size {8 << 20, 8 << 20};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::alarm(seconds);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
