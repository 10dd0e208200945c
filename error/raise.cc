// The standard raise helpers: each builds a record, launches it and returns
// the launch's result. All of them raise with severity 2 (error).
#include <utility>

#include "error/launch.h"

namespace vk {

namespace {

// Only records with this code are made defaultable by raiseDbcmdError.
constexpr uint16_t kGenCodeWorkareaNotInUse = 35;

// An operation that does not exist reports the argument list it was called
// with: for these subcodes a single list argument is taken over unchanged.
bool PassesListThrough(uint16_t subCode) {
  // Only these three subcodes unwrap a list; any other subcode keeps the arguments as given.
  return subCode == 1001 || subCode == 1004 || subCode == 1005;
}

std::vector<Value> BaseArgs(uint16_t subCode, std::vector<Value> args) {
  // For example, subcode 1001 with the one argument {1, 2} gives Args = 1, 2. Two arguments, or
  // one argument that is not an array, are kept unchanged.
  if (PassesListThrough(subCode) && args.size() == 1 && args.front().isArray()) {
    return std::move(args.front().items);
  }
  return args;
}

Error MakeBaseError(uint16_t genCode, uint16_t subCode, std::optional<std::string> description,
                    std::optional<std::string> operation, uint16_t osCode, unsigned flagWord,
                    std::vector<Value> args) {
  // makeRuntimeError does not fill Args, so the argument list is set afterwards.
  Error error = makeRuntimeError(kSeverityError, "BASE", genCode, subCode, std::move(description),
                                 std::move(operation), osCode, flagWord);
  error.Args = BaseArgs(subCode, std::move(args));
  return error;
}

}  // namespace

ErrorAction raiseBaseError(uint16_t genCode, uint16_t subCode,
                           std::optional<std::string> description,
                           std::optional<std::string> operation, std::vector<Value> args) {
  // The plain form raises with OS code 0 and flag word 0.
  return raiseBaseErrorExt(genCode, subCode, std::move(description), std::move(operation), 0, 0,
                           std::move(args));
}

ErrorAction raiseBaseErrorExt(uint16_t genCode, uint16_t subCode,
                              std::optional<std::string> description,
                              std::optional<std::string> operation, uint16_t osCode,
                              unsigned flagWord, std::vector<Value> args) {
  Error error = MakeBaseError(genCode, subCode, std::move(description), std::move(operation),
                              osCode, flagWord, std::move(args));
  return launchError(error);
}

Value raiseBaseErrorSubst(uint16_t genCode, uint16_t subCode,
                          std::optional<std::string> description,
                          std::optional<std::string> operation, std::vector<Value> args) {
  // kCanSubstitute is the only flag, so launchErrorSubst accepts whatever value the handler
  // returns, of any type.
  Error error = MakeBaseError(genCode, subCode, std::move(description), std::move(operation), 0,
                              kCanSubstitute, std::move(args));
  return launchErrorSubst(error);
}

ErrorAction raiseDbcmdError(uint16_t genCode, uint16_t subCode,
                            std::optional<std::string> description,
                            std::optional<std::string> operation) {
  // For example, genCode 35 gets kCanDefault, and a handler answering false yields Default; every
  // other code gets flag word 0.
  const unsigned flagWord = genCode == kGenCodeWorkareaNotInUse ? kCanDefault : 0;
  return raiseDbcmdErrorExt(genCode, subCode, std::move(description), std::move(operation),
                            flagWord);
}

ErrorAction raiseDbcmdErrorExt(uint16_t genCode, uint16_t subCode,
                               std::optional<std::string> description,
                               std::optional<std::string> operation, unsigned flagWord) {
  // DBCMD records carry OS code 0 and no argument list.
  Error error = makeRuntimeError(kSeverityError, "DBCMD", genCode, subCode, std::move(description),
                                 std::move(operation), 0, flagWord);
  return launchError(error);
}

ErrorAction raiseTermError(uint16_t genCode, uint16_t subCode,
                           std::optional<std::string> description,
                           std::optional<std::string> operation, uint16_t osCode,
                           unsigned flagWord) {
  // TERM records keep the caller's OS code and flag word as given.
  Error error = makeRuntimeError(kSeverityError, "TERM", genCode, subCode, std::move(description),
                                 std::move(operation), osCode, flagWord);
  return launchError(error);
}

}  // namespace vk
