// The folder of test files (--files): each file under /test/files/ with its type, whole or in
// ranges, an attachment only when asked; nothing outside the folder; the pages that link to them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "portal_process.h"

namespace portal_test {
namespace {

namespace fs = std::filesystem;

// A folder of small files for one test, gone with it.
class FilesFolder {
public:
    // mkdtemp writes the unique name over the X's, so the template has to be an array of its own
    // and not a pointer to a literal. create_directories then makes "files" and "sub" in one call.
    FilesFolder() {
        char scratch[] = "/tmp/tandrel-portal-files-XXXXXX";
        if (!mkdtemp(scratch))
            throw std::runtime_error("no scratch folder");
        root_ = scratch;
        fs::create_directories(Path() / "sub");
    }
    // Removes everything below the scratch root, including what a test wrote beside the served
    // folder.
    ~FilesFolder() { fs::remove_all(root_); }
    // The folder given to the portal lies one level below the scratch root. That leaves Outside()
    // as a place that ".." would reach from it and that is still cleaned up.
    fs::path Path() const { return root_ / "files"; }
    fs::path Outside() const { return root_; }
    // The stream is a temporary, so the file is closed and complete when the call returns, before
    // a request can read it. Binary mode keeps the bytes as they are.
    void Write(const fs::path& path, const std::string& bytes) const {
        std::ofstream(path, std::ios::binary) << bytes;
    }

private:
    fs::path root_;
};

// Bytes that differ at every offset, so that a wrong range shows.
std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    // Since i * 13 modulo 256 repeats after 256 bytes, i / 256 is added to shift each block:
    // offset 100 gives 20 and offset 356 gives 21. A range that is off by a whole block is
    // therefore noticed too.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + i / 256) % 256);
    return bytes;
}

TEST(TestFilesTest, EachFileComesWithTheTypeOfItsExtensionAndNoDisposition) {
    struct Case {
        const char* name;
        const char* contentType;
    };
    // "photo.JPG" shows that the extension's letter case does not matter, and the rows with an
    // unknown extension or none fall back to application/octet-stream.
    const Case cases[] = {
        {"clip.mp4", "video/mp4"},
        {"clip.webm", "video/webm"},
        {"clip.mp3", "audio/mpeg"},
        {"page.pdf", "application/pdf"},
        {"picture.png", "image/png"},
        {"photo.JPG", "image/jpeg"},
        {"lesson.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"slides.pptx",
         "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {"bundle.zip", "application/zip"},
        {"data.bin", "application/octet-stream"},
        {"notes.unknown", "application/octet-stream"},
        {"noextension", "application/octet-stream"},
        {"readme.txt", "text/plain; charset=utf-8"},
    };
    FilesFolder folder;
    for (const Case& c : cases)
        folder.Write(folder.Path() / c.name, Bytes(3000) + c.name);
    Portal portal({"--files", folder.Path().string()});
    // The files belong to both sites, so the whole table is asked for on each port.
    for (int port : {portal.PortalPort(), portal.PublicPort()}) {
        httplib::Client client("127.0.0.1", port);
        for (const Case& c : cases) {
            auto response = client.Get(std::string("/test/files/") + c.name);
            ASSERT_TRUE(response) << c.name;
            EXPECT_EQ(response->status, 200) << c.name;
            EXPECT_EQ(response->get_header_value("Content-Type"), c.contentType) << c.name;
            EXPECT_FALSE(response->has_header("Content-Disposition")) << c.name;
            // Each file ends with its own name, so the content of another file would not pass
            // although the first 3000 bytes are the same.
            EXPECT_EQ(response->body, Bytes(3000) + c.name) << c.name;
        }
    }
}

TEST(TestFilesTest, AnAttachmentWhenAskedRangesAndHead) {
    FilesFolder folder;
    folder.Write(folder.Path() / "clip.mp4", Bytes(10000));
    Portal portal({"--files", folder.Path().string()});
    auto client = portal.PortalClient();

    // The bare word in the query is enough, without a value. It adds the disposition and leaves
    // the content type alone.
    auto attachment = client.Get("/test/files/clip.mp4?attachment");
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->get_header_value("Content-Disposition"),
              "attachment; filename=\"clip.mp4\"");
    EXPECT_EQ(attachment->get_header_value("Content-Type"), "video/mp4");

    // A media player asks for parts.
    auto part = client.Get("/test/files/clip.mp4", {{"Range", "bytes=100-199"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 100-199/10000");
    // Both ends of a byte range are included, so 100-199 is 100 bytes, which is what substr(100,
    // 100) takes.
    EXPECT_EQ(part->body, Bytes(10000).substr(100, 100));

    auto head = client.Head("/test/files/clip.mp4");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    // HEAD has to announce the length of the whole file, although no body follows.
    EXPECT_EQ(head->get_header_value("Content-Length"), "10000");
    EXPECT_EQ(head->body, "");

    auto post = client.Post("/test/files/clip.mp4", "x", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
}

TEST(TestFilesTest, NothingButAPlainNameOfTheFolderItself) {
    FilesFolder folder;
    // The files asked for by forbidden paths really exist, so a 404 for them means that the portal
    // refused the path, not that there was nothing to find.
    folder.Write(folder.Outside() / "secret.txt", "outside the folder");
    folder.Write(folder.Path() / ".hidden", "hidden");
    folder.Write(folder.Path() / "sub" / "inner.txt", "in a sub-folder");
    Portal portal({"--files", folder.Path().string()});
    auto client = portal.PortalClient();
    // Several targets hide the separator or the dots behind percent signs: %2F is a slash, %2E a
    // dot and %00 a zero byte. They must fare no better than the plain forms. A sub-folder, a file
    // in it and the bare folder are refused as well.
    for (const char* target :
         {"/test/files/../secret.txt", "/test/files/..%2Fsecret.txt", "/test/files/%2E%2E%2Fsecret.txt",
          "/test/files/.hidden", "/test/files/sub/inner.txt", "/test/files/sub%2Finner.txt",
          "/test/files/sub", "/test/files/", "/test/files/missing.pdf", "/test/files/a%00b"}) {
        auto response = client.Get(target);
        ASSERT_TRUE(response) << target;
        EXPECT_EQ(response->status, 404) << target;
        // The body is checked besides the status, so a 404 that still carried the file's content
        // would fail.
        EXPECT_EQ(response->body.find("outside the folder"), std::string::npos) << target;
        EXPECT_EQ(response->body.find("hidden\n"), std::string::npos) << target;
    }
}

TEST(TestFilesTest, WithoutTheOptionThereAreNoFiles) {
    Portal portal;
    auto response = portal.PortalClient().Get("/test/files/anything.pdf");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
}

TEST(TestFilesTest, ThePagesLinkToTheFilesAndPlayThem) {
    // The folder stays empty: the pages are built from the query alone, and the files they link to
    // need not exist.
    FilesFolder folder;
    Portal portal({"--files", folder.Path().string()});
    auto client = portal.PublicClient();
    struct Page {
        const char* target;
        std::vector<std::string> parts;
    };
    // The name appears in two forms: percent-encoded in the link and readable in the text. In the
    // third row it decodes to a quote, a closing bracket and a b tag, which must come out as
    // character references in the text, so that the name cannot end the attribute or add an
    // element.
    const Page pages[] = {
        {"/test/file_link.html?name=lesson.docx", {"id=\"file-link\" href=\"files/lesson.docx\""}},
        {"/test/file_link.html?name=%E6%95%99%E6%A1%88.pdf&attachment",
         {"href=\"files/%E6%95%99%E6%A1%88.pdf?attachment\"", ">教案.pdf</a>"}},
        {"/test/file_link.html?name=%22%3E%3Cb%3E", {"href=\"files/%22%3E%3Cb%3E\"", "&quot;&gt;&lt;b&gt;"}},
        {"/test/file_link_frame.html?name=lesson.docx",
         {"id=\"frame\" src=\"file_link.html?name=lesson.docx\""}},
        {"/test/media.html?kind=video&name=clip.mp4&type=video%2Fmp4",
         {"<video id=\"player\"", "src=\"files/clip.mp4\"", "data-type=\"video/mp4\"",
          "id=\"play\"", "player.play()", "media-played", "media-failed"}},
        {"/test/media.html?kind=audio&name=clip.mp3&type=audio%2Fmpeg",
         {"<audio id=\"player\"", "src=\"files/clip.mp3\""}},
    };
    for (const Page& page : pages) {
        auto response = client.Get(page.target);
        ASSERT_TRUE(response) << page.target;
        EXPECT_EQ(response->status, 200) << page.target;
        for (const std::string& part : page.parts)
            EXPECT_NE(response->body.find(part), std::string::npos)
                << page.target << " lacks " << part << "\n" << response->body;
        // A raw b tag could come from the third row's name if it were written out without
        // escaping; the other pages simply have none.
        EXPECT_EQ(response->body.find("<b>"), std::string::npos) << page.target;
    }
    // Only a kind the page knows gets a player; "object" is answered as if there were no such
    // page.
    auto unknown = client.Get("/test/media.html?kind=object&name=clip.mp4");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

}  // namespace
}  // namespace portal_test
