#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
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
    static const QStringList VIRTUAL_HOSTS;

    enum class Tls { Off, On };

    explicit BrokerProcess(int nodes = 1, Tls tls = Tls::Off);
    /// The broker that several tests share when SELMAR_SHARED_BROKER names its ticket, else one of
    /// this test's own; encrypted too. `virtualHost` is one of VIRTUAL_HOSTS and belongs to one
    /// test program: nothing of another's is in it. A shared one is not killed, restarted or
    /// controlled.
    static std::unique_ptr<BrokerProcess> shared(const QString &virtualHost);
    /// What shared() reads.
    QByteArray ticket() const;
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
    /// amqp://user:password@127.0.0.1:port/virtual-host
    QString address(const QString &user, int node = 0) const;
    /// The same through another port of this machine.
    QString addressAt(quint16 port, const QString &user) const;
    /// amqps://user:password@localhost:port/virtual-host?cacert=...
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

    QString file(const QString &name) const { return m_files + QLatin1Char('/') + name; }
    QString prepare();
    QString makeCertificates() const;
    QString writeNode(const Node &node) const;
    QByteArray definitions() const;
    void launch(Node &node);
    QString waitFor(const Node &node) const;

    QTemporaryDir m_folder;
    /// Where certificates are: in m_folder, or in that of the shared broker.
    QString m_files = m_folder.path();
    QString m_virtualHost = QStringLiteral("selmar");
    bool m_isShared = false;
    Tls m_tls;
    quint16 m_epmdPort = 0;
    std::unique_ptr<Group> m_epmd;
    QVector<Node> m_nodes;
};
