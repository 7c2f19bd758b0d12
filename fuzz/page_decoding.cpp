// Page bytes -> decoded text -> the tag stripping and the marker check that
// every odds and payout page goes through first.
#include "online/instr_func.h"
#include "online/page_markers.h"
#include "support/page_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString page = tarbek::fuzz::decodedPage(data, size);
    const QString stripped = tarbek::online::instrFunc(page);
    const tarbek::online::PageVerdict verdict = tarbek::online::classifyPage(stripped);
    if (tarbek::online::endsDownload(verdict)) {
        (void)tarbek::online::verdictMessage(verdict);
        (void)tarbek::online::verdictTitle(verdict);
    }
    return 0;
}
