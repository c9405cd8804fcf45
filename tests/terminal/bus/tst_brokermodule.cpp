#include <bus/brokermodule.h>

#include <bus/messagebus.h>

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char passwordVariable[] = "SELMAR_BUS_PASSWORD";

QString testModule(const char *name)
{
    return QStringLiteral(TEST_MODULES "/") + QLatin1String(name) + QStringLiteral(".so");
}

/// Of this machine, with nobody behind it.
QString deadAddress()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QStringLiteral("amqp://box1@127.0.0.1:%1").arg(server.serverPort());
}

} // namespace

/// The real module, and others in its place.
class tst_BrokerModule : public QObject
{
    Q_OBJECT

private slots:
    void init() { qputenv(passwordVariable, "secret-word"); }

    void opensABusOfThisProgram();
    void refusesAnAddress();
    void refusesAModule_data();
    void refusesAModule();
    void refusesWhatIsNoLibrary();
};

void tst_BrokerModule::opensABusOfThisProgram()
{
    QString error;
    const std::unique_ptr<MessageBus> bus =
        BrokerModule::open(QStringLiteral(BROKER_MODULE), deadAddress(), &error);
    QVERIFY2(bus, qPrintable(error));
    // One meta-object on both sides, not a copy that looks alike.
    QCOMPARE(bus->metaObject()->superClass(), &MessageBus::staticMetaObject);
    QVERIFY(qEnvironmentVariableIsEmpty(passwordVariable));

    QSignalSpy refused(bus.get(), &MessageBus::refused);
    const QVariant body = QVariantMap{{QStringLiteral("uid"), QStringLiteral("u1")}};
    bus->sendMessage(QStringLiteral("/app/box_plugin_check_pay"), body);
    QTRY_COMPARE(refused.size(), 1);
    QCOMPARE(refused.first().at(1), body);
    QVERIFY(!bus->connected());
}

void tst_BrokerModule::refusesAnAddress()
{
    QString error;
    QVERIFY(!BrokerModule::open(QStringLiteral(BROKER_MODULE),
                                QStringLiteral("amqp://box1:secret-word@127.0.0.1"), &error));
    QVERIFY2(error.contains(QStringLiteral("в командной строке")), qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("secret-word")), qPrintable(error));
}

void tst_BrokerModule::refusesAModule_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("not there") << testModule("absent") << QStringLiteral("которой нет: файл");
    QTest::newRow("a folder") << QStringLiteral(TEST_MODULES)
                              << QStringLiteral("которой нет: файл");
    QTest::newRow("for something else") << testModule("othermodule") << QStringLiteral("от другой");
    QTest::newRow("without the object") << testModule("nobus") << QStringLiteral("от другой");
    QTest::newRow("missing a symbol")
        << testModule("missingbus") << QStringLiteral("functionOfAnotherProgram");
}

void tst_BrokerModule::refusesAModule()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QString error;
    QVERIFY(!BrokerModule::open(file, deadAddress(), &error));
    QVERIFY2(error.contains(text), qPrintable(error));
    QVERIFY2(error.contains(file), qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("secret-word")), qPrintable(error));
}

void tst_BrokerModule::refusesWhatIsNoLibrary()
{
    const QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("selmarbroker.so")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("half a file") > 0);
    file.close();
    QString error;
    QVERIFY(!BrokerModule::open(file.fileName(), deadAddress(), &error));
    QVERIFY2(error.contains(QStringLiteral("от другой версии")), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_BrokerModule)
#include "tst_brokermodule.moc"
