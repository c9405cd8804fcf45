#include <broker/workerprocess.h>

#include <billing/packs.h>
#include <billing/seededbilling.h>
#include <broker/brokerprocess.h>
#include <broker/cutproxy.h>

#include <billing/billingschema.h>
#include <billing/billingservice.h>
#include <bus/amqp/amqpbus.h>
#include <bus/amqp/amqpconnection.h>
#include <bus/amqp/billingqueues.h>
#include <bus/amqp/brokeraddress.h>
#include <messagelog.h>
#include <payments/paymentsstore.h>
#include <payments/payscontroller.h>

#include <basixcore/sqlitedatabase.h>
#include <basixcore/sqlitetransaction.h>
#include <molvacore/paypack.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int LONG_MS = 60000;
constexpr qint64 SUM = 125;

QVariantMap packOf(qint64 id, qint64 sum = SUM)
{
    return Packs::pack(
        id, {Packs::payment(BillingService::PROVIDER_INDIVIDUAL, SampleNumber::ORDINARY, sum)});
}

QVariantMap requestFor(const QString &uid, const QString &account)
{
    const QVariantMap parameters{{QStringLiteral("payParamList"),
                                  QVariantList{Packs::named(QStringLiteral("account"), account)}}};
    return {{QStringLiteral("code"), QStringLiteral("check")},
            {QStringLiteral("uid"), uid},
            {QStringLiteral("providerId"), BillingService::PROVIDER_INDIVIDUAL},
            {QStringLiteral("params"), parameters}};
}

PayPack payPack()
{
    Provider provider;
    provider.setId(BillingService::PROVIDER_INDIVIDUAL);
    provider.setWorkProviderId(BillingService::PROVIDER_INDIVIDUAL);
    provider.setCheckName(QStringLiteral("Водоканал ФЛ"));
    Payment payment;
    payment.setCreated(QDateTime::currentDateTime());
    payment.setProviderData(provider, true);
    payment.setAccount(SampleNumber::ORDINARY);
    payment.setCurrencyId(643);
    payment.setSumm(basix::FixNumber(100, SUM));
    PayPack pack;
    pack.addPayment(payment);
    pack.addCashOperations(basix::FixNumber(100, SUM),
                           basix::Currency(643, QStringLiteral("RUB"), QStringLiteral("Рубль")));
    return pack;
}

/// What lies in the queue of dead letters; looking takes it out.
class DeadLetters final
{
public:
    QString open(const QString &address)
    {
        QString error;
        const auto parsed = BrokerAddress::parse(address, &error);
        QObject::connect(&m_connection, &AmqpConnection::delivered, &m_connection,
                         [this](const AmqpDelivery &delivery) { bodies.append(delivery.body); });
        if (!parsed || !m_connection.open(*parsed, QStringLiteral("undertaker"))
            || !BillingQueues::declare(m_connection)
            || !m_connection.consume(BillingQueues::DEAD, QString(),
                                     AmqpConnection::Acknowledge::Automatic))
            return error + m_connection.lastError();
        return QString();
    }
    bool publish(const QByteArray &body)
    {
        AmqpMessage message;
        message.exchange = BillingQueues::EXCHANGE;
        message.routingKey = BillingService::PACK_DESTINATION;
        message.body = body;
        return m_connection.publish(message);
    }

    QList<QByteArray> bodies;

private:
    AmqpConnection m_connection;
};

} // namespace

class tst_BillingWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void optionsAreChecked_data();
    void optionsAreChecked();
    void itsFilesAreItsOwnersAlone();
    void answersRequests();
    void takesPacksAndSaysSo();
    void unreadablePacksGoToTheDeadLetters();
    void packsWaitForTheDatabase();
    void refusedPacksSentAgainAreTakenOnce();
    void killedWorkerLosesNothing();
    void terminationLosesNothing();

