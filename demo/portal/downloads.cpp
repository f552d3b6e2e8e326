// The portal's files to download, each answered as an attachment of a name the portal chooses.
#include "downloads.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>

#include "html.h"

namespace portal {

namespace {

constexpr std::size_t kSmallBytes = 64 * 1024;
constexpr std::size_t kLargeBytes = 50 * 1024 * 1024;
constexpr std::size_t kBrokenBytes = 1024 * 1024;  // announced; half of it is sent
constexpr std::size_t kChunkBytes = 128 * 1024;     // the large file in 400 chunks
constexpr int kDefaultMsPerChunk = 25;              // about 10 s for the large file
// Also bounds how long a client that left keeps a worker: until the next chunk fails.
constexpr int kMaxMsPerChunk = 1000;
constexpr std::string_view kOctetStream = "application/octet-stream";
constexpr std::string_view kHostileText =
    "# tandrel-demo-portal: a download the server named ../../.bashrc\n";

using httplib::DataSink;
using httplib::Request;
using httplib::Response;

// Byte i of every download but the hostile one is (i + i / 256) mod 256: no shorter period
// than 64 KiB, so a copy cut short, shifted or repeated differs somewhere.
std::string PatternBytes(std::size_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        std::size_t at = offset + i;
        bytes[i] = static_cast<char>((at + at / 256) % 256);
    }
    return bytes;
}

// A plain quoted name, and for a name beyond ASCII its UTF-8 form too (RFC 5987), with '_'
// for each other character in the plain one. The names are ours: no quote or backslash.
std::string ContentDisposition(std::string_view fileName) {
    std::string plain;
    for (unsigned char c : fileName) {
        if (c < 0x80) {
            plain += static_cast<char>(c);
        } else if ((c & 0xc0) != 0x80) {  // the first byte of a character
            plain += '_';
        }
    }
    std::string header = "attachment; filename=\"" + plain + "\"";
    if (plain != fileName) {
        header += "; filename*=UTF-8''" + PercentEncode(fileName);
    }
    return header;
}

// ms_per_chunk=N: 0 to 1000 (more is taken as 1000); nothing when it is not a number.
std::optional<int> MsPerChunk(const Request& request) {
    if (!request.has_param("ms_per_chunk")) {
        return kDefaultMsPerChunk;
    }
    std::string text = request.get_param_value("ms_per_chunk");
    int ms = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (ec == std::errc::result_out_of_range && !text.starts_with('-')) {
        return kMaxMsPerChunk;
    }
    if (ec != std::errc() || end != text.data() + text.size() || ms < 0) {
        return std::nullopt;
    }
    return std::min(ms, kMaxMsPerChunk);
}

void SendSmall(Context&, const Request&, Response& response) {
    response.set_content(PatternBytes(0, kSmallBytes), std::string(kOctetStream));
}

void SendHostile(Context&, const Request&, Response& response) {
    response.set_content(std::string(kHostileText), std::string(kOctetStream));
}

// One chunk, then a pause before each next one. The pause ends early when the portal stops;
// a client that left makes the next chunk fail, which ends the answer.
void SendLarge(Context& context, const Request& request, Response& response) {
    std::optional<int> ms = MsPerChunk(request);
    if (!ms) {
        response.status = 400;
        return;
    }
    StopSignal& stop = context.stop;
    auto pause = std::chrono::milliseconds(*ms);
    response.set_content_provider(
        kLargeBytes, std::string(kOctetStream),
        [&stop, pause](std::size_t offset, std::size_t length, DataSink& sink) {
            if (offset > 0 && !stop.SleepFor(pause)) {
                return false;
            }
            std::string chunk = PatternBytes(offset, std::min(length, kChunkBytes));
            return sink.write(chunk.data(), chunk.size());
        });
}

// Announces the whole length, sends half, then gives up, which closes the connection.
void SendBroken(Context&, const Request&, Response& response) {
    response.set_content_provider(
        kBrokenBytes, std::string(kOctetStream),
        [](std::size_t offset, std::size_t, DataSink& sink) {
            if (offset >= kBrokenBytes / 2) {
                return false;
            }
            std::string half = PatternBytes(offset, kBrokenBytes / 2 - offset);
            return sink.write(half.data(), half.size());
        });
}

struct Download {
    std::string_view name;      // f=NAME
    std::string_view fileName;  // as the server names it
    void (*send)(Context& context, const Request& request, Response& response);
};

// f          file name                         sender
constexpr Download kDownloads[] = {
    {"small",   "thesis.odt",                     SendSmall},
    {"large",   "光的反射与折射 实验视频.mp4",    SendLarge},
    {"hostile", "../../.bashrc",                  SendHostile},
    {"broken",  "thesis.odt",                     SendBroken},
};

}  // namespace

void DownloadHandler(Context& context, const Request& request, Response& response) {
    std::string name = request.get_param_value("f");
    auto download = std::ranges::find(kDownloads, std::string_view(name), &Download::name);
    if (download == std::end(kDownloads)) {
        response.status = 404;
        return;
    }
    download->send(context, request, response);
    if (response.status == 400) {
        return;  // a bad rate: the error page, not an attachment
    }
    response.set_header("Content-Disposition", ContentDisposition(download->fileName));
}

}  // namespace portal
