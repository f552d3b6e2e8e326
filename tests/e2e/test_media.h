// What the tests' media files show, for ffmpeg's lavfi input.
#pragma once

namespace e2e {

// Red for one second, green for the next, and so on, for 12 s: a test sees the picture play.
inline constexpr char kRedGreenVideo[] =
    "color=c=black:s=320x240:r=25:d=12,"
    "geq=r='if(lt(mod(T\\,2)\\,1)\\,255\\,0)':g='if(lt(mod(T\\,2)\\,1)\\,0\\,255)':b=0";

}  // namespace e2e
