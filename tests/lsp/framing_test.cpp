// The language server's framing: whole bodies out of bytes that arrive in
// any pieces, and bad headers reported and skipped without losing the
// frames after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/lsp/message_framing.h"
#include "host/lsp/text_document.h"

namespace {

using mirel::lsp::FrameReader;

// Feeds the input `piece` bytes at a time; "!" + problem stands for a bad frame.
std::vector<std::string> frames(const std::string& input, size_t piece) {
  // One reader serves the whole input, so the bytes a piece leaves unfinished are still held when
  // the next piece is fed.
  FrameReader reader;
  std::vector<std::string> out;
  // `piece` must be at least 1, since the loop advances by it. substr() shortens the last piece
  // when fewer bytes remain.
  for (size_t i = 0; i < input.size(); i += piece) {
    reader.feed(std::string_view(input).substr(i, piece));
    std::string body;
    // Drains the reader before feeding more, because one piece can complete several frames: with
    // pieces of 1000 both frames of the first case come out of a single feed. For a bad frame
    // next() leaves the problem's text in body.
    for (FrameReader::Result r; (r = reader.next(body)) != FrameReader::Result::NEED_MORE;)
      out.push_back(r == FrameReader::Result::MESSAGE ? body : "!" + body);
  }
  return out;
}

TEST(Framing, BodiesComeWholeWhateverThePieces) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> expected;
  } cases[] = {
      {"two frames", "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]", {"{}", "[1]"}},
      {"header case and other headers",
       "content-length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}",
       {"{}"}},
      {"bare line feeds", "Content-Length: 2\n\n{}", {"{}"}},
      {"empty body", "Content-Length: 0\r\n\r\nContent-Length: 1\r\n\r\n1", {"", "1"}},
      {"no length, then a good frame",
       "X: 1\r\n\r\nContent-Length: 1\r\n\r\n1",
       {"!no Content-Length header", "1"}},
      {"length not a number",
       "Content-Length: 1x\r\n\r\nContent-Length: 1\r\n\r\n1",
       {"!bad Content-Length", "1"}},
      {"too long a body", "Content-Length: 99999999999\r\n\r\n", {"!bad Content-Length"}},
      {"header line without colon", "Content-Length 2\r\n\r\n{}", {"!header line without ':'"}},
      {"body of multibyte text", "Content-Length: 4\r\n\r\n\"\xC3\xA4\"", {"\"\xC3\xA4\""}},
  };
  // Pieces of 1 split even between \r and \n, and 1000 is longer than any input here, so
  // everything arrives at once. Content-Length counts bytes, not characters: the quoted U+00E4 is
  // 1 + 2 + 1 = 4.
  for (const Case& c : cases)
    for (size_t piece : {size_t(1), size_t(3), size_t(1000)})
      EXPECT_EQ(frames(c.input, piece), c.expected) << c.what << ", pieces of " << piece;
}

TEST(Framing, EndlessHeaderIsDropped) {
  // No line end ever comes, so only the limit can end this header. Exactly one report is expected,
  // although the input goes on past the limit.
  std::string input(mirel::lsp::MAX_HEADER_BYTES + 10, 'a');
  EXPECT_EQ(frames(input, 4096), std::vector<std::string>{"!header too long"});
}

TEST(Framing, UnfinishedBodyWaits) {
  FrameReader reader;
  reader.feed("Content-Length: 5\r\n\r\n12");
  std::string body;
  EXPECT_EQ(reader.next(body), FrameReader::Result::NEED_MORE);
  // The header and two of five body bytes have arrived: next() has nothing to give, yet pending()
  // tells that a frame has begun.
  EXPECT_TRUE(reader.pending());
  reader.feed("345");
  EXPECT_EQ(reader.next(body), FrameReader::Result::MESSAGE);
  EXPECT_EQ(body, "12345");
}

TEST(TextDocument, EditsByUtf16Ranges) {
  using mirel::lsp::Range;
  // U+1F600 is two UTF-16 units, U+00E4 one.
  struct Case {
    Range range;
    const char* text;
    const char* expected;
  } cases[] = {
      {{{0, 3}, {0, 4}}, "X", "\xF0\x9F\x98\x80\xC3\xA4X\nb\n"},  // after both
      {{{0, 2}, {0, 3}},
       "",
       "\xF0\x9F\x98\x80"
       "c\nb\n"},                     // the U+00E4
      {{{0, 0}, {1, 0}}, "", "b\n"},  // a whole line
      {{{5, 0}, {9, 9}},
       "z",
       "\xF0\x9F\x98\x80\xC3\xA4"
       "c\nb\nz"},                   // past the end
      {{{1, 1}, {0, 0}}, "", "\n"},  // reversed
  };
  for (const Case& c : cases) {
    // A new document for each case, so edits don't add up. The literal is split before the c
    // because a hex escape takes in all hex digits that follow it.
    mirel::lsp::TextDocument doc("u",
                                 "\xF0\x9F\x98\x80\xC3\xA4"
                                 "c\nb\n",
                                 1);
    doc.replace(c.range, c.text);
    EXPECT_EQ(doc.text(), c.expected);
  }
  mirel::lsp::TextDocument doc("u",
                               "\xF0\x9F\x98\x80\xC3\xA4"
                               "c\r\nb",
                               1);
  EXPECT_EQ(doc.lineCount(), 2u);
  // Index 2 is the c: two characters lie before it, but 2 + 1 = 3 UTF-16 units. characterIndex()
  // is the way back, from 3 to 2.
  EXPECT_EQ(doc.utf16Column(0, 2), 3u);
  EXPECT_EQ(doc.characterIndex(0, 3), 2u);
  // The line comes without its \r\n, and the b after it counts as a second line though no line end
  // follows.
  EXPECT_EQ(doc.line(0),
            "\xF0\x9F\x98\x80\xC3\xA4"
            "c");
}

}  // namespace
