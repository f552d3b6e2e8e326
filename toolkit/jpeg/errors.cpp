// libjpeg's error manager: messages kept, errors and warnings jump back to the caller.
#include "toolkit/jpeg/errors.h"

namespace jpeg {

namespace {

void ExitOnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->escape, 1);
}

// Levels from 0 up are trace messages, which libjpeg only sends when asked for them.
void ExitOnWarning(j_common_ptr info, int level) {
    if (level < 0)
        ExitOnError(info);
}

}  // namespace

jpeg_error_mgr* JumpOnError(ErrorManager& errors) {
    jpeg_error_mgr* base = jpeg_std_error(&errors.base);
    base->error_exit = ExitOnError;
    base->emit_message = ExitOnWarning;
    errors.message[0] = '\0';
    return base;
}

}  // namespace jpeg