private:
    QString database() const { return m_folder->filePath(QStringLiteral("billing.sqlite")); }
    QString worker() const { return m_broker->address(QStringLiteral("worker")); }
    bool executeInDatabase(const QString &statement) const;

    std::unique_ptr<MessageLog> m_log;
    std::unique_ptr<BrokerProcess> m_broker;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<BillingDatabase> m_billing;
    std::unique_ptr<AmqpBus> m_bus;
    qint64 m_debt = 0;
};

void tst_BillingWorker::initTestCase()
{
    m_log = std::make_unique<MessageLog>();
    m_broker = BrokerProcess::shared(QStringLiteral("worker"));
    const QString problem = m_broker->start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_BillingWorker::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(copySeededBilling(database()));
    m_billing = std::make_unique<BillingDatabase>();
    QVERIFY2(m_billing->open(database()), qPrintable(m_billing->lastError()));
    m_debt = m_billing->account(SampleAccount::Payer::Individual, SampleNumber::ORDINARY)->debt;
    QString error;
    m_bus = AmqpBus::create(m_broker->address(QStringLiteral("box1")), &error);
    QVERIFY2(m_bus, qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(m_bus->connected(), LONG_MS);
}

void tst_BillingWorker::cleanup()
{
    m_bus.reset();
    m_billing.reset();
    m_folder.reset();
    for (const MessageLog::Message &message : m_log->messages())
        QVERIFY2(!message.text.contains(BrokerProcess::PASSWORD), qPrintable(message.text));
    m_log->clear();
}

bool tst_BillingWorker::executeInDatabase(const QString &statement) const
{
    basix::SqliteDatabase direct;
    if (!direct.open(database(), BillingSchema::schema()))
        return false;
    QSqlQuery query(direct.connection());
    return query.exec(statement);
}

void tst_BillingWorker::optionsAreChecked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("part");

    const QString bus = QStringLiteral("--bus");
    const QString address = QStringLiteral("amqp://u@localhost/v");
    const QString base = QStringLiteral("--database");
    const QString file = QStringLiteral("/nowhere/deeper\nb.sqlite");
    QTest::newRow("nothing") << QStringList() << 2 << QStringLiteral("--bus");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                          << QStringLiteral("--prefetch");
    QTest::newRow("no database") << QStringList{bus, address} << 2 << base;
    QTest::newRow("password on the command line")
        << QStringList{bus, QStringLiteral("amqp://u:geheim@localhost/v"), base, file} << 2
        << QStringLiteral("в командной строке");
    QTest::newRow("bad address") << QStringList{bus, QStringLiteral("geheim"), base, file} << 2
                                 << QStringLiteral("amqp://");
    QTest::newRow("bad prefetch")
        << QStringList{bus, address, base, file, QStringLiteral("--prefetch"), QStringLiteral("0")}
        << 2 << QStringLiteral("--prefetch");
    QTest::newRow("database that cannot be made")
        << QStringList{bus, address, base, QStringLiteral("/dev/null/b.sqlite")} << 3
        << QStringLiteral("/dev/null");
}

void tst_BillingWorker::optionsAreChecked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, part);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(BrokerAddress::PASSWORD_VARIABLE), QStringLiteral("geheim"));
    process.setProcessEnvironment(environment);
    process.start(WorkerProcess::program(), arguments);
    QVERIFY(process.waitForFinished(LONG_MS));
    const QString output = QString::fromUtf8(process.readAll());
    QTEST(process.exitCode(), "code");
    QVERIFY2(output.contains(part), qPrintable(output));
    QVERIFY2(!output.contains(QLatin1String("geheim")), qPrintable(output));
}

void tst_BillingWorker::itsFilesAreItsOwnersAlone()
{
    const QString file = m_folder->filePath(QStringLiteral("fresh/billing.sqlite"));
    WorkerProcess program(worker(), file);
    QVERIFY2(program.waitUntilReady(), qPrintable(program.output()));
    const QDir folder(m_folder->filePath(QStringLiteral("fresh")));
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileInfoList files = folder.entryInfoList(QDir::Files);
    QVERIFY(files.size() >= 3);
    for (const QFileInfo &each : files)
        QVERIFY2(!(each.permissions() & others), qPrintable(each.fileName()));
    QVERIFY(!(QFileInfo(folder.path()).permissions() & others));
}

