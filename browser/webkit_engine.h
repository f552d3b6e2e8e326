// The engine on WebKitGTK, as the module hands it to the program.
#pragma once

#include "browser/engine.h"

namespace browser {

const Engine& WebKitEngine();

}  // namespace browser
