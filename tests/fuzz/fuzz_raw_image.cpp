// The reader of the pictures the program keeps in the user's cache (icons): any bytes found there give a null
// image or exactly one whole picture, which encodes back to the very same bytes.

#include <QImage>

#include "fuzz_support.h"
#include "helpers/raw_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536) return -1;
    const QByteArray bytes = fuzzBytes(data, size);
    const QImage image = RawImage::decode(bytes);
    if (image.isNull()) return 0;
    FUZZ_EXPECT(image.format() == QImage::Format_ARGB32_Premultiplied);
    FUZZ_EXPECT(qsizetype(image.width()) * image.height() * 4 + 8 == bytes.size());
    FUZZ_EXPECT(RawImage::encode(image) == bytes);
    return 0;
}
