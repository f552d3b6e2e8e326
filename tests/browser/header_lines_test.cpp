// Request headers as a before-navigate handler gets them and Navigate takes them.
#include <gmock/gmock.h>

#include "browser/header_lines.h"
#include "toolkit/types.h"

namespace browser_test {
namespace {

using browser::HeaderField;
using browser::ParseHeaderLines;
using ::testing::ElementsAreArray;

TEST(HeaderLinesTest, LinesBecomeFieldsInOrder) {
    struct Case {
        const char* lines;
        std::vector<HeaderField> fields;
    };
    const Case cases[] = {
        {"", {}},
        {"Referer: http://127.0.0.1:8610/a?b=c\r\n", {{"Referer", "http://127.0.0.1:8610/a?b=c"}}},
        {"Referer: http://x/\r\nAccept: text/html,*/*;q=0.8\r\n",
         {{"Referer", "http://x/"}, {"Accept", "text/html,*/*;q=0.8"}}},
        {"X-Empty:\r\nX-Spaces: \t a b \t\r\n", {{"X-Empty", ""}, {"X-Spaces", "a b"}}},
        {"Origin: http://x\r\nOrigin: http://y\r\n",
         {{"Origin", "http://x"}, {"Origin", "http://y"}}},
        {"Content-Type: text/plain; charset=\"utf-8\"\r\n",
         {{"Content-Type", "text/plain; charset=\"utf-8\""}}},
        {"Referer: http://127.0.0.1/页\r\n", {{"Referer", "http://127.0.0.1/页"}}},
    };
    for (const Case& c : cases)
        EXPECT_THAT(ParseHeaderLines(c.lines), ElementsAreArray(c.fields)) << c.lines;
}

// What could add a header of its own, or break the request, is refused whole.
TEST(HeaderLinesTest, AnythingButHeaderFieldsIsRefused) {
    const char* refused[] = {
        "Referer: http://x/",                       // no line end
        "Referer: http://x/\n",                     // a bare line feed
        "Referer: http://x/\r\nCookie: a=b",        // the second unended
        "Referer: http://x/\nCookie: a=b\r\n",      // a header hidden behind a line feed
        "Referer: http://x/\rCookie: a=b\r\n",      // or a carriage return
        "Referer http://x/\r\n",                    // no colon
        ": value\r\n",                              // no name
        "Bad Name: value\r\n",                      // a space in the name
        "Na(me): value\r\n",                        // no token
        "\r\n",                                     // an empty line
        "Referer: a\x01z\r\n",                      // a control character
        "Referer: a\x7fz\r\n",
    };
    for (const char* lines : refused)
        EXPECT_THROW(ParseHeaderLines(lines), tk::Error) << lines;
}

}  // namespace
}  // namespace browser_test
