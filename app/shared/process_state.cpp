// Storage of the process-wide text the handlers share.
#include "app/shared/process_state.h"

std::string CurrentSectionTitle;
