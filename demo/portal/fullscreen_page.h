// The full-screen test page: an element of one colour that asks for the full screen on a click.
#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

#include "routes.h"

namespace portal {

// `element` div, canvas, video (its poster), playing-video (files/clip.webm, stretched to the
// full screen), foreign-video (the same from another origin), playing-video-contained (the same,
// whole and centred), player (the same in the engine's player, 640x360) or video-holder (a div
// holding the stretched video); empty when unknown.
std::string FullscreenPage(std::string_view element);

// /test/fullscreen.html?element=E
void FullscreenHandler(Context& context, const httplib::Request& request,
                       httplib::Response& response);

}  // namespace portal
