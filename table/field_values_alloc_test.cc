// The per-record paths of the column swap allocate nothing beyond the Values
// they hand out: no temporary strings for names or number texts, and a text
// read into a value that already holds one reuses its storage. Counted by
// replacing the global allocation functions of this test binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "table/field_values.h"
#include "testing/test_table.h"

namespace {
size_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vk {
namespace {

class AllocationTest : public testing_fields::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    DbfBuilder("C C 20, N N 9.2, I N 5, D D 8, L L 1")
        .record({"a text of twenty....", "  -123.45", "  -42", "20240229", "T"})
        .writeTo("zo.dbf");
    open();
    // The first read loads the record; loading is not what is counted.
    (void)ReadName("C");
  }

  // Allocations made by one call.
  template <typename F>
  static size_t Count(F&& call) {
    const size_t before = allocations;
    call();
    return allocations - before;
  }
};

TEST_F(AllocationTest, NumbersDatesAndLogicalsAllocateNothing) {
  for (const char* name : {"N", "I", "D", "L"}) {
    Value value;
    EXPECT_EQ(Count([&] { value = ReadName(name); }), 0u) << name;
    EXPECT_EQ(Count([&] { StoreField(name, value); }), 0u) << name;
  }
}

TEST_F(AllocationTest, CharacterReadAllocatesOnlyItsText) {
  Value value;
  EXPECT_EQ(Count([&] { value = ReadName("C"); }), 1u);
  EXPECT_EQ(Count([&] { StoreField("C", value); }), 0u);
}

TEST_F(AllocationTest, CharacterReadIntoAValueHoldingATextReusesItsStorage) {
  FieldName field("C");
  Value value;
  ReadName(field, value);
  EXPECT_EQ(Count([&] { ReadName(field, value); }), 0u);
  EXPECT_EQ(value.text, "a text of twenty....");
  EXPECT_EQ(Count([&] { StoreField(field, value); }), 0u);
}

}  // namespace
}  // namespace vk
