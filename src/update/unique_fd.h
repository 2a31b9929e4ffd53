#pragma once

#include "platform/unique_fd.h"

namespace pointrix::update {

using platform::UniqueFd;

}  // namespace pointrix::update
