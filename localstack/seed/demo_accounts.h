#pragma once
// The accounts the demo data creates, so the README, the command line and tests agree.

#include <QByteArray>
#include <QString>
#include <vector>

namespace localstack::seed {

// Password of every demo account except the demo merchant's (that one is a build setting).
inline constexpr const char *kDemoOtherPassword = "selvo-test-2026";

struct DemoAccount {
    QString email;
    QByteArray password;
    QString role;
    QString status;
    bool isActive = false;
    QString rejectionReason; // empty: none stored
    QString name;            // business name, or the courier's name
    QString purpose;         // what the account is there to show
};

// The demo merchant first, then the other merchants, then the courier who can sign in.
const std::vector<DemoAccount> &demoAccounts();

} // namespace localstack::seed