void tst_BillingWorker::answersRequests()
{
    WorkerProcess program(worker(), database());
    QVERIFY2(program.waitUntilReady(), qPrintable(program.output()));
    QSignalSpy incoming(m_bus.get(), &MessageBus::incomingMessage);
    QSignalSpy accepted(m_bus.get(), &MessageBus::accepted);
    const QStringList accounts{SampleNumber::SILENCE, SampleNumber::ORDINARY, SampleNumber::UNKNOWN,
                               SampleNumber::LARGE};
    for (const QString &account : accounts)
        m_bus->sendMessage(BillingService::REQUEST_DESTINATION,
                           requestFor(QStringLiteral("-1") + account, account));
    QTRY_COMPARE_WITH_TIMEOUT(incoming.count(), 3, LONG_MS);
    QCOMPARE(accepted.count(), 4);
    for (int i = 0; i < incoming.count(); ++i) {
        QCOMPARE(incoming.at(i).at(0).toMap().value(QStringLiteral("msgType")).toString(),
                 QStringLiteral("checkPayStatus"));
        const QJsonObject answer =
            QJsonDocument::fromJson(incoming.at(i).at(1).toString().toUtf8()).object();
        QCOMPARE(answer.value(QStringLiteral("uid")).toString(),
                 QStringLiteral("-1") + accounts.at(i + 1));
        QCOMPARE(answer.value(QStringLiteral("error")).toBool(), false);
        QVERIFY(!answer.value(QStringLiteral("description")).toString().isEmpty());
    }
    QVERIFY(!program.output().contains(BrokerProcess::PASSWORD));
}

void tst_BillingWorker::takesPacksAndSaysSo()
{
    WorkerProcess program(worker(), database());
    QVERIFY2(program.waitUntilReady(), qPrintable(program.output()));
    QSignalSpy status(m_bus.get(), &MessageBus::paymentStatus);
    m_bus->sendMessage(BillingService::PACK_DESTINATION, packOf(11));
    QTRY_COMPARE_WITH_TIMEOUT(status.count(), 1, LONG_MS);
    m_bus->sendMessage(BillingService::PACK_DESTINATION, packOf(11));
    QTRY_COMPARE_WITH_TIMEOUT(status.count(), 2, LONG_MS);
    for (int i : {0, 1}) {
        const QVariantMap map = status.at(i).at(0).toMap();
        QCOMPARE(map.value(QStringLiteral("packId")).toString(), QStringLiteral("11"));
        QCOMPARE(map.value(QStringLiteral("error")).toBool(), false);
        QCOMPARE(map.value(QStringLiteral("repeated")).toBool(), i == 1);
    }
    QCOMPARE(m_billing->packCount(), 1);
    QCOMPARE(m_billing->account(SampleAccount::Payer::Individual, SampleNumber::ORDINARY)->debt,
             m_debt - SUM);
}

