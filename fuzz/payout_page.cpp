// Payout page bytes -> decoded, prepared text -> the payouts of one meeting,
// as the payout download reads them.
#include "online/payout_page.h"
#include "online/page_markers.h"
#include "support/page_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarbek::online;
    const QString text = preparePayoutPage(tarbek::fuzz::decodedPage(data, size));
    if (classifyPage(text) != PageVerdict::Content)
        return 0;
    (void)odds_SeisekiNew(text);
    return 0;
}
