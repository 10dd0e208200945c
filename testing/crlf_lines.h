// The lines of a text the tool wrote with CR LF line ends (error.log, the
// error output): split at every CR LF; the text after the last one comes last.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vk {

inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace vk
