// The one place every download a page starts comes to, whichever pane started it.
#include "browser/downloads.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <list>
#include <memory>
#include <set>

#include <webkit2/webkit2.h>

#include "browser/compat.h"
#include "browser/download_policy.h"
#include "browser/download_window.h"
#include "browser/file_dialogs.h"
#include "browser/file_name.h"
#include "browser/webkit_control.h"
#include "toolkit/error_boundary.h"

namespace browser {

namespace {

// The temporary files of downloads under way. Whatever is left when the program ends (it was
// closed in the middle of a download) is removed then.
class PartFiles {
public:
    ~PartFiles() {
        for (const std::string& path : paths_)
            Unlink(path);
    }
    void Add(const std::string& path) { paths_.insert(path); }
    void Keep(const std::string& path) { paths_.erase(path); }  // it became the user's file
    void Remove(const std::string& path) {
        Unlink(path);
        paths_.erase(path);
    }

private:
    // With our placeholder goes the file the engine fills beside it, which a network process
    // ended together with the program leaves behind.
    static void Unlink(const std::string& path) {
        ::unlink(path.c_str());
        ::unlink((path + compat::kEnginePartSuffix).c_str());
    }

    std::set<std::string> paths_;
};

PartFiles& Parts() {
    static PartFiles parts;
    return parts;
}

std::string Basename(const std::string& path) {
    gchar* name = g_path_get_basename(path.c_str());
    std::string result = name;
    g_free(name);
    return result;
}

std::string WhyItFailed(const GError* error) {
    if (error->domain == WEBKIT_DOWNLOAD_ERROR) {
        switch (error->code) {
        case WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER:
            return "下载已取消，没有保存任何内容。";
        case WEBKIT_DOWNLOAD_ERROR_DESTINATION:
            return "下载失败：无法写入所选的文件夹。";
        case WEBKIT_DOWNLOAD_ERROR_NETWORK:
            return "下载失败：网络连接中断，文件没有下载完整。";
        default:
            break;
        }
    }
    return std::string("下载失败：") + error->message;
}

// Why an answer that the engine calls finished is not the whole file: a connection closed
// early can end a transfer without an error. Empty when all announced bytes arrived.
std::string Incomplete(WebKitDownload* download) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    if (!response)
        return {};
    guint64 announced = webkit_uri_response_get_content_length(response);
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    const char* encoding =
        headers ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
    // A compressed answer's length says nothing of the file's.
    bool identity = !encoding || g_ascii_strcasecmp(encoding, "identity") == 0;
    guint64 received = webkit_download_get_received_data_length(download);
    if (announced == 0 || !identity || received == announced)
        return {};
    return "下载失败：连接提前断开，文件没有下载完整（收到 " + std::to_string(received) +
           " 字节，应为 " + std::to_string(announced) + " 字节）。";
}

// One download the user agreed to look at: the save dialog, then the transfer and its window.
class Download {
public:
    Download(WebKitDownload* download, GtkWindow* parent);
    ~Download();

private:
    static gboolean DecideDestination(WebKitDownload*, gchar* suggested, Download* self);
    static void ReceivedData(WebKitDownload*, guint64, Download* self);
    static void Failed(WebKitDownload*, GError* error, Download* self);
    static void Finished(WebKitDownload*, Download* self);
    static void ParentDestroyed(GtkWidget*, Download* self);

    void Chosen(const std::string& path);
    void Ended(const std::string& why);
    void Stop();     // cancels the transfer, once, and only while the engine still has it
    void Dispose();  // deleted from the loop, never inside one of its own signals

