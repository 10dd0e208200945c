// The tool as a Windows process: started in the directory with no console
// (as a run without a terminal), standard input from NUL, standard output
// and error into files of their own outside that directory.
#include <windows.h>

#include <stdexcept>

#include "testing/temp_dir.h"
#include "tests/e2e/run_tool.h"

namespace vk::e2e {
namespace {

// A path as the system takes it. A tree built on Linux names its files from
// the root; Wine shows the root as drive Z:.
std::string SystemPath(const std::filesystem::path& path) {
  std::string text = path.string();
  if (text.starts_with('/')) text = "Z:" + text;
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

std::string Quoted(const std::string& argument) { return '"' + argument + '"'; }

class InheritedFile {
 public:
  InheritedFile(const std::string& name, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    handle_ = CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + name);
  }
  ~InheritedFile() { CloseHandle(handle_); }
  InheritedFile(const InheritedFile&) = delete;
  InheritedFile& operator=(const InheritedFile&) = delete;
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

std::filesystem::path ToolPath() { return SystemPath(VESKARO_TOOL_PATH); }

std::string ToolSystem() { return "Windows"; }

std::string TextLines(std::string text) {
  std::string lines;
  for (const char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return lines;
}

ToolRun RunTool(const std::filesystem::path& directory, const std::vector<std::string>& args) {
  const TempDir streams;
  ToolRun run;
  {
    const InheritedFile in("NUL", GENERIC_READ, OPEN_EXISTING);
    const InheritedFile out(SystemPath(streams.at("out")), GENERIC_WRITE, CREATE_ALWAYS);
    const InheritedFile err(SystemPath(streams.at("err")), GENERIC_WRITE, CREATE_ALWAYS);

    const std::string program = ToolPath().string();
    std::string commandLine = Quoted(program);
    for (const std::string& arg : args) commandLine += ' ' + Quoted(arg);
    const std::string workDirectory = SystemPath(directory);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.handle();
    startup.hStdOutput = out.handle();
    startup.hStdError = err.handle();
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        DETACHED_PROCESS, nullptr, workDirectory.c_str(), &startup, &process)) {
      throw std::runtime_error("cannot start " + program);
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) run.exitCode = static_cast<int>(code);
    CloseHandle(process.hProcess);
  }
  run.out = streams.readFile("out");
  run.err = streams.readFile("err");
  return run;
}

}  // namespace vk::e2e
