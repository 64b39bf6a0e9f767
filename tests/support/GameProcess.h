#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/capability.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vc::test {

// How the real game binary is started in a child process.
struct GameProcessOptions {
    std::vector<std::string> arguments;
    // A test runner with root's file-access override is refused by file permissions like a
    // player would be (the override is dropped for the child and everything it runs).
    bool withoutFileAccessOverride = false;
    // Writes past this many bytes of one file fail (EFBIG), as they would on a full disk.
    std::optional<rlim_t> fileSizeLimit;
    // "NAME=value" entries added to (or replacing those of) the test's own environment.
    std::vector<std::string> environment;
    // Another of the built programs to run instead of the game (vortex-services).
    std::string program;
};

// The game binary built with the tests, running in a child process whose standard output and
// error come back here line by line.
class GameProcess {
public:
    explicit GameProcess(const GameProcessOptions& options) {
        std::vector<std::string> argv{options.program.empty() ? std::string(VC_GAME_BINARY) : options.program};
        argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
        std::vector<char*> pointers;
        pointers.reserve(argv.size() + 1);
        for (std::string& argument : argv) pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        std::vector<std::string> variables = options.environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view existing(*entry);
            const std::string_view name = existing.substr(0, existing.find('='));
            const bool replaced =
                std::any_of(options.environment.begin(), options.environment.end(),
                            [&](const std::string& given) { return given.starts_with(std::string(name) + "="); });
            if (!replaced) variables.emplace_back(existing);
        }
        std::vector<char*> environment;
        environment.reserve(variables.size() + 1);
        for (std::string& variable : variables) environment.push_back(variable.data());
        environment.push_back(nullptr);
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only calls that are safe between fork and exec from here on.
            ::dup2(fds[1], STDOUT_FILENO);
            ::dup2(fds[1], STDERR_FILENO);
            // No terminal to answer at, as under a script.
            const int nothing = ::open("/dev/null", O_RDONLY);
            if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
            if (options.withoutFileAccessOverride) {
                ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
                ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
                ::prctl(PR_CAPBSET_DROP, CAP_FOWNER, 0, 0, 0);
            }
            if (options.fileSizeLimit) {
                // Ignored signals stay ignored across exec: a write past the limit fails instead
                // of killing the game.
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::execve(pointers[0], pointers.data(), environment.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~GameProcess() {
        if (pid_ > 0 && !waited_) {
            Kill();
            Wait();
        }
        if (fd_ >= 0) ::close(fd_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return pid_ > 0 && fd_ >= 0; }

    // The next line the game printed, or nothing at the end of its output or after `limit`.
    std::optional<std::string> NextLine(std::chrono::milliseconds limit = std::chrono::seconds(120)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                text_ += line + "\n";
                return line;
            }
            if (fd_ < 0) return std::nullopt;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd wanted{fd_, POLLIN, 0};
            if (::poll(&wanted, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got <= 0) {
                ::close(fd_);
                fd_ = -1;
                if (!buffer_.empty()) buffer_ += '\n';
                continue;
            }
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Reads everything that is left.
    void Drain() {
        while (NextLine()) {
        }
    }

    void Kill() { Signal(SIGKILL); }
    void Signal(int signal) {
        if (pid_ > 0 && !waited_) ::kill(pid_, signal);
    }

    // The exit status, or 128 + the signal that ended it.
    int Wait() {
        if (pid_ <= 0) return -1;
        if (!waited_) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            waited_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return status_;
    }

    // Every line read so far.
    const std::string& Text() const { return text_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool waited_ = false;
    int status_ = -1;
    std::string buffer_;
    std::string text_;
};

}  // namespace vc::test
