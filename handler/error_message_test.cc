/*
 * Table-driven checks of ERRORMESSAGE over severity, subsystem, subcode, description, file name
 * and operation. The cases cover all-blank names, the choice of file name over operation, the file
 * name kept untrimmed, and the limits of severity and subcode. A second test checks that
 * OsErrorSuffix appears only for a non-zero code.
 */
#include "handler/error_message.h"

#include <gtest/gtest.h>

#include <string>

namespace vk {
namespace {

struct MessageCase {
  const char* what;
  uint16_t severity;
  const char* subSystem;
  uint16_t subCode;
  const char* description;
  const char* fileName;
  const char* operation;
  const char* message;
};

// Fills only the fields ERRORMESSAGE reads; everything else keeps its default.
Error RecordOf(const MessageCase& c) {
  Error error;
  error.Severity = c.severity;
  error.SubSystem = c.subSystem;
  error.SubCode = c.subCode;
  error.Description = c.description;
  error.FileName = c.fileName;
  error.Operation = c.operation;
  return error;
}

TEST(ErrorMessageTest, BuildsTheOneLineMessage) {
  // " zo.dbf " is not blank, so it stays untrimmed and ": " gains a third blank. An empty
  // description still leaves its two blanks before ": SET". Subcode 65535 is the top of the
  // uint16_t range.
  const MessageCase cases[] = {
      {"missing table", 2, "DBFNTX", 1001, "Open error", "zo.dbf", "",
       "Error DBFNTX/1001  Open error: zo.dbf"},
      {"work area not in use", 2, "DBCMD", 2001, "Workarea not in use", "", "DBGOTOP",
       "Error DBCMD/2001  Workarea not in use: DBGOTOP"},
      {"missing field", 2, "BASE", 1003, "Variable does not exist", "", "AUTO",
       "Error BASE/1003  Variable does not exist: AUTO"},
      {"blank file name gives way to the operation", 2, "DBCMD", 2001, "Workarea not in use", "   ",
       "DBGOTOP", "Error DBCMD/2001  Workarea not in use: DBGOTOP"},
      {"file name wins over the operation", 2, "DBFNTX", 1001, "Open error", "zo.dbf", "DBUSEAREA",
       "Error DBFNTX/1001  Open error: zo.dbf"},
      {"neither file nor operation", 2, "BASE", 1001, "Argument error", "", "",
       "Error BASE/1001  Argument error"},
      {"blank operation counts as none", 2, "BASE", 1001, "Argument error", " ", "  ",
       "Error BASE/1001  Argument error"},
      {"file name kept as given", 2, "DBFNTX", 1001, "Open error", " zo.dbf ", "",
       "Error DBFNTX/1001  Open error:  zo.dbf "},
      {"empty description keeps its two blanks", 2, "BASE", 0, "", "", "SET",
       "Error BASE/0  : SET"},
      {"severity 1 is a warning", 1, "TERM", 2, "Print error", "", "",
       "Warning TERM/2  Print error"},
      {"severity 0 is a warning", 0, "BASE", 65535, "x", "", "", "Warning BASE/65535  x"},
      {"empty subsystem", 3, "", 5, "Zero divisor", "", "", "Error /5  Zero divisor"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(ops::ERRORMESSAGE(RecordOf(c)), c.message) << c.what;
  }
}

// A default record has OsCode 0, so it gets no suffix.
TEST(ErrorMessageTest, OsSuffixOnlyForARecordWithACode) {
  Error error;
  EXPECT_EQ(OsErrorSuffix(error), "");
  error.OsCode = 2;
  EXPECT_EQ(OsErrorSuffix(error), "(DOS Error 2)");
  error.OsCode = 65535;
  EXPECT_EQ(OsErrorSuffix(error), "(DOS Error 65535)");
}

}  // namespace
}  // namespace vk
