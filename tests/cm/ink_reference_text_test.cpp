/*
 * Feeds small ic_data texts to ReadReferenceText and checks either the fields it stores in an
 * ink-control record or the code it refuses them with. The texts are put together from shared
 * pieces: IcData adds the root element, kValues gives settings and id rows, and kModes gives the
 * entries chosen by resolution. The fixture's Read writes into one record per test, so a second
 * Read in the same test starts from what the first one left. Tests that need untouched fields
 * build a record of their own.
 */
#include "cm/ink_control/ink_reference_text.h"

#include <gtest/gtest.h>

#include <string>

#include "cm/ink_fixtures.h"

namespace pzn {
namespace {

using testing::BareInkControl;
using testing::Bytes;
using testing::ExactBytes;
using testing::TextBytes;

// The comment holds a stray < to show that its content is skipped and not parsed as a tag. Both id
// elements carry three numbers, so the id count becomes 3, and id_row=2 lets a mode entry name
// rows 1 and 2.
const std::string kValues =
    "<!-- reference numbers < of the tables -->\n"
    "<version=\"10_00\">\n"
    "<ink_num=3>\n"
    "<id_row=2>\n"
    "<id=0:50-50-50>\n"
    "<id=1:40-50-60>\n"
    "<default_id_step=2>\n"
    "<default_id_lowest_value=30>\n"
    "<default_rank_lower_limmt=1>\n"
    "<default_rank_upper_limmt=20>\n"
    "<default_nc_range=3>\n";

// The first matching entry is used, so their order matters: 720 x 720 fits both the second and the
// third entry and takes the second, while 1440 x 1440 reaches the dual one.
const std::string kModes =
    "<mode> h_res v_res mode ignored words &\n"
    "  360 * single n 2 &\n"
    "  * 720 single a 1 &\n"
    "  * * dual n 1 n 2 n 2 &\n"
    "</mode>\n";

std::string IcData(const std::string& body) { return "zzzz<ic_data>\n" + body + "</ic_data>\n"; }

class InkReferenceText : public ::testing::Test {
 protected:
  BareInkControl bare{{{60, 60, 60}, {45, 50, 55}}};

