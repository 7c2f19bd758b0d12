// Login page bytes -> decoded text -> the login outcome.
#include "online/login_page.h"
#include "support/page_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tarbek::online::LoginOutcome outcome =
        tarbek::online::interpretLoginPage(tarbek::fuzz::decodedPage(data, size));
    if (outcome.kind == tarbek::online::LoginOutcome::Kind::Success)
        (void)outcome.token.toUtf8();
    return 0;
}
