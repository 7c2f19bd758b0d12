// Odds page bytes -> decoded, stripped text -> the win odds of one race, as
// the odds download reads them. A page whose cells are missing is refused
// with PageLayoutError, which the download reports.
#include "online/odds_page.h"
#include "online/instr_func.h"
#include "online/page_markers.h"
#include "support/page_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarbek::online;
    const QString text = instrFunc(tarbek::fuzz::decodedPage(data, size));
    if (classifyPage(text) != PageVerdict::Content)
        return 0;
    try {
        (void)odds_tan0517(text);
    } catch (const PageLayoutError&) {
    }
    return 0;
}
