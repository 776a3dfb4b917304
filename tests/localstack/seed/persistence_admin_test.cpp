/*
 * Tests that a stack backed by a database file keeps its rows across restarts and seeds only an
 * empty file. They also check that the admin commands (review a merchant, list pending merchants,
 * reset) change that file both with no stack running and through a running stack, and that the
 * command-line parser rejects bad input and applies its options. The helpers below build a file
 * database in a temporary directory, seed it with a short-lived stack, and read a merchant back
 * through a separate unseeded stack. Each test owns its own QTemporaryDir, so every test starts
 * from an absent file.
 */
#include "seed_test_util.h"

#include "admin/admin_commands.h"
#include "admin/command_line.h"
#include "core/change_bus.h"
#include "core/row_store.h"
#include "core/schema.h"
#include "local_stack.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace seedtest;
using localstack::admin::Verdict;
using testsupport::StackThread;

namespace {

// Six counts joined with '/' into one string, so comparing two tallies checks every table at once.
// For example, "4/4/310/52/60/1" stops matching if any of the six tables gains or loses even one
// row.
const QString kTally =
    "SELECT (SELECT count(*) FROM auth_users) || '/' || (SELECT count(*) FROM users)"
    " || '/' || (SELECT count(*) FROM delivery_requests) || '/' ||"
    " (SELECT count(*) FROM orders) || '/' || (SELECT count(*) FROM payment_transactions)"
    " || '/' || (SELECT count(*) FROM merchant_wallets)";

// Copies the demo options but points them at a file inside the directory. Every call with the same
// directory yields the same path, so successive stacks open the same file.
localstack::StackOptions fileOptions(const QTemporaryDir &dir) {
    auto o = demoOptions();
    o.inMemory = false;
    o.dbPath = dir.filePath("stack.sqlite");
    return o;
}

// Seeds a database file and closes it again; the administration then finds no stack running.
localstack::StackOptions seededFile(const QTemporaryDir &dir) {
    auto o = fileOptions(dir);
    StackThread stack(o);
    // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void, and this helper returns options.
    EXPECT_TRUE(stack.ok()) << stack.error().toStdString();
    // The seeding stack closed when `stack` went out of scope. A port nothing listens on makes the
    // admin commands find no running stack. The last AdminCommands test passes the live port
    // instead to go through the stack.
    o.port = freePort();
    return o;
}

// Reason is a QVariant so SQL NULL, read back as an invalid QVariant, stays distinct from an empty
// string. The defaults (empty status, inactive, invalid reason) stand for "no such row".
struct MerchantState {
    QString status;
    bool active = false;
    QVariant reason;
};

// Opens its own stack on the same file, with seeding off so opening adds nothing and port 0
// instead of the options' port. The stack closes again on return, before the next admin command
// runs.
MerchantState stateIn(const localstack::StackOptions &o, const QString &email) {
    auto readOnly = o;
    readOnly.seed = "none";
    readOnly.port = 0;
    StackThread stack(readOnly);
    const auto r = rows(
        stack, "SELECT status, is_active, rejection_reason FROM users WHERE email = ?", {email});
    // is_active is stored as an integer, so 1 maps to true and anything else to false.
    return r.empty() ? MerchantState{}
                     : MerchantState{r[0][0].toString(), r[0][1].toInt() == 1, r[0][2]};
}

} // namespace

// Runs two stacks on the same file in sequence. The second must see exactly the first one's rows,
// including an order added after seeding.
TEST(Persistence, fileDatabaseKeepsItsDataAcrossRestartsAndIsSeededOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto options = fileOptions(dir);
    QString tally, merchant;
    {
        // This stack lives only inside the block, so the file is closed before `second` opens it.
        StackThread first(options);
        ASSERT_TRUE(first.ok()) << first.error().toStdString();
        merchant = demoMerchantId(first);
        first.run([&](localstack::LocalStack &s) {
            localstack::WriteError error;
            // The write error is not inspected here; the check of total_amount after the restart
            // is what proves the row was stored.
            localstack::RowStore(s.context())
                .insert(*localstack::findTable("orders"),
                        {{{"id", "kept-across-restart"},
                          {"restaurant_id", merchant.toStdString()},
                          {"status", "pending"},
                          {"total_amount", 99.5}}},
                        &error);
        });
        // Taken after the extra order, so the tally already counts it and an unchanged tally on
        // restart means no second seeding.
        tally = scalar(first, kTally).toString();
    }
    StackThread second(options);
    ASSERT_TRUE(second.ok()) << second.error().toStdString();
    EXPECT_EQ(scalar(second, kTally).toString(), tally) << "a second start must not seed again";
    EXPECT_EQ(demoMerchantId(second), merchant);
    EXPECT_EQ(scalar(second, "SELECT total_amount FROM orders WHERE id = 'kept-across-restart'")
                  .toDouble(),
              99.5);
}

