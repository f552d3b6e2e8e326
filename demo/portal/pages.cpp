// The pages of the two hosts, in Simplified Chinese; every text from a visitor is escaped.
#include "pages.h"

#include <array>

#include "accounts.h"
#include "html.h"

namespace portal {

namespace {

// Builds complete HTML documents as strings: a portal page function assembles its own content and
// hands it to PortalPage, which adds the navigation bar and the visitor line and passes the result
// to Document. The public site's pages and ErrorPage skip that frame and call Document directly.
// The functions keep no state; besides their arguments they read the constant tables below.
// Content is inserted as finished markup, so text from a visitor has to be escaped at the point
// where it is joined in. HTTP statuses are chosen by the callers.
struct Resource {
    // Must be unique and not 0: the lookups stop at the first match, and ResourceHandler uses 0
    // for an id it cannot parse. The recommended links in ResourceListPage name 1, 2 and 3
    // literally, so renumbering the table means changing them too.
    int id;
    std::string_view title;
    std::string_view subject;
    std::string_view grade;
    // Display text, printed as it stands; nothing calculates with it.
    std::string_view size;
    // A fixed figure: the table is constexpr, so downloading does not raise it.
    int downloads;
};

// The cloud resources of channel 208 (junior middle school).
constexpr std::array kResources = {
    Resource{1, "有理数的加减法 教学课件", "数学", "七年级", "2.4 MB", 1326},
    Resource{2, "光的反射与折射 实验视频", "物理", "八年级", "36.8 MB", 987},
    Resource{3, "酸碱盐 单元复习学案", "化学", "九年级", "640 KB", 854},
    Resource{4, "《春》课文朗读音频", "语文", "七年级", "5.1 MB", 772},
    Resource{5, "Unit 3 听力专项练习", "英语", "八年级", "12.3 MB", 690},
    Resource{6, "中国近代史 大事年表", "历史", "八年级", "1.2 MB", 514},
};

// One row of the ranking. The place is not stored; RankingPage derives it from the row's position
// in the array.
struct Rank {
    std::string_view teacher;
    std::string_view school;
    int uploads;
    int points;
};

// Keep the rows sorted by falling points by hand, since nothing sorts them: 3860 comes first and
// gets place 1, 1766 comes last and gets place 6.
constexpr std::array kRanking = {
    Rank{"李静老师", "实验中学", 42, 3860},
    Rank{"王海涛老师", "第二中学", 37, 3415},
    Rank{"陈晓燕老师", "育才中学", 31, 2970},
    Rank{"刘建国老师", "第五中学", 28, 2542},
    Rank{"赵敏老师", "外国语学校", 24, 2108},
    Rank{"孙立华老师", "实验中学", 19, 1766},
};

// The size is spelled out, so a ninth entry needs the 8 changed to compile, while removing an
// entry without changing it leaves an empty string and thus an empty list item.
constexpr std::array<std::string_view, 8> kEquipment = {
    "交互式电子白板", "数字化探究实验室", "常态化录播教室", "学生平板电脑",
    "物理演示实验仪器", "化学微型实验箱", "生物数码显微镜", "地理星空投影仪",
};

// Gives an empty string for kNone, so callers can put the result in front of their form without
// testing the notice first. The text is escaped here, which lets RegisterHandler put the typed
// user name into a notice as it is.
std::string NoticeHtml(const Notice& notice) {
    switch (notice.kind) {
    case Notice::Kind::kError:
        return "<p class=\"error\" id=\"notice\">" + EscapeHtml(notice.text) + "</p>\n";
    case Notice::Kind::kDone:
        return "<p class=\"ok\" id=\"notice\">" + EscapeHtml(notice.text) + "</p>\n";
    // There is no default label, so a compiler that checks switches over enums can point out a
    // kind added later; until it is handled, it would show nothing.
    case Notice::Kind::kNone:
        break;
    }
    return {};
}

// The links are relative, so they resolve only on pages in the same directory as login.aspx and
// reg.aspx.
std::string LoginPrompt() {
    return "<p id=\"login-needed\">您还没有登录，请先<a href=\"login.aspx\">登录</a>；"
           "还没有账号？<a href=\"reg.aspx\">立即注册</a>。</p>\n";
}

// The frame of every portal page: the platform's bar with the sections, then the content.
std::string PortalPage(std::string_view title, const Visitor& visitor, std::string_view content) {
    std::string body = "<header><h1>Tandrel资源平台 · 初中个人空间</h1>\n<nav>"
                       "<a href=\"main.aspx\">首页</a>"
                       "<a href=\"showlist.aspx?c=208\">云盘资源</a>"
                       "<a href=\"upload.aspx\">上传分享</a>"
                       "<a href=\"ph.aspx\">今日排行</a>"
                       "<a href=\"basic.aspx\">个人信息</a>"
                       "<a href=\"mima.aspx\">修改密码</a>";
    // Both branches close the nav element opened above and add the visitor line; a new branch has
    // to do the same or the header's markup is left unbalanced.
    if (visitor) {
        body += "<a href=\"loginout.aspx\">退出</a></nav>\n<div id=\"visitor\">当前用户：" +
                EscapeHtml(*visitor) + "</div>";
    } else {
        body += "<a href=\"login.aspx\">登录</a><a href=\"reg.aspx\">注册</a></nav>\n"
                "<div id=\"visitor\">未登录</div>";
    }
    body += "</header>\n<main>\n<h2>";
    // The title goes in unescaped, which holds because each call in this file passes a literal.
    // Appending piece by piece also avoids operator+, which does not join a std::string with a
    // std::string_view before C++26.
    body += title;
    body += "</h2>\n";
    // Must already be HTML: escaping it here would show the page functions' own tags as text.
    body += content;
    body += "</main>\n<footer>Tandrel资源平台 版权所有 · 本地演示站点</footer>";
    return Document(std::string(title) + " - Tandrel资源平台", body);
}

// Fills the name in again after a failed attempt, but leaves the password field empty. The name
// stands inside a double-quoted attribute, so it must not be joined in without EscapeHtml. The
// maxlength values limit typing in a browser; the checks on a request belong to the server side.
std::string LoginForm(std::string_view name) {
    return "<form id=\"login-form\" method=\"post\" action=\"login.aspx\">\n"
           "<p><label for=\"username\">用户名</label><input id=\"username\" name=\"username\" "
           "maxlength=\"32\" value=\"" + EscapeHtml(name) + "\"></p>\n"
           "<p><label for=\"password\">密码</label><input id=\"password\" name=\"password\" "
           "type=\"password\" maxlength=\"128\"></p>\n"
           "<p><button id=\"login-submit\" type=\"submit\">登录</button> "
           "<a href=\"reg.aspx\">没有账号？立即注册</a></p>\n</form>\n";
}

}  // namespace

// The false case covers a missing channel as well as a different one, because the handler compares
// the parameter with exactly "208"; it also shows the signed-out message.
std::string StartPage(bool channel208) {
    std::string body = "<header><h1>欢迎使用 Tandrel资源平台</h1></header>\n<main>\n";
    if (channel208) {
        body += "<p id=\"channel\">当前频道：初中（c=208）</p>\n";
    } else {
        body += "<p id=\"channel\">当前频道：全部（未指定频道）</p>\n"
                "<p class=\"ok\">您已安全退出，欢迎再次使用。</p>\n";
    }
    body += "<h2>平台动态</h2>\n<ul>\n"
            "<li>新学期教学资源已全部上线，欢迎各位老师下载使用。</li>\n"
            "<li>“优质课例”征集活动正在进行中。</li>\n"
            "<li>云盘空间升级：每位教师可用空间提升至 10 GB。</li>\n"
            "</ul>\n<h2>使用说明</h2>\n"
            "<p>请点击上方的“点此登陆”进入个人空间，登录后即可浏览云盘资源、上传分享和查看今日排行。</p>\n"
            "</main>";
    return Document("Tandrel资源平台 首页", body);
}

std::string SidePanelPage() {
    std::string body = "<main>\n<h2>教学装备展示</h2>\n<ul id=\"equipment\">\n";
    // One list item per table entry, in table order, so editing kEquipment is enough to change the
    // panel.
    for (std::string_view item : kEquipment) {
        body += "<li>";
        body += item;
        body += "</li>\n";
    }
    body += "</ul>\n<p class=\"note\">以上装备均可在各校装备室预约使用。</p>\n</main>";
    return Document("教学装备展示", body);
}

std::string HomePage(const Visitor& visitor) {
    std::string content;
    // Just this first paragraph depends on the visitor; the list of functions below is the same
    // for guests.
    if (visitor) {
        content += "<p id=\"greeting\">" + EscapeHtml(*visitor) + "，欢迎回到您的个人空间！</p>\n";
    } else {
        content += LoginPrompt();
    }
    content += "<h2>常用功能</h2>\n<ul>\n"
               "<li><a href=\"showlist.aspx?c=208\">云盘资源</a>：浏览初中各学科的共享资源</li>\n"
               "<li><a href=\"upload.aspx\">上传分享</a>：把您的课件分享给同行</li>\n"
               "<li><a href=\"ph.aspx\">今日排行</a>：看看今天谁最活跃</li>\n"
               "</ul>\n";
    return PortalPage("个人空间首页", visitor, content);
}

std::string LoginPage(const Visitor& visitor, const Notice& notice, std::string_view name) {
    std::string content = NoticeHtml(notice);
    // The form is still shown to someone logged in, so they can change to another account;
    // LoginHandler ends the old session when that succeeds.
    if (visitor) {
        content += "<p>您已经以 " + EscapeHtml(*visitor) + " 的身份登录。</p>\n";
    }
    content += LoginForm(name);
    return PortalPage("用户登录", visitor, content);
}

std::string ResourceListPage(const Visitor& visitor, std::string_view channel) {
    // An exact text comparison: an empty value or "0208" takes this branch too. The requested
    // channel is not echoed, so there is nothing to escape, and the handler sends this page with
    // status 200.
    if (channel != "208") {
        return PortalPage("云盘资源", visitor,
                          "<p id=\"no-channel\">未找到该分类的资源，请<a href=\"showlist.aspx?c=208\">"
                          "返回初中资源</a>。</p>\n");
    }
    // Three ways a page of the platform opens a new window, first on the page; then the
    // downloads: whole, slow, with a hostile name, cut off half-way.
    std::string content =
        "<p id=\"channel\">初中资源（c=208）</p>\n<h2>推荐资源</h2>\n<p>"
        "<a id=\"res-link-blank\" href=\"resource.aspx?id=1\" target=\"_blank\">在新窗口查看：有理数的加减法</a>"
        "</p>\n<p><a id=\"res-open-window\" href=\"#\" "
        "onclick=\"window.open('resource.aspx?id=2');return false;\">弹出窗口预览：光的反射与折射</a>"
        "</p>\n<form id=\"res-form-blank\" method=\"post\" action=\"resource.aspx\" "
        "target=\"_blank\">"
        "<input type=\"hidden\" name=\"id\" value=\"3\">"
        "<button id=\"res-form-submit\" type=\"submit\">在新窗口下载：酸碱盐 单元复习学案</button>"
        "</form>\n<h2>资源下载</h2>\n<ul id=\"downloads\">\n"
        "<li><a id=\"res-download-small\" href=\"download.aspx?f=small\">"
        "下载：教研论文（thesis.odt，64 KB）</a></li>\n"
        "<li><a id=\"res-download-large\" href=\"download.aspx?f=large\">"
        "下载：光的反射与折射 实验视频（50 MB，限速约 10 秒）</a></li>\n"
        "<li><a id=\"res-download-hostile\" href=\"download.aspx?f=hostile\">"
        "下载：配置文件（服务器给出的文件名为 ../../.bashrc）</a></li>\n"
        "<li><a id=\"res-download-broken\" href=\"download.aspx?f=broken\">"
        "下载：教研论文（传到一半连接中断）</a></li>\n"
        "</ul>\n<h2>全部资源</h2>\n<table id=\"resources\">\n"
        "<tr><th>资源名称</th><th>学科</th><th>年级</th><th>大小</th><th>下载次数</th></tr>\n";
    // Numbers go through std::to_string and table texts are appended unescaped, so a title
    // containing markup characters would have to be written as HTML in the table.
    for (const Resource& r : kResources) {
        content += "<tr><td><a href=\"resource.aspx?id=" + std::to_string(r.id) + "\">";
        content += r.title;
        content += "</a></td><td>";
        content += r.subject;
        content += "</td><td>";
        content += r.grade;
        content += "</td><td>";
        content += r.size;
        content += "</td><td>" + std::to_string(r.downloads) + "</td></tr>\n";
    }
    content += "</table>\n";
    return PortalPage("云盘资源", visitor, content);
}

// Lets ResourceHandler pick the status separately from the page. It searches the same table as
// ResourcePage, so a 404 and the "no such resource" text go together; id 0 gives false as long as
// no entry uses it.
bool HasResource(int id) {
    for (const Resource& r : kResources) {
        if (r.id == id) {
            return true;
        }
    }
    return false;
}

// Looks for the id and returns from inside the loop on the first match; falling out of the loop
// means that there is none.
std::string ResourcePage(const Visitor& visitor, int id, std::string_view method) {
    for (const Resource& r : kResources) {
        if (r.id != id) {
            continue;
        }
        std::string content = "<p id=\"resource\">";
        content += r.title;
        content += "</p>\n<table>\n<tr><th>学科</th><td>";
        content += r.subject;
        content += "</td></tr>\n<tr><th>年级</th><td>";
        content += r.grade;
        content += "</td></tr>\n<tr><th>大小</th><td>";
        content += r.size;
        content += "</td></tr>\n</table>\n";
        // Everything but POST gets the GET text, including HEAD, which the route admits together
        // with GET.
        if (method == "POST") {
            content += "<p id=\"method\" class=\"ok\">POST：下载请求已收到。</p>\n";
        } else {
            content += "<p id=\"method\">GET：资源详情。</p>\n";
        }
        return PortalPage("资源详情", visitor, content);
    }
    return PortalPage("资源详情", visitor, "<p id=\"no-resource\">该资源不存在或已被删除。</p>\n");
}

std::string UploadPage(const Visitor& visitor, const Notice& notice) {
    std::string content = NoticeHtml(notice);
    // Without the multipart encoding a browser would send just the file's name, not its bytes. The
    // field name "file" is what UploadHandler looks up, and the 1 MB in the note repeats
    // kMaxUploadBytes there, so change them together.
    content += "<form id=\"upload-form\" method=\"post\" action=\"upload.aspx\" "
               "enctype=\"multipart/form-data\">\n"
               "<p><label for=\"file\">选择文件</label>"
               "<input id=\"file\" name=\"file\" type=\"file\"></p>\n"
               "<p><button id=\"upload-submit\" type=\"submit\">上传</button></p>\n</form>\n"
               "<p class=\"note\">单个文件不超过 1 MB。演示站点不保存上传的文件。</p>\n";
    return PortalPage("上传分享", visitor, content);
}

// Carries its own success line instead of taking a Notice. The file name is text from the request
// and is escaped; the size is the exact byte count, so an empty file shows 0.
std::string UploadDonePage(const Visitor& visitor, std::string_view fileName, std::size_t size) {
    std::string content = "<p class=\"ok\" id=\"notice\">上传成功！</p>\n<table>\n"
                          "<tr><th>文件名</th><td id=\"file-name\">" + EscapeHtml(fileName) +
                          "</td></tr>\n<tr><th>大小</th><td id=\"file-size\">" +
                          std::to_string(size) + " 字节</td></tr>\n</table>\n"
                          "<p><a href=\"upload.aspx\">继续上传</a></p>\n";
    return PortalPage("上传分享", visitor, content);
}

std::string RankingPage(const Visitor& visitor) {
    std::string content = "<table id=\"ranking\">\n"
                          "<tr><th>名次</th><th>教师</th><th>学校</th><th>今日上传</th><th>积分</th></tr>\n";
    int place = 1;
    for (const Rank& r : kRanking) {
        // The post-increment prints the place before raising it, so the first row gets 1. Rows
        // with equal points would still get different places.
        content += "<tr><td>" + std::to_string(place++) + "</td><td>";
        content += r.teacher;
        content += "</td><td>";
        content += r.school;
        content += "</td><td>" + std::to_string(r.uploads) + "</td><td>" +
                   std::to_string(r.points) + "</td></tr>\n";
    }
    content += "</table>\n<p class=\"note\">排行每小时更新一次。</p>\n";
    return PortalPage("今日排行", visitor, content);
}

std::string PersonalInfoPage(const Visitor& visitor) {
    // Returning here is what makes the dereferences of visitor below valid; a guest gets the login
    // prompt in the same frame.
    if (!visitor) {
        return PortalPage("个人信息", visitor, LoginPrompt());
    }
    std::string content = "<p id=\"greeting\">您好，" + EscapeHtml(*visitor) + "！</p>\n"
                          "<table>\n<tr><th>用户名</th><td id=\"user-name\">" +
                          EscapeHtml(*visitor) + "</td></tr>\n"
                          "<tr><th>所在学段</th><td>初中</td></tr>\n"
                          "<tr><th>账号状态</th><td>正常</td></tr>\n</table>\n";
    return PortalPage("个人信息", visitor, content);
}

std::string ChangePasswordPage(const Visitor& visitor, const Notice& notice) {
    std::string content = NoticeHtml(notice);
    // The notice is kept in front of the prompt, because a guest who posts the form arrives here
    // with an error that explains the refusal.
    if (!visitor) {
        return PortalPage("修改密码", visitor, content + LoginPrompt());
    }
    // The field names old_password, new_password and new_password2 are read by
    // ChangePasswordHandler. A name changed on one side would arrive as an empty value.
    content += "<form id=\"mima-form\" method=\"post\" action=\"mima.aspx\">\n"
               "<p><label for=\"old-password\">原密码</label><input id=\"old-password\" "
               "name=\"old_password\" type=\"password\" maxlength=\"128\"></p>\n"
               "<p><label for=\"new-password\">新密码</label><input id=\"new-password\" "
               "name=\"new_password\" type=\"password\" maxlength=\"128\"></p>\n"
               "<p><label for=\"new-password2\">确认新密码</label><input id=\"new-password2\" "
               "name=\"new_password2\" type=\"password\" maxlength=\"128\"></p>\n"
               "<p><button id=\"mima-submit\" type=\"submit\">修改</button></p>\n</form>\n";
    return PortalPage("修改密码", visitor, content);
}

std::string RegisterPage(const Visitor& visitor, const Notice& notice, std::string_view name) {
    std::string content = NoticeHtml(notice);
    // After success a link to the login page replaces the form, since registering does not start a
    // session.
    if (notice.kind == Notice::Kind::kDone) {
        content += "<p><a id=\"to-login\" href=\"login.aspx\">现在去登录</a></p>\n";
        return PortalPage("用户注册", visitor, content);
    }
    // The limits in the note come from the accounts constants, so it follows when they change; the
    // maxlength values are literals and do not.
    content += "<form id=\"reg-form\" method=\"post\" action=\"reg.aspx\">\n"
               "<p><label for=\"username\">用户名</label><input id=\"username\" name=\"username\" "
               "maxlength=\"32\" value=\"" + EscapeHtml(name) + "\"></p>\n"
               "<p><label for=\"password\">密码</label><input id=\"password\" name=\"password\" "
               "type=\"password\" maxlength=\"128\"></p>\n"
               "<p><label for=\"password2\">确认密码</label><input id=\"password2\" "
               "name=\"password2\" type=\"password\" maxlength=\"128\"></p>\n"
               "<p><button id=\"reg-submit\" type=\"submit\">注册</button></p>\n</form>\n"
               "<p class=\"note\">用户名最多 " + std::to_string(kMaxNameChars) + " 个字，密码 " +
               std::to_string(kMinPasswordBytes) + " 到 " + std::to_string(kMaxPasswordBytes) +
               " 个字符。账号只在本次运行期间有效。</p>\n";
    return PortalPage("用户注册", visitor, content);
}

std::string LogoutPage(bool endedSession) {
    std::string content = endedSession
                              ? "<p class=\"ok\" id=\"notice\">您已安全退出。</p>\n"
                              : "<p id=\"notice\">您当前没有登录。</p>\n";
    content += "<p><a href=\"login.aspx\">重新登录</a></p>\n";
    // Passes no visitor on purpose: the bar has to show the logged-out state even though the
    // request being answered still carried a session cookie.
    return PortalPage("退出登录", std::nullopt, content);
}

// Takes any status: those without a text of their own fall into two groups, so 503 reads as a
// server error and 403 as a request that could not be completed.
std::string ErrorPage(int status) {
    std::string_view text;
    switch (status) {
    case 400: text = "请求有误，请检查后重试。"; break;
    case 404: text = "您访问的页面不存在。"; break;
    case 405: text = "该页面不支持这种请求方式。"; break;
    case 413: text = "提交的内容过大。"; break;
    case 414: text = "请求的地址过长。"; break;
    default: text = status >= 500 ? "服务器内部错误，请稍后再试。" : "请求未能完成。"; break;
    }
    std::string body = "<main>\n<h2>出错了（" + std::to_string(status) + "）</h2>\n<p id=\"error\">";
    body += text;
    body += "</p>\n</main>";
    return Document("出错了 - Tandrel资源平台", body);
}

}  // namespace portal