void tst_BillingWorker::unreadablePacksGoToTheDeadLetters()
{
    WorkerProcess program(worker(), database());
    QVERIFY2(program.waitUntilReady(), qPrintable(program.output()));
    DeadLetters dead;
    QCOMPARE(dead.open(m_broker->address(QStringLiteral("admin"))), QString());
    QSignalSpy status(m_bus.get(), &MessageBus::paymentStatus);

    const QByteArray garbage("\xff\xfe not JSON");
    const QByteArray deep = "{\"a\":" + QByteArray(5000, '[');
    QVERIFY(dead.publish(garbage));
    QVERIFY(dead.publish(deep));
    m_bus->sendMessage(BillingService::PACK_DESTINATION, packOf(1));
    m_bus->sendMessage(BillingService::PACK_DESTINATION, Packs::pack(2, {}));
    // Another pack under a number that is taken.
    m_bus->sendMessage(BillingService::PACK_DESTINATION, packOf(1, SUM + 1));
    m_bus->sendMessage(BillingService::PACK_DESTINATION, packOf(3));

    QTRY_COMPARE_WITH_TIMEOUT(status.count(), 4, LONG_MS);
    QStringList said;
    for (const QList<QVariant> &arguments : status) {
        const QVariantMap map = arguments.at(0).toMap();
        said.append(map.value(QStringLiteral("packId")).toString()
                    + (map.value(QStringLiteral("error")).toBool() ? QStringLiteral(" error")
                                                                   : QStringLiteral(" taken")));
    }
    QCOMPARE(said,
             (QStringList{QStringLiteral("1 taken"), QStringLiteral("2 error"),
                          QStringLiteral("1 error"), QStringLiteral("3 taken")}));
    QTRY_COMPARE_WITH_TIMEOUT(dead.bodies.size(), 4, LONG_MS);
    QVERIFY(dead.bodies.contains(garbage));
    QVERIFY(dead.bodies.contains(deep));
    QCOMPARE(m_billing->packCount(), 2);
    QCOMPARE(m_billing->account(SampleAccount::Payer::Individual, SampleNumber::ORDINARY)->debt,
             m_debt - 2 * SUM);
    QVERIFY(program.isRunning());
}

