/*
 * Checks the query helpers against fixed input and output pairs. cleanSelect strips whitespace
 * only outside double quotes. encode percent-encodes reserved characters and UTF-8 bytes, leaving
 * letters, digits and "*-._" as they are. inList wraps values in parentheses and quotes only those
 * holding a comma, quote, backslash or parenthesis, or that are empty, unless quoting is forced.
 */
#include "supabase_client/query_encoding.h"

#include <gtest/gtest.h>

namespace q = supabase::query;

namespace {

TEST(QueryEncoding, selectLosesWhiteSpaceOutsideQuotesOnly) {
    const std::pair<const char *, const char *> cases[] = {
        {" *, courier:courier_id ( id , \"full name\" ) ",
         "*,courier:courier_id(id,\"full name\")"},
        {"\n    id,\n\tstatus,\r\n    created_at\n  ", "id,status,created_at"},
        {"\"a  b\" , \" c \"", "\"a  b\",\" c \""},
        {"*", "*"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(q::cleanSelect(in).toStdString(), out) << in;
}

TEST(QueryEncoding, plusAndReservedCharactersArePercentEncoded) {
    // The '+' of the zone offset becomes %2B; a raw '+' in a query string is commonly read as a
    // space.
    EXPECT_EQ(q::encode("eq.2025-01-31T14:05:09+03:00"), "eq.2025-01-31T14%3A05%3A09%2B03%3A00");
    EXPECT_EQ(q::encode("in.(a,b)"), "in.%28a%2Cb%29");
    EXPECT_EQ(q::encode("a b&c=d"), "a%20b%26c%3Dd");
    EXPECT_EQ(q::encode("*-._AZaz09"), "*-._AZaz09");
    EXPECT_EQ(q::encode("ç"), "%C3%A7");
}

TEST(QueryEncoding, inListQuotesAndEscapesOnlyWhereNeeded) {
    EXPECT_EQ(q::inList({"pending", "assigned"}).toStdString(), "(pending,assigned)");
    EXPECT_EQ(q::inList({"Hebdon,John", "Quote:\"", "back\\slash", "(x)", ""}).toStdString(),
              R"x(("Hebdon,John","Quote:\"","back\\slash","(x)",""))x");
    // With the second argument true, even "a", which needs no quotes, is quoted.
    EXPECT_EQ(q::inList({"a", "b c"}, true).toStdString(), R"x(("a","b c"))x");
}

} // namespace
