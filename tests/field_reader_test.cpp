#include "platform/field_reader.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryFile>

#include "platform/windows1252.h"

namespace {

// All fields the reader gives, record boundaries ignored.
QStringList Fields(const QString& text) {
  platform::FieldReader reader(text.toLatin1());
  QStringList fields;
  QByteArrayView field;
  while (!reader.AtEnd() && reader.Read(&field)) fields << platform::windows1252::Decode(field);
  return fields;
}

struct Case {
  const char* name;
  const char16_t* text;
  QStringList fields;
};

class FieldReaderTest : public ::testing::TestWithParam<Case> {};

TEST_P(FieldReaderTest, ReadsFields) {
  EXPECT_EQ(Fields(QString::fromUtf16(GetParam().text)), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, FieldReaderTest,
    ::testing::Values(Case{"commas", u"a,b,c", {"a", "b", "c"}},
                      Case{"line_ends_separate_like_commas", u"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      Case{"leading_spaces_and_tabs_skipped", u"  a, \tb", {"a", "b"}},
                      Case{"trailing_spaces_kept", u"a  ,b", {"a  ", "b"}},
                      Case{"quoted_keeps_commas_and_spaces", u"\"  x, y\",z", {"  x, y", "z"}},
                      Case{"after_closing_quote_skipped", u"\"x\" junk,y", {"x", "y"}},
                      Case{"unclosed_quote_ends_at_line", u"\"x, y\r\nz", {"x, y", "z"}},
                      Case{"two_commas_give_empty_field", u"a,,b", {"a", "", "b"}},
                      Case{"comma_before_line_end_gives_empty_field", u"a,\r\nb", {"a", "", "b"}},
                      // The end-of-file test comes before a field is promised.
                      Case{"comma_at_end_of_file_is_the_end", u"a,", {"a"}},
                      Case{"comma_and_spaces_at_end_of_file_are_the_end", u"a, \t", {"a"}},
                      Case{"comma_before_last_line_end_promises_a_field", u"a,\r\n", {"a", ""}},
                      Case{"blank_lines_passed_over", u"a\r\n\r\n  \r\nb\r\n\r\n", {"a", "b"}},
                      Case{"last_lines_of_spaces_are_the_end", u"a\r\n \t\r\n  ", {"a"}},
                      Case{"empty_text", u"", {}},
                      Case{"quote_inside_unquoted_field_is_text", u"a\"b,c", {"a\"b", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Separators are searched for a block of bytes at a time: every place of a separator within
// and across those blocks, and bytes with the high bit set before it, must end the field
// there; a quoted field likewise ends at its closing quote or its line end.
TEST(FieldReader, FindsSeparatorsAtEveryOffset) {
  const QByteArray rest = "the rest, long enough for a whole block";
  for (int length = 0; length <= 40; ++length) {
    const QByteArray value(length, length % 2 ? 'a' : '\xe4');
    for (const char* separator : {",", "\r\n", "\n", "\r"}) {
      if (length == 0 && *separator != ',') continue;  // that is a blank line, passed over
      platform::FieldReader reader(value + separator + rest);
      QByteArrayView field;
      ASSERT_TRUE(reader.Read(&field));
      EXPECT_EQ(field, value) << length << " " << separator;
      ASSERT_TRUE(reader.Read(&field));
      EXPECT_EQ(field, "the rest");
    }
    for (const char* closing : {"\",", "\r\n", "\n", "\r"}) {
      platform::FieldReader reader("\"" + value + closing + rest);
      QByteArrayView field;
      ASSERT_TRUE(reader.Read(&field));
      EXPECT_EQ(field, value) << "quoted " << length << " " << closing;
      ASSERT_TRUE(reader.Read(&field));
      EXPECT_EQ(field, "the rest");
    }
  }
}

// ASCII is widened a block at a time, other bytes are looked up: a byte with the high bit
// set at every place of every length must come out as Qt's own decoder gives it.
TEST(Windows1252, DecodesLikeQtAtEveryLengthAndOffset) {
  for (int length = 0; length <= 40; ++length) {
    for (int high = -1; high < length; ++high) {
      QByteArray bytes(length, 'x');
      for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>('A' + i % 26);
      if (high >= 0) bytes[high] = static_cast<char>(0x80 + (high * 7) % 128);
      EXPECT_EQ(platform::windows1252::Decode(bytes), QStringDecoder("windows-1252").decode(bytes))
          << length << " " << high;
    }
  }
}

TEST(FieldReader, CountsLinesForMessages) {
  platform::FieldReader reader("a\r\nb\nc");
  QByteArrayView field;
  for (int i = 0; i < 3; ++i) reader.Read(&field);
  EXPECT_EQ(reader.Line(), 3);
  EXPECT_FALSE(reader.Read(&field));
}

TEST(FieldReader, DecodesWindows1252) {
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  file.write(
      QByteArray("\xc4rger \x80 5,Stra\xdf"
                 "e"));
  file.close();
  QString error;
  auto reader = platform::FieldReader::Open(file.fileName(), &error);
  ASSERT_TRUE(reader.has_value()) << error.toStdString();
  QByteArrayView field;
  ASSERT_TRUE(reader->Read(&field));
  EXPECT_EQ(platform::windows1252::Decode(field), QStringLiteral("Ärger € 5"));
  ASSERT_TRUE(reader->Read(&field));
  EXPECT_EQ(platform::windows1252::Decode(field), QStringLiteral("Straße"));
}

// The whole file is held at once: up to the bound it is read, beyond it refused unread.
TEST(FieldReader, ReadsFilesUpToTheBound) {
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  ASSERT_TRUE(file.resize(platform::FieldReader::kLargestFile));
  file.close();
  QString error;
  EXPECT_TRUE(platform::FieldReader::Open(file.fileName(), &error)) << error.toStdString();
  ASSERT_TRUE(file.resize(platform::FieldReader::kLargestFile + 1));
  EXPECT_FALSE(platform::FieldReader::Open(file.fileName(), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("ist 65 MB groß; gelesen werden Dateien bis 64 MB")))
      << error.toStdString();
}

TEST(FieldReader, MissingFileIsReportedWithItsPath) {
  QString error;
  EXPECT_FALSE(platform::FieldReader::Open(QStringLiteral("/nonexistent/x.dmo"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/x.dmo")));
}

}  // namespace
