// Bytes -> CP932 text, and back where the text holds no replacement: the
// decoder never fails, and a text it made encodes to the same bytes again,
// except for the characters with two codes, which must still decode alike.
#include "common/cp932.h"
#include "support/fuzz_install.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes = tarbek::fuzz::inputBytes(data, size);
    const QString text = tarbek::common::decodeCp932(bytes);
    if (text.contains(QChar::ReplacementCharacter))
        return 0;
    bool unmappable = false;
    const QByteArray encoded = tarbek::common::encodeCp932(text, &unmappable);
    const QString again = tarbek::common::decodeCp932(encoded);
    if (unmappable || again != text) {
        std::fprintf(stderr, "CP932 round trip changed the text (unmappable %d)\n", unmappable);
        std::abort();
    }
    return 0;
}
