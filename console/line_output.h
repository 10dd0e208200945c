// Line output: QOUT writes on the screen as a console does, OUTSTD to the
// standard output, OutErr to the error output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace vk {

// The line terminator: "\r\n" while the console is active, "\n" otherwise.
std::string OsNewLine();
void SetConsoleLineEnding(bool active);  // console start and end

// Writes the text to the error output that the STDERR switch chooses
// (standard error without it), after showing pending screen changes. When
// that output is the terminal itself, the text is written on the screen as
// WriteAsConsole does, so that the screen knows every cell the terminal shows.
void OutErr(std::string_view text);

// The same, and on the screen too when the error output does not show there:
// words meant for the user and for whatever reads the error output.
void OutErrAndScreen(std::string_view text);

// Writes bytes on the screen at the cursor in the standard colour: bell is
// dropped, backspace steps back (to the end of the row above from column 0),
// CR returns, LF and CR LF start the next line, every other byte fills a
// cell and wraps at the right edge; below the last row the screen scrolls.
void WriteAsConsole(std::string_view bytes);

}  // namespace vk

namespace vk::ops {

// A line terminator, then the values' texts separated by single blanks, on
// the screen at the cursor (when setting 17, Console, is on), and into the
// alternate, extra and printer files while settings 18, 21 and 23 are on and
// those files are open.
void QOUT(const std::vector<Value>& values = {});

// The values' texts separated by single blanks to the standard output (drawn
// on the screen when that is the terminal, as OutErr does); no terminator.
void OUTSTD(const std::vector<Value>& values);

}  // namespace vk::ops
