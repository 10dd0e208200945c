#include "fs/file_name.h"

#include "settings/settings.h"

namespace vk {
namespace {

constexpr size_t kMaxMergedName = 254;

// Only the ASCII letters change case: the code page has no case tables of its
// own, so national letters (bytes 128-255) pass through untouched.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// caseSetting: 1 lower, 2 upper, anything else leaves the text alone.
void MapCase(std::string& text, size_t begin, size_t end, int32_t caseSetting) {
  if (caseSetting != 1 && caseSetting != 2) return;
  for (size_t i = begin; i < end; ++i) {
    text[i] = caseSetting == 1 ? LowerAscii(text[i]) : UpperAscii(text[i]);
  }
}

// Trailing: the space alone. Leading: any white space.
void Trim(std::string& text) {
  size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  size_t begin = text.find_first_not_of(" \t\r\n");
  text.erase(0, begin == std::string::npos ? text.size() : begin);
}

bool IsDirectoryEnd(char c) { return c == '\\' || c == '/' || c == ':'; }

void AppendLimited(std::string& result, std::string_view text) {
  if (result.size() >= kMaxMergedName) return;
  result.append(text.substr(0, kMaxMergedName - result.size()));
}

}  // namespace

std::string ConvertFileName(std::string_view name, bool allowTrim) {
  const Settings& settings = TheSettings();
  std::string result(name);
  if (allowTrim && settings.FileNameTrim) Trim(result);

  const char separator = settings.PathSeparator;
  if (separator != '\\') {
    for (char& c : result) {
      if (c == '\\') c = separator;
    }
  }

  // Only the separator ends the directory part; in C:ZO.DBF everything is base name.
  size_t last = result.rfind(separator);
  size_t baseBegin = last == std::string::npos ? 0 : last + 1;
  MapCase(result, baseBegin, result.size(), settings.FileNameCase);
  MapCase(result, 0, baseBegin, settings.DirNameCase);
  return result;
}

FileNameParts SplitFileName(std::string_view name) {
  FileNameParts parts;
  if (name.empty()) return parts;

  std::string_view rest = name;
  size_t last = name.find_last_of("\\/:");
  if (last != std::string_view::npos) {
    parts.path = std::string(name.substr(0, last + 1));
    rest = name.substr(last + 1);
  }

  // A leading dot with no other dot (".dbf") is base name, not an extension.
  size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos && dot != 0) {
    parts.name = std::string(rest.substr(0, dot));
    parts.extension = std::string(rest.substr(dot));
  } else if (!rest.empty()) {
    parts.name = std::string(rest);
  }

  if (parts.path) {
    size_t colon = parts.path->find(':');
    if (colon != std::string::npos) parts.drive = parts.path->substr(0, colon + 1);
  }
  return parts;
}

std::string MergeFileName(const FileNameParts& parts) {
  std::string result;
  if (parts.path) AppendLimited(result, *parts.path);

  std::string_view name;
  if (parts.name) {
    name = *parts.name;
    if (!name.empty() && IsDirectoryEnd(name.front())) name.remove_prefix(1);
  }

  if (!result.empty() && (parts.name || parts.extension) && !IsDirectoryEnd(result.back())) {
    AppendLimited(result, "\\");
  }
  if (parts.name) AppendLimited(result, name);
  if (parts.extension) {
    if (!parts.extension->empty() && parts.extension->front() != '.') AppendLimited(result, ".");
    AppendLimited(result, *parts.extension);
  }
  return result;
}

}  // namespace vk
