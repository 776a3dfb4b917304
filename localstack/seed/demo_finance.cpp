/*
 * Seeds the demo merchant's payment transactions (weekly commission payments, per-order
 * settlements and refunds) and derives its one wallet row from totals gathered while the first two
 * kinds are built. The transactions are inserted before the wallet, and a failed insert returns
 * false at once. It needs ctx.merchantId set beforehand and links settlements and refunds to
 * ctx.orderIds when it has entries.
 */
#include "seed/seed_context.h"

namespace localstack::seed {

namespace {

constexpr int kWeeklyPayments = 12;
constexpr int kOrderSettlements = 44;
constexpr int kRefunds = 4;

// Running sums filled by the payment and settlement builders; refunds do not change them.
struct Totals {
    double earnings = 0.0;
    double commissions = 0.0;
    double withdrawals = 0.0;
    double pending = 0.0;
    double unpaidWeek = 0.0;
};

// Commission payments the merchant made each week; this week's is still open.
void addWeeklyPayments(SeedContext &ctx, std::vector<Json> &rows, Totals &totals) {
    for (int week = 0; week < kWeeklyPayments; ++week) {
        const double amount = SeedContext::money(ctx.rng.uniform(350.0, 1400.0));
        // Week 0 is dated two hours ago, stays pending and counts as unpaid; weeks 1 to 11 are
        // dated 7·week days back and count as withdrawals.
        const bool open = week == 0;
        (open ? totals.unpaidWeek : totals.withdrawals) += amount;
        rows.push_back({{"merchant_id", ctx.merchantId.toStdString()},
                        {"type", "merchantPayment"},
                        {"amount", amount},
                        {"commission_amount", 0.0},
                        {"status", open ? "pending" : "completed"},
                        {"order_id", nullptr},
                        {"created_at", SeedContext::stamp(open ? ctx.todayAgo(2 * 3600)
                                                               : ctx.daysAgo(7 * week, 10, 0))}});
    }
}

// Commission withheld from orders: mostly settled, the newest still waiting, a few empty.
void addSettlements(SeedContext &ctx, std::vector<Json> &rows, Totals &totals) {
    const Json statuses[] = {"settled", "completed", "pending", nullptr};
    for (int i = 0; i < kOrderSettlements; ++i) {
        const double amount = SeedContext::money(ctx.rng.uniform(150.0, 900.0));
        // An amount of 500.00 gives a commission of 100.00.
        const double commission = SeedContext::money(amount * 0.20);
        // The first six rows alternate pending (even i) and a null status; from i = 6 on, even i
        // is settled and odd i completed.
        const Json &status = i < 6 ? statuses[2 + i % 2] : statuses[i % 2];
        totals.earnings += amount;
        totals.commissions += commission;
        // A null or pending status counts the commission as pending, so only the first six rows
        // add to it.
        if (!status.is_string() || status == "pending") totals.pending += commission;
        Json orderId = nullptr;
        // Rows 4, 9, 14 and every fifth after have no order; the others use ctx.orderIds[i] while
        // it exists and a fresh uuid beyond it.
        if (i < int(ctx.orderIds.size()) && i % 5 != 4)
            orderId = ctx.orderIds[size_t(i)].toStdString();
        else if (i % 5 != 4)
            orderId = ctx.rng.uuid().toStdString();
        const QDateTime when =
            i < 3 ? ctx.todayAgo(ctx.rng.range(600, 3 * 3600))
                  : ctx.daysAgo(i * 2, ctx.rng.range(11, 22), ctx.rng.range(0, 59));
        rows.push_back({{"merchant_id", ctx.merchantId.toStdString()},
                        {"type", "orderPayment"},
                        {"amount", amount},
                        {"commission_amount", commission},
                        {"status", status},
                        {"order_id", orderId},
                        {"created_at", SeedContext::stamp(when)}});
    }
}

void addRefunds(SeedContext &ctx, std::vector<Json> &rows) {
    for (int i = 0; i < kRefunds; ++i) {
        rows.push_back(
            {{"merchant_id", ctx.merchantId.toStdString()},
             {"type", "refund"},
             {"amount", SeedContext::money(ctx.rng.uniform(40.0, 250.0))},
             {"commission_amount", nullptr},
             {"status", i == 0 ? "pending" : (i == 3 ? "failed" : "completed")},
             {"order_id", ctx.orderIds.empty() ? Json(nullptr)
                                               : Json(ctx.rng.pick(ctx.orderIds).toStdString())},
             {"created_at", SeedContext::stamp(ctx.daysAgo(3 + i * 9, 15, 30))}});
    }
}

} // namespace

bool seedFinance(SeedContext &ctx) {
    std::vector<Json> payments;
    Totals totals;
    addWeeklyPayments(ctx, payments, totals);
    addSettlements(ctx, payments, totals);
    addRefunds(ctx, payments);
    if (!ctx.insert("payment_transactions", payments)) return false;
    const std::string created = SeedContext::stamp(ctx.daysAgo(200, 9, 0));
    // The balance is pending commission plus this week's open payment: 600.00 pending and 800.00
    // unpaid give 1400.00.
    return ctx.insert("merchant_wallets",
                      {{{"merchant_id", ctx.merchantId.toStdString()},
                        {"balance", SeedContext::money(totals.pending + totals.unpaidWeek)},
                        {"pending_balance", SeedContext::money(totals.pending)},
                        {"total_earnings", SeedContext::money(totals.earnings)},
                        {"total_commissions", SeedContext::money(totals.commissions)},
                        {"total_withdrawals", SeedContext::money(totals.withdrawals)},
                        {"created_at", created},
                        {"updated_at", SeedContext::stamp(ctx.now)}}});
}

} // namespace localstack::seed
