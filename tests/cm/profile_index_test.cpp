/*
 * Checks how an index text becomes a selected row: first the tokenizer on its own, then
 * ReadProfileIndex on whole texts built from recipes. A read returns the matching row's profile
 * number, 0 when the text is refused or no row matches, and -1 when its scratch block cannot be
 * had. Results are also left in the instance, so the tests inspect its fields after each read. The
 * fixture builds a new instance from its current settings and params for each Read, so a test
 * changes those first and reads afterwards.
 */
#include "cm/index/profile_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/memory_testing.h"
#include "cm/cm_fixtures.h"
#include "cm/cm_instance.h"
#include "cm/index/index_text.h"

namespace pzn {
namespace {

using testing::IndexRowRecipe;
using testing::IndexTableRecipe;
using testing::IndexTableText;

class ProfileIndex : public ::testing::Test {
 protected:
  CmSettings settings = testing::DefaultSettings();
  HalftoneParams params = testing::DefaultParams();
  CmInstance* instance = nullptr;

  void TearDown() override {
    if (instance != nullptr) {
      EXPECT_EQ(CmDelete(instance), RC_OK);
    }
  }
  // Replaces the held instance, so a pointer kept from an earlier call dangles. The new one is
  // built from settings and params as they are now, which is how a change between two reads takes
  // effect.
  CmInstance* Fresh() {
    if (instance != nullptr) CmDelete(instance);
    int32_t next;
    EXPECT_EQ(CmNew(&settings, &params, 0, &next, &instance), RC_OK);
    return instance;
  }
  // Reads the text from an exact-size copy, so a read past its end is a
  // memory error under AddressSanitizer.
  int32_t Read(const std::string& text) {
    Fresh();
    std::unique_ptr<uint8_t[]> copy(new uint8_t[text.size() + 1]);
    std::memcpy(copy.get(), text.data(), text.size());
    return ReadProfileIndex(instance, ResourceView::Bounded(copy.get(), text.size()));
  }
  int32_t Read(const IndexTableRecipe& recipe) { return Read(IndexTableText(recipe)); }
};

TEST(IndexText, NumbersAccumulateEveryCharacter) {
  // A minus sign anywhere negates the result, and other characters add their distance from '0'
  // without a digit check: "1A" is 1 * 10 + 17 = 27. Overflow wraps at 32 bits, so 4294967297,
  // which is 2^32 + 1, gives 1.
  const struct {
    const char* token;
    int32_t value;
  } cases[] = {{"123", 123}, {"1-2", -12}, {"-7", -7}, {"", 0}, {"1A", 27}, {"4294967297", 1}};
  for (const auto& c : cases) EXPECT_EQ(TokenNumber(c.token), c.value) << c.token;
}

TEST(IndexText, TokensCommentsAndLineEnds) {
  // The blank line after the first comment is swallowed along with the comment's own line end,
  // since "next" follows without an empty token in between.
  const std::string text = "  ab\tcd@note x\r\n\nnext 123@c\r\nlast @ gone\nend";
  IndexTextReader reader{ResourceView::Bounded(text.data(), text.size())};
  EXPECT_EQ(reader.NextToken(), "ab");
  EXPECT_EQ(reader.NextToken(), "cd");
  // The comment took its line end with it: the next token is on the next line.
  EXPECT_EQ(reader.NextToken(), "next");
  EXPECT_EQ(reader.NextToken(), "123");
  EXPECT_EQ(reader.NextToken(), "last");
  EXPECT_EQ(reader.NextToken(), "") << "'@' alone yields an empty token";
  EXPECT_EQ(reader.NextToken(), "end");
  EXPECT_EQ(reader.NextToken(), "");
  EXPECT_TRUE(reader.AtEnd());
}

TEST(IndexText, EmptyTokenAtLineEndUntilTheLineIsSkipped) {
  const std::string text = "a\r\nb";
  IndexTextReader reader{ResourceView::Bounded(text.data(), text.size())};
  // Reading a token stops in front of the line end and does not consume it, so a short line can be
  // asked for more columns without running into the next one.
  EXPECT_EQ(reader.NextToken(), "a");
  EXPECT_EQ(reader.NextToken(), "");
  EXPECT_EQ(reader.NextToken(), "");
  reader.SkipLine();
  EXPECT_EQ(reader.NextToken(), "b");
}

TEST(IndexText, NulAndByte26EndTheText) {
  for (const char end : {'\0', '\x1a'}) {
    // The end byte is appended as a character, so it sits inside the string and the view's size
    // still covers the bytes behind it. SkipLine must stop at it and not go on to "ef".
    const std::string text = std::string("ab") + end + "cd\r\nef";
    IndexTextReader reader{ResourceView::Bounded(text.data(), text.size())};
    EXPECT_EQ(reader.NextToken(), "ab");
    reader.SkipLine();
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.NextToken(), "");
  }
}

TEST_F(ProfileIndex, SelectsTheMatchingRowAndStoresItsNumbers) {
  IndexTableRecipe recipe;
  IndexRowRecipe other;
  other.profileId = 3000;
  other.hRes = 360;
  IndexRowRecipe row;
  row.profileId = 2305;
  row.optionalTable1 = 11;
  row.optionalTable2 = 12;
  row.gammaResource = 13;
  row.inkTableOffset = 14;
  row.halftoneFinal[0] = 15;
  row.halftoneFinal[1] = 16;
  row.halftoneResource = 0;
  row.halftoneExtra[0] = 17;
  row.halftoneExtra[1] = 18;
  // The two other rows fail on hRes. Having one on each side shows that a later row that does not
  // match leaves the selected row's numbers in place.
  recipe.rows = {other, row, other};
  EXPECT_EQ(Read(recipe), 2305);
  EXPECT_EQ(instance->profileId, 2305);
  EXPECT_EQ(instance->halftoneResource, -1) << "0 is stored as -1";
  EXPECT_EQ(instance->optionalTable1, 11);
  EXPECT_EQ(instance->optionalTable2, 12);
  EXPECT_EQ(instance->gammaResource, 13);
  EXPECT_EQ(instance->inkTableOffset, 14);
  EXPECT_EQ(instance->halftoneFinal, 15) << "inputFormat not 0 takes the first of the pair";
  EXPECT_EQ(instance->halftoneExtra, 17);
  EXPECT_EQ(instance->indexVersion, 500);
  EXPECT_EQ(instance->optionalOffsets[0], 5);

  // With inputFormat 0 the second number of each pair is taken: 16 from {15, 16} and 18 from {17,
  // 18}.
  params.inputFormat = 0;
  EXPECT_EQ(Read(recipe), 2305);
  EXPECT_EQ(instance->halftoneFinal, 16);
  EXPECT_EQ(instance->halftoneExtra, 18);
}

TEST_F(ProfileIndex, EachSettingMustMatch) {
  IndexTableRecipe recipe;
  recipe.rows.front().profileId = 1234;
  ASSERT_EQ(Read(recipe), 1234);
  const CmSettings baseSettings = settings;
  const HalftoneParams baseParams = params;
  // The lambdas edit the fixture's own fields. Both structs are restored before each change, so a
  // result of 0 comes from that one difference; the read above proves that the row matches
  // otherwise.
  const std::function<void()> changes[] = {
      [&] { params.paramKind = 2; },    [&] { settings.nameBIndex = 1; },
      [&] { settings.nameCIndex = 1; }, [&] { settings.rowKey = 1; },
      [&] { params.hRes = 360; },       [&] { params.vRes = 1440; },
      [&] { params.outputBits = 1; },
  };
  for (const auto& change : changes) {
    settings = baseSettings;
    params = baseParams;
    change();
    EXPECT_EQ(Read(recipe), 0);
  }
}

TEST_F(ProfileIndex, VersionFollowsTheSlashesDirectly) {
  IndexTableRecipe recipe;
  std::string text = IndexTableText(recipe);
  EXPECT_EQ(Read(text), 1000);
  EXPECT_EQ(instance->indexVersion, 500);
  // With a space the version is 200: one header line, nine columns, no
  // offsets line. The nine-column row then fails to match anything.
  const size_t slashes = text.find("//");
  // The space goes between the slashes and the digits, so no number directly follows the slashes.
  text.insert(slashes + 2, " ");
  EXPECT_EQ(Read(text), 0);
  EXPECT_EQ(instance->indexVersion, 200);
}

TEST_F(ProfileIndex, OldVersionsAndTheBitsColumn) {
  IndexTableRecipe recipe;
  recipe.rows.front().bits = 1;
  // The bits value takes part in matching from version 300 on: a row with bits 1 is still selected
  // at 250 but not at 300 or 400.
  for (const int32_t version : {250, 300, 400}) {
    recipe.version = version;
    const int32_t selected = Read(recipe);
    EXPECT_EQ(selected, version < 300 ? 1000 : 0) << version;
    // These markers for numbers the older tables lack are set even when no row matches, as at 300
    // and 400 here.
    EXPECT_EQ(instance->optionalTable1, -1);
    EXPECT_EQ(instance->inkTableOffset, -1);
    EXPECT_EQ(instance->lut->halftoneFinalResource, -1);
    EXPECT_EQ(instance->lut->halftoneExtra, 1);
  }
  recipe.rows.front().bits = 2;
  recipe.version = 400;
  EXPECT_EQ(Read(recipe), 1000);
  EXPECT_EQ(instance->halftoneFinal, -1);
  // The instance and its CmLut each have a halftoneExtra: here the instance's is 0, while the loop
  // above expects 1 in the CmLut.
  EXPECT_EQ(instance->halftoneExtra, 0);
  EXPECT_EQ(instance->gammaResource, -1);
}

TEST_F(ProfileIndex, TitleBeforeTheSlashesIsIgnored) {
  const std::string text = "title / with one slash\r\nmore\r\n" + IndexTableText({});
  EXPECT_EQ(Read(text), 1000);
}

TEST_F(ProfileIndex, MisspeltNameTakesPositionZero) {
  IndexTableRecipe recipe;
  recipe.rows.front().nameC = "NCX";
  EXPECT_EQ(Read(recipe), 1000) << "position 0 matches nameCSel 0";
  // The second half uses a name that is in the list: NC1 stands at position 1 and so needs
  // nameCIndex 1.
  settings.nameCIndex = 1;
  recipe.rows.front().nameC = "NC1";
  EXPECT_EQ(Read(recipe), 1000);
}

TEST_F(ProfileIndex, LaterMatchingRowWins) {
  IndexTableRecipe recipe;
  IndexRowRecipe second;
  second.profileId = 4000;
  // Both rows have the same keys, so the scan has to go on after the first match and let the later
  // one replace it.
  recipe.rows.push_back(second);
  EXPECT_EQ(Read(recipe), 4000);
}

TEST_F(ProfileIndex, ListBBase) {
  IndexTableRecipe recipe;
  recipe.listBPrefix = "10 ";
  recipe.listB = {"MB0", "MB1"};
  // A number before the list is its base, so MB1 at position 1 counts as 10 + 1 = 11.
  recipe.rows.front().nameB = "MB1";
  settings.nameBIndex = 11;
  EXPECT_EQ(Read(recipe), 1000);
  // A list whose first name begins with P has base 0.
  recipe.listBPrefix = "";
  recipe.listB = {"PB0", "MB1"};
  settings.nameBIndex = 1;
  EXPECT_EQ(Read(recipe), 1000);
  recipe.rows.front().nameB = "PB0";
  settings.nameBIndex = 0;
  EXPECT_EQ(Read(recipe), 1000);
}

TEST_F(ProfileIndex, NameMissingFromListBTakesPositionZeroWithoutTheBase) {
  IndexTableRecipe recipe;
  recipe.listBPrefix = "10 ";
  recipe.rows.front().nameB = "PB7";
  // PB7 is looked up as plain 0, not 10 + 0, so it matches the default nameBIndex and then fails
  // against 10.
  EXPECT_EQ(Read(recipe), 1000);
  settings.nameBIndex = 10;
  EXPECT_EQ(Read(recipe), 0);
}

TEST_F(ProfileIndex, LastEqualNameInAListCounts) {
  IndexTableRecipe recipe;
  // The row's name fits positions 0, 1 and 2; the last one is kept, hence paramKind 2.
  recipe.listA = {"KA1", "KA1", "KA1"};
  params.paramKind = 2;
  EXPECT_EQ(Read(recipe), 1000);
}

TEST_F(ProfileIndex, DefaultLineGivesTheNameCSelectorForInputFormat0) {
  IndexTableRecipe recipe;
  params.inputFormat = 0;
  // NC3 is position 3 in list C. With inputFormat 0 the selector comes from the default line's
  // first token, so the row matches only while that line yields 3.
  recipe.rows.front().nameC = "NC3";
  recipe.defaultLine = "NC3 rest";
  EXPECT_EQ(Read(recipe), 1000);
  EXPECT_EQ(instance->defaultNameC, 3);
  EXPECT_EQ(instance->nameCSel, 3);
  recipe.defaultLine = "CA";
  EXPECT_EQ(Read(recipe), 0) << "CA keeps the default position 0";
  EXPECT_EQ(instance->nameCSel, 0);
  recipe.defaultLine = "NOPE";
  EXPECT_EQ(Read(recipe), 0) << "an unknown name leaves the position unchanged";
  recipe.version = 300;
  recipe.defaultLine = "NC3";
  EXPECT_EQ(Read(recipe), 0) << "up to version 300 the selector is 0";
  EXPECT_EQ(instance->defaultNameC, 0);
  recipe.rows.front().nameC = "NC0";
  EXPECT_EQ(Read(recipe), 1000);
}

TEST_F(ProfileIndex, OffsetsLine) {
  // The line is a count followed by exactly that many numbers, at most three. Numbers are stored
  // as they are read, so a refused "2 5" still leaves 5 behind, while a count of 4 is refused
  // before anything is stored. A line starting with two slashes is passed over and the following
  // line is used.
  const struct {
    const char* line;
    int32_t selected;
    int32_t offsets[3];
  } cases[] = {
      {"2 5 7", 1000, {5, 7, 0}},
      {"3 5 6 7", 1000, {5, 6, 7}},
      {"0", 1000, {0, 0, 0}},
      {"2 5", 0, {5, 0, 0}},
      {"2 5 7 9", 0, {5, 7, 0}},
      {"4 1 2 3 4", 0, {0, 0, 0}},
      {"// skipped\r\n1 9", 1000, {9, 0, 0}},
      // A text that ends where the offsets line would start has an empty
      // one; one cut inside its numbers lacks them.
      {"", 1000, {0, 0, 0}},
      {"// skipped", 1000, {0, 0, 0}},
      {"// skipped\r\n", 1000, {0, 0, 0}},
      {"1", 0, {0, 0, 0}},
      {"1 ", 0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    IndexTableRecipe recipe;
    recipe.offsetsLine = c.line;
    EXPECT_EQ(Read(recipe), c.selected) << c.line;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(instance->optionalOffsets[i], c.offsets[i]) << c.line;
  }
}

TEST_F(ProfileIndex, ShortRowReadsZerosAndEmptyNames) {
  // "7 8" has no names (position 0) and zeros for the other numbers; the
  // next row starts on the next line.
  const std::string text = "//250\r\nh\r\n7 8\r\n9 10\r\n/\r\nKA0 KA1\r\nPB0\r\nNC0\r\nCA";
  Fresh();
  // Matching compares against the params inside the instance, so they can be replaced after
  // creation. Emptied params agree with the zeros of the missing columns; both rows then match and
  // the later one, 9 with resource 10, wins.
  instance->params = HalftoneParams{};
  instance->nameCSel = 0;
  EXPECT_EQ(ReadProfileIndex(instance, ResourceView::Bounded(text.data(), text.size())), 9);
  EXPECT_EQ(instance->halftoneResource, 10);
}

TEST_F(ProfileIndex, CommentAfterTheLastColumnHidesTheNextRow) {
  IndexTableRecipe recipe;
  IndexRowRecipe hidden;
  hidden.profileId = 4000;
  recipe.rows = {IndexRowRecipe{}, hidden};
  std::string text = IndexTableText(recipe);
  // Both rows match here and the hidden one wins as the later. The 1000 expected below therefore
  // shows that the second row was skipped.
  EXPECT_EQ(Read(text), 4000);
  // "... 0@note" consumed its line end, so skipping the rest of the row
  // takes the whole next line with it.
  const size_t firstRowEnd = text.find("\r\n", text.find("\r\n1000 ") + 2);
  text.insert(firstRowEnd, "@note");
  EXPECT_EQ(Read(text), 1000);
}

TEST_F(ProfileIndex, CommentAfterTheDefaultLineHidesTheNextLine) {
  IndexTableRecipe recipe;
  // The comment consumes the line end after CA, so skipping the rest of the default line removes
  // "hidden line" and the offsets line is read next.
  recipe.defaultLine = "CA@note\r\nhidden line";
  recipe.offsetsLine = "2 5 7";
  EXPECT_EQ(Read(recipe), 1000);
  EXPECT_EQ(instance->optionalOffsets[0], 5);
  EXPECT_EQ(instance->optionalOffsets[1], 7);
}

TEST_F(ProfileIndex, TokenEndedByCommentKeepsItsValue) {
  IndexTableRecipe recipe;
  std::string text = IndexTableText(recipe);
  text.replace(text.find("\r\n1 5"), 5, "\r\n1 5@offsets");
  EXPECT_EQ(Read(text), 1000);
  EXPECT_EQ(instance->optionalOffsets[0], 5);
}

TEST_F(ProfileIndex, EveryTruncatedTextIsRefused) {
  for (const int32_t version : {200, 400, 500}) {
    IndexTableRecipe recipe;
    recipe.version = version;
    // Version 200 is tested without a number: the five characters "//200" and any title before
    // them are cut off and bare slashes put back, which the parser takes as version 200.
    const std::string text =
        version == 200 ? "//" + IndexTableText(recipe).substr(IndexTableText(recipe).find("//") + 5)
                       : IndexTableText(recipe);
    ASSERT_EQ(Read(text), 1000) << version;
    // The last needed token is the final character; every shorter text
    // lacks part of the structure, except that a text ending within or
    // after the default line has an empty offsets line (versions above 400).
    const size_t defaultToken = text.rfind("CA");
    const size_t offsetsLine = text.rfind("\r\n") + 2;
    for (size_t size = 0; size + 1 < text.size(); ++size) {
      // A cut right after the C of "CA" already leaves a default line, because an unknown name is
      // accepted there. One character into the offsets line the count is present but its number is
      // missing, so the text is refused again.
      const bool endsBeforeOffsets = version > 400 && size > defaultToken && size <= offsetsLine;
      EXPECT_EQ(Read(text.substr(0, size)), endsBeforeOffsets ? 1000 : 0)
          << version << " cut at " << size;
    }
  }
}

TEST_F(ProfileIndex, NulOrByte26BeforeTheEndRefusesTheText) {
  const std::string text = IndexTableText({});
  for (const char end : {'\0', '\x1a'}) {
    for (const char* marker : {"/end", "KA0", "PB0", "NC0", "CA"}) {
      std::string cut = text;
      // Overwriting the marker's first byte ends the text there, although the view's size still
      // spans the rest.
      cut[cut.find(marker)] = end;
      EXPECT_EQ(Read(cut), 0) << marker;
    }
  }
  // Unbounded: the reader stops at the NUL of a text without a size.
  Fresh();
  const std::string cut = text.substr(0, text.find("NC0"));
  EXPECT_EQ(ReadProfileIndex(instance, ResourceView::Unbounded(cut.c_str())), 0);
}

TEST_F(ProfileIndex, LimitsRefuseTheText) {
  IndexTableRecipe rows;
  rows.rows.assign(512, IndexRowRecipe{});
  EXPECT_EQ(Read(rows), 1000) << "512 rows are allowed";
  rows.rows.push_back(IndexRowRecipe{});
  EXPECT_EQ(Read(rows), 0);

  IndexTableRecipe names;
  names.listA.assign(12, "KA1");
  // All twelve names are equal, so the last position, 11, counts and paramKind has to follow it.
  // List B below works the same way: 255 equal names give position 254.
  params.paramKind = 11;
  EXPECT_EQ(Read(names), 1000) << "12 names are allowed";
  names.listA.push_back("KA9");
  EXPECT_EQ(Read(names), 0);

  IndexTableRecipe longB;
  longB.listB.assign(255, "PB0");
  params.paramKind = 1;
  settings.nameBIndex = 254;
  EXPECT_EQ(Read(longB), 1000);
  longB.listB.push_back("PB9");
  EXPECT_EQ(Read(longB), 0);

  IndexTableRecipe longName;
  longName.listA = {"KA0", "KA1", std::string(12, 'L')};
  params.paramKind = 1;
  settings.nameBIndex = 0;
  EXPECT_EQ(Read(longName), 0) << "list-A names have at most 11 characters";
  longName.listA = {"KA0", "KA1", std::string(11, 'L')};
  EXPECT_EQ(Read(longName), 1000);

  IndexTableRecipe longToken;
  longToken.rows.front().key = 0;
  std::string text = IndexTableText(longToken);
  // The replaced column is otherwise a single x; its length alone makes the whole text fail.
  text.replace(text.find(" x "), 3, " " + std::string(256, 'x') + " ");
  EXPECT_EQ(Read(text), 0) << "tokens have at most 255 characters";
}

TEST_F(ProfileIndex, ReadsIntoACopyOfTheInstance) {
  IndexTableRecipe first;
  ASSERT_EQ(Read(first), 1000);
  IndexTableRecipe second;
  second.version = 400;
  second.rows.front().profileId = 7777;
  second.rows.front().nameC = "NC0";
  const std::string text = IndexTableText(second);
  // The copy holds the same pointers as the original, so it is not passed to CmDelete; TearDown
  // releases the shared blocks once, through instance.
  CmInstance copy = *instance;
  copy.nameCSel = 0;
  EXPECT_EQ(ReadProfileIndex(&copy, ResourceView::Bounded(text.data(), text.size())), 7777);
  EXPECT_EQ(copy.profileId, 7777);
  EXPECT_EQ(instance->profileId, 1000) << "the original keeps its selection";
  EXPECT_EQ(instance->indexVersion, 500);
  // The CmLut is shared: an old table marks its final halftone resource.
  EXPECT_EQ(instance->lut->halftoneFinalResource, -1);
  EXPECT_EQ(instance->lut->halftoneExtra, 1);
}

TEST_F(ProfileIndex, ScratchBlockFailureGivesMinusOne) {
  Fresh();
  const std::string text = IndexTableText({});
  // Counted after Fresh, so the instance's own blocks are included. When the lock fails, the
  // scratch block has already been allocated and must be given back for the count to agree.
  const int64_t live = memtest::LiveBlocks();
  for (const memtest::Op op : {memtest::Op::Allocate, memtest::Op::Lock}) {
    memtest::Reset();
    memtest::FailNth(op, 1);
    EXPECT_EQ(ReadProfileIndex(instance, ResourceView::Bounded(text.data(), text.size())), -1);
    EXPECT_EQ(memtest::LiveBlocks(), live);
  }
  // Clears the armed fault before TearDown deletes the instance.
  memtest::Reset();
}

}  // namespace
}  // namespace pzn
