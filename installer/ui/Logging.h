// SPDX-License-Identifier: MIT
#pragma once

#include <QLoggingCategory>

// The installer's log: what it installs, and every message and question it shows.
Q_DECLARE_LOGGING_CATEGORY(lcUnfurl)
