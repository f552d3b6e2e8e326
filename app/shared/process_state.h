// The application title and the one process-wide text the handlers share.
#pragma once

#include <string>

// Text of the taskbar entry and caption of every message box.
inline constexpr char kApplicationTitle[] = "Tandrel资源平台";

// The hint of the section zone clicked last; empty until the first section click.
extern std::string CurrentSectionTitle;
