#pragma once

#include <QLoggingCategory>

// Tavrin logs under the subsystem "app.tavrin" with one category per area, such as "app.tavrin.privacy".
// An area declares its category in a header with TAVRIN_DECLARE_LOG_CATEGORY(name) and defines it in one
// source file with TAVRIN_LOG_CATEGORY(name, "area"). Debug messages are off unless the rules of
// QT_LOGGING_RULES turn them on; arguments are only ever public values, never text a user wrote or showed.
#define TAVRIN_DECLARE_LOG_CATEGORY(name) Q_DECLARE_LOGGING_CATEGORY(name)
#define TAVRIN_LOG_CATEGORY(name, area) Q_LOGGING_CATEGORY(name, "app.tavrin." area, QtInfoMsg)
