// libjpeg's error manager for every JPEG coder of the project: an error or a warning ends the
// coding and comes back to the caller with libjpeg's message, instead of ending the process.
#pragma once

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

namespace jpeg {

// libjpeg's error_exit must not return, so the manager keeps the message and longjmps to
// `escape`. Warnings (data ending early, a damaged marker) mean a damaged picture: they jump too.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// Sets `errors` up; what Run puts into the codec struct's `err`.
jpeg_error_mgr* JumpOnError(ErrorManager& errors);

// Runs `steps` on `info`, a jpeg_compress_struct or jpeg_decompress_struct, under `errors`,
// and destroys `info` after; `steps` begins with jpeg_create_compress or _decompress. False
// when libjpeg reported an error or a warning, and errors.message says which. The jump back
// skips what `steps` was doing, so nothing made inside `steps` may need freeing or destroying:
// keep such things outside it, where the caller can clean them up.
template <typename Codec, typename Steps>
bool Run(Codec& info, ErrorManager& errors, Steps&& steps) {
    info.err = JumpOnError(errors);
    if (setjmp(errors.escape)) {
        jpeg_destroy(reinterpret_cast<j_common_ptr>(&info));
        return false;
    }
    steps();
    jpeg_destroy(reinterpret_cast<j_common_ptr>(&info));
    return true;
}

}  // namespace jpeg
