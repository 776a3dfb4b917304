# Build settings: every built-in address, key and credential lives here, never in code.
# The defaults point at the local stack; cmake/hosted.cmake lists a hosted project's.

set(SELVO_LOCALSTACK_PORT "54321" CACHE STRING "Default port of the local stack")
set(SELVO_BACKEND_URL "http://127.0.0.1:54321" CACHE STRING "Backend (Supabase) base URL")
# Well-known development values of a local Supabase project; a hosted build replaces them.
set(SELVO_JWT_SECRET "super-secret-jwt-token-with-at-least-32-characters-long"
    CACHE STRING "Secret the local stack signs its tokens with")
set(SELVO_ANON_KEY "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJpc3MiOiJzdXBhYmFzZS1kZW1vIiwicm9sZSI6ImFub24iLCJleHAiOjE5ODM4MTI5OTZ9.CRXP1A7WOeoJeXxjNni43kdQwgnWNReilDMblYTn_I0"
    CACHE STRING "Anonymous (public) key of the backend")
set(SELVO_LOCALSTACK_SERVICE_KEY "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJpc3MiOiJzdXBhYmFzZS1kZW1vIiwicm9sZSI6InNlcnZpY2Vfcm9sZSIsImV4cCI6MTk4MzgxMjk5Nn0.EGIM96RAZx35lJzdJsyH-qQwv8Hdp7fsn3W0YpN81IU"
    CACHE STRING "Service key of the local stack (administration only; never in the panel)")
set(SELVO_DEMO_EMAIL "demo@selvo.local" CACHE STRING "E-mail of the seeded demo merchant")
set(SELVO_DEMO_PASSWORD "selvo-demo-2026" CACHE STRING "Password of the seeded demo merchant")

# Two headers, so that the panel never compiles in the stack's secret or service key.
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/panel/build_settings.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/localstack_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/localstack/localstack_settings.h @ONLY)
add_library(selvo_build_settings INTERFACE)
target_include_directories(selvo_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated/panel)
add_library(selvo_localstack_settings INTERFACE)
target_include_directories(selvo_localstack_settings INTERFACE
    ${CMAKE_BINARY_DIR}/generated/localstack ${CMAKE_BINARY_DIR}/generated/panel)
