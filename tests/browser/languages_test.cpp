// The languages the client asks pages for, from the user's locale names.
#include <gmock/gmock.h>

#include "browser/languages.h"

namespace browser_test {
namespace {

using ::testing::ElementsAreArray;

TEST(LanguagesTest, TheClientsLanguageComesFirstThenTheUsersAsTagsEachOnce) {
    struct Case {
        std::vector<const char*> names;  // as g_get_language_names gives them
        std::vector<std::string> tags;
    };
    const Case cases[] = {
        {{"C.UTF-8", "C"}, {"zh-CN"}},
        {{"POSIX", "C"}, {"zh-CN"}},
        {{}, {"zh-CN"}},
        {{"zh_CN.UTF-8", "zh_CN", "zh.UTF-8", "zh", "C"}, {"zh-CN", "zh"}},
        {{"zh_TW.UTF-8", "zh_TW", "zh.UTF-8", "zh", "C"}, {"zh-CN", "zh-TW", "zh"}},
        {{"en_US.UTF-8@euro", "en_US@euro", "en_US.UTF-8", "en_US", "en.UTF-8@euro", "en@euro",
          "en.UTF-8", "en", "C"},
         {"zh-CN", "en-US", "en"}},
        // LANGUAGE=ja_JP:en
        {{"ja_JP", "ja", "en", "C"}, {"zh-CN", "ja-JP", "ja", "en"}},
        {{"sr_RS@latin", "sr@latin", "sr_RS", "sr", "C"}, {"zh-CN", "sr-RS", "sr"}},
        {{"de_DE.ISO-8859-1", "de_DE", "de", "C"}, {"zh-CN", "de-DE", "de"}},
        {{"es_419.UTF-8", "es_419", "es", "C"}, {"zh-CN", "es-419", "es"}},
        {{"EN_us", "fil_PH", "C"}, {"zh-CN", "en-US", "fil-PH"}},
        // Nothing a tag can be made of: too long, too short, odd territories, empty, not ASCII.
        {{"english", "e", "en_USA", "en_1", "_US", "", ".UTF-8", "C.UTF-8@x", "d\xe9_DE",
          "de_D\xc9"},
         {"zh-CN"}},
    };
    for (const Case& c : cases) {
        std::vector<const char*> names = c.names;
        names.push_back(nullptr);
        EXPECT_THAT(browser::PreferredLanguages(names.data()), ElementsAreArray(c.tags))
            << (c.names.empty() ? "(none)" : c.names.front());
    }
    EXPECT_THAT(browser::PreferredLanguages(nullptr), ElementsAreArray({"zh-CN"}));
}

}  // namespace
}  // namespace browser_test
