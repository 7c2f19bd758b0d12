// Payout page bytes -> decoded, prepared text -> the payouts of one meeting,
// as the payout download reads them. What it gives is whole: races 1, 2, …
// in order, each read to the end of its block, or a failure.
#include "online/payout_page.h"
#include "online/page_markers.h"
#include "support/page_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarbek::online;
    const QString text = preparePayoutPage(tarbek::fuzz::decodedPage(data, size));
    if (classifyPage(text) != PageVerdict::Content)
        return 0;
    const PayoutPage page = odds_SeisekiNew(text);
    for (qsizetype i = 0; i < page.races.size(); ++i) {
        if (page.races.at(i).rno != i + 1)
            std::abort();
    }
    return 0;
}