  // The bytes include the NUL that TextBytes puts after the text. The record is not cleared
  // between calls.
  int32_t Read(const std::string& text) {
    const Bytes bytes = TextBytes(text);
    const ExactBytes exact(bytes, bytes.size());
    return ReadReferenceText(exact.View(), &bare.record);
  }
};

TEST_F(InkReferenceText, ValuesAndTheFirstMatchingEntry) {
  ASSERT_EQ(Read(IcData(kValues + kModes)), RC_OK);
  const InkControl& r = bare.record;
  EXPECT_EQ(r.idRowLimit, 2);
  EXPECT_EQ(r.idCount, 3);
  EXPECT_EQ(r.idRows[1][0], 40);
  EXPECT_EQ(r.idRows[1][2], 60);
  EXPECT_EQ(r.correction.idStep, 2);
  EXPECT_EQ(r.correction.lowestValue, 30);
  EXPECT_EQ(r.correction.rankLowerLimit, 1);
  EXPECT_EQ(r.correction.rankUpperLimit, 20);
  EXPECT_EQ(r.correction.noCorrectionRange, 3);
  // 720 x 720: the "360" entry does not match, "* 720" does; its "a 1"
  // takes identification record 0 (60, 60, 60 -> 51, 51, 51) and id row 0
  // (50, 50, 50, unchanged).
  EXPECT_EQ(r.correctionMode, kSingleMode);
  EXPECT_EQ(r.tableIds.count, 3) << "the mode block replaces ink_num";
  EXPECT_EQ(r.printerIds.count, 3);
  EXPECT_EQ(r.tableIds.targets, 1);
  EXPECT_EQ(r.printerIds.targets, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.printerIds.ids[0][i], 51);
    EXPECT_EQ(r.tableIds.ids[0][i], 50);
  }
}

// The first entry asks only for 720 lines, so each horizontal resolution takes n 2: the second
// printer record starts with 45 and id row 1 with 40.
TEST_F(InkReferenceText, WildcardMatchesEveryHorizontalResolution) {
  for (const int32_t hRes : {360, 720, 1440, 2880}) {
    // A new record for each pass keeps values of the previous resolution from satisfying the
    // checks.
    BareInkControl fresh{{{60, 60, 60}, {45, 50, 55}}};
    fresh.instance.params.hRes = hRes;
    fresh.instance.params.vRes = 720;
    const std::string modes =
        "<mode> h_res v_res mode & * 720 single n 2 & * * single n 1 & </mode>";
    const Bytes bytes = TextBytes(IcData(kValues + modes));
    ASSERT_EQ(ReadReferenceText(ResourceView::Bounded(bytes.data(), bytes.size()), &fresh.record),
              RC_OK);
    EXPECT_EQ(fresh.record.printerIds.ids[0][0], 45) << "row 2 for " << hRes << " x 720";
    EXPECT_EQ(fresh.record.tableIds.ids[0][0], 40);
  }
  bare.instance.params.vRes = 360;
  ASSERT_EQ(Read(IcData(kValues + "<mode> h_res v_res mode & * 720 single n 2 & "
                                  "* * single n 1 & </mode>")),
            RC_OK);
  EXPECT_EQ(bare.record.printerIds.ids[0][0], 60) << "360 lines fall to the second entry";
}

// Rows count from 1 in a mode entry and from 0 in the arrays, so n 1 n 2 n 2 gives targets 0, 1
// and 2 the printer records 0, 1 and 1 and the id rows 0, 1 and 1.
TEST_F(InkReferenceText, DualEntryFillsThreeTargets) {
  bare.instance.params.hRes = 1440;
  bare.instance.params.vRes = 1440;
  ASSERT_EQ(Read(IcData(kValues + kModes)), RC_OK);
  const InkControl& r = bare.record;
  EXPECT_EQ(r.correctionMode, kDualMode);
  EXPECT_EQ(r.tableIds.targets, 3);
  EXPECT_EQ(r.printerIds.targets, 3);
  EXPECT_EQ(r.printerIds.ids[0][2], 60);
  EXPECT_EQ(r.printerIds.ids[1][2], 55);
  EXPECT_EQ(r.printerIds.ids[2][0], 45);
  EXPECT_EQ(r.tableIds.ids[0][0], 50);
  EXPECT_EQ(r.tableIds.ids[1][0], 40);
  EXPECT_EQ(r.tableIds.ids[2][2], 60);
}

// The list 0-1-...-19 has the greatest accepted length; one number more is refused in
// MalformedTextsAreRefused. Each number equals its position, so 19 at index 19 shows that the last
// one landed in place.
TEST_F(InkReferenceText, TwentyIdNumbersAreTheMost) {
  std::string numbers = "0";
  for (int i = 1; i < 20; ++i) {
    numbers += '-';
    numbers += std::to_string(i);
  }
  ASSERT_EQ(Read(IcData("<id=1:" + numbers + ">")), RC_OK);
  EXPECT_EQ(bare.record.idCount, 20);
  EXPECT_EQ(bare.record.idRows[1][19], 19);
}

// An id element is accepted without an id_row before it. The count is overwritten and not
// accumulated: three numbers in row 2 give 3, then the single number in row 3 gives 1.
TEST_F(InkReferenceText, IdElementSetsItsRowAndTheCount) {
  ASSERT_EQ(Read(IcData("<id=2:10-20-30>")), RC_OK);
  EXPECT_EQ(bare.record.idRows[2][0], 10);
  EXPECT_EQ(bare.record.idRows[2][1], 20);
  EXPECT_EQ(bare.record.idRows[2][2], 30);
  EXPECT_EQ(bare.record.idCount, 3);
  EXPECT_EQ(Read(IcData("<id=3:7>")), RC_OK);
  EXPECT_EQ(bare.record.idRows[3][0], 7);
  EXPECT_EQ(bare.record.idCount, 1) << "the last id element counts";
}

// The printer records hold three numbers. Five id numbers are therefore cut to a count of 3, while
// two id numbers lower both counts to 2.
TEST_F(InkReferenceText, CountIsTheSmallerOfIdCountAndPrinterLength) {
  ASSERT_EQ(Read(IcData("<id_row=2><id=0:1-2-3-4-5><mode>mode& single n 1 &</mode>")), RC_OK);
  EXPECT_EQ(bare.record.tableIds.count, 3);
  ASSERT_EQ(Read(IcData("<id_row=2><id=0:1-2><mode>mode& single n 1 &</mode>")), RC_OK);
  EXPECT_EQ(bare.record.tableIds.count, 2);
  EXPECT_EQ(bare.record.printerIds.count, 2);
}

// Elements take effect in text order. The mode block sets both counts to 3, then ink_num=5 changes
// the table's count and leaves the printer's alone.
TEST_F(InkReferenceText, InkNumAfterTheModeBlockOverridesTheCount) {
  ASSERT_EQ(Read(IcData(kValues + kModes + "<ink_num=5>")), RC_OK);
  EXPECT_EQ(bare.record.tableIds.count, 5);
  EXPECT_EQ(bare.record.printerIds.count, 3);
}

TEST_F(InkReferenceText, LooseFormsThatAreAccepted) {
  const std::string texts[] = {
      // Blanks around every part but the value, a tag name that is a
      // beginning of "ic_data", keywords matched by their beginning.
      "zzzz \t\n< ic >< ink_numbers =4 >< id_rows=2 ><default_id_steps=5\n>< / ic_d >",
      // An empty version value.
      IcData("<version= >"),
      // A header without conditions matches the first entry.
      IcData("<id_row=1><mode> mode & single n 1 & </mo>"),
      // Six conditions are allowed.
      IcData("<id_row=1><mode>h_res h_res h_res v_res v_res v_res mode&* * * * * * single n 1&"
             "</mode>"),
      // Ten digits.
      IcData("<default_nc_range=0000000003>"),
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(Read(text), RC_OK) << text;
  }
  // The later texts wrote into the same record, so the first one is read again before its fields
  // are checked.
  EXPECT_EQ(Read(texts[0]), RC_OK);
  EXPECT_EQ(bare.record.tableIds.count, 4);
  EXPECT_EQ(bare.record.idRowLimit, 2);
  EXPECT_EQ(bare.record.correction.idStep, 5);
}

// Several cases sit one step outside a limit that other tests accept: 21 id numbers against 20,
// eleven digits against ten, seven conditions against six.
TEST_F(InkReferenceText, MalformedTextsAreRefused) {
  // Stops after the header, so a case has to supply two resolution values, a mode word and the
  // operations.
  const std::string modeStart = "<id_row=2><mode> h_res v_res mode & ";
  // Twenty numbers, still allowed; the case that uses them appends one more.
  std::string twentyNumbers = "1";
  for (int i = 1; i < 20; ++i) twentyNumbers += "-1";
  const struct {
    const char* what;
    // The last case passes its length, 13 + 1 + 10 = 24, because a string built from the literal
    // alone would end at the NUL.
    std::string text;
  } cases[] = {
      {"no zzzz", "zzz<ic_data></ic_data>"},
      {"other root", "zzzz<id></ic_data>"},
      {"no closing tag", "zzzz<ic_data><ink_num=3>"},
      {"closing tag of another name", IcData("</mode>")},
      {"blank between = and value", IcData("<ink_num= 3>")},
      {"eleven digits", IcData("<ink_num=00000000003>")},
      {"no digits", IcData("<ink_num=>")},
      {"other version", IcData("<version=\"10_01\">")},
      {"unknown keyword", IcData("<colour=3>")},
      {"name of 40 characters", IcData("<ink_num" + std::string(33, 'x') + "=3>")},
      {"id row 4", IcData("<id=4:1-2>")},
      {"21 id numbers", IcData("<id=0:" + twentyNumbers + "-1>")},
      {"id without colon", IcData("<id=0-1-2>")},
      {"trailing text in a value", IcData("<ink_num=3x>")},
      {"no matching entry", IcData(modeStart + "360 360 single n 1 & </mode>")},
      {"value neither * nor number", IcData(modeStart + "x * single n 1 & </mode>")},
      {"unknown mode word", IcData(modeStart + "* * triple n 1 & </mode>")},
      {"unknown operation", IcData(modeStart + "* * single x 1 & </mode>")},
      {"row 0", IcData(modeStart + "* * single n 0 & </mode>")},
      {"row above the records", IcData("<id_row=4>" + modeStart + "* * single n 3 & </mode>")},
      {"row above id_row", IcData("<id_row=1><mode> h_res v_res mode & * * single n 2 & </mode>")},
      {"dual with two targets", IcData(modeStart + "* * dual n 1 n 2 & </mode>")},
      {"unknown condition", IcData("<mode> h_res colour mode & * * single n 1 & </mode>")},
      {"seven conditions", IcData("<id_row=1><mode>h_res h_res h_res v_res v_res v_res h_res mode&"
                                  "* * * * * * * single n 1&</mode>")},
      {"mode with a value", IcData("<mode=1>")},
      {"a NUL inside", std::string("zzzz<ic_data>\0</ic_data>", 24)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.text), RC_BAD_RESOURCE) << c.what;
  }
}

TEST_F(InkReferenceText, EveryCutOfAValidTextIsRefusedWithoutReadingPastIt) {
  const Bytes text = TextBytes(IcData(kValues + kModes));
  // A line end and a NUL follow the closing tag.
  const size_t closed = text.size() - 2;
  // The longest cut, closed - 1 bytes, lacks only the final > of the closing tag, and even that
  // must be refused.
  for (size_t size = 0; size < closed; ++size) {
    BareInkControl fresh{{{60, 60, 60}, {45, 50, 55}}};
    const ExactBytes cut(text, size);
    EXPECT_EQ(ReadReferenceText(cut.View(), &fresh.record), RC_BAD_RESOURCE) << size << " bytes";
  }
}

}  // namespace
}  // namespace pzn
