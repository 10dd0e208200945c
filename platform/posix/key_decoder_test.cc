/*
 * Tests DecodeInput and TakeCursorReport with tables of byte strings. DecodeAll feeds a string to
 * the decoder again and again, as if the escape delay had run out, drops each consumed prefix and
 * keeps only the events; Keys reduces those events to key codes. Further tests pin down partial
 * against complete input, the dropping of overlong sequences, and the removal of cursor reports
 * from the buffer.
 */
#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk::platform {
namespace {

#define ESC "\x1b"

// Decodes every event of a byte string, as if no further byte followed.
std::vector<InputEvent> DecodeAll(std::string bytes) {
  std::vector<InputEvent> events;
  while (!bytes.empty()) {
    // With complete true, a cut-short sequence must be resolved, so NeedMore here is a failure.
    const DecodedInput d = DecodeInput(bytes, true);
    EXPECT_NE(d.status, DecodedInput::Status::NeedMore) << "input " << bytes;
    EXPECT_GT(d.consumed, 0u);
    // A zero consume would loop forever. The expectation above records the failure and this line
    // ends the loop.
    if (d.consumed == 0) break;
    if (d.status == DecodedInput::Status::Event) events.push_back(d.event);
    // The decoder reads only the front of its input, so the remainder is shifted to the front.
    bytes.erase(0, d.consumed);
  }
  return events;
}

std::vector<int> Keys(const std::string& bytes) {
  std::vector<int> keys;
  for (const InputEvent& e : DecodeAll(bytes)) {
    // -1000 is unlike every key code in the tables, negative function-key codes included, so a
    // mouse event shows up as a mismatch.
    keys.push_back(e.kind == InputKind::Key ? e.key : -1000);
  }
  return keys;
}

struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<int> keys;
};

class KeyDecoding : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoding, GivesTheToolsKeyCodes) {
  EXPECT_EQ(Keys(GetParam().bytes), GetParam().keys) << GetParam().name;
}

// The xterm modifier parameter is 1 plus the bits: 2 is Shift, 3 is Alt, 5 is Ctrl, 9 is Meta
// taken as Alt, and 8 is all three, where Alt wins. 6 is Ctrl+Shift, which gives a key only for
// Tab. A lone ESC [ is Esc consuming one byte, so the '[' follows as its own key.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyDecoding,
    ::testing::Values(
        KeyCase{"letters and digits", "aZ5", {'a', 'Z', '5'}},
        KeyCase{"enter is CR", "\r", {13}},
        KeyCase{"ctrl+j is LF", "\n", {10}},
        KeyCase{"tab", "\t", {9}},
        KeyCase{"DEL is backspace", "\x7f", {8}},
        KeyCase{"ctrl+h is backspace", "\x08", {8}},
        KeyCase{"ctrl+c is an ordinary key", "\x03", {3}},
        KeyCase{"ctrl+s and ctrl+d", "\x13\x04", {19, 4}},
        KeyCase{"ctrl+backslash is the break key", "\x1c", {256}},
        KeyCase{"ctrl+space gives nothing", std::string(1, '\0'), {}},
        KeyCase{"esc alone", ESC, {27}},
        KeyCase{"esc esc", ESC ESC, {27, 27}},
        KeyCase{"up down right left", ESC "[A" ESC "[B" ESC "[C" ESC "[D", {5, 24, 4, 19}},
        KeyCase{"application cursor keys", ESC "OA" ESC "OD", {5, 19}},
        KeyCase{"home end xterm", ESC "[H" ESC "[F" ESC "OH" ESC "OF", {1, 6, 1, 6}},
        KeyCase{"home end vt220", ESC "[1~" ESC "[4~" ESC "[7~" ESC "[8~", {1, 6, 1, 6}},
        KeyCase{"ins del pgup pgdn", ESC "[2~" ESC "[3~" ESC "[5~" ESC "[6~", {22, 7, 18, 3}},
        KeyCase{"F1-F4 ss3", ESC "OP" ESC "OQ" ESC "OR" ESC "OS", {28, -1, -2, -3}},
        KeyCase{"F1-F4 vt220", ESC "[11~" ESC "[12~" ESC "[13~" ESC "[14~", {28, -1, -2, -3}},
        KeyCase{"F5-F12", ESC "[15~" ESC "[17~" ESC "[18~" ESC "[19~" ESC "[20~" ESC "[21~" ESC
                "[23~" ESC "[24~",
                {-4, -5, -6, -7, -8, -9, -40, -41}},
        KeyCase{"linux console F1 F5", ESC "[[A" ESC "[[E", {28, -4}},
        KeyCase{"shift+tab", ESC "[Z", {271}},
        KeyCase{"shift arrows", ESC "[1;2A" ESC "[1;2D", {425, 424}},
        KeyCase{"ctrl arrows", ESC "[1;5A" ESC "[1;5B" ESC "[1;5C" ESC "[1;5D", {397, 401, 2, 26}},
        KeyCase{"alt arrows", ESC "[1;3A" ESC "[1;3C", {408, 413}},
        KeyCase{"meta counts as alt", ESC "[1;9A", {408}},
        KeyCase{"alt wins over ctrl and shift", ESC "[1;8A", {408}},
        KeyCase{"ctrl+shift arrows give nothing", ESC "[1;6A", {}},
        KeyCase{"modified home end", ESC "[1;5H" ESC "[1;2F", {29, 431}},
        KeyCase{"modified vt220 keys", ESC "[3;5~" ESC "[2;2~" ESC "[5;3~" ESC "[6;5~",
                {403, 428, 409, 30}},
        KeyCase{"modified F keys", ESC "[1;2P" ESC "[1;5Q" ESC "[15;3~" ESC "[24;2~",
                {-10, -21, -34, -43}},
        KeyCase{"modified F1 ss3 form", ESC "O2P", {-10}},
        KeyCase{"F11 F12 with ctrl and alt", ESC "[23;5~" ESC "[24;3~", {-44, -47}},
        KeyCase{"alt letters either case", ESC "a" ESC "C" ESC "z", {286, 302, 300}},
        KeyCase{"alt digits", ESC "0" ESC "1" ESC "9", {385, 376, 384}},
        KeyCase{"alt enter tab backspace", ESC "\r" ESC "\t" ESC "\x7f", {284, 421, 270}},
        KeyCase{"esc then punctuation", ESC "!", {27, '!'}},
        KeyCase{"esc [ alone is esc and [", ESC "[", {27, '['}},
        KeyCase{"esc O alone is alt+O", ESC "O", {280}},
        KeyCase{"unknown sequences give nothing", ESC "[99~" ESC "[?1;2c" ESC "[I", {}},
        KeyCase{"a late cursor report gives nothing", ESC "[12;40R" "x", {'x'}},
        KeyCase{"utf-8 box and accents as code page bytes", "\xe2\x94\x82\xc3\xa9", {0xB3, 0x82}},
        KeyCase{"utf-8 without a code page byte", "\xe2\x82\xac" "a", {'a'}},
        KeyCase{"stray continuation byte", "\x80" "b", {'b'}}));

