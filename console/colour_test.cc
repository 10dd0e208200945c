/*
 * Table-driven checks of ApplyColourString, each case starting from a fresh default table. Further
 * tests check that an empty string shrinks a longer table back to the five default slots, and that
 * the output of ColourString parses back to the same table.
 */
#include "console/colour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk {
namespace {

struct ColourCase {
  const char* text;
  ColourTable expected;
};

TEST(ColourString, SetsTheSlotsItNames) {
  const std::vector<ColourCase> cases = {
      {"W+/R", {0x4F, 0x70, 0x00, 0x00, 0x70}},
      {"W+/B", {0x1F, 0x70, 0x00, 0x00, 0x70}},
      {"w/n", {0x07, 0x70, 0x00, 0x00, 0x70}},
      {"N/W", {0x70, 0x70, 0x00, 0x00, 0x70}},
      {"BG/GR", {0x63, 0x70, 0x00, 0x00, 0x70}},
      {"RB+/N*", {0x8D, 0x70, 0x00, 0x00, 0x70}},
      {"+W/R", {0x4F, 0x70, 0x00, 0x00, 0x70}},
      {"*N/W", {0xF0, 0x70, 0x00, 0x00, 0x70}},
      {"15/1", {0x1F, 0x70, 0x00, 0x00, 0x70}},
      {"20/4", {0x44, 0x70, 0x00, 0x00, 0x70}},  // numbers modulo 16
      {" W + / R ", {0x4F, 0x70, 0x00, 0x00, 0x70}},
      {"W", {0x07, 0x70, 0x00, 0x00, 0x70}},      // no background: black
      {"I/X", {0x00, 0x70, 0x00, 0x00, 0x70}},    // accepted, no effect
      {",R/G", {0x07, 0x24, 0x00, 0x00, 0x24}},   // empty pair keeps slot 0; two pairs copy slot 1 to 4
      {"W/N,R/G,B/W", {0x07, 0x24, 0x71, 0x00, 0x24}},
      {"W/N,R/G,B/W,G/N", {0x07, 0x24, 0x71, 0x02, 0x70}},
      {"W/N,N/W,N/N,N/N,N/W,R/B", {0x07, 0x70, 0x00, 0x00, 0x70, 0x14}},
      {"", {0x07, 0x70, 0x00, 0x00, 0x70}},
  };
  for (const ColourCase& c : cases) {
    ColourTable table = DefaultColourTable();
    ApplyColourString(table, c.text);
    EXPECT_EQ(table, c.expected) << '"' << c.text << '"';
  }
}

TEST(ColourString, EmptyStringGivesTheFiveDefaultSlots) {
  // Six slots, so the test also shows that an empty string drops the slots past the fifth.
  ColourTable table = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  ApplyColourString(table, "");
  EXPECT_EQ(table, DefaultColourTable());
}

TEST(ColourString, TableWrittenBackReadsTheSame) {
  ColourTable table = DefaultColourTable();
  EXPECT_EQ(ColourString(table), "W/N,N/W,N/N,N/N,N/W");
  // Slots 2 to 4 are kept by the empty pairs, and the sixth pair grows the table to six slots. Six
  // pairs is not two or three, so slot 4 is not copied from slot 1.
  ApplyColourString(table, "W+/R*,GR+/BG,,,,RB/B");
  EXPECT_EQ(ColourString(table), "W+/R*,GR+/BG,N/N,N/N,N/W,RB/B");
  ColourTable again = DefaultColourTable();
  // A round trip: the written string, applied to a default table, must rebuild every slot.
  ApplyColourString(again, ColourString(table));
  EXPECT_EQ(again, table);
}

}  // namespace
}  // namespace vk
