// SPDX-License-Identifier: MIT
#include "installer/ui/Logging.h"

Q_LOGGING_CATEGORY(lcUnfurl, "unfurl.installer")
