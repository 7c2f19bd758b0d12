// Bytes -> CP932 text, and back where the text holds no replacement: the
// decoder never fails, and a text it made encodes to the same bytes again,
// except for the characters with two codes, which must still decode alike.
// The decoder straight into UTF-8 gives the UTF-8 of that same text, within
// its stated bound.
#include "common/cp932.h"
#include "support/fuzz_install.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes = tarbek::fuzz::inputBytes(data, size);
    const QString text = tarbek::common::decodeCp932(bytes);
    QByteArray utf8(tarbek::common::cp932Utf8Bound(bytes.size()), Qt::Uninitialized);
    const char* end = tarbek::common::writeCp932AsUtf8(bytes, utf8.data());
    utf8.truncate(end - utf8.constData());
    if (utf8 != text.toUtf8()) {
        std::fprintf(stderr, "CP932 straight into UTF-8 differs from the decoded text\n");
        std::abort();
    }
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
