#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

/// Where the message broker is and as whom to log in.
///
/// Written as "amqp://user:password@host:port/vhost" or, encrypted, "amqps://...?cacert=FILE".
/// Parts with special characters are percent-encoded. The password may stand in the address, in the
/// file named by "passwordfile=FILE" (its first line) or in the environment variable
/// SELMAR_BUS_PASSWORD, looked for in this order.
///
/// An encrypted connection always verifies the certificate chain and the host's name; without
/// "cacert" against the authorities that this machine trusts.
class BrokerAddress final
{
public:
    static constexpr quint16 PLAIN_PORT = 5672;
    static constexpr quint16 TLS_PORT = 5671;
    static const char *const PASSWORD_VARIABLE;

    /// Nothing, with a Russian text that holds no part of the password, for what cannot be used.
    static std::optional<BrokerAddress> parse(const QString &text, QString *error);

    /// For an address from the command line, where everybody on this machine can read it: one that
    /// holds a password is refused. The environment variable is taken out of the environment, so
    /// that no program that this one starts inherits it.
    static std::optional<BrokerAddress> parseArgument(const QString &text, QString *error);

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    bool isEncrypted() const { return m_encrypted; }
    /// True for a host that is this machine whatever a name server says.
    bool isLoopback() const;
    /// Certificates that the broker's own is verified against, a PEM file.
    QString authorityFile() const { return m_authorityFile; }
    QString virtualHost() const { return m_virtualHost; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }

    /// For logs and windows: everything but the password.
    QString toDisplayString() const;

private:
    BrokerAddress() = default;

    QString m_host;
    quint16 m_port = PLAIN_PORT;
    bool m_encrypted = false;
    QString m_authorityFile;
    QString m_virtualHost;
    QString m_user;
    QString m_password;
};