TEST(AdminCommands, approveAndRejectChangeTheMerchantInTheDatabaseFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // seededFile leaves the file seeded with no stack running, so every review below edits the
    // file directly.
    const auto options = seededFile(dir);
    struct Case {
        const char *email;
        Verdict verdict;
        const char *reason;
        const char *status;
        bool active;
        QVariant storedReason;
    };
    // The second email has mixed case and a trailing space, so reviewMerchant must normalise it.
    // An empty reason is stored as NULL, a given reason as text. Approving an already rejected
    // merchant brings it back to approved and active.
    const Case cases[] = {
        {"pending@selvo.local", Verdict::Approve, "", "approved", true, QVariant()},
        {"Inactive@Selvo.local ", Verdict::Reject, "Belgeler eksik", "rejected", false,
         "Belgeler eksik"},
        {"declined@selvo.local", Verdict::Reject, "", "rejected", false, QVariant()},
        {"rejected@selvo.local", Verdict::Approve, "", "approved", true, QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.email);
        const auto outcome =
            localstack::admin::reviewMerchant(options, c.email, c.verdict, c.reason);
        EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
        // The lookup uses the normalised form, so it finds the row only if the command matched the
        // same account.
        const auto state = stateIn(options, QString::fromLatin1(c.email).trimmed().toLower());
        EXPECT_EQ(state.status, c.status);
        EXPECT_EQ(state.active, c.active);
        EXPECT_EQ(state.reason, c.storedReason);
    }
    // An unknown address and a courier account must both be refused with a non-empty message.
    for (const char *refused : {"nobody@selvo.local", "courier@selvo.local"}) {
        const auto outcome = localstack::admin::reviewMerchant(options, refused, Verdict::Approve);
        EXPECT_FALSE(outcome.ok) << refused;
        EXPECT_FALSE(outcome.message.isEmpty());
    }
    // The refused approval left the courier as it was.
    EXPECT_EQ(stateIn(options, "courier@selvo.local").status, "approved");
}

TEST(AdminCommands, listShowsWaitingMerchantsUntilTheyAreApproved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto options = seededFile(dir);
    // Exactly one merchant is waiting in the seeded file, and its line starts with the email
    // address.
    const auto before = localstack::admin::listPending(options);
    ASSERT_TRUE(before.ok) << before.message.toStdString();
    ASSERT_EQ(before.lines.size(), 1);
    EXPECT_TRUE(before.lines[0].startsWith("pending@selvo.local")) << before.lines[0].toStdString();
    ASSERT_TRUE(
        localstack::admin::reviewMerchant(options, "pending@selvo.local", Verdict::Approve).ok);
    // Once approved, that merchant drops out of the list, leaving it empty.
    EXPECT_TRUE(localstack::admin::listPending(options).lines.isEmpty());
}

TEST(AdminCommands, resetWipesTheFileAndSeedsItAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto options = seededFile(dir);
    QString seededTally;
    {
        auto o = options;
        o.port = 0;
        StackThread stack(o);
        seededTally = scalar(stack, kTally).toString();
    }
    ASSERT_TRUE(
        localstack::admin::reviewMerchant(options, "pending@selvo.local", Verdict::Approve).ok);
    const auto reset = localstack::admin::resetDatabase(options);
    ASSERT_TRUE(reset.ok) << reset.message.toStdString();
    // The reset restores the seeded status, undoing the approval made just before.
    EXPECT_EQ(stateIn(options, "pending@selvo.local").status, "pending");
    auto o = options;
    o.port = 0;
    StackThread stack(o);
    // The same tally as right after the first seeding shows the reset re-seeds to the same row
    // counts, not merely empties the file.
    EXPECT_EQ(scalar(stack, kTally).toString(), seededTally);
}

