// Module files: writing and reading images, the scrambled and lazily read
// parts, older and damaged files, and recompiling from a file's token stream.
#include "compiler/modulefile/module_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "host/loader/loader.h"
#include "platform/charset.h"
#include "tests/modulefile/module_file_fixture.h"
#include "tests/support/image_builder.h"

using namespace mirel;
using namespace mirel::test;

TEST(Scramble, IsItsOwnInverseAndHidesTheBytes) {
  Bytes zeros(32, 0), bytes = zeros;
  // The same call scrambles and restores, so there is no second function that could get out of
  // step with it.
  scrambleBytes(bytes.data(), 32);
  EXPECT_NE(bytes, zeros);
  scrambleBytes(bytes.data(), 32);
  EXPECT_EQ(bytes, zeros);
  // Every call starts from the same key: the same input gives the same output.
  Bytes a(40, 7), b(40, 7);
  // If the key ran on from one call to the next, b would come out different from a.
  scrambleBytes(a.data(), 40);
  scrambleBytes(b.data(), 40);
  EXPECT_EQ(a, b);
}

TEST_F(ModuleFileTest, AbsentPartsHaveZeroOffsetsAndTextsLoseTheirCarriageReturns) {
  ImagePtr image(ImageBuilder().image());
  std::free(image->tokens);
  // Pointer and size are cleared together, so that the image agrees with itself about having no
  // token stream.
  image->tokens = nullptr;
  image->header.tokensSize = 0;
  image->text = strdup("erste\r\nzweite\r\n");
  image->sectionB = strdup("B-Text\r\n");
  // Names are stored as a length byte followed by that many characters, without a terminator: 3
  // and "A_B" make the 4 bytes of procNamesSize.
  static const unsigned char names[] = {3, 'A', '_', 'B'};
  image->procNames = static_cast<unsigned char*>(std::malloc(sizeof names));
  std::memcpy(image->procNames, names, sizeof names);
  image->header.procNamesSize = sizeof names;
  image->header.procCount = 1;

  std::string file = path("parts.mrm");
  {
    // The scope closes the file before it is opened again for reading below.
    MODULEFILE out;
    ASSERT_TRUE(out.Open(file.c_str(), true));
    // WriteImage() also fills the offsets and sizes into the header of the image it is given,
    // which is why they can be checked there afterwards. It ends where the module block has to
    // begin; the caller writes the block itself.
    ASSERT_TRUE(WriteImage(*image, out, false));
    out.Write(image->module->block(), image->module->totalSize());
  }
  // The header is packed: its fields are read as values, never bound to references.
  const ImageHeader& h = image->header;
  // The header takes 42 bytes and the text follows at once, then the procedure names, section B
  // and the module block, without gaps. No part can begin at 0, where the header lies, so offset 0
  // is free to mean that a part is absent.
  EXPECT_EQ(uint32_t(h.textOffset), 42u);
  EXPECT_EQ(uint32_t(h.procNamesOffset), 42u + h.textSize);
  EXPECT_EQ(uint32_t(h.tokensOffset), 0u);
  EXPECT_EQ(int(h.tokensSize), 0);
  EXPECT_EQ(uint32_t(h.sourceNameOffset), 0u);
  EXPECT_EQ(uint32_t(h.moduleOffset), uint32_t(h.sectionBOffset + h.sectionBSize));

  MODULEFILE in;
  ASSERT_TRUE(in.Open(file.c_str(), false));
  // calloc() leaves the pointers null, so a part that was not read can be told from one that was.
  // The owner takes the image at once, so a failing ASSERT below still releases it.
  auto* read = static_cast<PROGRAMIMAGE*>(std::calloc(1, sizeof(PROGRAMIMAGE)));
  ImagePtr owner(read);
  // ReadHeader() brings the text and the procedure names along with the header. The other parts
  // are fetched by their own calls, which need the offsets read here and the file still open.
  ASSERT_TRUE(ReadHeader(*read, in));
  EXPECT_STREQ(read->text, "erste\nzweite\n");
  EXPECT_EQ(Bytes(read->procNames, read->procNames + 4), Bytes(names, names + 4));
  EXPECT_EQ(read->sectionB, nullptr) << "read only when asked for";
  LoadSectionB(*read, in);
  EXPECT_STREQ(read->sectionB, "B-Text\n");
  // The offset is 0, so there is nothing to load and the name stays null.
  LoadSourceName(*read, in);
  EXPECT_EQ(read->sourceName, nullptr);
  EXPECT_TRUE(LoadModuleBlock(*read, in));
}

