#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <QtGlobal>

#include <memory>

/// A message broker of a test's own: Debian's RabbitMQ as plain processes on free loopback ports,
/// with its own data folder, users and certificates. One node, or several in a cluster.
///
/// Everything it started ends with it, and ends too when the test program dies: each node watches a
/// pipe from here.
///
/// Users: "box1" and "box2" may do what a terminal may, "worker" what billing's side may, "admin"
/// everything; the password of each is PASSWORD.
class BrokerProcess final
{
public:
    static const QString PASSWORD;

    enum class Tls { Off, On };

    explicit BrokerProcess(int nodes = 1, Tls tls = Tls::Off);
    ~BrokerProcess();
    BrokerProcess(const BrokerProcess &) = delete;
    BrokerProcess &operator=(const BrokerProcess &) = delete;

    /// Empty when every node takes logins; otherwise what went wrong, with the end of the broker's
    /// log.
    QString start();
    /// Ends a node without a word of warning.
    void kill9(int node = 0);
    /// Starts a node that was killed, with the data and ports it had. Empty on success.
    QString restart(int node = 0);
    /// Runs the broker's own administration tool on the first node. Empty on success.
    QString control(const QStringList &arguments);

    int nodeCount() const { return m_nodes.size(); }
    quint16 port(int node = 0) const { return m_nodes.at(node).port; }
    quint16 tlsPort(int node = 0) const { return m_nodes.at(node).tlsPort; }
    /// amqp://user:password@127.0.0.1:port/selmar
    QString address(const QString &user, int node = 0) const;
    /// The same through another port of this machine.
    static QString addressAt(quint16 port, const QString &user);
    /// amqps://user:password@localhost:port/selmar?cacert=...
    QString encryptedAddress(const QString &user, const QString &authorityFile) const;
    /// Signed the broker's certificate.
    QString authorityFile() const { return file(QStringLiteral("ca.pem")); }
    /// Did not.
    QString foreignAuthorityFile() const { return file(QStringLiteral("foreign.pem")); }

private:
    /// A process with everything it starts in one group.
    class Group final : public QProcess
    {
    public:
        ~Group() override;
        void endNow();

    protected:
        void setupChildProcess() override;
    };
    struct Node
    {
        QString name;
        QString folder;
        quint16 port = 0;
        quint16 tlsPort = 0;
        quint16 distributionPort = 0;
        std::shared_ptr<Group> process;
    };

    QString file(const QString &name) const { return m_folder.filePath(name); }
    QString prepare();
    QString makeCertificates() const;
    QString writeNode(const Node &node) const;
    QByteArray definitions() const;
    void launch(Node &node);
    QString waitFor(const Node &node) const;

    QTemporaryDir m_folder;
    Tls m_tls;
    quint16 m_epmdPort = 0;
    std::unique_ptr<Group> m_epmd;
    QVector<Node> m_nodes;
};
