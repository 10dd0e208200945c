#include "tests/e2e/tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace vk {
namespace {

bool Listed(const std::vector<int>& streams, int stream) {
  return std::find(streams.begin(), streams.end(), stream) != streams.end();
}

// Whether the options give the variable ("NAME=value") a value of their own.
bool Replaced(const ToolOptions& options, std::string_view variable) {
  const std::string_view name = variable.substr(0, variable.find('=') + 1);
  return std::any_of(options.environment.begin(), options.environment.end(),
                     [name](const std::string& own) { return own.starts_with(name); });
}

// In the child: each standard stream is the given descriptor, the pipe
// nobody reads, or closed.
void SetStream(const ToolOptions& options, int stream, int source, int unread) {
  if (Listed(options.closedStreams, stream)) {
    close(stream);
  } else {
    dup2(Listed(options.unreadStreams, stream) ? unread : source, stream);
  }
}

// Reads both pipes to their ends, whichever has something, so that a full
// pipe never holds the tool up.
void DrainBoth(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* texts[2] = {&out, &err};
  int open = 2;
  char buffer[4096];
  while (open > 0 && poll(fds, 2, -1) >= 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ToolProcess::ToolProcess(const std::filesystem::path& directory, const ToolOptions& options) {
  int outPipe[2];
  int errPipe[2];
  int unreadPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0 || pipe(unreadPipe) != 0) {
    throw std::runtime_error("pipe");
  }
  close(unreadPipe[0]);
  const std::string tool = e2e::ToolPath().string();
  std::vector<std::string> argvText{tool};
  argvText.insert(argvText.end(), options.args.begin(), options.args.end());
  // Built before the fork, which leaves the child only calls that do not allocate.
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environmentText = options.environment;
  std::vector<char*> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!Replaced(options, *variable)) environment.push_back(*variable);
  }
  for (std::string& variable : environmentText) environment.push_back(variable.data());
  environment.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    setsid();  // no controlling terminal: no screen, no key waits
    // As from a shell, whatever the test runner ignores: a write into a pipe
    // nobody reads raises SIGPIPE unless the tool itself says otherwise.
    ::signal(SIGPIPE, SIG_DFL);
    if (options.addressSpaceLimit != 0) {
      const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (options.fileSizeLimit != 0) {
      const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
      ::signal(SIGXFSZ, SIG_IGN);  // kept across exec: the write fails instead
    }
    const int devNull = open("/dev/null", O_RDONLY);
    SetStream(options, 0, devNull, -1);
    SetStream(options, 1, outPipe[1], unreadPipe[1]);
    SetStream(options, 2, errPipe[1], unreadPipe[1]);
    // As from a shell: nothing of the test process leaks into the tool, so
    // its first file gets descriptor 3.
    close_range(3, ~0U, 0);
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (options.hangGuardSeconds != 0) alarm(options.hangGuardSeconds);  // kept across exec
    execve(tool.c_str(), argv.data(), environment.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  close(unreadPipe[1]);
  outFd_ = outPipe[0];
  errFd_ = errPipe[0];
}

ToolProcess::~ToolProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

void ToolProcess::signal(int number) const {
  if (pid_ > 0) kill(pid_, number);
}

e2e::ToolRun ToolProcess::wait() {
  e2e::ToolRun run;
  DrainBoth(std::exchange(outFd_, -1), std::exchange(errFd_, -1), run.out, run.err);
  int status = 0;
  waitpid(std::exchange(pid_, -1), &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace vk
