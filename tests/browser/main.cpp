// The browser tests' entry point: the toolkit's application object, then the tests.
#include <gtest/gtest.h>

#include "toolkit/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tk::TApplication application(argc, argv);
    application.SetTitle("browser tests");
    return RUN_ALL_TESTS();
}
