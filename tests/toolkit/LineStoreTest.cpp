// The memo's line store at its block edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/LineStore.h"

using platform::LineStore;

namespace {

// Lines whose sizes land exactly on, just under and just over the end of a
// block, a line larger than a block, and empty lines between them.
TEST(LineStore, LinesAcrossBlockEdgesReadBackExactly) {
  const std::size_t Block = LineStore::BlockBytes;
  const std::vector<std::size_t> Sizes = {Block - 10, 10, 0, 1, Block - 1, 2, Block + 5, 0, 3, Block, 7};
  LineStore Store;
  std::vector<std::u16string> Lines;
  for (std::size_t I = 0; I < Sizes.size(); ++I) {
    Lines.emplace_back(Sizes[I], static_cast<char16_t>(u'a' + I));
    Store.Append(Lines.back());
  }
  ASSERT_EQ(Store.Count(), Lines.size());
  for (std::size_t I = 0; I < Lines.size(); ++I) EXPECT_TRUE(Store.Get(I) == Lines[I]) << "line " << I;
  EXPECT_EQ(Store.LongestLength(), Block + 5);
  EXPECT_EQ(Store.LongestIndex(), 6u);
}

TEST(LineStore, ManyLinesSpanSeveralIndexBlocks) {
  LineStore Store;
  const std::size_t N = LineStore::IndexBlockLines * 2 + 3;
  for (std::size_t I = 0; I < N; ++I) Store.Append(std::u16string(u"n") + std::u16string(I % 7, u'\u00e9'));
  ASSERT_EQ(Store.Count(), N);
  for (std::size_t I : {std::size_t{0}, LineStore::IndexBlockLines - 1, LineStore::IndexBlockLines, N - 1}) {
    EXPECT_EQ(Store.Get(I), std::u16string(u"n") + std::u16string(I % 7, u'\u00e9')) << "line " << I;
  }
}

TEST(LineStore, ClearReleasesEverythingAndStartsAgain) {
  LineStore Store;
  for (int I = 0; I < 1000; ++I) Store.Append(u"some text");
  EXPECT_GT(Store.AllocatedBytes(), 0u);
  Store.Clear();
  EXPECT_EQ(Store.Count(), 0u);
  EXPECT_EQ(Store.AllocatedBytes(), 0u);
  EXPECT_EQ(Store.LongestLength(), 0u);
  Store.Append(u"again");
  EXPECT_EQ(Store.Get(0), u"again");
}

} // namespace
