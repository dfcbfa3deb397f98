/*
 * Checks platform::FolderHasOrdinaryFile against a temporary folder that each case fills with
 * empty files and empty subfolders. A file whose name does not start with a dot makes the answer
 * true. A subfolder alone, or a dot-named file beside it, leaves it false. A folder that cannot be
 * listed is expected to answer true.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/shell.h"

namespace {

// Whether listing the program folder yields an ordinary file decides whether a document
// is asked for at all.
struct Listing {
  const char* name;
  std::vector<const char*> files;    // created empty
  std::vector<const char*> folders;  // created empty
  bool hasFile;
};

class FolderListingTest : public ::testing::TestWithParam<Listing> {};

TEST_P(FolderListingTest, CountsOnlyOrdinaryVisibleFiles) {
  // QTemporaryDir removes the folder and all it holds when the test ends, so no case sees
  // another's files.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* file : GetParam().files) {
    QFile f(dir.filePath(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  for (const char* folder : GetParam().folders) ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
  EXPECT_EQ(platform::FolderHasOrdinaryFile(dir.path() + "/"), GetParam().hasFile);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, FolderListingTest,
    ::testing::Values(Listing{"empty", {}, {}, false},
                      Listing{"only_a_folder", {}, {"daten"}, false},
                      Listing{"only_hidden_files", {".versteckt"}, {"daten"}, false},
                      Listing{"a_document", {"morvix.pdf"}, {}, true},
                      Listing{"any_other_file", {"morvix-demo"}, {"daten"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderListing, AFolderThatCannotBeListedDoesNotStopTheOpening) {
  // A failed listing is not taken as an empty one: the answer is true, so the document is still
  // asked for.
  EXPECT_TRUE(platform::FolderHasOrdinaryFile("/nonexistent/morvix/"));
}

}  // namespace
