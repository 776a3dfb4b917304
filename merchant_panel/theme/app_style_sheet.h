#pragma once

#include <QString>

struct ThemeColors;

// The application style sheet for one colour set.
QString buildAppStyleSheet(const ThemeColors &colors);