void tst_BillingWorker::packsWaitForTheDatabase()
{
    QVERIFY(executeInDatabase(QStringLiteral("ALTER TABLE packs RENAME TO packs_away")));
    WorkerProcess program(worker(), database());
    QVERIFY2(program.waitUntilReady(), qPrintable(program.output()));
    QSignalSpy status(m_bus.get(), &MessageBus::paymentStatus);
    QSignalSpy incoming(m_bus.get(), &MessageBus::incomingMessage);
    for (int id : {1, 2, 3})
        m_bus->sendMessage(BillingService::PACK_DESTINATION, packOf(id));
    // Requests go on meanwhile.
    m_bus->sendMessage(BillingService::REQUEST_DESTINATION,
                       requestFor(QStringLiteral("1"), SampleNumber::ORDINARY));
    QTRY_COMPARE_WITH_TIMEOUT(incoming.count(), 1, LONG_MS);
    QTRY_VERIFY_WITH_TIMEOUT(program.output().contains(QStringLiteral("waits for the database")),
                             LONG_MS);
    QCOMPARE(status.count(), 0);

    QVERIFY(executeInDatabase(QStringLiteral("ALTER TABLE packs_away RENAME TO packs")));
    QTRY_COMPARE_WITH_TIMEOUT(status.count(), 3, LONG_MS);
    QStringList order;
    for (const QList<QVariant> &arguments : status)
        order.append(arguments.at(0).toMap().value(QStringLiteral("packId")).toString());
    QCOMPARE(order, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(m_billing->packCount(), 3);
}

void tst_BillingWorker::refusedPacksSentAgainAreTakenOnce()
{
    constexpr int COUNT = 20;
    WorkerProcess program(worker(), database());
    QVERIFY2(program.waitUntilReady(), qPrintable(program.output()));
    CutProxy proxy(m_broker->port());
    QString error;
    const auto bus =
        AmqpBus::create(m_broker->addressAt(proxy.port(), QStringLiteral("box1")), &error);
    QVERIFY2(bus, qPrintable(error));
    PaymentsStore store;
    QVERIFY(store.open(m_folder->filePath(QStringLiteral("payments.sqlite"))));
    PaysController controller(store, 4107);
    controller.follow(*bus);
    QVector<qint64> ids;
    for (int i = 0; i < COUNT; ++i) {
        const PayPack pack = payPack();
        QVERIFY(controller.savePack(pack, true));
        ids.append(pack.id());
    }
    QTRY_VERIFY_WITH_TIMEOUT(bus->connected(), LONG_MS);
    // Nothing was sent so far, so no confirm can get through before the silence.
    proxy.muteBroker(true);
    QSignalSpy refused(bus.get(), &MessageBus::refused);
    controller.drain(*bus);
    connect(bus.get(), &MessageBus::stateChanged, &controller, [&](bool connected) {
        if (connected)
            controller.drain(*bus);
    });
    // Billing has them all, and the terminal has not heard of it.
    QTRY_COMPARE_WITH_TIMEOUT(m_billing->packCount(), COUNT, LONG_MS);
    proxy.cut();
    QTRY_VERIFY_WITH_TIMEOUT(refused.count() > 0, LONG_MS);
    proxy.muteBroker(false);
    QTRY_VERIFY_WITH_TIMEOUT(controller.unposted().isEmpty(), LONG_MS);
    for (const qint64 id : qAsConst(ids))
        QTRY_COMPARE_WITH_TIMEOUT(store.record(id)->state, PackState::Acknowledged, LONG_MS);
    QCOMPARE(m_billing->packCount(), COUNT);
    QCOMPARE(m_billing->account(SampleAccount::Payer::Individual, SampleNumber::ORDINARY)->debt,
             m_debt - COUNT * SUM);
}

void tst_BillingWorker::killedWorkerLosesNothing()
{
    constexpr int COUNT = 300;
    constexpr int TAKEN = 20;
    QSignalSpy accepted(m_bus.get(), &MessageBus::accepted);
    QSignalSpy status(m_bus.get(), &MessageBus::paymentStatus);
    auto victim = std::make_unique<WorkerProcess>(worker(), database());
    QVERIFY2(victim->waitUntilReady(), qPrintable(victim->output()));
    for (int id = 1; id <= TAKEN; ++id)
        m_bus->sendMessage(BillingService::PACK_DESTINATION, packOf(id));
    QTRY_COMPARE_WITH_TIMEOUT(m_billing->packCount(), TAKEN, LONG_MS);
    {
        // Held so that the worker dies with packs in its hands that it could not write yet.
        basix::SqliteDatabase holder;
        QVERIFY(holder.open(database(), BillingSchema::schema()));
        const basix::SqliteTransaction held(holder);
        QVERIFY(held.isActive());
        for (int id = TAKEN + 1; id <= COUNT; ++id)
            m_bus->sendMessage(BillingService::PACK_DESTINATION, packOf(id));
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), COUNT, LONG_MS);
        victim->kill9();
        QCOMPARE(m_billing->packCount(), TAKEN);
    }

    WorkerProcess first(worker(), database());
    WorkerProcess second(worker(), database());
    QTRY_COMPARE_WITH_TIMEOUT(m_billing->packCount(), COUNT, LONG_MS);
    QTRY_COMPARE_WITH_TIMEOUT(status.count(), COUNT, LONG_MS);
    QCOMPARE(accepted.count(), COUNT);
    QCOMPARE(m_billing->account(SampleAccount::Payer::Individual, SampleNumber::ORDINARY)->debt,
             m_debt - COUNT * SUM);
    for (const QList<QVariant> &arguments : status)
        QVERIFY(!arguments.at(0).toMap().value(QStringLiteral("error")).toBool());
}

void tst_BillingWorker::terminationLosesNothing()
{
    constexpr int COUNT = 200;
    WorkerProcess first(worker(), database());
    QVERIFY2(first.waitUntilReady(), qPrintable(first.output()));
    for (int id = 1; id <= COUNT; ++id)
        m_bus->sendMessage(BillingService::PACK_DESTINATION, packOf(id));
    QTRY_VERIFY_WITH_TIMEOUT(m_billing->packCount() > 0, LONG_MS);
    QCOMPARE(first.terminate(), 0);
    QVERIFY2(first.output().contains(QStringLiteral("завершён")), qPrintable(first.output()));
    QVERIFY(!first.output().contains(BrokerProcess::PASSWORD));

    WorkerProcess second(worker(), database());
    QTRY_COMPARE_WITH_TIMEOUT(m_billing->packCount(), COUNT, LONG_MS);
    QCOMPARE(m_billing->account(SampleAccount::Payer::Individual, SampleNumber::ORDINARY)->debt,
             m_debt - COUNT * SUM);
}

QTEST_GUILESS_MAIN(tst_BillingWorker)
#include "tst_billingworker.moc"