TEST_F(ModuleFileTest, OlderFilesGetHashesInTheirProcedureNames) {
  ImagePtr image(ImageBuilder().image());
  // Two names, 1 + 7 and 1 + 2 bytes. In F_N_XDD the underscore before the type letters becomes a
  // hash and the earlier one stays; GH has no underscore and is left alone. The lengths don't
  // change, so the names can be compared over the same size.
  static const unsigned char names[] = {7, 'F', '_', 'N', '_', 'X', 'D', 'D', 2, 'G', 'H'};
  image->procNames = static_cast<unsigned char*>(std::malloc(sizeof names));
  std::memcpy(image->procNames, names, sizeof names);
  image->header.procNamesSize = sizeof names;
  image->header.procCount = 2;
  // Only the version in the image's header is old here; the module block keeps its own version.
  image->header.version = 0x0100;
  std::string file = path("old.mrm");
  ASSERT_EQ(SaveModuleFile(*image, file.c_str()), 0);
  int16_t error = 0;
  ImagePtr read(LoadModuleFile(file.c_str(), error));
  ASSERT_NE(read, nullptr) << error;
  // The names have no terminator, so the size is given. The expected literal is split after \x07
  // because the F would otherwise be read as part of the escape.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read->procNames), sizeof names),
            std::string("\x07"
                        "F_N#XDD"
                        "\x02"
                        "GH",
                        sizeof names));
}

// Every damaged file is refused with its code, and nothing is read outside it.
TEST_F(ModuleFileTest, DamagedCutAndForeignFilesAreRefused) {
  // The image gets data, a string constant, a token stream and a source name, so the damages below
  // have real parts to hit.
  ImageBuilder builder("prog.bas");
  builder.dataArea(8);
  builder.addString("some text");
  builder.emit(OP_END);
  ImagePtr owner(withTokensAndName(builder.image()));
  PROGRAMIMAGE* image = owner.get();
  std::string good = path("good.mrm");
  ASSERT_EQ(SaveModuleFile(*image, good.c_str()), 0);
  const Bytes original = readFile(good);
  // Read only after saving, because saving is what fills the offsets in.
  const uint32_t module = image->header.moduleOffset;
  const uint32_t tokens = image->header.tokensOffset;

  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    // The code LoadModuleFile() has to give; 0 means that the file loads in spite of the damage.
    int16_t code;
  };
  // Fields lie in the file with the low byte first: 0xFF00 is written as 00 FF.
  auto put16 = [](Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
  };
  auto put32 = [](Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  // The cases address fields by their place in the file: the version at 4, the token stream's
  // offset at 26 and its size at 30, the module offset at 38, which ends the 42-byte header.
  // Places in the module block are counted from `module`. XOR with a value other than 0 is sure to
  // change a byte, whatever it held before.
  const Case cases[] = {
      {"empty file", [](Bytes& b) { b.clear(); }, ERR_BAD_MODULE},
      {"foreign file",
       [](Bytes& b) {
         b.assign({'#', '!', '/', 'b', 'i', 'n'});
       },
       ERR_BAD_MODULE},
      {"wrong magic", [](Bytes& b) { b[3] = '1'; }, ERR_BAD_MODULE},
      {"header cut", [](Bytes& b) { b.resize(30); }, ERR_BAD_MODULE},
      {"module block cut", [&](Bytes& b) { b.resize(b.size() - 1); }, ERR_BAD_MODULE},
      {"module header cut", [&](Bytes& b) { b.resize(module + 10); }, ERR_BAD_MODULE},
      {"token stream beyond the end", [&](Bytes& b) { put32(b, 26, uint32_t(b.size())); },
       ERR_BAD_MODULE},
      {"token stream inside the header", [&](Bytes& b) { put32(b, 26, 8); }, ERR_BAD_MODULE},
      {"token size beyond the end", [&](Bytes& b) { put16(b, 30, 0xFFFF); }, ERR_BAD_MODULE},
      {"module offset beyond the end", [&](Bytes& b) { put32(b, 38, 0x7FFFFFF0); }, ERR_BAD_MODULE},
      {"module offset 0", [&](Bytes& b) { put32(b, 38, 0); }, ERR_BAD_MODULE},
      {"block magic", [&](Bytes& b) { b[module] ^= 0xFF; }, ERR_BAD_MODULE},
      {"block size larger than the file", [&](Bytes& b) { put16(b, module + 6, 0xFF00); },
       ERR_BAD_MODULE},
      {"block size below its header", [&](Bytes& b) { put16(b, module + 6, 10); }, ERR_BAD_MODULE},
      {"sections out of order", [&](Bytes& b) { put16(b, module + 18, 2); }, ERR_BAD_MODULE},
      {"names section unterminated",
       [&](Bytes& b) { b[b.size() - 1] = 0xFF, b[b.size() - 2] = 0xFF; }, ERR_BAD_MODULE},
      {"newer format", [](Bytes& b) { b[5] = 0x02; }, ERR_BAD_MODULE},
      {"format older than any known", [](Bytes& b) { b[4] = 0x00, b[5] = 0x00; }, ERR_FILE_TOO_OLD},
      {"token stream changed (replays as damaged, loads)", [&](Bytes& b) { b[tokens] ^= 0x5A; }, 0},
  };
  for (const Case& c : cases) {
    // Each damage starts from the good file, so one case can't hide or cause the failure of
    // another.
    Bytes bytes = original;
    c.damage(bytes);
    std::string file = path("damaged.mrm");
    writeFile(file, bytes);
    // Starts at -1, so the case that loads also shows that a success sets the code to 0.
    int16_t error = -1;
    ImagePtr read(LoadModuleFile(file.c_str(), error));
    EXPECT_EQ(error, c.code) << c.what;
    EXPECT_EQ(read != nullptr, c.code == 0) << c.what;
  }

  // Cut at every length: always refused, never read past the end.
  for (size_t length = 0; length < original.size(); ++length) {
    std::string file = path("cut.mrm");
    writeFile(file, Bytes(original.begin(), original.begin() + long(length)));
    int16_t error = 0;
    ImagePtr read(LoadModuleFile(file.c_str(), error));
    ASSERT_EQ(read, nullptr) << length;
    EXPECT_EQ(error, ERR_BAD_MODULE) << length;
  }

  int16_t error = 0;
  EXPECT_EQ(LoadModuleFile(path("missing.mrm").c_str(), error), nullptr);
  EXPECT_EQ(error, ERR_FILE_NOT_FOUND);
}

