#include "platform/host.h"

#include <sstream>

namespace vk::platform {
namespace {

const Host*& Installed() {
  static const Host* installed = &NativeHost();
  return installed;
}

}  // namespace

const Host& TheHost() { return *Installed(); }

ScopedHost::ScopedHost(std::unique_ptr<Host> host)
    : host_(std::move(host)), previous_(Installed()) {
  Installed() = host_.get();
}

ScopedHost::~ScopedHost() { Installed() = previous_; }

std::string CompilerDescription() {
#if defined(__clang__)
  return "Clang " __clang_version__;
#elif defined(__GNUC__)
  std::ostringstream out;
  out << "GNU C++ " << __GNUC__ << "." << __GNUC_MINOR__ << "." << __GNUC_PATCHLEVEL__;
  return out.str();
#else
  return "unknown C++ compiler";
#endif
}

std::string BuildDateTime() {
  // __DATE__ is "Mmm dd yyyy" with a blank before a one-digit day: the log's form.
  return std::string(__DATE__) + " " + __TIME__;
}

}  // namespace vk::platform
