// The base protocol of the language server: messages framed by a
// `Content-Length: N` header, a blank line, then N bytes of JSON. The
// reader takes bytes as they come and hands out whole message bodies; a
// header it cannot read is reported once and skipped up to the next blank
// line, so that one bad frame does not end the session.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace mirel::lsp {

// The largest message body taken (a 1 MB buffer as JSON is well below it).
constexpr size_t MAX_MESSAGE_BYTES = 64u << 20;
// The largest header block: a longer one is bad framing.
constexpr size_t MAX_HEADER_BYTES = 8192;

class FrameReader {
 public:
  enum class Result { MESSAGE, NEED_MORE, BAD_FRAME };
  void feed(std::string_view bytes) { buffer_.append(bytes.data(), bytes.size()); }
  // MESSAGE: `out` is the next body. BAD_FRAME: `out` says what was wrong
  // with the header, which is dropped. NEED_MORE: nothing whole yet.
  Result next(std::string& out);
  // Bytes of an unfinished frame at the end of the input.
  bool pending() const { return consumed_ < buffer_.size(); }

 private:
  void compact();
  std::string buffer_;
  size_t consumed_ = 0;
  // The body length of a frame whose header was read, or npos.
  size_t bodyLength_ = std::string::npos;
};

// One message framed for writing.
std::string frameMessage(std::string_view body);

}  // namespace mirel::lsp
