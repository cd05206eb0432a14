// A stream of bytes through the language server in-process: the bytes are
// split into frames as the stdio loop splits them, and every message goes to
// the server's handler. Nothing may crash or hang, and everything the
// server writes must be JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "host/lsp/message_framing.h"
#include "host/lsp/server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirel::lsp;
  if (size > (1u << 20)) return 0;
  Server server({}, [](const std::string& body) {
    if (nlohmann::json::parse(body, nullptr, false).is_discarded()) std::abort();
  });
  FrameReader frames;
  frames.feed(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string body;
  for (FrameReader::Result r; (r = frames.next(body)) != FrameReader::Result::NEED_MORE;) {
    if (r == FrameReader::Result::BAD_FRAME)
      server.badFrame(body);
    else
      server.handle(body);
    if (server.exited()) break;
  }
  return 0;
}
