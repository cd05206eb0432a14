/*
 * Cuts a byte stream into messages by their Content-Length header, and puts that header on
 * outgoing ones. FrameReader::next works in two states told apart by bodyLength_: while it is npos
 * a header is looked for, otherwise that many bytes are awaited. Both states survive between
 * calls, so a frame may arrive in pieces of any size. Callers feed bytes and then call next until
 * it returns NEED_MORE, because one feed can complete several frames.
 */
#include "host/lsp/message_framing.h"

#include <cctype>
#include <cstring>

namespace mirel::lsp {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A '\r' is stripped only at the end, where splitting a "\r\n" header at '\n' leaves it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The body length the header block names; npos with `problem` set when it
// names none or a wrong one.
size_t contentLength(std::string_view header, std::string& problem) {
  // Stays npos until a Content-Length line is read; if the header repeats, the last one counts.
  size_t length = std::string::npos;
  while (!header.empty()) {
    size_t end = header.find('\n');
    std::string_view line = trimmed(header.substr(0, end));
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    if (line.empty()) continue;
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      problem = "header line without ':'";
      return std::string::npos;
    }
    if (!equalsIgnoringCase(trimmed(line.substr(0, colon)), "Content-Length")) continue;
    std::string_view value = trimmed(line.substr(colon + 1));
    // Ten digits at most keep the sum below within a 64-bit size_t, so it cannot wrap round to a
    // small length that would pass the limit.
    if (value.empty() || value.size() > 10) {
      problem = "bad Content-Length";
      return std::string::npos;
    }
    size_t n = 0;
    for (char c : value) {
      if (c < '0' || c > '9') {
        problem = "bad Content-Length";
        return std::string::npos;
      }
      n = n * 10 + size_t(c - '0');
    }
    length = n;
  }
  if (length == std::string::npos)
    problem = "no Content-Length header";
  else if (length > MAX_MESSAGE_BYTES) {
    // Refused before any of the body is awaited, so a huge length does not make the reader buffer
    // without bound.
    problem = "message too long";
    return std::string::npos;
  }
  return length;
}

}  // namespace

FrameReader::Result FrameReader::next(std::string& out) {
  for (;;) {
    if (bodyLength_ == std::string::npos) {
      // Blank lines between frames are allowed.
      while (consumed_ < buffer_.size() &&
             (buffer_[consumed_] == '\r' || buffer_[consumed_] == '\n'))
        ++consumed_;
      size_t end = buffer_.find("\r\n\r\n", consumed_);
      size_t skip = 4;
      size_t bare = buffer_.find("\n\n", consumed_);
      // Whichever blank line comes first ends the header, with its own number of bytes to skip: 4
      // for "\r\n\r\n", 2 for "\n\n".
      if (bare != std::string::npos && (end == std::string::npos || bare < end))
        end = bare, skip = 2;
      if (end == std::string::npos) {
        if (buffer_.size() - consumed_ > MAX_HEADER_BYTES) {
          // No header ends here: drop what came so far.
          consumed_ = buffer_.size();
          out = "header too long";
          compact();
          return Result::BAD_FRAME;
        }
        compact();
        return Result::NEED_MORE;
      }
      std::string_view header(buffer_.data() + consumed_, end - consumed_);
      // Moved past the header before it is parsed, so that after a bad one the next call starts
      // behind it instead of failing on it again.
      consumed_ = end + skip;
      std::string problem;
      size_t length = contentLength(header, problem);
      if (length == std::string::npos) {
        out = problem;
        compact();
        return Result::BAD_FRAME;
      }
      // Remembered across calls: when the body is still incomplete, the next call goes on here
      // without the header, which is already consumed.
      bodyLength_ = length;
    }
    if (buffer_.size() - consumed_ < bodyLength_) {
      compact();
      return Result::NEED_MORE;
    }
    out.assign(buffer_, consumed_, bodyLength_);
    consumed_ += bodyLength_;
    bodyLength_ = std::string::npos;
    compact();
    return Result::MESSAGE;
  }
}

// `consumed_` may change here, and views into the buffer go stale, so next calls it only when it
// is done with the header view. With 100 bytes held, 40 consumed are left in place and 50 are
// erased; an erase thus never moves more bytes than it drops.
void FrameReader::compact() {
  // Drops what was read once it is most of the buffer, so that a long
  // session does not keep every message it ever read.
  if (consumed_ > 0 && consumed_ * 2 >= buffer_.size()) {
    buffer_.erase(0, consumed_);
    consumed_ = 0;
  }
}

// The length counts bytes, not characters: the body "{}" becomes "Content-Length: 2", a blank line
// and the two bytes.
std::string frameMessage(std::string_view body) {
  std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  framed.append(body.data(), body.size());
  return framed;
}

}  // namespace mirel::lsp