struct MouseCase {
  const char* name;
  std::string bytes;
  MouseAction action;
  int row;
  int col;
};

class MouseDecoding : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseDecoding, GivesActionAndZeroBasedCell) {
  const auto events = DecodeAll(GetParam().bytes);
  ASSERT_EQ(events.size(), 1u) << GetParam().name;
  EXPECT_EQ(events[0].kind, InputKind::Mouse);
  EXPECT_EQ(events[0].mouse, GetParam().action);
  EXPECT_EQ(events[0].row, GetParam().row);
  EXPECT_EQ(events[0].col, GetParam().col);
}

// SGR reports give the 1-based column and then the row as decimals, with M for a press and m for a
// release. X10 reports give the button, column and row as single bytes, so '!' is position 0 and
// '#' is button 3, a release.
INSTANTIATE_TEST_SUITE_P(
    Table, MouseDecoding,
    ::testing::Values(MouseCase{"sgr left press", ESC "[<0;27;14M", MouseAction::LeftDown, 13, 26},
                      MouseCase{"sgr left release", ESC "[<0;27;14m", MouseAction::Release, 13, 26},
                      MouseCase{"sgr right press", ESC "[<2;1;1M", MouseAction::RightDown, 0, 0},
                      MouseCase{"sgr ctrl+left press", ESC "[<16;5;6M", MouseAction::LeftDown, 5, 4},
                      MouseCase{"sgr drag", ESC "[<32;80;25M", MouseAction::Move, 24, 79},
                      MouseCase{"x10 left press", ESC "[M !!", MouseAction::LeftDown, 0, 0},
                      MouseCase{"x10 release", ESC "[M#+%", MouseAction::Release, 4, 10}));

TEST(MouseDecoding, WheelAndMiddleButtonGiveNothing) {
  // 64 and 65 carry the wheel bit and 1 is the middle button. All three are consumed as Ignored.
  EXPECT_TRUE(DecodeAll(ESC "[<64;10;10M" ESC "[<65;10;10M" ESC "[<1;3;3M").empty());
}

TEST(PartialInput, WaitsForTheRestUnlessTheDelayRanOut) {
  // Each prefix is a valid start cut short. With complete false the decoder waits; with complete
  // true it must decide.
  for (const std::string prefix : {ESC, ESC "[", ESC "[1;5", ESC "O", ESC "[<0;10", "\xe2\x94"}) {
    EXPECT_EQ(DecodeInput(prefix, false).status, DecodedInput::Status::NeedMore) << prefix;
    EXPECT_NE(DecodeInput(prefix, true).status, DecodedInput::Status::NeedMore) << prefix;
  }
}

TEST(PartialInput, AnOverlongSequenceIsDropped) {
  // The 64-byte scan limit makes this malformed even though more bytes could follow, so it is
  // Ignored rather than NeedMore.
  const std::string junk = ESC "[" + std::string(100, '1');
  const DecodedInput d = DecodeInput(junk, false);
  EXPECT_EQ(d.status, DecodedInput::Status::Ignored);
  EXPECT_GT(d.consumed, 2u);
}

TEST(CursorReport, IsTakenOutOfTheInputAndTheRestStays) {
  // The report sits between ordinary bytes, and erasing it joins them. The 1-based 5;77 becomes
  // row 4, column 76.
  std::string buffer = "ab" ESC "[5;77R" "c";
  const auto position = TakeCursorReport(buffer);
  ASSERT_TRUE(position.has_value());
  EXPECT_EQ(position->row, 4);
  EXPECT_EQ(position->col, 76);
  EXPECT_EQ(buffer, "abc");
}

TEST(CursorReport, KeysAloneAreNoReport) {
  // ESC [A ends in A, not R, and ESC [12;4 is incomplete, so nothing is taken and the buffer stays
  // as it was.
  std::string buffer = ESC "[A" ESC "[12;4";
  EXPECT_FALSE(TakeCursorReport(buffer).has_value());
  EXPECT_EQ(buffer, ESC "[A" ESC "[12;4");
}

}  // namespace
}  // namespace vk::platform
