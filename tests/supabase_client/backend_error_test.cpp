/*
 * Tests how BackendError is built from auth and REST error bodies, and which statuses count as
 * retryable. Auth bodies come in several shapes. The table pairs each shape with the message and
 * code expected, so fromAuthResponse must choose fields by shape and fall back to the raw body or
 * "HTTP <status>". REST bodies carry code, details, hint and message, and the no-single-row error
 * must be recognised whether or not it carries a code.
 */
#include "supabase_client/backend_error.h"

#include <gtest/gtest.h>

using supabase::BackendError;

namespace {

// One auth error response, with the message and code the parser is expected to extract.
struct AuthShape {
    const char *name;
    int status;
    const char *body;
    // Whether the response echoed the version header. The initialDespiteEcho row shows that the
    // numeric-code shape must still be read when this is true.
    bool versionEchoed;
    const char *message;
    const char *code;
};

// Every error shape the auth service has used, with and without the version header echoed.
const AuthShape kAuthShapes[] = {
    {"new", 400, R"({"code":"invalid_credentials","message":"Invalid login credentials"})", true,
     "Invalid login credentials", "invalid_credentials"},
    {"initial", 422,
     R"({"code":422,"error_code":"user_already_exists","msg":"User already registered"})", false,
     "User already registered", "user_already_exists"},
    {"initialDespiteEcho", 403, R"({"code":403,"error_code":"not_admin","msg":"User not allowed"})",
     true, "User not allowed", "not_admin"},
    {"preCodes", 400, R"({"code":400,"msg":"Email not confirmed"})", false, "Email not confirmed",
     ""},
    {"oauth", 400,
     R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Refresh Token Not Found"})",
     false, "Invalid Refresh Token: Refresh Token Not Found", ""},
    {"emptyMsgFallsThrough", 400, R"({"msg":"","message":"","error":"invalid_request"})", false,
     "invalid_request", ""},
    {"gateway", 401, R"({"message":"Invalid API key","hint":"Double check"})", false,
     "Invalid API key", ""},
    {"notJson", 502, "Bad Gateway", false, "Bad Gateway", ""},
    {"emptyBody", 500, "", false, "HTTP 500", ""},
};

// what() must give the same text as message() for every shape.
TEST(BackendErrorParsing, readsEveryAuthErrorShape) {
    for (const auto &shape : kAuthShapes) {
        SCOPED_TRACE(shape.name);
        const auto e =
            BackendError::fromAuthResponse(shape.status, shape.body, shape.versionEchoed);
        EXPECT_EQ(e.message().toStdString(), shape.message);
        EXPECT_EQ(e.code().toStdString(), shape.code);
        EXPECT_EQ(e.status(), shape.status);
        EXPECT_STREQ(e.what(), shape.message);
    }
}

// A null hint reads as an empty string, and a unique-key violation is not the singular error.
TEST(BackendErrorParsing, readsPostgrestBodiesAndEverySingularText) {
    const auto e = BackendError::fromRestResponse(
        409, R"({"code":"23505","details":"Key (email)=(a@b.c) already exists.","hint":null,)"
             R"("message":"duplicate key value violates unique constraint \"users_email_key\""})");
    EXPECT_EQ(e.code(), "23505");
    EXPECT_EQ(e.details(), "Key (email)=(a@b.c) already exists.");
    EXPECT_TRUE(e.hint().isEmpty());
    EXPECT_EQ(e.message(), "duplicate key value violates unique constraint \"users_email_key\"");
    EXPECT_FALSE(e.isSingularError());

    const char *singular[] = {
        R"({"code":"PGRST116","details":"The result contains 0 rows","hint":null,"message":"Cannot coerce the result to a single JSON object"})",
        R"({"code":"PGRST116","details":"The result contains 2 rows","hint":null,"message":"JSON object requested, multiple (or no) rows returned"})",
        // Minimal verbosity without a code still reads as the singular error.
        R"({"message":"JSON object requested, multiple (or no) rows returned"})",
    };
    // The 0-row body, the 2-row body and the codeless body must all come out as PGRST116 and be
    // treated as singular.
    for (const char *body : singular) {
        SCOPED_TRACE(body);
        const auto s = BackendError::fromRestResponse(406, body);
        EXPECT_EQ(s.code(), "PGRST116");
        EXPECT_TRUE(s.isSingularError());
    }
}

// Retryable: status 0 and the outage statuses 500, 503, 504, 520 and 530. Status 505, status 531
// and client errors are not.
TEST(BackendErrorParsing, onlyNetworkAndOutagesAreRetryable) {
    const std::pair<int, bool> cases[] = {{0, true},    {500, true},  {503, true},  {504, true},
                                          {520, true},  {530, true},  {505, false}, {400, false},
                                          {401, false}, {403, false}, {409, false}, {531, false}};
    for (auto [status, retryable] : cases)
        EXPECT_EQ(BackendError("x", {}, status).isRetryable(), retryable) << status;
}

} // namespace
