// The one export of libmrformats.so: its entries, which the document host
// looks up after opening the module (container_library.cpp).
#include "common/visibility.h"
#include "host/formats/container/libxml_cursor.h"
#include "host/formats/container/zip_archive.h"

namespace {

const mirel::formats::ContainerLibrary LIBRARY = {
    mirel::formats::CONTAINER_LIBRARY_VERSION,
    sizeof(mirel::formats::ContainerLibrary),
    mirel::formats::readZipArchive,
    mirel::formats::writeZipArchive,
    mirel::formats::openLibxmlCursor,
};

}  // namespace

extern "C" MIREL_EXPORT const mirel::formats::ContainerLibrary* mirel_container_library() {
  return &LIBRARY;
}
