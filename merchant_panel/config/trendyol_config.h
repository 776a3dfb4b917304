#pragma once

#include <QString>

// The marketplace's integrator settings. This build carries no marketplace credentials, so
// `info` always tells the merchant how to add them.
class TrendyolConfig final {
  public:
    TrendyolConfig() = delete;

    static QString info();
};