// A module block of an older format is read, and refused by the loader.
TEST_F(ModuleFileTest, AnOlderModuleBlockIsTooOldToLoad) {
  ImageBuilder b;
  // Here the block itself is old, unlike in the test of the older procedure names. Reading the
  // file succeeds, and only loadProgram() refuses it.
  b.setVersion(0x0100);
  b.emit(OP_END);
  ImagePtr image(b.image());
  std::string file = path("old.mrm");
  ASSERT_EQ(SaveModuleFile(*image, file.c_str()), 0);
  int16_t error = 0;
  PROGRAMIMAGE* read = LoadModuleFile(file.c_str(), error);
  ASSERT_NE(read, nullptr) << error;
  ImagePtr owner(read);
  LoadError loadError;
  // loadProgram() takes an array of images, and `read` serves as an array of one. The refused
  // image still belongs to `owner`.
  EXPECT_EQ(loadProgram(&read, 1, nullptr, nullptr, loadError), nullptr);
  EXPECT_EQ(loadError.code, ERR_FILE_TOO_OLD);
}

// A module may follow other data in its file: offsets count from its header.
TEST_F(ModuleFileTest, AnImageAfterOtherDataIsReadFromItsOwnPosition) {
  ImagePtr image(withTokensAndName(ImageBuilder().image()));
  image->text = strdup("\xC3\xA4rger");  // UTF-8, as the image says below
  // Keeps the top bit and replaces the seven bits below it with the character set, so that the
  // reader knows the text is UTF-8.
  image->header.imageAttr = uint8_t((image->header.imageAttr & 0x80) | corekit::CHARSET_UTF8);
  std::string file = path("after.mrm");
  {
    MODULEFILE out;
    ASSERT_TRUE(out.Open(file.c_str(), true));
    ASSERT_TRUE(out.WriteShortString("vorab"));
    ASSERT_TRUE(WriteImage(*image, out, true));
    out.Write(image->module->block(), image->module->totalSize());
    // The result of the last Write() is not looked at, so its failure would show here.
    EXPECT_FALSE(out.Failed());
  }
  MODULEFILE in;
  ASSERT_TRUE(in.Open(file.c_str(), false));
  // Room for the longest short string, 255 characters, and its terminator.
  char text[256];
  ASSERT_TRUE(in.ReadShortString(text));
  EXPECT_STREQ(text, "vorab");
  // Taken before ReadHeader() moves on: this is where the image begins, and ReadHeader() has to
  // keep it as filePosition so that the later Load calls can add the header's offsets to it.
  uint32_t start = in.Position();
  auto* read = static_cast<PROGRAMIMAGE*>(std::calloc(1, sizeof(PROGRAMIMAGE)));
  ImagePtr owner(read);
  ASSERT_TRUE(ReadHeader(*read, in));
  EXPECT_EQ(uint32_t(read->filePosition), start);
  // The two bytes C3 A4 become the single byte E4, so the text in memory is shorter than the one
  // in the file.
  EXPECT_STREQ(read->text, "\xE4rger") << "converted into the system's character set";
  LoadTokens(*read, in);
  LoadSourceName(*read, in);
  ASSERT_TRUE(LoadModuleBlock(*read, in));
  EXPECT_EQ(Bytes(read->tokens, read->tokens + read->header.tokensSize),
            Bytes(image->tokens, image->tokens + image->header.tokensSize));
  EXPECT_STREQ(read->sourceName, "PROG.BAS");
}

