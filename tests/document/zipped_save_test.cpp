// Saving ODT and DOCX: the zip goes straight into the file, the body part
// in pieces; the file holds the same bytes as the zip built in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/formats/format.h"

namespace mirel::formats {
namespace {

// Runs both zipped formats through the same checks, using a table that pairs a writer into memory
// with a writer onto an open descriptor. Documents are made from generated text, written to a file
// and to a string, compared byte for byte, then read back and compared as plain text. The fixture
// gives each test its own directory and removes it with its contents afterwards.
struct ZippedFormat {
  const char* extension;
  int (*write)(const document::Document&, std::string&);
  int (*writeFile)(const document::Document&, int, int&);
};

const ZippedFormat FORMATS[] = {{".odt", writeOdt, writeOdtFile},
                                {".docx", writeDocx, writeDocxFile}};

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A text whose body runs over several pieces, and one that fits in the first.
document::Document documentOf(size_t lines) {
  // The markup characters and the two-byte UTF-8 letter make the round trip depend on escaping and
  // encoding, not only on plain letters.
  std::string text;
  for (size_t i = 0; i < lines; ++i)
    text += "line " + std::to_string(i) + " <&> \xC3\xA4 with enough words to be long\n";
  document::Document doc;
  EXPECT_EQ(readText(text, doc), 0);
  return doc;
}

class ZippedSave : public ::testing::Test {
 protected:
  ZippedSave() {
    // The process id and the test name keep test processes that run at the same time out of each
    // other's directories.
    dir = std::filesystem::temp_directory_path() /
          ("mirel_zipped_save_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  ~ZippedSave() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(ZippedSave, TheFileHoldsTheZipBuiltInMemoryAndReadsBack) {
  for (size_t lines : {size_t(3), size_t(60000)}) {
    document::Document doc = documentOf(lines);
    for (const ZippedFormat& f : FORMATS) {
      SCOPED_TRACE(std::string(f.extension) + ", lines " + std::to_string(lines));
      std::string inMemory;
      ASSERT_EQ(f.write(doc, inMemory), 0);
      std::filesystem::path path = dir / (std::string("out") + f.extension);
      ASSERT_EQ(writeDocument(doc, path.string()), 0);
      EXPECT_EQ(readBytes(path), inMemory);
      document::Document back;
      ASSERT_EQ(readDocument(path.string(), back), 0);
      ASSERT_EQ(back.paragraphs.size(), doc.paragraphs.size());
      std::string want, got;
      writePlainUtf8(doc, want);
      writePlainUtf8(back, got);
      EXPECT_EQ(got, want);
    }
  }
}

TEST_F(ZippedSave, AFileThatCannotBeWrittenFailsWithItsErrno) {
  document::Document doc = documentOf(10);
  std::filesystem::path path = dir / "read_only";
  // The file has to exist beforehand, because the open below does not pass O_CREAT.
  std::ofstream(path) << "";
  for (const ZippedFormat& f : FORMATS) {
    SCOPED_TRACE(f.extension);
    // A descriptor opened for reading makes write fail with EBADF even for root, whom permission
    // bits would not stop.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int ioError = 0;
    EXPECT_NE(f.writeFile(doc, fd, ioError), 0);
    EXPECT_EQ(ioError, EBADF);
    ::close(fd);
  }
}

}  // namespace
}  // namespace mirel::formats
