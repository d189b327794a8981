// Which remote web addresses the game hands to the host.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/RemoteWebAddress.h"

namespace {

// One address and whether it may be opened.
struct AddressCase {
    const char* address;
    bool openable;
};

class WebAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddress, OnlyAbsoluteHttpAndHttpsAddressesWithAHostAreOpenable) {
    EXPECT_EQ(isOpenableWebAddress(GetParam().address), GetParam().openable) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddress,
    ::testing::Values(AddressCase{"https://example.com/apps", true}, AddressCase{"http://example.com", true},
                      AddressCase{"HTTPS://Example.com/x?y=1#z", true},
                      AddressCase{"https://user@host:8080/", true}, AddressCase{"", false},
                      AddressCase{"example.com/apps", false}, AddressCase{"/relative/path", false},
                      AddressCase{"javascript:alert(1)", false}, AddressCase{"file:///etc/passwd", false},
                      AddressCase{"intent://scan#Intent;end", false}, AddressCase{"ftp://example.com", false},
                      AddressCase{"https://", false}, AddressCase{"https:///path", false},
                      AddressCase{"https://?q=1", false}, AddressCase{"https://exa mple.com", false},
                      AddressCase{"https://example.com/\n", false},
                      AddressCase{" https://example.com", false}, AddressCase{"https://:80/", false}));

TEST(RemoteWebAddress, WithoutAHostAnswerTheBuiltInAddressIsUsed) {
    // No JVM in this process: the remote value answers the caller's default.
    EXPECT_EQ(getRemoteWebAddress("applylink", "https://example.com/apps"), "https://example.com/apps");
}

// The caller's default passes through the same check as a remote value: a refused address becomes
// an empty string, and openRemoteWebView reports false for it.
TEST(RemoteWebAddress, ABadBuiltInAddressIsRefusedToo) {
    EXPECT_EQ(getRemoteWebAddress("applylink", "javascript:void(0)"), "");
    EXPECT_FALSE(openRemoteWebView("applylink", "javascript:void(0)"));
    EXPECT_TRUE(openRemoteWebView("applylink", "https://example.com/apps"));
}

}  // namespace