TEST(AdminCommands, approveGoesThroughARunningStackSoSubscribersHearIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<localstack::Json> heard; // outlives the stack, whose thread writes into it
    auto options = fileOptions(dir);
    StackThread stack(options);
    ASSERT_TRUE(stack.ok());
    // Connecting with `s` as context runs the slot on the stack's thread. Only updates of users
    // rows are recorded.
    stack.run([&](localstack::LocalStack &s) {
        QObject::connect(
            &s.changes(), &localstack::ChangeBus::changed, &s, [&](const localstack::RowChange &c) {
                if (c.table == "users" && c.type == localstack::RowChange::Type::Update)
                    heard.push_back(c.record);
            });
    });
    // Handing over the live port makes reviewMerchant go through the running stack rather than the
    // file, so the change reaches the ChangeBus.
    options.port = stack.port();
    const auto outcome =
        localstack::admin::reviewMerchant(options, "pending@selvo.local", Verdict::Approve);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    std::vector<localstack::Json> copy;
    // `heard` is written on the stack's thread, so it is copied there too, avoiding a concurrent
    // read from the test thread.
    stack.run([&](localstack::LocalStack &) { copy = heard; });
    // One approval must produce exactly one users update carrying the new status and active flag.
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0]["email"], "pending@selvo.local");
    EXPECT_EQ(copy[0]["status"], "approved");
    EXPECT_EQ(copy[0]["is_active"], true);
    // A running stack's file is not reset underneath it.
    EXPECT_FALSE(localstack::admin::resetDatabase(options).ok);
}

// Each bad argument list must yield an error that names the offending option or word. For example,
// port 70000 is out of range and the option names --port.
TEST(CommandLine, refusesBadValuesWithAClearMessage) {
    const auto defaults = testsupport::testOptions();
    const struct {
        QStringList args;
        const char *mentions;
    } cases[] = {
        {{"--port", "abc"}, "--port"},
        {{"--port", "70000"}, "--port"},
        {{"--seed", "lots"}, "--seed"},
        {{"--token-ttl", "0"}, "--token-ttl"},
        {{"--step-ms", "-5"}, "--step-ms"},
        {{"--frobnicate"}, "frobnicate"},
        {{"--memory", "--db", "x.sqlite"}, "--memory"},
        {{"approve"}, "e-mail"},
        {{"approve", "a@b.c", "extra"}, "extra"},
        {{"dance"}, "dance"},
        {{"approve", "a@b.c", "--reason", "x"}, "--reason"},
        {{"list", "--memory"}, "--memory"},
    };
    for (const auto &c : cases) {
        // The first element plays the program name. The last argument is the default database
        // path, which these cases never reach.
        const auto cl = localstack::admin::parseCommandLine(
            QStringList{"selvo-localstack"} + c.args, defaults, "/tmp/unused.sqlite");
        EXPECT_TRUE(cl.error.contains(c.mentions))
            << c.args.join(' ').toStdString() << " -> " << cl.error.toStdString();
    }
}

TEST(CommandLine, appliesOptionsToTheStackAndReadsCommands) {
    // Options may follow the command and its email in any mix. Each one must land in the parsed
    // StackOptions.
    const auto cl = localstack::admin::parseCommandLine(
        {"selvo-localstack", "reject", "x@y.z", "--reason", "Eksik belge", "--port", "6000", "--db",
         "/tmp/a.sqlite", "--seed", "none", "--token-ttl", "120", "--step-ms", "500",
         "--confirm-email", "--simulate"},
        testsupport::testOptions(), "/tmp/default.sqlite");
    ASSERT_TRUE(cl.error.isEmpty()) << cl.error.toStdString();
    EXPECT_EQ(cl.command, localstack::admin::CommandLine::Command::Reject);
    EXPECT_EQ(cl.email, "x@y.z");
    EXPECT_EQ(cl.reason, "Eksik belge");
    EXPECT_EQ(cl.options.port, 6000);
    EXPECT_EQ(cl.options.dbPath, "/tmp/a.sqlite");
    EXPECT_EQ(cl.options.seed, "none");
    EXPECT_EQ(cl.options.accessTokenTtlSeconds, 120);
    EXPECT_EQ(cl.options.simulatorStepMs, 500);
    EXPECT_TRUE(cl.options.confirmEmail);
    EXPECT_TRUE(cl.options.simulate);

    // With no arguments the command is Serve, the default path supplied by the caller is used, and
    // the stack is file-backed with demo seeding.
    const auto plain = localstack::admin::parseCommandLine(
        {"selvo-localstack"}, testsupport::testOptions(), "/tmp/default.sqlite");
    EXPECT_EQ(plain.command, localstack::admin::CommandLine::Command::Serve);
    EXPECT_EQ(plain.options.dbPath, "/tmp/default.sqlite");
    EXPECT_EQ(plain.options.seed, "demo");
    EXPECT_FALSE(plain.options.inMemory);
}