TEST_F(ModuleFileTest, ShortStringsAreLimitedTo255Characters) {
  MODULEFILE out;
  ASSERT_TRUE(out.Open(path("short.bin").c_str(), true));
  EXPECT_TRUE(out.WriteShortString(std::string(255, 'x').c_str()));
  EXPECT_FALSE(out.Failed());
  // 255 is the last length accepted. One more is refused by the return value, and the file counts
  // as failed from then on.
  EXPECT_FALSE(out.WriteShortString(std::string(256, 'x').c_str()));
  EXPECT_TRUE(out.Failed());
}

// Random damage anywhere in a file: each one is refused, or it gives an
// image whose module block is sound and which the loader accepts or refuses.
TEST_F(ModuleFileTest, RandomlyDamagedFilesAreRefusedOrSound) {
  ImageBuilder builder("prog.bas");
  builder.dataArea(8);
  builder.addString("text");
  builder.emit(OP_END);
  ImagePtr image(withTokensAndName(builder.image()));
  std::string good = path("good.mrm");
  ASSERT_EQ(SaveModuleFile(*image, good.c_str()), 0);
  const Bytes original = readFile(good);
  // A fixed seed: every run damages the same bytes, so a failing round can be repeated.
  uint32_t seed = 12345;
  // A linear congruential generator; unsigned overflow wraps, as it needs to. The low bits of such
  // a generator repeat after few steps, so the upper 16 are returned, 0 to 65535.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  std::string file = path("random.mrm");
  for (int round = 0; round < 400; ++round) {
    Bytes bytes = original;
    // One to three bytes are overwritten. A new value may equal the old one or hit the same place
    // twice, so a round can leave the file intact, and loading it is then the right result.
    for (int n = 1 + int(next() % 3); n > 0; --n) bytes[next() % bytes.size()] = uint8_t(next());
    writeFile(file, bytes);
    int16_t error = 0;
    ImagePtr read(LoadModuleFile(file.c_str(), error));
    if (!read) {
      EXPECT_TRUE(error == ERR_BAD_MODULE || error == ERR_FILE_TOO_OLD) << error;
      continue;
    }
    // Checked before loading, and with ASSERT, so that an unsound block ends the test and never
    // reaches the loader.
    ASSERT_TRUE(read->module->checkStructure());
    PROGRAMIMAGE* list[] = {read.get()};
    LoadError loadError;
    // Both outcomes are accepted. When the loader refuses, unloadProgram() gets a null program and
    // has to do nothing. The program is gone before `read` releases its image.
    unloadProgram(loadProgram(list, 1, nullptr, nullptr, loadError));
  }
}
