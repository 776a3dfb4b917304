#pragma once
// Console lines of the backend services: plain text lines of diagnostics. Only error texts of
// the backend reach them, never a token or a password.

#include "selvo_shared/json.h"

#include <QString>

#include <exception>

namespace selvo::console {

// One line on the console (through qInfo, so tests can read it with a message handler).
void line(const QString &text);

// What a failed call ended with, for the end of an error line: the backend's own message with
// its code and HTTP status when it has them.
QString describe(const std::exception &error);

// A JSON value as a line shows it: a text bare, an integer as 25, a real as 15.0.
QString valueText(const Json &value);

} // namespace selvo::console
