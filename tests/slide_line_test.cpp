/*
 * Tests the slide-line helpers: LeadingNumber reads the size column, and ParseLine splits a
 * fixed-column line into picture, font size, bold flag and caption. BuildLine makes such a line
 * from a ten-field Record, while WritePacked and UnpackLine store a record compactly and rebuild
 * its line, whole or cut. Line builds test input in the same column layout the parser reads.
 */
#include "show/slide_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

struct Number {
  const char16_t* text;
  double value;
};

class LeadingNumberTest : public ::testing::TestWithParam<Number> {};

TEST_P(LeadingNumberTest, ReadsTheNumberTheTextBeginsWith) {
  EXPECT_DOUBLE_EQ(slide::LeadingNumber(QString::fromUtf16(GetParam().text)), GetParam().value);
}

// A number is read as an optional sign, digits and one point, stopping at anything else. So "1,5"
// gives 1 and "1e3" gives 1, and a lone sign or point gives 0.
INSTANTIATE_TEST_SUITE_P(SizeColumn, LeadingNumberTest,
                         ::testing::Values(Number{u"12", 12}, Number{u"10.5", 10.5},
                                           Number{u"1,5", 1}, Number{u"-3", -3}, Number{u"+7", 7},
                                           Number{u".5", 0.5}, Number{u"5.", 5},
                                           Number{u"1.2.3", 1.2}, Number{u"12pt", 12},
                                           Number{u"abc", 0}, Number{u"", 0}, Number{u"-", 0},
                                           Number{u".", 0}, Number{u"1e3", 1}));

// A slide line with the given picture, size and flag columns and caption.
QString Line(const QString& picture, const QString& size, const QString& flag,
             const QString& caption) {
  // 5 + 15 + 14 + 4 + 8 + 33 makes 79 columns before the caption. The 14 spaces stand for two
  // 7-wide columns, and the 33 stand for columns of 12, 12, 3 and 6.
  return "001  " + picture.leftJustified(15) + QString(14, ' ') + size.leftJustified(4) +
         flag.leftJustified(8) + QString(33, ' ') + caption;
}

struct Flag {
  const char16_t* flag;
  bool bold;
};

class BoldFlagTest : public ::testing::TestWithParam<Flag> {};

TEST_P(BoldFlagTest, OnlyWahrInAnyCaseIsBold) {
  EXPECT_EQ(slide::ParseLine(Line("a.jpg", "12", QString::fromUtf16(GetParam().flag), "")).bold,
            GetParam().bold);
}

// The flag is trimmed and then compared with "wahr" in any case, so "wahrx" and "true" are not
// bold.
INSTANTIATE_TEST_SUITE_P(FlagColumn, BoldFlagTest,
                         ::testing::Values(Flag{u"wahr", true}, Flag{u"WAHR", true},
                                           Flag{u"Wahr", true}, Flag{u"  wahr  ", true},
                                           Flag{u"falsch", false}, Flag{u"true", false},
                                           Flag{u"wahrx", false}, Flag{u"", false}));

TEST(SlideLine, ParsesPictureSizeAndCaption) {
  // The picture loses its surrounding spaces and " 9.5" reads as 9.5, while the caption keeps its
  // spaces.
  const slide::Slide slide = slide::ParseLine(Line(" mein bild.jpg", " 9.5", "", "  Text, x "));
  EXPECT_EQ(slide.picture, QStringLiteral("mein bild.jpg"));
  EXPECT_FLOAT_EQ(slide.fontSize, 9.5f);
  EXPECT_EQ(slide.caption, QStringLiteral("  Text, x "));
}

TEST(SlideLine, RoundTripsThroughBuildLine) {
  // The caption bytes are Windows-1252, in which 0xC4 is Ä and 0x80 is €.
  const slide::Record record = {"pic.jpg", "0", "0", "14", "WAHR", "", "", "", "", "\xc4rger \x80"};
  const slide::Slide slide = slide::ParseLine(slide::BuildLine(5, record));
  EXPECT_EQ(slide.picture, QStringLiteral("pic.jpg"));
  EXPECT_FLOAT_EQ(slide.fontSize, 14.0f);
  EXPECT_TRUE(slide.bold);
  EXPECT_EQ(slide.caption, QStringLiteral("Ärger €"));
}

// The slide table keeps records packed: unpacked, each gives the line BuildLine makes, and
// cut, its first characters, whatever its fields' lengths and bytes.
TEST(SlideLine, PackedRecordsUnpackToTheirLines) {
  // Nine bytes repeated 50 times make a 450-byte caption holding commas, line-free high bytes and
  // spaces.
  const QByteArray caption = QByteArray("\xc4rger, \x80 ").repeated(50);
  const slide::Record records[] = {
      {"", "", "", "", "", "", "", "", "", ""},
      {"pic.jpg", "0", "0", "14", "WAHR", "&H0&", "&HFF&", "1", "10", "Text"},
      // Longer than their widths, each by one.
      {"abcdefghijklmnop", "12345678", "12345678", "12345", "123456789", "1234567890123",
       "1234567890123", "1234", "1234567", caption},
      {"\xe4\xf6\xfc.jpg", "", "", "9.5", "", "", "", "", "", "\r\n"}};
  // Numbers 998 to 1001 cross the point where the three-digit number wraps.
  int number = 998;
  for (const slide::Record& record : records) {
    QByteArray packed(slide::PackedLength(record), Qt::Uninitialized);
    slide::WritePacked(number, record, packed.data());
    const QString line = slide::BuildLine(number, record);
    // With the largest qsizetype as the limit, nothing is cut, so the full line must come back.
    EXPECT_EQ(slide::UnpackLine(packed, std::numeric_limits<qsizetype>::max()), line);
    // The cuts fall at nothing, inside the number, exactly at the caption's start, and five
    // characters into the caption.
    for (const qsizetype most : {qsizetype(0), qsizetype(3), slide::kColumnsBeforeCaption,
                                 slide::kColumnsBeforeCaption + 5}) {
      EXPECT_EQ(slide::UnpackLine(packed, most), line.first(std::min(most, line.size())));
    }
    // The bound adds every column width plus the caption's length and a few bytes more. The packed
    // form must stay below it even when every field overflows its width.
    EXPECT_LT(packed.size(), 2 + 9 + 15 + 7 + 7 + 4 + 8 + 12 + 12 + 3 + 6 + record[9].size() + 1);
    ++number;
  }
}

}  // namespace