    WebKitDownload* download_;
    GtkWindow* parent_;  // the window the download came from; it goes with it
    std::unique_ptr<SaveDialog> dialog_;
    std::unique_ptr<DownloadWindow> window_;
    std::string part_;    // where the engine writes
    std::string target_;  // the user's choice
    bool replacing_ = false;
    bool failed_ = false;
    bool over_ = false;  // the engine is done with it, or was told to stop
};

// The downloads under way or still showing their window, and those about to be deleted.
using Downloads = std::list<std::unique_ptr<Download>>;
Downloads& Live() {
    static auto* downloads = new Downloads;  // outlives every window
    return *downloads;
}
Downloads& Dying() {
    static auto* downloads = new Downloads;
    return *downloads;
}

gboolean DeleteDying(gpointer) {
    Dying().clear();
    return G_SOURCE_REMOVE;
}

// Takes `download` out of `list`; true when it was there.
bool Take(Downloads& list, Download* download, Downloads& into) {
    for (auto item = list.begin(); item != list.end(); ++item) {
        if (item->get() == download) {
            into.splice(into.end(), list, item);
            return true;
        }
    }
    return false;
}

Download::Download(WebKitDownload* download, GtkWindow* parent)
    : download_(WEBKIT_DOWNLOAD(g_object_ref(download))), parent_(parent) {
    // Should deciding fail, TRUE still keeps the engine from choosing a place of its own.
    if (parent_)
        g_signal_connect(parent_, "destroy", G_CALLBACK(tk::Guarded<&ParentDestroyed>), this);
    g_signal_connect(download, "decide-destination",
                     G_CALLBACK((tk::Guarded<&DecideDestination, TRUE>)), this);
    g_signal_connect(download, "received-data", G_CALLBACK(tk::Guarded<&ReceivedData>), this);
    g_signal_connect(download, "failed", G_CALLBACK(tk::Guarded<&Failed>), this);
    g_signal_connect(download, "finished", G_CALLBACK(tk::Guarded<&Finished>), this);
}

Download::~Download() {
    if (parent_)
        g_signal_handlers_disconnect_by_data(parent_, this);
    g_signal_handlers_disconnect_by_data(download_, this);
    g_object_unref(download_);
}

gboolean Download::DecideDestination(WebKitDownload*, gchar* suggested, Download* self) {
    if (FileDialogOpen()) {  // another download or an upload asked first
        self->Stop();
        self->Dispose();
        return TRUE;
    }
    std::string name = PlainFileName(suggested ? suggested : "");
    if (name.empty())
        name = "下载的文件";
    // Answered later: the engine holds the transfer until a destination is set or it is cancelled.
    self->dialog_ = std::make_unique<SaveDialog>(
        self->parent_, name, [self](const std::string& path) { self->Chosen(path); });
    return TRUE;
}

void Download::Chosen(const std::string& path) {
    dialog_.reset();
    if (path.empty()) {
        Stop();  // nothing was written, nothing will be
        Dispose();
        return;
    }
    target_ = path;
    replacing_ = g_file_test(path.c_str(), G_FILE_TEST_EXISTS);
    window_ = std::make_unique<DownloadWindow>(
        parent_, Basename(path), [this] { Stop(); }, [this] { Dispose(); });

    // A name of our own beside the target, made here so that it cannot be anybody else's file.
    gchar* folder = g_path_get_dirname(path.c_str());
    std::string part = std::string(folder) + "/.tandrel-XXXXXX.part";
    g_free(folder);
    int fd = g_mkstemp_full(part.data(), O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
        failed_ = true;
        Ended(std::string("下载失败：无法在所选的文件夹中创建文件（") + g_strerror(errno) + "）。");
        Stop();
        return;
    }
    ::close(fd);
    part_ = part;
    Parts().Add(part_);
    webkit_download_set_allow_overwrite(download_, TRUE);  // the part file is ours to fill
    webkit_download_set_destination(download_, part_.c_str());
}

void Download::ReceivedData(WebKitDownload* download, guint64, Download* self) {
    if (!self->window_)
        return;
    WebKitURIResponse* response = webkit_download_get_response(download);
    guint64 total = response ? webkit_uri_response_get_content_length(response) : 0;
    self->window_->Progress(webkit_download_get_received_data_length(download), total);
}

void Download::Failed(WebKitDownload*, GError* error, Download* self) {
    self->over_ = true;
    if (self->failed_)
        return;  // we stopped it for a reason of our own, already shown
    self->failed_ = true;
    self->Ended(WhyItFailed(error));
}

void Download::Finished(WebKitDownload* download, Download* self) {
    self->over_ = true;
    if (!self->failed_) {
        std::string whyIncomplete = Incomplete(download);
        if (!whyIncomplete.empty()) {
            self->Ended(whyIncomplete);
        } else if (::rename(self->part_.c_str(), self->target_.c_str()) == 0) {
            Parts().Keep(self->part_);
            self->part_.clear();
            if (self->window_)
                self->window_->Saved(self->target_);
        } else {
            self->Ended(std::string("下载失败：无法保存为“") + Basename(self->target_) + "”（" +
                        g_strerror(errno) + "）。");
        }
    }
    if (!self->window_)
        self->Dispose();  // stopped before it had a window: nothing to show
}

// The program is ending, or the pane's window went: the download and its windows go with it, so
// that nothing of the engine outlives the panes. Its part files go as it fails.
void Download::ParentDestroyed(GtkWidget*, Download* self) {
    self->Stop();
    Downloads gone;
    if (!Take(Live(), self, gone))
        Take(Dying(), self, gone);
}  // deleted here, with its windows, while the display is still there

void Download::Stop() {
    if (over_)
        return;  // the engine may have let go of it: a second cancel would reach freed memory
    over_ = true;
    webkit_download_cancel(download_);
}

// The transfer is over without a file: only our own part file goes.
void Download::Ended(const std::string& why) {
    if (!part_.empty()) {
        Parts().Remove(part_);
        part_.clear();
    }
    if (window_)
        window_->Failed(replacing_ ? why + "\n原有的文件没有改动。" : why);
}

void Download::Dispose() {
    if (Dying().empty())
        g_idle_add(tk::Guarded<&DeleteDying>, nullptr);
    Take(Live(), this, Dying());
}

// A download nobody may be asked about is cancelled as it starts; should the engine still ask
// where it goes, it goes nowhere (never the engine's own choice of folder).
gboolean KeepAway(WebKitDownload*, gchar*, gpointer) {
    return TRUE;
}

void Refuse(WebKitDownload* download) {
    g_signal_connect(download, "decide-destination", G_CALLBACK((tk::Guarded<&KeepAway, TRUE>)),
                     nullptr);
    webkit_download_cancel(download);
}

// Follows the download when the user may be asked about it; false when it is refused.
bool Follow(WebKitDownload* download) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    WebKitControl* control = view ? WebKitControl::Of(view) : nullptr;
    WebKitURIRequest* request = webkit_download_get_request(download);

    DownloadRequest asked;
    const char* url = request ? webkit_uri_request_get_uri(request) : nullptr;
    asked.url = url ? url : "";
    asked.fromPane = control != nullptr;
    if (control) {
        const char* page = webkit_web_view_get_uri(view);
        asked.pageUrl = page ? page : "";
        asked.paneShown = control->Shown();
        asked.secondsSinceGesture = control->SecondsSinceGesture();
    }
    asked.dialogOpen = FileDialogOpen();

    if (DecideDownload(asked, OwnSite()) != DownloadVerdict::kAsk)
        return false;
    Live().push_back(std::make_unique<Download>(download, control->Window()));
    return true;
}

void DownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
    // An error on the way refuses it too: the engine would save it where it likes.
    if (!tk::Guard(false, [download] { return Follow(download); }))
        Refuse(download);
}

}  // namespace

void HandleDownloads(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(tk::Guarded<&DownloadStarted>),
                     nullptr);
}

}  // namespace browser
