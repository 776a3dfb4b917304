#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <string>

namespace supabase {

// A failure reported by the backend (or the network on the way to it). `message()` is the
// service's own text; `status()` is the HTTP status, 0 when no answer arrived at all.
class BackendError : public std::exception {
public:
    BackendError(QString message, QString code = {}, int status = 0, QString details = {},
                 QString hint = {});

    const QString &message() const { return m_message; }
    const QString &code() const { return m_code; }
    const QString &details() const { return m_details; }
    const QString &hint() const { return m_hint; }
    int status() const { return m_status; }

    bool isNetworkError() const { return m_status == 0; }
    // Network failures and gateway/server outages; worth trying again later.
    bool isRetryable() const;
    // "Exactly one row" was requested and 0 or 2+ rows came back.
    bool isSingularError() const;

    const char *what() const noexcept override { return m_what.c_str(); }

    static BackendError network(const QString &message, const QString &code = {});
    // Any of the Auth error bodies. `newShape`: the response echoed the API version header.
    static BackendError fromAuthResponse(int status, const QByteArray &body, bool newShape,
                                         const QByteArray &errorCodeHeader = {});
    // A PostgREST (or gateway) error body.
    static BackendError fromRestResponse(int status, const QByteArray &body);
    // What a client reports when a single row was wanted and `rowCount` came back.
    static BackendError singularRowCount(std::size_t rowCount);

private:
    QString m_message;
    QString m_code;
    QString m_details;
    QString m_hint;
    int m_status = 0;
    std::string m_what;
};

} // namespace supabase
