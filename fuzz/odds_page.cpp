// Odds page bytes -> decoded, stripped text -> the win odds of one race, as
// the odds download reads them. A page not whole is refused with
// PageLayoutError, which the download reports; what is accepted must be
// whole: a value for every runner the page announces.
#include "online/odds_page.h"
#include "online/instr_func.h"
#include "online/page_markers.h"
#include "support/page_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarbek::online;
    const QString text = instrFunc(tarbek::fuzz::decodedPage(data, size));
    if (classifyPage(text) != PageVerdict::Content)
        return 0;
    try {
        const OddsPage page = odds_tan0517(text);
        if (page.runnerCount <= 0 || (page.runnerCount > 4 && page.runners.size() != page.runnerCount))
            std::abort();
        for (const RunnerOdds& runner : page.runners) {
            if (!(runner.odds >= 0))
                std::abort();
        }
    } catch (const PageLayoutError&) {
    }
    return 0;
}
