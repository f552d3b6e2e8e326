// The upload form takes a file up to 1 MB, shows its name and size, and refuses more.
#include <gtest/gtest.h>

#include "portal_process.h"

namespace portal_test {
namespace {

// The limit is inclusive: a file of exactly 1048576 bytes is among the accepted rows, and one byte
// more is refused in the next test.
constexpr std::size_t kLimit = 1024 * 1024;

// Posts `size` bytes of 'x' as the multipart field "file". The result is false when no HTTP
// response came back, so each caller asserts it before reading status or body.
httplib::Result Upload(httplib::Client& client, const std::string& fileName, std::size_t size) {
    httplib::MultipartFormDataItems items = {
        {"file", std::string(size, 'x'), fileName, "application/octet-stream"},
    };
    return client.Post("/chuzhong/personal/upload.aspx", items);
}

struct Accepted {
    std::string fileName;
    std::size_t size;
    std::string shownName;
};

// The last row's name holds markup, and its shown form is the escaped text the page must carry
// instead.
const Accepted kAccepted[] = {
    {"教案.txt", 1000, "教案.txt"},
    {"empty.doc", 0, "empty.doc"},
    {"limit.bin", kLimit, "limit.bin"},
    {"<img src=x onerror=alert(1)>.txt", 10, "&lt;img src=x onerror=alert(1)&gt;.txt"},
};

TEST(UploadTest, AcceptedFileIsShownWithItsNameAndSize) {
    Portal portal;
    auto client = portal.PortalClient();
    // One portal and one client serve all rows, so each upload also runs after the earlier ones.
    for (const Accepted& file : kAccepted) {
        auto response = Upload(client, file.fileName, file.size);
        ASSERT_TRUE(response) << file.fileName;
        EXPECT_EQ(response->status, 200) << file.fileName;
        EXPECT_NE(response->body.find("上传成功"), std::string::npos) << file.fileName;
        EXPECT_NE(response->body.find("<td id=\"file-name\">" + file.shownName + "</td>"),
                  std::string::npos)
            << response->body;
        EXPECT_NE(response->body.find(std::to_string(file.size) + " 字节"), std::string::npos);
        // Looks at the whole page, so a raw copy of the name outside the table cell fails too.
        EXPECT_EQ(response->body.find("<img"), std::string::npos);
    }
}

TEST(UploadTest, OversizedFileIsRefusedAndThePortalGoesOn) {
    Portal portal;
    auto client = portal.PortalClient();
    // Just over the file limit: the form says so.
    auto response = Upload(client, "big.bin", kLimit + 1);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 413);
    EXPECT_NE(response->body.find("文件过大"), std::string::npos);
    // Beyond what any request may carry: refused before the body is kept.
    response = Upload(client, "huge.bin", 3 * kLimit);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 413);
    EXPECT_NE(response->body.find("提交的内容过大"), std::string::npos);

    // A new client keeps this check independent of the connection on which the 3 MB post was
    // refused.
    auto after = portal.PortalClient().Get("/chuzhong/personal/upload.aspx");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

TEST(UploadTest, PostWithoutAFileAsksForOne) {
    Portal portal;
    auto client = portal.PortalClient();
    // Valid multipart, but its only part has another field name and an empty file name.
    httplib::MultipartFormDataItems items = {{"note", "no file here", "", ""}};
    auto response = client.Post("/chuzhong/personal/upload.aspx", items);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 400);
    EXPECT_NE(response->body.find("请选择要上传的文件"), std::string::npos);
}

}  // namespace
}  // namespace portal_test
