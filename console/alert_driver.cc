// Shows one alert box on the real terminal, for the terminal tests:
//
//   alert_driver [//SWITCH...] [-q TEXT]... [-l] [-c COLOUR] [-w SECONDS] MESSAGE [OPTION...]
//
// -q writes TEXT with QOUT before the box; -l takes MESSAGE as a list of
// lines separated by "|". After the console has ended, the result is printed
// to standard output as "result=N", or "result=NIL" when there is none.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/switches.h"
#include "console/alert.h"
#include "console/console.h"
#include "settings/settings.h"

namespace {

vk::Value ListOfLines(const std::string& text) {
  std::vector<vk::Value> lines;
  for (size_t start = 0;;) {
    const size_t bar = text.find('|', start);
    lines.push_back(vk::Value::Text(text.substr(start, bar == std::string::npos ? bar : bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return vk::Value::Array(std::move(lines));
}

}  // namespace

int main(int argc, char** argv) {
  vk::TheCommandLine() = vk::ParseCommandLine(std::vector<std::string>(argv, argv + argc));
  vk::ResetSettings();
  const std::vector<std::string>& args = vk::TheCommandLine().arguments;
  std::vector<std::string> before;
  bool list = false;
  vk::Value colour;
  vk::Value wait;
  size_t i = 0;
  for (; i < args.size() && args[i].size() == 2 && args[i][0] == '-'; ++i) {
    const char flag = args[i][1];
    if (flag == 'l') {
      list = true;
    } else if (i + 1 < args.size() && flag == 'q') {
      before.push_back(args[++i]);
    } else if (i + 1 < args.size() && flag == 'c') {
      colour = vk::Value::Text(args[++i]);
    } else if (i + 1 < args.size() && flag == 'w') {
      wait = vk::Value::Floating(std::atof(args[++i].c_str()), 10, 3);
    } else {
      std::fprintf(stderr, "alert_driver: unknown flag %s\n", args[i].c_str());
      return 2;
    }
  }
  std::vector<vk::Value> alertArgs;
  if (i < args.size()) {
    alertArgs.push_back(list ? ListOfLines(args[i]) : vk::Value::Text(args[i]));
    std::vector<vk::Value> options;
    for (++i; i < args.size(); ++i) options.push_back(vk::Value::Text(args[i]));
    alertArgs.push_back(vk::Value::Array(std::move(options)));
    alertArgs.push_back(colour);
    alertArgs.push_back(wait);
  }

  vk::ConsoleStart();
  for (const std::string& text : before) vk::ops::QOUT({vk::Value::Text(text)});
  const std::optional<int> result = vk::ops::ALERT(alertArgs);
  vk::ConsoleEnd();

  if (result) {
    std::printf("result=%d\n", *result);
  } else {
    std::printf("result=NIL\n");
  }
  return 0;
}
