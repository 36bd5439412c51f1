// SPDX-License-Identifier: MIT
#include "platform/Logging.h"

Q_LOGGING_CATEGORY(lcPlatform, "scrivlet.platform")
Q_LOGGING_CATEGORY(lcApp, "scrivlet.app")
Q_LOGGING_CATEGORY(lcData, "scrivlet.data")
Q_LOGGING_CATEGORY(lcHook, "scrivlet.hook")
Q_LOGGING_CATEGORY(lcClipboard, "scrivlet.clipboard")
